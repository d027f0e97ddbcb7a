/*
 * Builds the modal dialog that creates or edits one product and sends it to the server. The
 * constructor stacks a header, a grid of seven labelled fields, a TVA box and two buttons on a
 * panel inside a scroll area, and the dialog covers the whole page window with a dimmed backdrop.
 * User edits go through the pricing handlers, which rewrite the other price or untick the TVA box,
 * and then through keepValues, which hands the values to the host page. submit checks the fields,
 * awaits the create or update request, then empties the fields, accepts and awaits the host's
 * reload. fitToWindow and layoutFields rerun on every resize or move, picking one or three
 * columns.
 */
#include "screens/admin/produits/product_dialog.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/product_pricing.h"
#include "services/api_produits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

// Called by submit on the values returned to the page, so the next creation starts with the same
// shelf and TVA state but empty texts.
void ProductFormValues::clearTexts()
{
    designation.clear();
    prixCession.clear();
    prixPublic.clear();
    quantite.clear();
    datePeremption.clear();
    qrcode.clear();
}

// The box is created without a parent; the grid takes ownership once layoutFields adds it, and
// layoutFields also replaces the width set here.
QWidget *_buildField(QWidget *field, const QString &label, int width)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("productFieldBox"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    QLabel *l = Kit::plainLabel(label, Theme::font(13.5, QFont::DemiBold), Theme::textDark, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l);
    col->addWidget(field);
    box->setFixedWidth(width);
    return box;
}

namespace {

// A filled button is the main action and fades to half-opacity brand colour while disabled, which
// is how the busy submit button looks; an unfilled one is the white outlined style used by
// "Quitter".
QPushButton *dialogButton(const QString &text, bool filled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(44);
    b->setMinimumWidth(120);
    b->setFont(Theme::font(14, QFont::DemiBold));
    if (filled)
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                        " padding: 0 22px; }"
                                        "QPushButton:disabled { background: %2; }")
                             .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::brand, 0.5)));
    else
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                        " border-radius: 10px; padding: 0 22px; }")
                             .arg(Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey300)));
    return b;
}

// Opens the date picker from a click on the read-only field (or Enter / Space).
class DateOpener : public QObject
{
public:
    // Parented to the field, so it is deleted with it; making the field read-only means its text
    // changes only through the picker or through code.
    DateOpener(QLineEdit *field, bool fromField)
        : QObject(field)
        , m_field(field)
        , m_fromField(fromField)
    {
        field->setReadOnly(true);
        field->setCursor(Qt::PointingHandCursor);
        field->installEventFilter(this);
    }

protected:
    // A mouse press, or Return, Enter or Space, opens the picker and is consumed, so the field
    // itself never receives it; every other event passes through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        bool open = event->type() == QEvent::MouseButtonPress;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            open = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
        }
        if (!open)
            return false;
        m_field->clearFocus();
        // In edit mode the picker starts from the field's current date as read by
        // Kit::initialDateFor; in creation mode it starts from today.
        const QDate initial = m_fromField ? Kit::initialDateFor(m_field->text()) : QDate::currentDate();
        auto *dialog = new Kit::DatePickerDialog(initial, Kit::DateTheme::Default, m_field);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The picker is a child of the field and the connection's context is the field, and the
        // guard checks once more before writing the chosen date.
        QPointer<QLineEdit> field(m_field);
        connect(dialog, &QDialog::accepted, m_field, [field, dialog] {
            if (field)
                field->setText(dialog->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
        });
        dialog->open();
        return true;
    }

private:
    QLineEdit *m_field;
    bool m_fromField;
};

QLineEdit *textField(const QString &name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setText(text);
    // Same minimum height as the shelf holder, so all grid rows line up.
    e->setMinimumHeight(46);
    // Gives the field the shared modal styling through Kit::_modalFieldDecoration.
    Kit::_modalFieldDecoration(e);
    return e;
}

