#include "screens/admin/ventes/vente_credit.h"

#include "core/format.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/sale_entries.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/print_box.h"
#include "services/api_ventes.h"

#include <QDate>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

SaleFormPage::Form creditForm()
{
    SaleFormPage::Form form(QStringLiteral("venteCreditPage"), Icons::Icon::Payment, QStringLiteral("Ventes à Crédits"),
                            VenteCreditPage::kSearchDelayMs, 48);
    form.variant = Kit::Card::Raised;
    form.cart.toastEditAfterReload = false;
    form.reloadBeforeSuccess = false;
    return form;
}

} // namespace

VenteCreditPage::VenteCreditPage(QWidget *parent)
    : SaleFormPage(creditForm(), parent)
{
    buildPage();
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

    // Page start: the four loads side by side, each filling its own part.
    _chargerProduits();
    fetchPaymentModes();
    m_cart->_chargerPanier();
    fetchClients();
    m_remise->setText(QStringLiteral("0"));
    _calculerMontantNet();
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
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

QWidget *VenteCreditPage::buildValidationCard()
{
    QVBoxLayout *col = nullptr;
    QWidget *body = headedBody(Icons::Icon::CheckCircle, QStringLiteral("Validation de la vente"), col);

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
    first->addWidget(makeTypeDropdown(), 0, 1, Qt::AlignTop);
    first->addWidget(makeRemise(body), 0, 2, Qt::AlignTop);
    first->addWidget(makeNet(body), 0, 3, Qt::AlignTop);

    m_recu = new QLineEdit(body);
    m_recu->setObjectName(QStringLiteral("recuEdit"));
    Kit::InputFieldOptions recu;
    recu.rule = Kit::NumberRule::Amount;
    recu.onChanged = [this](const QString &) { _calculerMontantRestant(); };
    first->addWidget(Kit::_inputField(m_recu, QStringLiteral("Montant Réçu"), recu), 1, 0, Qt::AlignTop);
    // After the field's own rule, which shows its refusals on the same change.
    connect(m_recu, &QLineEdit::textChanged, this, [this] { showRecuAboveTotal(); });

    m_restant = new QLineEdit(body);
    m_restant->setObjectName(QStringLiteral("restantEdit"));
    Kit::InputFieldOptions readOnly;
    readOnly.readOnly = true;
    first->addWidget(totalCell(Kit::_inputField(m_restant, QStringLiteral("Montant Restant"), readOnly)), 1, 1,
                     Qt::AlignTop);

    first->addWidget(makeDate(body), 1, 2, Qt::AlignTop);
    m_dateRemboursement = dateField(QStringLiteral("dateRemboursementEdit"), body);
    first->addWidget(Kit::_labeledField(m_dateRemboursement, QStringLiteral("Date de remboursement")), 1, 3,
                     Qt::AlignTop);
    for (int c = 0; c < 4; ++c)
        first->setColumnStretch(c, 1);
    col->addLayout(first);
    addDivider(col, body);

    auto *second = new QGridLayout;
    second->setHorizontalSpacing(10);
    second->addWidget(makeMode(body), 0, 0, Qt::AlignVCenter);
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

QCoro::Task<> VenteCreditPage::_chargerProduits()
{
    QPointer<VenteCreditPage> self(this);
    QList<QJsonObject> produits;
    try {
        produits = co_await ApiVenteService(this).produitsVentes();
        if (!self)
            co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The list only feeds the search's options: the page opens all the same.
        Kit::choiceListFailed(e);
    }
    m_row->setResults(produits);
    m_loading = false;
    m_stack->setCurrentIndex(1);
}

QCoro::Task<QStringList> VenteCreditPage::modesRequest()
{
    return Shared::fetchPaymentModes(this);
}

QCoro::Task<> VenteCreditPage::fetchClients()
{
    if (m_clientsLoading)
        co_return;
    QPointer<VenteCreditPage> self(this);
    m_clientsLoading = true;
    try {
        const QList<QJsonObject> clients = co_await ApiVenteService(this).clients();
        if (!self)
            co_return;
        QList<Kit::AutocompleteField::Option> options;
        for (const QJsonObject &client : clients)
            options.append(Kit::AutocompleteField::Option{clientText(client), QVariant(client)});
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
    m_row->search()->setOptions(SaleForm::productOptions(m_row->results(), Product::optionText));
    m_row->search()->setSearching(true);
    m_row->startSearchTimer();
}

QCoro::Task<> VenteCreditPage::_rechercherProduits(quint64 serial, QString text)
{
    QPointer<VenteCreditPage> self(this);
    const std::optional<SaleProductRow::Fetched> fetched = co_await m_row->fetch(serial, text, true);
    if (!self || !fetched)
        co_return;
    if (fetched->failure) {
        m_row->showSearchFailure(*fetched->failure);
        co_return;
    }
    applyResults(fetched->reply.produits);
}

void VenteCreditPage::applyResults(QList<QJsonObject> produits)
{
    m_row->setResults(std::move(produits));
    m_row->search()->setSearching(false);
    m_row->search()->setOptions(SaleForm::productOptions(m_row->results(), Product::optionText));
}

void VenteCreditPage::_selectionnerClient(const QJsonObject &client)
{
    const QJsonValue id = client.value(QStringLiteral("id"));
    if (id.isDouble())
        m_selectedClient = Format::readCount(id);
    else
        m_selectedClient.reset();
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
    m_restant->setPlaceholderText(QString());
    Kit::showFieldRefusal(m_restant, QString());
}

void VenteCreditPage::_calculerMontantRestant()
{
    const double due = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    m_net->setText(Format::fixed2(due < 0 ? 0.0 : due));
    // What remains in the whole francs the sale sends, from the due amount as sent;
    // more received than due leaves no negative remainder but the refusal.
    const qint64 restant = dueSent() - Kit::readNumberField(m_recu).value;
    const QString above = restant < 0 ? recuAboveTotalText() : QString();
    m_restant->setText(restant < 0 ? QString() : Format::fixed2(double(restant)));
    m_restant->setPlaceholderText(above);
    Kit::showFieldRefusal(m_restant, above);
    showRecuAboveTotal();
}

qint64 VenteCreditPage::dueSent() const
{
    const double due = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    return Format::truncatedInteger(due).value_or(0);
}

void VenteCreditPage::showRecuAboveTotal()
{
    const Format::Typed recu = Kit::readNumberField(m_recu);
    if (recu.isRefused())
        return; // the rule's own reason stands
    Kit::showFieldRefusal(m_recu, recu.hasValue() && recu.value > dueSent() ? recuAboveTotalText() : QString());
}

QList<QPair<const QLineEdit *, QString>> VenteCreditPage::amountFields() const
{
    return {{m_remise, QStringLiteral("Remise")}, {m_recu, QStringLiteral("Montant Réçu")}};
}

std::optional<QString> VenteCreditPage::saleRefusal() const
{
    // More received than due would record a negative remainder: a debt of the pharmacy.
    if (Kit::readNumberField(m_recu).value > dueSent())
        return recuAboveTotalText();
    // An amount left to pay is owed by someone: without a client it could never be settled.
    if (!m_selectedClient && SaleForm::truncatedAmount(m_restant->text()) > 0)
        return QStringLiteral("Choisissez un client pour la vente à crédit");
    return std::nullopt;
}

QCoro::Task<WriteReply> VenteCreditPage::sendSale()
{
    CreditSaleRequest request;
    request.statuts = SaleType::statuts(m_saleType);
    request.remise = Kit::readNumberField(m_remise).value;
    // The total of the lines shown, which are the server's (the validation waits for them).
    request.montantTotal = SaleForm::cartTotal(m_cart);
    request.montantRecu = Kit::readNumberField(m_recu).value;
    request.dateFacture = m_date->text();
    request.modePaiementId = m_modeNumber;
    request.dateRemboursement = m_dateRemboursement->text();
    request.clientId = m_selectedClient;
    // Never negative: more received than due is refused before sending.
    request.montantRestant = std::max<qint64>(0, SaleForm::truncatedAmount(m_restant->text()));
    return ApiVenteService(this).validerVenteCredit(std::move(request));
}

void VenteCreditPage::resetAmounts()
{
    m_remise->clear();
    m_net->clear();
}
