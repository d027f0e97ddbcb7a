#pragma once

// The save flow of documents: the native save-file dialog, then the file written and
// checked. Synchronous: the dialog is modal (it runs its own event loop), and the write
// is one local file. Pages call it from their coroutines and catch `std::exception`
// (a `DocumentError` from core/document_error.h).
//
// Tests never show the dialog: `SaveFileDialog::setNextFileName(path)` makes the next
// dialog answer `path` (an empty path or `setNextCancel()` answers "cancelled"). Once the
// seam is used, a dialog with no queued answer counts as cancelled, so a test that forgets
// to queue one cannot hang on a window.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

class SaveFileDialog
{
public:
    struct Request
    {
        QString title;
        QString suggestedName;
        QString extension;     // "pdf", "xlsx"
        QString defaultSuffix; // what the dialog adds to a name typed without one ("" adds nothing)
    };

    // The chosen path, or an empty text when the user cancelled.
    static QString getSaveFileName(const Request &request);
    // The dialog it shows: in the user's Documents folder (made when missing) with the
    // suggested name, in the language of the translations loaded at start.
    static std::unique_ptr<QFileDialog> dialogFor(const Request &request, QWidget *parent);

    // Test seam.
    static void setNextFileName(const QString &path);
    static void setNextCancel();
    // Every dialog asked for since the last reset, oldest first.
    static QList<Request> requests();
    static void resetSeam();
};

struct SavedDocument
{
    QString path; // the path written, ".pdf" appended where it lacked it
    qint64 size = 0;
};

// PDF variant: dialog (title, suggested name, only *.pdf, ".pdf" completed by the dialog
// itself), nothing when cancelled or empty; otherwise ".pdf" is appended when the path
// lacks it in any case, the bytes are written whole and flushed, and the file must then
// exist. Throws DocumentError("Le fichier PDF n’a pas pu être créé.") when the file cannot
// be opened, is written short, or is missing afterwards. Writes the dialog steps to the
// debug console.
std::optional<SavedDocument> savePdfDocument(const QByteArray &bytes, const QString &suggestedName,
                                             const QString &title);

// Spreadsheet variant: the same dialog for `extension`; false when cancelled; otherwise
// the bytes are written to the path exactly as returned (no extension added) and true is
// returned. A file that cannot be opened or is written short throws
// DocumentError("Le fichier n’a pas pu être enregistré.") instead of passing as success.
bool saveSpreadsheetAs(const QByteArray &bytes, const QString &suggestedName, const QString &title,
                       const QString &extension = QStringLiteral("xlsx"));

// (document bytes, suggested file name, dialog title, extension) → saved or not: the PDF
// variant for "pdf", the spreadsheet variant for any other extension.
bool saveDocumentAs(const QByteArray &bytes, const QString &suggestedName, const QString &title,
                    const QString &extension = QStringLiteral("pdf"));
