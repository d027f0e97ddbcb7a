#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTableView;
class QWidget;

namespace Kit {

// The cell widgets of a table (buttons, chips, avatars) made only for the rows
// near the screen: tables grow with their rows and the page scrolls, so a reply of
// 20,000 rows would otherwise mean tens of thousands of widgets. The first rows
// are made at once (what a page of results shows); the others as they come into
// view, and those far from it are dropped again.
class LazyCellWidgets : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(int row, int column)>;

    explicit LazyCellWidgets(QTableView *view);

    // The rows were filled anew: every widget made so far goes; `make` builds the
    // widget of a cell of one of `columns` (nullptr: none for that cell).
    void reset(int rows, const QList<int> &columns, Factory make);
    // The widget of a cell, made now if it was not there yet.
    QWidget *widget(int row, int column);
    int made() const { return int(m_made.size()); }
    // How many first rows get their widgets at once (kEagerRows unless told).
    void setEagerRows(int rows) { m_eager = qMax(0, rows); }

    static constexpr int kEagerRows = 60;
    static constexpr int kMarginRows = 20;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void sync();
    void make(int row);
    void drop(int row);

    QTableView *m_view;
    QList<int> m_columns;
    Factory m_make;
    int m_rows = 0;
    int m_eager = kEagerRows;
    QHash<int, bool> m_made; // rows whose widgets exist
    bool m_pending = false;
};

} // namespace Kit
