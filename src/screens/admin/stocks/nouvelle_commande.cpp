/*
 * Lets the user build a new purchase order. An entry row adds lines to a server-side purchase cart
 * shown by a CartCard, and a details card collects the supplier, type, invoice number and purchase
 * date before the order is sent with the cart's total. Product search is debounced and sequenced:
 * each edit bumps m_rechercheSeq, and a reply whose sequence no longer matches is dropped, so only
 * the latest term fills the popup. The catalogue, the supplier list and the cart all start loading
 * at construction. A failed catalogue replaces the entry row with a retry state, and
 * CartValidation guards the sending of the order.
 */
#include "screens/admin/stocks/nouvelle_commande.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timers.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/sales.h"
#include "screens/admin/shared/cart_card.h"
#include "screens/admin/shared/cart_validation.h"
#include "screens/admin/shared/product_rows.h"
#include "services/api_stocks.h"
#include "services/endpoints.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDebug>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The green gradient of the page's two main buttons.
QString gradientButtonSheet()
{
    // The buttons are a diagonal gradient from dark green (%1) to the brand colour (%2), and a
    // flat %3 background when disabled.
    return QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px; padding: 0 22px;"
                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }"
                          "QPushButton:disabled { background: %3; }")
        .arg(Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::brand), Theme::rgba(Theme::grey300));
}

// The button is fixed at 48 high to match the 48-minimum fields beside it. With autoDefault off,
// it never becomes a default button that Return would press.
QPushButton *gradientButton(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(48);
    b->setFont(Theme::font(15, QFont::DemiBold));
    b->setAutoDefault(false);
    b->setStyleSheet(gradientButtonSheet());
    return b;
}

// The bold 15 dark heading at the top of each of the page's cards.
QLabel *cardTitle(const QString &text, QWidget *parent)
{
    return Kit::plainLabel(text, Theme::font(15, QFont::Bold), Theme::textDark, parent);
}

// The label above a field of this page: dark, 13.5 semi-bold, `gap` above the field.
QWidget *labelledField(QWidget *field, const QString &label, int gap)
{
    // The box is created without a parent and is adopted when a layout takes it. The label comes
    // first and the field below it, separated by `gap`.
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(gap);
    QLabel *l = Kit::plainLabel(label, Theme::font(13.5, QFont::DemiBold), Theme::textDark, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l);
    col->addWidget(field);
    return box;
}

// A server price as the entry fields show it: whole francs, truncated as the
// add sends them; empty when the product has none.
QString priceFieldText(const QJsonValue &value)
{
    // Null or missing gives an empty field rather than "0". Otherwise the amount is truncated to
    // whole francs, so 1500.75 shows as "1500". A value the truncation cannot give becomes 0.
    if (value.isNull() || value.isUndefined())
        return QString();
    return QString::number(Format::truncatedInteger(Format::readAmount(value)).value_or(0));
}

} // namespace

