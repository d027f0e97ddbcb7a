#pragma once

#include "models/sales.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Readers of the purchase records. Records stay string-keyed maps; each reader
// takes one key, leniently: amounts unreadable as 0, counts truncated.

// `SupplierRecord`: `prenom` holds the supplier's name, `nom` its address.
namespace Supplier {
// "prenom nom": a missing part is empty text, so a supplier without an address
// reads as its name and one blank.
QString optionText(const QJsonObject &supplier);
// `telephone` as text; empty when null or missing.
QString telephone(const QJsonObject &supplier);
std::optional<qint64> id(const QJsonObject &supplier);
} // namespace Supplier

// The reply of `produits-commandes-02`, in any of its three shapes: an array whose
// first element is itself an array (the products are that inner array), any other
// array, or an object whose `produits` is an array. Anything else is a reply
// without its list: ApiError (type).
// Of the elements only the readable products (Readable::product) count, and only
// the first 20 of them; elements of which none is one are a failed search.
namespace PurchaseProducts {
inline constexpr int kMaxResults = 20;
QList<QJsonObject> read(const QJsonValue &reply);
} // namespace PurchaseProducts

// One line of the purchase cart (`paniers-achats`): a cart line with its
// cession price and expiry date, totalled at the cession price.
struct PurchaseCartLine : CartLine
{
    double prixCession() const;
    QString datePeremption() const;
    double total() const { return prixCession() * static_cast<double>(quantite()); }

    static CartLines<PurchaseCartLine> fromReply(const QJsonArray &reply);
};

// The body of POST `achats-store`, keys in the server's order; the total goes as
// a decimal, the supplier as null when none is chosen.
struct PurchaseOrderRequest
{
    int statuts = 0;
    double montantTotal = 0;
    QString identifiant;
    QString dateFacture;
    std::optional<qint64> fournisseurId;

    JsonWriter toJson() const;
};

// A line of an order's `ligne_achat`.
namespace PurchaseInvoiceLine {
QString designation(const QJsonObject &line);
double quantite(const QJsonObject &line);
double prixCession(const QJsonObject &line);
double amount(const QJsonObject &line);
} // namespace PurchaseInvoiceLine

// `PurchaseOrder`: an order, which is also the supplier's invoice.
namespace PurchaseOrder {
std::optional<qint64> id(const QJsonObject &order);
QString identifiant(const QJsonObject &order);
// The lists' DATE: the calendar date written in `created_at` as dd-MM-yyyy, with
// no conversion to local time; "-" when missing, empty or unreadable.
QString listDate(const QJsonObject &order);
QString dateFacture(const QJsonObject &order);
double montantTotal(const QJsonObject &order);
double totalReglements(const QJsonObject &order);
// montant_total − remise: what the order costs.
double net(const QJsonObject &order);
// What remains to be paid: the net less what was paid, each rounded to whole
// francs as the lists show them.
double reste(const QJsonObject &order);
// `remise` as the integer the invoice takes; 0 when missing.
qint64 remise(const QJsonObject &order);
// The FOURNISSEUR column: the supplier's `prenom`, "-" without one.
QString supplierColumn(const QJsonObject &order);
// The invoice's party: `prenom`, one blank, `nom`; each part empty when missing.
QString partyName(const QJsonObject &order);
QString partyTelephone(const QJsonObject &order);
// `ligne_achat`, an empty array when missing.
QJsonArray lines(const QJsonObject &order);
// `reglement_fournisseurs`; none when it is not an array.
std::optional<QJsonArray> settlements(const QJsonObject &order);
} // namespace PurchaseOrder
