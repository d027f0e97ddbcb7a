/*
 * Handles the settlement side of the admin pages: the request body and its amount check, a
 * read-only history dialog, the payment dialog that posts a new settlement, and PaymentModeList. A
 * page calls PaymentModeList::showPaymentModal. That call starts loading the mode labels if needed
 * and shows a loading bar until they exist; only then does _showPaymentModal build a
 * PaymentDialog. The dialog checks its input with SettlementRequest::refusal and guards against
 * sending again a payment whose outcome stayed unknown. It emits settled or refused so the page
 * can read its list again.
 */
#include "screens/admin/shared/settlement_dialogs.h"

#include "core/format.h"
#include "core/http.h"
#include "core/store.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/kit/remote_avatar.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "models/sales.h"
#include "screens/admin/shared/sale_entries.h"
#include "services/api_reglements.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace Shared {
using namespace Kit;

// ------------------------------------------------------------ request

JsonWriter SettlementRequest::toJson() const
{
    // The four keys the server receives; mode_paiement_id is the numeric id that enregistrer looks
    // up from the chosen label.
    return JsonWriter()
        .add(QStringLiteral("montant"), montant)
        .add(QStringLiteral("libelle"), libelle)
        .add(QStringLiteral("mode_paiement_id"), modePaiementId)
        .add(QStringLiteral("date_reglements"), dateReglements);
}

// Local time with milliseconds and no zone offset, the T copied as a literal; for example, a time
// of 14:05:09.123 ends in "T14:05:09.123".
QString SettlementRequest::timestamp(const QDateTime &local)
{
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The checks run in order: the field's own refusal, then non-positive, then above the remainder
// rounded half away from zero. For example, a reste of 1 000.5 rounds to 1 001, so 1 001 passes
// and 1 002 is refused; 0 gets amountInvalidText.
std::optional<QString> SettlementRequest::refusal(const Format::Typed &amount, double reste)
{
    if (amount.isRefused())
        return amount.refusal;
    if (amount.value <= 0)
        return Format::amountInvalidText();
    if (amount.value > Format::roundHalfAway(reste))
        return QStringLiteral("Le montant dépasse le reste à payer");
    return std::nullopt;
}

// Errors from the service are not caught here; they reach the caller, which is
// PaymentModeList::load.
QCoro::Task<QStringList> fetchPaymentModes(QObject *owner)
{
    co_return PaymentMode::labels(co_await ApiReglementsService(owner).modesPaiement());
}

// ------------------------------------------------------------ history

namespace {

// The settling user's picture: a plain grey disc until it comes, or when it cannot.
QWidget *settlementAvatar(const QString &file, QWidget *parent)
{
    RemoteAvatar::Look look;
    look.size = 36;
    look.pictureInset = 0;
    look.fill = Theme::surface;
    look.icon = QColor();
    look.placeholderUntilShown = true;
    auto *avatar = new RemoteAvatar(look, parent);
    avatar->setObjectName(QStringLiteral("settlementAvatar"));
    avatar->setSource(file.isEmpty() ? std::nullopt : std::optional<QString>(Sidebar::avatarUrl(file)));
    return avatar;
}

QLabel *cellLabel(const QString &text, const QFont &font, const QColor &colour, const QString &name)
{
    QLabel *l = plainLabel(text, font, colour);
    l->setObjectName(name);
    return l;
}

// Vertical centring is added to whatever horizontal alignment the caller asks for.
QWidget *headCell(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel *l = plainLabel(text, Theme::font(12.5, QFont::Bold), Theme::textGrey);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPushButton *outlinedButton(const QString &text, const QSize &size)
{
    auto *b = new QPushButton(text);
    b->setFixedSize(size);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                    " border-radius: 10px; }")
                         .arg(Theme::rgba(Theme::textDark), Theme::rgba(Theme::grey300)));
    return b;
}

// A 40 px tinted box holding the icon, followed by the title that takes the remaining width.
QWidget *titleRow(Icons::Icon icon, const QString &title)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *box = new QLabel;
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(Icons::pixmap(icon, Theme::darkGreen, 22));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::rgba(Theme::brand, 0.10)));
    h->addWidget(box);
    QLabel *t = plainLabel(title, Theme::font(17, QFont::Bold), Theme::textDark);
    t->setObjectName(QStringLiteral("dialogTitleLabel"));
    h->addWidget(t, 1);
    return row;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::rgba(Theme::grey200)));
    return line;
}

} // namespace

