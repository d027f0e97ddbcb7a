/*
 * Builds the counter-sale page on top of SaleFormPage, adding a keyboard product search, its own
 * validation card and the request that validates the sale. Each edit of the search field goes to
 * _onRechercheProduit, which marks a search pending and starts the row's timer; when the row emits
 * searchDue, _rechercherProduits fetches the products under a fresh serial and fills the
 * autocomplete and the row's results. The initial load fetches the cart and the payment modes
 * together, then shows the form and computes the net. sendSale builds its request from the cart
 * total, the discount, the date, the sale type and the chosen mode.
 */
#include "screens/admin/ventes/nouvelle_vente.h"

#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/wrap_layout.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/sale_entries.h"
#include "screens/admin/ventes/print_box.h"
#include "services/api_ventes.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// ------------------------------------------------------------------ TillSearch

namespace TillSearch {

// Delegates to SaleForm::productOptions, with Product::designation chosen as the field that gives
// each option its text.
QList<Kit::AutocompleteField::Option> options(const QList<QJsonObject> &produits)
{
    return SaleForm::productOptions(produits, Product::designation);
}

// The searching state is ended before the options are replaced, so the field never shows the new
// options still marked as pending.
void fill(const ProductSearchReply &parsed, Kit::AutocompleteField &field)
{
    field.setSearching(false);
    field.setOptions(options(parsed.produits));
}

} // namespace TillSearch

// ------------------------------------------------------------ NouvelleVentePage

namespace {

// The delay passed here is kSearchDelayMs, 300 ms, the wait used by the product row's search
// timer; the empty text is shown when a search returns no product.
SaleFormPage::Form tillForm()
{
    SaleFormPage::Form form(QStringLiteral("nouvelleVentePage"), Icons::Icon::Cart, QStringLiteral("Nouvelle vente"),
                            NouvelleVentePage::kSearchDelayMs, 42);
    form.row.emptyText = QStringLiteral("Aucun produit trouvé");
    form.wrapProductRow = true;
    form.variant = Kit::Card::SoftOutlinedRoomy;
    return form;
}

} // namespace

NouvelleVentePage::NouvelleVentePage(QWidget *parent)
    : SaleFormPage(tillForm(), parent)
{
    // The page is built before the connections, since they reach m_row and its search field.
    buildPage();
    // The search runs on the field's text at the moment the timer fires, not on the text of the
    // key that started it.
    connect(m_row, &SaleProductRow::searchDue, this, [this] { _rechercherProduits(m_row->search()->text()); });
    connect(m_row->search(), &Kit::AutocompleteField::userEdited, this, &NouvelleVentePage::_onRechercheProduit);
    // The returned task is not awaited; the coroutine guards itself with a QPointer after each
    // suspension.
    _chargerDonneesInitiales();
}

NouvelleVentePage::~NouvelleVentePage() = default;

QWidget *NouvelleVentePage::buildValidationCard()
{
    QVBoxLayout *col = nullptr;
    QWidget *body = headedBody(Icons::Icon::CheckCircle, QStringLiteral("Validation de la vente"), col);

    // Cells of a quarter of the width each, wrapping onto new lines when too narrow.
    auto *firstHost = new QWidget(body);
    firstHost->setObjectName(QStringLiteral("validationFirstRow"));
    auto *first = new WrapLayout(firstHost, 10, 16, Qt::AlignTop);
    // Each cell is added with stretch 1, so the four cells of a row share its width equally until
    // the WrapLayout breaks them onto new lines.
    first->addWidget(makeTypeDropdown(), 1);
    first->addWidget(makeRemise(body), 1);
    first->addWidget(makeNet(body), 1);
    first->addWidget(makeDate(body), 1);
    col->addWidget(firstHost);
    addDivider(col, body);

    auto *secondHost = new QWidget(body);
    secondHost->setObjectName(QStringLiteral("validationSecondRow"));
    auto *second = new WrapLayout(secondHost, 10, 16, Qt::AlignVCenter);
    second->addWidget(makeMode(body), 1);
    m_valider = SaleForm::validerButton(body);
    connect(m_valider, &QPushButton::clicked, this, [this] { submitVente(); });
    second->addWidget(m_valider, 1);
    m_imprimer = new PrintReceiptBox(secondHost);
    second->addWidget(m_imprimer, 1);
    // An empty fourth cell keeps the button and the print box at a quarter of the width each,
    // aligned with the cells of the first row.
    second->addWidget(new QWidget(secondHost), 1);
    col->addWidget(secondHost);
    setTabOrder(m_mode, m_valider);
    return Kit::_card(body, Kit::Card::SoftOutlinedRoomy);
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
    // The page may have been destroyed while the cart was loading; nothing of it may be touched
    // then.
    if (!self)
        co_return;
    co_await modes;
    if (!self)
        co_return;
    m_loading = false;
    m_stack->setCurrentIndex(1);
    // The cashier types a product name first.
    m_row->search()->setFocus(Qt::OtherFocusReason);
    // The net is computed last, once the loaded cart total and the "0" discount are both in place.
    _calculerMontantNet();
}

