/*
 * Converts between cession and public prices, with and without TVA, and formats prices as
 * whole-number text. Every conversion ends in halvesUp, which rounds the result and rejects values
 * out of range.
 */
#include "models/product_pricing.h"

#include "core/format.h"

#include <cmath>

namespace ProductPricing {

namespace {

std::optional<qint64> halvesUp(double value)
{
    // floor(x + 0.5) rounds halves upward, also for negatives: 2.5 gives 3 and -2.5 gives -2.
    const double rounded = std::floor(value + 0.5);
    // Checked as a double, before any conversion.
    if (!std::isfinite(rounded) || std::fabs(rounded) > Format::kMaxMagnitude)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace

qint64 readPrice(const QString &text)
{
    return Format::readTypedFrancs(text).value;
}

std::optional<qint64> publicFromCession(qint64 cession)
{
    return halvesUp(double(cession) * kMargin);
}

std::optional<qint64> cessionFromPublic(qint64 publicPrice)
{
    return halvesUp(double(publicPrice) / kMargin);
}

std::optional<qint64> publicWithTva(qint64 cession)
{
    const double c = double(cession);
    // With cession 100 this gives (100 + 18) × 1.4 = 165.2, rounded to 165.
    return halvesUp((c + kTva * c) * kMargin);
}

bool holdsTva(qint64 cession, qint64 publicPrice)
{
    // For cession 100 the TVA rule gives 165 and the plain rule 140, so a public price of 165
    // holds the TVA.
    return publicWithTva(cession) == publicPrice && publicFromCession(cession) != publicPrice;
}

QString priceText(std::optional<qint64> price)
{
    return price ? QString::number(*price) : QString();
}

QString wholeText(double value)
{
    return QString::number(halvesUp(value).value_or(0));
}

} // namespace ProductPricing
