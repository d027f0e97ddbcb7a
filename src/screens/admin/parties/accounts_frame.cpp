#include "screens/admin/parties/accounts_frame.h"

#include "core/format.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QColor kBackground(0xF3, 0xF5, 0xF9);
const QColor kPaid(0x16, 0xA3, 0x4A);
const QColor kOwed(0xDC, 0x26, 0x26);
const QColor kRefreshBlue(0x25, 0x63, 0xEB);

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : Format::text(v);
}

Party::Column amountColumn(const QString &header, const char *key, const QColor &colour, int weight)
{
    Party::Column c;
    c.header = header;
    c.text = [key](const QJsonObject &r, int) {
        return Format::money(Format::readAmount(r.value(QLatin1String(key))));
    };
    c.colour = colour;
    c.weight = weight;
    return c;
}

} // namespace

PartyAccountsPage::PartyAccountsPage(AccountsConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    Party::Column number;
    number.header = QStringLiteral("N°");
    number.text = [](const QJsonObject &, int row) { return QString::number(row + 1); };
    number.colour = Theme::textGrey;
    Party::Column party;
    party.header = m_config.partyHeader;
    party.widget = [](const QJsonObject &r, int) {
        return Party::personCell(Party::initialOf(text(r, "prenom")), text(r, "prenom"), text(r, "telephone"), true);
    };
    m_columns = {number, party, amountColumn(QStringLiteral("MONTANT FACTURÉ"), "total_achats", QColor(), -1),
                 amountColumn(QStringLiteral("MONTANT PAYÉ"), "total_reglements", kPaid, QFont::DemiBold),
                 amountColumn(QStringLiteral("MONTANT RESTANT"), "reste_a_payer", kOwed, QFont::Bold)};

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { load(1); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("pageContent"));
    m_content->setStyleSheet(QStringLiteral("QWidget#pageContent { background: %1; }").arg(kBackground.name()));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);

    m_refreshRow = new QWidget(m_content);
    m_refreshRow->setObjectName(QStringLiteral("refreshIndicator"));
    auto *refreshLayout = new QHBoxLayout(m_refreshRow);
    refreshLayout->setContentsMargins(0, 0, 0, 12);
    refreshLayout->addWidget(new Kit::Spinner(kRefreshBlue, 28, 3, m_refreshRow), 0, Qt::AlignCenter);
    m_refreshRow->hide();
    col->addWidget(m_refreshRow);

    col->addWidget(
        Kit::_cardBread(Kit::breadTitle(m_config.bannerIcon, m_config.title, m_config.subtitle), Kit::BreadVariant::B));
    col->addSpacing(10);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setMinimumHeight(45);
    Kit::_modalFieldDecoration(m_search, m_config.searchHint);
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->addAction(Kit::IconRef(Kit::KitIcon::Search).icon(Theme::textGrey, 18), QLineEdit::LeadingPosition);
    m_clearSearch = m_search->addAction(Kit::IconRef(Kit::KitIcon::Close).icon(Kit::Colors::redAccent, 20),
                                        QLineEdit::TrailingPosition);
    m_clearSearch->setObjectName(QStringLiteral("clearSearchAction"));
    m_clearSearch->setVisible(false);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_clearSearch->setVisible(!t.isEmpty());
        m_searchTimer->start();
    });
    connect(m_clearSearch, &QAction::triggered, this, [this] {
        m_searchTimer->stop();
        m_search->clear();
        m_clearSearch->setVisible(false);
        load(1);
    });
    col->addWidget(Kit::_card(m_search, Kit::CardVariant::B));

    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(0);
    m_shimmer = Kit::_buildShimmer(Kit::ShimmerVariant::V4);
    m_shimmer->setObjectName(QStringLiteral("listShimmer"));
    bodyCol->addWidget(m_shimmer);
    m_empty = Kit::_buildEmptyState(Icons::Icon::Inbox, Kit::Colors::linkBlue, m_config.emptyTitle, m_config.emptyHint);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    bodyCol->addWidget(m_empty);
    m_table = Party::buildTable(m_columns, Party::TableLook(), body);
    m_table->setObjectName(QStringLiteral("accountsTable"));
    bodyCol->addWidget(m_table);
    bodyCol->addSpacing(20);
    Kit::PagerStyle pager;
    pager.accent = Theme::darkGreen;
    pager.labelColour = Kit::Colors::slate;
    pager.icons = Kit::PagerIconVariant::V2;
    m_pager = Kit::_buildPagination(
        1, 1, [this](int page) { load(page); }, pager, body);
    m_pager->setObjectName(QStringLiteral("pager"));
    bodyCol->addWidget(m_pager);
    col->addWidget(Kit::_card(body, Kit::CardVariant::B));
    col->addStretch(1);

    m_scroll->setWidget(m_content);
    outer->addWidget(m_scroll);
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);

    showState();
    load(1);
}

void PartyAccountsPage::showState()
{
    const bool hasRows = !m_rows.isEmpty();
    m_shimmer->setVisible(m_loading);
    m_empty->setVisible(!m_loading && !hasRows);
    m_table->setVisible(!m_loading && hasRows);
    m_pager->setVisible(!m_loading && hasRows);
    m_refreshRow->setVisible(m_refreshing);
}

QCoro::Task<> PartyAccountsPage::load(int page)
{
    QPointer<PartyAccountsPage> self(this);
    const quint64 serial = ++m_loadsSent;
    Kit::_setLoading(m_loading, true, [this] { showState(); });
    const QString search = m_search->text();
    std::optional<QJsonObject> reply;
    try {
        reply = co_await m_config.load(this, page, search);
    } catch (const std::exception &) {
        reply.reset();
    }
    if (!self)
        co_return;
    if (m_refreshing && serial >= m_refreshLoad) {
        m_refreshing = false;
        showState();
    }
    if (!reply || serial != m_loadsSent)
        co_return; // a failure keeps the placeholder up until a later load succeeds
    const QJsonValue data = reply->value(QStringLiteral("data"));
    const QJsonValue current = reply->value(QStringLiteral("current_page"));
    const QJsonValue last = reply->value(QStringLiteral("last_page"));
    if (!data.isArray() || !current.isDouble() || !last.isDouble())
        co_return;
    m_rows.clear();
    for (const QJsonValue &v : data.toArray())
        m_rows.append(v.toObject());
    m_currentPage = current.toInt();
    m_lastPage = last.toInt();
    Party::fillTable(m_table, m_columns, m_rows, [](int row) { return Kit::_rowColor(row, Kit::RowTint::Fafbfd); });
    m_pager->setPages(m_currentPage, m_lastPage);
    Kit::_setLoading(m_loading, false, [this] { showState(); });
}

void PartyAccountsPage::refresh()
{
    m_pull = 0;
    m_refreshing = true;
    m_refreshLoad = m_loadsSent + 1;
    showState();
    load(1);
}

bool PartyAccountsPage::atTop() const
{
    return m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum();
}

void PartyAccountsPage::pulled(int pixels)
{
    if (m_refreshing)
        return;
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
        if (dy > 0 && atTop()) {
            pulled(dy);
            return true;
        }
        m_pull = 0;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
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
            const int dy = mouse->globalPosition().toPoint().y() - m_dragStart.y();
            if (dy >= kPullThreshold && !m_refreshing) {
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
    return QWidget::eventFilter(watched, event);
}
