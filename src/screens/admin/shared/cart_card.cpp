/*
 * Shows a cart's lines in a card with per-line edit and remove buttons, a total, and states for
 * empty and failed loads; CartCard::Config supplies the columns, the load, write and line-total
 * functions, and the look. _chargerPanier is the only read path. Each write (ajouterLigne,
 * _modifierQuantite, _deleteProduit) opens a Change, which counts pending writes and moves
 * m_readFrom, the first load serial whose answer can reflect that write. isCurrent combines these
 * counters, and noteBusy turns them into the heading note, the retry button and the
 * busyChanged/currentChanged signals.
 */
#include "screens/admin/shared/cart_card.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/repeat_guard.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/sales.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Fills a default header (edit icon, brand colour, bold title), then lets the look callback change
// any header field before the header is added.
Kit::ActionDialog *cartEditDialog(QWidget *parent, int width, const QString &objectName, const QString &title,
                                  const std::function<void(Kit::DialogHeader &)> &look)
{
    auto *dialog = new Kit::ActionDialog(Kit::cartEditLook(width), parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    Kit::DialogHeader head;
    head.icon = Icons::Icon::Edit;
    head.iconColour = Theme::brand;
    head.title = title;
    head.titleFont = Theme::font(17, QFont::Bold);
    look(head);
    dialog->addHeader(head);
    return dialog;
}

// The cell shows r.number in grey at the given font size.
Kit::ListColumn cartNumberColumn(const QString &header, qreal size)
{
    Kit::ListColumn c;
    c.header = header;
    c.text = [size](const Kit::ListRow &r) {
        return Kit::ListCell{QString::number(r.number), Theme::textGrey, QFont::Normal, size};
    };
    return c;
}

// The children are added in display order. fillTable then shows an empty cart with a zero total
// until a first load answers.
CartCard::CartCard(Config config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeading(content));
    col->addSpacing(m_config.headingGap);

    m_empty = buildEmptyState();
    col->addWidget(m_empty);
    // The failure state's retry starts a new load; its bool result is dropped.
    m_failure = new Kit::RowsFailureState([this] { _chargerPanier(); }, content);
    if (!m_config.failureName.isEmpty())
        m_failure->setObjectName(m_config.failureName);
    col->addWidget(m_failure);
    m_table = makeTable(content);
    col->addWidget(m_table);
    m_unreadableNote = Kit::unreadableNote(content);
    col->addWidget(m_unreadableNote);
    col->addSpacing(m_config.tableGap);
    col->addWidget(buildTotal(content));

    outer->addWidget(Kit::_card(content, m_config.variant, this));
    fillTable();
}

QWidget *CartCard::buildHeading(QWidget *parent)
{
    auto *heading = new QWidget(parent);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (m_config.icon) {
        auto *icon = new QLabel(heading);
        icon->setPixmap(Icons::pixmap(*m_config.icon, Theme::brand, 22));
        row->addWidget(icon);
    }
    QLabel *title = Kit::plainLabel(m_config.title, Theme::font(15, QFont::Bold), Theme::textDark, heading);
    title->setObjectName(QStringLiteral("cartTitleLabel"));
    row->addWidget(title);
    row->addStretch(1);
    m_note = Kit::plainLabel(QString(), Theme::font(12.5, QFont::Medium), Theme::textGrey, heading);
    m_note->setObjectName(QStringLiteral("cartNoteLabel"));
    m_note->hide();
    row->addWidget(m_note);
    // Heading retry for a failed read that kept the earlier lines; noteBusy decides when it shows.
    m_retry = Kit::_actionButton(
        QStringLiteral("Réessayer"), Theme::brand, [this] { _chargerPanier(); }, Kit::ActionSize::Compact, heading);
    m_retry->setObjectName(QStringLiteral("cartRetryButton"));
    m_retry->hide();
    row->addWidget(m_retry);
    // m_countChip stays null when the config has no chip, which is why fillTable and showCartState
    // check it.
    if (m_config.countChip) {
        m_countChip = Kit::plainLabel(QString(), Theme::font(12, QFont::DemiBold), Theme::darkGreen, heading);
        m_countChip->setObjectName(QStringLiteral("countChipLabel"));
        m_countChip->setFixedHeight(26);
        m_countChip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 13px; padding: 0 12px; }")
                                       .arg(Theme::rgba(Theme::brand, 0.10)));
        row->addWidget(m_countChip);
    }
    return heading;
}

