#include "screens/admin/ventes/vente_credit.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/query.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/page_kit.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/sale_entries.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/print_box.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_form.h"
#include "screens/admin/ventes/sale_product_row.h"
#include "services/receipt_printing.h"

#include <QComboBox>
#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kProductsPath = QStringLiteral("produits-ventes-02");

// The products of a `produits-ventes-02` reply: its `produits`, or the reply itself
// when it is a bare array. Throws ApiError on another shape.
QList<QJsonObject> productsOf(const ApiReply &reply)
{
    return ProductSearchReply::read(Http::decodeJson(reply), true).produits;
}

QList<Kit::AutocompleteField::Option> productOptions(const QList<QJsonObject> &produits)
{
    QList<Kit::AutocompleteField::Option> out;
    out.reserve(produits.size());
    for (const QJsonObject &p : produits)
        out.append(Kit::AutocompleteField::Option{Product::optionText(p), QVariant(p)});
    return out;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QLineEdit *dateField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    Kit::_dateInputDecoration(field);
    field->setMinimumHeight(42);
    Kit::openDatePickerOnClick(field, Kit::DateTheme::Green);
    return field;
}

} // namespace

VenteCreditPage::VenteCreditPage(QWidget *parent)
    : QWidget(parent)
    , m_saleType(SaleType::defaultKey())
{
    setObjectName(QStringLiteral("venteCreditPage"));
    m_stack =
        Kit::loadingThenScrolling(this, buildContent(), Theme::grey300, {{60, 14, 16}, {120, 14, 16}, {250, 14, 0}});

    connect(m_row, &SaleProductRow::searchDue, this,
            [this] { _rechercherProduits(m_row->currentSearch(), m_row->search()->text().trimmed()); });
    connect(m_row->search(), &Kit::AutocompleteField::userEdited, this, &VenteCreditPage::_onRechercheProduit);
    connect(m_client, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { _selectionnerClient(record.toJsonObject()); });
    // The client sold to is the one the field names: once its text changes the pick is gone.
    connect(m_client, &Kit::AutocompleteField::pickDropped, this, [this] { m_selectedClient.reset(); });
    // A client list that failed to load is tried again once the cashier types a client.
    connect(m_client, &Kit::AutocompleteField::userEdited, this, [this] {
        if (m_clientsFailed)
            fetchClients();
    });
    connect(m_cart, &SaleCartCard::cartLoaded, this, &VenteCreditPage::_calculerMontantNet);

    // Page start: the four loads side by side, each filling its own part.
    _chargerProduits();
    fetchPaymentModes();
    m_cart->_chargerPanier();
    fetchClients();
    m_remise->setText(QStringLiteral("0"));
    _calculerMontantNet();
    m_date->setText(today());
}

VenteCreditPage::~VenteCreditPage() = default;

void VenteCreditPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page is taller than most windows: its wrapped texts keep their height
    // and the page scrolls, instead of the scroll area squeezing them.
    if (QLayout *layout = m_content->layout(); layout && layout->hasHeightForWidth())
        m_content->setMinimumHeight(layout->totalHeightForWidth(width() - 20));
    else
        m_content->setMinimumHeight(m_content->sizeHint().height());
}

QString VenteCreditPage::clientText(const QJsonObject &client)
{
    return Format::text(client.value(QStringLiteral("prenom"))) + QLatin1Char(' ') +
           Format::text(client.value(QStringLiteral("nom")));
}

QWidget *VenteCreditPage::buildContent()
{
    auto *content = new QWidget;
    m_content = content;
    content->setObjectName(QStringLiteral("pageContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Payment, QStringLiteral("Ventes à Crédits")),
                                   Kit::Banner::DeepToBrand));
    col->addSpacing(10);
    col->addWidget(buildProductCard());
    SaleCartCard::Options cart;
    cart.toastEditAfterReload = false;
    m_cart = new SaleCartCard(cart, content);
    m_row->setCart(m_cart);
    col->addWidget(m_cart);
    col->addWidget(buildValidationCard());
    col->addStretch(1);
    return content;
}

QWidget *VenteCreditPage::buildProductCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(SaleForm::cardHeader(Icons::Icon::Search, QStringLiteral("Ajouter un produit")));

    auto *row = new QHBoxLayout;
    row->setSpacing(12);

    SaleProductRow::Options options;
    options.searchDelayMs = kSearchDelayMs;
    options.focusDelayMs = kFocusDelayMs;
    options.ajouterHeight = 48;
    m_row = new SaleProductRow(
        options, body, [row](QWidget *cell, int stretch) { row->addWidget(cell, stretch, Qt::AlignBottom); }, this);
    col->addLayout(row);
    return Kit::_card(body, Kit::Card::Raised);
}

