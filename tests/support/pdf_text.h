#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// Reading PDFs back: page count and sizes through Qt Pdf, text through pdftotext.
namespace PdfText {
// Each page's text (pdftotext -layout), spaces of every kind made plain and runs of
// spaces squeezed to one, so "1 500" matches whatever gap the writer left.
QStringList pages(const QString &path);
// The whole text, pages joined.
QString all(const QString &path);
int pageCount(const QString &path);
// Size of a page in points.
QSizeF pageSize(const QString &path, int page = 0);
// Text lines of one page, squeezed the same way.
QStringList lines(const QString &pageText);
} // namespace PdfText
