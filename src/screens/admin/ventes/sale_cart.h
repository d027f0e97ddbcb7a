#pragma once

#include "core/api_error.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

struct SaleReceiptLine;

class QDialog;
class QLabel;
class QLineEdit;
class QTableWidget;
namespace Kit {
class LazyCellWidgets;
class RowsFailureState;
} // namespace Kit

// One line of the server-side sale cart, read leniently: a missing or unreadable
// price counts 0, a quantity is a count ("2.0" counts 2).
struct CartLine
{
    QJsonObject record;

    qint64 id() const;
    qint64 produitId() const;
    qint64 quantite() const;
    double prixPublic() const;
    QString designation() const;
    double total() const { return prixPublic() * static_cast<double>(quantite()); }

    // Every element of the `paniers` reply, in order; elements that are not
    // objects give empty lines.
    static QList<CartLine> fromReply(const QJsonArray &reply);
};

// The sum of price times quantity over the lines, from 0.
double totalGeneral(const QList<CartLine> &lines);

// Why a sale of these lines with this discount must not be sent, or a null text:
// "Le panier est vide" without a line, "La remise ne peut pas dépasser le total"
// when the discount is above the cart total (the total sent would otherwise be the
// discount itself).
QString saleRefusal(const QList<CartLine> &lines, double remise);

// The cart card of the sale screens ("Panier de vente"): the table of the lines
// the server holds for the signed-in user, its empty state and its total, with
// the edit and delete actions of each row. The lines live on the server: every
// change is followed by a full load. The counter sale and the credit sale both
// show one, on the same server cart.
class SaleCartCard : public QWidget
{
    Q_OBJECT
public:
    enum class AddResult {
        Ignored, // empty quantity: nothing happened
        Refused, // a failure toast was shown, the entry keeps what was typed
        Added,   // the success toast was shown; the caller resets its entry and reloads
    };

    // Where the sale screens' carts differ; the defaults are the till's.
    struct Options
    {
        // After a quantity edit, "Quantité modifiée" is shown once the reload is
        // done (the credit sale shows it at once, the reload running behind it).
        bool toastEditAfterReload = true;
    };

    explicit SaleCartCard(QWidget *parent = nullptr);
    SaleCartCard(const Options &options, QWidget *parent = nullptr);

    const QList<CartLine> &lines() const { return m_lines; }
    // The lines shown, as the receipt prints them.
    QList<SaleReceiptLine> receiptLines() const;
    double totalGeneral() const { return ::totalGeneral(m_lines); }
    // Why the sale cannot be validated now, or a null text: a cart that failed
    // to load says its failure (not "Le panier est vide"), then `saleRefusal`.
    QString refusal(double remise) const;

    // GET paniers. True when the reply replaced the lines. Shows nothing; a reply
    // older than a later load is dropped. Never throws.
    QCoro::Task<bool> _chargerPanier();
    // The add checks (product, empty quantity, the quantity rule of the kit's
    // fields), then POST paniers-store with its toast. Never throws.
    QCoro::Task<AddResult> _ajouterAuPanier(std::optional<qint64> produitId, QString quantiteText);

    // The row buttons' actions: the quantity dialog and the delete confirmation.
    void _showEditModal(int row);
    void _supprimerDuPanier(int row);

    static QString emptyTitle() { return QStringLiteral("Le panier est vide"); }
    static QString totalText(double total);

Q_SIGNALS:
    // After every load that replaced the lines, so that the page recomputes its amounts.
    void cartLoaded();

private:
    QCoro::Task<> _modifierQuantite(CartLine line, qint64 quantite);
    QCoro::Task<> _deleteProduit(CartLine line);
    // A cart write that got no answer: its text, and the cart read again when the
    // server may have made the change.
    QCoro::Task<> afterNoReply(NoReply noReply);
    void enregistrerQuantite(QDialog *dialog, QLineEdit *field, CartLine line);
    void setLines(QList<CartLine> lines);
    void fillTable();
    void showCartState();
    // Gives the lines first..last their buttons, when they have none yet.
    QWidget *actionsCell(int row);

    Options m_options;
    QList<CartLine> m_lines;
    quint64 m_loadsSent = 0;
    QTableWidget *m_table = nullptr;
    Kit::LazyCellWidgets *m_cells = nullptr;
    QWidget *m_empty = nullptr;
    Kit::RowsFailureState *m_failure = nullptr;
    QLabel *m_total = nullptr;
};
