/*
 * Draws the staff page: a banner, then a body that scrolls sideways in an outer area and up and
 * down in an inner one, holding the "Nouvel utilisateur" form card and one list card. The list
 * card is torn down and rebuilt by _listeUtilisateur from three pieces of shared state (m_loading,
 * m_error, m_users), so every change to them must be followed by that call. loadUsers is the only
 * writer of the list state. It sets the loading state, awaits ApiUserService::listeUser, stores
 * the kept records and the count left out, and redraws. Each table row carries a roles button that
 * opens RolesPermissionsDialog through _showRolesModal, whose save only shows a snack bar.
 */
#include "screens/admin/users/user_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/admin_table.h"
#include "screens/admin/users/roles_permissions_dialog.h"
#include "services/api_users.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared green for the heading icons, the chips and the roles icon; it is the same colour as the
// start of the save button's gradient (#09650C).
const QColor kUserGreen(0x09, 0x65, 0x0C);
const QColor kPageBackground(0xF4, 0xF6, 0xF8);

// Every text cell and the dialog's display name read record fields through this helper, so how a
// value becomes text is decided in Format::text alone.
QString userText(const QJsonObject &record, const char *key)
{
    return Format::text(record.value(QLatin1String(key)));
}

// The staff records carry no status of their own everywhere; where the server
// sends one it is shown, otherwise the cell stays empty.
std::optional<QString> statusOf(const QJsonObject &record)
{
    // The keys are tried in order, so "statut" wins when both are set; an absent or null value
    // moves on to the next key, e.g. {"statut": null, "status": "Actif"} gives "Actif".
    for (const char *key : {"statut", "status"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull())
            return Format::text(v);
    }
    // Returning no value rather than an empty string lets the STATUS column draw a bare cell
    // instead of an empty green chip.
    return std::nullopt;
}

Kit::ListCell greenChip(const QString &text)
{
    // The chip's text is in kUserGreen on the brand colour at 8% opacity.
    return AdminTables::chip(text, kUserGreen, Kit::withOpacity(Theme::brand, 0.08), 6);
}

} // namespace

UserPage::UserPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("userPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(0);

    outer->addWidget(Kit::_cardBread(Kit::breadTitle(Icons::Icon::People, QStringLiteral("Gestion des utilisateurs")),
                                     Kit::Banner::DeepToBrand));
    // The banner already leaves its own marginBelow under it, so only the rest of a 20 px gap is
    // added: with a marginBelow of 8, 12 px are added here.
    outer->addSpacing(20 - Kit::cardBreadLook(Kit::Banner::DeepToBrand).marginBelow);

    // The banner stays above the body. The body fits the page's width: the users
    // table scrolls sideways inside its card, so "RÔLES" is reached without moving
    // the whole page.
    m_sideways = new QScrollArea(this);
    m_sideways->setObjectName(QStringLiteral("sidewaysScroll"));
    m_sideways->setWidgetResizable(true);
    m_sideways->setFrameShape(QFrame::NoFrame);
    m_sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Vertical scrolling belongs to the inner area alone; allowing it here too would give the page
    // two competing vertical bars.
    m_sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sideways->viewport()->setAutoFillBackground(false);

    auto *wide = new QWidget;
    wide->setObjectName(QStringLiteral("bodyContent"));
    auto *wideCol = new QVBoxLayout(wide);
    wideCol->setContentsMargins(0, 0, 0, 0);
    // The inner area lives inside the sideways one, so the table's width can push the content past
    // the page's width while the height still scrolls here.
    m_vertical = new QScrollArea(wide);
    m_vertical->setObjectName(QStringLiteral("verticalScroll"));
    m_vertical->setWidgetResizable(true);
    m_vertical->setFrameShape(QFrame::NoFrame);
    m_vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vertical->viewport()->setAutoFillBackground(false);
    auto *stack = new QWidget;
    stack->setObjectName(QStringLiteral("bodyStack"));
    auto *stackCol = new QVBoxLayout(stack);
    stackCol->setContentsMargins(0, 0, 0, 0);
    stackCol->setSpacing(0);
    stackCol->addWidget(buildForm());
    // The list card is swapped inside this layout rather than a fixed widget, and
    // _listeUtilisateur needs it to exist before its first call below.
    m_listHost = new QVBoxLayout;
    m_listHost->setContentsMargins(0, 0, 0, 0);
    stackCol->addLayout(m_listHost);
    // The stretch keeps the form and the list card at the top when they are shorter than the
    // viewport.
    stackCol->addStretch(1);
    m_vertical->setWidget(stack);
    wideCol->addWidget(m_vertical);
    m_sideways->setWidget(wide);
    outer->addWidget(m_sideways, 1);

    // Both areas and their content are made transparent so that the flat colour painted by
    // paintEvent shows through behind the cards.
    for (QScrollArea *area : {m_sideways, m_vertical}) {
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->widget()->setAutoFillBackground(false);
    }

    // The list card is drawn from the starting state before any reply; m_loading starts true, so
    // this first card is the shimmer.
    _listeUtilisateur();
    loadUsers();
}

