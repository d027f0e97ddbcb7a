#pragma once

#include "core/widgets/icons.h"
#include "core/widgets/kit/paged_list.h"
#include "screens/admin/parties/party_table.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <functional>

class QScrollArea;
class QTimer;
namespace Kit {
class PagedListFrame;
}

// The account balances of clients and of suppliers: the kit's paged list of a
// party table with what was invoiced, paid and is still owed, and
// pull-to-refresh. The two pages differ only in this configuration.
struct AccountsConfig
{
    using Loader = std::function<QCoro::Task<QJsonObject>(QObject *owner, int page, QString search)>;
    Loader load;
    Icons::Icon bannerIcon = Icons::Icon::Savings;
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
    // How far past the top a wheel, a touchpad or a drag must pull to refresh.
    static constexpr int kPullThreshold = 80;
    // A pause of the wheel this long ends its gesture: one gesture refreshes once.
    static constexpr int kGesturePauseMs = 300;

    bool isLoading() const;
    bool isRefreshing() const { return m_refreshing; }
    QList<QJsonObject> rows() const;
    int currentPage() const;
    int lastPage() const;

    // One page with the text the search field holds now.
    QCoro::Task<> load(int page = 1);
    // Pull-to-refresh: the spinner, then page 1 with the search text.
    QCoro::Task<> refresh();

protected:
    explicit PartyAccountsPage(AccountsConfig config, QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Kit::PagedListConfig listConfig();
    bool atTop() const;
    void pulled(int pixels);

    AccountsConfig m_config;
    QList<Kit::ListColumn> m_columns;
    bool m_refreshing = false;
    int m_pull = 0;
    // The wheel's gesture under way already refreshed: its further notches, during
    // the reload or after it, start nothing until the wheel pauses.
    bool m_gestureRefreshed = false;
    QTimer *m_gesture = nullptr;
    bool m_dragging = false;
    QPoint m_dragStart;

    Kit::PagedListFrame *m_list = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_refreshRow = nullptr;
    Kit::RecordTable *m_table = nullptr;
};
