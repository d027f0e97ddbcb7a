#pragma once

#include <QJsonObject>
#include <QString>

// A workbook as a real reader (Debian's openpyxl) opens it: `bad` (the zip's
// check, null when sound), `entries`, `sheets`, the first sheet's `dimension`
// and its `rows` as [type, value] pairs, texts as a spreadsheet shows them
// (the format's _xHHHH_ escapes decoded, which openpyxl leaves in inline texts).
namespace XlsxRead {
QJsonObject book(const QString &path);
}