QCoro::Task<QStringList> NouvelleVentePage::modesRequest()
{
    return ApiVenteService(this).modesPaiementVente();
}

void NouvelleVentePage::_onRechercheProduit(const QString &text)
{
    // Whitespace-only text clears the row rather than starting a search.
    if (text.trimmed().isEmpty()) {
        m_row->viderRecherche();
        return;
    }
    // From the key on the search is pending: the list says so, not that nothing
    // was found, and a reply for the text before this key is no longer shown.
    m_row->nextSearch();
    m_row->search()->setSearching(true);
    m_row->startSearchTimer();
}

QCoro::Task<> NouvelleVentePage::_rechercherProduits(QString text)
{
    Kit::AutocompleteField *search = m_row->search();
    // The text is held by value, so it stays valid across the suspension below.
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
    // An empty result means there is nothing to show, either because the page is gone or because
    // the fetch returned none for this serial.
    const std::optional<SaleProductRow::Fetched> fetched = co_await m_row->fetch(serial, text, false);
    if (!self || !fetched)
        co_return;
    if (!fetched->failure) {
        TillSearch::fill(fetched->reply, *search);
        m_row->setResults(fetched->reply.produits);
        // Modes carried by a search reply are used only when none are known yet.
        if (fetched->reply.modes && m_modeLabels.isEmpty())
            setModeLabels(*fetched->reply.modes);
        co_return;
    }
    // Not "Aucun produit trouvé": the results of an earlier text are gone.
    m_row->setResults({});
    m_row->showSearchFailure(*fetched->failure);
}

void NouvelleVentePage::_calculerMontantNet()
{
    // A discount its rule refuses counts 0 here; the sale refuses it.
    const double net = m_cart->totalGeneral() - double(Kit::readNumberField(m_remise).value);
    m_net->setText(Format::fixed2(net < 0 ? 0.0 : net));
}

QList<QPair<const QLineEdit *, QString>> NouvelleVentePage::amountFields() const
{
    // The discount is the only amount field this page declares to the base form, under the label
    // "Remise".
    return {{m_remise, QStringLiteral("Remise")}};
}

QCoro::Task<WriteReply> NouvelleVentePage::sendSale()
{
    CounterSaleRequest request;
    request.statuts = SaleType::statuts(m_saleType);
    request.remise = Kit::readNumberField(m_remise).value;
    // The total of the lines shown, which are the server's (the validation waits for them).
    request.montantTotal = SaleForm::cartTotal(m_cart);
    // Example: a total of 150 with a discount of 20 sends a received amount of 130.
    request.montantRecu = request.montantTotal - request.remise;
    request.dateFacture = m_date->text();
    request.modePaiementId = m_modeNumber;
    return ApiVenteService(this).validerVente(std::move(request));
}

// Clears the net and puts the discount back to "0", the same starting value the initial load
// writes.
void NouvelleVentePage::resetAmounts()
{
    m_net->clear();
    m_remise->setText(QStringLiteral("0"));
}