// Returns empty when isoToDisplayDate gives back its input unchanged, which this code treats as an
// unreadable date; an empty input also gives empty. Callers choose what to show instead.
QString _formatDate(const QString &iso)
{
    // The shared reading: a zone offset gives the instant's day in UTC.
    const QString shown = Format::isoToDisplayDate(iso);
    return shown == iso ? QString() : shown;
}

// The panel's maximum width comes from the options, read by the lambda before the body runs.
SettlementHistoryDialog::SettlementHistoryDialog(const QJsonArray &settlements, const SettlementHistoryOptions &options,
                                                 QWidget *page)
    : ModalPanel(
          [&options] {
              ModalPanelLook look;
              look.maxWidth = options.width;
              return look;
          }(),
          page)
{
    setObjectName(QStringLiteral("settlementHistoryDialog"));
    setWindowTitle(QStringLiteral("Historique des règlements"));
    auto *col = new QVBoxLayout;
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(14);
    body()->addLayout(col);
    col->addWidget(titleRow(Icons::Icon::Clock, QStringLiteral("Historique des règlements")));
    col->addWidget(divider());

    Surface::Look boxLook;
    boxLook.fill = Qt::white;
    boxLook.radius = 12;
    boxLook.border = QColor(0xE5, 0xE7, 0xEB);
    boxLook.padding = 1;
    auto *box = new Surface(boxLook);
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("settlementTable"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // The band spans all five columns of row 0 behind the heads; the head labels are created
    // afterwards, so they sit above it in the same cells.
    auto *headBand = new QWidget;
    headBand->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::rgba(Theme::surface)));
    headBand->setFixedHeight(46);
    grid->addWidget(headBand, 0, 0, 1, 5);
    const QStringList heads{QStringLiteral("No"), QStringLiteral("Utilisateur"), QStringLiteral("Date de paiement"),
                            QStringLiteral("Mode de paiement"), QStringLiteral("Prix")};
    for (int c = 0; c < heads.size(); ++c) {
        // Only "Prix", the fifth column, is right-aligned, matching the amounts below it.
        QWidget *h = headCell(heads.at(c), c == 4 ? Qt::AlignRight : Qt::AlignLeft);
        h->setContentsMargins(14, 0, 14, 0);
        grid->addWidget(h, 0, c);
    }
    for (int i = 0; i < settlements.size(); ++i) {
        const QJsonObject s = settlements.at(i).toObject();
        // Grid rows start at 1 because row 0 is the header. For example, the first settlement sits
        // in row 1, shows "1", and its labels carry index 0 in their object names, such as
        // settlementNumber0Label.
        const int r = i + 1;
        auto wrap = [](QWidget *w) {
            w->setContentsMargins(14, 10, 14, 10);
            return w;
        };
        grid->addWidget(wrap(cellLabel(QString::number(r), Theme::font(13.5), Theme::textGrey,
                                       QStringLiteral("settlementNumber%1Label").arg(i))),
                        r, 0);
        auto *user = new QWidget;
        auto *uh = new QHBoxLayout(user);
        uh->setContentsMargins(14, 8, 14, 8);
        uh->setSpacing(10);
        uh->addWidget(settlementAvatar(Settlement::avatar(s), user));
        auto *names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(cellLabel(Settlement::userName(s), Theme::font(13.5, QFont::DemiBold), Theme::textDark,
                                   QStringLiteral("settlementUser%1Label").arg(i)));
        names->addWidget(cellLabel(Settlement::matricule(s), Theme::font(11), Theme::textGrey,
                                   QStringLiteral("settlementMatricule%1Label").arg(i)));
        uh->addLayout(names, 1);
        grid->addWidget(user, r, 1);
        QString date = _formatDate(Settlement::createdAt(s));
        // An unreadable or missing date shows either today's date or options.noDateText, depending
        // on todayWhenNoDate.
        if (date.isEmpty())
            date = options.todayWhenNoDate ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                           : options.noDateText;
        grid->addWidget(
            wrap(cellLabel(date, Theme::font(13.5), Theme::textDark, QStringLiteral("settlementDate%1Label").arg(i))),
            r, 2);
        auto *modeCell = new QWidget;
        auto *mc = new QHBoxLayout(modeCell);
        mc->setContentsMargins(14, 8, 14, 8);
        auto *pill = new QWidget;
        pill->setObjectName(QStringLiteral("modePill"));
        pill->setStyleSheet(QStringLiteral("QWidget#modePill { background: %1; border-radius: 10px; }")
                                .arg(Theme::rgba(Theme::surface)));
        auto *pc = new QVBoxLayout(pill);
        pc->setContentsMargins(10, 6, 10, 6);
        pc->setSpacing(1);
        pc->addWidget(cellLabel(Settlement::modeLabel(s), Theme::font(12.5, QFont::DemiBold), Theme::textDark,
                                QStringLiteral("settlementMode%1Label").arg(i)));
        const QString libelle = Settlement::libelle(s);
        // The libellé line is added under the mode only when the settlement has one, so the pill
        // is one line high otherwise.
        if (!libelle.isEmpty())
            pc->addWidget(cellLabel(libelle, Theme::font(11), Theme::textGrey,
                                    QStringLiteral("settlementLibelle%1Label").arg(i)));
        mc->addWidget(pill);
        mc->addStretch(1);
        grid->addWidget(modeCell, r, 3);
        const double montant = Settlement::montant(s);
        // options.moneyAmounts chooses between the two amount formatters; the value is the same.
        QLabel *prix =
            cellLabel(options.moneyAmounts ? _formatMoney(montant) : Format::money(montant),
                      Theme::font(13.5, QFont::Bold), Theme::darkGreen, QStringLiteral("settlementPrix%1Label").arg(i));
        prix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(wrap(prix), r, 4);
    }
    // The user and mode columns take twice the extra width that the date and price columns take;
    // the number column takes none.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    box->body()->addWidget(table);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(box);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The minimum height is 50 px plus 56 px per settlement, capped at 420. For example, 3
    // settlements give 218, and 7 or more give 420.
    scroll->setMinimumHeight(qMin(420, 50 + 56 * int(settlements.size())));
    col->addWidget(scroll, 1);

    auto *fermer = outlinedButton(QStringLiteral("Fermer"), QSize(120, 42));
    fermer->setObjectName(QStringLiteral("fermerButton"));
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    col->addWidget(fermer, 0, Qt::AlignRight);
}

