/*
 * Builds a table's cell widgets only for rows near the visible part of the viewport. reset clears
 * every widget, stores the columns and factory, and builds the first m_eager rows at once. Paint
 * and show events on the viewport call schedule. schedule posts one zero-delay sync at a time.
 * sync builds widgets for the rows in view plus a margin and drops widgets of made rows far
 * outside it. m_made records which rows currently have widgets, and make and drop keep it in step
 * with the view's index widgets.
 */
#include "core/widgets/kit/lazy_cells.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace Kit {

LazyCellWidgets::LazyCellWidgets(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    // Watches the viewport, not the table, because the viewport receives the paints that follow
    // scrolling and resizing.
    view->viewport()->installEventFilter(this);
}

void LazyCellWidgets::reset(int rows, const QList<int> &columns, Factory make)
{
    QAbstractItemModel *model = m_view->model();
    // Clears the cells of the previous columns before m_columns is replaced below; after the
    // assignment the old columns could no longer be found.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        for (int c : std::as_const(m_columns)) {
            const QModelIndex index = model->index(it.key(), c);
            if (index.isValid())
                m_view->setIndexWidget(index, nullptr);
        }
    }
    m_made.clear();
    m_columns = columns;
    m_make = std::move(make);
    // Capped at the model's row count, so a caller's row count larger than the model never makes
    // indexes past its end.
    m_rows = qMin(rows, model->rowCount());
    // The first rows are built at once, before any paint, so a fresh page shows them without
    // waiting for a sync.
    for (int r = 0; r < qMin(m_rows, m_eager); ++r)
        this->make(r);
    schedule();
}

QWidget *LazyCellWidgets::widget(int row, int column)
{
    // A row outside the filled rows or a column without widgets gives nullptr, and nothing is
    // built.
    if (row < 0 || row >= m_rows || !m_columns.contains(column))
        return nullptr;
    make(row);
    return m_view->indexWidget(m_view->model()->index(row, column));
}

bool LazyCellWidgets::eventFilter(QObject *watched, QEvent *event)
{
    // A paint of the viewport is where rows come into view (the page scrolled, the
    // window grew); widgets are made after it, never while it paints.
    if (event->type() == QEvent::Paint || event->type() == QEvent::Show)
        schedule();
    return QObject::eventFilter(watched, event);
}

void LazyCellWidgets::schedule()
{
    // Only one timer is in flight, so a burst of paints leads to one sync; a table with no more
    // rows than m_eager needs no lazy work.
    if (m_pending || m_rows <= m_eager)
        return;
    m_pending = true;
    // The zero-delay timer runs after the current paint returns, so index widgets are never added
    // while the viewport is painting.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        sync();
    });
}

void LazyCellWidgets::sync()
{
    const QRect seen = m_view->viewport()->visibleRegion().boundingRect();
    if (seen.isEmpty() || m_rows <= m_eager)
        return;
    const QHeaderView *rowsHead = m_view->verticalHeader();
    // logicalIndexAt returns -1 above the first row, which is clamped to row 0.
    const int first = qMax(0, rowsHead->logicalIndexAt(seen.top()));
    int last = rowsHead->logicalIndexAt(seen.bottom());
    // A bottom edge below the last row gives -1, which means every row down to the end is in view.
    if (last < 0)
        last = m_rows - 1;
    const int from = qMax(0, first - kMarginRows);
    // Example: rows 100 to 130 visible give a range of 80 to 150; made rows below 40 or above 190
    // are dropped, except rows under m_eager.
    const int to = qMin(m_rows - 1, last + kMarginRows);
    // Rows well away from the screen give their widgets back; the first rows stay.
    QList<int> far;
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        if (it.key() >= m_eager && (it.key() < from - 2 * kMarginRows || it.key() > to + 2 * kMarginRows))
            far << it.key();
    for (int r : far)
        drop(r);
    for (int r = from; r <= to; ++r)
        make(r);
}

void LazyCellWidgets::make(int row)
{
    // The row is marked before the factory runs, so a factory that calls widget() for the same row
    // returns at once instead of building again.
    if (m_made.contains(row) || !m_make)
        return;
    m_made.insert(row, true);
    QAbstractItemModel *model = m_view->model();
    for (int c : std::as_const(m_columns)) {
        const QModelIndex index = model->index(row, c);
        if (!index.isValid())
            continue;
        // A factory that returns nullptr leaves that cell without a widget.
        if (QWidget *w = m_make(row, c))
            m_view->setIndexWidget(index, w);
    }
}

void LazyCellWidgets::drop(int row)
{
    m_made.remove(row);
    QAbstractItemModel *model = m_view->model();
    for (int c : std::as_const(m_columns)) {
        const QModelIndex index = model->index(row, c);
        if (!index.isValid())
            continue;
        // Kept in a QPointer so a widget already destroyed elsewhere is not passed to deleteLater.
        QPointer<QWidget> w = m_view->indexWidget(index);
        // Detached from the cell first, then deleted later, in case the widget is still handling
        // an event.
        m_view->setIndexWidget(index, nullptr);
        if (w)
            w->deleteLater();
    }
}

} // namespace Kit
