#pragma once

#include "screens/admin/produits/product_dialog.h"

#include <QWidget>

class ProductExporter;
class ProductRowActions;
class QPushButton;

namespace Kit {
class PagedListFrame;
}

// The catalogue ("Liste"): every product of the pharmacy, searched, created,
// changed, deleted and exported.
class ProduitsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProduitsPage(QWidget *parent = nullptr);

    // Below this inner width of the card the search box takes a line of its own.
    static constexpr int kToolbarBreakpoint = 780;

    Kit::PagedListFrame *frame() const { return m_frame; }
    ProductRowActions *actions() const { return m_actions; }
    ProductExporter *exporter() const { return m_exporter; }
    const ProductFormValues &creationValues() const { return m_creation; }
    bool toolbarFolded() const { return m_folded; }

    // `_showProduitModal`: the creation dialog over the page, with the values kept.
    ProductDialog *_showProduitModal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void foldToolbar(bool fold);

    Kit::PagedListFrame *m_frame = nullptr;
    ProductRowActions *m_actions = nullptr;
    ProductExporter *m_exporter = nullptr;
    QPushButton *m_nouveau = nullptr;
    QWidget *m_buttons = nullptr;
    QWidget *m_card = nullptr;
    ProductFormValues m_creation;
    bool m_folded = false;
};
