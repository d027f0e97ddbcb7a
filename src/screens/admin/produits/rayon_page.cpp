/*
 * Shows the catalogue's shelves in one card, with a field to add a shelf and per-row buttons to
 * rename or delete one. A stacked area holds four pages: skeleton, failure, empty message and
 * table. _refreshView picks one of them from three pieces of state: m_loading, m_error and the
 * optional m_rows. loadRayons is the only code that fills that state. enregistrer, modifier and
 * _deleteRayon call it after a write is answered, or after a failure whose outcome is unknown, so
 * the list shown always comes back from the server. Each coroutine holds a QPointer to the page
 * and stops if the page was destroyed while it waited.
 */
#include "screens/admin/produits/rayon_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "services/api_produits.h"

#include <QDialog>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Must follow the order in which the constructor adds pages to m_area (skeleton, failure state,
// empty state, table), because setCurrentIndex uses these values as page indexes.
enum AreaIndex { Loading, Error, Empty, Table };

// The disabled style uses the same colour at half opacity, so a button disabled during a save
// still reads as the same button.
QPushButton *rayonButton(Icons::Icon icon, const QString &label, const QColor &colour, QWidget *parent)
{
    auto *b = new QPushButton(Icons::icon(icon, Qt::white, 18), label, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(46);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                    " padding: 0 18px; font-weight: 600; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(Theme::rgba(colour), Theme::rgba(colour, 0.5)));
    return b;
}

// Text for a failure toast: the error's display text after ApiError::stripPrefix.
QString errorText(const ApiError &e)
{
    return ApiError::stripPrefix(e.displayText());
}

} // namespace