QStringList UserPage::genderChoices()
{
    return {QStringLiteral("Masculin"), QStringLiteral("Féminin")};
}

QStringList UserPage::bloodGroupChoices()
{
    return {QStringLiteral("A+"),  QStringLiteral("A-"),  QStringLiteral("B+"), QStringLiteral("B-"),
            QStringLiteral("AB+"), QStringLiteral("AB-"), QStringLiteral("O+"), QStringLiteral("O-")};
}

// Breakpoints for 4, 3, 2 or 1 items a line, taking off the 20 px gaps between them: 1000 px gives
// (1000 - 40) / 3 = 320 per item, three items and two gaps filling 1000 exactly; below 600 each
// item takes the whole width.
qreal UserPage::formItemWidth(qreal w)
{
    if (w >= 1400)
        return (w - 60) / 4;
    if (w >= 900)
        return (w - 40) / 3;
    if (w >= 600)
        return (w - 20) / 2;
    return w;
}

// The scroll areas and their content are transparent, so this fill is the only background under
// the cards.
void UserPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kPageBackground);
}

QWidget *UserPage::_buildField(QLineEdit *field, const QString &label, const QString &hint)
{
    Kit::_inputDecoration(field, Kit::InputLook::Staff, hint);
    // The 46 px height matches the minimum height given to the two dropdowns' combo boxes, so
    // every item in the form lines up.
    field->setMinimumHeight(46);
    field->setFont(Theme::font(14));
    return Kit::_labeledField(field, label);
}

