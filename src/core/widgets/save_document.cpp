/*
 * Asks the user for a save path and writes a document's bytes there. A static seam lets tests
 * queue the dialog's answers and record each request instead of showing a dialog. PDF saves add
 * the .pdf extension, check that the file exists and return its path and size; other extensions
 * return only whether they saved. Write failures throw DocumentError, while a cancelled dialog
 * gives nullopt or false.
 */
#include "core/widgets/save_document.h"

#include "core/document_error.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Once active, stays so for the process: resetSeam empties both lists but leaves the flag, so
// later calls still skip the real dialog.
struct Seam
{
    bool active = false;
    QList<std::optional<QString>> answers; // nullopt: cancelled
    QList<SaveFileDialog::Request> requests;
};
Seam &seam()
{
    static Seam s;
    return s;
}

QString filterFor(const QString &extension)
{
    // "xlsx" gives "XLSX (*.xlsx)".
    return extension.toUpper() + QStringLiteral(" (*.") + extension + QLatin1Char(')');
}

// Whole file, replacing any content; false on any failure or short write.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 written = f.write(bytes);
    const bool flushed = f.flush();
    f.close();
    // A short write leaves written below bytes.size(); error() is read after close, which also
    // flushes.
    return written == bytes.size() && flushed && f.error() == QFileDevice::NoError;
}
} // namespace

QString SaveFileDialog::getSaveFileName(const Request &request)
{
    Seam &s = seam();
    if (s.active) {
        s.requests << request;
        // Each call is recorded; with no answer queued, or a queued cancel, it returns an empty
        // string, as a cancelled dialog does.
        if (s.answers.isEmpty())
            return {};
        const std::optional<QString> a = s.answers.takeFirst();
        return a.value_or(QString());
    }
    const std::unique_ptr<QFileDialog> dialog = dialogFor(request, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when nothing was selected, which callers read as a cancel.
    return dialog->selectedFiles().value(0);
}

std::unique_ptr<QFileDialog> SaveFileDialog::dialogFor(const Request &request, QWidget *parent)
{
    // Qt's dialog falls back to the working folder when the one it is given does not exist.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder already exists; only an unknown or uncreatable folder
    // falls back to home.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::homePath();
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, QDir(dir).filePath(request.suggestedName),
                                                filterFor(request.extension));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    return dialog;
}

void SaveFileDialog::setNextFileName(const QString &path)
{
    seam().active = true;
    // An empty path queues a cancel, as setNextCancel does.
    seam().answers << (path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void SaveFileDialog::setNextCancel()
{
    seam().active = true;
    seam().answers << std::nullopt;
}

QList<SaveFileDialog::Request> SaveFileDialog::requests()
{
    return seam().requests;
}

void SaveFileDialog::resetSeam()
{
    seam().answers.clear();
    seam().requests.clear();
}

std::optional<SavedDocument> savePdfDocument(const QByteArray &bytes, const QString &suggestedName,
                                             const QString &title)
{
    qDebug().noquote() << QStringLiteral("📂 Ouverture de la fenêtre Enregistrer sous...");
    QString path =
        SaveFileDialog::getSaveFileName({title, suggestedName, QStringLiteral("pdf"), QStringLiteral("pdf")});
    if (path.isEmpty()) {
        qDebug().noquote() << QStringLiteral("⚠️ Enregistrement annulé par l’utilisateur");
        return std::nullopt;
    }
    // Case-insensitive, so "Report.PDF" is kept and "report" becomes "report.pdf".
    if (!path.toLower().endsWith(QLatin1String(".pdf")))
        path += QStringLiteral(".pdf");
    qDebug().noquote() << QStringLiteral("📁 Chemin choisi : ") + path;
    qDebug().noquote() << QStringLiteral("💾 Écriture du fichier...");
    const QString failed = QStringLiteral("Le fichier PDF n’a pas pu être créé.");
    if (!writeWhole(path, bytes))
        throw DocumentError(failed);
    // The size returned is read from disk after the write.
    const QFileInfo info(path);
    if (!info.exists())
        throw DocumentError(failed);
    return SavedDocument{path, info.size()};
}

bool saveSpreadsheetAs(const QByteArray &bytes, const QString &suggestedName, const QString &title,
                       const QString &extension)
{
    // No default suffix here: the path is written exactly as the dialog returns it.
    const QString path = SaveFileDialog::getSaveFileName({title, suggestedName, extension, QString()});
    if (path.isEmpty())
        return false;
    if (!writeWhole(path, bytes))
        throw DocumentError(QStringLiteral("Le fichier n’a pas pu être enregistré."));
    return true;
}

bool saveDocumentAs(const QByteArray &bytes, const QString &suggestedName, const QString &title,
                    const QString &extension)
{
    // Only pdf, in any case, takes the PDF path, whose SavedDocument is reduced to whether
    // anything was saved.
    if (extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return savePdfDocument(bytes, suggestedName, title).has_value();
    return saveSpreadsheetAs(bytes, suggestedName, title, extension);
}
