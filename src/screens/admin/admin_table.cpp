#include "screens/admin/admin_table.h"

#include "core/widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

AdminTable::AdminTable(const QStringList &headers, const Look &look, QWidget *parent)
    : QTableWidget(0, int(headers.size()), parent)
    , m_look(look)
{
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(look.rowHeight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    QHeaderView *head = horizontalHeader();
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->setSectionResizeMode(QHeaderView::Fixed);
    head->setFixedHeight(look.headerHeight);
    head->setFont(Theme::font(look.headerFontSize, QFont::Bold));
    setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 10px; background: white; }"
                                 "QHeaderView::section { background: %2; color: %3; border: none;"
                                 " border-bottom: 1px solid %1; padding: 0 %4px; }"
                                 "QTableWidget::item { padding: 0 %4px; border-bottom: 0.6px solid %1; }")
                      .arg(Theme::rgba(look.border), Theme::rgba(look.headerFill), Theme::rgba(look.headerText))
                      .arg(look.cellPadding));
    setRows(0);
}

void AdminTable::setRows(int rows)
{
    clearContents();
    setRowCount(rows);
    const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    setFixedHeight(m_look.headerHeight + rows * m_look.rowHeight + scrollBar + 2);
}

void AdminTable::setText(int row, int column, const QString &text, const QFont &font, const QColor &colour)
{
    auto *item = new QTableWidgetItem(text);
    item->setFont(font);
    item->setForeground(colour);
    item->setBackground(Kit::_rowColor(row, m_look.tint));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItem(row, column, item);
}

void AdminTable::setWidgetCell(int row, int column, QWidget *content, Qt::Alignment alignment)
{
    setText(row, column, QString(), font(), Qt::black);
    auto *cell = new QWidget;
    cell->setAutoFillBackground(true);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::Window, Kit::_rowColor(row, m_look.tint));
    cell->setPalette(pal);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(m_look.cellPadding, 0, m_look.cellPadding, 0);
    h->setSpacing(0);
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter))
        h->addStretch(1);
    h->addWidget(content, 0, Qt::AlignVCenter);
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter))
        h->addStretch(1);
    setCellWidget(row, column, cell);
}

QString AdminTable::cellText(int row, int column) const
{
    if (QWidget *w = cellWidget(row, column)) {
        if (auto *label = w->findChild<QLabel *>())
            return label->text();
        return QString();
    }
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void AdminTable::fitColumns()
{
    const int columns = columnCount();
    if (columns == 0)
        return;
    QList<int> widths;
    int total = 0;
    const QFontMetrics headFm(horizontalHeader()->font());
    for (int c = 0; c < columns; ++c) {
        const QString head = horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString();
        int w = headFm.horizontalAdvance(head) + 2 * m_look.cellPadding + 4;
        for (int r = 0; r < rowCount(); ++r) {
            if (QWidget *cw = cellWidget(r, c))
                w = qMax(w, cw->sizeHint().width());
            else if (const QTableWidgetItem *it = item(r, c))
                w = qMax(w, QFontMetrics(it->font()).horizontalAdvance(it->text()) + 2 * m_look.cellPadding + 4);
        }
        widths << w;
        total += w;
    }
    const int available = viewport()->width();
    const int extra = available > total ? (available - total) / columns : 0;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        int w = widths[c] + extra;
        if (c == columns - 1 && available > total)
            w = available - used; // the last column takes the rounding
        setColumnWidth(c, w);
        used += w;
    }
    const int scrollBar = total > available ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(m_look.headerHeight + rowCount() * m_look.rowHeight + scrollBar + 2);
}

void AdminTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    fitColumns();
}

QLabel *AdminTable::chip(const QString &text, const QColor &textColour, const QColor &fill, int radius,
                         const QFont &font)
{
    QLabel *label = Kit::plainLabel(text, font, textColour);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 4px 10px; }")
                             .arg(Theme::rgba(fill), Theme::rgba(textColour))
                             .arg(radius));
    return label;
}
