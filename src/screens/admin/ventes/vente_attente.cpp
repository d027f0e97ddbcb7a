/*
 * Builds the pending-sales page, a paged list read from ApiVenteService::factureAttente. Its
 * columns are number, date, invoice link, client, amounts, and an actions column with "Valider"
 * and "Supprimer" on each row. A click gathers every push button under the clicked button's
 * parent. It passes them, with the row's record, to SaleLists::confirmRowAction, which keeps them
 * disabled through the question and the request. The list starts loading once it is in the layout.
 */
#include "screens/admin/ventes/vente_attente.h"

#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QVBoxLayout>

using namespace Kit;

VenteAttentePage::VenteAttentePage(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
{
    setObjectName(QStringLiteral("venteAttentePage"));
    // The invoice dialog prints the signed-in pharmacy.
    UserManager::instance().loadUserIfReadable();
    PagedListConfig c =
        SaleLists::config(Icons::Icon::Cart, QStringLiteral("Ventes en attente"), &ApiVenteService::factureAttente);
    // Click handlers run later and may outlive the page, so they reach it only through this
    // pointer.
    QPointer<VenteAttentePage> self(this);
    c.columns = {
        ListColumn::number(),
        SaleLists::dateColumn(),
        SaleLists::factureColumn(this, m_generating),
        ListColumn::textColumn(QStringLiteral("CLIENTS"), 0,
                               [](const QJsonObject &s) { return ClientRecord::displayName(SaleRecord::client(s)); }),
        ListColumn::money(QStringLiteral("MONTANT"), 130, &SaleRecord::montantTotal),
        ListColumn::money(QStringLiteral("REMISE"), 110, &SaleRecord::remise),
        ListColumn::money(QStringLiteral("MONTANT NET"), 140, &SaleRecord::net, Theme::darkGreen, QFont::Bold),
        ListColumn::actionsColumn(
            QStringLiteral("ACTIONS"), 250,
            [self](const ListRow &row) {
                // A copy of the row's record, kept by the handlers for every later click.
                const QJsonObject sale = row.record;
                // Both buttons of the row stay disabled while either one's question or request runs.
                auto setup = [self, sale](SaleLists::RowAction action) {
                    return [self, sale, action](QPushButton *b) {
                        QObject::connect(b, &QPushButton::clicked, b, [self, sale, action, b] {
                            SaleLists::Buttons buttons;
                            // findChildren searches recursively, so this gathers the clicked
                            // button itself and every other push button under its parent.
                            for (QPushButton *sibling : b->parentWidget()->findChildren<QPushButton *>())
                                buttons << sibling;
                            // m_list is read at click time: when the columns are built it is not
                            // yet assigned.
                            if (self)
                                SaleLists::confirmRowAction(self, self->m_list, sale, action, buttons);
                        });
                    };
                };
                // No click callback here; the behaviour is connected in `setup`, which receives
                // the created button.
                Kit::RowAction valider = Kit::RowAction::button(QStringLiteral("Valider"), Theme::blue,
                                                                QStringLiteral("validerButton"), nullptr);
                valider.setup = setup(SaleLists::RowAction::Validate);
                Kit::RowAction supprimer = Kit::RowAction::button(QStringLiteral("Supprimer"), Theme::danger,
                                                                  QStringLiteral("supprimerButton"), nullptr);
                supprimer.setup = setup(SaleLists::RowAction::Delete);
                return QList<Kit::RowAction>{valider, supprimer};
            }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    // The first load, started after the frame has its place in the layout.
    m_list->load();
}