// Whether the prices a dialog opens with carry the TVA.
bool pricesHoldTva(const ProductFormValues &v)
{
    const Format::Typed cession = Format::readTypedFrancs(v.prixCession);
    const Format::Typed pub = Format::readTypedFrancs(v.prixPublic);
    // Any price that is empty or refused by readTypedFrancs makes this false, so an edit dialog
    // opened with a missing price starts with the box unticked.
    return cession.hasValue() && pub.hasValue() && ProductPricing::holdsTva(cession.value, pub.value);
}

} // namespace

ProductDialog::ProductDialog(Mode mode, qint64 productId, const ProductFormValues &values,
                             const std::optional<QJsonArray> &shelves, ProductDialogHost host, QWidget *page)
    : QDialog(page, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mode(mode)
    , m_productId(productId)
    , m_host(std::move(host))
    // The box says what the prices hold: a new product's stays ticked only over
    // prices that carry the TVA (or none yet), a product's is ticked when its do.
    , m_tva(mode == Mode::Create
                ? values.tva && ((values.prixCession.isEmpty() && values.prixPublic.isEmpty()) ||
                                 ProductPricing::publicWithTva(ProductPricing::readPrice(values.prixCession)) ==
                                     ProductPricing::readPrice(values.prixPublic))
                : pricesHoldTva(values))
    , m_rayonId(values.rayonId)
{
    setObjectName(mode == Mode::Edit ? QStringLiteral("productEditDialog") : QStringLiteral("productCreateDialog"));
    // The translucent window, together with paintEvent's half-opaque black fill, dims the page
    // behind the panel; WA_DeleteOnClose means the dialog is gone once accept or reject returns
    // control, which submit relies on.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productDialogScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(m_scroll);

    auto *holder = new QWidget;
    auto *holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    Kit::Surface::Look look;
    look.radius = 16;
    look.padding = kPanelPadding;
    auto *surface = new Kit::Surface(look, holder);
    m_panel = surface;
    m_panel->setObjectName(QStringLiteral("productDialogPanel"));
    m_panel->setMaximumWidth(kMaxWidth);
    // The panel is capped at kMaxWidth; layoutFields uses the same cap when it has to estimate the
    // width before the first layout.
    holderRow->addWidget(m_panel, 1, Qt::AlignTop);
    auto *holderCol = new QVBoxLayout;
    holderCol->addStretch();
    holderRow->addLayout(holderCol);
    m_scroll->setWidget(holder);

    QVBoxLayout *body = surface->body();
    body->setSpacing(0);

    // Header: the icon on a pale green square and the title.
    Kit::CardHeadingLook headingLook;
    headingLook.tile = 40;
    headingLook.titleSize = 18;
    headingLook.titleName = QStringLiteral("dialogTitleLabel");
    headingLook.wrapTitle = true;
    headingLook.gap = 12;
    headingLook.below = 0;
    body->addWidget(Kit::cardHeading(mode == Mode::Edit ? Icons::Icon::Edit : Icons::Icon::AddBox,
                                     mode == Mode::Edit ? editTitle() : createTitle(), headingLook));
    body->addSpacing(16);
    auto *divider = new QFrame(m_panel);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::rgba(Theme::grey300)));
    body->addWidget(divider);
    body->addSpacing(20);

    m_fieldsBox = new QWidget(m_panel);
    m_grid = new QGridLayout(m_fieldsBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(18);
    body->addWidget(m_fieldsBox);
    // buildFields must run before setShelves, which fills the combo it creates.
    buildFields(values);
    if (shelves)
        setShelves(*shelves);

    {
        body->addSpacing(18);
        m_tvaBox = new QCheckBox(tvaText(), m_panel);
        m_tvaBox->setObjectName(QStringLiteral("tvaCheckBox"));
        m_tvaBox->setFont(Theme::font(14));
        // Setting the initial state here does not call onTvaToggled, so opening the dialog never
        // rewrites "Prix Public".
        m_tvaBox->setChecked(m_tva);
        // Connected after the initial state: the rule acts only when the box changes.
        connect(m_tvaBox, &QCheckBox::toggled, this, &ProductDialog::onTvaToggled);
        body->addWidget(m_tvaBox);
    }

    body->addSpacing(26);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    m_quitter = dialogButton(QStringLiteral("Quitter"), false, m_panel);
    m_quitter->setObjectName(QStringLiteral("quitterButton"));
    // Routed through reject, which ignores the click while a request runs.
    connect(m_quitter, &QPushButton::clicked, this, &ProductDialog::reject);
    buttons->addWidget(m_quitter);
    m_submit =
        dialogButton(mode == Mode::Edit ? QStringLiteral("Modifier") : QStringLiteral("Soumettre"), true, m_panel);
    m_submit->setObjectName(mode == Mode::Edit ? QStringLiteral("modifierButton") : QStringLiteral("soumettreButton"));
    // The task submit returns is dropped here; the QCoro coroutine keeps running across its awaits
    // on its own.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(m_submit);
    body->addLayout(buttons);

    // Resizes of the scroll viewport relayout the fields, and resizes or moves of the page window
    // refit the dialog over it, both handled in eventFilter.
    m_scroll->viewport()->installEventFilter(this);
    if (QWidget *w = page ? page->window() : nullptr)
        w->installEventFilter(this);
    // Sets the geometry and the column count before the first show, so the dialog does not open
    // with the placeholder widths.
    fitToWindow();
}

