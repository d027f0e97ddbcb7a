/*
 * Builds the client or supplier records page from a RecordsConfig: a card for adding a party,
 * placed above a paged and searchable list whose table has an edit and a delete button on each
 * row. The list frame handles fetching, paging and placeholders. This page supplies the fetch, the
 * table and the row fill through PagedListConfig callbacks, and it reloads page 1 after each
 * write. add, update and remove each await one service call. Each is guarded against running
 * twice, by m_saving, the sheet's busy state or m_deleting. After the await each checks a
 * QPointer, since the page may have been destroyed in the meantime. An outcome the server did not
 * confirm counts as possibly applied: the list is reloaded, and for add the values are remembered
 * so that sending them again first asks the user.
 */
#include "screens/admin/parties/records_frame.h"

#include "core/format.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/readable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A null or missing key reads as empty text, so a blank field compares equal to an empty entry.
QString field(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

// The label (semi-bold) 8 above a filled field.
QWidget *labelled(QLineEdit *edit, const QString &label, int width)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(Kit::plainLabel(label, Theme::font(13, QFont::DemiBold), Theme::textDark, box));
    edit->setMinimumHeight(45);
    Kit::_modalFieldDecoration(edit);
    col->addWidget(edit);
    // Its width at most; short of room it gives up a third before the row scrolls
    // sideways, so that "Enregistrer" stays in view from 1280 px wide.
    if (width > 0) {
        // Example: a width of 280 gives a box from 186 to 280 px, and Expanding lets it grow into
        // that range when the row has room.
        box->setMinimumWidth(width * 2 / 3);
        box->setMaximumWidth(width);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return box;
}

QString css(const QColor &c)
{
    // HexArgb keeps the alpha in the style sheet colour, as "#AARRGGBB".
    return c.name(QColor::HexArgb);
}

QPushButton *filledButton(const QString &text, const QColor &colour, int height)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(height);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                    " padding: 0 16px; }"
                                    "QPushButton:disabled { background: %2; }")
                         .arg(css(colour), css(colour.lighter(130))));
    return b;
}

// A spinner laid over a button while its request runs.
QWidget *spinnerOver(QPushButton *button)
{
    // A child of the button, centred by a layout on the button itself; add clears the button's
    // text while the spinner shows, and the spinner stays hidden until then.
    auto *spinner = new Kit::Spinner(Qt::white, 18, 2, button);
    spinner->setObjectName(QStringLiteral("saveSpinner"));
    auto *l = new QHBoxLayout(button);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->hide();
    return spinner;
}

} // namespace

PartyRecordsPage::PartyRecordsPage(RecordsConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // Without auto-fill the palette's Window colour would not be painted behind the page.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_config.background);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(listConfig(), this);
    m_list->addAboveSearch(buildAddCard());
    outer->addWidget(m_list);
    // The first page is requested from the constructor and the task is not awaited, so the page
    // shows its loading panel while the reply is pending.
    load(1);
}

Kit::PagedListConfig PartyRecordsPage::listConfig()
{
    Kit::PagedListConfig c = Party::listConfig(m_config.bannerIcon, m_config.title, m_config.subtitle,
                                               m_config.background, m_config.searchHint);
    c.bread = m_config.bread;
    if (m_config.countChip)
        c.countChip = [](const QJsonObject &, const QList<QJsonObject> &rows) { return QString::number(rows.size()); };
    c.readable = Readable::keeper(m_config.kind == PartyKind::Clients ? &Readable::client : &Readable::supplier);
    c.largeChip = true;
    c.chipWhileLoading = false;
    // The service's load callback is captured by value, so the fetch does not go through this
    // page; the search text is moved into the request.
    c.fetch = [load = m_config.load](int page, QString search, QObject *owner) {
        return Party::asValue(load(owner, page, std::move(search)));
    };
    c.card = m_config.card;
    c.listHeading = m_config.listHeading;
    c.pager = m_config.pager;
    // The table is created lazily, and fillRows writes to m_table, so the frame must call
    // makeTable before any fill.
    c.makeTable = [this](QWidget *parent) -> QTableView * {
        m_table = new Kit::RecordTable(allColumns(), m_config.table, parent);
        m_table->setObjectName(QStringLiteral("recordsTable"));
        return m_table;
    };
    c.fillRows = [this](const QList<QJsonObject> &rows) { m_table->setRows(rows); };
    c.loadingPanel = [shimmer = m_config.shimmer] { return Kit::_buildShimmer(shimmer); };
    c.emptyPanel = m_config.emptyState;
    return c;
}

