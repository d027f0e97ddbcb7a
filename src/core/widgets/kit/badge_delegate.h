#pragma once

#include <QStyledItemDelegate>

namespace Kit {

// A table cell's text drawn in a small rounded badge: the quantity badges of the
// carts and of the journal. The item may give its own colours under the two roles;
// the default is dark green text on brand green at 10 %.
class BadgeDelegate : public QStyledItemDelegate
{
public:
    static constexpr int TextColourRole = Qt::UserRole + 40;
    static constexpr int FillColourRole = Qt::UserRole + 41;

    explicit BadgeDelegate(QObject *parent = nullptr, bool centred = false);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_centred;
};

} // namespace Kit