QWidget *VenteCreditPage::buildValidationCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(SaleForm::cardHeader(Icons::Icon::CheckCircle, QStringLiteral("Validation de la vente")));

    auto *first = new QGridLayout;
    first->setHorizontalSpacing(10);
    first->setVerticalSpacing(16);

    m_client = new Kit::AutocompleteField(body);
    m_client->setObjectName(QStringLiteral("clientEdit"));
    m_client->setPlaceholderText(QStringLiteral("Rechercher un client..."));
    m_client->setClearButtonEnabled(true);
    m_client->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    Kit::_inputDecoration(m_client, Kit::InputLook::Sales);
    m_client->setMinimumHeight(42);
    m_client->setPopupWidth(350);
    m_client->setPopupMaxHeight(300);
    m_client->setRowHeight(54);
    m_client->setRowPainter(Kit::AutocompleteField::personRowPainter());
    m_client->setSource({});
    first->addWidget(Kit::_labeledField(m_client, QStringLiteral("Choisir un client")), 0, 0, Qt::AlignTop);

    m_type = Kit::_buildDropdown(QStringLiteral("Choisir le type"), Kit::saleTypeEntries(), m_saleType,
                                 [this](const QVariant &v) { m_saleType = v.toString(); });
    m_type->setObjectName(QStringLiteral("typeDropdown"));
    first->addWidget(m_type, 0, 1, Qt::AlignTop);

    m_remise = new QLineEdit(body);
    m_remise->setObjectName(QStringLiteral("remiseEdit"));
    Kit::InputFieldOptions remise;
    remise.rule = Kit::NumberRule::Amount;
    remise.onChanged = [this](const QString &) { _calculerMontantNet(); };
    first->addWidget(Kit::_inputField(m_remise, QStringLiteral("Remise"), remise), 0, 2, Qt::AlignTop);

    m_net = new QLineEdit(body);
    m_net->setObjectName(QStringLiteral("netEdit"));
    Kit::InputFieldOptions readOnly;
    readOnly.readOnly = true;
    first->addWidget(Kit::_inputField(m_net, QStringLiteral("Montant Net à payer"), readOnly), 0, 3, Qt::AlignTop);

    m_recu = new QLineEdit(body);
    m_recu->setObjectName(QStringLiteral("recuEdit"));
    Kit::InputFieldOptions recu;
    recu.rule = Kit::NumberRule::Amount;
    recu.onChanged = [this](const QString &) { _calculerMontantRestant(); };
    first->addWidget(Kit::_inputField(m_recu, QStringLiteral("Montant Réçu"), recu), 1, 0, Qt::AlignTop);

    m_restant = new QLineEdit(body);
    m_restant->setObjectName(QStringLiteral("restantEdit"));
    first->addWidget(Kit::_inputField(m_restant, QStringLiteral("Montant Restant"), readOnly), 1, 1, Qt::AlignTop);

    m_date = dateField(QStringLiteral("dateEdit"), body);
    first->addWidget(Kit::_labeledField(m_date, QStringLiteral("Date de vente")), 1, 2, Qt::AlignTop);
    m_dateRemboursement = dateField(QStringLiteral("dateRemboursementEdit"), body);
    first->addWidget(Kit::_labeledField(m_dateRemboursement, QStringLiteral("Date de remboursement")), 1, 3,
                     Qt::AlignTop);
    for (int c = 0; c < 4; ++c)
        first->setColumnStretch(c, 1);
    col->addLayout(first);

    col->addSpacing(16);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(Theme::grey200)));
    col->addWidget(divider);
    col->addSpacing(16);

    auto *second = new QGridLayout;
    second->setHorizontalSpacing(10);
    m_mode = new QComboBox(body);
    m_mode->setObjectName(QStringLiteral("modeCombo"));
    Kit::_dropdownDecoration(m_mode);
    m_mode->setMinimumHeight(42);
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_mode->itemData(index);
        if (v.isValid())
            m_modeNumber = v.toInt();
    });
    Kit::reloadWhenOpenedEmpty(m_mode, [this] { fetchPaymentModes(); });
    second->addWidget(Kit::_labeledField(m_mode, QStringLiteral("Mode de paiement")), 0, 0, Qt::AlignVCenter);
    m_valider = SaleForm::validerButton(body);
    connect(m_valider, &QPushButton::clicked, this, [this] { submitVente(); });
    second->addWidget(m_valider, 0, 1, Qt::AlignVCenter);
    m_imprimer = new PrintReceiptBox(body);
    second->addWidget(m_imprimer, 0, 2, Qt::AlignVCenter);
    second->addWidget(new QWidget(body), 0, 3);
    for (int c = 0; c < 4; ++c)
        second->setColumnStretch(c, 1);
    col->addLayout(second);
    return Kit::_card(body, Kit::Card::Raised);
}