// The purchase cart: its columns, prices and expiry, and the line dialog that edits them.
namespace {

// Builds the dialog that edits one cart line, prefilled from its record. readLineDialog finds the
// fields by these object names, so the names in both functions must stay in step.
Kit::ActionDialog *editLineDialog(QWidget *parent, const QJsonObject &record)
{
    // The wrapper gives typed reads of the record's designation and expiry date.
    const PurchaseCartLine line{{record}};
    Kit::ActionDialog *dialog = cartEditDialog(parent, 500, QStringLiteral("editLigneDialog"),
                                               QStringLiteral("Modifier la ligne"), [](Kit::DialogHeader &head) {
                                                   head.iconSize = 18;
                                                   head.badge = 28;
                                                   head.badgeRadius = 8;
                                               });
    dialog->addSpacing(6);
    Kit::DialogText name;
    name.text = line.designation();
    name.font = Theme::font(13.5);
    name.colour = Theme::textGrey;
    name.objectName = QStringLiteral("editProduitLabel");
    name.indent = 40;
    dialog->addText(name);
    dialog->addSpacing(12);
    dialog->addDivider(Theme::grey200);
    dialog->addSpacing(12);

    // Each number field carries the rule that readLineDialog later checks. d.text is its starting
    // value.
    auto field = [dialog](const char *objectName, const QString &label, const QString &value, Kit::NumberRule rule) {
        auto *f = new QLineEdit(dialog);
        f->setObjectName(QString::fromLatin1(objectName));
        Kit::InputFieldOptions o;
        o.rule = rule;
        o.look = Kit::InputFieldLook::PurchaseOrder;
        Kit::DialogField d;
        d.edit = f;
        d.row = Kit::_inputField(f, label, o);
        d.text = value;
        f->setMinimumHeight(48);
        dialog->addField(d);
    };
    field("editPrixPublicEdit", QStringLiteral("Prix Public"),
          priceFieldText(record.value(QStringLiteral("prix_public"))), Kit::NumberRule::Amount);
    dialog->addSpacing(14);
    field("editPrixCessionEdit", QStringLiteral("Prix Cession"),
          priceFieldText(record.value(QStringLiteral("prix_cession"))), Kit::NumberRule::Amount);
    dialog->addSpacing(14);
    // Unlike the entry row's read-only expiry field, this one can be typed into, and a click also
    // opens the green date picker.
    auto *date = new QLineEdit(dialog);
    date->setObjectName(QStringLiteral("editDatePeremptionEdit"));
    Kit::_modalFieldDecoration(date);
    date->setMinimumHeight(48);
    date->setText(line.datePeremption());
    Kit::openDatePickerOnClick(date, Kit::DateTheme::Green);
    dialog->addWidget(labelledField(date, QStringLiteral("Date Péremption"), 5));
    dialog->addSpacing(14);
    field("editQuantiteEdit", QStringLiteral("Qté"), Format::quantityText(record.value(QStringLiteral("quantite"))),
          Kit::NumberRule::Quantity);
    dialog->addSpacing(24);
    // "Enregistrer" confirms; the buttons come from the shared cart-edit set.
    dialog->setButtons(Kit::cartEditButtons(QStringLiteral("Enregistrer")));
    return dialog;
}

std::optional<CartCard::Update> readLineDialog(Kit::ActionDialog *dialog, const QJsonObject &record, qint64 lineId)
{
    // Finds each field by the object name given in editLineDialog.
    auto field = [dialog](const char *name) { return dialog->findChild<QLineEdit *>(QString::fromLatin1(name)); };
    // The quantity is checked first. A refused value shows its own refusal; an empty or unreadable
    // one shows the generic invalid-quantity text. In both cases no update is returned.
    const Format::Typed quantite = Kit::readNumberField(field("editQuantiteEdit"));
    if (!quantite.hasValue()) {
        showSnackBar(dialog, quantite.isRefused() ? quantite.refusal : Format::quantityInvalidText());
        return std::nullopt;
    }
    // The first refused price wins, and its message uses the field label passed here.
    if (const std::optional<QString> refusal =
            Kit::firstRefusal({{field("editPrixPublicEdit"), QStringLiteral("Prix Public")},
                               {field("editPrixCessionEdit"), QStringLiteral("Prix Cession")}})) {
        showSnackBar(dialog, *refusal);
        return std::nullopt;
    }
    // The prices go as decimals, whole francs written with ".0".
    const double prixPublic = double(Kit::readNumberField(field("editPrixPublicEdit")).value);
    const double prixCession = double(Kit::readNumberField(field("editPrixCessionEdit")).value);
    // The date is sent exactly as the field holds it, with no check at this step.
    const QString date = field("editDatePeremptionEdit")->text();
    // The product never changes in this dialog; its id comes from the record being edited.
    const qint64 produitId = PurchaseCartLine{{record}}.produitId();
    // The update is a deferred call. Every value is captured by copy now, and CartCard supplies
    // the owner object when it sends.
    return CartCard::Update([=, q = quantite.value](QObject *owner) {
        return ApiStocksService(owner).modifierPanierAchat(lineId, q, produitId, prixPublic, prixCession, date);
    });
}

// Describes everything CartCard needs for the purchase cart: the columns, the loading, deleting
// and editing of lines, and the texts it shows.
CartCard::Config purchaseCartConfig()
{
    using L = PurchaseCartLine;
    // Turns a reader of a line into a cell maker at size 13.5, with the given weight and colour
    // (normal dark by default).
    auto text = [](QString (*read)(const L &), int weight = QFont::Normal, QColor colour = Theme::textDark) {
        return [read, weight, colour](const L &l) { return Kit::ListCell{read(l), colour, weight, 13.5}; };
    };
    CartCard::Config c;
    c.objectName = QStringLiteral("purchaseCartCard");
    c.variant = Kit::Card::Raised;
    c.title = QStringLiteral("Panier de commande");
    c.countChip = true;
    c.headingGap = 18;
    c.emptyColour = Theme::grey300;
    c.emptyLook = {.iconSize = 46,
                   .discColour = Qt::transparent,
                   .titleSize = 14,
                   .titleWeight = QFont::Medium,
                   .titleGap = 10,
                   .margin = 24};
    c.failureName = QStringLiteral("cartFailureState");
    // Short of room, the public price and the expiry date go under the product's
    // name, each after its label: the price of cession, the quantity and the
    // total stay columns.
    auto folding = [](Kit::ListColumn column, const QString &label) {
        column.folds = true;
        column.foldLabel = label;
        return column;
    };
    c.columns = {
        cartNumberColumn(QStringLiteral("No"), 13.5),
        cartColumn<L>(QStringLiteral("Produit"), text([](const L &l) { return l.designation(); })),
        folding(cartColumn<L>(QStringLiteral("Prix public"),
                              text([](const L &l) { return Format::fixed2(l.prixPublic()); })),
                QStringLiteral("Prix public")),
        cartColumn<L>(QStringLiteral("Prix Cession"),
                      text([](const L &l) { return Format::fixed2(l.prixCession()); }, QFont::DemiBold)),
        folding(cartColumn<L>(QStringLiteral("Date Péremption"), text([](const L &l) { return l.datePeremption(); })),
                QStringLiteral("Péremption")),
        cartColumn<L>(QStringLiteral("Qté"), text([](const L &l) { return QString::number(l.quantite()); })),
        cartColumn<L>(QStringLiteral("Total"),
                      text([](const L &l) { return Format::fixed2(l.total()); }, QFont::Bold, Theme::darkGreen)),
    };
    c.actionHeading = QStringLiteral("Action");
    // The lists' own table: rows 62 high on the surface tint, the heading 52.
    c.table.headerLetterSpacing = 0;
    c.tableGap = 18;
    // CartCard gets each record's line total through this, read as a PurchaseCartLine.
    c.lineTotal = [](const QJsonObject &r) { return L{{r}}.total(); };
    c.totalText = [](double total) { return Format::money(total); };
    c.totalTint = 0.08;
    c.totalSize = 20;
    // Awaits the server's purchase cart, then passes it through cartRecords to get the records the
    // card keeps.
    c.load = [](QObject *owner) -> QCoro::Task<Format::KeptRecords> {
        co_return cartRecords(co_await ApiStocksService(owner).panierAchats());
    };
    // A line is deleted by its id.
    c.remove = [](QObject *owner, qint64 id) { return ApiStocksService(owner).deletePaniersStocks(id); };
    // The edit dialog and its reader are paired: the reader relies on the field names the dialog
    // sets.
    c.editDialog = editLineDialog;
    c.readEdit = readLineDialog;
    c.toastEditAfterReload = false;
    c.editNoReplyText = QStringLiteral("Problème réseau ou serveur");
    c.deleteQuestion = QStringLiteral("Supprimer %1 du panier ?");
    return c;
}

} // namespace

