#include "screens/admin/ventes/nouvelle_vente.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/query.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/page_kit.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/wrap_layout.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/sale_entries.h"
#include "screens/admin/ventes/print_box.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_form.h"
#include "screens/admin/ventes/sale_product_row.h"
#include "services/receipt_printing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// ------------------------------------------------------------------ TillSearch

namespace TillSearch {

ProductSearchReply read(const ApiReply &reply)
{
    if (reply.status != 200)
        throw Http::refused(reply);
    return ProductSearchReply::read(Http::decodeJson(reply));
}

QList<Kit::AutocompleteField::Option> options(const QList<QJsonObject> &produits)
{
    QList<Kit::AutocompleteField::Option> out;
    out.reserve(produits.size());
    for (const QJsonObject &p : produits)
        out.append(Kit::AutocompleteField::Option{Product::designation(p), QVariant(p)});
    return out;
}

ProductSearchReply apply(const ApiReply &reply, Kit::AutocompleteField &field)
{
    field.setSearching(false);
    try {
        ProductSearchReply parsed = read(reply);
        field.setOptions(options(parsed.produits));
        return parsed;
    } catch (...) {
        field.clearOptions();
        throw;
    }
}

} // namespace TillSearch

// ------------------------------------------------------------ NouvelleVentePage

NouvelleVentePage::NouvelleVentePage(QWidget *parent)
    : QWidget(parent)
    , m_saleType(SaleType::defaultKey())
{
    setObjectName(QStringLiteral("nouvelleVentePage"));
    m_stack =
        Kit::loadingThenScrolling(this, buildContent(), Theme::grey300, {{60, 14, 16}, {120, 14, 16}, {250, 14, 0}});

    connect(m_row, &SaleProductRow::searchDue, this, [this] { _rechercherProduits(m_row->search()->text()); });
    connect(m_row->search(), &Kit::AutocompleteField::userEdited, this, &NouvelleVentePage::_onRechercheProduit);
    connect(m_cart, &SaleCartCard::cartLoaded, this, &NouvelleVentePage::_calculerMontantNet);

    _chargerDonneesInitiales();
}

NouvelleVentePage::~NouvelleVentePage() = default;

QWidget *NouvelleVentePage::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Cart, QStringLiteral("Nouvelle vente")),
                                   Kit::Banner::DeepToBrand));
    col->addSpacing(10);
    col->addWidget(buildProductCard());
    m_cart = new SaleCartCard(content);
    m_row->setCart(m_cart);
    col->addWidget(m_cart);
    col->addWidget(buildValidationCard());
    col->addStretch(1);
    return content;
}

QWidget *NouvelleVentePage::buildProductCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(SaleForm::cardHeader(Icons::Icon::Search, QStringLiteral("Ajouter un produit")));

    // One row that wraps when the page is narrow, so that "Ajouter" is never clipped.
    auto *rowHost = new QWidget(body);
    rowHost->setObjectName(QStringLiteral("productRow"));
    auto *row = new WrapLayout(rowHost, 12, 12, Qt::AlignBottom);

    SaleProductRow::Options options;
    options.searchDelayMs = kSearchDelayMs;
    options.focusDelayMs = kFocusDelayMs;
    options.ajouterHeight = 42;
    options.enterPicks = true;
    options.emptyText = QStringLiteral("Aucun produit trouvé");
    m_row = new SaleProductRow(
        options, body, [row](QWidget *cell, int stretch) { row->addWidget(cell, stretch); }, this);
    col->addWidget(rowHost);
    return Kit::_card(body, Kit::Card::SoftOutlinedRoomy);
}

