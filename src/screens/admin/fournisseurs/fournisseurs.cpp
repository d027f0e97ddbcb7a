/*
 * Fills a RecordsConfig that turns the shared party records frame into the supplier list page: a
 * loader for one page of suppliers, three text columns, the add and edit form labels, colours, and
 * the confirmation and success texts. FournisseursPage hands configuration() to PartyRecordsPage,
 * which does the loading, listing, paging and editing itself.
 */
#include "screens/admin/fournisseurs/fournisseurs.h"

#include "core/format.h"
#include "core/widgets/theme.h"
#include "services/api_fournisseurs.h"

namespace {

// A null or absent field gives an empty QString, so a supplier without an address shows a blank
// cell; any other value is rendered by Format::text.
QString supplierText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

// Matches the frame's load callback (owner, page number, search text); a service is built on the
// owner for each call.
QCoro::Task<QJsonObject> loadSuppliersPage(QObject *owner, int page, QString search)
{
    return ApiFournisseursService(owner).listeFournisseurs(page, std::move(search));
}

// key is captured as a raw pointer, so it must outlive the column; the string literals passed
// below do. weight lets the name column alone be demi-bold.
Kit::ListColumn textColumn(const QString &header, const char *key, int weight = QFont::Normal)
{
    return Kit::ListColumn::cellColumn(header, 0, [key, weight](const Kit::ListRow &r) {
        return Kit::ListCell(supplierText(r.record, key), QColor(), weight);
    });
}

} // namespace

RecordsConfig FournisseursPage::configuration()
{
    RecordsConfig c;
    c.kind = PartyKind::Fournisseurs;
    c.load = loadSuppliersPage;
    c.background = Theme::surface;
    c.bread = Kit::Banner::BrandToDark;
    c.card = Kit::Card::Raised;
    c.bannerIcon = Icons::Icon::Truck;
    c.title = QStringLiteral("Gestion des fournisseurs");
    c.addHeading = QStringLiteral("Ajouter un fournisseur");
    c.addLabels = {QStringLiteral("Nom du fournisseur"), QStringLiteral("Adresse"), QStringLiteral("Téléphone")};
    c.saveColour = Theme::brand;
    c.saveHeight = 48;
    c.searchHint = QStringLiteral("Rechercher fournisseur...");
    c.listHeading = QStringLiteral("Liste des fournisseurs");
    // A supplier's name is stored in prenom and its address in nom, so FOURNISSEUR reads prenom
    // and ADRESSE reads nom.
    c.columns = {textColumn(QStringLiteral("FOURNISSEUR"), "prenom", QFont::DemiBold),
                 textColumn(QStringLiteral("ADRESSE"), "nom"), textColumn(QStringLiteral("TÉLÉPHONE"), "telephone")};
    c.table.headerFill = Theme::surface;
    c.table.line = Theme::grey200;
    c.table.border = QColor(); // none of its own
    c.table.tint = Kit::RowTint::SurfaceHalf;
    c.editColour = Theme::blue;
    c.emptyState = [] {
        return Kit::_buildEmptyState(Icons::Icon::Truck, QStringLiteral("Aucun fournisseur enregistré"));
    };
    c.shimmer = Kit::Skeleton::FiveBars;
    c.pager.accent = Theme::brand;
    c.pager.icons = Kit::PagerIcons::Dark;

    c.editTitle = QStringLiteral("Modifier le fournisseur");
    c.editLabels = {QStringLiteral("Fournisseur"), QStringLiteral("Adresse"), QStringLiteral("Téléphone")};
    c.editConfirmLabel = QStringLiteral("Modifier");
    c.editRoundIcon = false;
    // Given the name "X", this yields "Supprimer X ?".
    c.deleteQuestion = [](const QString &prenom) {
        return QStringLiteral("Supprimer ") + prenom + QStringLiteral(" ?");
    };
    c.deleteIconSize = 40;
    c.addedText = QStringLiteral("Fournisseur ajouté avec succès");
    c.updatedText = QStringLiteral("Fournisseur modifié avec succès");
    c.deletedText = QStringLiteral("Fournisseur supprimé avec succès");
    return c;
}

FournisseursPage::FournisseursPage(QWidget *parent)
    : PartyRecordsPage(configuration(), parent)
{
}
