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
#include "screens/admin/ventes/print_box.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_form.h"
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

namespace {

QString searchPath(const QString &text)
{
    return QueryBuilder().add(QStringLiteral("search"), text).appendTo(QStringLiteral("produits-ventes-02"));
}

} // namespace

// ------------------------------------------------------------------ TillSearch

namespace TillSearch {

std::optional<ProductSearchReply> read(const ApiReply &reply)
{
    if (reply.status != 200)
        return std::nullopt;
    try {
        return ProductSearchReply::read(Http::decodeJson(reply));
    } catch (const ApiError &) {
        return std::nullopt;
    }
}

QList<Kit::AutocompleteField::Option> options(const QList<QJsonObject> &produits)
{
    QList<Kit::AutocompleteField::Option> out;
    out.reserve(produits.size());
    for (const QJsonObject &p : produits)
        out.append(Kit::AutocompleteField::Option{Product::designation(p), QVariant(p)});
    return out;
}

std::optional<ProductSearchReply> apply(const ApiReply &reply, Kit::AutocompleteField &field)
{
    std::optional<ProductSearchReply> parsed = read(reply);
    field.setSearching(false);
    field.setOptions(parsed ? options(parsed->produits) : QList<Kit::AutocompleteField::Option>());
    return parsed;
}

} // namespace TillSearch

// ------------------------------------------------------------ NouvelleVentePage

NouvelleVentePage::NouvelleVentePage(QWidget *parent)
    : QWidget(parent)
    , m_saleType(SaleType::defaultKey())
{
    setObjectName(QStringLiteral("nouvelleVentePage"));
    m_searchTimer = Kit::singleShotTimer(this, kSearchDelayMs);
    m_quantiteFocusTimer = Kit::singleShotTimer(this, kFocusDelayMs);
    m_searchFocusTimer = Kit::singleShotTimer(this, kFocusDelayMs);

    m_stack = Kit::loadingThenScrolling(this, buildContent(), Theme::grey300, {{60, 14, 16}, {120, 14, 16}, {250, 14, 0}});

    connect(m_searchTimer, &QTimer::timeout, this, [this] { _rechercherProduits(m_search->text()); });
    connect(m_quantiteFocusTimer, &QTimer::timeout, this, [this] {
        m_quantite->setFocus(Qt::OtherFocusReason);
        m_quantite->selectAll();
    });
    connect(m_searchFocusTimer, &QTimer::timeout, this, [this] { m_search->setFocus(Qt::OtherFocusReason); });
    connect(m_search, &Kit::AutocompleteField::userEdited, this, &NouvelleVentePage::_onRechercheProduit);
    connect(m_search, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { _selectionnerProduit(record.toJsonObject()); });
    // The product added is the one the search field names: once its text changes
    // the pick is gone.
    connect(m_search, &Kit::AutocompleteField::pickDropped, this, [this] { m_selectedProduct.reset(); });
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
    col->addWidget(
        Kit::_cardBread(Kit::breadTitle(Icons::Icon::Cart, QStringLiteral("Nouvelle vente")), Kit::BreadVariant::C));
    col->addSpacing(10);
    col->addWidget(buildProductCard());
    m_cart = new SaleCartCard(content);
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
    col->addWidget(SaleForm::cardHeader(Kit::KitIcon::Search, QStringLiteral("Ajouter un produit")));

    // One row that wraps when the page is narrow, so that "Ajouter" is never clipped.
    auto *rowHost = new QWidget(body);
    rowHost->setObjectName(QStringLiteral("productRow"));
    auto *row = new WrapLayout(rowHost, 12, 12, Qt::AlignBottom);

    m_search = new Kit::AutocompleteField(body);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher un produit..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Kit::IconRef(Kit::KitIcon::Search).icon(Theme::textGrey, 18), QLineEdit::LeadingPosition);
    Kit::_inputDecoration(m_search, Kit::InputLook::Sales);
    m_search->setMinimumHeight(42);
    m_search->setEnterPicks(true);
    m_search->setPopupWidth(350);
    m_search->setPopupMaxHeight(300);
    m_search->setRowHeight(56);
    m_search->setRowPainter(Kit::AutocompleteField::productRowPainter());
    m_search->setEmptyText(QStringLiteral("Aucun produit trouvé"));
    row->addWidget(Kit::_labeledField(m_search, QStringLiteral("Choisir un produit")), 3);

    m_quantite = new QLineEdit(body);
    m_quantite->setObjectName(QStringLiteral("quantiteEdit"));
    Kit::InputFieldOptions qte;
    qte.isInteger = true;
    qte.onFieldSubmitted = [this] { _ajouterAuPanier(); };
    row->addWidget(Kit::_inputField(m_quantite, QStringLiteral("Qté"), qte), 1);

    m_rayon = new QLineEdit(body);
    m_rayon->setObjectName(QStringLiteral("rayonEdit"));
    Kit::InputFieldOptions rayon;
    rayon.readOnly = true;
    row->addWidget(Kit::_inputField(m_rayon, QStringLiteral("Rayons"), rayon), 1);

    m_ajouter = SaleForm::ajouterButton(42, body);
    connect(m_ajouter, &QPushButton::clicked, this, [this] { _ajouterAuPanier(); });
    row->addWidget(m_ajouter, 0);
    col->addWidget(rowHost);
    return Kit::_card(body, Kit::CardVariant::C);
}

