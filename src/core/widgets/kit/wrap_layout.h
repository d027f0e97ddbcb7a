#pragma once

#include <QLayout>
#include <QList>

// Cells side by side that wrap onto new lines when the width runs out. Each cell
// has a share of the width (0: its own width); a cell never gets less than its
// minimum width, and a line takes the cells that fit at that width. Shares are
// of the whole row, so wrapped cells keep the width they had.
class WrapLayout : public QLayout
{
public:
    WrapLayout(QWidget *parent, int hSpacing, int vSpacing, Qt::Alignment lineAlignment = Qt::AlignTop);
    ~WrapLayout() override;

    void addWidget(QWidget *widget, int share);
    // Where the cells of a line stand when their heights differ.
    void setLineAlignment(Qt::Alignment alignment) { m_lineAlignment = alignment; }
    // The line of each cell at the width last laid out, from 0.
    QList<int> lines() const { return m_lines; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Cell
    {
        QLayoutItem *item;
        int share;
    };
    // Lays out (or only measures when `apply` is false) within `rect`; the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<Cell> m_items;
    int m_hSpacing;
    int m_vSpacing;
    Qt::Alignment m_lineAlignment;
    mutable QList<int> m_lines;
};