void ProductDialog::buildFields(const ProductFormValues &values)
{
    // "Catégorie": the shelves, or a spinner until they are loaded.
    auto *shelfHolder = new QWidget(m_fieldsBox);
    auto *shelfStack = new QVBoxLayout(shelfHolder);
    shelfStack->setContentsMargins(0, 0, 0, 0);
    m_shelfCombo = new QComboBox(shelfHolder);
    m_shelfCombo->setObjectName(QStringLiteral("categorieCombo"));
    m_shelfCombo->setMinimumHeight(46);
    m_shelfCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_shelfCombo->setMinimumContentsLength(8);
    Kit::_modalFieldDecoration(m_shelfCombo);
    m_shelfCombo->setVisible(false);
    auto *spinner = new QProgressBar(shelfHolder);
    m_shelfSpinner = spinner;
    spinner->setObjectName(QStringLiteral("shelfSpinner"));
    // A range of 0 to 0 makes the bar an endless busy indicator; it shows until setShelves swaps
    // it for the combo.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedHeight(6);
    shelfStack->addWidget(m_shelfCombo);
    shelfStack->addWidget(spinner);
    shelfHolder->setMinimumHeight(46);
    // activated fires only on a user's choice, so setShelves' setCurrentIndex never overwrites
    // m_rayonId.
    connect(m_shelfCombo, &QComboBox::activated, this, [this](int index) {
        m_rayonId = m_shelfCombo->itemData(index).toLongLong();
        keepValues();
    });

    m_designation = textField(QStringLiteral("designationEdit"), values.designation, m_fieldsBox);
    Kit::_upperCaseInput(m_designation);
    connect(m_designation, &QLineEdit::textChanged, this, [this] { keepValues(); });

    // Prices in whole francs and the stock in whole units, read as typed: a text
    // their rule refuses is shown red and the save refuses it.
    m_prixCession = textField(QStringLiteral("prixCessionEdit"), values.prixCession, m_fieldsBox);
    Kit::amountField(m_prixCession);
    // textEdited fires only for typing, not for setText, so the price each handler writes into the
    // other field does not start the other handler: no loop.
    connect(m_prixCession, &QLineEdit::textEdited, this, &ProductDialog::onCessionEdited);

    m_prixPublic = textField(QStringLiteral("prixPublicEdit"), values.prixPublic, m_fieldsBox);
    Kit::amountField(m_prixPublic);
    connect(m_prixPublic, &QLineEdit::textEdited, this, &ProductDialog::onPublicEdited);
    // textChanged also catches the setText from a "Prix Cession" edit or a TVA tick, so keepValues
    // may run twice for one edit; "Prix Cession" has no such link, and its writes are followed by
    // the handlers' own keepValues.
    connect(m_prixPublic, &QLineEdit::textChanged, this, [this] { keepValues(); });

    m_quantite = textField(QStringLiteral("quantiteEdit"), values.quantite, m_fieldsBox);
    Kit::QuantityBounds stock;
    stock.min = 0; // a product may be out of stock
    Kit::quantityField(m_quantite, stock);
    connect(m_quantite, &QLineEdit::textChanged, this, [this] { keepValues(); });

    m_date = textField(QStringLiteral("datePeremptionEdit"), values.datePeremption, m_fieldsBox);
    // Edit mode opens the picker on the product's current date; creation mode opens it on today.
    new DateOpener(m_date, m_mode == Mode::Edit);
    connect(m_date, &QLineEdit::textChanged, this, [this] { keepValues(); });

    m_qrcode = textField(QStringLiteral("qrcodeEdit"), values.qrcode, m_fieldsBox);
    connect(m_qrcode, &QLineEdit::textChanged, this, [this] { keepValues(); });

    // The order sets grid positions: with three columns, Catégorie, Désignation and Prix Cession
    // fill row 0, Prix Public, Quantité and Date Péremption row 1, and QRCODE sits alone on row 2.
    const QList<QPair<QWidget *, QString>> fields{
        {shelfHolder, QStringLiteral("Catégorie")},
        {m_designation, QStringLiteral("Désignation")},
        {m_prixCession, QStringLiteral("Prix Cession")},
        {m_prixPublic, QStringLiteral("Prix Public")},
        {m_quantite, QStringLiteral("Quantité")},
        {m_date, QStringLiteral("Date Péremption")},
        {m_qrcode, QStringLiteral("QRCODE")},
    };
    for (const auto &[field, label] : fields)
        m_fieldBoxes.append(_buildField(field, label, kMinFieldWidth));
}