QWidget *UserPage::buildForm()
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    Kit::CardHeadingLook headingLook;
    headingLook.iconColour = kUserGreen;
    headingLook.titleSize = 16;
    headingLook.below = 0;
    col->addWidget(Kit::cardHeading(Icons::Icon::PersonAdd, QStringLiteral("Nouvel utilisateur"), headingLook));
    col->addSpacing(4);
    col->addWidget(Kit::plainLabel(QStringLiteral("Renseignez les informations ci-dessous"), Theme::font(13),
                                   Theme::textGrey, body));
    col->addSpacing(18);

    auto *itemsHost = new QWidget(body);
    itemsHost->setObjectName(QStringLiteral("formItems"));
    // The width rule ignores its first argument and sizes every item from the available width
    // alone, through formItemWidth.
    auto *items = new FlowLayout(itemsHost, 20, 20);
    items->setWidthRule([](int, int available) { return formItemWidth(available); });

    m_prenom = new QLineEdit(itemsHost);
    m_prenom->setObjectName(QStringLiteral("prenomEdit"));
    items->addWidget(_buildField(m_prenom, QStringLiteral("Prénom"), QStringLiteral("Ex : Sandiro")));
    m_nom = new QLineEdit(itemsHost);
    m_nom->setObjectName(QStringLiteral("nomEdit"));
    items->addWidget(_buildField(m_nom, QStringLiteral("Nom"), QStringLiteral("Ex : Bellomir")));
    m_telephone = new QLineEdit(itemsHost);
    m_telephone->setObjectName(QStringLiteral("telephoneEdit"));
    m_telephone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    items->addWidget(_buildField(m_telephone, QStringLiteral("Téléphone"), QStringLiteral("Ex : 620 00 00 00")));
    m_email = new QLineEdit(itemsHost);
    m_email->setObjectName(QStringLiteral("emailEdit"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    items->addWidget(_buildField(m_email, QStringLiteral("Email"), QStringLiteral("Ex : s.bellomir@exemple.com")));

    // The dropdown callbacks hold only a guarded pointer, so a choice reported after the page is
    // gone writes nothing.
    QPointer<UserPage> self(this);
    // It starts with no value (an empty QVariant), so m_genre stays unset and chosenGender returns
    // an empty string until a choice is made; the blood group dropdown below works the same way.
    m_genreDropdown = Kit::_buildDropdown(
        QStringLiteral("Genre"), Kit::textEntries(genderChoices()), QVariant(),
        [self](const QVariant &v) {
            if (self)
                self->m_genre = v.toString();
        },
        Kit::DropdownLook::Staff);
    m_genreDropdown->setObjectName(QStringLiteral("genreDropdown"));
    items->addWidget(m_genreDropdown);
    m_groupeDropdown = Kit::_buildDropdown(
        QStringLiteral("Groupe sanguin"), Kit::textEntries(bloodGroupChoices()), QVariant(),
        [self](const QVariant &v) {
            if (self)
                self->m_groupe = v.toString();
        },
        Kit::DropdownLook::Staff);
    m_groupeDropdown->setObjectName(QStringLiteral("groupeDropdown"));
    items->addWidget(m_groupeDropdown);
    for (Kit::RequiredDropdown *d : {m_genreDropdown, m_groupeDropdown})
        d->comboBox()->setMinimumHeight(46);

    // An empty label keeps the button level with the fields.
    auto *buttonItem = new QWidget(itemsHost);
    auto *buttonCol = new QVBoxLayout(buttonItem);
    buttonCol->setContentsMargins(0, 0, 0, 0);
    buttonCol->setSpacing(6);
    auto *spacerLabel = Kit::plainLabel(QString(), Theme::font(12.5, QFont::DemiBold), Theme::textGrey, buttonItem);
    // An empty label has almost no height of its own, so it is fixed to one line of its font to
    // take up the room a field's caption takes.
    spacerLabel->setFixedHeight(QFontMetrics(spacerLabel->font()).height());
    buttonCol->addWidget(spacerLabel);
    m_enregistrer = new QPushButton(QStringLiteral("Enregistrer"), buttonItem);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setFixedHeight(48);
    m_enregistrer->setCursor(Qt::PointingHandCursor);
    m_enregistrer->setIcon(Icons::icon(Icons::Icon::PersonAdd, Qt::white, 18));
    m_enregistrer->setFont(Theme::font(14, QFont::DemiBold));
    m_enregistrer->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #09650C, stop:1 #0CC25F); }"));
    // No request creates staff accounts: the button is shown and does nothing.
    buttonCol->addWidget(m_enregistrer);
    buttonCol->addStretch(1);
    items->addWidget(buttonItem);

    col->addWidget(itemsHost);
    // The form's items and heading are wrapped in the same roomy outlined card style as the list
    // card.
    return Kit::_card(body, Kit::Card::SoftOutlinedRoomy);
}

// Starts or repeats the load. It shows the shimmer first, then fills m_users and m_unreadable from
// the reply, or decides on failure whether the message replaces the rows, and redraws at the end.
QCoro::Task<> UserPage::loadUsers()
{
    // The coroutine resumes after the request, when the page may already have been destroyed;
    // every step after a co_await checks this guard first.
    QPointer<UserPage> self(this);
    m_loading = true;
    // m_users is not cleared here, so on a reload the previous staff remain available for the
    // redraw that follows a failure.
    m_error.reset();
    _listeUtilisateur();
    try {
        ApiUserService service(this);
        const Format::KeptRecords users = co_await service.listeUser();
        if (!self)
            co_return;
        // Only the records the reply kept are shown; the number it dropped goes to the note under
        // the table.
        m_users = users.records;
        m_unreadable = users.unreadable;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The staff shown stay over a failed reload, which comes as a toast.
        const QString failure = Kit::failureText(e);
        // The helper is told whether staff are already held. m_error, reset at the start, is set
        // only when it agrees, so otherwise the old rows are drawn again.
        if (Kit::failureReplacesRows(m_users.has_value(), failure))
            m_error = failure;
    }
    // The final redraw is handed to Kit::_setLoading together with m_loading and false;
    // _listeUtilisateur shows the shimmer for as long as m_loading stays true.
    Kit::_setLoading(m_loading, false, [this] { _listeUtilisateur(); });
}

// Rebuilds the single list card, choosing in this order: shimmer while loading, the failure card
// when m_error is set, the empty state when there is no list or it is empty, otherwise the table
// with its unreadable note.
void UserPage::_listeUtilisateur()
{
    // Old cards are hidden at once but deleted later, because this can run from inside a click on
    // the failure card's retry button, whose card would otherwise be destroyed under its own
    // handler.
    while (QLayoutItem *item = m_listHost->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // Only the layout item is deleted here; its widget was left to deleteLater above.
        delete item;
    }
    QWidget *card = nullptr;
    if (m_loading) {
        QWidget *shimmer = Kit::_buildShimmer(Kit::Skeleton::SixBars);
        shimmer->setObjectName(QStringLiteral("usersShimmer"));
        card = Kit::_card(shimmer, Kit::Card::SoftOutlinedRoomy);
    } else if (m_error) {
        // The retry starts a new load and drops the returned task, which runs on by itself.
        auto *failure = new Kit::FailureState([this] { loadUsers(); });
        failure->setText(*m_error);
        card = Kit::_card(failure, Kit::Card::SoftOutlinedRoomy);
    } else if (!m_users || m_users->isEmpty()) {
        card = Kit::_card(_emptyState(), Kit::Card::SoftOutlinedRoomy);
    } else {
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildTable(*m_users));
        QLabel *note = Kit::unreadableNote(box);
        // The note is given m_unreadable, the count of staff records the last reply left out.
        Kit::showUnreadable(note, m_unreadable);
        col->addWidget(note);
        card = Kit::_card(box, Kit::Card::SoftOutlinedRoomy);
    }
    // Every state's card carries the same object name, so the card can be found whichever state is
    // shown.
    card->setObjectName(QStringLiteral("usersListCard"));
    m_listHost->addWidget(card);
    card->show();
}

