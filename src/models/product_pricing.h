#pragma once

#include <QString>

// The pricing rules of the product dialogs, amounts in GNF.
namespace ProductPricing {

inline constexpr double kMargin = 1.4;
inline constexpr double kTva = 0.18;

// What a price field keeps of a text: its digits only (the franc has no subunit, so
// a pasted "1.500" is 1500). Prices received from the server are shown whole
// (`wholeText`) so that a digit typed after them keeps their value.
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
