#pragma once

#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_product_row.h"
#include "services/sale_receipt.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class CartValidation;
class PrintReceiptBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace Kit {
class RequiredDropdown;
}

// Pieces the two sale forms (till and credit sale) share.
namespace SaleForm {

// The green "Ajouter" button with its plus icon, `height` high.
QPushButton *ajouterButton(int height, QWidget *parent);
// "Valider la vente": 48 high, green gradient, check icon.
QPushButton *validerButton(QWidget *parent);
// One option per product, in order: `text` of the product, the product as record.
QList<Kit::AutocompleteField::Option> productOptions(const QList<QJsonObject> &produits,
                                                     QString (*text)(const QJsonObject &));
// A field's amount as the sale requests send it: read leniently, truncated
// toward zero.
qint64 truncatedAmount(const QString &text);
// The total of the cart's lines in the whole francs the sale requests send.
qint64 cartTotal(const SaleCartCard *cart);

// What a sale without an answer says once its cart is read again: emptied, the
// sale went through.
QString unknownSaleText(bool cartEmpty);

} // namespace SaleForm

// The sale form under the till and the credit sale: the product row, the cart
// card, the sale type, discount, net, date and payment mode, the validation of
// the sale (sent once, its lost reply read from the reloaded cart) and the
// receipt. Each page lays out its validation card and says what its sale sends.
class SaleFormPage : public QWidget
{
    Q_OBJECT
public:
    // Where the two forms differ.
    struct Form
    {
        Form(QString name, Icons::Icon bannerIcon, QString bannerTitle, int searchDelayMs, int ajouterHeight);

        QString objectName;
        Icons::Icon icon = Icons::Icon::Cart;
        QString title;
        SaleProductRow::Options row;
        // The till's product row wraps when the page is narrow; the credit sale's is one row.
        bool wrapProductRow = false;
        Kit::Card variant = Kit::Card::Raised;
        SaleCartCard::Options cart;
        // After a sale, the emptied cart is read before "Vente réussie avec succès"
        // is shown; false: the text at once, the reload behind it.
        bool reloadBeforeSuccess = true;
    };

    // The quantity takes the focus this long after a pick, and the search after an add.
    static constexpr int kFocusDelayMs = 100;

    bool isLoading() const { return m_loading; }
    QList<QJsonObject> results() const { return m_row->results(); }
    std::optional<qint64> selectedProduct() const { return m_row->selectedProduct(); }
    QStringList modeLabels() const { return m_modeLabels; }
    int modeNumber() const { return m_modeNumber; }
    SaleCartCard *cart() const { return m_cart; }

    QCoro::Task<> _chargerModesPaiement();
    void _selectionnerProduit(const QJsonObject &product);
    QCoro::Task<> _ajouterAuPanier();
    virtual void _calculerMontantNet() = 0;
    QCoro::Task<> submitVente();
    QCoro::Task<> _imprimerFacture();
    // The receipt of the lines shown, with the sale date, discount and net.
    SaleReceipt _genererRecu() const;

protected:
    explicit SaleFormPage(Form form, QWidget *parent = nullptr);
    // Builds the page: the banner, the product card, the cart and the page's
    // validation card, behind the loading skeleton.
    void buildPage();
    virtual QWidget *buildValidationCard() = 0;

    // A card's body under its heading; `col` is where its rows go.
    static QWidget *headedBody(Icons::Icon icon, const QString &title, QVBoxLayout *&col);
    // The validation card's shared fields, made children of `body`.
    QWidget *makeTypeDropdown();
    QWidget *makeRemise(QWidget *body);
    QWidget *makeNet(QWidget *body);
    // A cell of an amount computed from the cart's total (see m_totalCells).
    QWidget *totalCell(QWidget *cell);
    QLineEdit *dateField(const QString &objectName, QWidget *body);
    QWidget *makeDate(QWidget *body);
    QWidget *makeMode(QWidget *body);
    static void addDivider(QVBoxLayout *col, QWidget *body);
    void setModeLabels(const QStringList &labels);

    // What each form sends and refuses.
    virtual QCoro::Task<QStringList> modesRequest() = 0;
    // The amount fields a refused text of which stops the sale, with their labels.
    virtual QList<QPair<const QLineEdit *, QString>> amountFields() const = 0;
    // A refusal of this form's own before sending, or none.
    virtual std::optional<QString> saleRefusal() const { return std::nullopt; }
    virtual QCoro::Task<WriteReply> sendSale() = 0;
    // The amounts once the sale is recorded.
    virtual void resetAmounts() = 0;

    Form m_form;
    bool m_loading = true;
    QStringList m_modeLabels;
    int m_modeNumber = 1;
    bool m_modesLoading = false;
    QString m_saleType;
    CartValidation *m_validation = nullptr;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_content = nullptr;
    SaleProductRow *m_row = nullptr;
    SaleCartCard *m_cart = nullptr;
    Kit::RequiredDropdown *m_type = nullptr;
    QLineEdit *m_remise = nullptr;
    QWidget *m_remiseCell = nullptr; // its label and field
    QLineEdit *m_net = nullptr;
    QLineEdit *m_date = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_valider = nullptr;
    PrintReceiptBox *m_imprimer = nullptr;
    // The cells whose amounts come from the cart's total ("Montant Net à payer"):
    // hidden while the cart's last load has failed, so no total stands beside the
    // failure; the cell keeps its room.
    QList<QWidget *> m_totalCells;

private:
    QWidget *buildProductCard();
    void showTotals(bool shown);
    // The receipt of a recorded sale, when "Imprimer" is ticked.
    QCoro::Task<> printIfAsked();
};
