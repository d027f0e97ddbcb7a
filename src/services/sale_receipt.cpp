/*
 * Builds the ESC/POS byte stream of one sale receipt: a centred header, the date, a three-column
 * table of product lines, then the discount, the net total, a thank-you line and a paper cut.
 * Every amount goes through formatAmount, which rounds before grouping digits with plain spaces.
 */
#include "services/sale_receipt.h"

#include "core/format.h"
#include "platform/escpos.h"

using EscPos::Align;
using EscPos::Column;
using EscPos::Style;

QString SaleReceipt::formatAmount(double value)
{
    // Rounding comes before grouping, so 1249.5 becomes 1250 and prints as 1 250.
    return Format::groupDigits(Format::roundHalfAway(value), QLatin1Char(' '));
}

QByteArray SaleReceipt::toBytes() const
{
    EscPos::Encoder out;
    out.reset();
    out.text(QStringLiteral("MIRVOLA PHARMACIE"),
             Style{.bold = true, .doubleWidth = true, .doubleHeight = true, .align = Align::Center});
    out.text(QStringLiteral("Reçu de vente"), Style{.align = Align::Center});
    out.rule();
    out.text(QStringLiteral("Date : ") + date);
    out.rule();
    // Column widths add up to 12 in every row (6+2+4 here, 8+4 in the totals), so the 4-wide
    // amount column stays under Total.
    out.row({
        Column{QStringLiteral("Produit"), 6, Style{.bold = true, .align = Align::Left}},
        Column{QStringLiteral("Qté"), 2, Style{.bold = true, .align = Align::Center}},
        Column{QStringLiteral("Total"), 4, Style{.bold = true, .align = Align::Right}},
    });
    out.rule();
    for (const SaleReceiptLine &line : lines) {
        out.row({
            Column{line.designation, 6, Style{.align = Align::Left}},
            Column{QString::number(line.quantite), 2, Style{.align = Align::Center}},
            Column{formatAmount(line.prixPublic * static_cast<double>(line.quantite)), 4, Style{.align = Align::Right}},
        });
    }
    out.rule();
    out.row({
        Column{QStringLiteral("Remise"), 8, Style{.bold = true, .align = Align::Left}},
        Column{formatAmount(remise), 4, Style{.bold = true, .align = Align::Right}},
    });
    out.row({
        Column{QStringLiteral("Total net"), 8, Style{.bold = true, .doubleHeight = true, .align = Align::Left}},
        Column{formatAmount(net), 4, Style{.bold = true, .doubleHeight = true, .align = Align::Right}},
    });
    out.feed(1);
    out.text(QStringLiteral("Merci pour votre confiance !"), Style{.align = Align::Center});
    out.feed(2);
    out.cut();
    return out.bytes();
}