SettlementHistoryDialog *_showUserModal(QWidget *page, const QJsonArray &settlements,
                                        const SettlementHistoryOptions &options)
{
    auto *d = new SettlementHistoryDialog(settlements, options, page);
    // open() returns at once; the dialog is parented to the page.
    d->open();
    return d;
}

// ------------------------------------------------------------ payment

PaymentDialog::PaymentDialog(qint64 id, double reste, const QStringList &modes, const PaymentDialogOptions &options,
                             QWidget *page)
    : ModalPanel(
          [] {
              ModalPanelLook look;
              look.width = 420;
              look.top = 50;
              look.shadow = true;
              return look;
          }(),
          page)
    , m_id(id)
    , m_reste(reste)
    , m_modes(modes)
    , m_options(options)
{
    // The constructor only builds the form; enregistrer does all the checking and sending.
    setObjectName(QStringLiteral("paymentDialog"));
    setWindowTitle(QStringLiteral("Ajouter un paiement"));
    auto *col = new QVBoxLayout;
    col->setContentsMargins(24, 22, 24, 22);
    col->setSpacing(8);
    body()->addLayout(col);
    col->addWidget(titleRow(Icons::Icon::Payment, QStringLiteral("Ajouter un paiement")));
    QLabel *resteLabel = cellLabel(QStringLiteral("Reste à payer : ") + _formatMoney(reste), Theme::font(13),
                                   Theme::textGrey, QStringLiteral("resteLabel"));
    resteLabel->setContentsMargins(52, 0, 0, 0);
    col->addWidget(resteLabel);
    col->addSpacing(6);
    col->addWidget(divider());
    col->addSpacing(8);

    auto fieldLabel = [](const QString &text) {
        return plainLabel(text, Theme::font(13, QFont::DemiBold), Theme::textDark);
    };
    col->addWidget(fieldLabel(QStringLiteral("Mode de paiement")));
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("modeCombo"));
    // The combo's values are labels (ModeItemBy::Label), and index -1 leaves no mode chosen, which
    // enregistrer treats as an empty field.
    for (const DropdownEntry &e : _paymentModeItem(PaymentMode::numbered(modes), ModeItemBy::Label))
        m_mode->addItem(e.text, e.value);
    m_mode->setCurrentIndex(-1);
    _modalFieldDecoration(m_mode);
    col->addWidget(m_mode);
    col->addSpacing(6);
    col->addWidget(fieldLabel(QStringLiteral("Montant")));
    m_montant = new QLineEdit;
    m_montant->setObjectName(QStringLiteral("montantEdit"));
    _modalFieldDecoration(m_montant, QStringLiteral("Entrez le montant"));
    amountField(m_montant);
    // After the field's own rule: an amount it reads that the payment refuses (0,
    // above what remains) is outlined red too, with its reason.
    connect(m_montant, &QLineEdit::textChanged, this, [this] {
        const Format::Typed amount = readNumberField(m_montant);
        if (amount.isRefused())
            return; // the rule's own reason stands
        // An empty field clears the outline rather than showing a refusal. Using the same refusal
        // as enregistrer makes the red outline match the toast the user would get on saving.
        const std::optional<QString> refused =
            amount.isEmpty() ? std::nullopt : SettlementRequest::refusal(amount, m_reste);
        showFieldRefusal(m_montant, refused.value_or(QString()));
    });
    col->addWidget(m_montant);
    col->addSpacing(6);
    col->addWidget(fieldLabel(QStringLiteral("Libellé")));
    m_libelle = new QLineEdit;
    m_libelle->setObjectName(QStringLiteral("libelleEdit"));
    _modalFieldDecoration(m_libelle, QStringLiteral("Ex: Paiement travail"));
    col->addWidget(m_libelle);
    col->addSpacing(16);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *annuler = outlinedButton(QStringLiteral("Annuler"), QSize(120, 45));
    annuler->setObjectName(QStringLiteral("annulerButton"));
    m_enregistrer = new QPushButton(QStringLiteral("Enregistrer"));
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setFixedSize(150, 45);
    m_enregistrer->setCursor(Qt::PointingHandCursor);
    m_enregistrer->setFont(Theme::font(14, QFont::DemiBold));
    m_enregistrer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                " border-radius: 10px; }"
                                                "QPushButton:disabled { background: %2; }")
                                     .arg(Theme::rgba(Theme::brand), Theme::rgba(Theme::brand, 0.55)));
    buttons->addWidget(annuler);
    buttons->addWidget(m_enregistrer);
    col->addLayout(buttons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enregistrer, &QPushButton::clicked, this, [this] { enregistrer(); });
}

