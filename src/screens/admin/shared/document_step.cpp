/*
 * Runs a page's document save step: raises the shared busy flag, awaits the background build and
 * save, then shows the toast for the outcome and lowers the flag.
 */
#include "screens/admin/shared/document_step.h"

#include "core/widgets/notification.h"

#include <optional>

namespace Shared {

void BusyFlag::set(bool on)
{
    // Emits only on a real change, so setting the same state twice signals nothing.
    if (m_on == on)
        return;
    m_on = on;
    emit changed(on);
}

QCoro::Task<> documentSaveStep(QPointer<const QObject> owner, PdfJob job, QString success, QString failure,
                               QPointer<BusyFlag> busy)
{
    if (busy)
        busy->set(true);
    std::optional<bool> saved;
    bool failed = false;
    try {
        saved = co_await Documents::saveInBackground(owner, std::move(job));
    } catch (const std::exception &) {
        failed = true;
    }
    if (!owner)
        co_return;
    if (failed)
        showAppToast(failure, false);
    else if (saved.value_or(false))
        showAppToast(success, true);
    if (busy)
        busy->set(false);
}

} // namespace Shared
