#pragma once

// The documents' save steps: build the PDF (src/pdf/), then the save dialog and the file
// (save_document.h). Each `generate` returns true when the file was written and found on
// disk, false when the user cancelled the dialog, and throws (std::exception; the file
// errors are DocumentError) after writing the error trace to the debug console.
// `generate` is synchronous; the pages use `saveInBackground`, which draws the document
// off the window's thread first. Tests queue the dialog's answer with
// SaveFileDialog::setNextFileName(path) or setNextCancel().

#include "pdf/journal_vente_pdf.h"
#include "pdf/stock_pdf.h"
#include "pdf/vente_pdf.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

// One PDF to make and save: `build` gets copies of everything it needs and touches no
// widget (it runs in a worker thread).
struct PdfJob
{
    enum class Kind { Invoice, Journal };
    Kind kind = Kind::Invoice;
    std::function<QByteArray()> build;
    QString fileName;
    QString dialogTitle;
};

namespace Documents {
// Builds off the window's thread, then (in the window's thread) the save dialog and the
// file as `generate` does. Nothing is asked or written when `owner` went meanwhile:
// nullopt. Otherwise true when saved, false when cancelled; throws as `generate`.
QCoro::Task<std::optional<bool>> saveInBackground(QPointer<const QObject> owner, PdfJob job);
} // namespace Documents

namespace FactureVentePdf {
PdfJob job(const InvoiceDocument &invoice);
// Dialog "Enregistrer la facture", suggested name InvoicePdfLayout::fileName(invoiceId).
bool generate(const InvoiceDocument &invoice);
} // namespace FactureVentePdf

namespace FactureStockPdf {
PdfJob job(const InvoiceDocument &invoice);
// Dialog "Enregistrer la facture", suggested name InvoicePdfLayout::fileName(invoiceId).
bool generate(const InvoiceDocument &invoice);
} // namespace FactureStockPdf

namespace JournalVentePdf {
PdfJob job(const JournalDocument &journal);
// Dialog "Enregistrer le journal des ventes", suggested name fileName(startDate, endDate).
bool generate(const JournalDocument &journal);
} // namespace JournalVentePdf