bool PartyRecordsPage::isLoading() const
{
    return m_list->isLoading();
}

QList<QJsonObject> PartyRecordsPage::rows() const
{
    return m_list->rows();
}

int PartyRecordsPage::currentPage() const
{
    return m_list->currentPage();
}

int PartyRecordsPage::lastPage() const
{
    return m_list->lastPage();
}

QWidget *PartyRecordsPage::buildAddCard()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    Kit::CardHeadingLook headingLook;
    headingLook.iconColour = Kit::Colors::linkBlue;
    headingLook.iconSize = 20;
    headingLook.gap = 8;
    headingLook.below = 0;
    headingLook.showIcon = m_config.addHeadingIcon;
    col->addWidget(Kit::cardHeading(Icons::Icon::Person, m_config.addHeading, headingLook));

    auto *rowBox = new QWidget;
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    static const char *names[3] = {"prenomEdit", "nomEdit", "telephoneEdit"};
    const int widths[3] = {280, 280, 200};
    // The three entries are prénom, nom and téléphone in that order; add and the labels rely on
    // indexes 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new QLineEdit;
        m_fields[i]->setObjectName(QString::fromLatin1(names[i]));
        if (i == 2)
            m_fields[i]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        Kit::_upperCaseInput(m_fields[i]);
        // Each field gets stretch 10 and the button 0, so extra width goes to the fields up to
        // their maximum. AlignBottom lines up the field boxes' bottoms with the button.
        row->addWidget(labelled(m_fields[i], m_config.addLabels.value(i), widths[i]), 10, Qt::AlignBottom);
    }
    m_save = filledButton(m_config.saveIcon ? QStringLiteral("+  Enregistrer") : QStringLiteral("Enregistrer"),
                          m_config.saveColour, m_config.saveHeight);
    m_save->setObjectName(QStringLiteral("enregistrerButton"));
    m_save->setFixedWidth(160);
    m_saveSpinner = spinnerOver(m_save);
    // The task returned by add is dropped; it runs on by itself after its first await.
    connect(m_save, &QPushButton::clicked, this, [this] { add(); });
    row->addWidget(m_save, 0, Qt::AlignBottom);
    row->addStretch(1);
    auto *sideways = new QScrollArea;
    sideways->setWidget(rowBox);
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowBox->setObjectName(QStringLiteral("addRow"));
    sideways->viewport()->setObjectName(QStringLiteral("addRowViewport"));
    sideways->setStyleSheet(QStringLiteral("QWidget#addRowViewport, QWidget#addRow { background: white; }"));
    // The row scrolls sideways in a narrow window: its bar then takes room of its own
    // rather than covering the bottom of the fields and of "Enregistrer".
    auto fitHeight = [sideways, rowBox](int, int max) {
        // rangeChanged passes the bar's range, and a maximum above 0 means the row is wider than
        // the view, so a bar will show. Example: a row hint of 70 with a 10 px bar gives 84.
        const int bar = max > 0 ? sideways->horizontalScrollBar()->sizeHint().height() : 0;
        sideways->setFixedHeight(rowBox->sizeHint().height() + 4 + bar);
    };
    // At build time no bar is assumed; the connection below corrects the height once the first
    // range arrives.
    fitHeight(0, 0);
    connect(sideways->horizontalScrollBar(), &QScrollBar::rangeChanged, sideways, fitHeight);
    col->addWidget(sideways);
    return Kit::_card(body, m_config.card);
}

