/*
 * Runs the expenses page: a form that records an expense and, below it, one page of the server's
 * expenses with their total and a pager. Each list load bumps a serial, and only the latest load's
 * reply or failure reaches the fields that _refreshList redraws from (spinner, failure card, empty
 * state or table). Saving checks the amount, then asks m_repeat whether an expense whose first
 * send had an unknown outcome should go again, and reloads page 1 after it is saved. Deleting asks
 * for confirmation and reloads page 1 once the server did, or may have, deleted the row.
 */
#include "screens/admin/analyses/depenses.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "models/sales.h"
#include "screens/admin/admin_table.h"
#include "services/api_depenses.h"
#include "services/api_produits.h"
#include "services/api_reglements.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The page's accent, used by the heading icon, pager, spinner, total and table headings. The save
// button's stylesheet writes the same colour as #098A18 and fades this one to 55% when the button
// is disabled.
const QColor kExpensesGreen(0x09, 0x8A, 0x18);

// Numbered buttons only, with no label and no arrows. The pager is hidden when there is a single
// page, so a short list shows just the total.
Kit::PagerStyle expensesPager()
{
    Kit::PagerStyle style;
    style.showLabel = false;
    style.arrows = Kit::PagerStyle::Arrows::None;
    style.numbers = Kit::PagerStyle::Numbers::All;
    style.numberSize = 40;
    style.numberRadius = 10;
    style.numberGap = 4;
    style.accent = kExpensesGreen;
    style.numberBorder = Kit::Colors::border;
    style.numberColour = Theme::textGrey;
    style.currentLoads = false;
    style.hideWhenSinglePage = true;
    return style;
}

// The mode's name sits one level down, under "mode_paiements" inside the "mode_paiement" object. A
// missing or non-object "mode_paiement" reads as an empty object, so Format::text gets an
// undefined value.
QString modeLabelOf(const QJsonObject &expense)
{
    return Format::text(
        expense.value(QStringLiteral("mode_paiement")).toObject().value(QStringLiteral("mode_paiements")));
}

} // namespace

DepensesPage::DepensesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("depensesPage"));
    Kit::PageScrollLook pageLook;
    pageLook.seeThrough = true;
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Payments, QStringLiteral("Dépenses"),
                                                   QStringLiteral("Enregistrement et suivi des dépenses")),
                                   Kit::Banner::DarkGreen));
    col->addWidget(_buildDepenseForm());
    m_listHost = new QVBoxLayout;
    m_listHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_listHost);
    col->addStretch(1);

    // The list area is drawn once before any reply arrives, so it shows a state at once. The two
    // fetches that follow are started without waiting, so they run side by side.
    _refreshList();
    _fetchPaymentModes();
    _fetchDepenses(1);
}

// The fixed category choices. The dropdown hands the chosen text to m_categorie, which is sent as
// it is.
QStringList DepensesPage::categories()
{
    return {QStringLiteral("Electricité"), QStringLiteral("Salaires"), QStringLiteral("Autres")};
}

// The scrolling page is built see-through, so this fill is the background the cards sit on.
void DepensesPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF3, 0xF5, 0xF9));
}

// An empty result means the amount is accepted. The checks run in order: nothing typed gives the
// prompt, a text the parser refuses gives the parser's own reason, and a value read as 0 or below
// gives the invalid-amount text.
QString DepensesPage::amountRefusal(const QString &text)
{
    const Format::Typed amount = Format::readTypedFrancs(text);
    if (amount.isEmpty())
        return QStringLiteral("Entrer un montant");
    if (amount.isRefused())
        return amount.refusal;
    return amount.value > 0 ? QString() : Format::amountInvalidText();
}

// Lays out a label, 6 pixels, then the field. An error label is added, hidden, only when `error`
// is given, and _submitDepense shows it. The closing stretch keeps the field at the top of its
// grid cell when a neighbour is taller.
QWidget *DepensesPage::_buildTextField(QLineEdit *field, const QString &label, QLabel **error)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *l = Kit::plainLabel(label, Theme::font(13.5, QFont::DemiBold), Theme::textDark, box);
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l);
    col->addSpacing(6);
    Kit::_inputDecoration(field, Kit::InputLook::Expenses);
    field->setMinimumHeight(42);
    field->setFont(Theme::font(14));
    col->addWidget(field);
    if (error) {
        *error = new Kit::FieldErrorLabel(Theme::font(12), Theme::danger, box);
        (*error)->setContentsMargins(12, 4, 12, 0);
        (*error)->hide();
        col->addWidget(*error);
    }
    col->addStretch(1);
    return box;
}

