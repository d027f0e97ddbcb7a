#pragma once

// The pieces every PDF document of the client shares: page set-up, colours, the
// pharmacy block, table cells, totals rows, the page footer and the value readers.

#include "platform/pdf/pdf_layout.h"

#include <QJsonValue>

namespace PdfPalette {
inline const QColor green{0x09, 0x65, 0x0C};
inline const QColor accent{0x0D, 0xAA, 0x1F};
inline const QColor ink{0x1F, 0x2A, 0x24};
inline const QColor muted{0x6B, 0x72, 0x80};
inline const QColor rule{0xE2, 0xE5, 0xE9};
inline const QColor head{0xF0, 0xF2, 0xF5};
inline const QColor zebra{0xFA, 0xFB, 0xFC};
inline const QColor panel{0xF4, 0xF6, 0xF8};
inline const QColor red{0xB4, 0x23, 0x18};
inline const QColor badgeGreen{0xEA, 0xF8, 0xEC};
inline const QColor badgeRed{0xFE, 0xEC, 0xEC};
inline const QColor white{0xFF, 0xFF, 0xFF};
} // namespace PdfPalette

namespace DocumentPdfKit {

// A4 portrait, margins 35 / 30 / 35 / 30 pt.
Pdf::PageSetup pageSetup();
// Tables of the kit: 0.7 pt outer border, 0.5 pt inner lines, head on head colour printed
// once, zebra rows.
Pdf::TableStyle tableStyle();
// The white bordered box of the documents (0.7 pt rule border, radius 8).
Pdf::BoxStyle boxStyle(qreal padding = 14, qreal borderWidth = 0.7);

// Head cell: 7.5 pt bold, letter spacing 0.3.
Pdf::Cell _tableHeader(const QString &text, const QColor &color, Pdf::Align align = Pdf::Align::Left);
// Body cell: 8.5 pt.
Pdf::Cell _tableCell(const QString &text, const QColor &color, Pdf::Align align = Pdf::Align::Left, bool bold = false);

struct TotalRowSizes
{
    qreal value = 9.5;
    qreal boldValue = 12;
};
// Label at the left, value at the right, vertically centred.
Pdf::BlockPtr _totalRow(const QString &label, const QColor &labelColor, const QString &value, const QColor &valueColor,
                        bool bold = false, TotalRowSizes sizes = {});

// A 0.7 pt rule 15 pt below the content, then the label at the left and "Page n / N" at the right.
Pdf::Footer PdfPageFooter(const QString &label);

struct EstablishmentBlock
{
    // The invoices' bordered box: name in capitals ("PHARMACIE" when empty), then the
    // address line and the telephone, each only when not blank.
    static Pdf::BlockPtr box(const QString &name, const QString &address, const QString &telephone);
    // The journal's gradient band, texts centred in white; address and telephone only
    // when not empty text.
    static Pdf::BlockPtr band(const QString &name, const QString &address, const QString &telephone);
    static QString displayName(const QString &name);
};

// Lenient amount: none gives 0, a number is used, a text loses its spaces and reads ","
// as "."; unreadable text gives 0.
double toDouble(const QJsonValue &value);
// A server amount as Format::money writes it, read as toDouble reads it.
QString formatNumber(const QJsonValue &value);
// An ISO 8601 date or date-time as dd/MM/yyyy, with the date as written (no zone
// conversion); any other text unchanged.
QString formatDate(const QString &text);

} // namespace DocumentPdfKit