QWidget *NouvelleVentePage::buildValidationCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(SaleForm::cardHeader(Kit::KitIcon::CheckCircle, QStringLiteral("Validation de la vente")));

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
    remise.isInteger = true;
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
    second->addWidget(Kit::_labeledField(m_mode, QStringLiteral("Mode de paiement")), 1);

    m_valider = SaleForm::validerButton(body);
    connect(m_valider, &QPushButton::clicked, this, [this] { submitVente(); });
    second->addWidget(m_valider, 1);
    m_imprimer = new PrintReceiptBox(secondHost);
    second->addWidget(m_imprimer, 1);
    second->addWidget(new QWidget(secondHost), 1);
    col->addWidget(secondHost);
    setTabOrder(m_mode, m_valider);
    return Kit::_card(body, Kit::CardVariant::C);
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
    m_search->setFocus(Qt::OtherFocusReason);
    _calculerMontantNet();
}

QCoro::Task<> NouvelleVentePage::_chargerModesPaiement()
{
    QPointer<NouvelleVentePage> self(this);
    QStringList labels;
    try {
        const ApiReply reply =
            co_await Http::send(ApiRequest::get(searchPath(QString()), HeaderSet::AcceptToken).withOwner(this));
        if (!self)
            co_return;
        if (const std::optional<ProductSearchReply> parsed = TillSearch::read(reply); parsed && parsed->modes)
            labels = *parsed->modes;
    } catch (const std::exception &) {
        if (!self)
            co_return;
    }
    setModeLabels(labels);
}

void NouvelleVentePage::viderRecherche()
{
    m_searchTimer->stop();
    // A reply still on its way belongs to a text that is gone.
    ++m_searchesSent;
    m_results.clear();
    m_searching = false;
    m_search->setSearching(false);
    m_search->clearOptions();
    m_selectedProduct.reset();
    m_search->clearPick();
}

void NouvelleVentePage::_onRechercheProduit(const QString &text)
{
    m_searchTimer->stop();
    if (text.trimmed().isEmpty()) {
        viderRecherche();
        m_quantite->clear();
        m_rayon->clear();
        return;
    }
    m_searchTimer->start();
}

QCoro::Task<> NouvelleVentePage::_rechercherProduits(QString text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        m_results.clear();
        m_searching = false;
        m_search->setSearching(false);
        m_search->clearOptions();
        co_return;
    }
    QPointer<NouvelleVentePage> self(this);
    const quint64 serial = ++m_searchesSent;
    m_searching = true;
    m_search->setSearching(true);
    ApiReply reply;
    try {
        reply = co_await Http::send(ApiRequest::get(searchPath(text), HeaderSet::AcceptToken).withOwner(this));
    } catch (const std::exception &) {
        reply = ApiReply{};
    }
    if (!self || serial != m_searchesSent)
        co_return;
    const std::optional<ProductSearchReply> parsed = TillSearch::apply(reply, *m_search);
    m_searching = false;
    m_results = parsed ? parsed->produits : QList<QJsonObject>();
    if (parsed && parsed->modes && m_modeLabels.isEmpty())
        setModeLabels(*parsed->modes);
}

void NouvelleVentePage::_selectionnerProduit(const QJsonObject &product)
{
    m_selectedProduct = Product::id(product);
    m_rayon->setText(Shelf::ofProduct(product));
    m_quantite->setText(QStringLiteral("1"));
    m_quantiteFocusTimer->start();
}

QCoro::Task<> NouvelleVentePage::_ajouterAuPanier()
{
    if (m_adding)
        co_return;
    QPointer<NouvelleVentePage> self(this);
    m_adding = true;
    m_ajouter->setEnabled(false);
    const SaleCartCard::AddResult result = co_await m_cart->_ajouterAuPanier(m_selectedProduct, m_quantite->text());
    if (!self)
        co_return;
    m_adding = false;
    m_ajouter->setEnabled(true);
    if (result != SaleCartCard::AddResult::Added)
        co_return;
    m_quantite->clear();
    m_rayon->clear();
    m_search->clear();
    viderRecherche();
    m_searchFocusTimer->start();
    co_await m_cart->_chargerPanier();
}

void NouvelleVentePage::_calculerMontantNet()
{
    const double net = m_cart->totalGeneral() - Format::readAmountText(m_remise->text());
    m_net->setText(Format::fixed2(net < 0 ? 0.0 : net));
}

SaleReceipt NouvelleVentePage::_genererRecu() const
{
    SaleReceipt receipt;
    receipt.date = m_date->text();
    receipt.lines = m_cart->receiptLines();
    receipt.remise = Format::readAmountText(m_remise->text());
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
    // A sale without a line would record an empty invoice, one with a discount
    // above the total would record the discount as its total.
    if (const QString refusal = saleRefusal(m_cart->lines(), Format::readAmountText(m_remise->text()));
        !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    QPointer<NouvelleVentePage> self(this);
    m_submitting = true;
    m_valider->setEnabled(false);

    const qint64 remise = SaleForm::truncatedAmount(m_remise->text());
    const qint64 net = SaleForm::truncatedAmount(m_net->text());
    const JsonWriter body = JsonWriter()
                                .add(QStringLiteral("statuts"), SaleType::statuts(m_saleType))
                                .add(QStringLiteral("remise"), remise)
                                .add(QStringLiteral("montantTotal"), net + remise)
                                .add(QStringLiteral("montant_recu"), net)
                                .add(QStringLiteral("dateFacture"), m_date->text())
                                .add(QStringLiteral("mode_paiement_id"), m_modeNumber);
    std::optional<ApiReply> reply;
    try {
        reply = co_await Http::send(
            ApiRequest::post(QStringLiteral("ventes-store"), HeaderSet::JsonToken, body).withOwner(this));
    } catch (const std::exception &) {
        reply.reset();
    }
    if (!self)
        co_return;

    if (!reply) {
        showAppToast(QStringLiteral("Probleme du serveur"), false);
    } else if (reply->status != 200) {
        qDebug().noquote() << reply->status << QString::fromUtf8(reply->body);
        showAppToast(QStringLiteral("Erreur serveur"), false);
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
}
