#include "core/format.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace Format {

namespace {
bool inRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}
} // namespace

std::optional<qint64> truncatedInteger(double value)
{
    if (!inRange(value))
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

qint64 roundHalfAway(double value)
{
    if (!inRange(value))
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

namespace {
std::optional<double> readNumberText(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !inRange(v))
        return std::nullopt;
    return v;
}
} // namespace

double readAmountText(const QString &text)
{
    return readNumberText(text).value_or(0.0);
}

std::optional<qint64> readId(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!inRange(d) || d != std::trunc(d))
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok && inRange(double(v)))
            return v;
    }
    return std::nullopt;
}

QString typedAmountText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        out += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    return out;
}

std::optional<double> readTypedAmount(const QString &text)
{
    const QString clean = typedAmountText(text);
    if (clean.isEmpty())
        return std::nullopt;
    return readNumberText(clean);
}

std::optional<double> readNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double v = value.toDouble();
        return inRange(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.isString())
        return readNumberText(value.toString());
    return std::nullopt;
}

double readAmount(const QJsonValue &value)
{
    return readNumber(value).value_or(0.0);
}

qint64 readCount(const QJsonValue &value)
{
    return truncatedInteger(readAmount(value)).value_or(0);
}

std::optional<qint64> readCountStrict(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    const std::optional<double> v = readNumber(value);
    if (!v)
        return std::nullopt;
    return truncatedInteger(*v);
}

qint64 readQuantity(const QJsonValue &value)
{
    const qint64 n = readCount(value);
    return n < 0 ? 0 : n;
}

QString quantityText(const QJsonValue &value)
{
    const std::optional<double> v = readNumber(value);
    if (!v || *v < 0)
        return QStringLiteral("0");
    return text(value).trimmed();
}

double readNonNegative(const QJsonValue &value)
{
    const double v = readAmount(value);
    return v < 0 ? 0.0 : v;
}

QString plainText(const QString &text)
{
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            return false;
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
               (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    };
    if (std::none_of(text.cbegin(), text.cend(), dropped))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!dropped(c))
            out += c;
    return out;
}

bool hasRowKey(const QJsonObject &record, QStringView key)
{
    const QJsonValue v = record.value(key);
    if (key == u"id" || key.endsWith(u"_id"))
        return readId(v).has_value();
    return v.isString() && !plainText(v.toString()).trimmed().isEmpty();
}

QList<QJsonObject> rowRecords(const QJsonArray &list, QStringView key)
{
    QList<QJsonObject> out;
    out.reserve(list.size());
    for (const QJsonValue &v : list)
        if (v.isObject() && hasRowKey(v.toObject(), key))
            out.append(v.toObject());
    return out;
}

QJsonArray rowArray(const QJsonArray &list, QStringView key)
{
    // A list of records only, the usual reply, is kept as it is: a copy would
    // convert every record again.
    qsizetype first = 0;
    while (first < list.size()) {
        const QJsonValue v = list.at(first);
        if (!v.isObject() || !hasRowKey(v.toObject(), key))
            break;
        ++first;
    }
    if (first == list.size())
        return list;
    QJsonArray out;
    for (qsizetype i = 0; i < first; ++i)
        out.append(list.at(i));
    for (qsizetype i = first + 1; i < list.size(); ++i) {
        const QJsonValue v = list.at(i);
        if (v.isObject() && hasRowKey(v.toObject(), key))
            out.append(v);
    }
    return out;
}

bool lastPageInSense(qint64 lastPage, const QJsonObject &paging)
{
    if (lastPage < 1)
        return false;
    const std::optional<double> total = readNumber(paging.value(QLatin1String("total")));
    const std::optional<double> perPage = readNumber(paging.value(QLatin1String("per_page")));
    if (!total || !perPage || *total < 0 || *perPage < 1)
        return true;
    const double rowsPage = std::max(1.0, std::ceil(*total / std::trunc(*perPage)));
    return double(lastPage) <= rowsPage;
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return plainText(value.toString());
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < kMaxMagnitude)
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
    if (!inRange(value))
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
