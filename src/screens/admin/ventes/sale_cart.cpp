/*
 * Configures the shared cart card for the sale screens and adds what a sale needs on top of it.
 * `saleConfig` fills one `CartCard::Config` with the columns, the table look, the total text and
 * the server calls for loading, removing and editing lines through `ApiVenteService`, and both
 * `SaleCartCard` constructors hand it to `CartCard`. A quantity edit is split in two: `editDialog`
 * builds the dialog, pre-filled with the line's quantity, and `readEdit` reads it back into a
 * deferred `Update`. `lines` and `receiptLines` rebuild their views from `records()` on each call,
 * and `_ajouterAuPanier` checks an add before passing it to `ajouterLigne`.
 */
#include "screens/admin/ventes/sale_cart.h"

#include "core/format.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "services/api_ventes.h"
#include "services/endpoints.h"
#include "services/sale_receipt.h"

#include <QLineEdit>

namespace {

// The quantity dialog of a line.
Kit::ActionDialog *editDialog(QWidget *parent, const QJsonObject &record)
{
    // The header lambda only overrides the icon size and the gap; every other header setting stays
    // as `cartEditDialog` leaves it.
    Kit::ActionDialog *dialog = cartEditDialog(parent, 420, QStringLiteral("editQuantiteDialog"),
                                               QStringLiteral("Modifier la quantité"), [](Kit::DialogHeader &head) {
                                                   head.iconSize = 22;
                                                   head.gap = 10;
                                               });
    dialog->addSpacing(12);
    dialog->addDivider(Theme::grey200);
    dialog->addSpacing(14);
    Kit::DialogText name;
    name.text = CartLine{record}.designation();
    name.font = Theme::font(14, QFont::DemiBold);
    name.colour = Theme::textDark;
    name.objectName = QStringLiteral("editProduitLabel");
    dialog->addText(name);
    dialog->addSpacing(14);

    // `readEdit` finds this field again by its object name, so the two strings must stay
    // identical.
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("nouvelleQuantiteEdit"));
    Kit::_inputDecoration(field, Kit::InputLook::Sales);
    Kit::DialogField f;
    f.edit = field;
    f.row = Kit::_labeledField(field, QStringLiteral("Nouvelle quantité"));
    // The field opens on the line's current quantity, and `rule` puts the kit's quantity rule on
    // the edit.
    f.text = Format::quantityText(record.value(QStringLiteral("quantite")));
    f.rule = [](QLineEdit *edit) { Kit::quantityField(edit); };
    dialog->addField(f);
    dialog->addSpacing(22);

    Kit::DialogButtons b = Kit::cartEditButtons(QStringLiteral("Enregistrer"));
    b.spacing = 8;
    b.height = 0;
    b.cancelPadding = QStringLiteral("8px 14px");
    b.actionRadius = 8;
    b.actionPadding = QStringLiteral("9px 18px");
    dialog->setButtons(b);
    return dialog;
}

// A typed quantity with no value shows a snackbar and returns nullopt: the rule's own refusal text
// when the rule refused it, otherwise the generic invalid text (an emptied field, for example).
// Otherwise the `Update` captures the line id, the quantity and the product id by value, so it
// holds no reference to the dialog or to `record`. It only creates its `ApiVenteService` when it
// is run, on the owner it is given.
std::optional<CartCard::Update> readEdit(Kit::ActionDialog *dialog, const QJsonObject &record, qint64 lineId)
{
    const Format::Typed quantite =
        Kit::readNumberField(dialog->findChild<QLineEdit *>(QStringLiteral("nouvelleQuantiteEdit")));
    if (!quantite.hasValue()) {
        showSnackBar(dialog, quantite.isRefused() ? quantite.refusal : Format::quantityInvalidText());
        return std::nullopt;
    }
    const qint64 produitId = CartLine{record}.produitId();
    return CartCard::Update([lineId, q = quantite.value, produitId](QObject *owner) {
        return ApiVenteService(owner).modifierPanier(lineId, q, produitId);
    });
}

