/*
 * Builds the amount displays: money text with one trailing space, pill chips that paint their own
 * colour at 10 % behind the amount, and label/value total rows. The chip colour rules count a NaN
 * rest as still due, so a rest that cannot be compared never shows as settled.
 */
#include "core/widgets/kit/amounts.h"

#include "core/format.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace Kit {

QString _formatMoney(double value)
{
    return Format::money(value) + QLatin1Char(' ');
}
QString _formatMoney(const QJsonValue &value)
{
    return Format::money(value) + QLatin1Char(' ');
}

AmountChip::AmountChip(const QString &text, const QColor &colour, QWidget *parent)
    : QLabel(parent)
    , m_colour(colour)
{
    setObjectName(QStringLiteral("amountChip"));
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Theme::font(12.5, QFont::Bold));
    setAlignment(Qt::AlignCenter);
    setContentsMargins(12, 5, 12, 5);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    // Inside a styled ancestor (the list tables) the palette alone is not kept.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name(QColor::HexArgb)));
    // Fixed: the chip keeps its text's size plus the 12/5 margins and does not stretch in a row or
    // table cell.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AmountChip::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_colour, 0.10));
        // Capped at half the height and at 20: a 26-high chip gets 13, a full pill; a chip taller
        // than 40 keeps corners of 20.
        const qreal r = qMin<qreal>(20, height() / 2.0);
        p.drawRoundedRect(rect(), r, r);
    }
    QLabel::paintEvent(event);
}

QColor resteColour(double reste, const QColor &red)
{
    // Something left to pay, or an amount that cannot be compared: still due.
    return (std::isnan(reste) || reste > 0) ? red : Theme::brand;
}

QColor paidColour(double reste)
{
    // The same test as resteColour with orange: a rest of 0 or below gives brand green, a rest of
    // 5 or NaN gives orange.
    return (std::isnan(reste) || reste > 0) ? Theme::orange : Theme::brand;
}

AmountChip *_buildResteChip(double reste, const QColor &red)
{
    return new AmountChip(_formatMoney(reste), resteColour(reste, red));
}

AmountChip *_buildPaidChip(double paid, double reste)
{
    return new AmountChip(_formatMoney(paid), paidColour(reste));
}

QWidget *_buildTotalRow(const QString &label, const QString &value, bool isBold, TotalRowTone variant)
{
    // Any tone other than Invoice takes the History colours.
    const QColor text = variant == TotalRowTone::Invoice ? Theme::textDark : Colors::inkGreen;
    const QColor accent = variant == TotalRowTone::Invoice ? Theme::darkGreen : Theme::deepGreen;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("totalRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    QLabel *l = isBold ? plainLabel(label, Theme::font(15, QFont::Bold), text, row)
                       : plainLabel(label, Theme::font(13.5, QFont::Medium), Theme::textGrey, row);
    l->setObjectName(QStringLiteral("totalLabel"));
    QLabel *v = isBold ? plainLabel(value, Theme::font(16, QFont::Bold), accent, row)
                       : plainLabel(value, Theme::font(13.5, QFont::DemiBold), text, row);
    v->setObjectName(QStringLiteral("totalValueLabel"));
    h->addWidget(l);
    // The stretch pushes the value to the row's end, however wide the row.
    h->addStretch(1);
    h->addWidget(v);
    return row;
}

} // namespace Kit
