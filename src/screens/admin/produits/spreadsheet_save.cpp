/*
 * Writes spreadsheet bytes to a path chosen in a save-file dialog, or to the single path preset by
 * setNextSpreadsheetPath, which the next call consumes.
 */
#include "screens/admin/produits/spreadsheet_save.h"

#include <QFile>
#include <QFileDialog>
#include <stdexcept>

namespace {
bool g_seamSet = false;
std::optional<QString> g_next;
} // namespace

void setNextSpreadsheetPath(std::optional<QString> path)
{
    g_seamSet = true;
    g_next = std::move(path);
}

bool saveSpreadsheetAs(QWidget *parent, const QByteArray &bytes, const QString &suggestedName, const QString &title)
{
    QString path;
    // The flag is cleared, so a preset answer serves one call only; a preset std::nullopt acts as
    // a cancel.
    if (g_seamSet) {
        g_seamSet = false;
        if (!g_next)
            return false;
        path = *g_next;
    } else {
        path = QFileDialog::getSaveFileName(parent, title, suggestedName, QStringLiteral("*.xlsx"));
        if (path.isNull())
            return false;
    }
    QFile f(path);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, f.errorString()).toStdString());
    return true;
}
