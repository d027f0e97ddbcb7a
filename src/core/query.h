#pragma once

#include <QByteArray>
#include <QString>

// A text as one URI query component over UTF-8: unreserved bytes kept, a space as
// "+", every other byte as %XX.
QByteArray encodeQueryComponent(const QString &text);

// A text as one URI path segment over UTF-8 (a space as %20).
QByteArray encodePathSegment(const QString &text);

class QueryBuilder
{
public:
    QueryBuilder &add(const QString &name, const QString &value);
    QueryBuilder &add(const QString &name, qint64 value) { return add(name, QString::number(value)); }
    QueryBuilder &add(const QString &name, int value) { return add(name, QString::number(value)); }
    QString toString() const { return QString::fromLatin1(m_text); }
    // path + "?" + the query
    QString appendTo(const QString &path) const { return path + QLatin1Char('?') + toString(); }
    // A paged list's path: `page` and `search` (sent even when empty).
    static QString paged(const QString &path, int page, const QString &search)
    {
        return QueryBuilder().add(QStringLiteral("page"), page).add(QStringLiteral("search"), search).appendTo(path);
    }

private:
    QByteArray m_text;
};
