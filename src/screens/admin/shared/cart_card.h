#pragma once

#include "core/format.h"
#include "core/http.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/states.h"
#include "models/sales.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
namespace Kit {
class ActionDialog;
struct DialogHeader;
class RowsFailureState;
} // namespace Kit

// The card of a server-side cart: its heading, the table of the lines the server
// holds for the signed-in user (or its empty or failed state) and the total, with
// the edit and delete actions of each line. The lines live on the server: every
// change is followed by a full load. The sale and purchase carts are two
// configurations of it.
class CartCard : public QWidget
{
    Q_OBJECT
public:
    enum class AddResult {
        Ignored, // empty quantity: nothing happened
        Refused, // a failure toast was shown, the entry keeps what was typed
        Added,   // the success toast was shown; the caller resets its entry and reloads
        Asked,   // the same add is in doubt: the question is shown, nothing was sent
    };

    // A line's add: the write and the values it sends, so that an add left in
    // doubt (no reply, a 5xx) is not sent again unasked from any cart of the session.
    struct Add
    {
        QString write;      // the add's path ("paniers-store")
        QStringList values; // what it sends
        qint64 produitId = 0;
        std::function<QCoro::Task<WriteReply>()> send;
        // The caller's add again, once the user chose to send it anyway.
        std::function<void()> again;
    };

    // A line's change as the edit dialog read it, ready to be sent.
    using Update = std::function<QCoro::Task<WriteReply>(QObject *owner)>;

    struct Config
    {
        QString objectName;
        Kit::Card variant = Kit::Card::Raised;

        // Heading: an optional icon, the title, optionally the count of lines.
        std::optional<Icons::Icon> icon;
        QString title;
        bool countChip = false;
        int headingGap = 16;

        // The empty cart: the cart icon in `emptyColour`, "Le panier est vide" and the hint.
        QColor emptyColour;
        QString emptyHint;
        Kit::EmptyStateLook emptyLook;
        QString failureName; // empty: the kit's own

        // The columns before the action column, painted cells of the kit's list columns.
        QList<Kit::ListColumn> columns;
        QString actionHeading;
        // The kit table's look: rows, heading, tint, border; `shownRows` lines at
        // most, beyond which the table scrolls inside the card.
        Kit::TableLook table;
        int nameColumn = 1;
        Kit::RowAction::Look actionLook = Kit::RowAction::Look::Filled;
        int tableGap = 16;

        // Total
        std::function<double(const QJsonObject &)> lineTotal;
        std::function<QString(double)> totalText;
        bool totalIcon = false;
        qreal totalTint = 0.07;
        int totalSize = 22;
        int totalSpacing = -1; // -1: the style's

        // Requests: request-class methods, each building its request before it suspends.
        std::function<QCoro::Task<Format::KeptRecords>(QObject *owner)> load;
        std::function<QCoro::Task<QString>(QObject *owner, qint64 lineId)> remove;

        // The line's edit dialog: its heading, the line's name, its fields and its
        // buttons; then the update its fields make, or none when one is refused
        // (the dialog has said why).
        std::function<Kit::ActionDialog *(QWidget *parent, const QJsonObject &line)> editDialog;
        std::function<std::optional<Update>(Kit::ActionDialog *dialog, const QJsonObject &line, qint64 lineId)>
            readEdit;
        // "Quantité modifiée" once the reload is done; false: at once, the reload behind it.
        bool toastEditAfterReload = true;
        QString editNoReplyText = QStringLiteral("Erreur réseau");

        QString deleteQuestion; // %1: the line's designation
        bool deleteDetail = true;
    };

    explicit CartCard(Config config, QWidget *parent = nullptr);

    const QList<QJsonObject> &records() const { return m_records; }
    double total() const;
    // The load failed and nothing stands in the lines' place but the failure.
    bool loadFailed() const;
    QString failureText() const;
    // A load was sent and its answer has not come yet.
    bool isLoading() const { return m_loadsAnswered != m_loadsSent; }
    // A change of the cart or a load is on its way: the lines shown may not be
    // the ones the server holds, nor their total the one it would record.
    bool isBusy() const { return m_writes > 0 || isLoading(); }
    // The lines shown are those of the last read that succeeded, sent after the
    // last change of the cart was answered: the server holds them, and a sale or
    // an order of them records their total.
    bool isCurrent() const;
    // Why the lines shown may not be the server's, or a null text when they are.
    QString staleReason() const;
    // While a validation of the lines is sent they cannot change: the lines'
    // buttons are greyed and their dialogs are not opened.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // Counts one change of the cart (a line's add, edit or deletion, a sale or an
    // order that empties it) from its sending to its answer (`answered()`, or the
    // end of its life): until a read sent after it succeeds, the cart is not current.
    class Change
    {
    public:
        explicit Change(CartCard *card);
        ~Change() { answered(); }
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;
        void answered();
        // The change never reached the server: the lines shown are still the
        // server's, as far as this change goes.
        void unsent();