// One row of five grid cells: category, amount, mode, label, then the save button.
QWidget *DepensesPage::_buildDepenseForm()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    Kit::CardHeadingLook headingLook;
    headingLook.iconColour = kExpensesGreen;
    headingLook.titleSize = 16;
    headingLook.below = 0;
    col->addWidget(Kit::cardHeading(Icons::Icon::AddCard, QStringLiteral("Nouvelle dépense"), headingLook));
    col->addSpacing(18);

    auto *row = new QGridLayout;
    row->setHorizontalSpacing(16);
    // Each callback holds a guarded pointer, so a callback that fires after the page is gone does
    // nothing.
    QPointer<DepensesPage> self(this);
    m_categorieDropdown = Kit::_buildDropdown(
        QStringLiteral("Choisir une catégorie"), Kit::textEntries(categories()), QVariant(),
        [self](const QVariant &v) {
            if (self)
                self->m_categorie = v.toString();
        },
        Kit::DropdownLook::Expenses);
    m_categorieDropdown->setObjectName(QStringLiteral("categorieDropdown"));
    row->addWidget(m_categorieDropdown, 0, 0, Qt::AlignTop);

    m_montant = new QLineEdit(body);
    m_montant->setObjectName(QStringLiteral("montantEdit"));
    row->addWidget(_buildTextField(m_montant, QStringLiteral("Entrer le montant"), &m_montantError), 0, 1,
                   Qt::AlignTop);
    Kit::amountField(m_montant);
    m_montantError->setObjectName(QStringLiteral("montantErrorLabel"));

    // This dropdown starts with no entries and shows as loading. Its entries come from
    // _fetchPaymentModes.
    m_modeDropdown = Kit::_buildDropdown(
        QStringLiteral("Mode de paiement"), {}, QVariant(),
        [self](const QVariant &v) {
            if (self)
                self->m_mode = v.toString();
        },
        Kit::DropdownLook::Expenses);
    m_modeDropdown->setObjectName(QStringLiteral("modeDropdown"));
    m_modeDropdown->setLoading(true);
    // Opening the dropdown while it is still empty loads the modes again, unless a load is already
    // running; m_modesLoading prevents a second request.
    Kit::reloadWhenOpenedEmpty(m_modeDropdown->comboBox(), [self] {
        if (self && !self->m_modesLoading)
            self->_fetchPaymentModes();
    });
    row->addWidget(m_modeDropdown, 0, 2, Qt::AlignTop);

    m_libelle = new QLineEdit(body);
    m_libelle->setObjectName(QStringLiteral("libelleEdit"));
    row->addWidget(_buildTextField(m_libelle, QStringLiteral("Libellé")), 0, 3, Qt::AlignTop);
    // The four fields share the width equally. The button's cell has no stretch, so it takes only
    // the button's own width.
    for (int c = 0; c < 4; ++c)
        row->setColumnStretch(c, 1);

    // Lined up with the fields under their labels.
    auto *buttonBox = new QWidget(body);
    auto *buttonCol = new QVBoxLayout(buttonBox);
    buttonCol->setContentsMargins(0, 0, 0, 0);
    buttonCol->setSpacing(6);
    // An empty label in the field labels' font, fixed to that font's line height. Together with
    // the column spacing of 6, which matches the fields' addSpacing(6), it puts the button level
    // with the inputs.
    QLabel *spacer = Kit::plainLabel(QString(), Theme::font(13.5, QFont::DemiBold), Theme::textDark, buttonBox);
    spacer->setFixedHeight(QFontMetrics(spacer->font()).height());
    buttonCol->addWidget(spacer);
    m_enregistrer = new QPushButton(QStringLiteral("Enregistrer"), buttonBox);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setFixedHeight(42);
    m_enregistrer->setCursor(Qt::PointingHandCursor);
    m_enregistrer->setIcon(Icons::icon(Icons::Icon::Save, Qt::white, 18));
    m_enregistrer->setFont(Theme::font(14, QFont::DemiBold));
    m_enregistrer->setStyleSheet(QStringLiteral("QPushButton { background: #098A18; color: white; border: none;"
                                                " border-radius: 10px; padding: 0 22px; }"
                                                "QPushButton:disabled { background: %1; }")
                                     .arg(Theme::rgba(kExpensesGreen, 0.55)));
    // The returned task is not awaited. m_saving and the disabled button stop a second click from
    // sending the expense again while the first send runs.
    connect(m_enregistrer, &QPushButton::clicked, this, [this] { _submitDepense(); });
    buttonCol->addWidget(m_enregistrer);
    buttonCol->addStretch(1);
    row->addWidget(buttonBox, 0, 4, Qt::AlignTop);
    col->addLayout(row);
    return Kit::_card(body, Kit::Card::Outlined);
}