void ProductDialog::setShelves(const QJsonArray &shelves)
{
    // Each call replaces the whole list, so shelves that arrive late simply fill the combo.
    m_shelfCombo->clear();
    int current = -1;
    for (const QJsonValue &v : shelves) {
        const QJsonObject shelf = v.toObject();
        const qint64 id = shelf.value(QStringLiteral("id")).toInteger();
        m_shelfCombo->addItem(Format::plainText(shelf.value(QStringLiteral("rayons")).toString()), id);
        // If two shelves share the product's id, the first one is selected.
        if (m_rayonId && *m_rayonId == id && current < 0)
            current = m_shelfCombo->count() - 1;
    }
    // A shelf id that no shelf carries selects nothing, and is still the product's.
    m_shelfCombo->setCurrentIndex(current);
    m_shelfCombo->setVisible(true);
    m_shelfSpinner->setVisible(false);
}

int ProductDialog::fieldWidth(int available)
{
    // The 40 is the two 20-pixel column gaps. With 604 available, (604 - 40) / 3 = 188, which is
    // at least 180, so three fields of 188; with 570, (570 - 40) / 3 = 176 is too narrow, so one
    // field of the full 570.
    const int third = (available - 40) / 3;
    return third >= kMinFieldWidth ? third : available;
}

void ProductDialog::layoutFields()
{
    // Before the first layout the fields box has width 0, so the width is estimated from the
    // dialog: a 1000-pixel dialog gives min(900, 960) - 56 = 844.
    const int available = m_fieldsBox->width() > 0 ? m_fieldsBox->width()
                                                   : qMin(kMaxWidth, width() - 2 * kWindowMargin) - 2 * kPanelPadding;
    const int w = fieldWidth(available);
    // fieldWidth returns the whole width exactly when it falls back to a single column.
    const int columns = w == available ? 1 : 3;
    for (QWidget *box : m_fieldBoxes)
        box->setFixedWidth(w);
    // Widths follow every resize, but the grid is rebuilt only when the column count changes.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Every box is removed before any is added again, so each one takes its new row i / columns
    // and column i % columns.
    for (QWidget *box : m_fieldBoxes)
        m_grid->removeWidget(box);
    for (int i = 0; i < m_fieldBoxes.size(); ++i)
        m_grid->addWidget(m_fieldBoxes[i], i / columns, i % columns, Qt::AlignLeft | Qt::AlignTop);
}

