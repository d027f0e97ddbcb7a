/*
 * Holds the parts shared by the till and the credit sale forms, and the common `SaleFormPage`
 * base. The `SaleForm` helpers build the two styled buttons, the product options and the
 * whole-number amounts the sale requests send. A subclass constructs `SaleFormPage` with its
 * `Form`, then calls `buildPage`. `buildPage` creates the product row before the cart (the row is
 * handed the cart), and asks the subclass for its validation card before creating
 * `CartValidation`, which uses the `m_valider` and `m_remiseCell` that card sets. `submitVente`
 * runs its checks in order, then lets `CartValidation` send `sendSale`, printing the receipt
 * before the reload and resetting the amounts afterwards.
 */
#include "screens/admin/ventes/sale_form.h"

#include "core/format.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/wrap_layout.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/shared/cart_validation.h"
#include "screens/admin/shared/sale_entries.h"
#include "screens/admin/ventes/print_box.h"
#include "screens/admin/ventes/sale_cart.h"
#include "services/api_ventes.h"
#include "services/receipt_printing.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace SaleForm {

namespace {

// The pixmap is 36×36 at a device pixel ratio of 2, so it is drawn as an 18×18 logical icon. Both
// strokes run from 3.5 to 14.5 around the centre (9, 9), giving a cross 11 units wide.
QIcon plusIcon()
{
    QPixmap pm(36, 36);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
    p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
    return QIcon(pm);
}

} // namespace

QPushButton *ajouterButton(int height, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Ajouter"), parent);
    b->setObjectName(QStringLiteral("ajouterButton"));
    b->setIcon(plusIcon());
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(height);
    b->setFont(Theme::font(14, QFont::DemiBold));
    // Arguments in order: brand for the normal background, dark green on hover, grey300 when
    // disabled.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                    " border-radius: 10px; padding: 0 20px; }"
                                    "QPushButton:hover { background: %2; }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::grey300)));
    return b;
}

QPushButton *validerButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("Valider la vente"), parent);
    b->setObjectName(QStringLiteral("validerButton"));
    b->setIcon(Icons::icon(Icons::Icon::Check, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(48);
    b->setFont(Theme::font(15, QFont::Bold));
    // The gradient runs left to right, from brand to dark green; a disabled button turns flat
    // grey300.
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 12px;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::darkGreen), Theme::rgba(Theme::grey300)));
    return b;
}

// Each product is kept whole as the option's data (`QVariant` of the object), and the options keep
// the order of `produits`.
QList<Kit::AutocompleteField::Option> productOptions(const QList<QJsonObject> &produits,
                                                     QString (*text)(const QJsonObject &))
{
    QList<Kit::AutocompleteField::Option> out;
    out.reserve(produits.size());
    for (const QJsonObject &p : produits)
        out.append(Kit::AutocompleteField::Option{text(p), QVariant(p)});
    return out;
}

// Any amount that `truncatedInteger` refuses comes out as 0; a value of 1234.9 becomes 1234.
qint64 truncatedAmount(const QString &text)
{
    // Out of the range of a GNF amount, NaN or infinite reads as unreadable.
    return Format::truncatedInteger(Format::readAmountText(text)).value_or(0);
}

// A cart total that `truncatedInteger` refuses is sent as 0, the same fallback as
// `truncatedAmount`.
qint64 cartTotal(const SaleCartCard *cart)
{
    return Format::truncatedInteger(cart->totalGeneral()).value_or(0);
}

} // namespace SaleForm

// `cartEmpty` tells whether the cart read after an unanswered sale came back empty; `buildPage`
// hands both texts to `CartValidation`.
QString SaleForm::unknownSaleText(bool cartEmpty)
{
    return cartEmpty ? QStringLiteral("Le serveur n'a pas confirmé la vente ; le panier rechargé est vide : elle a "
                                      "été enregistrée, vérifiez le journal avant de recommencer")
                     : QStringLiteral("Le serveur n'a pas confirmé la vente ; le panier a été rechargé : "
                                      "vérifiez avant de recommencer");
}