// The steps run in order: the re-entry guard, the required fields, the amount check, the repeat
// guard, then the token and the request. Every step before the request returns with nothing sent.
QCoro::Task<> PaymentDialog::enregistrer()
{
    // This stops a second save while the first request is still running; the button is disabled as
    // well.
    if (m_saving)
        co_return;
    const QString label = m_mode->currentIndex() >= 0 ? m_mode->currentText() : QString();
    if (label.isEmpty() || m_montant->text().isEmpty()) {
        showAppToast(QStringLiteral("Veuillez remplir tous les champs"), false);
        co_return;
    }
    const Format::Typed amount = readNumberField(m_montant);
    if (const std::optional<QString> refused = SettlementRequest::refusal(amount, m_reste)) {
        showAppToast(*refused, false);
        co_return;
    }
    // The dialog may be destroyed while a co_await is suspended, so after each one the code checks
    // self before touching any member.
    QPointer<PaymentDialog> self(this);
    // The payment of a record left unknown, made again from any page: the user
    // says whether to send it.
    const Kit::RepeatGuard repeat(Endpoints::path(m_options.endpoint, m_id));
    const QStringList values{QString::number(amount.value), m_libelle->text(), label};
    if (repeat.ask(
            this, values,
            QStringLiteral("Enregistrer à nouveau ce paiement de %1 GNF ?").arg(Format::money(double(amount.value))),
            QStringLiteral("Le serveur n'a pas confirmé le premier paiement ; la liste relue donne un reste à payer "
                           "de %1 GNF.")
                .arg(Format::money(m_reste)),
            [self] {
                if (self)
                    self->enregistrer();
            }))
        co_return;
    // setWriteRunning(true) and a disabled button mark the request as running until the outcome is
    // known.
    m_saving = true;
    setWriteRunning(true);
    m_enregistrer->setEnabled(false);
    QString error;
    bool ok = false;
    bool unknown = false;
    const QString success = QStringLiteral("Paiement effectué avec succès");
    try {
        const std::optional<QString> token = co_await LocalStore::instance().token();
        if (!self)
            co_return;
        if (!token || token->isEmpty())
            throw ApiError(ErrorText::tokenMissing(), ApiError::Kind::Token);
        // The lookup uses the same numbered list that filled the combo, so a chosen label maps to
        // its id; a failed lookup falls through to the generic "Erreur".
        const std::optional<int> modeId = PaymentMode::idForLabel(PaymentMode::numbered(m_modes), label);
        if (!modeId)
            throw ApiError(QStringLiteral("Erreur"));
        // The libellé is sent as typed and may be empty; only the mode and amount are required.
        SettlementRequest body{double(amount.value), m_libelle->text(), *modeId, SettlementRequest::timestamp()};
        const WriteReply reply = co_await ApiReglementsService(this).payer(m_options.endpoint, m_id, body.toJson(),
                                                                           success, QStringLiteral("Erreur"));
        if (!self)
            co_return;
        ok = reply.ok;
        if (!ok)
            error = reply.message;
    } catch (const ApiError &e) {
        // Server errors show the server's own message; other kinds show their failureText. An
        // unknown outcome is noted for the branch below.
        unknown = e.isUnknownOutcome();
        error = e.kind() == ApiError::Kind::Server ? e.message() : e.failureText();
    } catch (const std::exception &) {
        error = QStringLiteral("Erreur");
    }
    // An exception thrown after the dialog was destroyed still lands here, so self is checked
    // again before resetting state.
    if (!self)
        co_return;
    m_saving = false;
    setWriteRunning(false);
    m_enregistrer->setEnabled(true);
    // The values are remembered so that the same payment tried again first asks the user. The
    // dialog closes with the error toast, and settled makes the page read the remainder again.
    if (unknown) {
        // The payment may be recorded: the list is read again, so the remainder
        // shown is the server's before anyone pays again.
        repeat.remember(values);
        accept();
        showAppToast(error, false);
        emit settled();
        co_return;
    }
    // The dialog stays open so the user can correct the payment, while refused lets the page
    // reload its list behind it.
    if (!ok) {
        // Refused, nothing recorded: what the server now holds (another
        // workstation's payment) is read again behind the dialog.
        showAppToast(error, false);
        emit refused();
        co_return;
    }
    // On success any remembered attempt is forgotten, so a later identical payment is not
    // questioned.
    repeat.forget(values);
    accept();
    showAppToast(success, true);
    emit settled();
}

