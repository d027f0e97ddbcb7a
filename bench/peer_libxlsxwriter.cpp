/*
 * Benchmark peer that writes the product export with libxlsxwriter. prepare turns the product JSON
 * into plain rows once, using the export's own record selection and value readers, so that write
 * times only the building and writing of the workbook. write streams the header and one row per
 * product to a single worksheet. It uses libxlsxwriter's constant-memory mode, which needs rows
 * written in ascending order and uses the given temporary directory.
 */
#include "peer_libxlsxwriter.h"

#include "core/format.h"
#include "documents/product_sheet.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <xlsxwriter.h>

namespace PeerXlsx {

std::vector<Row> prepare(const QJsonArray &products)
{
    std::vector<Row> rows;
    // Records come from the export's own selection, so the row count and order match the export's
    // sheet.
    const QJsonArray records = ProductSheet::records(ProductSheet::Kind::Products, products);
    rows.reserve(size_t(records.size()));
    for (const QJsonValue &v : records) {
        const QJsonObject p = v.toObject();
        const QJsonValue shelf = p.value(QLatin1String("rayon"));
        Row r;
        // A shelf value that is not an object yields an empty name, which write then leaves out of
        // the sheet.
        r.rayon = (shelf.isObject() ? Format::text(shelf.toObject().value(QLatin1String("rayons"))) : QString())
                      .toStdString();
        r.designation = Format::text(p.value(QLatin1String("designation"))).toStdString();
        r.quantite = Format::readQuantity(p.value(QLatin1String("quantite")));
        r.prixPublic = Format::readAmount(p.value(QLatin1String("prix_public")));
        r.prixCession = Format::readAmount(p.value(QLatin1String("prix_cession")));
        r.peremption = Format::text(p.value(QLatin1String("date_peremption"))).toStdString();
        rows.push_back(std::move(r));
    }
    return rows;
}

double write(const std::vector<Row> &rows, const QString &path, const QString &tmpdir)
{
    const QByteArray file = path.toLocal8Bit();
    // Held in a named array because options.tmpdir points into its data until the workbook is
    // closed.
    QByteArray dir = tmpdir.toLocal8Bit();
    std::vector<std::string> header;
    for (const QString &h : ProductSheet::headers(ProductSheet::Kind::Products))
        header.push_back(h.toStdString());

    // The timer starts after the header texts are converted, so only libxlsxwriter's work is
    // counted.
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = dir.data();
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return -1;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Produits");
    for (size_t c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].c_str(), nullptr);
    // An empty text leaves its cell out, as the export does.
    const auto text = [sheet](lxw_row_t r, lxw_col_t c, const std::string &s) {
        if (!s.empty())
            worksheet_write_string(sheet, r, c, s.c_str(), nullptr);
    };
    lxw_row_t r = 1;
    for (const Row &row : rows) {
        // Column 0 holds the sheet row r itself, which starts at 1 because row 0 is the header.
        worksheet_write_number(sheet, r, 0, double(r), nullptr);
        text(r, 1, row.rayon);
        text(r, 2, row.designation);
        worksheet_write_number(sheet, r, 3, double(row.quantite), nullptr);
        worksheet_write_number(sheet, r, 4, row.prixPublic, nullptr);
        worksheet_write_number(sheet, r, 5, row.prixCession, nullptr);
        text(r, 6, row.peremption);
        ++r;
    }
    // workbook_close is where the file is written, so a failure there makes the whole run return
    // -1.
    if (workbook_close(book) != LXW_NO_ERROR)
        return -1;
    // Nanoseconds divided by 1e9 give the elapsed time in seconds as a double.
    return t.nsecsElapsed() / 1e9;
}

} // namespace PeerXlsx