void VenteCreditPage::finishLoading()
{
    m_loading = false;
    m_stack->setCurrentIndex(1);
}

void VenteCreditPage::setModeLabels(const QStringList &labels)
{
    m_modeLabels = labels;
    m_mode->clear();
    for (const Kit::DropdownEntry &e : Kit::_paymentModeItem(PaymentMode::numbered(labels), Kit::ModeItemBy::Number))
        m_mode->addItem(e.text, e.value);
    m_mode->setCurrentIndex(m_mode->findData(m_modeNumber));
}

QCoro::Task<> VenteCreditPage::_chargerProduits()
{
    QPointer<VenteCreditPage> self(this);
    QList<QJsonObject> produits;
    try {
        const QJsonValue reply = co_await Http::answer(
            ApiRequest::get(kProductsPath, HeaderSet::AcceptToken).withOwner(this), ErrorText::serverWithStatus);
        if (!self)
            co_return;
        produits = ProductSearchReply::read(reply, true).produits;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The list only feeds the search's options: the page opens all the same.
        Kit::choiceListFailed(e);
    }
    m_row->setResults(produits);
    finishLoading();
}

QCoro::Task<> VenteCreditPage::fetchPaymentModes()
{
    if (m_modesLoading)
        co_return;
    QPointer<VenteCreditPage> self(this);
    m_modesLoading = true;
    try {
        const QStringList labels = co_await Kit::fetchPaymentModes(this);
        if (!self)
            co_return;
        setModeLabels(labels);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Kit::choiceListFailed(e);
    }
    m_modesLoading = false;
}

QCoro::Task<> VenteCreditPage::fetchClients()
{
    if (m_clientsLoading)
        co_return;
    QPointer<VenteCreditPage> self(this);
    m_clientsLoading = true;
    try {
        const QJsonValue value =
            co_await Http::answer(ApiRequest::get(QStringLiteral("clients"), HeaderSet::AcceptToken).withOwner(this),
                                  ErrorText::serverWithStatus);
        if (!self)
            co_return;
        QList<QJsonObject> clients;
        QList<Kit::AutocompleteField::Option> options;
        for (const QJsonObject &client : Format::rowRecords(Http::requireArray(value))) {
            clients.append(client);
            options.append(Kit::AutocompleteField::Option{clientText(client), QVariant(client)});
        }
        m_clients = clients;
        m_client->setSource(options);
        m_clientsFailed = false;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_clientsFailed = true;
        Kit::choiceListFailed(e);
    }
    m_clientsLoading = false;
}

void VenteCreditPage::_onRechercheProduit(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kMinSearchLength) {
        m_row->viderRecherche();
        return;
    }
    // An edit drops the reply on its way at once, not only when the next search leaves.
    m_row->nextSearch();
    // Until the reply comes the field offers the products of the last load.
    m_row->search()->setOptions(productOptions(m_row->results()));
    m_row->search()->setSearching(true);
    m_row->startSearchTimer();
}

QCoro::Task<> VenteCreditPage::_rechercherProduits(quint64 serial, QString text)
{
    QPointer<VenteCreditPage> self(this);
    const std::optional<SaleProductRow::Fetched> fetched = co_await m_row->fetch(serial, text);
    if (!self || !fetched)
        co_return;
    QList<QJsonObject> produits;
    std::optional<QString> failure = fetched->failure;
    if (!failure) {
        try {
            if (fetched->reply.status != 200)
                throw Http::refused(fetched->reply);
            produits = productsOf(fetched->reply);
        } catch (const std::exception &e) {
            failure = Kit::failureText(e);
        }
    }
    if (failure) {
        m_row->showSearchFailure(*failure);
        co_return;
    }
    applyResults(produits);
}

void VenteCreditPage::applyResults(QList<QJsonObject> produits)
{
    m_row->setResults(std::move(produits));
    m_row->search()->setSearching(false);
    m_row->search()->setOptions(productOptions(m_row->results()));
}

void VenteCreditPage::_selectionnerProduit(const QJsonObject &product)
{
    m_row->selectionner(product);
}

void VenteCreditPage::_selectionnerClient(const QJsonObject &client)
{
    const QJsonValue id = client.value(QStringLiteral("id"));
    if (id.isDouble())
        m_selectedClient = Format::readCount(id);
    else
        m_selectedClient.reset();
}

QCoro::Task<> VenteCreditPage::_ajouterAuPanier()
{
    return m_row->ajouterAuPanier();
}