QWidget *CartCard::buildEmptyState()
{
    QWidget *box = Kit::_buildEmptyState(Icons::Icon::Cart, m_config.emptyColour, QStringLiteral("Le panier est vide"),
                                         m_config.emptyHint, m_config.emptyLook);
    box->setObjectName(QStringLiteral("cartEmptyState"));
    // Renames the kit's labels so the cart's own can be found by name; a label that is not found
    // is skipped.
    if (auto *title = box->findChild<QLabel *>(QStringLiteral("emptyTitleLabel")))
        title->setObjectName(QStringLiteral("cartEmptyTitleLabel"));
    auto *hint = box->findChild<QLabel *>(QStringLiteral("emptyHintLabel"));
    if (hint)
        hint->setObjectName(QStringLiteral("cartEmptyHintLabel"));
    if (hint && !m_config.emptyHint.isEmpty()) {
        // A wrapped label would otherwise take the narrow width of its own size hint.
        hint->setMinimumWidth(
            qMin(m_config.emptyLook.hintMaxWidth, hint->fontMetrics().horizontalAdvance(hint->text()) + 2));
        hint->setMinimumHeight(hint->heightForWidth(hint->minimumWidth()));
    }
    return box;
}

QWidget *CartCard::buildTotal(QWidget *parent)
{
    auto *totalBox = new QFrame(parent);
    totalBox->setObjectName(QStringLiteral("totalBox"));
    totalBox->setStyleSheet(QStringLiteral("QFrame#totalBox { background: %1; border-radius: 12px; }")
                                .arg(Theme::rgba(Theme::brand, m_config.totalTint)));
    auto *totalRow = new QHBoxLayout(totalBox);
    totalRow->setContentsMargins(18, 12, 18, 12);
    if (m_config.totalSpacing >= 0)
        totalRow->setSpacing(m_config.totalSpacing);
    if (m_config.totalIcon) {
        auto *wallet = new QLabel(totalBox);
        wallet->setPixmap(Icons::pixmap(Icons::Icon::Payment, Theme::darkGreen, 22));
        totalRow->addWidget(wallet);
    }
    totalRow->addWidget(
        Kit::plainLabel(QStringLiteral("Total Général : "), Theme::font(15, QFont::Medium), Theme::textGrey, totalBox));
    m_total = Kit::plainLabel(m_config.totalText(0), Theme::font(m_config.totalSize, QFont::ExtraBold),
                              Theme::darkGreen, totalBox);
    m_total->setObjectName(QStringLiteral("totalGeneralLabel"));
    totalRow->addWidget(m_total);
    m_totalBox = totalBox;

    auto *line = new QWidget(parent);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    h->addWidget(totalBox);
    return line;
}

// Appends the action column to m_config.columns, so it must run only once per card.
Kit::RecordTable *CartCard::makeTable(QWidget *parent)
{
    // The card's own action column closes the descriptors: its buttons reach the card.
    Kit::ListColumn actions = Kit::ListColumn::actionsColumn(
        m_config.actionHeading, 0, [this](const Kit::ListRow &r) { return lineActions(r.index); });
    actions.actionGap = 8;
    m_config.columns.append(actions);
    Kit::TableLook look = m_config.table;
    // The kit's column rule: contents' widths, the product's name what is left; a
    // narrow card scrolls sideways, its bar under the last line rather than over it.
    look.nameColumn = m_config.nameColumn;
    look.followsRows = true;
    auto *table = new Kit::RecordTable(m_config.columns, look, parent);
    table->setObjectName(QStringLiteral("cartTable"));
    return table;
}

// Example: three records set the chip to "3 article(s)"; the total is recomputed from every line.
void CartCard::fillTable()
{
    if (m_countChip)
        m_countChip->setText(QString::number(m_records.size()) + QStringLiteral(" article(s)"));
    m_total->setText(m_config.totalText(total()));
    m_table->setRows(m_records);
    // Shown one at a time, so that the card takes the height of what it shows.
    showCartState();
}

void CartCard::showCartState()
{
    // A cart that could not be read is not an empty cart.
    const bool failed = m_failure->isShown();
    if (m_countChip)
        m_countChip->setVisible(!failed);
    // Empty state and table are exclusive, and both are hidden while the failure state shows.
    m_empty->setVisible(!failed && m_records.isEmpty());
    m_table->setVisible(!failed && !m_records.isEmpty());
    // Nor has it a total: "0 GNF" would read as an empty cart's.
    m_totalBox->setVisible(!failed);
}

