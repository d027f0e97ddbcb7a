#include "screens/admin/ventes/sale_product_row.h"

#include "core/query.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timers.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/sales.h"
#include "screens/admin/shared/product_rows.h"
#include "screens/admin/ventes/sale_cart.h"
#include "screens/admin/ventes/sale_form.h"
#include "services/api_ventes.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

SaleProductRow::SaleProductRow(const Options &options, QWidget *body, const Place &place, QWidget *page)
    : QObject(page)
    , m_page(page)
{
    m_searchTimer = Kit::singleShotTimer(this, options.searchDelayMs);
    m_quantiteFocusTimer = Kit::singleShotTimer(this, options.focusDelayMs);
    m_searchFocusTimer = Kit::singleShotTimer(this, options.focusDelayMs);

    // Each cell goes into the layout as soon as it is made: the tab order is the
    // order in which they join the form.
    m_search = new Kit::AutocompleteField(body);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher un produit..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    Kit::_inputDecoration(m_search, Kit::InputLook::Sales);
    m_search->setMinimumHeight(42);
    m_search->setPopupWidth(350);
    m_search->setPopupMaxHeight(300);
    m_search->setRowHeight(56);
    m_search->setRowPainter(Shared::productRowPainter());
    if (!options.emptyText.isNull())
        m_search->setEmptyText(options.emptyText);
    place(Kit::_labeledField(m_search, QStringLiteral("Choisir un produit")), 3);

    m_quantite = new QLineEdit(body);
    m_quantite->setObjectName(QStringLiteral("quantiteEdit"));
    Kit::InputFieldOptions qte;
    qte.rule = Kit::NumberRule::Quantity;
    qte.onFieldSubmitted = [this] { ajouterAuPanier(); };
    place(Kit::_inputField(m_quantite, QStringLiteral("Qté"), qte), 1);
    // A pick moves on to the quantity: the digits typed meanwhile go there.
    m_search->setHandOff(m_quantite);

    m_rayon = new QLineEdit(body);
    m_rayon->setObjectName(QStringLiteral("rayonEdit"));
    Kit::InputFieldOptions rayon;
    rayon.readOnly = true;
    place(Kit::_inputField(m_rayon, QStringLiteral("Rayons"), rayon), 1);

    m_ajouter = SaleForm::ajouterButton(options.ajouterHeight, body);
    connect(m_ajouter, &QPushButton::clicked, this, [this] { ajouterAuPanier(); });
    place(m_ajouter, 0);

    connect(m_searchTimer, &QTimer::timeout, this, &SaleProductRow::searchDue);
    connect(m_quantiteFocusTimer, &QTimer::timeout, this, [this] {
        m_quantite->setFocus(Qt::OtherFocusReason);
        m_quantite->selectAll();
    });
    connect(m_searchFocusTimer, &QTimer::timeout, this, [this] { m_search->setFocus(Qt::OtherFocusReason); });
    connect(m_search, &Kit::AutocompleteField::picked, this,
            [this](const QString &, const QVariant &record) { selectionner(record.toJsonObject()); });
    // The product added is the one the search field names: once its text changes
    // the pick is gone.
    connect(m_search, &Kit::AutocompleteField::pickDropped, this, [this] { m_selectedProduct.reset(); });
    // The fields a pick filled keep their values through edits of the product text,
    // erasing it included; only the clear button (or the next pick) empties them.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, &SaleProductRow::clearFields);
}

bool SaleProductRow::isSearching() const
{
    return m_search->isSearching();
}

void SaleProductRow::startSearchTimer()
{
    Kit::Debounce::start(m_searchTimer);
}

QCoro::Task<std::optional<SaleProductRow::Fetched>> SaleProductRow::fetch(quint64 serial, QString text, bool bareArray)
{
    QPointer<SaleProductRow> self(this);
    Fetched fetched;
    try {
        fetched.reply = co_await ApiVenteService(m_page).rechercherProduits(text, bareArray);
    } catch (const std::exception &e) {
        fetched.reply = ProductSearchReply{};
        fetched.failure = Kit::failureText(e);
    }
    if (!self || serial != m_searchSequence)
        co_return std::nullopt;
    co_return fetched;
}

void SaleProductRow::showSearchFailure(const QString &text)
{
    showAppToast(text, false);
    m_search->setSearching(false);
    m_search->clearOptions();
    // Not even the empty list's "Aucun produit trouvé", until the next keystroke.
    m_search->closePopup();
}

void SaleProductRow::viderRecherche()
{
    m_searchTimer->stop();
    // A reply still on its way belongs to a text that is gone.
    ++m_searchSequence;
    m_results.clear();
    m_search->setSearching(false);
    m_search->clearOptions();
    m_selectedProduct.reset();
    m_search->clearPick();
}

void SaleProductRow::clearFields()
{
    m_quantite->clear();
    m_rayon->clear();
}

void SaleProductRow::selectionner(const QJsonObject &product)
{
    m_selectedProduct = Product::id(product);
    m_rayon->setText(Shelf::ofProduct(product));
    m_quantite->setText(QStringLiteral("1"));
    m_quantiteFocusTimer->start();
}

QCoro::Task<> SaleProductRow::ajouterAuPanier()
{
    if (m_adding)
        co_return;
    QPointer<SaleProductRow> self(this);
    m_adding = true;
    m_ajouter->setEnabled(false);
    // Named: GCC 12 destroys twice a temporary converted for a coroutine's parameter.
    std::function<void()> again = [self] {
        if (self)
            self->ajouterAuPanier();
    };
    const SaleCartCard::AddResult result =
        co_await m_cart->_ajouterAuPanier(m_selectedProduct, m_quantite->text(), std::move(again));
    if (!self)
        co_return;
    m_adding = false;
    m_ajouter->setEnabled(true);
    if (result != SaleCartCard::AddResult::Added)
        co_return;
    clearFields();
    m_search->clear();
    viderRecherche();
    m_searchFocusTimer->start();
    co_await m_cart->_chargerPanier();
}