CartCard::Config saleConfig(const SaleCartCard::Options &options)
{
    CartCard::Config c;
    c.objectName = QStringLiteral("saleCartCard");
    c.variant = Kit::Card::SoftOutlinedRoomy;
    c.icon = Icons::Icon::Cart;
    c.title = QStringLiteral("Panier de vente");
    c.emptyColour = Theme::textGrey;
    c.emptyHint = QStringLiteral("Ajoutez un ou plusieurs médicaments au panier afin de finaliser la vente.");
    // Sizes of the empty state: a 40 px icon on an 88 px disc, an 18 pt bold title and a 13.5 pt
    // hint kept within 320 px.
    c.emptyLook = {.iconSize = 40,
                   .discSize = 88,
                   .discColour = Theme::grey200,
                   .titleSize = 18,
                   .titleWeight = QFont::Bold,
                   .titleGap = 6,
                   .hintSize = 13.5,
                   .hintMaxWidth = 320,
                   .margin = 36};
    c.columns = {
        cartNumberColumn(QStringLiteral("NO"), 13),
        cartColumn<CartLine>(QStringLiteral("PRODUIT"),
                             [](const CartLine &l) {
                                 return Kit::ListCell{l.designation(), Theme::textDark, QFont::Medium, 13.5};
                             }),
        cartColumn<CartLine>(
            QStringLiteral("PRIX"),
            [](const CartLine &l) {
                return Kit::ListCell{Format::fixed2(l.prixPublic()), Theme::textDark, QFont::Normal, 13.5};
            }),
        // The quantity in its badge: dark green on the brand's tint.
        cartColumn<CartLine>(QStringLiteral("QTÉ"),
                             [](const CartLine &l) {
                                 Kit::ListCell badge =
                                     Kit::ListCell::chip(QString::number(l.quantite()), Theme::darkGreen,
                                                         Kit::withOpacity(Theme::brand, 0.10), 12.5, QFont::Bold, 8,
                                                         QMargins(10, 0, 10, 0), QStringLiteral("quantityBadge"));
                                 badge.minimum = QSize(34, 26);
                                 badge.centred = true;
                                 return badge;
                             }),
        cartColumn<CartLine>(QStringLiteral("TOTAL"),
                             [](const CartLine &l) {
                                 return Kit::ListCell{Format::fixed2(l.total()), Theme::textDark, QFont::Bold, 13.5};
                             }),
    };
    c.actionHeading = QStringLiteral("ACTION");
    c.table.rowHeight = 52;
    c.table.headerHeight = 44;
    c.table.tint = Kit::RowTint::PaleGrey;
    c.table.headerFill = Theme::grey100;
    c.table.headerFontSize = 12;
    c.table.headerLetterSpacing = 0;
    c.table.cellPadding = 12;
    c.table.border = Theme::grey200;
    c.table.radius = 10;
    c.table.shownRows = 50;
    c.actionLook = Kit::RowAction::Look::Compact;
    c.tableGap = 16;
    // The line total is read through `CartLine`, the same reading the TOTAL column shows, so the
    // displayed column and the summed total agree.
    c.lineTotal = [](const QJsonObject &r) { return CartLine{r}.total(); };
    c.totalText = &SaleCartCard::totalText;
    c.totalIcon = true;
    c.totalTint = 0.07;
    c.totalSize = 22;
    c.totalSpacing = 10;
    // The panier request is awaited and its reply passed to `cartRecords`; an exception from the
    // request is not caught here and propagates to whoever runs `load`.
    c.load = [](QObject *owner) -> QCoro::Task<Format::KeptRecords> {
        co_return cartRecords(co_await ApiVenteService(owner).panier());
    };
    c.remove = [](QObject *owner, qint64 id) { return ApiVenteService(owner).deletePaniers(id); };
    c.editDialog = editDialog;
    c.readEdit = readEdit;
    // Copied from `Options`, whose default (true) is the till's behaviour.
    c.toastEditAfterReload = options.toastEditAfterReload;
    // `%1` is left as a placeholder for `CartCard` to fill.
    c.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer %1 du panier ?");
    c.deleteDetail = false;
    return c;
}

} // namespace

