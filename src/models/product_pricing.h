#pragma once

#include <QString>
#include <optional>

// The pricing rules of the product dialogs, amounts in GNF.
namespace ProductPricing {

inline constexpr double kMargin = 1.4;
inline constexpr double kTva = 0.18;

// A price field's value for the rules: the text read by the shared amount rule
// (Format::readTypedFrancs, whole francs, at most 1 000 000 000 000); an empty or
// refused text counts 0, as an unreadable one does for the rules.
qint64 readPrice(const QString &text);

// Each rule computes in double precision, in the order written, then rounds to
// the nearest whole number, halves up. None when the result would be out of the
// range a price can hold: the cast to an integer never overflows.
// "Prix Public" from "Prix Cession": cession × 1.4.
std::optional<qint64> publicFromCession(qint64 cession);
// "Prix Cession" from "Prix Public": public ÷ 1.4.
std::optional<qint64> cessionFromPublic(qint64 publicPrice);
// "Prix Public" with the TVA: (c + 0.18 c) × 1.4.
std::optional<qint64> publicWithTva(qint64 cession);
// Whether a selling price is the TVA rule's for that purchase price, and not
// also the plain rule's (for 2, both give 3: that price says nothing of the TVA).
bool holdsTva(qint64 cession, qint64 publicPrice);

// What a price field shows of a rule's result: the number without separators,
// "" for none.
QString priceText(std::optional<qint64> price);
// A price received from the server as its field shows it: the nearest whole
// number, halves up, without decimals or separators ("0" out of range), so that a
// digit typed after it keeps its value.
QString wholeText(double value);

} // namespace ProductPricing
