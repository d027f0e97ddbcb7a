/*
 * Assembles what the purchase order list pages hand to the paged list frame: the fetch, the
 * search, paging, loading and empty settings, and the five shared columns. It also gives the
 * purchase invoice dialog its data and its download action. A page passes one of
 * ApiStocksService's list reads as a member pointer, and the fetch lambda calls that member on a
 * new service for each load. The FACTURE column opens the invoice dialog with the page and the
 * busy flag, both held as QPointers so neither is used after deletion. The chip helpers colour the
 * settled and remaining amounts by what remains to pay.
 */
#include "screens/admin/stocks/commande_list.h"

#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/theme.h"
#include "models/purchases.h"
#include "models/readable.h"
#include "screens/admin/shared/documents_save.h"

#include <QPointer>
#include <QPushButton>

namespace CommandeList {

namespace {

// The request is a pointer to a member function, so it is called on a service that is created for
// each load with the given owner. Its QJsonObject result is returned as a QJsonValue.
QCoro::Task<QJsonValue> fetchWith(ListRequest request, int page, QString search, QObject *owner)
{
    ApiStocksService api(owner);
    co_return co_await (api.*request)(page, std::move(search));
}

} // namespace

namespace {

// Short of room, the order's date goes under the supplier's name.
Kit::ListColumn foldingDate()
{
    Kit::ListColumn c = Kit::ListColumn::textColumn(QStringLiteral("DATE"), 120, &PurchaseOrder::listDate);
    c.folds = true;
    return c;
}

} // namespace

Kit::PagedListConfig config(ListRequest request, Icons::Icon icon, const QString &title, QWidget *page,
                            Shared::BusyFlag *generating)
{
    Kit::PagedListConfig c;
    c.icon = icon;
    c.title = title;
    c.bread = Kit::Banner::BrandToDark;
    c.readable = Readable::keeper(&Readable::order);
    // The member pointer is captured by value, so the fetch stays valid after config returns.
    c.fetch = [request](int page, QString search, QObject *owner) {
        return fetchWith(request, page, std::move(search), owner);
    };
    c.requireToken = true;
    c.searchHint = QStringLiteral("Rechercher facture ou fournisseur...");
    c.debounceMs = 500;
    c.clearButton = true;
    c.card = Kit::Card::Raised;
    // The row numbers step by the page size, so N° continues across pages; for example, the first
    // row of page 2 is numbered 51.
    c.numberStep = kPageSize;
    c.tint = Kit::RowTint::SurfaceHalf;
    c.loadingPanel = [] { return Kit::_buildShimmer(Kit::Skeleton::SpacedBars); };
    c.emptyTitle = QStringLiteral("Aucune donnée trouvée");

    // The FACTURE callbacks live as long as the list and may run after the page or the busy flag
    // is deleted. A null owner makes the link do nothing, and a deleted flag is passed on as null.
    QPointer<QWidget> owner(page);
    QPointer<Shared::BusyFlag> busy(generating);
    c.columns = {
        Kit::ListColumn::number(QStringLiteral("N°"), 70),
        foldingDate(),
        Kit::ListColumn::actionsColumn(QStringLiteral("FACTURE"), 170,
                                       [owner, busy](const Kit::ListRow &row) {
                                           // The record is copied into the link's callback, so the
                                           // dialog shows the order as the row drew it, even if
                                           // the list reloads afterwards.
                                           const QJsonObject order = row.record;
                                           return QList<Kit::RowAction>{Kit::RowAction::link(
                                               PurchaseOrder::identifiant(order), QStringLiteral("factureButton"),
                                               [owner, busy, order] {
                                                   if (owner)
                                                       _showFactureModal(owner, order, busy);
                                               })};
                                       }),
        Kit::ListColumn::textColumn(QStringLiteral("FOURNISSEUR"), 0, &PurchaseOrder::supplierColumn),
        Kit::ListColumn::cellColumn(
            QStringLiteral("MONTANT"), 150,
            [](const Kit::ListRow &row) {
                Kit::ListCell cell(Kit::_formatMoney(PurchaseOrder::montantTotal(row.record)), Theme::textDark,
                                   QFont::DemiBold);
                cell.name = QStringLiteral("montantLabel");
                return cell;
            },
            Qt::AlignRight | Qt::AlignVCenter),
    };
    return c;
}

Shared::InvoiceData invoiceData(const QJsonObject &order)
{
    // Aggregate initialisation follows the member order of InvoiceData: lines, date, number,
    // discount (converted to double), party name and telephone.
    return Shared::InvoiceData{PurchaseOrder::lines(order),       PurchaseOrder::dateFacture(order),
                               PurchaseOrder::identifiant(order), double(PurchaseOrder::remise(order)),
                               PurchaseOrder::partyName(order),   PurchaseOrder::partyTelephone(order)};
}

Shared::InvoiceDialogOptions invoiceOptions(Shared::BusyFlag *generating)
{
    // The busy flag is the page's own, the same one the FACTURE column passes in.
    Shared::InvoiceDialogOptions o;
    o.priceKey = QStringLiteral("prix_cession");
    o.busy = generating;
    // The PDF job is built when the download runs. The establishment address and the current
    // user's name and telephone are therefore read at that moment, not when the dialog opens.
    o.action = [](const Shared::InvoiceData &d) {
        const UserManager &um = UserManager::instance();
        return FactureStockPdf::job({establishmentAddressLine(), d.partyName, d.partyTelephone, d.date, d.number,
                                     d.lines, d.remise, um.nom(), um.telephone()});
    };
    return o;
}

Shared::InvoiceDialog *_showFactureModal(QWidget *page, const QJsonObject &order, Shared::BusyFlag *generating)
{
    return Shared::_showFactureModal(page, invoiceData(order), invoiceOptions(generating));
}

Kit::ListColumn paidChipColumn(const QString &header)
{
    return Kit::ListColumn::cellColumn(
        header, 150,
        [](const Kit::ListRow &row) {
            // The chip shows the total settled, but its colour comes from what remains to pay.
            const double reste = PurchaseOrder::reste(row.record);
            return Kit::ListCell::amountChip(Kit::_formatMoney(PurchaseOrder::totalReglements(row.record)),
                                             Kit::paidColour(reste), QStringLiteral("paidChip"));
        },
        Qt::AlignRight | Qt::AlignVCenter);
}

Kit::ListColumn resteChipColumn(const QString &header)
{
    return Kit::ListColumn::cellColumn(
        header, 150,
        [](const Kit::ListRow &row) {
            // The remaining amount is both the text and the colour key, with the red accent given
            // to resteColour.
            const double reste = PurchaseOrder::reste(row.record);
            return Kit::ListCell::amountChip(Kit::_formatMoney(reste), Kit::resteColour(reste, Kit::Colors::redAccent),
                                             QStringLiteral("resteChip"));
        },
        Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace CommandeList
