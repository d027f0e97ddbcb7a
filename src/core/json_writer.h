#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

// Request bodies keep the key order that the server's contract gives, integers
// without a decimal point and decimals with one (15000.0), so they are written here
// rather than through QJsonObject, which sorts its keys.
class JsonWriter
{
public:
    JsonWriter &add(const QString &key, const QString &value);
    JsonWriter &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    JsonWriter &add(const QString &key, qint64 value);
    JsonWriter &add(const QString &key, int value) { return add(key, static_cast<qint64>(value)); }
    JsonWriter &add(const QString &key, double value);
    JsonWriter &add(const QString &key, bool value);
    JsonWriter &add(const QString &key, const JsonWriter &object);
    JsonWriter &add(const QString &key, const QJsonValue &value);
    JsonWriter &addNull(const QString &key);

    QByteArray toJson() const;
    bool isEmpty() const { return m_items.empty(); }

    static QByteArray quote(const QString &text);
    // A decimal in plain positional form with one decimal place at least; non-finite gives 0.0.
    static QByteArray number(double value);

private:
    std::vector<std::pair<QString, QByteArray>> m_items;
};

// name=value pairs joined by "&", each side a URI query component.
class FormBody
{
public:
    FormBody &add(const QString &name, const QString &value);
    QByteArray toBytes() const;

private:
    std::vector<std::pair<QString, QString>> m_items;
};