// Returns nullptr when rowIdOrRefuse rejects the id, or while modes are loading or empty, in which
// case a loading bar is shown; otherwise it opens the dialog and returns it at once.
PaymentDialog *_showPaymentModal(QWidget *page, std::optional<qint64> id, double reste, bool modesLoading,
                                 const QStringList &modes, const PaymentDialogOptions &options)
{
    if (!rowIdOrRefuse(id))
        return nullptr;
    if (modesLoading || modes.isEmpty()) {
        showSnackBar(page, QStringLiteral("Chargement des modes de paiement..."));
        return nullptr;
    }
    auto *d = new PaymentDialog(*id, reste, modes, options, page);
    d->open();
    return d;
}

// The parent is the page, so the list and its labels live as long as that page.
PaymentModeList::PaymentModeList(QObject *page)
    : QObject(page)
{
}

// On failure the labels stay as they were and choiceListFailed reports the error. If the list is
// destroyed during the fetch, neither m_loading nor the bar is touched.
QCoro::Task<> PaymentModeList::load()
{
    QPointer<PaymentModeList> self(this);
    m_loading = true;
    try {
        const QStringList labels = co_await fetchPaymentModes(this);
        if (!self)
            co_return;
        m_labels = labels;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        choiceListFailed(e);
    }
    m_loading = false;
    // The modes are no longer loading: the bar that said so goes, whatever the outcome.
    if (m_snack)
        m_snack->deleteLater();
}

PaymentDialog *PaymentModeList::showPaymentModal(QWidget *page, std::optional<qint64> id, double reste,
                                                 const PaymentDialogOptions &options)
{
    // Loading starts only when nothing is loaded and nothing is loading; a failed load leaves the
    // labels empty, so the next request tries again. The task is not awaited.
    if (id && !m_loading && m_labels.isEmpty())
        load();
    // load sets m_loading before its first co_await, so on a first click it is already true here
    // and the loading bar appears. A load that has already ended with empty labels returns nullptr
    // with no bar.
    if (id && (m_loading || m_labels.isEmpty())) {
        // One state at a time: the bar while the modes load, then the failure's
        // toast alone (a load that has already failed said so).
        if (m_loading) {
            // The previous bar is removed before a new one is shown, so repeated clicks during
            // loading keep a single bar.
            if (m_snack)
                m_snack->deleteLater();
            m_snack = showSnackBar(page, QStringLiteral("Chargement des modes de paiement..."));
        }
        return nullptr;
    }
    // A missing id also reaches this call, and _showPaymentModal refuses it through rowIdOrRefuse.
    return _showPaymentModal(page, id, reste, m_loading, m_labels, options);
}

} // namespace Shared
