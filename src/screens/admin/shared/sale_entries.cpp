/*
 * Turns sale types and payment modes into dropdown entries; for modes, the caller chooses whether
 * each entry's value is the numeric id or the label itself, and the text is always the label.
 */
#include "screens/admin/shared/sale_entries.h"

namespace Shared {
using namespace Kit;

QList<DropdownEntry> saleTypeEntries()
{
    QList<DropdownEntry> out;
    for (const SaleType::Entry &e : SaleType::entries())
        out.append({e.key, e.label});
    return out;
}

QList<DropdownEntry> _paymentModeItem(const QList<PaymentModeEntry> &entries, ModeItemBy by)
{
    QList<DropdownEntry> out;
    for (const PaymentModeEntry &e : entries)
        out.append({by == ModeItemBy::Number ? QVariant(e.id) : QVariant(e.label), e.label});
    return out;
}

} // namespace Shared
