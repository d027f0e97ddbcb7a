#pragma once

#include <QJsonValue>

// The server's texts at their longest, for the layout check: in every reply
// (its records, at any depth, the lists of records and of texts among them)
// the texts a column, a chip, a label or a dropdown shows (names, shelves,
// invoice numbers, phones, payment modes, the pharmacy's name) 5 000
// characters long, far past any place that holds them; amounts at 999 999 999
// (the most an amount column holds whole) and quantities at 999 999. Dates,
// states and keys the client reads as words of its own (a status, a role, an
// e-mail) stay as they are, and so do ids and page numbers; so do the amounts
// and quantities of a reply that is not a list (the dashboard's figures).
namespace LongestValues {

inline constexpr int kTextLength = 5000;
inline constexpr double kAmount = 999999999.0;
inline constexpr double kQuantity = 999999.0;

QJsonValue apply(const QJsonValue &reply);

} // namespace LongestValues