QWidget *NouvelleVentePage::buildValidationCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(SaleForm::cardHeader(Icons::Icon::CheckCircle, QStringLiteral("Validation de la vente")));

    // Cells of a quarter of the width each, wrapping onto new lines when too narrow.
    auto *firstHost = new QWidget(body);
    firstHost->setObjectName(QStringLiteral("validationFirstRow"));
    auto *first = new WrapLayout(firstHost, 10, 16, Qt::AlignTop);
    m_type = Kit::_buildDropdown(QStringLiteral("Choisir le type"), Kit::saleTypeEntries(), m_saleType,
                                 [this](const QVariant &v) { m_saleType = v.toString(); });
    m_type->setObjectName(QStringLiteral("typeDropdown"));
    first->addWidget(m_type, 1);

    m_remise = new QLineEdit(body);
    m_remise->setObjectName(QStringLiteral("remiseEdit"));
    Kit::InputFieldOptions remise;
    remise.rule = Kit::NumberRule::Amount;
    remise.onChanged = [this](const QString &) { _calculerMontantNet(); };
    first->addWidget(Kit::_inputField(m_remise, QStringLiteral("Remise"), remise), 1);

    m_net = new QLineEdit(body);
    m_net->setObjectName(QStringLiteral("netEdit"));
    Kit::InputFieldOptions net;
    net.readOnly = true;
    first->addWidget(Kit::_inputField(m_net, QStringLiteral("Montant Net à payer"), net), 1);

    m_date = new QLineEdit(body);
    m_date->setObjectName(QStringLiteral("dateEdit"));
    Kit::_dateInputDecoration(m_date);
    m_date->setMinimumHeight(42);
    Kit::openDatePickerOnClick(m_date, Kit::DateTheme::Green);
    first->addWidget(Kit::_labeledField(m_date, QStringLiteral("Date de vente")), 1);
    col->addWidget(firstHost);

    col->addSpacing(16);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(Theme::grey200)));
    col->addWidget(divider);
    col->addSpacing(16);

    auto *secondHost = new QWidget(body);
    secondHost->setObjectName(QStringLiteral("validationSecondRow"));
    auto *second = new WrapLayout(secondHost, 10, 16, Qt::AlignVCenter);
    m_mode = new QComboBox(body);
    m_mode->setObjectName(QStringLiteral("modeCombo"));
    Kit::_dropdownDecoration(m_mode);
    m_mode->setMinimumHeight(42);
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_mode->itemData(index);
        if (v.isValid())
            m_modeNumber = v.toInt();
    });
    Kit::reloadWhenOpenedEmpty(m_mode, [this] { _chargerModesPaiement(); });
    second->addWidget(Kit::_labeledField(m_mode, QStringLiteral("Mode de paiement")), 1);

    m_valider = SaleForm::validerButton(body);
    connect(m_valider, &QPushButton::clicked, this, [this] { submitVente(); });
    second->addWidget(m_valider, 1);
    m_imprimer = new PrintReceiptBox(secondHost);
    second->addWidget(m_imprimer, 1);
    second->addWidget(new QWidget(secondHost), 1);
    col->addWidget(secondHost);
    setTabOrder(m_mode, m_valider);
    return Kit::_card(body, Kit::Card::SoftOutlinedRoomy);
}

void NouvelleVentePage::setModeLabels(const QStringList &labels)
{
    m_modeLabels = labels;
    m_mode->clear();
    for (const Kit::DropdownEntry &e : Kit::_paymentModeItem(PaymentMode::numbered(labels), Kit::ModeItemBy::Number))
        m_mode->addItem(e.text, e.value);
    const int index = m_mode->findData(m_modeNumber);
    m_mode->setCurrentIndex(index);
}

QCoro::Task<> NouvelleVentePage::_chargerDonneesInitiales()
{
    m_remise->setText(QStringLiteral("0"));
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QPointer<NouvelleVentePage> self(this);
    // Both run side by side; the page opens once both are done.
    QCoro::Task<bool> cart = m_cart->_chargerPanier();
    QCoro::Task<> modes = _chargerModesPaiement();
    co_await cart;
    if (!self)
        co_return;
    co_await modes;
    if (!self)
        co_return;
    m_loading = false;
    m_stack->setCurrentIndex(1);
    // The cashier types a product name first.
    m_row->search()->setFocus(Qt::OtherFocusReason);
    _calculerMontantNet();
}

QCoro::Task<> NouvelleVentePage::_chargerModesPaiement()
{
    if (m_modesLoading)
        co_return;
    QPointer<NouvelleVentePage> self(this);
    m_modesLoading = true;
    try {
        const QJsonValue reply = co_await Http::answer(
            ApiRequest::get(SaleProductRow::searchPath(QString()), HeaderSet::AcceptToken).withOwner(this),
            ErrorText::serverWithStatus);
        if (!self)
            co_return;
        setModeLabels(
            PaymentMode::labels(Http::requireArray(Http::requireObject(reply).value(QStringLiteral("mode")))));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Kit::choiceListFailed(e);
    }
    m_modesLoading = false;
}

void NouvelleVentePage::_onRechercheProduit(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_row->viderRecherche();
        return;
    }
    m_row->startSearchTimer();
}