// Fills the mode dropdown from the server. On failure the user is told through choiceListFailed
// and m_modes keeps its earlier entries.
QCoro::Task<> DepensesPage::_fetchPaymentModes()
{
    QPointer<DepensesPage> self(this);
    m_modesLoading = true;
    m_modeDropdown->setLoading(true);
    try {
        const QJsonArray modes = co_await ApiReglementsService(this).modesPaiement(HeaderSet::TokenOnly);
        if (!self)
            co_return;
        // Only the modes that have a name are offered; none of them is a failed load.
        QStringList labels;
        for (const QString &label : PaymentMode::labels(modes))
            if (!label.trimmed().isEmpty())
                labels << label;
        m_modes = labels;
        m_modeDropdown->setEntries(Kit::textEntries(m_modes));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Kit::choiceListFailed(e);
    }
    // Reached after a success and after a failure alike, so the dropdown stops showing as loading
    // in both cases. It is skipped only when the page is gone.
    m_modesLoading = false;
    m_modeDropdown->setLoading(false);
}

// Loads one page of expenses. Every call takes a new serial, and a reply or failure is used only
// if no later call was made. For example, pages 2 then 3 are asked quickly and page 2 answers
// last: page 2 is dropped. A dropped load returns before clearing the loading state; the newer
// load clears it when it ends.
QCoro::Task<> DepensesPage::_fetchDepenses(int page)
{
    QPointer<DepensesPage> self(this);
    const quint64 serial = ++m_loadsSent;
    Kit::_setLoading(m_listLoading, true, [this] { _refreshList(); });
    try {
        const QJsonObject envelope = co_await ApiDepensesService(this).listeDepenses(page);
        if (!self || serial != m_loadsSent)
            co_return; // a newer load was sent: its reply is the one shown
        {
            const QJsonValue inner = envelope.value(QStringLiteral("depenses"));
            if (!inner.isObject())
                throw ApiError(QStringLiteral("Réponse sans dépenses"), ApiError::Kind::Type);
            const QJsonObject paged = inner.toObject();
            // A page without its list is a failed load: the rows and total shown stay.
            const QJsonValue data = paged.value(QStringLiteral("data"));
            if (!data.isArray())
                throw ApiError(QStringLiteral("Réponse sans dépenses"), ApiError::Kind::Type);
            // Of a mixed list only the readable expenses are shown and counted.
            const Format::KeptRecords kept = Readable::keep(data.toArray(), &Readable::expense);
            const QList<QJsonObject> rows = kept.objects();
            // The total covers only the rows of this page that could be read, not every expense on
            // the server.
            double total = 0;
            for (const QJsonObject &expense : rows)
                total += Format::readAmount(expense.value(QStringLiteral("montant")));
            // A null or absent page number counts as 1. Any other value goes through
            // Format::readCount.
            const auto pageNumber = [&paged](const char *key) {
                const QJsonValue v = paged.value(QLatin1String(key));
                return v.isNull() || v.isUndefined() ? 1 : int(Format::readCount(v));
            };
            // No last page from Format::filledLastPage makes the whole reply a failed load.
            const std::optional<qint64> last =
                Format::filledLastPage(pageNumber("last_page"), pageNumber("current_page"), paged);
            if (!last)
                throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
            m_depenses = rows;
            // A reply that gives current_page as 0 or below is shown as page 1.
            m_currentPage = std::max(1, pageNumber("current_page"));
            m_lastPage = int(*last);
            m_total = total;
            m_unreadable = kept.unreadable;
            m_listLoaded = true;
            m_listFailure.clear();
        }
    } catch (const std::exception &e) {
        if (!self || serial != m_loadsSent)
            co_return;
        const QString failure = Kit::failureText(e);
        // Format::failureReplacesRows is told whether rows were loaded and are showing without a
        // failure, and decides whether this failure takes their place. m_failedPage is the page
        // the retry button loads.
        if (Kit::failureReplacesRows(m_listLoaded && m_listFailure.isEmpty(), failure)) {
            m_listFailure = failure;
            m_failedPage = page;
        }
    }
    Kit::_setLoading(m_listLoading, false, [this] { _refreshList(); });
}

