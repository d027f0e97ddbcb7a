/*
 * Reads a PDF back for tests. pageCount and pageSize load the file through QPdfDocument; pages
 * runs pdftotext once per page and normalises its output with squeeze; all and lines build on that
 * text. Every call loads the file again.
 */
#include "support/pdf_text.h"

#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>

namespace PdfText {

namespace {
QString squeeze(QString t)
{
    // Newlines are kept so that lines() can still split on them; tabs and no-break spaces become
    // plain spaces.
    for (QChar &c : t)
        if (c.isSpace() && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    static const QRegularExpression runs(QStringLiteral(" {2,}"));
    t.replace(runs, QStringLiteral(" "));
    return t;
}
} // namespace

int pageCount(const QString &path)
{
    QPdfDocument doc;
    // A failed load gives -1, so pages() loops zero times and returns an empty list.
    if (doc.load(path) != QPdfDocument::Error::None)
        return -1;
    return doc.pageCount();
}

QSizeF pageSize(const QString &path, int page)
{
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None)
        return {};
    return doc.pagePointSize(page);
}

QStringList pages(const QString &path)
{
    QStringList out;
    const int n = pageCount(path);
    // pdftotext numbers pages from 1, so i goes straight to -f and -l.
    for (int i = 1; i <= n; ++i) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                 QString::number(i), QStringLiteral("-l"), QString::number(i), path, QStringLiteral("-")});
        // If the process never starts or runs past 60 s, the page gets whatever output was read,
        // possibly none.
        p.waitForFinished(60000);
        out << squeeze(QString::fromUtf8(p.readAllStandardOutput()));
    }
    return out;
}

QString all(const QString &path)
{
    return pages(path).join(QLatin1Char('\n'));
}

QStringList lines(const QString &pageText)
{
    QStringList out;
    for (const QString &l : pageText.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace PdfText