// Buttons capture the row index, not the record; _showEditModal and _supprimerDuPanier check that
// index against m_records again when clicked.
QList<Kit::RowAction> CartCard::lineActions(int r)
{
    Kit::RowAction modifier = Kit::RowAction::button(
        QStringLiteral("Modifier"), Theme::blue, QStringLiteral("modifierButton"), [this, r] { _showEditModal(r); });
    Kit::RowAction supprimer =
        Kit::RowAction::button(QStringLiteral("Supprimer"), Theme::danger, QStringLiteral("supprimerButton"),
                               [this, r] { _supprimerDuPanier(r); });
    modifier.look = m_config.actionLook;
    supprimer.look = m_config.actionLook;
    QPointer<CartCard> self(this);
    // Each new button takes the current lock state; once the card is gone, the button is left
    // enabled.
    modifier.setup = supprimer.setup = [self](QPushButton *b) { b->setEnabled(!self || !self->m_locked); };
    return {modifier, supprimer};
}

// Sum of Config::lineTotal over every line; an empty cart totals 0.
double CartCard::total() const
{
    double sum = 0;
    for (const QJsonObject &record : m_records)
        sum += m_config.lineTotal(record);
    return sum;
}

bool CartCard::loadFailed() const
{
    return m_failure->isShown();
}

QString CartCard::failureText() const
{
    return m_failure->text();
}

// With four loads sent, m_readFrom becomes 5, so a late answer to load 4 sets m_goodRead to 4 < 5
// and the card is not current.
CartCard::Change::Change(CartCard *card)
    : m_card(card)
    , m_readFromBefore(card->m_readFrom)
{
    ++card->m_writes;
    // A load already sent may be answered before the change is made.
    card->m_readFrom = m_readFromSet = card->m_loadsSent + 1;
    card->noteBusy();
}

// Each Change closes at most once, guarded by m_open.
void CartCard::Change::unsent()
{
    if (!m_open || !m_card)
        return;
    m_open = false;
    --m_card->m_writes;
    // Unless another change came since, the lines read before it still count.
    if (m_card->m_readFrom == m_readFromSet)
        m_card->m_readFrom = m_readFromBefore;
    m_card->noteBusy();
}

void CartCard::Change::answered()
{
    if (!m_open || !m_card)
        return;
    m_open = false;
    --m_card->m_writes;
    // Only a load sent from now on reads the cart as the change left it.
    m_card->m_readFrom = m_card->m_loadsSent + 1;
    m_card->noteBusy();
}

// Current means: no pending write, no load running, no failure shown, last read good, at least one
// good read, that read sent at or after m_readFrom, and no unreadable lines.
bool CartCard::isCurrent() const
{
    return m_writes == 0 && !isLoading() && !loadFailed() && !m_lastReadFailed && m_goodRead > 0 &&
           m_goodRead >= m_readFrom && m_unreadable == 0;
}

QString CartCard::staleReason() const
{
    if (isCurrent())
        return QString();
    if (loadFailed())
        return failureText();
    if (m_lastReadFailed && !isBusy())
        return m_lastReadFailure;
    if (m_unreadable > 0 && !isBusy())
        return Kit::unreadableText(m_unreadable);
    // Fallback for a card that is busy or not yet read.
    return QStringLiteral("Lecture du panier en cours…");
}

void CartCard::noteBusy()
{
    const bool current = isCurrent();
    // The failure state says why by itself; else a short note in the heading.
    // Lines left out are said under the table.
    m_note->setText(current || loadFailed() || (m_unreadable > 0 && !isBusy()) ? QString() : staleReason());
    m_note->setVisible(!m_note->text().isEmpty());
    // The failure state has its own "Réessayer"; lines kept under a failed read get this one.
    m_retry->setVisible(m_lastReadFailed && !loadFailed() && !isBusy());
    // Signals are emitted only when the value changes; m_busy can simply flip because isBusy()
    // differs from it.
    if (isBusy() != m_busy) {
        m_busy = !m_busy;
        Q_EMIT busyChanged(m_busy);
    }
    if (current != m_current) {
        m_current = current;
        Q_EMIT currentChanged(m_current);
    }
}

