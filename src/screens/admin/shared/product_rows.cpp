/*
 * Supplies the painter that product search fields use for each suggestion row. The returned lambda
 * paints the shared row background first. It then draws the product's designation above its public
 * price on the left, and a rounded green badge holding the stock quantity on the right. The
 * badge's width is measured first so that the text area can be narrowed to stop before it.
 */
#include "screens/admin/shared/product_rows.h"

#include "core/format.h"
#include "core/widgets/theme.h"
#include "models/sales.h"

#include <QFontMetrics>
#include <QJsonObject>
#include <QPainter>

namespace Shared {
using namespace Kit;

AutocompleteField::RowPainter productRowPainter()
{
    return [](QPainter &p, const QRect &r, const AutocompleteField::Option &option, int index, bool highlighted) {
        AutocompleteField::paintRowBackground(p, r, index, highlighted);
        const QJsonObject product = option.record.toJsonObject();
        const QString stock = QString::number(Product::quantite(product));
        const QFont badgeFont = Theme::font(12, QFont::DemiBold);
        // For example, a stock text measuring 21 px gives a 41 px badge that starts 14 + 41 px
        // from the right edge and is 22 px high, centred vertically. The text area ends badgeW +
        // 28 px before the right edge, which leaves a 14 px gap before the badge.
        const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(stock) + 20;
        const QRect badge(r.right() - 14 - badgeW, r.center().y() - 11, badgeW, 22);
        const QRect text = r.adjusted(14, 8, -(badgeW + 28), -8);

        p.setFont(Theme::font(13.5, QFont::DemiBold));
        p.setPen(highlighted ? Theme::brand : Theme::textDark);
        // The text area is split into two halves: the designation, elided to fit, goes in the top
        // half and the price in the bottom half.
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(Product::designation(product), Qt::ElideRight, top.width()));
        p.setFont(Theme::font(12.5, QFont::DemiBold));
        p.setPen(Theme::darkGreen);
        p.drawText(QRect(text.left(), top.bottom(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                   Format::money(Product::prixPublic(product)));

        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0D, 0xAA, 0x1F, 0x1F));
        p.drawRoundedRect(badge, 11, 11);
        p.setPen(Theme::darkGreen);
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, stock);
    };
}

} // namespace Shared