RayonPage::RayonPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rayonPage"));
    QVBoxLayout *col = Kit::scrollingPage(this, Theme::background);

    // The chip stays hidden until a list has been loaded; _refreshView shows it and sets its
    // number.
    m_countChip = new QLabel(this);
    m_countChip->setObjectName(QStringLiteral("countChipLabel"));
    m_countChip->setTextFormat(Qt::PlainText);
    m_countChip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 14px;"
                                              " padding: 4px 14px; font-weight: 700; }")
                                   .arg(Theme::rgba(Qt::white, 0.2)));
    m_countChip->setAlignment(Qt::AlignCenter);
    m_countChip->setMinimumSize(48, 30);
    m_countChip->hide();
    col->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::Warehouse, QStringLiteral("Gestion des rayons"),
                                                   QStringLiteral("Organisation de l'espace de vente"), m_countChip)));

    auto *card = Kit::_card(Kit::Card::OutlinedFlush);
    QVBoxLayout *body = card->body();
    auto *heading = new QHBoxLayout;
    auto *headingIcon = new QLabel(card);
    headingIcon->setPixmap(Icons::pixmap(Icons::Icon::Inventory, Theme::brand, 20));
    heading->addWidget(headingIcon);
    heading->addSpacing(8);
    heading->addWidget(Kit::plainLabel(QStringLiteral("Ajouter / rechercher un rayon"),
                                       Theme::font(15, QFont::DemiBold), Theme::textDark, card));
    heading->addStretch(1);
    body->addLayout(heading);
    body->addSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_field = new QLineEdit(card);
    m_field->setObjectName(QStringLiteral("rayonEdit"));
    m_field->setMinimumHeight(46);
    Kit::InputDecoration deco;
    deco.look = Kit::InputLook::Base;
    deco.hint = QStringLiteral("Rechercher ou saisir un rayon...");
    deco.icon = Icons::Icon::Search;
    Kit::_inputDecoration(m_field, deco);
    m_field->setPlaceholderText(deco.hint);
    Kit::_upperCaseInput(m_field);
    row->addWidget(m_field, 1);
    m_enregistrer = rayonButton(Icons::Icon::Check, QStringLiteral("Enregistrer"), Theme::brand, card);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    row->addWidget(m_enregistrer);
    auto *imprimer = rayonButton(Icons::Icon::Print, QStringLiteral("Imprimer"), Theme::blue, card);
    imprimer->setObjectName(QStringLiteral("imprimerButton"));
    // It prints nothing: shown disabled rather than silently doing nothing.
    imprimer->setEnabled(false);
    row->addWidget(imprimer);
    body->addLayout(row);
    body->addSpacing(18);

    m_area = new QStackedWidget(card);
    m_area->addWidget(Kit::_tableSkeletonLoader());
    // The failure state's retry callback starts a new loadRayons; the Task it returns is not kept.
    m_failure = new Kit::FailureState([this] { loadRayons(); }, m_area);
    m_area->addWidget(m_failure);
    QWidget *empty =
        Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue, QStringLiteral("Aucun rayon enregistré"),
                              QStringLiteral("Ajoutez votre premier rayon via le champ ci-dessus."));
    empty->setObjectName(QStringLiteral("emptyState"));
    m_area->addWidget(empty);
    // The action lambdas are stored in the table and may run later, so they capture this QPointer
    // rather than this; Kit::withRowId receives it with the row's id.
    QPointer<RayonPage> self(this);
    // Reads the name from the "rayons" key; a missing or non-string value gives an empty name
    // rather than a converted number.
    auto nameOf = [](const QJsonObject &shelf) {
        const QJsonValue nameValue = shelf.value(QStringLiteral("rayons"));
        return nameValue.isString() ? Format::plainText(nameValue.toString()) : QString();
    };
    QList<Kit::ListColumn> columns{
        Kit::ListColumn::cellColumn(QStringLiteral("N°"), 0,
                                    [](const Kit::ListRow &r) { return Kit::ListCell(QString::number(r.number)); }),
        Kit::ListColumn::textColumn(QStringLiteral("DATE"), 0,
                                    [](const QJsonObject &shelf) {
                                        // created_at goes through Format::text, then _formatDate;
                                        // a blank value gives an empty cell.
                                        return _formatDate(Format::text(shelf.value(QStringLiteral("created_at"))));
                                    }),
        Kit::ListColumn::cellColumn(
            QStringLiteral("RAYON"), 0,
            [nameOf](const Kit::ListRow &r) { return Kit::ListCell(nameOf(r.record), QColor(), QFont::DemiBold); }),
        Kit::ListColumn::actionsColumn(
            QStringLiteral("ACTIONS"), 0,
            [self, nameOf](const Kit::ListRow &r) -> QList<Kit::RowAction> {
                // The name is captured when the actions are built, so the edit dialog opens
                // pre-filled with the name this row shows.
                const QJsonValue id = r.record.value(QStringLiteral("id"));
                const QString name = nameOf(r.record);
                Kit::RowAction edit =
                    Kit::RowAction::button(QStringLiteral("Modifier"), Theme::blue, QStringLiteral("modifierButton"),
                                           Kit::withRowId(self, id, [name](RayonPage *page, qint64 rowId) {
                                               page->_showEditModal(rowId, name);
                                           }));
                edit.icon = Icons::pixmap(Icons::Icon::Edit, Qt::white, 15);
                Kit::RowAction del = Kit::RowAction::button(
                    QStringLiteral("Supprimer"), Theme::danger, QStringLiteral("supprimerButton"),
                    Kit::withRowId(self, id, [](RayonPage *page, qint64 rowId) { page->_confirmDelete(rowId); }));
                del.icon = Icons::pixmap(Icons::Icon::Trash, Qt::white, 15);
                return {edit, del};
            }),
    };
    // The last column is the actions column: 8 px between its Modifier and Supprimer buttons.
    columns.last().actionGap = 8;
    Kit::TableLook look;
    look.rowHeight = 56;
    look.headerHeight = 48;
    look.tint = Kit::RowTint::PaleBlueGrey;
    look.headerFill = Theme::grey100;
    look.headerText = Theme::darkGreen;
    look.headerFontSize = 13;
    look.headerLetterSpacing = 0;
    look.line = Kit::Colors::border;
    look.border = Kit::Colors::border;
    look.radius = 10;
    look.cellPadding = 10;
    // The shelf's name is the name column: it takes what the others leave.
    look.nameColumn = 2;
    m_table = new Kit::RecordTable(columns, look, m_area);
    m_table->setObjectName(QStringLiteral("rayonTable"));
    m_area->addWidget(m_table);
    body->addWidget(m_area);
    // Note under the table about shelves that could not be read; _refreshView sets it through
    // Kit::showUnreadable.
    m_unreadableNote = Kit::unreadableNote(card);
    body->addWidget(m_unreadableNote);
    col->addWidget(card);
    col->addStretch(1);

    connect(m_enregistrer, &QPushButton::clicked, this, [this] { enregistrer(); });
    // Enter saves only while the button is enabled, so a second Enter during a pending save does
    // not send the same name twice.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_enregistrer->isEnabled())
            enregistrer();
    });

    // m_loading starts true, so this first call shows the skeleton before loadRayons starts.
    _refreshView();
    loadRayons();
}

