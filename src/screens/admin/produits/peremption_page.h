#pragma once

#include <QWidget>

class ProductExporter;
class ProductRowActions;
namespace Kit {
class PagedListFrame;
}

// Products whose expiry date is near, as the server selects them, page by page.
class PeremptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit PeremptionPage(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    ProductRowActions *actions() const { return m_actions; }
    ProductExporter *exporter() const { return m_exporter; }

private:
    ProductRowActions *m_actions;
    Kit::PagedListFrame *m_list;
    ProductExporter *m_exporter;
};
