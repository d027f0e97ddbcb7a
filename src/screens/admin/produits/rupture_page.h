#pragma once

#include <QWidget>

class ProductExporter;
class ProductRowActions;
namespace Kit {
class PagedListFrame;
}

// Products the server reports as out of stock, page by page.
class RupturePage : public QWidget
{
    Q_OBJECT
public:
    explicit RupturePage(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    ProductRowActions *actions() const { return m_actions; }
    ProductExporter *exporter() const { return m_exporter; }

private:
    ProductRowActions *m_actions;
    Kit::PagedListFrame *m_list;
    ProductExporter *m_exporter;
};
