#include "screens/admin/ventes/vente_attente.h"

#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Kit;

VenteAttentePage::VenteAttentePage(QWidget *parent)
    : QWidget(parent)
    , m_generating(new BusyFlag(this))
{
    setObjectName(QStringLiteral("venteAttentePage"));
    try {
        UserManager::instance().loadUserNow();
    } catch (const std::exception &) {
    }
    PagedListConfig c = SaleLists::config(Icons::Icon::Cart, QStringLiteral("Ventes en attente"),
                                          &ApiVenteService::factureAttente);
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
        ListColumn::widgetColumn(QStringLiteral("ACTIONS"), 250,
                                 [self](const ListRow &row) {
                                     auto *box = new QWidget;
                                     auto *h = new QHBoxLayout(box);
                                     h->setContentsMargins(0, 0, 0, 0);
                                     h->setSpacing(6);
                                     auto *valider = _actionButton(QStringLiteral("Valider"), Theme::blue, nullptr);
                                     valider->setObjectName(QStringLiteral("validerButton"));
                                     auto *supprimer =
                                         _actionButton(QStringLiteral("Supprimer"), Theme::danger, nullptr);
                                     supprimer->setObjectName(QStringLiteral("supprimerButton"));
                                     h->addWidget(valider);
                                     h->addWidget(supprimer);
                                     const SaleLists::Buttons buttons{valider, supprimer};
                                     const QJsonObject sale = row.record;
                                     auto act = [self, sale, buttons](SaleLists::RowAction action) {
                                         if (self)
                                             SaleLists::confirmRowAction(self, self->m_list, sale, action, buttons);
                                     };
                                     QObject::connect(valider, &QPushButton::clicked, valider,
                                                      [act] { act(SaleLists::RowAction::Validate); });
                                     QObject::connect(supprimer, &QPushButton::clicked, supprimer,
                                                      [act] { act(SaleLists::RowAction::Delete); });
                                     return box;
                                 }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    m_list->loadProduits();
}
