/*
 * Lists each party's invoiced, paid and remaining amounts in the kit's paged list frame, with
 * pull-to-refresh added on top. The constructor builds five columns, creates the frame from
 * listConfig, finds the frame's scroll area by its object name, puts a spinner row at the top of
 * its content and filters events on its viewport and content. Wheel motion or a left-button drag
 * that pulls down past kPullThreshold while the list is at its top calls refresh, which shows the
 * spinner row until page 1 has loaded again. A single-shot timer ends each wheel gesture so that
 * one gesture refreshes at most once.
 */
#include "screens/admin/parties/accounts_frame.h"

#include "core/format.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timers.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"
#include "models/readable.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>

namespace {

const QColor kBackground(0xF3, 0xF5, 0xF9);
const QColor kPaid(0x16, 0xA3, 0x4A);
const QColor kOwed(0xDC, 0x26, 0x26);
const QColor kRefreshBlue(0x25, 0x63, 0xEB);

// Null or missing values give empty text; anything else goes through Format::text.
QString accountText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

// The key is captured as a raw pointer, so it must outlive the column; the callers pass string
// literals.
Kit::ListColumn amountColumn(const QString &header, const char *key, const QColor &colour, int weight)
{
    return Kit::ListColumn::money(
        header, 0, [key](const QJsonObject &r) { return Format::readAmount(r.value(QLatin1String(key))); }, colour,
        weight);
}

} // namespace

PartyAccountsPage::PartyAccountsPage(AccountsConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // The initial and the name shown both come from "prenom", with "telephone" under it.
    const Kit::ListColumn party = Kit::ListColumn::widgetColumn(m_config.partyHeader, 0, [](const Kit::ListRow &r) {
        return Party::personCell(Party::initialOf(accountText(r.record, "prenom")), accountText(r.record, "prenom"),
                                 accountText(r.record, "telephone"), true);
    });
    m_columns = {Kit::ListColumn::number(), party,
                 amountColumn(QStringLiteral("MONTANT FACTURÉ"), "total_achats", QColor(), QFont::Normal),
                 amountColumn(QStringLiteral("MONTANT PAYÉ"), "total_reglements", kPaid, QFont::DemiBold),
                 amountColumn(QStringLiteral("MONTANT RESTANT"), "reste_a_payer", kOwed, QFont::Bold)};

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(listConfig(), this);
    outer->addWidget(m_list);
    // The frame's scroll area is found by its object name; its content widget then receives the
    // spinner row and the event filter.
    m_scroll = m_list->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    m_content = m_scroll->widget();

    m_refreshRow = new QWidget(m_content);
    m_refreshRow->setObjectName(QStringLiteral("refreshIndicator"));
    auto *refreshLayout = new QHBoxLayout(m_refreshRow);
    refreshLayout->setContentsMargins(0, 0, 0, 12);
    refreshLayout->addWidget(new Kit::Spinner(kRefreshBlue, 28, 3, m_refreshRow), 0, Qt::AlignCenter);
    m_refreshRow->hide();
    // Index 0 keeps the spinner row above everything else in the content column.
    m_list->contentLayout()->insertWidget(0, m_refreshRow);

    // Each wheel event restarts this timer; after kGesturePauseMs (300 ms) without one, the
    // gesture counts as ended and may refresh again.
    m_gesture = Kit::singleShotTimer(this, kGesturePauseMs);
    connect(m_gesture, &QTimer::timeout, this, [this] { m_gestureRefreshed = false; });

    // Both widgets are filtered: wheel events only count on the viewport, mouse presses and drags
    // on either.
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    load(1);
}

