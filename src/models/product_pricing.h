#pragma once

#include <QString>

// The pricing rules of the product dialogs, amounts in GNF.
namespace ProductPricing {

inline constexpr double kMargin = 1.4;
inline constexpr double kTva = 0.18;

// What a price field keeps of a text: the digits and the first "." (a price received
// as 5.5 must not turn into 55 when a digit is typed after it).
QString cleanPrice(const QString &text);

// A price field's value for the rules: every "," removed, then read as a decimal;
// empty or unreadable text gives 0.
double readPrice(const QString &text);

// Nearest whole number, halves up, as text without decimals or separators.
QString wholeText(double value);

// "Prix Public" from "Prix Cession": cession × 1.4.
QString publicFromCession(const QString &cessionText);
// "Prix Cession" from "Prix Public": public ÷ 1.4.
QString cessionFromPublic(const QString &publicText);
// "Prix Public" when the TVA box becomes ticked: (c + 0.18 c) × 1.4, where c is the
// cession text with "," turned into ".".
QString publicWithTva(const QString &cessionText);

} // namespace ProductPricing
