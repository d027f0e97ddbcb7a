#pragma once

#include "core/widgets/kit/page_kit.h"
#include "screens/admin/parties/party_table.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QTimer;

// The account balances of clients and of suppliers: one page of parties with
// what was invoiced, paid and is still owed, a search, a pager and
// pull-to-refresh. The two pages differ only in this configuration.
struct AccountsConfig
{
    using Loader = std::function<QCoro::Task<QJsonObject>(QObject *owner, int page, QString search)>;
    Loader load;
    Kit::IconRef bannerIcon = Icons::Icon::Savings;
    QString title;
    QString subtitle;
    QString searchHint;
    QString partyHeader;
    QString emptyTitle;
    QString emptyHint;
};

class PartyAccountsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 500;
    // How far past the top a wheel, a touchpad or a drag must pull to refresh.
    static constexpr int kPullThreshold = 80;

    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    QList<QJsonObject> rows() const { return m_rows; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }

    // One page with the text the search field holds now.
    QCoro::Task<> load(int page = 1);
    // Pull-to-refresh: the spinner, then page 1 with the search text.
    void refresh();

protected:
    explicit PartyAccountsPage(AccountsConfig config, QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();
    bool atTop() const;
    void pulled(int pixels);

    AccountsConfig m_config;
    QList<Party::Column> m_columns;
    QList<QJsonObject> m_rows;
    int m_currentPage = 1;
    int m_lastPage = 1;
    bool m_loading = true;
    bool m_refreshing = false;
    quint64 m_loadsSent = 0;
    quint64 m_refreshLoad = 0;
    int m_pull = 0;
    bool m_dragging = false;
    QPoint m_dragStart;

    QTimer *m_searchTimer = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_refreshRow = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_clearSearch = nullptr;
    QWidget *m_shimmer = nullptr;
    QWidget *m_empty = nullptr;
    QTableWidget *m_table = nullptr;
    Kit::Pagination *m_pager = nullptr;
};
