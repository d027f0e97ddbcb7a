#include "screens/admin/parties/party_table.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/badge_delegate.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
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

QTableWidget *buildTable(const QList<Column> &columns, const TableLook &look, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(columns.size()), parent);
    QStringList headers;
    for (const Column &c : columns)
        headers << c.header;
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->verticalHeader()->setDefaultSectionSize(look.rowHeight);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = table->horizontalHeader();
    header->setFixedHeight(look.headerHeight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(40);
    header->setFont(Theme::font(12.5, QFont::Bold));
    table->setFont(Theme::font(13.5));
    table->setStyleSheet(
        QStringLiteral("QTableWidget { background: white; border: %1; border-radius: %2px; }%3"
                       "QHeaderView::section { background: %4; color: %5; border: none;"
                       " border-bottom: 1px solid %6; padding: 0 %7px; letter-spacing: 0.3px; }")
            .arg(look.outerBorder ? QStringLiteral("1px solid %1").arg(look.lineColour.name()) : QStringLiteral("none"))
            .arg(look.radius)
            .arg(QString(), look.headerFill.name(), Theme::textGrey.name(), look.lineColour.name())
            .arg(kItemPadding));
    table->setItemDelegate(new Kit::RowCellDelegate(look.lineColour, kItemPadding, table));
    new Kit::LazyCellWidgets(table);
    // The kit's column rule: contents' widths, the name column what is left.
    Kit::Columns::keepFitted(table, Kit::nameColumnOf(headers));
    table->setProperty("lineColour", look.lineColour);
    return table;
}

void fillTable(QTableWidget *table, const QList<Column> &columns, const QList<QJsonObject> &rows,
               const std::function<QColor(int)> &tint)
{
    table->clearContents();
    table->setRowCount(int(rows.size()));
    QList<int> widgetColumns;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).widget)
            widgetColumns << c;
    for (int r = 0; r < rows.size(); ++r) {
        const QColor background = tint(r);
        for (int c = 0; c < columns.size(); ++c) {
            const Column &col = columns.at(c);
            auto *item = new QTableWidgetItem(col.text ? col.text(rows.at(r), r) : QString());
            item->setBackground(background);
            if (col.colour.isValid())
                item->setForeground(col.colour);
            if (col.weight >= 0) {
                QFont f = table->font();
                f.setWeight(QFont::Weight(col.weight));
                item->setFont(f);
            }
            item->setTextAlignment((col.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    auto *cells = table->findChild<Kit::LazyCellWidgets *>(QString(), Qt::FindDirectChildrenOnly);
    cells->reset(int(rows.size()), widgetColumns, [columns, rows, tint](int r, int c) -> QWidget * {
        const Column &col = columns.at(c);
        QWidget *w = col.widget(rows.at(r), r);
        if (!w)
            return nullptr;
        w->setAutoFillBackground(false);
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("cellHolder"));
        // On the row's tint, above the row's rule that the delegate draws.
        holder->setStyleSheet(
            QStringLiteral("QWidget#cellHolder { background: %1; }").arg(tint(r).name(QColor::HexArgb)));
        holder->setAttribute(Qt::WA_StyledBackground);
        auto *l = new QHBoxLayout(holder);
        l->setContentsMargins(kItemPadding + col.widgetPadding, 0, kItemPadding + col.widgetPadding, 0);
        l->addWidget(w, 0, Qt::AlignVCenter);
        l->addStretch(1);
        return holder;
    });
    const int columnsWidth = Kit::Columns::fit(table);
    // The table grows with its rows: the page scrolls, not the table.
    int height =
        table->horizontalHeader()->height() + 2 + table->rowCount() * table->verticalHeader()->defaultSectionSize();
    if (columnsWidth > table->viewport()->width())
        height += table->horizontalScrollBar()->sizeHint().height();
    table->setFixedHeight(height);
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
