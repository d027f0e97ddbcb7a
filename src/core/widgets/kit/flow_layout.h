#pragma once

#include <QLayout>
#include <QList>
#include <functional>

// Items side by side, wrapping onto new lines when the width runs out. Each item
// keeps its own width unless the page gives one (for example "all items of one
// width computed from the available width", or per item by its index).
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    // (item index, available width) → the item's width; a value of 0 or less keeps
    // the item's own width.
    using WidthRule = std::function<qreal(int index, int available)>;

    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~FlowLayout() override;

    void setWidthRule(WidthRule rule);
    // The width of each item for a given available width, as the layout applies it.
    qreal itemWidth(int index, int available) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
    WidthRule m_rule;
};