void CartCard::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // The buttons made so far; those of rows made later are set as they are made.
    for (QPushButton *b : m_table->findChildren<QPushButton *>())
        if (b->objectName() == QLatin1String("modifierButton") || b->objectName() == QLatin1String("supprimerButton"))
            b->setEnabled(!locked);
}

// Returns true only for the answer to the latest load sent; m_goodRead keeps that load's serial
// for isCurrent.
QCoro::Task<bool> CartCard::_chargerPanier()
{
    QPointer<CartCard> self(this);
    const quint64 serial = ++m_loadsSent;
    noteBusy();
    try {
        Format::KeptRecords kept = co_await m_config.load(this);
        // A later load was sent: its reply is the one that counts.
        if (!self || serial != m_loadsSent)
            co_return false;
        m_loadsAnswered = serial;
        m_goodRead = serial;
        m_lastReadFailed = false;
        m_failure->loaded();
        m_records = kept.objects();
        m_unreadable = kept.unreadable;
        Kit::showUnreadable(m_unreadableNote, m_unreadable);
        fillTable();
        Q_EMIT cartLoaded();
        noteBusy();
        co_return true;
    } catch (const std::exception &e) {
        if (!self || serial != m_loadsSent)
            co_return false;
        m_loadsAnswered = serial;
        m_lastReadFailed = true;
        m_lastReadFailure = Kit::failureText(e);
        qDebug().noquote() << QStringLiteral("Erreur chargement panier : ") + QString::fromUtf8(e.what());
        // Example: good read 4 and m_readFrom 5 means the lines shown predate a change. failedOver
        // replaces them; otherwise the result of failed(e) decides whether the state is redrawn.
        if (m_goodRead < m_readFrom) {
            // The lines shown were changed since they were read: neither they nor
            // their total are the server's any more.
            m_failure->failedOver(e);
            showCartState();
        } else if (m_failure->failed(e)) {
            showCartState();
        }
        Q_EMIT cartLoadFailed();
        // A cartLoadFailed handler may destroy the card, so self is checked again.
        if (!self)
            co_return false;
    }
    noteBusy();
    co_return false;
}