// ------------------------------------------------------------ NouvelleCommandePage

NouvelleCommandePage::NouvelleCommandePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nouvelleCommandePage"));
    // There are three single-shot timers: one debounces the product search, and two move focus
    // after kFocusDelayMs instead of at once.
    m_debounce = Kit::singleShotTimer(this, kSearchDelayMs);
    m_quantiteFocus = Kit::singleShotTimer(this, kFocusDelayMs);
    m_produitFocus = Kit::singleShotTimer(this, kFocusDelayMs);

    // The stack's index 0 is the loading skeleton and index 1 the scrolling content;
    // _chargerProduits switches between them. buildContent runs first, so every field the
    // connections below use already exists.
    m_stack =
        Kit::loadingThenScrolling(this, buildContent(), Theme::grey200, {{60, 14, 20}, {130, 16, 20}, {250, 16, 0}});

    // The search runs on the field's text at the moment the timer fires, with the current
    // sequence. Any edit after that bumps the sequence and makes the reply stale.
    connect(m_debounce, &QTimer::timeout, this,
            [this] { _rechercherProduits(m_produit->text().trimmed(), m_rechercheSeq); });
    // Selecting everything lets typed digits replace the "1" that _selectionnerProduit puts there.
    connect(m_quantiteFocus, &QTimer::timeout, this, [this] {
        m_quantite->setFocus(Qt::OtherFocusReason);
        m_quantite->selectAll();
    });
    connect(m_produitFocus, &QTimer::timeout, this, [this] { m_produit->setFocus(Qt::OtherFocusReason); });

    // The purchase date defaults to today, written as yyyy-MM-dd.
    m_dateAchat->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The three loads start without being awaited, so each one runs on its own.
    _chargerProduits();
    fetchFournisseurs();
    _chargerPanier();
}

// Wraps the card's own load as a task the page can start without waiting for it.
QCoro::Task<> NouvelleCommandePage::_chargerPanier()
{
    co_await m_cart->_chargerPanier();
}

// A typed view of the records the card currently holds, in the card's order.
QList<PurchaseCartLine> NouvelleCommandePage::panier() const
{
    QList<PurchaseCartLine> out;
    for (const QJsonObject &record : m_cart->records())
        out.append(PurchaseCartLine{{record}});
    return out;
}

double NouvelleCommandePage::totalGeneral() const
{
    return m_cart->total();
}

