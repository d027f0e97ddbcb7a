#pragma once

// The sales journal of a period as an A4 PDF: band, title and period pill on every
// page, the information panel, the lines table, totals and the closing note. The save
// step (`JournalVentePdf::generate`) lives with the screens (screens/admin/shared/documents_save.h).

#include "platform/pdf/pdf_layout.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <memory>

// What the journal of a period prints.
struct JournalDocument
{
    QString address{};   // the pharmacy's address line
    QString startDate{}; // yyyy-MM-dd
    QString endDate{};
    QString pharmacyName{};
    QString pharmacyTelephone{};
    QJsonArray lines{}; // `JournalLine` records (`designation`, `prix_public`, `quantite`)
    // The three amounts print as given; only each line's amount is computed.
    double net = 0;
    double discount = 0;
    double total = 0;
};

namespace JournalVentePdf {
std::unique_ptr<Pdf::Document> document(const JournalDocument &journal);
QByteArray build(const JournalDocument &journal);
// "Journal_Ventes_" + start without "-" + "_" + end without "-" + ".pdf".
QString fileName(const QString &startDate, const QString &endDate);
} // namespace JournalVentePdf
