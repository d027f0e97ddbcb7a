#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace Kit {

// A table's text cell that paints its row's tint (the item's background), its
// padding and the rule under the row itself: with a style sheet rule for the
// items, the model's background would be ignored and cells with their own
// painting would stand out.
class RowCellDelegate : public QStyledItemDelegate
{
public:
    explicit RowCellDelegate(QColor line, int padding = 12, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell widget takes the whole cell above the row's rule, which stays unbroken.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    // The tint and the rule, what every cell of the row shares.
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    int padding() const { return m_padding; }

private:
    QColor m_line;
    int m_padding;
};

// A table cell's text drawn in a small rounded badge: the quantity badges of the
// carts and of the journal, on the row's tint and rule as its neighbours. The item
// may give its own colours under the two roles; the default is dark green text on
// brand green at 10 %.
class BadgeDelegate : public RowCellDelegate
{
public:
    static constexpr int TextColourRole = Qt::UserRole + 40;
    static constexpr int FillColourRole = Qt::UserRole + 41;

    explicit BadgeDelegate(QObject *parent = nullptr, bool centred = false, QColor line = QColor());

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static int pillWidth(const QString &text);
    bool m_centred;
};

} // namespace Kit
