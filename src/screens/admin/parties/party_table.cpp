/*
 * Builds the pieces the client and supplier pages share: a display name and an initial read from a
 * party record, a pale round avatar, person and phone cells whose labels elide rather than widen
 * the row, the tables' colours and padding, and the paged list's common settings. Each function
 * returns a new value or widget. A widget built without a parent goes to whichever layout the
 * caller adds it to. asValue only turns a service's object reply into the QJsonValue the list
 * frame awaits.
 */
#include "screens/admin/parties/party_table.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/elided_label.h"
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

// A null or missing key reads as empty text, so no placeholder word ends up in a joined name; any
// other value goes through Format::text.
QString str(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

// The avatar's text colour, and at 12% alpha its background.
const QColor kAvatarBlue(0x25, 0x63, 0xEB);
// The cells' padding on either side, which also insets their widgets.
constexpr int kItemPadding = 12;

// A fixed 16×16 handset outline (a rounded rectangle and a short line near its foot), drawn in the
// grey text colour, so every phone cell's text starts at the same offset.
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

// A party's line of text in its cell: whole when it fits, else elided at the
// room its column gives (or at `cap`, 0: none) with the whole text on hover,
// so that a long name or number never pushes the row's actions out of view.
QLabel *cellLabel(const QString &text, const QFont &font, const QColor &colour, const QString &name, int cap,
                  QWidget *parent)
{
    // Parented to the cell, so it is destroyed with it.
    auto *label = new ElidedLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColor(colour);
    // Inside a styled table a palette colour would give way to the style sheet's.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    // Its text's width while there is room; less when the column has none.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (cap > 0)
        label->setMaximumWidth(cap);
    return label;
}

} // namespace

QString displayName(const QJsonObject &record)
{
    // Example: {"prenom":"Awa","nom":null} gives "Awa " and then "Awa". With both parts missing
    // the result is " " trimmed to empty, which initialOf turns into "?".
    return (str(record, "prenom") + QLatin1Char(' ') + str(record, "nom")).trimmed();
}

QString initialOf(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    // Stepping to the first grapheme boundary keeps a letter with its combining marks, or a
    // surrogate pair, together where left(1) would split them. A boundary at 0 falls back to one
    // code unit.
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
    // The style sheet takes alpha as a fraction (0.12), and a radius of half the size makes the
    // square a circle: 34 gives 17.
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
    // Side margins of 12 match kItemPadding, the padding the table look gives every other cell.
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(10);
    h->addWidget(avatar(initial));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        cellLabel(line, Theme::font(13.5, QFont::DemiBold), Theme::textDark, QStringLiteral("nameLabel"), 0, cell));
    if (secondLine)
        texts->addWidget(
            cellLabel(second, Theme::font(12), Theme::textGrey, QStringLiteral("telephoneLabel"), 0, cell));
    // Stretch 1 gives the text column all the room left after the avatar, and that is the width at
    // which the labels elide.
    h->addLayout(texts, 1);
    return cell;
}

QWidget *phoneCell(const QString &text)
{
    auto *cell = new QWidget;
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(6);
    h->addWidget(new PhoneGlyph(cell));
    // A number of about 18 characters shows whole; a longer text from the server elides.
    const QFont font = Theme::font(13.5);
    // The cap is 18 average characters in this font: at 7 px per character the label stops at 126
    // px.
    h->addWidget(cellLabel(text, font, Theme::textDark, QStringLiteral("telephoneLabel"),
                           18 * QFontMetrics(font).averageCharWidth(), cell));
    // The trailing stretch keeps the glyph and the number at the left of a wide column.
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
    // The QJsonObject converts to a QJsonValue on return. An exception thrown by the reply passes
    // through to whoever awaits this task.
    co_return co_await std::move(reply);
}

} // namespace Party
