// libxlsxwriter, the native peer of the XLSX export bench: the same product rows,
// read once beforehand, written to a file in its constant-memory mode.
#pragma once

#include <QJsonArray>
#include <QString>
#include <string>
#include <vector>

namespace PeerXlsx {

// One product row as the export's sheet holds it, in UTF-8.
struct Row
{
    std::string rayon, designation, peremption;
    long long quantite = 0;
    double prixPublic = 0, prixCession = 0;
};

// The export's cells of `products`, by the export's own readers.
std::vector<Row> prepare(const QJsonArray &products);

// Writes the header and `rows` to `path`; the seconds it took, or -1 when it failed.
double write(const std::vector<Row> &rows, const QString &path, const QString &tmpdir);

} // namespace PeerXlsx
