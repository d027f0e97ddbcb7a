#include "screens/admin/admin_table.h"

#include "core/widgets/kit/column_fit.h"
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
    m_cells = new Kit::LazyCellWidgets(this);
    setRows(0);
}

void AdminTable::setRows(int rows)
{
    clearContents();
    setRowCount(rows);
    m_cells->reset(rows, {}, {});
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
    setCellWidget(row, column, wrapCell(row, content, alignment));
}

void AdminTable::setWidgetColumns(const QList<int> &columns, CellFactory make,
                                  std::function<Qt::Alignment(int column)> alignment)
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c : columns)
            setText(r, c, QString(), font(), Qt::black);
    m_cells->reset(rowCount(), columns, [this, make = std::move(make), alignment = std::move(alignment)](int r, int c) {
        QWidget *content = make(r, c);
        return content ? wrapCell(r, content, alignment ? alignment(c) : Qt::Alignment(Qt::AlignLeft)) : nullptr;
    });
}

QWidget *AdminTable::widgetAt(int row, int column)
{
    if (QWidget *w = cellWidget(row, column))
        return w;
    return m_cells->widget(row, column);
}

QWidget *AdminTable::wrapCell(int row, QWidget *content, Qt::Alignment alignment) const
{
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
    return cell;
}

QString AdminTable::cellText(int row, int column) const
{
    if (QWidget *w = const_cast<AdminTable *>(this)->widgetAt(row, column)) {
        if (auto *label = w->findChild<QLabel *>())
            return label->text();
        return QString();
    }
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void AdminTable::fitColumns()
{
    if (columnCount() == 0)
        return;
    // A chip's style sheet padding counts only once polished.
    for (QWidget *inside : viewport()->findChildren<QWidget *>())
        inside->ensurePolished();
    const int total = Kit::Columns::fit(this);
    const int scrollBar = total > viewport()->width() ? horizontalScrollBar()->sizeHint().height() : 0;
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
    // Measured with its padding from the start: the column is sized from it.
    label->ensurePolished();
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}