void VenteCreditPage::_calculerMontantNet()
{
    // A discount its rule refuses counts 0 here; the sale refuses it.
    const double net = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    const double shown = net < 0 ? 0.0 : net;
    m_net->setText(Format::fixed2(shown));
    // The amount received is in whole francs, the net as the sale sends it
    // (truncated), so that the field always holds an amount its rule reads.
    m_recu->setText(Format::fixed2(double(SaleForm::truncatedAmount(Format::fixed2(shown)))));
    m_restant->setText(QStringLiteral("0"));
}

void VenteCreditPage::_calculerMontantRestant()
{
    const double due = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    m_net->setText(Format::fixed2(due < 0 ? 0.0 : due));
    // What remains in the whole francs the sale sends, from the due amount as sent.
    const qint64 dueSent = Format::truncatedInteger(due).value_or(0);
    m_restant->setText(Format::fixed2(double(dueSent - Kit::readNumberField(m_recu).value)));
}

SaleReceipt VenteCreditPage::_genererRecu() const
{
    SaleReceipt receipt;
    receipt.date = m_date->text();
    receipt.lines = m_cart->receiptLines();
    receipt.remise = double(Kit::readNumberField(m_remise).value);
    receipt.net = Format::readAmountText(m_net->text());
    return receipt;
}

QCoro::Task<> VenteCreditPage::submitVente()
{
    if (m_submitting)
        co_return;
    // Amounts shown refused are never sent as other numbers.
    if (const std::optional<QString> refused =
            Kit::firstRefusal({{m_remise, QStringLiteral("Remise")}, {m_recu, QStringLiteral("Montant Réçu")}})) {
        showAppToast(*refused, false);
        co_return;
    }
    const Format::Typed typedRemise = Kit::readNumberField(m_remise);
    const Format::Typed typedRecu = Kit::readNumberField(m_recu);
    if (const QString refusal = m_cart->refusal(double(typedRemise.value)); !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    // An amount left to pay is owed by someone: without a client it could never be settled.
    if (!m_selectedClient && SaleForm::truncatedAmount(m_restant->text()) > 0) {
        showAppToast(QStringLiteral("Choisissez un client pour la vente à crédit"), false);
        co_return;
    }
    QPointer<VenteCreditPage> self(this);
    m_submitting = true;
    m_valider->setEnabled(false);

    CreditSaleRequest request;
    request.statuts = SaleType::statuts(m_saleType);
    request.remise = typedRemise.value;
    request.montantTotal = SaleForm::truncatedAmount(m_net->text()) + request.remise;
    request.montantRecu = typedRecu.value;
    request.dateFacture = m_date->text();
    request.modePaiementId = m_modeNumber;
    request.dateRemboursement = m_dateRemboursement->text();
    request.clientId = m_selectedClient;
    request.montantRestant = SaleForm::truncatedAmount(m_restant->text());
    const JsonWriter body = request.toJson();

    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    try {
        reply = co_await Http::write(
            ApiRequest::post(QStringLiteral("ventes-store-credit"), HeaderSet::JsonToken, body).withOwner(this),
            QStringLiteral("Vente réussie avec succès"), QStringLiteral("Erreur serveur"));
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    if (!self)
        co_return;

    if (noReply) {
        if (noReply->unknown) {
            // The sale may be recorded: the cart the server holds tells.
            const bool sold = co_await SaleForm::reloadAfterUnknownSale(m_cart);
            if (!self)
                co_return;
            if (sold) {
                m_remise->clear();
                m_net->clear();
            }
        } else {
            showAppToast(QStringLiteral("Probleme du serveur"), false);
        }
    } else if (!reply->ok) {
        showAppToast(reply->message, false);
    } else {
        // The receipt is of the lines still shown, before the reload empties them.
        if (m_imprimer->isChecked()) {
            const QString failure = co_await ReceiptPrinting::imprimerRecu(_genererRecu());
            if (!self)
                co_return;
            if (!failure.isNull())
                showAppToast(failure, false);
        }
        QCoro::Task<bool> reload = m_cart->_chargerPanier();
        m_remise->clear();
        m_net->clear();
        showAppToast(QStringLiteral("Vente réussie avec succès"), true);
        // The button comes back once the emptied cart is shown, so that a second
        // press cannot send the lines just sold.
        co_await reload;
        if (!self)
            co_return;
    }
    m_submitting = false;
    m_valider->setEnabled(true);
    // The next sale starts from the keyboard: the button just pressed lost the focus
    // while it was disabled.
    if (reply && reply->ok)
        m_row->search()->setFocus(Qt::OtherFocusReason);
}
