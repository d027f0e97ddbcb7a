#include "platform/xlsx/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>
#include <xlsxwriter.h>

struct XlsxSheetWriter::State
{
    // The writer has no in-memory output: the workbook goes to a private
    // temporary folder and its bytes are read back.
    QTemporaryDir dir;
    QByteArray path;
    QByteArray tmpdir;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_row_t row = 0;
    lxw_col_t col = 0;
    lxw_error error = LXW_NO_ERROR;
    // One buffer for every text cell: the writer copies what it is given.
    QByteArray utf8;
    QStringEncoder encoder{QStringEncoder::Utf8};

    void keep(lxw_error e)
    {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = e;
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &sheetName)
    : d(std::make_unique<State>())
{
    if (!d->dir.isValid())
        throw std::runtime_error("Dossier temporaire indisponible");
    d->path = QFile::encodeName(d->dir.filePath(QStringLiteral("export.xlsx")));
    d->tmpdir = QFile::encodeName(d->dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    d->workbook = workbook_new_opt(d->path.constData(), &options);
    if (!d->workbook)
        throw std::runtime_error("Classeur impossible à créer");
    d->sheet = workbook_add_worksheet(d->workbook, sheetName.toUtf8().constData());
    if (!d->sheet) {
        workbook_close(d->workbook);
        d->workbook = nullptr;
        throw std::runtime_error("Feuille impossible à créer");
    }
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    if (d->workbook)
        workbook_close(d->workbook);
}

void XlsxSheetWriter::text(const QString &value)
{
    if (!value.isEmpty()) {
        d->utf8.resize(d->encoder.requiredSpace(value.size()) + 1);
        char *end = d->encoder.appendToBuffer(d->utf8.data(), value);
        *end = '\0';
        d->keep(worksheet_write_string(d->sheet, d->row, d->col, d->utf8.constData(), nullptr));
    }
    ++d->col;
}

void XlsxSheetWriter::integer(qint64 value)
{
    d->keep(worksheet_write_number(d->sheet, d->row, d->col, static_cast<double>(value), nullptr));
    ++d->col;
}

void XlsxSheetWriter::decimal(double value)
{
    d->keep(worksheet_write_number(d->sheet, d->row, d->col, std::isfinite(value) ? value : 0.0, nullptr));
    ++d->col;
}

void XlsxSheetWriter::endRow()
{
    ++d->row;
    d->col = 0;
}

void XlsxSheetWriter::textRow(const QStringList &values)
{
    for (const QString &v : values)
        text(v);
    endRow();
}

QByteArray XlsxSheetWriter::finish()
{
    if (!d->workbook)
        throw std::runtime_error("Classeur déjà fermé");
    const lxw_error closed = workbook_close(d->workbook);
    d->workbook = nullptr;
    d->keep(closed);
    if (d->error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(d->error));
    QFile f(QFile::decodeName(d->path));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Classeur illisible après écriture");
    return f.readAll();
}
