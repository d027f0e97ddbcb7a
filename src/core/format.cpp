#include "core/format.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace Format {

qint64 roundHalfAway(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::llround(value));
}

QString groupDigits(qint64 value, QChar separator)
{
    const bool negative = value < 0;
    // Avoids overflow on the most negative value.
    const QString digits = QString::number(value).remove(QLatin1Char('-'));
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString money(double value)
{
    return groupDigits(roundHalfAway(value));
}

double readAmountText(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double readAmount(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return readAmountText(value.toString());
    if (value.isBool())
        return 0.0;
    return 0.0;
}

qint64 readCount(const QJsonValue &value)
{
    const double v = readAmount(value);
    if (v >= 9.2e18 || v <= -9.2e18)
        return 0;
    return static_cast<qint64>(std::trunc(v));
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

QString fixed2(double value)
{
    if (!std::isfinite(value))
        value = 0;
    return QString::number(value, 'f', 2);
}

QString isoToDisplayDate(const QString &iso, const QString &pattern)
{
    const QString t = iso.trimmed();
    static const QRegularExpression dateOnly(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (const auto m = dateOnly.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? d.toString(pattern) : iso;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        // "yyyy-MM-dd HH:mm:ss" as some servers write it.
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (!dt.isValid())
        return iso;
    // A zone designator gives the instant's UTC date; none keeps the written date.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toUTC();
    return dt.date().toString(pattern);
}

} // namespace Format

QString formatMoney(const QJsonValue &value)
{
    return Format::money(Format::readAmount(value));
}
