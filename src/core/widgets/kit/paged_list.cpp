/*
 * Builds a searchable, paged list page: a banner with a count chip, a search card, and a stack of
 * loading, empty, failure and table panels with a pager under the table. PagedReply::read turns a
 * JSON reply into rows plus current and last page, and throws ApiError when the shape or the page
 * numbers are wrong. load fetches a page, optionally after checking the stored token, and drops
 * any reply that a newer load has overtaken. A good reply goes through applyReply and fillTable; a
 * failure is recorded instead. Each state change ends in showState, which shows one panel chosen
 * from the loading, failed and empty flags.
 */
#include "core/widgets/kit/paged_list.h"

#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/timing.h"

#include "core/format.h"
#include "core/store.h"
#include "core/widgets/theme.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Kit {

// ------------------------------------------------------------------ envelope

namespace {

// Accepts only JSON numbers that are whole and at most 1e15 in magnitude, so toInteger is exact:
// 3.0 gives 3, while 2.5, "3" or a missing value throw a Type error.
qint64 pageNumber(const QJsonValue &v)
{
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) || std::fabs(v.toDouble()) > 1e15)
        throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
    return v.toInteger();
}

} // namespace

// Needs an object with an array under "data". The readable rule decides which elements become
// rows, and its unreadable part is kept for the note under the table.
PagedReply PagedReply::read(const QJsonValue &reply, Envelope envelope, const Keep &readable)
{
    const QJsonObject object = Http::requireObject(reply);
    PagedReply out;
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!data.isArray())
        throw ApiError(QStringLiteral("Réponse inattendue"), ApiError::Kind::Type);
    // Elements of which none can be a row are a reply of the wrong shape, not "nothing".
    Q_ASSERT(readable); // every list names the rule of its kind
    const Format::KeptRecords kept = readable(data.toArray());
    out.rows = kept.objects();
    out.unreadable = kept.unreadable;
    // With Envelope::Meta the page numbers are read from "meta", otherwise from the top level. A
    // missing "meta" gives an empty object, so pageNumber then throws on the absent current_page.
    const QJsonObject paging = envelope == Envelope::Meta ? object.value(QLatin1String("meta")).toObject() : object;
    const qint64 current = pageNumber(paging.value(QLatin1String("current_page")));
    // Checked against Format::kMaxPages before the narrowing to int.
    if (current > Format::kMaxPages)
        throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
    out.currentPage = int(current);
    // The reported last page is passed through Format::filledLastPage with the current page and
    // the paging object; an empty result counts as an invalid page number.
    const std::optional<qint64> last =
        Format::filledLastPage(pageNumber(paging.value(QLatin1String("last_page"))), out.currentPage, paging);
    if (!last)
        throw ApiError(QStringLiteral("Numéro de page invalide"), ApiError::Kind::Type);
    out.lastPage = int(*last);
    return out;
}

// --------------------------------------------------------------------- frame

