#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class XlsxSheetWriter;

// The cells of one row, from column A. A cell past Excel's sheet (row
// 1,048,576, column XFD) throws std::runtime_error with a message for the user.
// A text is cut at 32,767 UTF-16 units, on a whole character.
class XlsxRowWriter
{
public:
    void text(const QString &value);
    void integer(qint64 value);
    void decimal(double value);

private:
    friend class XlsxSheetWriter;
    struct Part;
    explicit XlsxRowWriter(Part &part)
        : d(&part)
    {
    }
    Part *d;
};

// A one-sheet XLSX workbook written row by row: text, integer and decimal cells,
// no styles, widths, formats or formulas. The rows go to the sheet in order, so
// large lists are written without holding the sheet in memory.
class XlsxSheetWriter
{
public:
    // Throws std::runtime_error when the workbook cannot be started.
    explicit XlsxSheetWriter(const QString &sheetName);
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    // Cells of the current row, as XlsxRowWriter's; `endRow` moves to the next
    // row, and throws past the sheet's last row.
    void text(const QString &value);
    void integer(qint64 value);
    void decimal(double value);
    void endRow();

    void textRow(const QStringList &values);

    // `count` rows after those written so far (an open row is ended first), row
    // i's cells written by `row(i, cells)`. Ranges of a long list are written at
    // once on the machine's cores, each range's rows in order: `row` must be safe
    // to call from several threads. `ranges` forces how many, at most one a row (1:
    // all in the calling thread); 0 lets the writer choose. The first failure in
    // row order is thrown, and the sheet left, as row after row would have.
    using RowFunction = std::function<void(qint64 i, XlsxRowWriter &cells)>;
    void rows(qint64 count, const RowFunction &row, int ranges = 0);

    // Closes the workbook and returns the XLSX bytes; throws std::runtime_error
    // with the writer's message when it fails.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> d;
};
