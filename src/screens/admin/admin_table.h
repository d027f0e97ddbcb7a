#pragma once

#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/page_kit.h"

#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <functional>

// The tables of the staff, expense and loss pages: a rounded bordered table whose
// columns take their content's width and share what is left of the card's width;
// when they need more, the table scrolls sideways. The page shows every row: the
// table is as high as its rows.
class AdminTable : public QTableWidget
{
    Q_OBJECT
public:
    struct Look
    {
        int headerHeight = 52;
        int rowHeight = 58;
        QColor headerFill = QColor(0xF0, 0xF2, 0xF5);
        QColor headerText = QColor(0x6B, 0x72, 0x80);
        qreal headerFontSize = 12.5;
        QColor border = QColor(0xE2, 0xE5, 0xE9);
        Kit::RowTint tint = Kit::RowTint::Fafbfc;
        int cellPadding = 12; // on either side: columns 24 apart
    };

    AdminTable(const QStringList &headers, const Look &look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }

    // Rows are filled anew: the count is set and the height follows it.
    void setRows(int rows);
    void setText(int row, int column, const QString &text, const QFont &font, const QColor &colour);
    // A widget cell on the row's tint (chips, buttons).
    void setWidgetCell(int row, int column, QWidget *content, Qt::Alignment alignment = Qt::AlignLeft);
    // The widget cells of whole columns, made as their rows come near the screen:
    // `make` gives a cell's content (nullptr: none), set on the row's tint.
    using CellFactory = std::function<QWidget *(int row, int column)>;
    void setWidgetColumns(const QList<int> &columns, CellFactory make,
                          std::function<Qt::Alignment(int column)> alignment = {});
    // The widget of a cell, made now if its row was not near the screen yet.
    QWidget *widgetAt(int row, int column);
    // The text shown in a cell, whether an item or a widget with a label.
    QString cellText(int row, int column) const;
    void fitColumns();

    // A rounded chip of text (plain text) on a tint.
    static QLabel *chip(const QString &text, const QColor &textColour, const QColor &fill, int radius,
                        const QFont &font);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *wrapCell(int row, QWidget *content, Qt::Alignment alignment) const;

    Look m_look;
    Kit::LazyCellWidgets *m_cells = nullptr;
};