PagedListFrame::PagedListFrame(PagedListConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("pagedList"));
    // Auto-fill paints the Window colour, so the configured background covers the whole frame.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_config.background);
    setPalette(pal);

    m_content = Kit::scrollingPage(this, m_config.background);

    // Banner.
    m_countChip = plainLabel(QString(), Theme::font(m_config.largeChip ? 13 : 12.5, QFont::DemiBold), Qt::white);
    m_countChip->setObjectName(QStringLiteral("countChipLabel"));
    m_countChip->setStyleSheet(
        m_config.largeChip
            ? QStringLiteral("background: rgba(255,255,255,46); border-radius: 14px; padding: 5px 14px;")
            : QStringLiteral("background: rgba(255,255,255,46); border-radius: 12px; padding: 4px 12px;"));
    // Stays hidden until a reply gives non-empty chip text.
    m_countChip->hide();
    m_content->addWidget(
        _cardBread(breadTitle(m_config.icon, m_config.title, m_config.subtitle, m_countChip), m_config.bread));
    m_content->addSpacing(m_config.bannerGap);

    // Search card.
    Surface *searchCard = _card(m_config.card);
    m_searchCard = searchCard;
    m_toolbar = new QHBoxLayout;
    m_toolbar->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(m_config.searchHint);
    if (m_config.modalSearch) {
        m_search->setMinimumHeight(45);
        _modalFieldDecoration(m_search, m_config.searchHint);
        m_search->addAction(Icons::icon(Icons::Icon::Search, Theme::textGrey, 18), QLineEdit::LeadingPosition);
    } else {
        m_search->setMinimumHeight(46);
        m_search->setFont(Theme::font(14));
        m_search->addAction(Icons::icon(Icons::Icon::Search, Theme::brand, 20), QLineEdit::LeadingPosition);
        m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px;"
                                               " padding: 0 10px; color: %3; }"
                                               "QLineEdit:focus { border: 1.4px solid %4; }")
                                    .arg(Theme::rgba(Theme::surface), Theme::rgba(Theme::grey200),
                                         Theme::rgba(Theme::textDark), Theme::rgba(Theme::brand)));
    }
    m_toolbar->addWidget(m_search, 1);
    searchCard->body()->addLayout(m_toolbar);
    // The modal style uses a trailing line-edit action that follows textEdited, so only user edits
    // show it. The other style is a child tool button that follows textChanged.
    if (m_config.clearButton && m_config.modalSearch) {
        QAction *clear =
            m_search->addAction(Icons::icon(Icons::Icon::Close, Colors::redAccent, 20), QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("clearSearchAction"));
        clear->setVisible(false);
        connect(m_search, &QLineEdit::textEdited, clear,
                [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
        // Stops the debounce timer so a pending search cannot reload the old text, then loads page
        // 1 with no search. clear() emits textChanged but not textEdited, so onSearchEdited does
        // not restart the timer.
        connect(clear, &QAction::triggered, this, [this, clear] {
            m_searchTimer->stop();
            m_search->clear();
            clear->setVisible(false);
            load(1, QString());
        });
    } else if (m_config.clearButton) {
        auto *clear = new QToolButton(m_search);
        clear->setObjectName(QStringLiteral("searchClearButton"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setIcon(Icons::icon(Icons::Icon::Close, Colors::redAccent, 20));
        clear->setIconSize(QSize(20, 20));
        clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        clear->hide();
        // The button is not in a layout, so it is placed by hand: 10 px from the right edge and
        // centred vertically. For a 300 px field and a 24 px hint, x is 266. It is placed again on
        // each text change.
        auto place = [this, clear] {
            clear->move(m_search->width() - clear->sizeHint().width() - 10,
                        (m_search->height() - clear->sizeHint().height()) / 2);
        };
        connect(m_search, &QLineEdit::textChanged, clear, [clear, place](const QString &text) {
            clear->setVisible(!text.isEmpty());
            place();
        });
        connect(clear, &QToolButton::clicked, this, [this] {
            // The pending search would otherwise reload the old text after the clear.
            m_searchTimer->stop();
            // Blocks textChanged so the handler above does not run on this clear; the button is
            // hidden by name instead.
            const QSignalBlocker block(m_search);
            m_search->clear();
            if (auto *b = m_search->findChild<QToolButton *>(QStringLiteral("searchClearButton")))
                b->hide();
            load(1, QString());
        });
    }
    m_content->addWidget(searchCard);

    // Without separateTableCard the panels share the search card, after a 20 px gap.
    Surface *listCard = searchCard;
    QVBoxLayout *listColumn = nullptr;
    if (m_config.separateTableCard) {
        listCard = _card(m_config.card);
        m_content->addWidget(listCard);
        if (!m_config.listHeading.isEmpty()) {
            auto *body = new QWidget;
            listColumn = new QVBoxLayout(body);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(0);
            listColumn->addWidget(
                plainLabel(m_config.listHeading, Theme::font(15, QFont::Bold), Theme::textDark, body));
            listColumn->addSpacing(16);
            listCard->body()->addWidget(body);
        }
    } else {
        searchCard->body()->addSpacing(20);
    }

    // Loading, empty, failure and table panels.
    // Panels in a column, one shown at a time: the column takes the height of the
    // panel shown and the card's full width.
    m_stack = new QWidget;
    m_stack->setObjectName(QStringLiteral("listStack"));
    auto *stackCol = new QVBoxLayout(m_stack);
    stackCol->setContentsMargins(0, 0, 0, 0);
    stackCol->setSpacing(0);
    // The config factories replace the default skeleton loader and empty state.
    m_loadingPanel = m_config.loadingPanel ? m_config.loadingPanel() : _tableSkeletonLoader();
    m_loadingPanel->setObjectName(m_config.loadingName);
    stackCol->addWidget(m_loadingPanel);
    m_emptyPanel =
        m_config.emptyPanel ? m_config.emptyPanel() : _buildEmptyState(Icons::Icon::Inbox, m_config.emptyTitle);
    m_emptyPanel->setObjectName(m_config.emptyName);
    stackCol->addWidget(m_emptyPanel);
    // Retry reloads the page that failed, using the text in the search field at that moment.
    m_failurePanel = new FailureState([this] { load(m_failedPage, m_search->text()); });
    stackCol->addWidget(m_failurePanel);

    m_tablePanel = new QWidget;
    m_tablePanel->setObjectName(QStringLiteral("tablePanel"));
    auto *tableCol = new QVBoxLayout(m_tablePanel);
    tableCol->setContentsMargins(0, 0, 0, 0);
    tableCol->setSpacing(0);
    // This path does not create m_records, so cellWidget, cellText, actionButton and fitColumns
    // return their empty results. fillTable then needs fillRows, because it otherwise goes through
    // m_records.
    if (m_config.makeTable) {
        m_table = m_config.makeTable(m_tablePanel);
        tableCol->addWidget(m_table);
    } else {
        buildTable(tableCol);
    }
    m_unreadable = unreadableNote(m_tablePanel);
    tableCol->addWidget(m_unreadable);
    tableCol->addSpacing(20);
    // Starts at page 1 of 1; fillTable sets the real pages after each reply.
    m_pager = _buildPagination(
        1, 1, [this](int page) { changePage(page); }, m_config.pager, m_tablePanel);
    if (!m_config.pagerName.isEmpty())
        m_pager->setObjectName(m_config.pagerName);
    tableCol->addWidget(m_pager);
    stackCol->addWidget(m_tablePanel);
    (listColumn ? listColumn : listCard->body())->addWidget(m_stack);
    m_content->addStretch(1);

    // Single-shot, so a run of edits ends in one load of page 1 with the text current at timeout.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(m_config.debounceMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { load(1, m_search->text()); });
    connect(m_search, &QLineEdit::textEdited, this, &PagedListFrame::onSearchEdited);

    // Picks the starting panel from the flags as they stand before any load.
    showState();
}

void PagedListFrame::buildTable(QVBoxLayout *tableCol)
{
    TableLook look;
    look.rowHeight = m_config.rowHeight;
    look.headerHeight = m_config.headerHeight;
    look.tint = m_config.tint;
    look.radius = m_config.roundedTable ? 12 : 0;
    look.numberStep = m_config.numberStep;
    // The same table serves as m_table, so both views of it stay in step.
    m_records = new RecordTable(m_config.columns, look, m_tablePanel);
    m_records->setObjectName(QStringLiteral("listTable"));
    m_table = m_records;
    tableCol->addWidget(m_records);
}

void PagedListFrame::fitColumns()
{
    if (m_records)
        m_records->fitColumns();
}

PagedListFrame::~PagedListFrame() = default;

QString PagedListFrame::searchText() const
{
    return m_search->text();
}

void PagedListFrame::addToolbarWidget(QWidget *widget, int stretch)
{
    m_toolbar->addWidget(widget, stretch);
}

QBoxLayout *PagedListFrame::toolbarLayout() const
{
    return m_toolbar;
}

void PagedListFrame::addAboveSearch(QWidget *widget)
{
    // Inserting at the search card's index puts the widget directly above that card.
    m_content->insertWidget(m_content->indexOf(m_searchCard), widget);
}

void PagedListFrame::onSearchEdited()
{
    Kit::Debounce::start(m_searchTimer);
}

QCoro::Task<> PagedListFrame::load(int page, QString search)
{
    // The frame can be destroyed while a co_await is pending, and self becomes null when it is.
    QPointer<PagedListFrame> self(this);
    // Every call takes a new number, and only the newest may apply its result. If load A takes 5
    // and load B takes 6, A's late reply sees 6 and is dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    showState();
    QJsonValue value;
    bool ok = false;
    QString failure;
    try {
        if (m_config.requireToken) {
            // A missing or empty token is raised as a Token error, so it takes the same failure
            // path as a failed fetch.
            const std::optional<QString> token = co_await LocalStore::instance().token();
            if (!self)
                co_return;
            if (!token || token->isEmpty())
                throw ApiError(ErrorText::tokenMissing(), ApiError::Kind::Token);
        }
        value = co_await m_config.fetch(page, search, this);
        ok = true;
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    // A stale or destroyed load changes nothing, not even the loading flag, which the newer load
    // owns.
    if (!self || generation != m_generation)
        co_return;
    if (ok) {
        // A reply that read rejects is treated like a failed fetch. read throws before any state
        // has changed.
        try {
            applyReply(value);
            m_shownSearch = search;
            m_lastError.clear();
            emit loaded();
            co_return;
        } catch (const std::exception &e) {
            failure = failureText(e);
        }
    }
    m_lastError = failure;
    m_loading = false;
    // failureReplacesRows chooses whether the failure panel replaces the list. It is told whether
    // the rows shown come from a good load of this same search. When it declines, the earlier rows
    // or panel stay and only loadFailed reports the error.
    if (failureReplacesRows(m_hasLoaded && !m_failed && search == m_shownSearch, failure)) {
        m_failed = true;
        m_failedPage = page;
        m_failurePanel->setText(failure);
    }
    showState();
    emit loadFailed();
}

QCoro::Task<> PagedListFrame::changePage(int page)
{
    QPointer<PagedListFrame> self(this);
    // The list keeps its height while the page loads and the pager its place in
    // the view once it came: nothing moves under the pointer that pressed it.
    const quint64 change = ++m_pageChange;
    // The anchor keeps the pager's place in the view; setting a minimum height stops the list
    // collapsing while the loading panel is shown.
    ScrollAnchor anchor(m_pager);
    // qMax keeps any larger minimum left by an earlier press, so quick repeated presses never
    // shrink the list.
    m_stack->setMinimumHeight(qMax(m_stack->minimumHeight(), m_stack->height()));
    co_await reload(page);
    // A later press of the pager restores its own place.
    if (!self || change != m_pageChange)
        co_return;
    // Only the newest press releases the height and restores the anchor; older ones return before
    // this.
    m_stack->setMinimumHeight(0);
    anchor.restore();
}

void PagedListFrame::applyReply(const QJsonValue &reply)
{
    // Parsed first, so a throw leaves rows, pages and flags as they were.
    PagedReply page = PagedReply::read(reply, m_config.envelope, m_config.readable);
    m_rows = std::move(page.rows);
    showUnreadable(m_unreadable, page.unreadable);
    m_current = page.currentPage;
    m_last = page.lastPage;
    m_lastReply = reply.toObject();
    m_hasLoaded = true;
    m_failed = false;
    m_loading = false;
    // An empty chip text hides the chip.
    if (m_config.countChip) {
        const QString chip = m_config.countChip(m_lastReply, m_rows);
        m_countChip->setText(chip);
        m_countChip->setVisible(!chip.isEmpty());
    }
    fillTable();
    showState();
}

void PagedListFrame::refreshRows()
{
    fillTable();
}

void PagedListFrame::fillTable()
{
    // A custom fillRows takes over the rows, but the pager is updated on both paths.
    if (m_config.fillRows) {
        m_config.fillRows(m_rows);
        m_pager->setPages(m_current, m_last);
        return;
    }
    m_records->setRows(m_rows, m_current);
    m_pager->setPages(m_current, m_last);
}

QWidget *PagedListFrame::cellWidget(int row, int column) const
{
    return m_records ? m_records->cellWidget(row, column) : nullptr;
}

QString PagedListFrame::cellText(int row, int column) const
{
    return m_records ? m_records->cellText(row, column) : QString();
}

QPushButton *PagedListFrame::actionButton(int row, const QString &name) const
{
    return m_records ? m_records->actionButton(row, name) : nullptr;
}

void PagedListFrame::setLoading(bool loading)
{
    m_loading = loading;
    showState();
}

void PagedListFrame::showState()
{
    // Priority is loading, then failure, then empty. With emptyShowsHeader, an empty page still
    // shows the table panel and its header.
    QWidget *panel = m_tablePanel;
    if (m_loading) {
        panel = m_loadingPanel;
    } else if (m_failed) {
        panel = m_failurePanel;
    } else if (m_rows.isEmpty() && !m_config.emptyShowsHeader) {
        panel = m_emptyPanel;
    }
    // Only the chosen panel stays visible.
    for (QWidget *w : {m_loadingPanel, m_emptyPanel, static_cast<QWidget *>(m_failurePanel), m_tablePanel})
        w->setVisible(w == panel);
    m_visible = panel;
    // Hides the chip while loading unless chipWhileLoading is set; in that case only applyReply
    // changes its visibility.
    if (!m_config.chipWhileLoading)
        m_countChip->setVisible(!m_loading && !m_countChip->text().isEmpty());
}

void PagedListFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Refits the columns to the new width after the base class has handled the resize.
    fitColumns();
}

} // namespace Kit
