/*
 * Builds the purchase order history page from the shared order list config over every order. It
 * adds a paid chip and a remaining-amount chip, and sits in a margin-free layout. The first page
 * loads when the page is built, and fetchCommandes passes any page and search term to the list
 * frame.
 */
#include "screens/admin/stocks/historique_commande.h"

#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/stocks/commande_list.h"

#include <QVBoxLayout>

HistoriqueCommandePage::HistoriqueCommandePage(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
{
    setObjectName(QStringLiteral("historiqueCommandePage"));
    Kit::PagedListConfig config = CommandeList::config(&ApiStocksService::commandes, Icons::Icon::Truck,
                                                       QStringLiteral("Historique des commandes"), this, m_generating);
    config.columns.append(CommandeList::paidChipColumn());
    config.columns.append(CommandeList::resteChipColumn());
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The frame takes the finished config by move, so every column must be appended before this
    // line.
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);

    UserManager::instance().loadUserIfReadable();
    fetchCommandes();
}

QCoro::Task<> HistoriqueCommandePage::fetchCommandes(int page, QString search)
{
    return m_list->load(page, std::move(search));
}