// Trims first, so a blank or space-only value returns an empty string instead of reaching
// Format::isoToDisplayDate.
QString RayonPage::_formatDate(const QString &createdAt)
{
    if (createdAt.trimmed().isEmpty())
        return QString();
    return Format::isoToDisplayDate(createdAt.trimmed());
}

// Each call takes a new sequence number, and a reply is kept only if no later call has started.
// Example: loads 3 and 4 are in flight and 3 answers last; its seq 3 differs from m_loadSeq 4, so
// it is dropped.
QCoro::Task<> RayonPage::loadRayons()
{
    QPointer<RayonPage> self(this);
    const int seq = ++m_loadSeq;
    // The previous error is cleared and the skeleton is shown before the request is awaited.
    m_loading = true;
    m_error.clear();
    _refreshView();
    try {
        const Format::KeptRecords kept = co_await ApiProduitsService(this).listeRayon();
        if (!self || seq != m_loadSeq)
            co_return;
        m_rows = kept.records;
        m_unreadable = kept.unreadable;
    } catch (const std::exception &e) {
        if (!self || seq != m_loadSeq)
            co_return;
        // The shelves shown stay over a failure, which then comes as a toast.
        const QString failure = Kit::failureText(e);
        // When this answers false, m_rows, m_unreadable and the empty m_error are left as they
        // were, so _refreshView shows the earlier table again.
        if (Kit::failureReplacesRows(m_rows.has_value(), failure)) {
            m_error = failure;
            m_rows.reset();
            m_unreadable = 0;
        }
    }
    // Reached after a kept reply or a handled failure; the early co_return paths leave m_loading
    // to the later call that owns it.
    m_loading = false;
    _refreshView();
}

void RayonPage::_refreshView()
{
    // Shown only once loading has finished and a list exists; an empty list shows "0".
    m_countChip->setVisible(!m_loading && m_rows.has_value());
    if (m_rows)
        m_countChip->setText(QString::number(m_rows->size()));
    // What the list left out is said under its rows, never over a failure.
    Kit::showUnreadable(m_unreadableNote, m_loading || !m_error.isEmpty() ? 0 : m_unreadable);
    // Priority is loading, then error, then empty, then table, so an old error is never shown
    // while a reload runs.
    if (m_loading) {
        m_area->setCurrentIndex(Loading);
    } else if (!m_error.isEmpty()) {
        m_failure->setText(m_error);
        m_area->setCurrentIndex(Error);
    } else if (!m_rows || m_rows->isEmpty()) {
        m_area->setCurrentIndex(Empty);
    } else {
        // The table is rebuilt from m_rows only when its page is chosen.
        _fillTable();
        m_area->setCurrentIndex(Table);
    }
}

// Precondition: m_rows holds a non-empty array, which the last branch of _refreshView guarantees.
// A non-object entry becomes an empty object row through toObject.
void RayonPage::_fillTable()
{
    QList<QJsonObject> rows;
    rows.reserve(m_rows->size());
    for (const QJsonValue &shelf : *m_rows)
        rows << shelf.toObject();
    m_table->setRows(std::move(rows));
}

QCoro::Task<> RayonPage::enregistrer()
{
    QPointer<RayonPage> self(this);
    // A name of spaces only is no name.
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        showAppToast(QStringLiteral("Veuillez entrer un rayon"), false);
        co_return;
    }
    // While disabled, both the button and the Enter path are blocked, so only one save is in
    // flight at a time.
    m_enregistrer->setEnabled(false);
    try {
        const QString message = co_await ApiProduitsService(this).newRayon(name);
        if (!self)
            co_return;
        m_enregistrer->setEnabled(true);
        showAppToast(message, true);
        // The field is cleared only on success; the reload is started, not awaited.
        m_field->clear();
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        m_enregistrer->setEnabled(true);
        showAppToast(errorText(e), false);
        if (e.isUnknownOutcome())
            loadRayons();
    }
}

