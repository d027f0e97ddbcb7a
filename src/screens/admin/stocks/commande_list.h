#pragma once

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "services/api_stocks.h"

#include <QJsonObject>
#include <QString>

class QWidget;

// What the four purchase order lists share on the one list frame: the request,
// 50 rows a page numbered across pages, the search card with its close icon, the
// loading bars, the empty panel and the columns N°, DATE, FACTURE, FOURNISSEUR,
// MONTANT. FACTURE opens the purchase invoice dialog. Each page appends its own
// columns and keeps its own dialogs.
namespace CommandeList {

inline constexpr int kPageSize = 50;

// `request`: the order list's read of ApiStocksService.
using ListRequest = QCoro::Task<QJsonObject> (ApiStocksService::*)(int page, QString search);
Kit::PagedListConfig config(ListRequest request, Icons::Icon icon, const QString &title, QWidget *page,
                            Shared::BusyFlag *generating);

// The purchase invoice dialog's inputs from an order.
Shared::InvoiceData invoiceData(const QJsonObject &order);
// Lines priced at `prix_cession`; "Telecharger" saves FactureStockPdf.
Shared::InvoiceDialogOptions invoiceOptions(Shared::BusyFlag *generating);
// `_showFactureModal` of the purchase lists.
Shared::InvoiceDialog *_showFactureModal(QWidget *page, const QJsonObject &order, Shared::BusyFlag *generating);

// The PAYÉ and RESTE chips of the lists, right-aligned in their cells.
Kit::ListColumn paidChipColumn(const QString &header = QStringLiteral("PAYÉ"));
Kit::ListColumn resteChipColumn(const QString &header = QStringLiteral("RESTE"));

} // namespace CommandeList
