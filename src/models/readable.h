#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

// Which server records can be shown, one rule for each kind of record. A record
// is readable when it has a whole id above 0 (the kinds whose rows carry one)
// and what its row or form shows: a name or designation that is not blank, a
// product on a line, quantities and amounts that read as numbers of at least 0,
// dates that read as dates or are absent. Anything else (a text, a number, null,
// a record without its id or its name) is no row: it would show blank, "[]" or
// "-1", and a write for it would go to `.../0`.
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

// The readable records of a list, in order. An empty list is none; a list that
// holds elements of which none is a readable record is a reply of the wrong
// shape: ApiError (type), a failed load rather than "nothing".
QList<QJsonObject> records(const QJsonArray &list, Rule rule);
// The same as an array (a long export's list is looked at in ranges at once).
QJsonArray array(const QJsonArray &list, Rule rule);
// Throws ApiError (type) unless the record is readable (a form's record).
QJsonObject require(const QJsonObject &record, Rule rule);

// The error of a reply that holds nothing readable.
[[noreturn]] void refuse();

} // namespace Readable