    private:
        QPointer<CartCard> m_card;
        bool m_open = true;
        quint64 m_readFromBefore = 0; // the card's first valid load before the change
        quint64 m_readFromSet = 0;    // and as the change set it
    };

    // Reads the cart. True when the reply replaced the lines. Shows nothing but
    // the failure; a reply older than a later load is dropped. Never throws.
    QCoro::Task<bool> _chargerPanier();
    // A line's add: sent unless it is in doubt (then the kit's question, naming
    // how much of the product the cart read again holds); its toast, and after
    // a lost reply the cart read again. Never throws.
    QCoro::Task<AddResult> ajouterLigne(Add add);
    // What the cart read again says of the product of an add left in doubt.
    QString shownAfterUnknownAdd(qint64 produitId) const;

    // The row buttons' actions: the edit dialog and the delete confirmation.
    void _showEditModal(int row);
    void _supprimerDuPanier(int row);

Q_SIGNALS:
    // After every load that replaced the lines, so that the page recomputes its amounts.
    void cartLoaded();
    // After every load that failed (the lines shown, if any, are not the server's now).
    void cartLoadFailed();
    // When `isBusy()` changes.
    void busyChanged(bool busy);
    // When `isCurrent()` changes.
    void currentChanged(bool current);

private:
    void noteBusy();

    QWidget *buildHeading(QWidget *parent);
    QWidget *buildEmptyState();
    QWidget *buildTotal(QWidget *parent);
    // The table and its columns, then its rows: the one place the card's table is made.
    Kit::RecordTable *makeTable(QWidget *parent);
    void fillTable();
    void showCartState();
    QList<Kit::RowAction> lineActions(int row);

    QCoro::Task<> _modifierQuantite(QPointer<Kit::ActionDialog> dialog, Update update);
    QCoro::Task<> _deleteProduit(QJsonObject line);
    // A cart write that got no answer: its text, and the cart read again when the
    // server may have made the change.
    QCoro::Task<> afterNoReply(Change &change, NoReply noReply, QString text);
    // After a change refused: the lines the server holds.
    QCoro::Task<> reloadAfterChange(Change &change);

    Config m_config;
    QList<QJsonObject> m_records;
    // Lines of the last read that could not be read: the server holds more than the
    // lines shown, so their total is not the cart's and nothing is validated from them.
    qsizetype m_unreadable = 0;
    QLabel *m_unreadableNote = nullptr;
    quint64 m_loadsSent = 0;
    quint64 m_loadsAnswered = 0; // the latest load whose answer came
    int m_writes = 0;            // cart changes sent and not answered
    quint64 m_readFrom = 1;      // the first load whose lines follow every change answered
    quint64 m_goodRead = 0;      // the latest load that replaced the lines
    bool m_busy = false;         // as last signalled
    bool m_current = false;      // as last signalled
    bool m_locked = false;
    QLabel *m_note = nullptr; // why the lines may not be the server's
    // The last read failed while the lines it would have replaced stayed: they may
    // no longer be the server's, so nothing is validated from them until a read succeeds.
    bool m_lastReadFailed = false;
    QString m_lastReadFailure;
    QPushButton *m_retry = nullptr; // "Réessayer" beside the note, for those lines
    QLabel *m_countChip = nullptr;
    Kit::RecordTable *m_table = nullptr;
    QWidget *m_empty = nullptr;
    Kit::RowsFailureState *m_failure = nullptr;
    QWidget *m_totalBox = nullptr;
    QLabel *m_total = nullptr;
};

// A text column of a cart: the cell of a line of the cart's type.
template <typename Line>
Kit::ListColumn cartColumn(const QString &header, std::function<Kit::ListCell(const Line &)> cell)
{
    Kit::ListColumn c;
    c.header = header;
    c.text = [cell = std::move(cell)](const Kit::ListRow &r) { return cell(Line{{r.record}}); };
    return c;
}

// A line's edit dialog with its heading: the green edit icon and the title,
// sized by `look`.
Kit::ActionDialog *cartEditDialog(QWidget *parent, int width, const QString &objectName, const QString &title,
                                  const std::function<void(Kit::DialogHeader &)> &look);

// The line's number, in grey.
Kit::ListColumn cartNumberColumn(const QString &header, qreal size);

// The records of a request class's cart lines, and how many it left out.
template <typename Line> Format::KeptRecords cartRecords(const CartLines<Line> &lines)
{
    Format::KeptRecords out;
    out.unreadable = lines.unreadable;
    for (const Line &line : lines.lines)
        out.records.append(line.record);
    return out;
}
