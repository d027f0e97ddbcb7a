/*
 * Builds what the sale lists share: a list configuration whose fetch calls one chosen
 * ApiVenteService member, a DATE column that folds, a FACTURES link column, and the flow that
 * validates or deletes a sale after confirmation. confirmRowAction disables the row's buttons and
 * asks. On "Confirmer" it starts runRowAction, which awaits the request, enables the buttons
 * again, shows a toast and reloads page 1. Widgets are held through QPointer, so a page closed
 * while a request runs is left untouched.
 */
#include "screens/admin/ventes/sale_lists.h"

#include "core/api_error.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "models/sale_record.h"
#include "services/api_ventes.h"

namespace SaleLists {

namespace {

// A new ApiVenteService, parented to `owner`, is made for each page fetch; `request` picks which
// list is read, and its QJsonObject reply goes back as a QJsonValue.
QCoro::Task<QJsonValue> fetchWith(ListRequest request, int page, QString search, QObject *owner)
{
    ApiVenteService api(owner);
    co_return co_await (api.*request)(page, std::move(search));
}

} // namespace

Kit::PagedListConfig config(Icons::Icon icon, const QString &title, ListRequest request)
{
    Kit::PagedListConfig c;
    c.icon = icon;
    c.title = title;
    c.readable = Readable::keeper(&Readable::sale);
    // `request` is captured by value, so the frame can call fetch for any page or search long
    // after config returns.
    c.fetch = [request](int page, QString search, QObject *owner) {
        return fetchWith(request, page, std::move(search), owner);
    };
    return c;
}

Kit::ListColumn dateColumn(int width)
{
    Kit::ListColumn c = Kit::ListColumn::textColumn(QStringLiteral("DATE"), width, &SaleRecord::dateFacture);
    // Short of room, the sale's date goes under the client's name.
    c.folds = true;
    return c;
}

Kit::ListColumn factureColumn(QWidget *page, Shared::BusyFlag *generating, int width)
{
    // The link may be clicked after the page is gone; then nothing opens.
    QPointer<QWidget> owner(page);
    QPointer<Shared::BusyFlag> flag(generating);
    return Kit::ListColumn::actionsColumn(QStringLiteral("FACTURES"), width, [owner, flag](const Kit::ListRow &row) {
        // A copy of the record, so the click handler still has it after the row is rebuilt.
        const QJsonObject sale = row.record;
        return QList<Kit::RowAction>{
            Kit::RowAction::link(SaleRecord::identifiant(sale), QStringLiteral("factureButton"), [owner, flag, sale] {
                if (owner)
                    Shared::_showFactureModal(owner, Shared::saleInvoiceData(sale), Shared::saleInvoiceOptions(flag));
            })};
    });
}

void setEnabled(const Buttons &buttons, bool enabled)
{
    // A button destroyed meanwhile, for example by a list reload, is skipped.
    for (const QPointer<QPushButton> &b : buttons)
        if (b)
            b->setEnabled(enabled);
}

namespace {

// Takes everything by value or QPointer, because the coroutine outlives the dialog callback that
// starts it.
QCoro::Task<> runRowAction(QPointer<QWidget> page, QPointer<Kit::PagedListFrame> list, qint64 id, RowAction action,
                           Buttons buttons)
{
    ApiVenteService api(page);
    Kit::Attempt<QString> done;
    // Two statements: GCC 12 frees the result of a co_await inside ?: too early.
    if (action == RowAction::Validate)
        done = co_await Kit::attempt(api.confirmeFacture(id));
    else
        done = co_await Kit::attempt(api.deleteFacture(id));
    // If the page or list went away during the request, there is no toast and no reload.
    if (!page || !list)
        co_return;
    setEnabled(buttons, true);
    // A success shows the server's message; a failure shows its failure text.
    showAppToast(done.ok() ? *done.value : done.failure, done.ok());
    // Done, or perhaps done: the list shows what the server holds.
    if (done.ok() || done.unknown)
        list->reload(1);
}

} // namespace

void confirmRowAction(QWidget *page, Kit::PagedListFrame *list, const QJsonObject &sale, RowAction action,
                      const Buttons &buttons)
{
    const QString number = SaleRecord::identifiant(sale);
    Kit::ConfirmOptions o;
    if (action == RowAction::Validate) {
        o.question = QStringLiteral("Confirmer la vente ") + number + QStringLiteral(" ?");
        o.detail = QStringLiteral("Cette vente sera validée et déplacée vers l'historique.");
        o.icon = Icons::Icon::CheckCircle;
        o.colour = Theme::brand;
        o.confirmLabel = QStringLiteral("Confirmer");
    } else {
        o.question = QStringLiteral("Supprimer la vente ") + number + QStringLiteral(" ?");
    }
    // The id is read before asking, but a missing id is only reported after the user confirms.
    const std::optional<qint64> id = SaleRecord::id(sale);
    // Disabled from the question on; only cancelling or the end of the request enables them again.
    setEnabled(buttons, false);
    QPointer<QWidget> owner(page);
    QPointer<Kit::PagedListFrame> frame(list);
    Kit::ConfirmDialog *dialog = Kit::_confirmDelete(page, o, [owner, frame, id, action, buttons] {
        if (!id) {
            setEnabled(buttons, true);
            showAppToast(QStringLiteral("Identifiant de vente invalide"), false);
            return;
        }
        runRowAction(owner, frame, *id, action, buttons);
    });
    // Cancelling enables the buttons at once, while the confirmed path leaves that to
    // runRowAction.
    QObject::connect(dialog, &QDialog::rejected, dialog, [buttons] { setEnabled(buttons, true); });
}

} // namespace SaleLists
