#include "screens/admin/parties/party_table.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace Party {

namespace {

QString str(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

const QColor kAvatarBlue(0x25, 0x63, 0xEB);
// The cells' padding on either side, which also insets their widgets.
constexpr int kItemPadding = 12;

class PhoneGlyph : public QWidget
{
public:
    explicit PhoneGlyph(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::textGrey, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 1.5, 8, 13), 2, 2);
        p.drawLine(QPointF(7, 12), QPointF(9, 12));
    }
};

} // namespace

QString displayName(const QJsonObject &record)
{
    return (str(record, "prenom") + QLatin1Char(' ') + str(record, "nom")).trimmed();
}

QString initialOf(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1).toUpper();
}

QWidget *avatar(const QString &initial, int size)
{
    auto *label = new QLabel(initial);
    label->setObjectName(QStringLiteral("avatarLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(13, QFont::Bold));
    QColor pale = kAvatarBlue;
    pale.setAlphaF(0.12);
    label->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); color: %5; border-radius: %6px;")
                             .arg(pale.red())
                             .arg(pale.green())
                             .arg(pale.blue())
                             .arg(pale.alphaF())
                             .arg(kAvatarBlue.name())
                             .arg(size / 2));
    return label;
}

QWidget *personCell(const QString &initial, const QString &line, const QString &second, bool secondLine)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(10);
    h->addWidget(avatar(initial));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = Kit::plainLabel(line, Theme::font(13.5, QFont::DemiBold), Theme::textDark, cell);
    name->setObjectName(QStringLiteral("nameLabel"));
    // Inside a styled table a palette colour would give way to the style sheet's.
    name->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textDark.name()));
    texts->addWidget(name);
    if (secondLine) {
        QLabel *sub = Kit::plainLabel(second, Theme::font(12), Theme::textGrey, cell);
        sub->setObjectName(QStringLiteral("telephoneLabel"));
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textGrey.name()));
        texts->addWidget(sub);
    }
    h->addLayout(texts);
    h->addStretch(1);
    return cell;
}

QWidget *phoneCell(const QString &text)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(6);
    h->addWidget(new PhoneGlyph(cell));
    QLabel *label = Kit::plainLabel(text, Theme::font(13.5), Theme::textDark, cell);
    label->setObjectName(QStringLiteral("telephoneLabel"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textDark.name()));
    h->addWidget(label);
    h->addStretch(1);
    return cell;
}

Kit::TableLook tableLook()
{
    Kit::TableLook look;
    look.tint = Kit::RowTint::SurfaceHalf;
    look.headerFill = QColor(0xF8, 0xFA, 0xFC);
    look.line = QColor(0xE5, 0xE9, 0xF0);
    look.border = look.line;
    look.cellPadding = kItemPadding;
    return look;
}

Kit::PagedListConfig listConfig(Icons::Icon icon, const QString &title, const QString &subtitle,
                                const QColor &background, const QString &searchHint)
{
    Kit::PagedListConfig c;
    c.icon = icon;
    c.title = title;
    c.subtitle = subtitle;
    c.background = background;
    c.bannerGap = 10;
    c.searchHint = searchHint;
    c.debounceMs = 500;
    c.clearButton = true;
    c.modalSearch = true;
    c.separateTableCard = true;
    c.pagerName = QStringLiteral("pager");
    c.loadingName = QStringLiteral("listShimmer");
    c.emptyName = QStringLiteral("emptyState");
    return c;
}

QCoro::Task<QJsonValue> asValue(QCoro::Task<QJsonObject> reply)
{
    co_return co_await std::move(reply);
}

} // namespace Party
