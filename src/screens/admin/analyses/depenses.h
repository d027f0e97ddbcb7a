#pragma once

#include "core/widgets/kit/repeat_guard.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Kit {
class RequiredDropdown;
}

// "Dépenses": the running expenses recorded with their category, amount, payment
// mode and label, listed a server page at a time with the total of the page.
class DepensesPage : public QWidget
{
    Q_OBJECT
public:
    explicit DepensesPage(QWidget *parent = nullptr);

    static QStringList categories();

    bool modesLoading() const { return m_modesLoading; }
    bool listLoading() const { return m_listLoading; }
    bool isSaving() const { return m_saving; }
    QStringList modeLabels() const { return m_modes; }
    const QList<QJsonObject> &rows() const { return m_depenses; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    double pageTotal() const { return m_total; }

    QCoro::Task<> _fetchPaymentModes();
    QCoro::Task<> _fetchDepenses(int page = 1);
    // The pager's load: the page, the pager kept where it was in the view.
    QCoro::Task<> changePage(int page);
    QCoro::Task<> _submitDepense();
    void _confirmDelete(qint64 id);
    QCoro::Task<> _deleteDepenses(qint64 id);

    // Why the form refuses the amount, "" when it takes it: whole francs above 0
    // ("Entrer un montant" when empty, the amount rule's reason otherwise).
    static QString amountRefusal(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_buildDepenseForm();
    QWidget *_buildTextField(QLineEdit *field, const QString &label, QLabel **error = nullptr);
    void _refreshList();
    QWidget *_buildDepensesTable();
    QWidget *_emptyState();
    // What the list read again after an unknown outcome shows of that expense.
    QString shownAfterUnknown(const QString &montant, const QString &libelle) const;

    QLineEdit *m_montant = nullptr;
    QLineEdit *m_libelle = nullptr;
    QLabel *m_montantError = nullptr;
    std::optional<QString> m_categorie;
    std::optional<QString> m_mode;
    QStringList m_modes;
    bool m_modesLoading = true;
    QList<QJsonObject> m_depenses;
    bool m_listLoading = false;
    int m_currentPage = 1;
    int m_lastPage = 1;
    double m_total = 0;
    qsizetype m_unreadable = 0; // the page's records left out
    bool m_listLoaded = false;
    QString m_listFailure; // the failed load shown in place of the list
    int m_failedPage = 1;
    bool m_saving = false;
    // The expenses left in doubt, shared by every page of the session.
    Kit::RepeatGuard m_repeat{QStringLiteral("depenses")};
    quint64 m_loadsSent = 0; // a reply to an older load is dropped

    Kit::RequiredDropdown *m_categorieDropdown = nullptr;
    Kit::RequiredDropdown *m_modeDropdown = nullptr;
    QPushButton *m_enregistrer = nullptr;
    QVBoxLayout *m_listHost = nullptr;
};