Kit::PagedListConfig PartyAccountsPage::listConfig()
{
    Kit::PagedListConfig c =
        Party::listConfig(m_config.bannerIcon, m_config.title, m_config.subtitle, kBackground, m_config.searchHint);
    c.bread = Kit::Banner::DarkGreen;
    c.readable = Readable::keeper(&Readable::account);
    // The loader is copied into the lambda, not reached through this.
    c.fetch = [load = m_config.load](int page, QString search, QObject *owner) {
        return Party::asValue(load(owner, page, std::move(search)));
    };
    c.card = Kit::Card::Outlined;
    c.pager.accent = Theme::darkGreen;
    c.pager.labelColour = Kit::Colors::slate;
    c.pager.icons = Kit::PagerIcons::Slate;
    // The frame creates the table through this factory; it is kept in m_table, which fillRows
    // fills.
    c.makeTable = [this](QWidget *parent) -> QTableView * {
        Kit::TableLook look = Party::tableLook();
        look.tint = Kit::RowTint::PaleBlueGrey;
        m_table = new Kit::RecordTable(m_columns, look, parent);
        m_table->setObjectName(QStringLiteral("accountsTable"));
        return m_table;
    };
    c.fillRows = [this](const QList<QJsonObject> &rows) { m_table->setRows(rows); };
    c.loadingPanel = [] { return Kit::_buildShimmer(Kit::Skeleton::BorderedBars); };
    c.emptyPanel = [title = m_config.emptyTitle, hint = m_config.emptyHint] {
        return Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue, title, hint);
    };
    return c;
}

bool PartyAccountsPage::isLoading() const
{
    return m_list->isLoading();
}

QList<QJsonObject> PartyAccountsPage::rows() const
{
    return m_list->rows();
}

int PartyAccountsPage::currentPage() const
{
    return m_list->currentPage();
}

int PartyAccountsPage::lastPage() const
{
    return m_list->lastPage();
}

QCoro::Task<> PartyAccountsPage::load(int page)
{
    // The frame's reload does the work, so the search text it holds applies.
    return m_list->reload(page);
}

QCoro::Task<> PartyAccountsPage::refresh()
{
    QPointer<PartyAccountsPage> self(this);
    // The pull already gathered is reset so the next pull starts from zero.
    m_pull = 0;
    m_refreshing = true;
    m_refreshRow->setVisible(true);
    // Its load's answer, even a late or failed one, ends the spinner.
    co_await load(1);
    // The page may have been destroyed while page 1 was loading.
    if (!self)
        co_return;
    m_refreshing = false;
    m_refreshRow->setVisible(false);
}

bool PartyAccountsPage::atTop() const
{
    return m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum();
}

void PartyAccountsPage::pulled(int pixels)
{
    if (m_refreshing)
        return;
    // Pulls add up: touchpad steps of 30, 30 and 30 reach 90 and refresh on the third; two wheel
    // notches give 40 + 40 = 80 and refresh.
    m_pull += pixels;
    if (m_pull >= kPullThreshold)
        refresh();
}

bool PartyAccountsPage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        if (watched != m_scroll->viewport())
            break;
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A touchpad reports pixels; a wheel notch of 120 counts as 40 pixels.
        const int dy = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 3;
        Kit::Debounce::start(m_gesture);
        if (dy > 0 && atTop()) {
            // One reload at a time, and one for a gesture however long it goes on.
            if (!m_refreshing && !m_gestureRefreshed) {
                pulled(dy);
                // The flag copies m_refreshing, so it is set only when this pull actually started
                // a refresh.
                m_gestureRefreshed = m_refreshing;
            }
            // While at the top, upward wheel motion is consumed and gathered as a pull rather than
            // passed to the view.
            return true;
        }
        // Scrolling down, or any motion away from the top, discards the pull gathered so far.
        m_pull = 0;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag only starts when the list is already at its top.
        if (mouse->button() == Qt::LeftButton && atTop()) {
            m_dragging = true;
            m_dragStart = mouse->globalPosition().toPoint();
            m_pull = 0;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            // Measured from the press in global coordinates: pressed at y 200 and moved to 285
            // gives 85, past the threshold of 80.
            const int dy = mouse->globalPosition().toPoint().y() - m_dragStart.y();
            if (dy >= kPullThreshold && !m_refreshing) {
                // The drag ends here so that one drag refreshes only once.
                m_dragging = false;
                refresh();
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    // Every event not consumed above goes on to its widget.
    return QWidget::eventFilter(watched, event);
}