QWidget *UserPage::_emptyState()
{
    Kit::EmptyStateLook look;
    look.discColour = QColor(0xF0, 0xF2, 0xF5);
    QWidget *empty =
        Kit::_buildEmptyState(Icons::Icon::PersonOff, Theme::textGrey, QStringLiteral("Aucun utilisateur trouvé"),
                              QStringLiteral("Ajoutez un utilisateur via le formulaire ci-dessus"), look);
    empty->setObjectName(QStringLiteral("usersEmptyState"));
    return empty;
}

QWidget *UserPage::buildTable(const QJsonArray &users)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    Kit::CardHeadingLook heading;
    heading.iconColour = kUserGreen;
    heading.titleName = QStringLiteral("usersCountLabel");
    heading.below = 0;
    col->addWidget(Kit::cardHeading(Icons::Icon::Groups,
                                    QStringLiteral("Liste des utilisateurs (%1)").arg(users.size()), heading));
    col->addSpacing(16);

    QPointer<UserPage> self(this);
    // Builds a cell function for one key; the key is kept as a pointer, and each use below passes
    // a string literal, which lives for the whole program.
    auto text = [](const char *key, int weight = QFont::Normal) {
        return
            [key, weight](const Kit::ListRow &r) { return Kit::ListCell(userText(r.record, key), QColor(), weight); };
    };
    // A matricule and a telephone number hold about 12 characters: a longer text
    // from the server elides there, leaving the room to the name, the e-mail
    // and the roles' button.
    auto shortColumn = [](Kit::ListColumn c) {
        // The cap is 12 average characters of the 14-point font plus padding on both sides: with a
        // 7 px average width and 12 px padding that is 84 + 24 = 108 px.
        c.cap = 12 * QFontMetrics(Theme::font(14)).averageCharWidth() + 2 * Kit::TableLook().cellPadding;
        return c;
    };
    const QList<Kit::ListColumn> columns{
        AdminTables::number(QStringLiteral("N")),
        shortColumn(Kit::ListColumn::cellColumn(QStringLiteral("MATRICULE"), 0, text("matricule", QFont::Medium))),
        Kit::ListColumn::textColumn(
            QStringLiteral("PRÉNOM ET NOM"), 0,
            [](const QJsonObject &u) { return userText(u, "prenom") + QLatin1Char(' ') + userText(u, "nom"); }),
        shortColumn(Kit::ListColumn::cellColumn(QStringLiteral("TÉLÉPHONE"), 0, text("telephone"))),
        Kit::ListColumn::cellColumn(QStringLiteral("EMAIL"), 0, text("email")),
        Kit::ListColumn::cellColumn(
            QStringLiteral("GROUPE"), 0,
            [](const Kit::ListRow &r) { return greenChip(userText(r.record, "groupe_sanguin")); }),
        Kit::ListColumn::cellColumn(QStringLiteral("STATUS"), 0,
                                    [](const Kit::ListRow &r) {
                                        const std::optional<QString> status = statusOf(r.record);
                                        return status ? greenChip(*status) : Kit::ListCell();
                                    }),
        // An icon button of its own look: not one of the row actions' looks.
        Kit::ListColumn::widgetColumn(QStringLiteral("RÔLES"), 0,
                                      [self](const Kit::ListRow &r) -> QWidget * {
                                          auto *roles = new QToolButton;
                                          roles->setObjectName(QStringLiteral("rolesButton"));
                                          roles->setToolTip(QStringLiteral("Gérer les rôles"));
                                          roles->setIcon(Icons::icon(Icons::Icon::Shield, kUserGreen, 18));
                                          roles->setIconSize(QSize(18, 18));
                                          roles->setFixedSize(36, 36);
                                          roles->setCursor(Qt::PointingHandCursor);
                                          roles->setStyleSheet(
                                              QStringLiteral("QToolButton { background: #F0F2F5; border: none;"
                                                             " border-radius: 8px; }"
                                                             "QToolButton:hover { background: #E4E7EB; }"));
                                          // The row's record is copied into the click handler, so
                                          // the dialog opens with that row's data even after the
                                          // table has been rebuilt.
                                          const QJsonObject u = r.record;
                                          // The connection's context is the button, so it ends
                                          // with the button; the guard also skips the dialog when
                                          // the page is gone.
                                          QObject::connect(roles, &QToolButton::clicked, roles, [self, u] {
                                              if (self)
                                                  self->_showRolesModal(u);
                                          });
                                          return roles;
                                      }),
    };
    auto *table = new Kit::RecordTable(columns, AdminTables::look(), box);
    table->setObjectName(QStringLiteral("usersTable"));
    QList<QJsonObject> rows;
    rows.reserve(users.size());
    // A value that is not an object becomes an empty object through toObject, so such an entry
    // still gets a row with empty text.
    for (const QJsonValue &u : users)
        rows << u.toObject();
    table->setRows(std::move(rows));
    col->addWidget(table);
    return box;
}