// Returns Asked when the repeat guard puts its question to the user instead of sending, and Added
// only when the server says ok. Every other case returns Refused after the cart is read again.
QCoro::Task<CartCard::AddResult> CartCard::ajouterLigne(Add add)
{
    const Kit::RepeatGuard repeat(add.write);
    if (repeat.ask(this, add.values, QStringLiteral("Ajouter à nouveau ce produit au panier ?"),
                   shownAfterUnknownAdd(add.produitId), std::move(add.again)))
        co_return AddResult::Asked;
    QPointer<CartCard> self(this);
    Change change(this);
    std::optional<NoReply> noReply;
    try {
        const WriteReply outcome = co_await add.send();
        if (!self)
            co_return AddResult::Refused;
        change.answered();
        showAppToast(outcome.message, outcome.ok);
        // The caller reloads the cart once it has reset its entry.
        if (outcome.ok) {
            repeat.forget(add.values);
            co_return AddResult::Added;
        }
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    // Perhaps added: not sent again unasked, from this cart or another.
    if (noReply && noReply->unknown)
        repeat.remember(add.values);
    if (!self)
        co_return AddResult::Refused;
    // Refused, or perhaps made: the cart the server holds is shown.
    if (noReply)
        co_await afterNoReply(change, *noReply, QStringLiteral("Erreur réseau"));
    else
        co_await reloadAfterChange(change);
    co_return AddResult::Refused;
}

// Text for the repeat question. When the cart is not current it cannot say; otherwise it sums the
// quantite of lines with this produit_id. Example: lines of 2 and 3 give "quantité 5".
QString CartCard::shownAfterUnknownAdd(qint64 produitId) const
{
    if (!isCurrent())
        return QStringLiteral("Le serveur n'a pas confirmé le premier ajout et le panier n'a pas pu être relu : "
                              "le produit y est peut-être déjà.");
    qint64 held = 0;
    for (const QJsonObject &line : m_records)
        if (Format::readId(line.value(QStringLiteral("produit_id"))) == produitId)
            held += Format::readCount(line.value(QStringLiteral("quantite")));
    if (held > 0)
        return QStringLiteral("Le serveur n'a pas confirmé le premier ajout, mais le panier relu contient déjà ce "
                              "produit (quantité %1) : l'ajouter à nouveau en ferait une seconde fois autant.")
            .arg(held);
    return QStringLiteral(
        "Le serveur n'a pas confirmé le premier ajout, et le panier relu ne contient pas ce produit.");
}

// An unknown outcome counts as answered and reloads; an unsent request restores the earlier read
// window without reloading.
QCoro::Task<> CartCard::afterNoReply(Change &change, NoReply noReply, QString text)
{
    showAppToast(noReply.text(text), false);
    // Sent, the change may be made; unsent, the cart is as it was read.
    if (noReply.unknown) {
        change.answered();
        co_await _chargerPanier();
    } else {
        change.unsent();
    }
}

QCoro::Task<> CartCard::reloadAfterChange(Change &change)
{
    change.answered();
    co_await _chargerPanier();
}

void CartCard::_showEditModal(int row)
{
    if (m_locked || row < 0 || row >= m_records.size())
        return;
    const QJsonObject line = m_records.at(row);
    Kit::ActionDialog *dialog = m_config.editDialog(this, line);
    dialog->onAction([this, dialog, line] {
        const std::optional<qint64> id = Format::readId(line.value(QStringLiteral("id")));
        // A line without an id gives 0 here; rowIdOrRefuse then refuses it, and the dialog stays
        // open as it is.
        std::optional<Update> update = m_config.readEdit(dialog, line, id.value_or(0));
        if (!update || !Kit::rowIdOrRefuse(id))
            return;
        // The dialog stays, Esc and "Annuler" without effect, until the change is
        // made: a refused one keeps what was typed.
        dialog->setBusy(true);
        _modifierQuantite(QPointer<Kit::ActionDialog>(dialog), std::move(*update));
    });
    dialog->open();
}

// On success the dialog closes and the cart reloads; the toast comes before or after the reload as
// toastEditAfterReload says.
QCoro::Task<> CartCard::_modifierQuantite(QPointer<Kit::ActionDialog> dialog, Update update)
{
    QPointer<CartCard> self(this);
    Change change(this);
    std::optional<NoReply> noReply;
    bool done = false;
    try {
        const WriteReply outcome = co_await update(this);
        if (!self)
            co_return;
        change.answered();
        done = outcome.ok;
        if (!done)
            showAppToast(outcome.message, false);
        else if (!m_config.toastEditAfterReload)
            showAppToast(outcome.message, true);
        if (done) {
            if (dialog)
                dialog->accept();
            co_await _chargerPanier();
            if (!self)
                co_return;
            if (m_config.toastEditAfterReload)
                showAppToast(outcome.message, true);
        }
    } catch (const std::exception &e) {
        noReply = NoReply::of(e);
    }
    // The success path has already answered the change and reloaded.
    if (!self || done)
        co_return;
    if (dialog) {
        dialog->setBusy(false);
        // Perhaps changed: the cart the server holds is shown instead of the dialog.
        if (noReply && noReply->unknown)
            dialog->accept();
    }
    // Refused (the dialog keeps what was typed) or perhaps made: the cart the
    // server holds is shown.
    if (noReply)
        co_await afterNoReply(change, *noReply, m_config.editNoReplyText);
    else
        co_await reloadAfterChange(change);
}

void CartCard::_supprimerDuPanier(int row)
{
    if (m_locked || row < 0 || row >= m_records.size())
        return;
    const QJsonObject line = m_records.at(row);
    Kit::ConfirmOptions options;
    // The line's designation fills the question's %1.
    options.question = m_config.deleteQuestion.arg(CartLine{line}.designation());
    if (!m_config.deleteDetail)
        options.detail.clear();
    QPointer<CartCard> self(this);
    // The line is captured by value; the lock is checked again because it may have changed while
    // the confirmation was open.
    Kit::_confirmDelete(this, options, [self, line] {
        if (self && !self->m_locked)
            self->_deleteProduit(line);
    });
}

QCoro::Task<> CartCard::_deleteProduit(QJsonObject line)
{
    const std::optional<qint64> id = Kit::rowIdOrRefuse(line.value(QStringLiteral("id")));
    if (!id)
        co_return;
    QPointer<CartCard> self(this);
    Change change(this);
    // An empty optional gives no success toast here; the change is answered either way.
    const std::optional<QString> message = co_await Kit::requestOrToast(this, m_config.remove(this, *id));
    if (!self)
        co_return;
    change.answered();
    if (message)
        showAppToast(*message, true);
    // Removed, refused or perhaps removed: the cart the server holds is shown.
    co_await _chargerPanier();
}
