/*
 * Client list page: the shared party-records page built from the configuration below. It holds the
 * clients service loader, the texts, colours and table columns, and the wording of the add, edit
 * and delete steps.
 */
#include "screens/admin/clients/clients.h"

#include "core/format.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/theme.h"
#include "services/api_clients.h"

namespace {

QString text(const QJsonObject &o, const char *key)
{
    // Null or missing fields give an empty string rather than text produced from a null value;
    // anything else goes through Format::text.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

QCoro::Task<QJsonObject> loadClientsPage(QObject *owner, int page, QString search)
{
    // Fits the clients service call to the loader signature; the search text is moved into the
    // call.
    return ApiClientsService(owner).listeClients(page, std::move(search));
}

} // namespace

// Static, so the configuration can be built and read without creating a page.
RecordsConfig ClientsPage::configuration()
{
    RecordsConfig c;
    c.kind = PartyKind::Clients;
    c.load = loadClientsPage;
    c.background = QColor(0xF3, 0xF5, 0xF9);
    c.bread = Kit::Banner::DarkGreen;
    c.card = Kit::Card::Outlined;
    c.bannerIcon = Icons::Icon::People;
    c.title = QStringLiteral("Gestion des clients");
    c.subtitle = QStringLiteral("Ajout, modification et suivi de vos clients");
    c.countChip = true;
    c.addHeading = QStringLiteral("Ajouter un nouveau client");
    c.addHeadingIcon = true;
    c.addLabels = {QStringLiteral("Prenom"), QStringLiteral("Nom"), QStringLiteral("Téléphone")};
    c.saveColour = Theme::darkGreen;
    c.saveHeight = 45;
    c.saveIcon = true;
    c.searchHint = QStringLiteral("Rechercher clients...");

    c.columns = {Kit::ListColumn::widgetColumn(QStringLiteral("PRENOM ET NOM"), 0,
                                               [](const Kit::ListRow &r) {
                                                   // The person cell takes the initial of the first
                                                   // name and the display name Party builds from the
                                                   // whole record.
                                                   return Party::personCell(Party::initialOf(text(r.record, "prenom")),
                                                                            Party::displayName(r.record));
                                               }),
                 Kit::ListColumn::widgetColumn(QStringLiteral("TELEPHONE"), 0, [](const Kit::ListRow &r) {
                     // Null or missing phone numbers reach the phone cell as empty text.
                     return Party::phoneCell(text(r.record, "telephone"));
                 })};
    c.table.tint = Kit::RowTint::PaleBlueGrey;
    // The client's name (after N°) takes what the other columns leave: its
    // heading names no single designation.
    c.table.nameColumn = 1;
    c.editColour = QColor(0x25, 0x63, 0xEB);
    c.rowButtonIcons = true;
    c.emptyState = [] {
        return Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue,
                                     QStringLiteral("Aucun client enregistré"),
                                     QStringLiteral("Ajoutez votre premier client via le formulaire ci-dessus."));
    };
    c.shimmer = Kit::Skeleton::BorderedBars;
    c.pager.accent = Theme::darkGreen;
    c.pager.icons = Kit::PagerIcons::Navy;
    c.pager.numberColour = Kit::Colors::ink;

    c.editTitle = QStringLiteral("Modifier le client");
    c.editLabels = {QStringLiteral("Prenom"), QStringLiteral("Nom"), QStringLiteral("Téléphone")};
    c.editConfirmLabel = QStringLiteral("Enregistrer");
    c.editRoundIcon = true;
    // The question names the client by the text it is given, put between fixed French words.
    c.deleteQuestion = [](const QString &prenom) {
        return QStringLiteral("Voulez-vous vraiment supprimer ") + prenom + QStringLiteral(" ?");
    };
    c.deleteIconSize = 36;
    c.addedText = QStringLiteral("Client ajouté avec succès");
    c.updatedText = QStringLiteral("Client modifié avec succès");
    c.deletedText = QStringLiteral("Client supprimé avec succès");
    return c;
}

ClientsPage::ClientsPage(QWidget *parent)
    : PartyRecordsPage(configuration(), parent)
{
}
