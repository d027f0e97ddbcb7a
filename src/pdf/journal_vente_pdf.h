#pragma once

// The sales journal of a period as an A4 PDF: band, title and period pill on every
// page, the information panel, the lines table, totals and the closing note. The save
// step (`JournalVentePdf::generate`) lives in the widget library (documents_save.h).

#include "platform/pdf/pdf_layout.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <memory>

namespace JournalVentePdf {
// Lines are `JournalLine` records (`designation`, `prix_public`, `quantite`); the three
// amounts print as given, only each line's amount is computed.
std::unique_ptr<Pdf::Document> document(const QString &address, const QString &startDate, const QString &endDate,
                                        const QString &pharmacyName, const QString &pharmacyTelephone,
                                        const QJsonArray &lines, double net, double discount, double total);
QByteArray build(const QString &address, const QString &startDate, const QString &endDate, const QString &pharmacyName,
                 const QString &pharmacyTelephone, const QJsonArray &lines, double net, double discount, double total);
// "Journal_Ventes_" + start without "-" + "_" + end without "-" + ".pdf".
QString fileName(const QString &startDate, const QString &endDate);
} // namespace JournalVentePdf
