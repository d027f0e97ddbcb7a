#pragma once

#include "models/sales.h"
#include "screens/admin/shared/cart_card.h"

#include <QCoroTask>
#include <QList>
#include <optional>

struct SaleReceiptLine;

// Why a sale of these lines with this discount must not be sent, or a null text:
// "Le panier est vide" without a line, "La remise ne peut pas dépasser le total"
// when the discount is above the cart total (the total sent would otherwise be the
// discount itself).
QString saleRefusal(const QList<CartLine> &lines, double remise);

// The cart card of the sale screens ("Panier de vente"): the server's sale cart of
// the signed-in user. The counter sale and the credit sale both show one, on the
// same server cart.
class SaleCartCard : public CartCard
{
    Q_OBJECT
public:
    using AddResult = CartCard::AddResult;

    // Where the sale screens' carts differ; the defaults are the till's.
    struct Options
    {
        // After a quantity edit, "Quantité modifiée" is shown once the reload is
        // done (the credit sale shows it at once, the reload running behind it).
        bool toastEditAfterReload = true;
    };

    explicit SaleCartCard(QWidget *parent = nullptr);
    SaleCartCard(const Options &options, QWidget *parent = nullptr);

    QList<CartLine> lines() const;
    // The lines shown, as the receipt prints them.
    QList<SaleReceiptLine> receiptLines() const;
    double totalGeneral() const { return total(); }
    // Why the sale cannot be validated now, or a null text: a cart that failed
    // to load says its failure (not "Le panier est vide"), then `saleRefusal`.
    QString refusal(double remise) const;

    // The add checks (product, empty quantity, the quantity rule of the kit's
    // fields), then the add with its toast. Never throws.
    // `again`: the caller's add, run when the user chose to send an add left in doubt again.
    QCoro::Task<AddResult> _ajouterAuPanier(std::optional<qint64> produitId, QString quantiteText,
                                            std::function<void()> again = {});

    static QString emptyTitle() { return QStringLiteral("Le panier est vide"); }
    static QString totalText(double total);
};
