#pragma once

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "services/api_ventes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPushButton>

// What the three sale lists (pending, paid, unpaid) share on top of the list
// frame: their frame settings, the DATE and FACTURES columns, the row-button
// guard and the confirmed row action with its toast and reload.
namespace SaleLists {

// `request`: the sale list's read of ApiVenteService.
using ListRequest = QCoro::Task<QJsonObject> (ApiVenteService::*)(int page, QString search);
Kit::PagedListConfig config(Icons::Icon icon, const QString &title, ListRequest request);

Kit::ListColumn dateColumn(int width = 130);
// The invoice number as `_actionDetails`, opening the sale's invoice dialog.
Kit::ListColumn factureColumn(QWidget *page, Shared::BusyFlag *generating, int width = 170);

using Buttons = QList<QPointer<QPushButton>>;
void setEnabled(const Buttons &buttons, bool enabled);

// Asks with `options`; "Confirmer" runs `request` (the sale's id) and reports its
// message or error in a toast; a success reloads page 1 with the search text.
// The row's buttons stay disabled from the question until the request ends.
enum class RowAction { Validate, Delete };
void confirmRowAction(QWidget *page, Kit::PagedListFrame *list, const QJsonObject &sale, RowAction action,
                      const Buttons &buttons);

} // namespace SaleLists
