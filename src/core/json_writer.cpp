/*
 * Builds JSON object bodies and form bodies as bytes, keeping entries in the order they were
 * added. Each add turns its value into JSON text at once and appends a key/text pair; toJson joins
 * the pairs, quoting each key. A nested writer is therefore serialised when added, and later
 * changes to it are not seen. Duplicate keys are all written. FormBody keeps raw pairs and
 * percent-encodes both sides with encodeQueryComponent in toBytes.
 */
#include "core/json_writer.h"

#include "core/query.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

JsonWriter &JsonWriter::add(const QString &key, const QString &value)
{
    m_items.emplace_back(key, quote(value));
    return *this;
}

JsonWriter &JsonWriter::add(const QString &key, qint64 value)
{
    // Integers are written without a decimal point, so 15000 stays `15000`.
    m_items.emplace_back(key, QByteArray::number(value));
    return *this;
}

JsonWriter &JsonWriter::add(const QString &key, double value)
{
    m_items.emplace_back(key, number(value));
    return *this;
}

JsonWriter &JsonWriter::add(const QString &key, bool value)
{
    m_items.emplace_back(key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
    return *this;
}

JsonWriter &JsonWriter::add(const QString &key, const JsonWriter &object)
{
    m_items.emplace_back(key, object.toJson());
    return *this;
}

JsonWriter &JsonWriter::add(const QString &key, const QJsonValue &value)
{
    QByteArray raw;
    switch (value.type()) {
    case QJsonValue::Null:
    // Undefined is written as null, so the key is never dropped.
    case QJsonValue::Undefined:
        raw = "null";
        break;
    case QJsonValue::Bool:
        raw = value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        // A QJsonValue number goes through number, so even an integral 3 is written as `3.0`.
        raw = number(value.toDouble());
        break;
    case QJsonValue::String:
        raw = quote(value.toString());
        break;
    case QJsonValue::Array:
        // Inside arrays and objects, Qt's serialiser decides key order and number form, not this
        // writer.
        raw = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        break;
    case QJsonValue::Object:
        raw = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        break;
    }
    m_items.emplace_back(key, raw);
    return *this;
}

JsonWriter &JsonWriter::addNull(const QString &key)
{
    m_items.emplace_back(key, QByteArrayLiteral("null"));
    return *this;
}

QByteArray JsonWriter::toJson() const
{
    // An empty writer gives `{}`.
    QByteArray out("{");
    bool first = true;
    for (const auto &[key, raw] : m_items) {
        if (!first)
            out += ',';
        first = false;
        out += quote(key);
        out += ':';
        out += raw;
    }
    out += '}';
    return out;
}

QByteArray JsonWriter::quote(const QString &text)
{
    QByteArray out("\"");
    const QByteArray utf8 = text.toUtf8();
    // Works on UTF-8 bytes; bytes of 0x80 and above are copied unchanged, so non-ASCII text stays
    // raw UTF-8.
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20)
                out += "\\u00" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QByteArray JsonWriter::number(double value)
{
    // NaN and the infinities become 0.0, because JSON has no literal for them.
    if (!std::isfinite(value))
        return QByteArrayLiteral("0.0");
    // Positional, never with an exponent (100000.0, not 1e+05): the shortest digits
    // that read back as the same double, and a point always.
    QByteArray text = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    // 15000.0 prints as `15000` and becomes `15000.0`; 0.5 already has its point.
    if (!text.contains('.'))
        text += ".0";
    return text;
}

FormBody &FormBody::add(const QString &name, const QString &value)
{
    m_items.emplace_back(name, value);
    return *this;
}

QByteArray FormBody::toBytes() const
{
    QByteArray out;
    for (const auto &[name, value] : m_items) {
        // The first pair always makes the output non-empty, since it holds at least `=`, so `&`
        // goes only between pairs.
        if (!out.isEmpty())
            out += '&';
        out += encodeQueryComponent(name) + '=' + encodeQueryComponent(value);
    }
    return out;
}