QCoro::Task<> NouvelleVentePage::_rechercherProduits(QString text)
{
    Kit::AutocompleteField *search = m_row->search();
    text = text.trimmed();
    if (text.isEmpty()) {
        m_row->setResults({});
        search->setSearching(false);
        search->clearOptions();
        co_return;
    }
    QPointer<NouvelleVentePage> self(this);
    const quint64 serial = m_row->nextSearch();
    search->setSearching(true);
    const std::optional<SaleProductRow::Fetched> fetched = co_await m_row->fetch(serial, text);
    if (!self || !fetched)
        co_return;
    std::optional<QString> failure = fetched->failure;
    if (!failure) {
        try {
            const ProductSearchReply parsed = TillSearch::apply(fetched->reply, *search);
            m_row->setResults(parsed.produits);
            if (parsed.modes && m_modeLabels.isEmpty())
                setModeLabels(*parsed.modes);
            co_return;
        } catch (const std::exception &e) {
            failure = Kit::failureText(e);
        }
    }
    // Not "Aucun produit trouvé": the results of an earlier text are gone.
    m_row->setResults({});
    m_row->showSearchFailure(*failure);
}

void NouvelleVentePage::_selectionnerProduit(const QJsonObject &product)
{
    m_row->selectionner(product);
}

QCoro::Task<> NouvelleVentePage::_ajouterAuPanier()
{
    return m_row->ajouterAuPanier();
}

void NouvelleVentePage::_calculerMontantNet()
{
    // A discount its rule refuses counts 0 here; the sale refuses it.
    const double net = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    m_net->setText(Format::fixed2(net < 0 ? 0.0 : net));
}

SaleReceipt NouvelleVentePage::_genererRecu() const
{
    SaleReceipt receipt;
    receipt.date = m_date->text();
    receipt.lines = m_cart->receiptLines();
    receipt.remise = double(Kit::readNumberField(m_remise).value);
    receipt.net = Format::readAmountText(m_net->text());
    return receipt;
}

QCoro::Task<> NouvelleVentePage::_imprimerFacture()
{
    QPointer<NouvelleVentePage> self(this);
    const QString failure = co_await ReceiptPrinting::imprimerRecu(_genererRecu());
    if (self && !failure.isNull())
        showAppToast(failure, false);
}

QCoro::Task<> NouvelleVentePage::submitVente()
{
    if (m_submitting)
        co_return;
    // A discount shown refused is never sent as another number.
    if (const std::optional<QString> refused = Kit::firstRefusal({{m_remise, QStringLiteral("Remise")}})) {
        showAppToast(*refused, false);
        co_return;
    }
    const Format::Typed typedRemise = Kit::readNumberField(m_remise);
    // A sale without a line would record an empty invoice, one with a discount
    // above the total would record the discount as its total.
    if (const QString refusal = m_cart->refusal(double(typedRemise.value)); !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    QPointer<NouvelleVentePage> self(this);
    m_submitting = true;
    m_valider->setEnabled(false);

    const qint64 remise = typedRemise.value;
    const qint64 net = SaleForm::truncatedAmount(m_net->text());
    const JsonWriter body = JsonWriter()
                                .add(QStringLiteral("statuts"), SaleType::statuts(m_saleType))
                                .add(QStringLiteral("remise"), remise)
                                .add(QStringLiteral("montantTotal"), net + remise)
                                .add(QStringLiteral("montant_recu"), net)
                                .add(QStringLiteral("dateFacture"), m_date->text())
                                .add(QStringLiteral("mode_paiement_id"), m_modeNumber);
    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    try {
        reply = co_await Http::write(
            ApiRequest::post(QStringLiteral("ventes-store"), HeaderSet::JsonToken, body).withOwner(this),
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
                m_net->clear();
                m_remise->setText(QStringLiteral("0"));
            }
        } else {
            showAppToast(QStringLiteral("Probleme du serveur"), false);
        }
    } else if (!reply->ok) {
        showAppToast(reply->message, false);
    } else {
        if (m_imprimer->isChecked()) {
            co_await _imprimerFacture();
            if (!self)
                co_return;
        }
        co_await m_cart->_chargerPanier();
        if (!self)
            co_return;
        m_net->clear();
        m_remise->setText(QStringLiteral("0"));
        showAppToast(QStringLiteral("Vente réussie avec succès"), true);
    }
    m_submitting = false;
    m_valider->setEnabled(true);
    // The next sale starts from the keyboard: the button just pressed lost the focus
    // while it was disabled.
    if (reply && reply->ok)
        m_row->search()->setFocus(Qt::OtherFocusReason);
}
