#pragma once

// The documents' save steps: build the PDF (src/pdf/), then the save dialog and the file
// (save_document.h). Each `generate` returns true when the file was written and found on
// disk, false when the user cancelled the dialog, and throws (std::exception; the file
// errors are DocumentError) after writing the error trace to the debug console.
// Synchronous: the save dialog is modal. Tests queue the dialog's answer with
// SaveFileDialog::setNextFileName(path) or setNextCancel().

#include "pdf/journal_vente_pdf.h"
#include "pdf/stock_pdf.h"
#include "pdf/vente_pdf.h"

namespace FactureVentePdf {
// Dialog "Enregistrer la facture", suggested name InvoicePdfLayout::fileName(invoiceId).
bool generate(const QString &addressLine, const QString &clientName, const QString &clientTelephone,
              const QString &invoiceDate, const QString &invoiceId, const QJsonArray &lines, double discount,
              const QString &pharmacyName, const QString &pharmacyTelephone);
} // namespace FactureVentePdf

namespace FactureStockPdf {
// Dialog "Enregistrer la facture", suggested name InvoicePdfLayout::fileName(invoiceId).
bool generate(const QString &addressLine, const QString &partyName, const QString &partyTelephone,
              const QString &invoiceDate, const QString &invoiceId, const QJsonArray &lines, double discount,
              const QString &pharmacyName, const QString &pharmacyTelephone);
} // namespace FactureStockPdf

namespace JournalVentePdf {
// Dialog "Enregistrer le journal des ventes", suggested name fileName(startDate, endDate).
bool generate(const QString &address, const QString &startDate, const QString &endDate, const QString &pharmacyName,
              const QString &pharmacyTelephone, const QJsonArray &lines, double net, double discount, double total);
} // namespace JournalVentePdf
