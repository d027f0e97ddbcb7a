#pragma once

#include "core/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Readers of the sales records. Server records stay string-keyed maps; these
// read one key each, leniently, the way every sales screen reads it.

namespace Product {
// The till's reading: the value's text as a whole number; none when it is not one
// (the product then counts as not selected).
std::optional<qint64> id(const QJsonObject &product);
QString designation(const QJsonObject &product);
double prixPublic(const QJsonObject &product);
double prixCession(const QJsonObject &product);
// Units in stock, as a count: "2.0" counts 2.
qint64 quantite(const QJsonObject &product);
QString datePeremption(const QJsonObject &product);
qint64 rayonId(const QJsonObject &product);
QString qrcode(const QJsonObject &product);
// The text of a product option: designation, " - ", prix_public, each as sent.
QString optionText(const QJsonObject &product);
} // namespace Product

namespace Shelf {
// `rayons` of a shelf object; anything that is not an object gives "".
QString name(const QJsonValue &rayon);
// The shelf name of a product (`rayon.rayons`).
QString ofProduct(const QJsonObject &product);
} // namespace Shelf

// The reply of the sales product search.
struct ProductSearchReply
{
    QList<QJsonObject> produits;
    // The payment-mode labels when the reply carries a `mode` array.
    std::optional<QStringList> modes;

    // Throws ApiError (type) when the reply is not an object (nor, when accepted,
    // a bare array of products) or holds elements of which none is a readable
    // product (Readable::product); of a mixed list only those are kept.
    static ProductSearchReply read(const QJsonValue &reply, bool acceptBareArray = false);
};

// One numbered payment mode: `id` is its 1-based position in the list the server
// sent, which is what requests send as `mode_paiement_id`.
struct PaymentModeEntry
{
    int id = 0;
    QString label;
    // {id, mode_paiements}
    QJsonObject toJson() const;
    bool operator==(const PaymentModeEntry &) const = default;
};

namespace PaymentMode {
// A mode's label: `mode_paiements` of an object, or the text of a plain element;
// "" for a mode without a name (Readable::paymentMode).
QString label(const QJsonValue &mode);
// The labels in the server's order; throws ApiError (type) when the list holds
// modes of which none has a name.
QStringList labels(const QJsonArray &modes);
// One entry per label that is not blank, in order: id = position + 1 in the
// server's list, so that a mode left out moves no other.
QList<PaymentModeEntry> numbered(const QStringList &labels);
// The id of the first entry bearing the label; none when no entry bears it.
std::optional<int> idForLabel(const QList<PaymentModeEntry> &entries, const QString &label);
} // namespace PaymentMode

namespace SaleType {
struct Entry
{
    QString key;
    QString label;
};
// "0" "Confirmer", then "1" "Proformat".
QList<Entry> entries();
inline QString defaultKey()
{
    return QStringLiteral("0");
}
// The key as the integer sent as `statuts`; an unparsable key sends 0.
int statuts(const QString &key);
} // namespace SaleType

// One line of a server-side cart (`paniers`, and the purchase cart's lines),
// read leniently: a missing or unreadable price counts 0, a quantity is a count
// ("2.0" counts 2).
// The lines of a cart reply that read, and how many of its elements were left out.
template <typename Line> struct CartLines
{
    QList<Line> lines;
    qsizetype unreadable = 0;
};

struct CartLine
{
    QJsonObject record;

    qint64 id() const;
    qint64 produitId() const;
    qint64 quantite() const;
    double prixPublic() const;
    QString designation() const;
    double total() const { return prixPublic() * static_cast<double>(quantite()); }

    // The readable lines of a cart reply, in order (Readable::saleCartLine): an
    // element without its id or its product is no line. Throws ApiError (type)
    // when the reply holds elements of which none is a line.
    static CartLines<CartLine> fromReply(const QJsonArray &reply);
};

// The sum of the lines' totals, from 0.
template <typename Line> double linesTotal(const QList<Line> &lines)
{
    double total = 0;
    for (const Line &line : lines)
        total += line.total();
    return total;
}

// The sum of price times quantity over the lines, from 0.
inline double totalGeneral(const QList<CartLine> &lines)
{
    return linesTotal(lines);
}

// `key`: the id, or null when there is none (a sale or order without its party).
void addIdOrNull(JsonWriter &body, const QString &key, std::optional<qint64> id);

// The body of POST `ventes-store`, keys in the server's order.
struct CounterSaleRequest
{
    int statuts = 0;
    qint64 remise = 0;
    qint64 montantTotal = 0; // the net plus the discount
    qint64 montantRecu = 0;  // the net
    QString dateFacture;
    int modePaiementId = 1;

    JsonWriter toJson() const;
};

// The body of POST `ventes-store-credit`, keys in the server's order. Every amount
// is a whole number; the client's id travels as `fournisseur_id` (null: no client).
struct CreditSaleRequest
{
    int statuts = 0;
    qint64 remise = 0;
    qint64 montantTotal = 0; // the net plus the discount
    qint64 montantRecu = 0;
    QString dateFacture;
    int modePaiementId = 1;
    QString dateRemboursement;
    std::optional<qint64> clientId;
    qint64 montantRestant = 0;

    JsonWriter toJson() const;
};