NouvelleCommandePage::~NouvelleCommandePage() = default;

// Typed text alone is no supplier: without a pick from the list, the order is sent with no
// supplier id.
std::optional<qint64> NouvelleCommandePage::fournisseurId() const
{
    if (!m_fournisseur->hasPick())
        return std::nullopt;
    return Supplier::id(m_fournisseur->pickedObject());
}

// The order of construction matters. buildProductCard makes m_entryRow and buildDetailsCard makes
// m_valider, and CartValidation needs both of them and m_cart.
QWidget *NouvelleCommandePage::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    // Filling with the surface colour lets the content paint its own background inside the scroll
    // area.
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Theme::surface);
    content->setPalette(pal);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Package, QStringLiteral("Nouvelle commande")),
                                   Kit::Banner::BrandToDark));
    col->addSpacing(20);
    col->addWidget(buildProductCard());
    m_cart = new CartCard(purchaseCartConfig(), content);
    col->addWidget(m_cart);
    col->addWidget(buildDetailsCard());
    col->addStretch(1);
    // The four texts are given in order: success, server failure, the case where the reply was
    // unconfirmed but the reloaded cart is empty, and the unknown outcome.
    m_validation = new CartValidation(
        m_cart, m_valider,
        {QStringLiteral("Commande réussie avec succès"), QStringLiteral("Probleme du serveur"),
         QStringLiteral("Le serveur n'a pas confirmé la commande ; le panier rechargé est vide : elle a été "
                        "enregistrée, vérifiez l'historique avant de recommencer"),
         ErrorText::unknownOutcome()},
        this);
    // The entry row is handed to the validation to lock while the order is being sent.
    m_validation->lockWhileSent({m_entryRow});
    return content;
}

QWidget *NouvelleCommandePage::buildProductCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(cardTitle(QStringLiteral("Ajouter un produit"), body));

    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    m_produit = new Kit::AutocompleteField(body);
    m_produit->setObjectName(QStringLiteral("produitEdit"));
    Kit::_modalFieldDecoration(m_produit, QStringLiteral("Rechercher un produit..."));
    m_produit->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    // The close action starts hidden; refreshSearchDecoration shows it once there is text and no
    // search is pending.
    m_produitClear =
        m_produit->addAction(Icons::icon(Icons::Icon::Close, Theme::textGrey, 20), QLineEdit::TrailingPosition);
    m_produitClear->setObjectName(QStringLiteral("produitClearAction"));
    m_produitClear->setVisible(false);
    m_produit->setMinimumHeight(48);
    m_produit->setPopupWidth(350);
    m_produit->setPopupMaxHeight(300);
    m_produit->setRowHeight(56);
    m_produit->setRowPainter(Shared::productRowPainter());
    // The product field stretches 3 against 1 for each of the other entry fields.
    row->addWidget(labelledField(m_produit, QStringLiteral("Produit"), 5), 3, Qt::AlignBottom);

    // Each number field sends Return to _ajouterAuPanier and goes through eventFilter, which
    // handles Tab.
    auto entry = [&](QLineEdit *&field, const char *name, const QString &label, Kit::NumberRule rule) {
        field = new QLineEdit(body);
        field->setObjectName(QString::fromLatin1(name));
        Kit::InputFieldOptions o;
        o.rule = rule;
        o.look = Kit::InputFieldLook::PurchaseOrder;
        o.onFieldSubmitted = [this] { _ajouterAuPanier(); };
        QWidget *w = Kit::_inputField(field, label, o);
        field->setMinimumHeight(48);
        field->installEventFilter(this);
        row->addWidget(w, 1, Qt::AlignBottom);
    };
    entry(m_quantite, "quantiteEdit", QStringLiteral("Qté"), Kit::NumberRule::Quantity);
    // A pick moves on to the quantity: the digits typed meanwhile go there.
    m_produit->setHandOff(m_quantite);
    // Prices in whole francs, as the server keeps them: a pasted "1.500" is 1500.
    entry(m_prixPublic, "prixPublicEdit", QStringLiteral("Prix Public"), Kit::NumberRule::Amount);
    entry(m_prixCession, "prixCessionEdit", QStringLiteral("Prix Cession"), Kit::NumberRule::Amount);

    // The field is read-only, so only the picker sets it. eventFilter opens the picker on a left
    // click and adds the line on Return.
    m_datePeremption = new QLineEdit(body);
    m_datePeremption->setObjectName(QStringLiteral("datePeremptionEdit"));
    m_datePeremption->setReadOnly(true);
    m_datePeremption->setCursor(Qt::PointingHandCursor);
    Kit::_modalFieldDecoration(m_datePeremption);
    m_datePeremption->setMinimumHeight(48);
    m_datePeremption->installEventFilter(this);
    row->addWidget(labelledField(m_datePeremption, QStringLiteral("Date Péremption"), 5), 1, Qt::AlignBottom);

    m_ajouter = gradientButton(QStringLiteral("Ajouter"), QStringLiteral("ajouterButton"), body);
    connect(m_ajouter, &QPushButton::clicked, this, [this] { _ajouterAuPanier(); });
    row->addWidget(m_ajouter, 0, Qt::AlignBottom);
    // Holding the row's layout in one widget lets the whole row be hidden when the catalogue fails
    // and locked during validation.
    m_entryRow = new QWidget(body);
    m_entryRow->setObjectName(QStringLiteral("entryRow"));
    row->setContentsMargins(0, 0, 0, 0);
    m_entryRow->setLayout(row);
    col->addWidget(m_entryRow);
    // Without the catalogue no line can be entered: the failure stands in the
    // entry row's place, the rest of the order stays. Its "Réessayer" also
    // repeats a cart load that failed behind it, or that is still on its way: sent
    // while the server was failing, it would fail after the retry, with no retry left.
    m_failure = new Kit::FailureState(
        [this] {
            _chargerProduits();
            if (m_cart->loadFailed() || m_cart->isLoading())
                _chargerPanier();
        },
        body);
    // Hidden until _chargerProduits gives it a failure text.
    m_failure->hide();
    col->addWidget(m_failure);

    // The search follows userEdited, while the decoration follows every textChanged.
    connect(m_produit, &Kit::AutocompleteField::userEdited, this, &NouvelleCommandePage::_onRechercheProduit);
    // A pick fills the entry row from the chosen product's record.
    connect(m_produit, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { _selectionnerProduit(record.toJsonObject()); });
    // The product added is the one the field names: an edit after a pick drops it.
    connect(m_produit, &Kit::AutocompleteField::pickDropped, this, [this] { m_produitId.reset(); });
    connect(m_produit, &QLineEdit::textChanged, this, [this] { refreshSearchDecoration(); });
    connect(m_produitClear, &QAction::triggered, this, &NouvelleCommandePage::viderProduit);
    return Kit::_card(body, Kit::Card::Raised);
}