// ---------------------------------------------------------------- SaleFormPage

SaleFormPage::Form::Form(QString name, Icons::Icon bannerIcon, QString bannerTitle, int searchDelayMs,
                         int ajouterHeight)
    : objectName(std::move(name))
    , icon(std::move(bannerIcon))
    , title(std::move(bannerTitle))
{
    // Only the search delay and the "Ajouter" height differ between forms; the focus delay is
    // always `kFocusDelayMs`.
    row.searchDelayMs = searchDelayMs;
    row.focusDelayMs = kFocusDelayMs;
    row.ajouterHeight = ajouterHeight;
}

// Nothing is built here: the subclass must call `buildPage`. The sale type starts at
// `SaleType::defaultKey()`.
SaleFormPage::SaleFormPage(Form form, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_saleType(SaleType::defaultKey())
{
    setObjectName(m_form.objectName);
}

void SaleFormPage::buildPage()
{
    auto *content = new QWidget;
    m_content = content;
    content->setObjectName(QStringLiteral("pageContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(m_form.icon, m_form.title), Kit::Banner::DeepToBrand));
    col->addSpacing(10);
    QWidget *productCard = buildProductCard();
    col->addWidget(productCard);
    m_cart = new SaleCartCard(m_form.cart, content);
    // `m_row` was created inside `buildProductCard` just above, so it exists by the time the cart
    // is set on it.
    m_row->setCart(m_cart);
    col->addWidget(m_cart);
    // The subclass's card must set `m_valider` and `m_remiseCell` here, since `CartValidation` and
    // `lockWhileSent` read them below.
    col->addWidget(buildValidationCard());
    col->addStretch(1);
    m_stack = Kit::loadingThenScrolling(this, content, Theme::grey300, {{60, 14, 16}, {120, 14, 16}, {250, 14, 0}});
    // Each successful cart load recomputes the net from the new total before showing the total
    // cells again; a failed load only hides them.
    connect(m_cart, &SaleCartCard::cartLoaded, this, [this] {
        _calculerMontantNet();
        showTotals(true);
    });
    connect(m_cart, &SaleCartCard::cartLoadFailed, this, [this] { showTotals(false); });
    m_validation = new CartValidation(m_cart, m_valider,
                                      {ApiVenteService::venteDefault(), QStringLiteral("Probleme du serveur"),
                                       SaleForm::unknownSaleText(true), SaleForm::unknownSaleText(false)},
                                      this);
    // While a sale is being sent, the product card and the discount cell are locked, so neither
    // the lines nor the discount can change under it.
    m_validation->lockWhileSent({productCard, m_remiseCell});
}

void SaleFormPage::showTotals(bool shown)
{
    for (QWidget *cell : std::as_const(m_totalCells))
        cell->setVisible(shown);
}

QWidget *SaleFormPage::headedBody(Icons::Icon icon, const QString &title, QVBoxLayout *&col)
{
    auto *body = new QWidget;
    col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(Kit::cardHeading(icon, title));
    return body;
}

QWidget *SaleFormPage::buildProductCard()
{
    QVBoxLayout *col = nullptr;
    QWidget *body = headedBody(Icons::Icon::Search, QStringLiteral("Ajouter un produit"), col);
    // In both branches the row hands each cell back through the callback. Wrapped or not, cells
    // are bottom-aligned, so fields line up at their bottom edges.
    if (m_form.wrapProductRow) {
        // One row that wraps when the page is narrow, so that "Ajouter" is never clipped.
        auto *rowHost = new QWidget(body);
        rowHost->setObjectName(QStringLiteral("productRow"));
        auto *row = new WrapLayout(rowHost, 12, 12, Qt::AlignBottom);
        m_row = new SaleProductRow(
            m_form.row, body, [row](QWidget *cell, int stretch) { row->addWidget(cell, stretch); }, this);
        col->addWidget(rowHost);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        m_row = new SaleProductRow(
            m_form.row, body, [row](QWidget *cell, int stretch) { row->addWidget(cell, stretch, Qt::AlignBottom); },
            this);
        col->addLayout(row);
    }
    return Kit::_card(body, m_form.variant);
}

QWidget *SaleFormPage::makeTypeDropdown()
{
    // A choice in the dropdown only stores its key in `m_saleType`; the value the dropdown starts
    // from is the default key set in the constructor.
    m_type = Kit::_buildDropdown(QStringLiteral("Choisir le type"), Shared::saleTypeEntries(), m_saleType,
                                 [this](const QVariant &v) { m_saleType = v.toString(); });
    m_type->setObjectName(QStringLiteral("typeDropdown"));
    return m_type;
}

QWidget *SaleFormPage::makeRemise(QWidget *body)
{
    m_remise = new QLineEdit(body);
    m_remise->setObjectName(QStringLiteral("remiseEdit"));
    Kit::InputFieldOptions remise;
    remise.rule = Kit::NumberRule::Amount;
    // The net is recomputed on every change of the discount text, not only on valid values.
    remise.onChanged = [this](const QString &) { _calculerMontantNet(); };
    m_remiseCell = Kit::_inputField(m_remise, QStringLiteral("Remise"), remise);
    return m_remiseCell;
}

QWidget *SaleFormPage::makeNet(QWidget *body)
{
    m_net = new QLineEdit(body);
    m_net->setObjectName(QStringLiteral("netEdit"));
    Kit::InputFieldOptions net;
    net.readOnly = true;
    return totalCell(Kit::_inputField(m_net, QStringLiteral("Montant Net à payer"), net));
}

QWidget *SaleFormPage::totalCell(QWidget *cell)
{
    // Keeping the size while hidden stops the validation card's layout from shifting when a failed
    // load hides the net.
    QSizePolicy policy = cell->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    cell->setSizePolicy(policy);
    m_totalCells.append(cell);
    return cell;
}

QLineEdit *SaleFormPage::dateField(const QString &objectName, QWidget *body)
{
    auto *field = new QLineEdit(body);
    field->setObjectName(objectName);
    Kit::_dateInputDecoration(field);
    field->setMinimumHeight(42);
    Kit::openDatePickerOnClick(field, Kit::DateTheme::Green);
    return field;
}

QWidget *SaleFormPage::makeDate(QWidget *body)
{
    m_date = dateField(QStringLiteral("dateEdit"), body);
    return Kit::_labeledField(m_date, QStringLiteral("Date de vente"));
}

QWidget *SaleFormPage::makeMode(QWidget *body)
{
    m_mode = new QComboBox(body);
    m_mode->setObjectName(QStringLiteral("modeCombo"));
    Kit::_dropdownDecoration(m_mode);
    m_mode->setMinimumHeight(42);
    // `activated` fires only on a user choice. An item without data leaves `m_modeNumber` at its
    // previous value (1 at first).
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_mode->itemData(index);
        if (v.isValid())
            m_modeNumber = v.toInt();
    });
    // Opening the combo while it is empty triggers another load of the payment modes.
    Kit::reloadWhenOpenedEmpty(m_mode, [this] { _chargerModesPaiement(); });
    return Kit::_labeledField(m_mode, QStringLiteral("Mode de paiement"));
}

void SaleFormPage::addDivider(QVBoxLayout *col, QWidget *body)
{
    col->addSpacing(16);
    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(Theme::grey200)));
    col->addWidget(divider);
    col->addSpacing(16);
}