// The empty cart is checked first, so an empty cart never reaches the total comparison. The test
// is strict: with lines totalling 50 000, a discount of 50 000 passes and 50 001 is refused. The
// result is a null `QString` when nothing is refused, and callers test it with `isNull`.
QString saleRefusal(const QList<CartLine> &lines, double remise)
{
    if (lines.isEmpty())
        return SaleCartCard::emptyTitle();
    if (remise > totalGeneral(lines))
        return QStringLiteral("La remise ne peut pas dépasser le total");
    return QString();
}

SaleCartCard::SaleCartCard(QWidget *parent)
    : SaleCartCard(Options(), parent)
{
}

SaleCartCard::SaleCartCard(const Options &options, QWidget *parent)
    : CartCard(saleConfig(options), parent)
{
}

// The amount as `Format::money` writes it, followed by " GNF".
QString SaleCartCard::totalText(double total)
{
    return Format::money(total) + QStringLiteral(" GNF");
}

// A new list built from `records()` on every call; an empty cart gives an empty list.
QList<CartLine> SaleCartCard::lines() const
{
    QList<CartLine> out;
    out.reserve(records().size());
    for (const QJsonObject &record : records())
        out.append(CartLine{record});
    return out;
}

// Goes through `lines()`, so each call walks the records twice; each receipt line keeps only the
// name, the public price and the quantity.
QList<SaleReceiptLine> SaleCartCard::receiptLines() const
{
    QList<SaleReceiptLine> out;
    out.reserve(records().size());
    for (const CartLine &line : lines())
        out.append(SaleReceiptLine{line.designation(), line.prixPublic(), line.quantite()});
    return out;
}

// `remise` is only passed on to `saleRefusal`; while the load has failed, the discount is not
// looked at.
QString SaleCartCard::refusal(double remise) const
{
    if (loadFailed())
        return failureText();
    return saleRefusal(lines(), remise);
}

// Silent cases return Ignored (a locked cart, an empty quantity). Cases the user must correct show
// a toast and return Refused (no product, a quantity the rule refuses). Only a readable quantity
// reaches the add, whose result is returned as `ajouterLigne` gives it.
QCoro::Task<SaleCartCard::AddResult> SaleCartCard::_ajouterAuPanier(std::optional<qint64> produitId,
                                                                    QString quantiteText, std::function<void()> again)
{
    // A validation of the lines is on its way.
    if (isLocked())
        co_return AddResult::Ignored;
    if (!produitId) {
        showAppToast(QStringLiteral("Sélectionnez un produit"), false);
        co_return AddResult::Refused;
    }
    const Format::Typed typed = Format::readTypedQuantity(quantiteText);
    if (typed.isEmpty())
        co_return AddResult::Ignored;
    if (typed.isRefused()) {
        showAppToast(typed.refusal, false);
        co_return AddResult::Refused;
    }
    // The till and the credit sale fill the same cart: an add in doubt asks on both.
    Add add;
    // `values` holds the product id and the quantity as decimal strings: product 12 with quantity
    // 3 gives {"12", "3"}.
    add.write = Endpoints::path(Endpoints::Id::PaniersStore);
    add.values = {QString::number(*produitId), QString::number(typed.value)};
    add.produitId = *produitId;
    // `send` captures the id and the quantity by value and builds a new request on each call.
    add.send = [this, id = *produitId, quantite = typed.value] {
        return ApiVenteService(this).ajouterAuPanier(id, quantite);
    };
    add.again = std::move(again);
    co_return co_await ajouterLigne(std::move(add));
}
