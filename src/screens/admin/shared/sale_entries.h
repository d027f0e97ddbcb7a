#pragma once

#include "core/widgets/kit/form_kit.h"
#include "models/sales.h"

#include <QList>

// The sales forms' drop-down entries: the sale types and the payment modes.
namespace Shared {

// The `SaleType` choice: value = key ("0", "1"), text = label.
QList<Kit::DropdownEntry> saleTypeEntries();

// `_paymentModeItem`: dropdown entries of numbered modes. By number: value = the
// id (int), which the page sends as `mode_paiement_id` (1 by default). By label:
// value = the label; the page sends `PaymentMode::idForLabel` of the chosen label
// (its first occurrence).
enum class ModeItemBy { Number, Label };
QList<Kit::DropdownEntry> _paymentModeItem(const QList<PaymentModeEntry> &entries, ModeItemBy by);

} // namespace Shared