// Validates the amount, settles any earlier unknown outcome with the user, sends the expense, then
// clears the form or reloads the list as the outcome calls for.
QCoro::Task<> DepensesPage::_submitDepense()
{
    if (m_saving)
        co_return;
    // An amount that is not whole francs above 0 is refused here rather than sent;
    // it goes as the text of its whole francs ("1 500" and "1.500" as "1500").
    const QString refusal = amountRefusal(m_montant->text());
    m_montantError->setText(refusal);
    m_montantError->setVisible(!refusal.isEmpty());
    if (!refusal.isEmpty())
        co_return;
    // The amount is read again for its value and sent as the text of that whole number.
    const QString montant = QString::number(Format::readTypedFrancs(m_montant->text()).value);

    QPointer<DepensesPage> self(this);
    // The same expense after an unknown outcome: the user says whether to send it again.
    const QStringList values{montant, m_libelle->text(), m_categorie.value_or(QString()), m_mode.value_or(QString())};
    // When m_repeat asks the user, this call stops here. Its callback starts _submitDepense again
    // if the user chooses to send.
    if (m_repeat.ask(this, values, QStringLiteral("Enregistrer à nouveau cette dépense ?"),
                     shownAfterUnknown(montant, m_libelle->text()), [self] {
                         if (self)
                             self->_submitDepense();
                     }))
        co_return;
    // Both stay set until the send, and any awaited reload, has finished.
    m_saving = true;
    m_enregistrer->setEnabled(false);
    bool reload = false;
    bool unknown = false;
    try {
        const WriteReply outcome =
            co_await ApiDepensesService(this).newDepense(montant, m_libelle->text(), m_categorie, m_mode);
        if (!self)
            co_return;
        // On success the form and both dropdowns are emptied, and the values are forgotten, so the
        // same expense can later be entered again without a question.
        if (outcome.ok) {
            m_montant->clear();
            m_libelle->clear();
            m_categorie.reset();
            m_mode.reset();
            m_categorieDropdown->setValue(QVariant());
            m_modeDropdown->setValue(QVariant());
            showAppToast(outcome.message, true);
            reload = true;
            m_repeat.forget(values);
        } else {
            showAppToast(outcome.message, false);
        }
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        // A lost answer: the expense may be recorded, the list read again shows it.
        unknown = e.isUnknownOutcome();
        // The error's own message is shown only for an unknown outcome; any other API error shows
        // a generic message.
        showAppToast(unknown ? e.message() : QStringLiteral("Une erreur est survenue"), false);
    }
    if (unknown) {
        // Not sent again unasked, from this page or another; the list the server
        // holds is shown before "Enregistrer" comes back.
        m_repeat.remember(values);
        // Awaited, so "Enregistrer" stays disabled until the list is read again. shownAfterUnknown
        // later counts matches in this freshly read first page. After a plain success the reload
        // at the next branch is not awaited.
        co_await _fetchDepenses(1);
        if (!self)
            co_return;
    } else if (reload) {
        _fetchDepenses(1);
    }
    m_saving = false;
    m_enregistrer->setEnabled(true);
}

// Builds the text of the question asked before sending again. A row matches on its exact label and
// its amount read as a number. For example, libelle "Loyer" with montant "1500", and two such rows
// on the shown page, gives a text naming 2 expenses. When the list failed to load, nothing can be
// counted.
QString DepensesPage::shownAfterUnknown(const QString &montant, const QString &libelle) const
{
    if (!m_listFailure.isEmpty())
        return QStringLiteral("Le serveur n'a pas confirmé le premier envoi et la liste n'a pas pu être relue : "
                              "elle est peut-être déjà enregistrée.");
    int same = 0;
    for (const QJsonObject &row : m_depenses)
        if (Format::text(row.value(QStringLiteral("libelle"))) == libelle &&
            Format::readAmount(row.value(QStringLiteral("montant"))) == montant.toDouble())
            ++same;
    if (same > 0)
        return QStringLiteral("Le serveur n'a pas confirmé le premier envoi, mais la liste relue montre déjà %1 "
                              "dépense(s) « %2 » de %3 GNF : l'enregistrer à nouveau ferait un doublon.")
            .arg(same)
            .arg(libelle, Format::money(montant.toDouble()));
    return QStringLiteral("Le serveur n'a pas confirmé le premier envoi, et la première page de la liste relue ne "
                          "la montre pas.");
}

