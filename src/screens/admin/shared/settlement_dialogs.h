#pragma once

#include "core/format.h"
#include "core/json_writer.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/kit/repeat_guard.h"
#include "services/endpoints.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The settlement dialogs shared by the sale and purchase lists: the history
// "Historique des règlements" and the payment dialog "Ajouter un paiement" with
// its request, parameterised by the settlement path (ventes-payer/,
// commandes-payer/).
namespace Shared {

// The body of a settlement, keys in this order.
struct SettlementRequest
{
    double montant = 0;
    QString libelle;
    int modePaiementId = 0; // 1-based position of the mode in the list the server sent
    QString dateReglements;
    JsonWriter toJson() const;
    // Local date and time, ISO 8601 without zone, milliseconds (microseconds
    // would follow when not zero; Qt clocks stop at milliseconds).
    static QString timestamp(const QDateTime &local = QDateTime::currentDateTime());
    // Why the amount, read by the amount rule of the kit's fields, may not be sent
    // against what remains, compared in the whole francs the dialog shows; none
    // when it may.
    static std::optional<QString> refusal(const Format::Typed &amount, double reste);
};

// `fetchPaymentModes`: GET mode-paiements with no header at all; the labels in
// the server's order. Throws ApiError on a status other than 200 (its status
// kept) or a reply that is not an array.
QCoro::Task<QStringList> fetchPaymentModes(QObject *owner);

// ------------------------------------------------------------ history

struct SettlementHistoryOptions
{
    int width = 800;              // at most; the paid orders' dialog is 850
    bool moneyAmounts = false;    // "Prix" by `_formatMoney` (purchases) rather than `Format::money`
    bool todayWhenNoDate = false; // purchases show today's date for a missing or unreadable `created_at`
    QString noDateText;           // otherwise shown for such a date (purchases: "-")
};

// `_showUserModal`: one row per settlement (No, Utilisateur with the avatar from
// the online server, Date de paiement, Mode de paiement, Prix) and "Fermer".
// Object names: settlementHistoryDialog, settlementTable, fermerButton; cells
// carry settlementUser<N>Label, settlementDate<N>Label, ... (N from 0).
class SettlementHistoryDialog : public Kit::ModalPanel
{
    Q_OBJECT
public:
    SettlementHistoryDialog(const QJsonArray &settlements, const SettlementHistoryOptions &options, QWidget *page);
};
SettlementHistoryDialog *_showUserModal(QWidget *page, const QJsonArray &settlements,
                                        const SettlementHistoryOptions &options = SettlementHistoryOptions());
// "dd/MM/yyyy" of an ISO 8601 date-time: as written without a zone, the UTC day
// with one (an offset included); "" when unreadable.
QString _formatDate(const QString &iso);

// ------------------------------------------------------------ payment

struct PaymentDialogOptions
{
    Endpoints::Id endpoint = Endpoints::Id::VentesPayer; // or CommandesPayer, with the record's id
};

// "Ajouter un paiement": mode, amount, label; "Enregistrer" posts the
// SettlementRequest and is disabled while it runs. Emits `settled` after a 2xx
// (the dialog has closed and the success toast is shown) and after an unknown
// outcome (closed, said so); the page reloads. A payment left unknown, made
// again with the same values from any page of the session, asks first
// (Kit::RepeatGuard). A refusal (the server's "Le montant dépasse le reste à
// payer" when another workstation paid meanwhile) keeps the dialog and what was
// typed, says the server's words and emits `refused`: the page reloads too.
// Object names: paymentDialog, modeCombo, montantEdit, libelleEdit,
// annulerButton, enregistrerButton, resteLabel.
class PaymentDialog : public Kit::ModalPanel
{
    Q_OBJECT
public:
    PaymentDialog(qint64 id, double reste, const QStringList &modes, const PaymentDialogOptions &options,
                  QWidget *page);
    QCoro::Task<> enregistrer();
    bool isSaving() const { return m_saving; }

signals:
    void settled();
    void refused();

private:
    qint64 m_id;
    double m_reste;
    QStringList m_modes;
    PaymentDialogOptions m_options;
    QComboBox *m_mode;
    QLineEdit *m_montant;
    QLineEdit *m_libelle;
    QPushButton *m_enregistrer;
    bool m_saving = false;
};

// `_showPaymentModal`: with the modes still loading or none loaded, the snack bar
// "Chargement des modes de paiement..." and no dialog (returns null); a record
// whose id is not a whole number gets no dialog either ("Identifiant invalide").
PaymentDialog *_showPaymentModal(QWidget *page, std::optional<qint64> id, double reste, bool modesLoading,
                                 const QStringList &modes,
                                 const PaymentDialogOptions &options = PaymentDialogOptions());

// The payment modes of a settlement page, loaded with the page. A failed load
// says so (choiceListFailed); a settlement asked for while no mode is held
// loads them again, and its snack bar then truly means they are loading.
class PaymentModeList : public QObject
{
public:
    explicit PaymentModeList(QObject *page);
    QCoro::Task<> load();
    bool loading() const { return m_loading; }
    QStringList labels() const { return m_labels; }
    // `_showPaymentModal` with these modes.
    PaymentDialog *showPaymentModal(QWidget *page, std::optional<qint64> id, double reste,
                                    const PaymentDialogOptions &options = PaymentDialogOptions());

private:
    QStringList m_labels;
    bool m_loading = true;
    QPointer<QWidget> m_snack; // "Chargement des modes de paiement..." while they load
};

} // namespace Shared