QWidget *NouvelleCommandePage::buildDetailsCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(cardTitle(QStringLiteral("Détails de la commande"), body));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);

    m_fournisseur = new Kit::AutocompleteField(body);
    m_fournisseur->setObjectName(QStringLiteral("fournisseurEdit"));
    Kit::_modalFieldDecoration(m_fournisseur, QStringLiteral("Rechercher un fournisseur..."));
    m_fournisseur->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    m_fournisseurClear =
        m_fournisseur->addAction(Icons::icon(Icons::Icon::Close, Theme::textGrey, 20), QLineEdit::TrailingPosition);
    m_fournisseurClear->setObjectName(QStringLiteral("fournisseurClearAction"));
    m_fournisseurClear->setVisible(false);
    m_fournisseur->setMinimumHeight(48);
    // The supplier field starts with no options; fetchFournisseurs fills them.
    m_fournisseur->setSource({});
    m_fournisseur->setPopupWidth(350);
    m_fournisseur->setPopupMaxHeight(300);
    m_fournisseur->setRowHeight(56);
    m_fournisseur->setRowPainter(Kit::AutocompleteField::personRowPainter(Icons::Icon::Truck));
    connect(m_fournisseur, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_fournisseurClear->setVisible(!text.isEmpty()); });
    // A supplier list that failed to load is tried again once a supplier is typed.
    connect(m_fournisseur, &Kit::AutocompleteField::userEdited, this, [this] {
        if (m_fournisseursFailed)
            fetchFournisseurs();
    });
    // Clearing removes the text, the pick and the open options, so fournisseurId returns nothing
    // afterwards.
    connect(m_fournisseurClear, &QAction::triggered, this, [this] {
        m_fournisseur->clear();
        m_fournisseur->clearPick();
        m_fournisseur->clearOptions();
    });
    grid->addWidget(labelledField(m_fournisseur, QStringLiteral("Choisir un fournisseur"), 8), 0, 0, Qt::AlignTop);

    QList<Kit::DropdownEntry> types;
    for (const SaleType::Entry &e : SaleType::entries())
        types.append(Kit::DropdownEntry{e.key, e.label});
    // The dropdown lists SaleType's entries by key and label, starts on m_statuts, and writes each
    // choice back to m_statuts.
    m_type = Kit::_buildDropdown(
        QStringLiteral("Choisir le type"), types, m_statuts, [this](const QVariant &v) { m_statuts = v.toString(); },
        Kit::DropdownLook::Modal);
    m_type->setObjectName(QStringLiteral("typeDropdown"));
    m_type->comboBox()->setMinimumHeight(48);
    grid->addWidget(m_type, 0, 1, Qt::AlignTop);

    m_numFacture = new QLineEdit(body);
    m_numFacture->setObjectName(QStringLiteral("numFactureEdit"));
    Kit::InputFieldOptions num;
    num.look = Kit::InputFieldLook::PurchaseOrder;
    QWidget *numBox = Kit::_inputField(m_numFacture, QStringLiteral("Num Facture"), num);
    // The invoice number is free text, so no input hint restricts it.
    m_numFacture->setInputMethodHints(Qt::ImhNone);
    m_numFacture->setMinimumHeight(48);
    grid->addWidget(numBox, 0, 2, Qt::AlignTop);

    m_dateAchat = new QLineEdit(body);
    m_dateAchat->setObjectName(QStringLiteral("dateAchatEdit"));
    Kit::_modalFieldDecoration(m_dateAchat, QStringLiteral("Sélectionner la date"));
    m_dateAchat->addAction(Icons::icon(Icons::Icon::Calendar, Theme::textGrey, 18), QLineEdit::TrailingPosition);
    m_dateAchat->setMinimumHeight(48);
    // The purchase date uses the default picker theme; the expiry fields use the green one.
    Kit::openDatePickerOnClick(m_dateAchat, Kit::DateTheme::Default);
    grid->addWidget(labelledField(m_dateAchat, QStringLiteral("Date d'achat"), 8), 0, 3, Qt::AlignTop);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    col->addLayout(grid);
    col->addSpacing(4);

    // Four columns of equal stretch, with the button in column 1 and an empty widget in column 2.
    // The button therefore takes a quarter of the width, under the second detail column.
    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(10);
    m_valider = gradientButton(QStringLiteral("Valider la commande"), QStringLiteral("validerButton"), body);
    connect(m_valider, &QPushButton::clicked, this, [this] { submitCommande(); });
    buttons->addWidget(m_valider, 0, 1);
    buttons->addWidget(new QWidget(body), 0, 2);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);
    buttons->setColumnStretch(2, 1);
    buttons->setColumnStretch(3, 1);
    col->addLayout(buttons);
    return Kit::_card(body, Kit::Card::Raised);
}