// Nothing is deleted until the user confirms. The confirmation callback is guarded, so it does
// nothing if the page has gone.
void DepensesPage::_confirmDelete(qint64 id)
{
    QPointer<DepensesPage> self(this);
    Kit::_confirmDelete(this, QStringLiteral("Voulez-vous vraiment supprimer cette dépense ?"),
                        QStringLiteral("Cette action est irréversible."), [self, id] {
                            if (self)
                                self->_deleteDepenses(id);
                        });
}

// Deletes one expense and reports the result in a toast: the server's message on success,
// otherwise the failure without its prefix.
QCoro::Task<> DepensesPage::_deleteDepenses(qint64 id)
{
    QPointer<DepensesPage> self(this);
    const Kit::Attempt<QString> done = co_await Kit::attempt(ApiProduitsService(this).deleteDepenses(id));
    if (!self)
        co_return;
    showAppToast(done.ok() ? *done.value : ApiError::stripPrefix(done.failure), done.ok());
    // Deleted, or perhaps deleted: the list shows what the server holds.
    if (done.ok() || done.unknown)
        _fetchDepenses(1);
}

// Rebuilds the list area from the member fields, showing exactly one of: the spinner, the failure
// card, or the card with its footer.
void DepensesPage::_refreshList()
{
    while (QLayoutItem *item = m_listHost->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden first, because deleteLater removes the widget only later, from the event
            // loop, and until then it would still show beside its replacement.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_listLoading) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("depensesLoading"));
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 40, 0, 40);
        h->addStretch(1);
        h->addWidget(new Kit::Spinner(kExpensesGreen, 32, 3, box));
        h->addStretch(1);
        m_listHost->addWidget(box);
        // Each new widget is shown explicitly, because it is added to a page that may already be
        // visible.
        box->show();
        return;
    }
    if (!m_listFailure.isEmpty()) {
        // The retry reloads the page whose load failed, not page 1.
        auto *failure = new Kit::FailureState([this] { _fetchDepenses(m_failedPage); });
        failure->setText(m_listFailure);
        QWidget *card = Kit::_card(failure, Kit::Card::Outlined);
        card->setObjectName(QStringLiteral("depensesListCard"));
        m_listHost->addWidget(card);
        card->show();
        return;
    }
    // An empty page with no failure gets the empty state, but the footer below is still built,
    // with a total of 0.
    QWidget *card = Kit::_card(m_depenses.isEmpty() ? _emptyState() : _buildDepensesTable(), Kit::Card::Outlined);
    card->setObjectName(QStringLiteral("depensesListCard"));
    m_listHost->addWidget(card);
    card->show();

    auto *after = new QWidget;
    after->setObjectName(QStringLiteral("depensesFooter"));
    auto *col = new QVBoxLayout(after);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    QLabel *note = Kit::unreadableNote(after);
    // Shows how many records Readable::keep left out as unreadable.
    Kit::showUnreadable(note, m_unreadable);
    col->addWidget(note);
    auto *totalLine = new QHBoxLayout;
    totalLine->addStretch(1);
    auto *box = new QFrame(after);
    box->setObjectName(QStringLiteral("totalBox"));
    box->setStyleSheet(QStringLiteral("QFrame#totalBox { background: white; border: 1px solid #E5E9F0;"
                                      " border-radius: 12px; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    auto *icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap(Icons::Icon::Wallet, kExpensesGreen, 20));
    row->addWidget(icon);
    row->addWidget(
        Kit::plainLabel(QStringLiteral("Montant total : "), Theme::font(14, QFont::Medium), Theme::textGrey, box));
    QLabel *value = Kit::plainLabel(Format::money(m_total), Theme::font(16, QFont::Bold), kExpensesGreen, box);
    value->setObjectName(QStringLiteral("totalValueLabel"));
    row->addWidget(value);
    totalLine->addWidget(box);
    col->addLayout(totalLine);

    QPointer<DepensesPage> self(this);
    // The pager is rebuilt on each redraw from the current and last page. A choice goes through
    // changePage, which keeps the pager where it was on screen.
    Kit::Pagination *pager = Kit::_buildPagination(
        m_currentPage, m_lastPage,
        [self](int page) {
            if (self)
                self->changePage(page);
        },
        expensesPager(), after);
    pager->setObjectName(QStringLiteral("depensesPager"));
    auto *pagerLine = new QHBoxLayout;
    pagerLine->addStretch(1);
    pagerLine->addWidget(pager);
    pagerLine->addStretch(1);
    col->addLayout(pagerLine);
    m_listHost->addWidget(after);
    after->show();
}

QWidget *DepensesPage::_emptyState()
{
    QWidget *empty =
        Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue, QStringLiteral("Aucune dépense enregistrée"),
                              QStringLiteral("Ajoutez une dépense via le formulaire ci-dessus."));
    empty->setObjectName(QStringLiteral("depensesEmptyState"));
    return empty;
}