void ProductDialog::fitToWindow()
{
    if (QWidget *p = parentWidget()) {
        QWidget *w = p->window();
        // The frameless dialog takes the top-level window's global rectangle, so the backdrop
        // covers it exactly.
        setGeometry(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    }
    layoutFields();
}

ProductFormValues ProductDialog::values() const
{
    ProductFormValues v;
    v.designation = m_designation->text();
    v.prixCession = m_prixCession->text();
    v.prixPublic = m_prixPublic->text();
    v.quantite = m_quantite->text();
    v.datePeremption = m_date->text();
    v.qrcode = m_qrcode->text();
    // Taken from the member, not the combo, so a shelf id missing from the loaded list is still
    // sent.
    v.rayonId = m_rayonId;
    v.tva = m_tva;
    return v;
}

void ProductDialog::keepValues()
{
    // m_qrcode is the last field buildFields creates, so a non-null one means values() can read
    // every field; keep is empty for edit dialogs and after a successful submit.
    if (m_host.keep && m_qrcode)
        m_host.keep(values());
}

void ProductDialog::onCessionEdited(const QString &text)
{
    // Only the text of "Prix Public" changes; the focus and caret stay here.
    m_prixPublic->setText(
        ProductPricing::priceText(ProductPricing::publicFromCession(ProductPricing::readPrice(text))));
    // The TVA box is checked again against the newly computed "Prix Public".
    matchTvaBox();
    keepValues();
}

// A hand edit prices without the TVA: the box then says so.
void ProductDialog::matchTvaBox()
{
    const Format::Typed pub = Format::readTypedFrancs(m_prixPublic->text());
    // The box is only ever unticked here; setChecked(false) emits toggled, and onTvaToggled then
    // clears m_tva without touching the prices.
    if (m_tvaBox->isChecked() && (!pub.hasValue() || ProductPricing::publicWithTva(ProductPricing::readPrice(
                                                         m_prixCession->text())) != pub.value))
        m_tvaBox->setChecked(false);
}

void ProductDialog::onPublicEdited(const QString &text)
{
    // The edit dialog's rule runs one way only: "Prix Public" leaves "Prix Cession" as it is.
    if (m_mode == Mode::Create)
        m_prixCession->setText(
            ProductPricing::priceText(ProductPricing::cessionFromPublic(ProductPricing::readPrice(text))));
    matchTvaBox();
    keepValues();
}

void ProductDialog::onTvaToggled(bool ticked)
{
    m_tva = ticked;
    // Ticking rewrites "Prix Public" as the cession price with the TVA; unticking leaves both
    // prices as they are.
    if (ticked)
        m_prixPublic->setText(
            ProductPricing::priceText(ProductPricing::publicWithTva(ProductPricing::readPrice(m_prixCession->text()))));
    keepValues();
}

void ProductDialog::setBusy(bool busy)
{
    m_busy = busy;
    // The button stays disabled for as long as the request runs, and submit and reject both check
    // m_busy.
    m_submit->setEnabled(!busy);
}

void ProductDialog::keyPressEvent(QKeyEvent *event)
{
    // Never "Quitter" as the default button: Enter keeps what was typed.
    if (!Kit::enterPressesFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

void ProductDialog::reject()
{
    // The request that runs decides how the dialog ends.
    if (m_busy)
        return;
    QDialog::reject();
}

QCoro::Task<> ProductDialog::submit()
{
    if (m_busy)
        co_return;
    const ProductFormValues v = values();
    // A designation of spaces only is no name.
    if (v.designation.trimmed().isEmpty() || v.quantite.isEmpty() || v.prixCession.isEmpty() ||
        v.prixPublic.isEmpty() || v.datePeremption.isEmpty() || !v.rayonId) {
        showAppToast(missingText(), false);
        co_return;
    }

    // The dialog can be destroyed during an await, so it and the page are guarded and the host is
    // copied: its callbacks are still needed after accept deletes the dialog.
    QPointer<ProductDialog> self(this);
    QPointer<QWidget> page(parentWidget());
    const ProductDialogHost host = m_host;
    setBusy(true);
    if (host.setLoading)
        host.setLoading(true);

    ProductPayload payload;
    payload.rayonId = *v.rayonId;
    payload.designation = v.designation.trimmed();
    payload.qrcode = v.qrcode.trimmed();
    payload.datePeremption = v.datePeremption.trimmed();
    // Asks each field's rule in the order quantity, public, cession, and keeps the first refusal's
    // message; the numbers read just below are never sent when there is one.
    std::optional<QString> failure = Kit::firstRefusal({{m_quantite, QString()},
                                                        {m_prixPublic, QStringLiteral("Prix Public")},
                                                        {m_prixCession, QStringLiteral("Prix Cession")}});
    payload.quantite = Kit::readNumberField(m_quantite).value;
    payload.prixPublic = double(Kit::readNumberField(m_prixPublic).value);
    payload.prixCession = double(Kit::readNumberField(m_prixCession).value);

    QString message;
    bool unknown = false;
    if (!failure) {
        ApiProduitsService api(this);
        Kit::Attempt<QString> done;
        // One co_await per statement: GCC 12 mishandles co_await inside ?:.
        if (m_mode == Mode::Edit)
            done = co_await Kit::attempt(api.updateProduit(m_productId, payload));
        else
            done = co_await Kit::attempt(api.newProduits(payload));
        if (!self)
            co_return;
        if (done.ok())
            message = *done.value;
        else
            failure = done.failure;
        // unknown means the request's outcome could not be known; its failure text is then shown
        // as a non-success toast, not treated as an error.
        unknown = done.unknown;
    }

    if (unknown) {
        // The product may be recorded: the dialog closes on the list read again,
        // which shows what the server holds before anyone saves it twice.
        message = *failure;
        failure.reset();
    }
    if (failure) {
        // On failure the fields keep what was typed and the dialog becomes usable again, so the
        // user can correct the values and retry.
        showAppToast(failure->replace(QStringLiteral("Exception: "), QString()), false);
        setBusy(false);
        if (host.setLoading)
            host.setLoading(false);
        co_return;
    }

    showAppToast(message, !unknown);
    // The page's copy keeps the shelf and the TVA state for the next product while its texts are
    // emptied.
    ProductFormValues kept = values();
    kept.clearTexts();
    if (host.keep)
        host.keep(kept);
    m_busy = false;
    m_host.keep = nullptr; // the emptied fields below are not the page's values any more
    m_designation->clear();
    m_prixCession->clear();
    m_prixPublic->clear();
    m_quantite->clear();
    m_date->clear();
    m_qrcode->clear();
    accept(); // deleted once closed: nothing below touches the dialog
    if (host.reload) {
        // The reload is awaited after the dialog is gone; only the page guard is checked
        // afterwards.
        const std::optional<QString> reloadError = co_await host.reload();
        if (!page)
            co_return;
        if (reloadError)
            showAppToast(*reloadError, false);
    }
    // The loading bars go off after the reload whether or not it failed, unless the page itself
    // has closed.
    if (page && host.setLoading)
        host.setLoading(false);
}

void ProductDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An alpha of 138 out of 255 darkens the window by a little over half.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ProductDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutFields();
}

void ProductDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page window may have moved or resized between construction and show, so the geometry is
    // taken again.
    fitToWindow();
}

bool ProductDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Viewport resizes only change the field columns; every other watched object is the page
    // window.
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Resize)
            layoutFields();
        return QDialog::eventFilter(watched, event);
    }
    // Keeps the dialog covering the page window as it moves or resizes.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}
