/*
 * Builds the paid-sales page as a paged list from SaleLists, filled by
 * ApiVenteService::factureRegler. Its columns are the date, the invoice, the total, the discount,
 * the net amount and the amount paid, followed by two row actions. "Détails..." shows the sale's
 * settlements in a dialog. "Supprimer" hands the sale, this page's list and the pressed button to
 * SaleLists::confirmRowAction for a confirmed delete. The list loads once, at the end of
 * construction.
 */
#include "screens/admin/ventes/vente_regler.h"

#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QVBoxLayout>

using namespace Kit;

VenteRegler::VenteRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
{
    setObjectName(QStringLiteral("venteReglerPage"));
    // The invoice dialog prints the signed-in pharmacy.
    UserManager::instance().loadUserIfReadable();
    PagedListConfig c =
        SaleLists::config(Icons::Icon::Receipt, QStringLiteral("Ventes payées"), &ApiVenteService::factureRegler);
    // The row actions capture this QPointer, so any action that outlives the page does nothing.
    QPointer<VenteRegler> self(this);
    c.columns = {
        ListColumn::number(),
        SaleLists::dateColumn(),
        SaleLists::factureColumn(this, m_generating),
        ListColumn::money(QStringLiteral("MONTANT"), 0, &SaleRecord::montantTotal),
        ListColumn::money(QStringLiteral("REMISE"), 110, &SaleRecord::remise),
        ListColumn::money(QStringLiteral("MONTANT NET"), 140, &SaleRecord::net, Theme::darkGreen, QFont::Bold),
        ListColumn::money(QStringLiteral("MONTANT PAYÉ"), 150, &SaleRecord::totalReglements),
        ListColumn::actionsColumn(
            QStringLiteral("ACTIONS"), 250,
            [self](const ListRow &row) {
                // The record is copied into the handlers, so they keep the row as drawn even after
                // a reload.
                const QJsonObject sale = row.record;
                Kit::RowAction details = Kit::RowAction::button(
                    QStringLiteral("Détails..."), Theme::brand, QStringLiteral("detailsButton"), [self, sale] {
                        if (self)
                            Shared::_showUserModal(self, SaleRecord::reglements(sale).value_or(QJsonArray()));
                    });
                // Supprimer gets no click handler here; setup wires it once the button exists,
                // because the handler needs the button itself.
                Kit::RowAction supprimer = Kit::RowAction::button(QStringLiteral("Supprimer"), Theme::danger,
                                                                  QStringLiteral("supprimerButton"), nullptr);
                supprimer.setup = [self, sale](QPushButton *b) {
                    const SaleLists::Buttons buttons{b};
                    // The button is the connection's context, so the handler ends with the button;
                    // the page is reached only through the checked QPointer.
                    QObject::connect(b, &QPushButton::clicked, b, [self, sale, buttons] {
                        if (self)
                            SaleLists::confirmRowAction(self, self->m_list, sale, SaleLists::RowAction::Delete,
                                                        buttons);
                    });
                };
                return QList<Kit::RowAction>{details, supprimer};
            }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    m_list->load();
}
