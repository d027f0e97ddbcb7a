/*
 * Builds invoice and sales-journal PDFs and saves them through the save dialog, tracing every step
 * to the debug log. A PdfJob carries the document kind, the build function, the file name and the
 * dialog title, and each document namespace makes its own job. generate builds on the calling
 * thread through runGeneration, while saveInBackground awaits the build on another thread and
 * saves once it returns. Both trace a title first, then either the size, name and saved path, or
 * the failure, which they rethrow after tracing.
 */
#include "screens/admin/shared/documents_save.h"

#include "core/widgets/save_document.h"
#include "documents/background.h"

#include <QDebug>
#include <functional>
#include <typeinfo>
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

// The four headings of one document kind: the title before the build, the line after it, the line
// after a save and the failure heading.
struct TraceNames
{
    QString title;
    QString built;
    QString success;
    QString error;
};

void trace(const QString &line)
{
    qDebug().noquote() << line;
}

const QString &banner()
{
    // Forty equal signs framing each trace section, built once and shared.
    static const QString b(40, QLatin1Char('='));
    return b;
}

QString typeName(const std::exception &e)
{
    // On GCC-compatible compilers the mangled name is demangled and its buffer freed; elsewhere
    // the raw typeid name is returned.
    const char *raw = typeid(e).name();
#if defined(__GNUG__)
    int status = 0;
    char *demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // A non-zero status or a null buffer falls through to the raw mangled name.
    if (status == 0 && demangled) {
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromUtf8(raw);
}

void traceTitle(const TraceNames &names)
{
    trace(banner());
    trace(names.title);
    trace(banner());
}

void traceFailure(const TraceNames &names, const std::exception &e)
{
    trace(banner());
    trace(names.error);
    trace(banner());
    trace(QStringLiteral("TYPE : ") + typeName(e));
    trace(QStringLiteral("ERREUR : ") + QString::fromUtf8(e.what()));
    trace(QString());
    trace(QStringLiteral("STACK TRACE :"));
    // C++ keeps no stack with an exception; the type and text above name the failing step.
    trace(QStringLiteral("(non disponible)"));
    trace(banner());
}

bool saveBuilt(const TraceNames &names, const QByteArray &bytes, const QString &fileName, const QString &dialogTitle)
{
    trace(names.built);
    trace(QStringLiteral("✅ Taille du PDF : %1 octets").arg(bytes.size()));
    trace(QStringLiteral("📄 Nom du fichier : ") + fileName);
    const std::optional<SavedDocument> saved = savePdfDocument(bytes, fileName, dialogTitle);
    // A save dialog that gives no document returns false here, so neither the success lines nor
    // the closing banner are traced.
    if (!saved)
        return false;
    trace(names.success);
    trace(QStringLiteral("📁 Chemin : ") + saved->path);
    trace(QStringLiteral("📦 Taille : %1 octets").arg(saved->size));
    trace(banner());
    return true;
}

const TraceNames &invoiceTrace()
{
    static const TraceNames n{
        QStringLiteral("📄 GÉNÉRATION DU PDF FACTURE"), QStringLiteral("✅ PDF facture généré en mémoire"),
        QStringLiteral("✅ PDF FACTURE ENREGISTRÉ AVEC SUCCÈS"), QStringLiteral("❌ ERREUR PDF FACTURE")};
    return n;
}

const TraceNames &journalTrace()
{
    static const TraceNames n{QStringLiteral("📄 GÉNÉRATION DU JOURNAL DES VENTES"),
                              QStringLiteral("✅ PDF journal généré en mémoire"),
                              QStringLiteral("✅ JOURNAL DES VENTES ENREGISTRÉ AVEC SUCCÈS"),
                              QStringLiteral("❌ ERREUR PDF JOURNAL DES VENTES")};
    return n;
}

const TraceNames &namesOf(PdfJob::Kind kind)
{
    // Every kind other than Journal uses the invoice headings.
    return kind == PdfJob::Kind::Journal ? journalTrace() : invoiceTrace();
}

// Both invoices: the same file name and dialog.
PdfJob invoiceJob(QByteArray (*build)(const InvoiceDocument &), const InvoiceDocument &invoice)
{
    // The lambda captures build and invoice by copy, so the job stays usable after the caller's
    // invoice is gone.
    return PdfJob{PdfJob::Kind::Invoice, [build, invoice] { return build(invoice); },
                  InvoicePdfLayout::fileName(invoice.invoiceId), QStringLiteral("Enregistrer la facture")};
}

bool runGeneration(const PdfJob &job)
{
    const TraceNames &names = namesOf(job.kind);
    traceTitle(names);
    try {
        return saveBuilt(names, job.build(), job.fileName, job.dialogTitle);
    } catch (const std::exception &e) {
        traceFailure(names, e);
        // Rethrown after tracing, so the caller still gets the failure.
        throw;
    }
}

} // namespace

namespace Documents {
QCoro::Task<std::optional<bool>> saveInBackground(QPointer<const QObject> owner, PdfJob job)
{
    const TraceNames &names = namesOf(job.kind);
    traceTitle(names);
    try {
        std::function<QByteArray()> build = job.build;
        // Only the build runs on the other thread; the save dialog is opened after the await
        // returns.
        const QByteArray bytes = co_await inBackground(std::move(build));
        // If the owner went away during the build, no dialog opens and nullopt tells the caller
        // nothing was attempted.
        if (!owner)
            co_return std::nullopt;
        co_return saveBuilt(names, bytes, job.fileName, job.dialogTitle);
    } catch (const std::exception &e) {
        traceFailure(names, e);
        throw;
    }
}
} // namespace Documents

namespace FactureVentePdf {
PdfJob job(const InvoiceDocument &invoice)
{
    return invoiceJob(&build, invoice);
}

bool generate(const InvoiceDocument &invoice)
{
    return runGeneration(job(invoice));
}
} // namespace FactureVentePdf

namespace FactureStockPdf {
PdfJob job(const InvoiceDocument &invoice)
{
    return invoiceJob(&build, invoice);
}

bool generate(const InvoiceDocument &invoice)
{
    return runGeneration(job(invoice));
}
} // namespace FactureStockPdf

namespace JournalVentePdf {
PdfJob job(const JournalDocument &journal)
{
    // The journal's file name is derived from its start and end dates.
    return PdfJob{PdfJob::Kind::Journal, [journal] { return build(journal); },
                  fileName(journal.startDate, journal.endDate), QStringLiteral("Enregistrer le journal des ventes")};
}

bool generate(const JournalDocument &journal)
{
    return runGeneration(job(journal));
}
} // namespace JournalVentePdf
