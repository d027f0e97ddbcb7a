#include "core/widgets/kit/badge_delegate.h"

#include "core/widgets/theme.h"

#include <QPainter>

namespace Kit {

BadgeDelegate::BadgeDelegate(QObject *parent, bool centred)
    : QStyledItemDelegate(parent)
    , m_centred(centred)
{
}

void BadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = Theme::font(12.5, QFont::Bold);
    const QFontMetrics fm(font);
    const int w = qMax(34, fm.horizontalAdvance(text) + 20);
    const int h = 26;
    const int left = m_centred ? option.rect.center().x() - w / 2 : option.rect.left() + 8;
    const QRect pill(left, option.rect.center().y() - h / 2 + 1, w, h);
    QColor fill = Theme::brand;
    fill.setAlphaF(0.10);
    QColor ink = Theme::darkGreen;
    if (const QVariant v = index.data(FillColourRole); v.isValid())
        fill = v.value<QColor>();
    if (const QVariant v = index.data(TextColourRole); v.isValid())
        ink = v.value<QColor>();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(pill, 8, 8);
    painter->setPen(ink);
    painter->setFont(font);
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

} // namespace Kit