void RayonPage::_showEditModal(qint64 id, const QString &name)
{
    Kit::DialogLook look;
    look.width = 420;
    look.radius = 18;
    look.margins = QMargins(22, 20, 22, 20);
    // The alpha is 0.35 of 255, which int truncates to 89.
    look.veil = int(0.35 * 255);
    look.shadow = 12;
    look.atTop = true;
    look.top = 50;
    look.entry = Kit::DialogLook::Entry::SlideDown;
    auto *dialog = new Kit::ActionDialog(look, this);
    dialog->setObjectName(QStringLiteral("editRayonDialog"));
    dialog->card()->setObjectName(QStringLiteral("editRayonCard"));

    Kit::DialogHeader head;
    head.icon = Icons::Icon::Edit;
    head.iconColour = Theme::blue;
    head.iconSize = 20;
    head.badge = 40;
    head.badgeRadius = 10;
    head.title = QStringLiteral("Modifier le rayon");
    head.titleFont = Theme::font(17, QFont::Bold);
    head.subtitle = QStringLiteral("Mettre à jour les informations");
    head.subtitleFont = Theme::font(12.5);
    head.closeButton = true;
    dialog->addHeader(head);
    dialog->addSpacing(20);

    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("nomRayonEdit"));
    Kit::InputDecoration deco;
    deco.look = Kit::InputLook::Base;
    deco.hint = QStringLiteral("Nom du rayon");
    deco.icon = Icons::Icon::Warehouse;
    Kit::_inputDecoration(field, deco);
    field->setPlaceholderText(deco.hint);
    // f.text pre-fills the field with the row's current name, f.rule applies the same input rule
    // as the add field, and Enter clicks the dialog's action button.
    Kit::DialogField f;
    f.edit = field;
    f.row = Kit::_labeledField(field, QStringLiteral("Nom du rayon"));
    f.text = name;
    f.rule = Kit::_upperCaseInput;
    f.onEnter = [dialog] { dialog->actionButton()->click(); };
    dialog->addField(f);
    dialog->addSpacing(22);

    Kit::DialogButtons b;
    b.spacing = 10;
    b.height = 44;
    b.cancelPadding = QStringLiteral("0px 18px");
    b.actionText = QStringLiteral("Modifier");
    b.actionName = QStringLiteral("modifierButton");
    b.actionColour = Theme::blue;
    b.actionPadding = QStringLiteral("0px 18px");
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelFont = Theme::font(14);
    b.busySpinner = true;
    dialog->setButtons(b);
    // modifier awaits a request during which the dialog may close, so it receives QPointers and
    // checks them before each use.
    QPointer<Kit::ActionDialog> guardDialog(dialog);
    QPointer<QLineEdit> guardField(field);
    dialog->onAction([this, guardDialog, guardField, id] { modifier(guardDialog, guardField, id); });
    dialog->open();
}

QCoro::Task<> RayonPage::modifier(QPointer<Kit::ActionDialog> dialog, QPointer<QLineEdit> field, qint64 id)
{
    QPointer<RayonPage> self(this);
    // Returns when the dialog or field is gone, or when an earlier update is still pending, so a
    // double click on Modifier sends one update.
    if (!dialog || !field || dialog->isBusy())
        co_return;
    const QString name = field->text().trimmed();
    if (name.isEmpty()) {
        showAppToast(QStringLiteral("Le champ est vide"), false);
        co_return;
    }
    // While busy the dialog keeps what was typed; a refusal clears busy so the user can correct
    // the name and retry.
    dialog->setBusy(true);
    try {
        const QString message = co_await ApiProduitsService(this).updateRayon(id, name);
        if (!self)
            co_return;
        if (dialog)
            dialog->accept();
        showAppToast(message, true);
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        if (dialog)
            dialog->setBusy(false);
        showAppToast(errorText(e), false);
        // The shelf may be renamed: the dialog closes on the list the server holds.
        if (e.isUnknownOutcome()) {
            if (dialog)
                dialog->accept();
            loadRayons();
        }
    }
}

// _deleteRayon runs only from the confirmation's callback.
void RayonPage::_confirmDelete(qint64 id)
{
    Kit::ConfirmOptions options;
    options.question = QStringLiteral("Voulez-vous vraiment supprimer ce rayon ?");
    options.iconSize = 36;
    options.lightCancelBorder = true;
    Kit::_confirmDelete(this, options, [this, id] { _deleteRayon(id); });
}

// Same pattern as enregistrer: toast the server's message, then reload on success or on an unknown
// outcome; a plain refusal leaves the list as shown.
QCoro::Task<> RayonPage::_deleteRayon(qint64 id)
{
    QPointer<RayonPage> self(this);
    try {
        const QString message = co_await ApiProduitsService(this).deleteRayon(id);
        if (!self)
            co_return;
        showAppToast(message, true);
        loadRayons();
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        showAppToast(errorText(e), false);
        if (e.isUnknownOutcome())
            loadRayons();
    }
}
