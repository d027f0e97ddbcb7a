#include "screens/admin/ventes/vente_regler.h"

#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Kit;

VenteRegler::VenteRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new BusyFlag(this))
{
    setObjectName(QStringLiteral("venteReglerPage"));
    try {
        UserManager::instance().loadUserNow();
    } catch (const std::exception &) {
    }
    PagedListConfig c =
        SaleLists::config(Icons::Icon::Receipt, QStringLiteral("Ventes payées"), &ApiVenteService::factureRegler);
    QPointer<VenteRegler> self(this);
    c.columns = {
        ListColumn::number(),
        SaleLists::dateColumn(),
        SaleLists::factureColumn(this, m_generating),
        ListColumn::money(QStringLiteral("MONTANT"), 0, &SaleRecord::montantTotal),
        ListColumn::money(QStringLiteral("REMISE"), 110, &SaleRecord::remise),
        ListColumn::money(QStringLiteral("MONTANT NET"), 140, &SaleRecord::net, Theme::darkGreen, QFont::Bold),
        ListColumn::money(QStringLiteral("MONTANT PAYÉ"), 150, &SaleRecord::totalReglements),
        ListColumn::widgetColumn(
            QStringLiteral("ACTIONS"), 250,
            [self](const ListRow &row) {
                auto *box = new QWidget;
                auto *h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(6);
                const QJsonObject sale = row.record;
                auto *details = _actionButton(QStringLiteral("Détails..."), Theme::brand, [self, sale] {
                    if (self)
                        _showUserModal(self, SaleRecord::reglements(sale).value_or(QJsonArray()));
                });
                details->setObjectName(QStringLiteral("detailsButton"));
                auto *supprimer = _actionButton(QStringLiteral("Supprimer"), Theme::danger, nullptr);
                supprimer->setObjectName(QStringLiteral("supprimerButton"));
                h->addWidget(details);
                h->addWidget(supprimer);
                const SaleLists::Buttons buttons{supprimer};
                QObject::connect(supprimer, &QPushButton::clicked, supprimer, [self, sale, buttons] {
                    if (self)
                        SaleLists::confirmRowAction(self, self->m_list, sale, SaleLists::RowAction::Delete, buttons);
                });
                return box;
            }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    m_list->loadProduits();
}
