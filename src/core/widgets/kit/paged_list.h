#pragma once

#include "core/format.h"
#include "core/http.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/theme.h"

#include <QAbstractTableModel>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QTableView;
class QTimer;
class QVBoxLayout;

// The one server-paged list of the application: banner, search card with its
// debounce, table, loading bars, empty panel and pager. A page describes itself
// as a PagedListConfig (request, envelope, columns, failure rule, ...) and adds
// only its own dialogs. Every load sends the text the search field holds at that
// moment, and a reply older than the newest request is dropped.
namespace Kit {

// Where a paged reply keeps its paging keys.
enum class Envelope {
    TopLevel, // data, current_page, last_page (sales, purchase orders, partners, best sellers)
    Meta,     // data, meta.current_page, meta.last_page (product lists)
};

struct PagedReply
{
    QList<QJsonObject> rows;
    qsizetype unreadable = 0; // the elements of `data` that are no rows
    int currentPage = 1;
    int lastPage = 1;
    // Throws ApiError(Type) when the reply is not an object, `data` is not an
    // array (a reply without its list is a failed load, not an empty one) or
    // holds elements of which none is a readable record, or the page numbers are
    // not integers or the last page is below 1. Only the elements `readable`
    // keeps are rows; a last page beyond what the rows fill is read as the pages
    // they fill (Format::filledLastPage).
    using Keep = std::function<Format::KeptRecords(const QJsonArray &)>;
    static PagedReply read(const QJsonValue &reply, Envelope envelope, const Keep &readable);
};

struct PagedListConfig
{
    // Banner (`_cardBread` + `breadTitle`).
    Icons::Icon icon = Icons::Icon::Inbox;
    QString title;
    QString subtitle;
    Banner bread = Banner::BrandToDark;
    // A count chip in the banner, from each successful reply and the rows shown
    // of it; empty text hides it.
    std::function<QString(const QJsonObject &reply, const QList<QJsonObject> &rows)> countChip;
    bool largeChip = false;       // 13 pt, more padding (the party pages)
    bool chipWhileLoading = true; // false: the chip is withdrawn while a load runs
    QColor background = Theme::surface;
    int bannerGap = 20; // under the banner

    // Request: a request class method for page N with the search text S (it
    // must build its request before suspending).
    bool requireToken = false; // no stored token: no request, the load just ends
    std::function<QCoro::Task<QJsonValue>(int page, QString search, QObject *owner)> fetch;
    Envelope envelope = Envelope::TopLevel;
    // The rule of the list's kind of record (Readable::keeper): a record it
    // refuses is no row and counted under the table, and a list of none but such
    // records is a failed load.
    PagedReply::Keep readable;

    // Search card.
    QString searchHint = QStringLiteral("Rechercher une facture...");
    int debounceMs = 500;
    bool clearButton = false; // a red close icon while the box holds text: empties it and reloads page 1 at once
    // The dialogs' field look, its clear icon a trailing action `clearSearchAction`
    // (the party pages).
    bool modalSearch = false;
    Card card = Card::Raised;
    // The table in a card of its own under the search card (product lists) rather
    // than under the search field in the same card.
    bool separateTableCard = false;
    QString listHeading; // a bold heading at the top of the table's own card

    // Table.
    QList<ListColumn> columns;
    int rowHeight = 62;
    int headerHeight = 52;
    std::optional<RowTint> tint = RowTint::SurfaceHalf; // none: white rows
    bool roundedTable = true;
    int numberStep = 0; // 0: N° restarts at 1 on every page; 50: (page - 1) × 50 + i + 1
    PagerStyle pager;
    QString pagerName; // empty: the pager's own

    // A table of the page's own making in place of the columns' one (the party
    // tables, sized to their contents): `makeTable` builds it, `fillRows` shows
    // the rows of each successful reply and sets its height.
    std::function<QTableView *(QWidget *parent)> makeTable;
    std::function<void(const QList<QJsonObject> &rows)> fillRows;