// The list is rebuilt from scratch, then the stored mode number is selected again. If no item
// carries that number, `findData` gives -1 and the combo shows no selection.
void SaleFormPage::setModeLabels(const QStringList &labels)
{
    m_modeLabels = labels;
    m_mode->clear();
    for (const Kit::DropdownEntry &e :
         Shared::_paymentModeItem(PaymentMode::numbered(labels), Shared::ModeItemBy::Number))
        m_mode->addItem(e.text, e.value);
    m_mode->setCurrentIndex(m_mode->findData(m_modeNumber));
}

// Overlapping loads are dropped through `m_modesLoading`. `self` is checked after the await on
// both paths, so a page destroyed meanwhile is never touched. The flag is cleared only when the
// page still exists.
QCoro::Task<> SaleFormPage::_chargerModesPaiement()
{
    if (m_modesLoading)
        co_return;
    QPointer<SaleFormPage> self(this);
    m_modesLoading = true;
    try {
        const QStringList labels = co_await modesRequest();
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

void SaleFormPage::_selectionnerProduit(const QJsonObject &product)
{
    m_row->selectionner(product);
}

QCoro::Task<> SaleFormPage::_ajouterAuPanier()
{
    return m_row->ajouterAuPanier();
}

// The net is read back from the displayed text of `m_net`, so the receipt prints what the page
// shows.
SaleReceipt SaleFormPage::_genererRecu() const
{
    SaleReceipt receipt;
    receipt.date = m_date->text();
    receipt.lines = m_cart->receiptLines();
    receipt.remise = double(Kit::readNumberField(m_remise).value);
    receipt.net = Format::readAmountText(m_net->text());
    return receipt;
}

// A null failure text means the print went through; a toast is shown only when there is a failure
// and the page still exists.
QCoro::Task<> SaleFormPage::_imprimerFacture()
{
    QPointer<SaleFormPage> self(this);
    const QString failure = co_await ReceiptPrinting::imprimerRecu(_genererRecu());
    if (self && !failure.isNull())
        showAppToast(failure, false);
}

QCoro::Task<> SaleFormPage::printIfAsked()
{
    if (m_imprimer->isChecked())
        co_await _imprimerFacture();
}

// The checks run in this order, and each one that refuses stops with a toast: a validation already
// running, the lines' state, any refused amount field, the discount against the cart, then the
// form's own `saleRefusal`. Only then is `sendSale` handed to `CartValidation`.
QCoro::Task<> SaleFormPage::submitVente()
{
    if (m_validation->isRunning())
        co_return;
    // Lines not yet, or no longer, the server's would record the total of other lines.
    if (const QString refusal = m_validation->cartRefusal(); !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    // Amounts shown refused are never sent as other numbers.
    if (const std::optional<QString> refused = Kit::firstRefusal(amountFields())) {
        showAppToast(*refused, false);
        co_return;
    }
    // A discount above the total would record the discount as the total.
    if (const QString refusal = m_cart->refusal(double(Kit::readNumberField(m_remise).value)); !refusal.isNull()) {
        showAppToast(refusal, false);
        co_return;
    }
    if (const std::optional<QString> refusal = saleRefusal()) {
        showAppToast(*refusal, false);
        co_return;
    }
    QPointer<SaleFormPage> self(this);
    CartValidation::OnRecorded recorded;
    // The receipt is of the lines still shown, before the reload empties them.
    recorded.beforeReload = [this] { return printIfAsked(); };
    recorded.reset = [this] { resetAmounts(); };
    // When the form does not ask for the reload first, the success text is shown first and the
    // reload runs behind it.
    recorded.successFirst = !m_form.reloadBeforeSuccess;
    const CartValidation::Outcome outcome = co_await m_validation->run([this] { return sendSale(); }, recorded);
    if (!self)
        co_return;
    // The next sale starts from the keyboard: the button just pressed lost the focus
    // while it was disabled.
    if (outcome == CartValidation::Outcome::Recorded)
        m_row->search()->setFocus(Qt::OtherFocusReason);
}