// ------------------------------------------------------------------ keys

bool NouvelleCommandePage::eventFilter(QObject *watched, QEvent *event)
{
    // `entry` covers the three number fields of the entry row.
    const bool entry = watched == m_quantite || watched == m_prixPublic || watched == m_prixCession;
    if (event->type() == QEvent::KeyPress && (entry || watched == m_datePeremption)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab, with Shift or without, walks the entry row forwards.
        if (entry && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // The chain goes quantity → public price → price of cession → expiry. Returning true
            // keeps Qt's own focus chain from also moving.
            QLineEdit *next = watched == m_quantite     ? m_prixPublic
                              : watched == m_prixPublic ? m_prixCession
                                                        : m_datePeremption;
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Return on the expiry field adds the line. An auto-repeated key is still swallowed but
        // adds nothing, so a held key adds only once.
        if (watched == m_datePeremption && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (!key->isAutoRepeat())
                _ajouterAuPanier();
            return true;
        }
    }
    // A left click opens the picker and is swallowed, so the read-only field itself never handles
    // it.
    if (watched == m_datePeremption && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openExpiryPicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NouvelleCommandePage::openExpiryPicker()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Opens on today whatever the field holds.
    auto *dialog = new Kit::DatePickerDialog(QDate::currentDate(), Kit::DateTheme::Green, this);
    // The dialog deletes itself when closed. The QPointer stops the result from being written to
    // an expiry field that is already gone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QLineEdit> field(m_datePeremption);
    // The chosen date is written in ISO form, yyyy-MM-dd.
    connect(dialog, &QDialog::accepted, this, [field, dialog] {
        if (field)
            field->setText(dialog->selectedDate().toString(Qt::ISODate));
    });
    dialog->open();
}

// --------------------------------------------------------------- suppliers

QCoro::Task<> NouvelleCommandePage::fetchFournisseurs()
{
    // A call made while a load is running returns at once, so two loads never overlap.
    if (m_fournisseursLoading)
        co_return;
    // The page can be destroyed during the await; each path checks `self` before touching members.
    QPointer<NouvelleCommandePage> self(this);
    m_fournisseursLoading = true;
    try {
        const QList<QJsonObject> suppliers = co_await ApiStocksService(this).fournisseurs();
        if (!self)
            co_return;
        // The list is replaced, not extended, so a retry never duplicates suppliers.
        m_listeFournisseurs.clear();
        QList<Kit::AutocompleteField::Option> options;
        for (const QJsonObject &supplier : suppliers) {
            m_listeFournisseurs.append(supplier);
            options.append(Kit::AutocompleteField::Option{Supplier::optionText(supplier), QVariant(supplier)});
        }
        m_fournisseur->setSource(options);
        m_fournisseursFailed = false;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The flag set here makes the next supplier the user types call fetchFournisseurs again.
        m_fournisseursFailed = true;
        Kit::choiceListFailed(e);
    }
    // Reached after a success or after a caught failure, but only while the page still exists.
    m_fournisseursLoading = false;
}

// ---------------------------------------------------------- product search

QCoro::Task<> NouvelleCommandePage::_chargerProduits()
{
    // The skeleton (index 0) is shown only by a call that starts a load; a call made during a load
    // leaves the stack as it is.
    QPointer<NouvelleCommandePage> self(this);
    if (!m_chargement) {
        m_chargement = true;
        m_stack->setCurrentIndex(0);
    }
    // On failure `produits` stays empty, so the old results are dropped.
    QList<QJsonObject> produits;
    QString failure;
    try {
        produits = co_await ApiStocksService(this).produitsCommandes();
        if (!self)
            co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("Erreur chargement produits: ") + QString::fromUtf8(e.what());
        failure = Kit::failureText(e);
    }
    m_produitsTrouves = produits;
    m_chargement = false;
    // An empty failure text means success. The failure state shows only with text, the entry row
    // only without it, and the content page is shown either way.
    m_failure->setText(failure);
    m_failure->setVisible(!failure.isEmpty());
    m_entryRow->setVisible(failure.isEmpty());
    m_stack->setCurrentIndex(1);
}

void NouvelleCommandePage::refreshSearchDecoration()
{
    // The spinner of a pending search stands in for the close button.
    m_produitClear->setVisible(!m_rechercheEnCours && !m_produit->text().isEmpty());
    m_produit->setSearching(m_rechercheEnCours);
}

void NouvelleCommandePage::setProductOptions()
{
    QList<Kit::AutocompleteField::Option> options;
    // Options appear only for a term of at least kMinTermLength with no search pending. While a
    // reply is awaited, the popup stays empty.
    if (m_produit->text().trimmed().size() >= kMinTermLength && !m_rechercheEnCours) {
        for (const QJsonObject &p : m_produitsTrouves)
            options.append(Kit::AutocompleteField::Option{Product::optionText(p), QVariant(p)});
    }
    m_produit->setOptions(options);
}

// Stopping the timer and bumping the sequence cancel any search already scheduled or in flight. A
// term shorter than kMinTermLength clears the popup and starts no search.
void NouvelleCommandePage::_onRechercheProduit(const QString &text)
{
    m_debounce->stop();
    const QString term = text.trimmed();
    ++m_rechercheSeq;
    m_produitsTrouves.clear();
    m_rechercheEnCours = term.size() >= kMinTermLength;
    refreshSearchDecoration();
    setProductOptions();
    if (m_rechercheEnCours)
        Kit::Debounce::start(m_debounce);
}

// The term and sequence are taken by value, so they stay valid across the await.
QCoro::Task<> NouvelleCommandePage::_rechercherProduits(QString term, quint64 seq)
{
    QPointer<NouvelleCommandePage> self(this);
    QList<QJsonObject> produits;
    try {
        QList<QJsonObject> found = co_await ApiStocksService(this).rechercherProduitsCommandes(term);
        // A reply for an older sequence, or one that arrives after the page is gone, is dropped
        // untouched.
        if (!self || seq != m_rechercheSeq)
            co_return;
        produits = std::move(found);
    } catch (const std::exception &e) {
        if (!self || seq != m_rechercheSeq)
            co_return;
        // Not "nothing found": the field keeps its text, the next keystroke searches again.
        Kit::choiceListFailed(e);
    }
    // After a failure the results are empty and the search is no longer pending, so the spinner
    // stops and the popup stays empty.
    m_produitsTrouves = produits;
    m_rechercheEnCours = false;
    refreshSearchDecoration();
    setProductOptions();
}

// The prices are shown in whole francs through priceFieldText and the quantity defaults to 1.
// Focus then moves to the quantity through its timer.
void NouvelleCommandePage::_selectionnerProduit(const QJsonObject &product)
{
    m_produitId = Product::id(product);
    m_prixPublic->setText(priceFieldText(product.value(QStringLiteral("prix_public"))));
    m_prixCession->setText(priceFieldText(product.value(QStringLiteral("prix_cession"))));
    m_datePeremption->setText(Format::text(product.value(QStringLiteral("date_peremption"))));
    m_quantite->setText(QStringLiteral("1"));
    m_produit->clearOptions();
    m_quantiteFocus->start();
}

// Bumping the sequence makes any search reply still on its way stale, so it cannot refill the
// cleared field.
void NouvelleCommandePage::viderProduit()
{
    m_debounce->stop();
    ++m_rechercheSeq;
    m_produit->clear();
    m_produit->clearPick();
    m_produitId.reset();
    m_produitsTrouves.clear();
    m_rechercheEnCours = false;
    m_prixPublic->clear();
    m_prixCession->clear();
    m_datePeremption->clear();
    m_quantite->clear();
    refreshSearchDecoration();
    m_produit->clearOptions();
}

// --------------------------------------------------------------------- cart

QCoro::Task<> NouvelleCommandePage::_ajouterAuPanier()
{
    // One at a time, and none while a validation of the lines is on its way.
    if (m_adding || m_cart->isLocked())
        co_return;
    // No pick, or a pick dropped by a later edit, means there is no product to add.
    if (!m_produitId) {
        showAppToast(QStringLiteral("Sélectionnez un produit"), false);
        co_return;
    }
    const Format::Typed quantite = Kit::readNumberField(m_quantite);
    // An empty quantity returns silently, with no toast.
    if (quantite.isEmpty())
        co_return;
    // A field shown refused sends nothing; an empty price is sent as 0.
    if (const std::optional<QString> refusal = Kit::firstRefusal({{m_quantite, QString()},
                                                                  {m_prixPublic, QStringLiteral("Prix Public")},
                                                                  {m_prixCession, QStringLiteral("Prix Cession")}})) {
        showAppToast(*refusal, false);
        co_return;
    }
    QPointer<NouvelleCommandePage> self(this);
    // The flag and the disabled button last for the whole wait. They are reset only if the page
    // still exists.
    m_adding = true;
    m_ajouter->setEnabled(false);
    CartCard::Add add;
    add.write = Endpoints::path(Endpoints::Id::PaniersAchatsStore);
    const qint64 prixPublic = Kit::readNumberField(m_prixPublic).value;
    const qint64 prixCession = Kit::readNumberField(m_prixCession).value;
    // The values are given in order: product, quantity, public price, price of cession, expiry
    // date.
    add.values = {QString::number(*m_produitId), QString::number(quantite.value), QString::number(prixPublic),
                  QString::number(prixCession), m_datePeremption->text()};
    add.produitId = *m_produitId;
    // Every value is captured as read now, so later edits to the fields do not change this
    // request.
    add.send = [this, id = *m_produitId, quantite = quantite.value, prixPublic, prixCession,
                date = m_datePeremption->text()] {
        return ApiStocksService(this).ajouterAuPanierAchat(id, quantite, prixPublic, prixCession, date);
    };
    // A retry runs _ajouterAuPanier again through the QPointer, so it reads the fields as they
    // stand at that moment.
    add.again = [self] {
        if (self)
            self->_ajouterAuPanier();
    };
    const CartCard::AddResult added = co_await m_cart->ajouterLigne(std::move(add));
    if (!self)
        co_return;
    m_adding = false;
    m_ajouter->setEnabled(true);
    // Any result other than Added leaves the entry row filled, so the user can correct it or try
    // again.
    if (added != CartCard::AddResult::Added)
        co_return;
    // After a successful add, the row is cleared, focus returns to the product field, and the cart
    // is reloaded from the server.
    viderProduit();
    m_produitFocus->start();
    _chargerPanier();
}

// -------------------------------------------------------------------- order

QCoro::Task<> NouvelleCommandePage::submitCommande()
{
    // A second click while an order is being sent does nothing.
    if (m_validation->isRunning())
        co_return;
    // Lines not yet, or no longer, the server's would record the total of other
    // lines; a cart that could not be read is no empty cart: the refusal says why.
    if (const QString refusal = m_validation->cartRefusal(); !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    CartValidation::OnRecorded recorded;
    // Once the order is recorded, only the invoice number is cleared.
    recorded.reset = [this] { m_numFacture->clear(); };
    recorded.successFirst = true;
    co_await m_validation->run([this] { return sendCommande(); }, recorded);
}

QCoro::Task<WriteReply> NouvelleCommandePage::sendCommande()
{
    PurchaseOrderRequest order;
    // m_statuts holds the dropdown key; SaleType turns it into the value the order carries.
    order.statuts = SaleType::statuts(m_statuts);
    // The total of the lines shown, which are the server's (the validation waits for them).
    order.montantTotal = totalGeneral();
    order.identifiant = m_numFacture->text();
    // The purchase date is sent as the field's text, in the same yyyy-MM-dd form it was given.
    order.dateFacture = m_dateAchat->text();
    // Empty when no supplier was picked from the list.
    order.fournisseurId = fournisseurId();
    return ApiStocksService(this).validerCommande(std::move(order));
}
