#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

// Which products the stock alerts list, shared by the dashboard's counts, the
// paged alert lists and their spreadsheet feeds so that all three agree.
namespace StockRules {

// How far ahead an expiry date counts as near.
constexpr int kExpiringMonths = 6;

inline double quantity(const QJsonObject &product)
{
    const QJsonValue v = product.value(QStringLiteral("quantite"));
    const double d = v.isString() ? v.toString().trimmed().toDouble() : v.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

inline QDate expiry(const QJsonObject &product)
{
    return QDate::fromString(product.value(QStringLiteral("date_peremption")).toString(), Qt::ISODate);
}

inline bool isOutOfStock(const QJsonObject &product)
{
    return quantity(product) <= 0;
}

// Withdrawn products keep their record but hold no stock: they are no longer expired stock.
inline bool isExpired(const QJsonObject &product, const QDate &today)
{
    const QDate exp = expiry(product);
    return exp.isValid() && exp < today && quantity(product) > 0;
}

inline bool isExpiring(const QJsonObject &product, const QDate &today)
{
    const QDate exp = expiry(product);
    return exp.isValid() && exp >= today && exp <= today.addMonths(kExpiringMonths);
}

} // namespace StockRules