QList<Kit::ListColumn> PartyRecordsPage::allColumns()
{
    // The columns are the row number, then the configured columns, then the edit and delete
    // columns.
    QList<Kit::ListColumn> columns{Kit::ListColumn::number()};
    columns << m_config.columns;
    auto button = [this](Icons::Icon icon, const QString &label, const QColor &colour, const QString &name,
                         std::function<void()> run) {
        Kit::RowAction a = Kit::RowAction::button(label, colour, name, std::move(run));
        if (m_config.rowButtonIcons)
            a.icon = Icons::pixmap(icon, Qt::white, 15);
        return a;
    };
    columns << Kit::ListColumn::actionsColumn(
        QStringLiteral("MODIFIER"), 0, [this, button](const Kit::ListRow &r) -> QList<Kit::RowAction> {
            // The record is copied into the button's closure, so the button keeps its own data
            // when the table is refilled.
            const QJsonObject record = r.record;
            return {button(Icons::Icon::Edit, QStringLiteral("Modifier"), m_config.editColour,
                           QStringLiteral("modifierButton"), [this, record] { showEditSheet(record); })};
        });
    columns << Kit::ListColumn::actionsColumn(
        QStringLiteral("SUPPRIMER"), 0, [this, button](const Kit::ListRow &r) -> QList<Kit::RowAction> {
            const QJsonObject record = r.record;
            Kit::RowAction a = button(Icons::Icon::Trash, QStringLiteral("Supprimer"), m_config.deleteColour,
                                      QStringLiteral("supprimerButton"), [this, record] {
                                          // Only a row with a readable id gets as far as the
                                          // confirmation; the question names the party by its
                                          // prénom alone.
                                          if (const std::optional<qint64> rowId =
                                                  Kit::rowIdOrRefuse(record.value(QStringLiteral("id"))))
                                              confirmDelete(*rowId, field(record, "prenom"));
                                      });
            const qint64 id = Format::readCount(record.value(QStringLiteral("id")));
            QPointer<PartyRecordsPage> self(this);
            // Whenever a delete button is set up, it is disabled while a delete of its id is
            // running. If the page is gone the button is left enabled.
            a.setup = [self, id](QPushButton *b) { b->setEnabled(!self || !self->m_deleting.contains(id)); };
            return {a};
        });
    return columns;
}

QCoro::Task<> PartyRecordsPage::load(int page)
{
    // This returns the frame's reload task; callers that do not await it let it finish on its own.
    return m_list->reload(page);
}

