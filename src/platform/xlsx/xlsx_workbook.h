#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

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

    // Cells of the current row, from column A; `endRow` moves to the next row.
    // A cell or row past Excel's sheet (row 1,048,576, column XFD) throws
    // std::runtime_error with a message for the user. A text is cut at 32,767
    // UTF-16 units, on a whole character.
    void text(const QString &value);
    void integer(qint64 value);
    void decimal(double value);
    void endRow();

    void textRow(const QStringList &values);

    // Closes the workbook and returns the XLSX bytes; throws std::runtime_error
    // with the writer's message when it fails.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> d;
};
