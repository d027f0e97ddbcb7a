#pragma once

#include <QJsonValue>

// The rows at their longest, for the layout check: in every list of records of
// a reply (an array of objects, at any depth, with the objects inside them) the
// texts a column shows (names, shelves, invoice numbers, phones) far longer than
// any column holds, amounts at 999 999 999 (the most an amount column holds
// whole) and quantities at 999 999. Dates,
// states and keys the client reads as words of its own (a status, a role, an
// e-mail) stay as they are, and so do ids and page numbers.
namespace LongestValues {

inline constexpr int kTextLength = 120;
inline constexpr double kAmount = 999999999.0;
inline constexpr double kQuantity = 999999.0;

QJsonValue apply(const QJsonValue &reply);

} // namespace LongestValues
