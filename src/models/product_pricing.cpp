#include "models/product_pricing.h"

#include <cmath>

namespace ProductPricing {

QString cleanPrice(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

namespace {

double readDecimal(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

double readPrice(const QString &text)
{
    QString t = text;
    t.remove(u',');
    return readDecimal(t);
}

QString wholeText(double value)
{
    return QString::number(static_cast<qint64>(std::floor(value + 0.5)));
}

QString publicFromCession(const QString &cessionText)
{
    return wholeText(readPrice(cessionText) * kMargin);
}

QString cessionFromPublic(const QString &publicText)
{
    return wholeText(readPrice(publicText) / kMargin);
}

QString publicWithTva(const QString &cessionText)
{
    QString t = cessionText;
    t.replace(u',', u'.');
    const double c = readDecimal(t);
    return wholeText((c + kTva * c) * kMargin);
}

} // namespace ProductPricing