QCoro::Task<> PartyRecordsPage::add()
{
    // A second click while a save is in flight does nothing.
    if (m_saving)
        co_return;
    const QString prenom = m_fields[0]->text();
    const QString nom = m_fields[1]->text();
    const QString telephone = m_fields[2]->text();
    // The check is on the raw text, so an entry of only spaces counts as filled.
    if (prenom.isEmpty() || nom.isEmpty() || telephone.isEmpty()) {
        showAppToast(QStringLiteral("Tous les champs sont obligatoires"), false);
        co_return;
    }
    QPointer<PartyRecordsPage> self(this);
    // The same values after an unknown outcome: the user says whether to send them again.
    const QStringList values{prenom, nom, telephone};
    // When ask returns true this call stops. The callback it receives re-enters add only while the
    // page still exists. The text explaining the earlier outcome is computed now, from the rows
    // currently loaded.
    if (m_repeat.ask(this, values, repeatQuestion(prenom, nom), shownAfterUnknown(prenom, nom, telephone), [self] {
            if (self)
                self->add();
        }))
        co_return;
    // busy switches together the guard, the button's enabled state and the choice between its
    // label and the spinner.
    auto busy = [this](bool on) {
        m_saving = on;
        m_save->setEnabled(!on);
        m_save->setText(on ? QString()
                           : (m_config.saveIcon ? QStringLiteral("+  Enregistrer") : QStringLiteral("Enregistrer")));
        m_saveSpinner->setVisible(on);
    };
    busy(true);
    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    try {
        reply = co_await ApiPartiesService(m_config.kind, this)
                    .store(prenom, nom, telephone, m_config.addedText, QStringLiteral("Erreur lors de l'ajout"));
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    // The page may have been closed during the request; touching its members after that would use
    // freed memory.
    if (!self)
        co_return;
    if (noReply && noReply->unknown) {
        showAppToast(noReply->text(QStringLiteral("Erreur serveur")), false);
        // The record may be there: the same values are not sent again unasked,
        // from this page or another, and the list the server holds is shown
        // before "Enregistrer" comes back.
        m_repeat.remember(values);
        co_await load(1);
        // The reload is a second suspension point, so the page is checked again.
        if (!self)
            co_return;
    } else if (noReply) {
        showAppToast(noReply->text(QStringLiteral("Erreur serveur")), false);
    } else if (reply->ok) {
        // Success forgets the remembered values, so a later identical entry is sent without
        // asking. The reload is not awaited, and the fields clear at once.
        m_repeat.forget(values);
        load(1);
        for (QLineEdit *f : m_fields)
            f->clear();
        showAppToast(m_config.addedText, true);
    } else {
        showAppToast(reply->message, false);
    }
    // Every path that survives the pointer checks ends here, so the button always comes back.
    busy(false);
}

QString PartyRecordsPage::repeatQuestion(const QString &prenom, const QString &nom) const
{
    // Example: prénom "AWA" with an empty nom gives "Enregistrer à nouveau AWA ?".
    return QStringLiteral("Enregistrer à nouveau %1 ?").arg((prenom + QLatin1Char(' ') + nom).trimmed());
}

QString PartyRecordsPage::shownAfterUnknown(const QString &prenom, const QString &nom, const QString &telephone) const
{
    // Counts the loaded rows (the first page after the reload) whose three fields equal the entry
    // exactly.
    int same = 0;
    for (const QJsonObject &row : m_list->rows())
        if (field(row, "prenom") == prenom && field(row, "nom") == nom && field(row, "telephone") == telephone)
            ++same;
    // A list that is still loading or that failed to load proves nothing, so this case comes
    // before the count.
    if (m_list->isLoading() || !m_list->lastError().isEmpty())
        return QStringLiteral("Le serveur n'a pas confirmé le premier envoi et la liste n'a pas pu être relue : "
                              "il est peut-être déjà enregistré.");
    if (same > 0)
        return QStringLiteral("Le serveur n'a pas confirmé le premier envoi, mais la liste relue le montre "
                              "déjà (%1 fiche(s) à ce nom et ce téléphone) : l'enregistrer à nouveau ferait un "
                              "doublon.")
            .arg(same);
    return QStringLiteral("Le serveur n'a pas confirmé le premier envoi, et la première page de la liste relue ne "
                          "le montre pas.");
}

void PartyRecordsPage::showEditSheet(const QJsonObject &record)
{
    // While a sheet is open, a second Modifier click does nothing.
    if (m_sheet)
        return;
    Kit::DialogLook look;
    look.width = 460;
    look.radius = 16;
    look.margins = QMargins(24, 24, 24, 24);
    look.shadow = 12;
    look.entry = Kit::DialogLook::Entry::SlideFade;
    auto *sheet = new Kit::ActionDialog(look, this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("editSheet"));
    sheet->setWindowTitle(m_config.editTitle);

    Kit::DialogHeader head;
    head.icon = Icons::Icon::Edit;
    head.iconColour = Theme::brand;
    head.iconSize = 20;
    head.badge = 40;
    head.badgeRadius = m_config.editRoundIcon ? 20 : 8;
    head.badgeFill = QColor(13, 170, 31, 30);
    head.title = m_config.editTitle;
    head.titleFont = Theme::font(17, QFont::Bold);
    sheet->addHeader(head);

    // The keys follow the same order as the object names, so each edit is filled from its own
    // field of the record.
    static const char *names[3] = {"editPrenomEdit", "editNomEdit", "editTelephoneEdit"};
    const char *keys[3] = {"prenom", "nom", "telephone"};
    QList<QLineEdit *> edits;
    for (int i = 0; i < 3; ++i) {
        sheet->addSpacing(16);
        auto *edit = new QLineEdit(sheet);
        edit->setObjectName(QString::fromLatin1(names[i]));
        Kit::DialogField f;
        f.edit = edit;
        // A width of 0 sets no width limits, so the field takes the sheet's width.
        f.row = labelled(edit, m_config.editLabels.value(i), 0);
        f.text = field(record, keys[i]);
        f.rule = Kit::_upperCaseInput;
        sheet->addField(f);
        edits << edit;
    }
    sheet->addSpacing(16);
    Kit::DialogButtons b;
    b.spacing = 12;
    b.height = 45;
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelName = QStringLiteral("editAnnulerButton");
    b.actionText = m_config.editConfirmLabel;
    b.actionName = QStringLiteral("editConfirmButton");
    b.actionColour = m_config.saveColour;
    // Busy reads as busy: a spinner on the button's own colour, not a paler button.
    b.actionDisabled = m_config.saveColour;
    b.busySpinner = true;
    sheet->setButtons(b);
    // A record without a readable id still opens the sheet; update refuses it when the user
    // confirms.
    const std::optional<qint64> id = Format::readId(record.value(QStringLiteral("id")));
    // The edits belong to the sheet, and their text is read at the moment of the click, not when
    // the sheet opens.
    sheet->onAction([this, id, edits] { update(id, edits[0]->text(), edits[1]->text(), edits[2]->text()); });
    sheet->open();
}

QCoro::Task<> PartyRecordsPage::update(std::optional<qint64> rowId, QString prenom, QString nom, QString telephone)
{
    // A missing id is refused before anything is sent.
    if (!Kit::rowIdOrRefuse(rowId))
        co_return;
    const qint64 id = *rowId;
    // Sending an empty name would blank the record on the server.
    if (prenom.trimmed().isEmpty()) {
        showAppToast(QStringLiteral("Tous les champs sont obligatoires"), false);
        co_return;
    }
    QPointer<PartyRecordsPage> self(this);
    // A QPointer shows whether the sheet was closed during the request; only the page is checked
    // through self.
    QPointer<Kit::ActionDialog> sheet = m_sheet;
    // A second confirmation while the first is pending does nothing.
    if (sheet && sheet->isBusy())
        co_return;
    if (sheet)
        sheet->setBusy(true);
    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    try {
        reply = co_await ApiPartiesService(m_config.kind, this)
                    .update(id, prenom, nom, telephone, m_config.updatedText,
                            QStringLiteral("Erreur lors de la modification"));
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    if (!self)
        co_return;
    if (sheet)
        sheet->setBusy(false);
    if (noReply) {
        showAppToast(noReply->text(QStringLiteral("Erreur de reseau")), false);
        // The change may be made: the sheet closes on the list the server holds.
        if (noReply->unknown) {
            if (sheet)
                sheet->accept();
            load(1);
        }
    } else if (!reply->ok) {
        showAppToast(reply->message, false);
    } else {
        if (sheet)
            sheet->accept();
        load(1);
        showAppToast(m_config.updatedText, true);
    }
}

void PartyRecordsPage::confirmDelete(qint64 id, const QString &prenom)
{
    Kit::ConfirmOptions options;
    options.question = m_config.deleteQuestion(prenom);
    options.iconSize = m_config.deleteIconSize;
    // remove runs only when the user confirms.
    Kit::_confirmDelete(this, options, [this, id] { remove(id); });
}

QCoro::Task<> PartyRecordsPage::remove(qint64 id)
{
    // A second delete of the same id while the first is pending does nothing.
    if (m_deleting.contains(id))
        co_return;
    QPointer<PartyRecordsPage> self(this);
    // The rows and the table are walked together up to the shorter of the two. Every row carrying
    // this id has its delete button switched at once, without waiting for the table to be rebuilt.
    auto setRowEnabled = [this](qint64 rowId, bool enabled) {
        const QList<QJsonObject> &rows = m_list->rows();
        for (int r = 0; r < rows.size() && r < m_table->model()->rowCount(); ++r) {
            if (Format::readCount(rows.at(r).value(QStringLiteral("id"))) != rowId)
                continue;
            if (QPushButton *b = m_table->actionButton(r, QStringLiteral("supprimerButton")))
                b->setEnabled(enabled);
        }
    };
    // The id is recorded before the await, so a button set up during the request also comes out
    // disabled.
    m_deleting.append(id);
    setRowEnabled(id, false);
    std::optional<WriteReply> reply;
    std::optional<NoReply> noReply;
    try {
        reply = co_await ApiPartiesService(m_config.kind, this)
                    .remove(id, m_config.deletedText, QStringLiteral("Erreur lors de la suppression"));
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    if (!self)
        co_return;
    // The id is released and its buttons re-enabled on every outcome, before any reload.
    m_deleting.removeAll(id);
    setRowEnabled(id, true);
    // The row may have been deleted without the server saying so, so the list is read again to
    // show whether it is still there.
    if (noReply && noReply->unknown) {
        showAppToast(noReply->message, false);
        load(1);
    } else if (reply && reply->ok) {
        load(1);
        showAppToast(m_config.deletedText, true);
    } else if (reply) {
        showAppToast(reply->message, false);
    } else {
        // A refusal said nothing before: the user could not tell the row had stayed.
        showAppToast(QStringLiteral("Erreur lors de la suppression"), false);
    }
}
