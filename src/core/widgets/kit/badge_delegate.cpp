/*
 * Paints table cells itself rather than through the style: RowCellDelegate fills each cell with
 * the item's background brush, draws the rule along the cell's bottom edge and then the text
 * inside its horizontal padding, elided on the right. BadgeDelegate keeps that same row base
 * through paintRow and draws the text in a rounded pill instead. Both paint methods work between a
 * save and a restore, so the pen, font and render hints they set do not reach the next cell. The
 * size hints add the padding to the measured text, and the badge's hint widens to fit the pill.
 */
#include "core/widgets/kit/badge_delegate.h"

#include "core/widgets/theme.h"

#include <QPainter>

namespace Kit {

RowCellDelegate::RowCellDelegate(QColor line, int padding, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_line(std::move(line))
    , m_padding(padding)
{
}

void RowCellDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A background that does not convert to a brush falls back to white, so every cell covers what
    // the view drew before.
    const QVariant bg = index.data(Qt::BackgroundRole);
    painter->fillRect(option.rect, bg.canConvert<QBrush>() ? bg.value<QBrush>() : QBrush(Qt::white));
    // An invalid line colour, BadgeDelegate's default QColor(), means no rule at all.
    if (m_line.isValid()) {
        painter->setPen(m_line);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
}

void RowCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    paintRow(painter, option, index);
    const QVariant fg = index.data(Qt::ForegroundRole);
    // Only the foreground brush's colour is used; without one the text is Theme::textDark.
    painter->setPen(fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : Theme::textDark);
    const QVariant font = index.data(Qt::FontRole);
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    // Without an alignment role the text sits left and centred vertically.
    const int align = index.data(Qt::TextAlignmentRole).isValid() ? index.data(Qt::TextAlignmentRole).toInt()
                                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
    // With the default padding of 12 and a 200 px cell the text gets 176 px, and a longer text
    // ends in an ellipsis.
    const QRect text = option.rect.adjusted(m_padding, 0, -m_padding, 0);
    painter->drawText(text, align,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

QSize RowCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant hint = index.data(Qt::SizeHintRole);
    // A size hint given by the model wins over the measured one.
    if (hint.isValid())
        return hint.toSize();
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics fm(font.isValid() ? font.value<QFont>() : option.font);
    // Width is the text's advance, the padding on both sides and 8 more: 60 px of text with
    // padding 12 gives 92. Height is one line of the font.
    return QSize(fm.horizontalAdvance(index.data().toString()) + 2 * m_padding + 8, fm.height());
}

void RowCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    // With a rule drawn the editor stops one pixel short of the cell's bottom.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, m_line.isValid() ? -1 : 0));
}

BadgeDelegate::BadgeDelegate(QObject *parent, bool centred, QColor line)
    : RowCellDelegate(std::move(line), 12, parent)
    , m_centred(centred)
{
}

int BadgeDelegate::pillWidth(const QString &text)
{
    // The bold text plus 10 on each side, never under 34: a 10 px text gives 34, a 40 px text
    // gives 60.
    return qMax(34, QFontMetrics(Theme::font(12.5, QFont::Bold)).horizontalAdvance(text) + 20);
}

void BadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    paintRow(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int w = pillWidth(text);
    const int h = 26;
    // Centred, the pill's middle is the cell's; otherwise it starts after the left padding.
    const int left = m_centred ? option.rect.center().x() - w / 2 : option.rect.left() + padding();
    const QRect pill(left, option.rect.center().y() - h / 2 + 1, w, h);
    QColor fill = Theme::brand;
    fill.setAlphaF(0.10);
    QColor ink = Theme::darkGreen;
    // Each role overrides its own colour: a fill alone keeps the dark green text.
    if (const QVariant v = index.data(FillColourRole); v.isValid())
        fill = v.value<QColor>();
    if (const QVariant v = index.data(TextColourRole); v.isValid())
        ink = v.value<QColor>();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(pill, 8, 8);
    painter->setPen(ink);
    painter->setFont(Theme::font(12.5, QFont::Bold));
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

QSize BadgeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = RowCellDelegate::sizeHint(option, index);
    // At least the pill plus the padding on both sides, so the cell is never narrower than its
    // badge; the height stays the text's.
    return QSize(qMax(base.width(), pillWidth(index.data(Qt::DisplayRole).toString()) + 2 * padding()), base.height());
}

} // namespace Kit