// Opens the dialog for one staff record with the default modules and actions and returns it
// without waiting for it to close.
RolesPermissionsDialog *UserPage::_showRolesModal(const QJsonObject &user)
{
    // Trimming removes the space left by an empty first name or last name, so the dialog's title
    // never starts or ends with a blank.
    const QString name = (userText(user, "prenom") + QLatin1Char(' ') + userText(user, "nom")).trimmed();
    RolesPermissionsDialog::Config config;
    config.displayName = name;
    config.modules = RolesPermissionsDialog::defaultModules();
    config.actions = RolesPermissionsDialog::defaultActions();
    QPointer<UserPage> self(this);
    // The name is captured by value, so the message still reads right after the dialog and its
    // config are gone.
    config.onSave = [self, name](const RolePermissions &) {
        // No request stores permissions yet, so the message must not claim a save.
        if (self)
            showSnackBar(self,
                         QStringLiteral("Permissions non enregistrées : aucun enregistrement n'existe encore pour ") +
                             name,
                         true); // nothing was saved: the failure's bar, never the success green
    };
    // The dialog is parented to the top-level window and shown with open(), which makes it
    // window-modal without blocking this call.
    auto *dialog = new RolesPermissionsDialog(std::move(config), window());
    dialog->open();
    return dialog;
}
