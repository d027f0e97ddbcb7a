#pragma once

#include <QWidget>

// Stands in for a page that is not built yet: its menu title and its page key.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &pageKey, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QString pageKey() const { return m_pageKey; }

private:
    QString m_title;
    QString m_pageKey;
};
