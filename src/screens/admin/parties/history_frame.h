#pragma once

#include "core/widgets/kit/autocomplete_field.h"
#include "core/widgets/kit/states.h"
#include "screens/admin/parties/party_table.h"
#include "services/party_requests.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QAction;
class QBoxLayout;
class QLabel;
class QPushButton;

// The invoice history of one client or one supplier: the party is picked from
// the whole list with an autocomplete field, its invoices come in one reply, and
// each opens in the shared invoice dialog. The two pages differ only here.
struct HistoryConfig
{
    PartyKind kind = PartyKind::Clients; // whose list and invoices are read
    QString partyKey;                    // the invoice's party object: "client", "fournisseur"
    QString linesKey;                    // "ligne_vente", "ligne_achat"
    QString priceKey;                    // "prix_public", "prix_cession"
    QString title;
    QString heading; // the card's heading and the field's label
    QString loadingHint;
    QString hint;
    QString noPickText;
    QString emptyHint;
    bool logRefusedBody = false;
};

class PartyHistoryPage : public QWidget
{
    Q_OBJECT
public:
    bool isLoadingParties() const { return m_loadingParties; }
    // The field's sign that the parties load (shown whatever the field holds).
    QAction *partiesLoadingSign() const { return m_partiesLoading; }
    bool isLoadingInvoices() const { return m_loadingInvoices; }
    bool hasSearched() const { return m_hasSearched; }
    QList<QJsonObject> parties() const { return m_parties; }
    QList<QJsonObject> invoices() const { return m_invoices; }
    // The picked party's id; none once the field no longer names it.
    std::optional<qint64> selectedId() const;

    QCoro::Task<> fetchParties();
    QCoro::Task<> rechercherFactures();
    void openInvoice(const QJsonObject &invoice);

protected:
    explicit PartyHistoryPage(HistoryConfig config, QWidget *parent = nullptr);
    void resizeEvent(QResizeEvent *event) override;

private:
    void showResults();
    void setSearching(bool on);

    HistoryConfig m_config;
    QList<Kit::ListColumn> m_columns;
    QList<QJsonObject> m_parties;
    QList<QJsonObject> m_invoices;
    QLabel *m_unreadable = nullptr; // the invoices left out, under the table
    bool m_loadingParties = true;
    bool m_loadingInvoices = false;
    bool m_hasSearched = false;

    Kit::AutocompleteField *m_field = nullptr;
    QAction *m_partiesLoading = nullptr; // the spinner in the field while the parties load
    QPushButton *m_search = nullptr;
    QWidget *m_searchSpinner = nullptr;
    QBoxLayout *m_searchRow = nullptr;
    QWidget *m_resultCard = nullptr;
    QWidget *m_resultSpinner = nullptr;
    Kit::RecordTable *m_table = nullptr;
    QWidget *m_empty = nullptr;
    Kit::FailureState *m_partiesFailure = nullptr;
    Kit::FailureState *m_invoicesFailure = nullptr;
    QString m_invoicesFailureText;         // the failed search shown in place of the invoices
    std::optional<qint64> m_invoicesParty; // whose invoices are shown
};