    // Loading and empty panels; the defaults are the sale lists'.
    std::function<QWidget *()> loadingPanel; // default `_tableSkeletonLoader()`
    std::function<QWidget *()> emptyPanel;   // default inbox + `emptyTitle`
    QString emptyTitle = QStringLiteral("Aucune facture trouvée");
    bool emptyShowsHeader = false; // no empty panel: the heading row alone and the pager
    QString loadingName = QStringLiteral("loadingPanel");
    QString emptyName = QStringLiteral("emptyPanel");
};

class PagedListFrame : public QWidget
{
    Q_OBJECT
public:
    explicit PagedListFrame(PagedListConfig config, QWidget *parent = nullptr);
    ~PagedListFrame() override;

    // Loads `page` with `search`; ends when the reply is handled (or dropped).
    QCoro::Task<> load(int page = 1, QString search = QString());
    // Loads `page` with the text the search field holds now (the pager, the
    // reloads after the page's own changes).
    QCoro::Task<> reload(int page = 1) { return load(page, searchText()); }
    // The pager's load: `page` with the search text, the pager staying where it
    // was in the view (the rows above it change, not what is under the pointer).
    QCoro::Task<> changePage(int page);
    // Shows the rows again (after a page changed what its cells show).
    void refreshRows();

    QString searchText() const;
    QLineEdit *searchEdit() const { return m_search; }
    // Extra toolbar widgets go after the search field (export buttons, ...).
    void addToolbarWidget(QWidget *widget, int stretch = 0);
    // A card of the page's own above the search card (the records' add form).
    void addAboveSearch(QWidget *widget);
    // The search field's row, for a page whose toolbar folds onto two lines.
    QBoxLayout *toolbarLayout() const;
    // The column holding everything, for a page that adds a widget under the list.
    QVBoxLayout *contentLayout() const { return m_content; }

    const PagedListConfig &config() const { return m_config; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    bool hasLoaded() const { return m_hasLoaded; }
    int currentPage() const { return m_current; }
    int lastPage() const { return m_last; }
    bool isLoading() const { return m_loading; }
    // The loading bars shown or withdrawn by the page itself (while a dialog of
    // the page saves).
    void setLoading(bool loading);
    // The error text of the last load when it failed, empty after a success.
    QString lastError() const { return m_lastError; }
    QTableView *table() const { return m_table; }
    // A failed load shows it in place of the table, unless rows of the same
    // search are on screen: they stay and the failure comes as a toast.
    FailureState *failureState() const { return m_failurePanel; }
    // The panel shown: loadingPanel, emptyPanel, failureState or tablePanel.
    QWidget *visiblePanel() const { return m_visible; }
    // The kit table of the columns (nullptr with a table of the page's own).
    RecordTable *recordTable() const { return m_records; }
    // The widget of an actions or widget cell, for tests and for a page's busy buttons.
    QWidget *cellWidget(int row, int column) const;
    // What a painted cell shows (RecordTable::cellText).
    QString cellText(int row, int column) const;
    // A row's action button by object name, made now if its row was not near the screen.
    QPushButton *actionButton(int row, const QString &name) const;

    // Fills the table from a reply as a successful load would (benchmarks).
    void applyReply(const QJsonValue &reply);

signals:
    void loaded();
    void loadFailed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTable(QVBoxLayout *tableCol);
    void fitColumns();
    void onSearchEdited();
    void showState();
    void fillTable();

    PagedListConfig m_config;
    QList<QJsonObject> m_rows;
    QJsonObject m_lastReply;
    int m_current = 1;
    int m_last = 1;
    bool m_loading = true;
    bool m_failed = false;
    bool m_hasLoaded = false;
    QString m_shownSearch; // the search of the rows on screen
    int m_failedPage = 1;
    quint64 m_generation = 0;
    quint64 m_pageChange = 0;
    QString m_lastError;

    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_toolbar = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchCard = nullptr;
    QTimer *m_searchTimer = nullptr;
    QLabel *m_countChip = nullptr;
    QWidget *m_stack = nullptr;
    QWidget *m_visible = nullptr;
    QWidget *m_loadingPanel = nullptr;
    QWidget *m_emptyPanel = nullptr;
    FailureState *m_failurePanel = nullptr;
    QWidget *m_tablePanel = nullptr;
    QTableView *m_table = nullptr;
    RecordTable *m_records = nullptr;
    Pagination *m_pager = nullptr;
    QLabel *m_unreadable = nullptr;
};

} // namespace Kit
