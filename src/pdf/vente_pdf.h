#pragma once

// The A4 invoice shared by the sale and the purchase invoices, and the sale invoice's
// builder. Builders turn their arguments into PDF bytes without any window; the save
// step (`FactureVentePdf::generate`) lives with the screens (screens/admin/shared/documents_save.h).

#include "pdf/invoice_document.h"
#include "platform/pdf/pdf_layout.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <memory>

struct InvoicePdfLayout
{
    // The whole invoice: pharmacy and invoice boxes, party box, lines table, totals
    // and the "Facture <id>" footer on every page. `priceKey` names each line's unit
    // price (`prix_public` for a sale, `prix_cession` for a purchase).
    static std::unique_ptr<Pdf::Document> build(const InvoiceDocument &invoice, const QString &priceKey);
    // Sum over the lines of quantite × price, read leniently.
    static double total(const QJsonArray &lines, const QString &priceKey);
    // "Facture_" + the identifier with every character but A-Z a-z 0-9 _ - made "_", + ".pdf".
    static QString fileName(const QString &invoiceId);
};

namespace FactureVentePdf {
// The sale invoice as PDF bytes; lines are `SaleInvoiceLine` records, the party the client.
QByteArray build(const InvoiceDocument &invoice);
} // namespace FactureVentePdf
