#pragma once

#include "core/format.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <functional>

// Which server records can be shown, one rule for each kind of record. A record
// is left out only for what its row or dialog cannot be shown or acted on
// without: an id that is not a whole number above 0 where its row has actions,
// a value of the wrong type (an amount that is not a number of at least 0, a
// date that is not a date), or the one name its row shows. A value the server
// may send empty or absent keeps the record, shown empty, with its actions.
//
// | Kind              | Unreadable when                                 | May be empty or absent                      |
// |-------------------|-------------------------------------------------|---------------------------------------------|
// | product           | id; blank `designation`; prices, `quantite`,    | `rayon`, `date_peremption`                  |
// |                   | `date_peremption` of the wrong type             |                                             |
// | shelf             | id; blank `rayons` (all its row shows)          |                                             |
// | sale cart line    | id; blank product `designation`; `quantite`     |                                             |
// |                   | absent or not a number; `prix_public`           |                                             |
// | purchase cart line| as a sale cart line; `prix_cession`,            | `date_peremption`                           |
// |                   | `date_peremption` of the wrong type             |                                             |
// | sale              | id; `montant_total` absent (all its row shows); | `identifiant` (its link shows "—"), the     |
// |                   | amounts or dates of the wrong type              | client of a counter sale, the lines         |
// | order             | as a sale                                       | `identifiant` (typed empty on the new       |
// |                   |                                                 | order: its link shows "—"), `fournisseur`,  |
// |                   |                                                 | `ligne_achat`, `date_facture`               |
// | client, user      | id; both `prenom` and `nom` blank               | either name, `telephone`                    |
// | supplier          | id; blank `prenom` (its one name)               | `nom` (its address), `telephone`            |
// | account           | as a client; totals of the wrong type           | `telephone`                                 |
// | journal line      | blank `designation`; `quantite` absent or not a | `prix_public` (0); a return's `quantite` is |
// |                   | number                                          | below 0                                     |
// | invoice line      | blank product `designation`; `quantite` absent; | prices (0)                                  |
// |                   | prices or `quantite` not numbers of at least 0  |                                             |
// | return, loss      | id; blank product `designation`; `quantite`,    | `created_at`                                |
// |                   | `prix_cession` or `created_at` of the wrong type|                                             |
// | best seller       | blank `designation`; figures of the wrong type  |                                             |
// | searched product  | blank product `designation`; wrong types        |                                             |
// | expense           | id (its deletion); `montant` absent or not a    | `libelle`, `categories`, the mode (kept     |
// |                   | number of at least 0; `created_at` not a date   | empty when the form leaves them so)         |
// | pharmacy          | id; blank `nom` (the top bar and documents      | `telephone`, `email`, `pays`, `ville`,      |
// |                   | print it)                                       | `adresse`                                   |
// | payment mode      | a blank `mode_paiements` (all its choice shows) |                                             |
//
// Anything else (a text, a number or null in place of a record) is no row.
namespace Readable {

using Rule = bool (*)(const QJsonObject &record);

// ------------------------------------------------------------ field rules

// A whole number (or a text of one) above 0.
bool id(const QJsonValue &value);
// A text that is not blank once control characters are dropped.
bool name(const QJsonValue &value);
// Absent or null (read as 0), or a number, or a text of one, from 0 to the
// largest amount ("1e9999", "-1", "" and [] are not).
bool amount(const QJsonValue &value);
// Any number in range, below 0 too (a returned line of the journal).
bool signedAmount(const QJsonValue &value);
// Absent, null or an empty text, or an ISO 8601 date or date-time.
bool date(const QJsonValue &value);

// ------------------------------------------------------------ kinds

bool product(const QJsonObject &record);      // the catalogue, its alerts, the pickers
bool shelf(const QJsonObject &record);        // `rayons`
bool saleCartLine(const QJsonObject &record); // `paniers`: a product on the line
bool purchaseCartLine(const QJsonObject &record);
bool sale(const QJsonObject &record);     // a sale, which is also its invoice
bool order(const QJsonObject &record);    // a purchase order, the supplier's invoice
bool client(const QJsonObject &record);   // `prenom` or `nom`
bool supplier(const QJsonObject &record); // its name is `prenom`
bool account(const QJsonObject &record);  // a client's or supplier's totals
bool user(const QJsonObject &record);
bool journalLine(const QJsonObject &record); // no id; a return's quantity is below 0
bool invoiceLine(const QJsonObject &record); // a line of a sale or an order: `produits`
bool productReturn(const QJsonObject &record);
bool bestSeller(const QJsonObject &record); // no id: designation, quantity, amount
bool dashboardBestSeller(const QJsonObject &record);
bool searchedProduct(const QJsonObject &record); // `produits` and its count of searches
bool expense(const QJsonObject &record);
bool loss(const QJsonObject &record);
bool pharmacy(const QJsonObject &record); // the one record of the settings form
// A payment mode: an object with a `mode_paiements` text, or a text, not blank.
bool paymentMode(const QJsonValue &mode);

// ------------------------------------------------------------ lists

enum class IfNone {
    Refuse, // a list of elements none of which is readable is a reply of the wrong shape
    Empty,  // ... or just nothing to show (a dialog's lines, an export)
};

// The readable records of a list, in order, and how many of its elements were
// left out: the one way every decode keeps its records. A long list is looked
// at in ranges at once, and a list read whole comes back as it is. Unless told
// otherwise, a list that holds elements of which none is readable throws
// ApiError (type): a failed load rather than "nothing".
Format::KeptRecords keep(const QJsonArray &list, Rule rule, IfNone none = IfNone::Refuse);
// `keep` with the rule of one kind, for a frame that decodes its own replies.
std::function<Format::KeptRecords(const QJsonArray &)> keeper(Rule rule);
// Throws ApiError (type) unless the record is readable (a form's record).
QJsonObject require(const QJsonObject &record, Rule rule);

// The error of a reply that holds nothing readable.
[[noreturn]] void refuse();

} // namespace Readable