QWidget *DepensesPage::_buildDepensesTable()
{
    // Starts from the shared look, then sets this page's heights, colours and tint. The line is
    // set again after the border so that both match.
    Kit::TableLook look = AdminTables::look();
    look.headerHeight = 48;
    look.rowHeight = 56;
    look.headerFill = QColor(0xF8, 0xFA, 0xFC);
    look.headerText = kExpensesGreen;
    look.border = Kit::Colors::border;
    look.line = look.border;
    look.tint = Kit::RowTint::PaleBlueGrey;
    QPointer<DepensesPage> self(this);
    const QColor blue = Kit::Colors::linkBlue;
    const QList<Kit::ListColumn> columns{
        AdminTables::number(),
        Kit::ListColumn::textColumn(QStringLiteral("CREE LE"), 0,
                                    [](const QJsonObject &e) {
                                        const QJsonValue created = e.value(QStringLiteral("created_at"));
                                        // A creation date that is not a string leaves the cell
                                        // blank instead of showing a wrong date.
                                        return created.isString() ? Format::isoToDisplayDate(Format::text(created))
                                                                  : QString();
                                    }),
        Kit::ListColumn::cellColumn(QStringLiteral("CATEGORIES"), 0,
                                    [blue](const Kit::ListRow &r) {
                                        return AdminTables::chip(
                                            Format::text(r.record.value(QStringLiteral("categories"))), blue,
                                            Kit::withOpacity(blue, 0.1), 12);
                                    }),
        Kit::ListColumn::textColumn(QStringLiteral("MODE DE PAIEMENT"), 0, modeLabelOf),
        Kit::ListColumn::cellColumn(QStringLiteral("MONTANT"), 0,
                                    [](const Kit::ListRow &r) {
                                        return Kit::ListCell(Format::money(r.record.value(QStringLiteral("montant"))),
                                                             QColor(), QFont::Bold);
                                    }),
        Kit::ListColumn::actionsColumn(
            QStringLiteral("SUPPRIMER"), 0,
            [self](const Kit::ListRow &r) -> QList<Kit::RowAction> {
                // The row's delete button leads to _confirmDelete with that row's id, so a
                // deletion always passes through the confirmation.
                const QJsonValue id = r.record.value(QStringLiteral("id"));
                return {Kit::RowAction::fixed(
                    Kit::FixedAction::Supprimer, QStringLiteral("supprimerButton"),
                    Kit::withRowId(self, id, [](DepensesPage *page, qint64 rowId) { page->_confirmDelete(rowId); }))};
            }),
    };
    auto *table = new Kit::RecordTable(columns, look);
    table->setObjectName(QStringLiteral("depensesTable"));
    table->setRows(m_depenses);
    return table;
}

// Loads another page. The scroll anchor is taken from the current pager before the load, because
// _refreshList replaces that pager; the position is restored only if the page still exists.
QCoro::Task<> DepensesPage::changePage(int page)
{
    QPointer<DepensesPage> self(this);
    // The pager is made anew with the page: it comes back where it was in the view.
    Kit::ScrollAnchor anchor(findChild<Kit::Pagination *>(QStringLiteral("depensesPager")));
    co_await _fetchDepenses(page);
    if (self)
        anchor.restore();
}
