/*
 * Builds the administration shell: a row holding either an inline Sidebar (wide window) or
 * nothing, with a Drawer over everything (narrow window), next to a column of a TopBar and a
 * scroll area showing the current page. Sidebar signals set the selected index and label, and
 * _showPage asks PageTable for the matching entry, replacing the page only when the entry's key
 * changes. _applyLayout runs at construction and on every resize and switches modes at kWideFrom.
 * Signing out, from the menu or a session event, replaces the navigation stack with a LoginPage.
 */
#include "screens/admin/admin_layout.h"

#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/store.h"
#include "core/widgets/keyboard.h"
#include "core/widgets/kit/repeat_guard.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/kit/wheel_guard.h"
#include "core/widgets/navigation.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/topbar.h"
#include "screens/auth/login.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace AdminLayoutParts {

// The narrow layout's menu: a panel sliding in from the left over a scrim.
class Drawer : public QWidget
{
public:
    // Length of both the opening and the closing slide; the scrim's darkness follows the same
    // progress.
    static constexpr int kSlideMs = 250;

    explicit Drawer(QWidget *parent)
        : QWidget(parent)
        , m_panel(new QWidget(this))
        , m_anim(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("drawer"));
        m_panel->setObjectName(QStringLiteral("drawerPanel"));
        auto *col = new QVBoxLayout(m_panel);
        col->setContentsMargins(0, 0, 0, 0);
        m_anim->setDuration(kSlideMs);
        m_anim->setEasingCurve(QEasingCurve::OutCubic);
        // Each animation step stores the progress and repositions the panel; place also calls
        // update, so the scrim repaints with it.
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            place();
        });
        // Only a closing drawer deletes itself when the slide ends; an opened one stays until
        // closed.
        connect(m_anim, &QVariantAnimation::finished, this, [this] {
            if (m_closing)
                deleteLater();
        });
    }
    QWidget *panel() const { return m_panel; }
    bool isClosing() const { return m_closing; }

    // Covers the whole parent and is raised above the page and the top bar, then slides from the
    // current progress to 1.
    void open()
    {
        setGeometry(parentWidget()->rect());
        show();
        raise();
        slideTo(1.0);
    }
    // A second close is ignored. Mouse events pass through from the start, so clicks reach the
    // widgets beneath while the panel slides out; without animation the drawer hides and is
    // deleted at once.
    void close(bool animate)
    {
        if (m_closing)
            return;
        m_closing = true;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!animate) {
            hide();
            deleteLater();
            return;
        }
        slideTo(0.0);
    }
    std::function<void()> onScrimClicked;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The scrim's alpha scales with progress: fully open it is 110 of 255, halfway it is 55.
        p.fillRect(rect(), QColor(0, 0, 0, int(110 * m_progress)));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a press outside the panel's rectangle counts as a scrim click; with no callback set
        // it does nothing.
        if (!m_panel->geometry().contains(event->position().toPoint()) && onScrimClicked)
            onScrimClicked();
    }

private:
    void slideTo(qreal target)
    {
        // Starting from the current progress lets a close that interrupts the opening slide
        // reverse from where the panel is, without a jump.
        m_anim->stop();
        m_anim->setStartValue(m_progress);
        m_anim->setEndValue(target);
        Kit::Motion::start(m_anim);
    }
    void place()
    {
        const int w = m_panel->sizeHint().width();
        // The panel keeps its hinted width and slides by its left edge: with w 280 and progress
        // 0.25, x is -210; at 1 it is 0.
        m_panel->setGeometry(qRound(-w * (1.0 - m_progress)), 0, w, height());
        update();
    }
    QWidget *m_panel;
    QVariantAnimation *m_anim;
    qreal m_progress = 0.0;
    bool m_closing = false;
};

} // namespace AdminLayoutParts

using AdminLayoutParts::Drawer;

AdminLayout::AdminLayout(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_column(new QWidget(this))
    , m_contentLayout(nullptr)
    , m_topBar(nullptr)
{
    setObjectName(QStringLiteral("adminLayout"));
    Keyboard::install();
    Kit::WheelGuard::install();
    setAutoFillBackground(true);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    // Loaded before any Sidebar is built, since _newSidebar hands m_user to each menu.
    _loadUser();

    m_column->setObjectName(QStringLiteral("shellColumn"));
    auto *col = new QVBoxLayout(m_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_topBar = new TopBar(m_column);
    col->addWidget(m_topBar);
    auto *content = new QWidget(m_column);
    content->setObjectName(QStringLiteral("contentArea"));
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    // A page taller or wider than the window scrolls here rather than growing the
    // window past the screen.
    m_contentScroll = new QScrollArea(content);
    m_contentScroll->setObjectName(QStringLiteral("contentScroll"));
    m_contentScroll->setFrameShape(QFrame::NoFrame);
    m_contentScroll->setWidgetResizable(true);
    m_contentScroll->setFocusPolicy(Qt::NoFocus);
    m_contentScroll->setStyleSheet(QStringLiteral("QScrollArea#contentScroll { background: transparent; }"));
    m_contentScroll->viewport()->setAutoFillBackground(false);
    m_contentLayout->addWidget(m_contentScroll);
    col->addWidget(content, 1);
    m_row->addWidget(m_column, 1);
    connect(m_topBar, &TopBar::menuRequested, this, &AdminLayout::openDrawer);
    // A page whose session the server no longer knows offers "Se reconnecter".
    connect(&SessionEvents::instance(), &SessionEvents::signOutRequested, this, [this] { signOut(); });
    // A write refused for an ended session offers the same.
    connect(&RequestEvents::instance(), &RequestEvents::sessionEnded, this, [this] { Kit::offerSignInAgain(this); });

    // The layout is applied before the first page, so in wide mode the inline sidebar already
    // exists when _showPage sets its selection.
    _applyLayout();
    _showPage();
}

QCoro::Task<> AdminLayout::signOut()
{
    // The flag is never cleared, so repeated sign-out signals start only one sign-out.
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    QPointer<AdminLayout> self(this);
    // As the side menu's logout: the token goes (a removal that cannot fail), the
    // user record stays.
    co_await LocalStore::instance().removeToken();
    // The layout may be destroyed while the token is removed; the QPointer turns null then and
    // nothing else is touched.
    if (!self)
        co_return;
    if (NavigationStack *stack = NavigationStack::of(this))
        stack->replaceAll(new LoginPage);
}

// The signed-in session ends with its shell: what it left in doubt goes with it.
AdminLayout::~AdminLayout()
{
    Kit::RepeatGuard::clearSession();
}

QWidget *AdminLayout::currentPage() const
{
    return m_page;
}
Sidebar *AdminLayout::sidebar() const
{
    return m_sidebar;
}

void AdminLayout::_loadUser()
{
    const std::optional<QString> stored = LocalStore::instance().user();
    if (!stored)
        return;
    // No stored user, or JSON that is not an object, leaves m_user as it was.
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (doc.isObject())
        m_user = doc.object();
}

Sidebar *AdminLayout::_newSidebar(QWidget *parent)
{
    // Serves both the inline menu and the drawer's, so both carry the same selection state and
    // connections.
    auto *menu = new Sidebar(m_selectedIndex, m_user, PageTable::menuGroups(), parent);
    connect(menu, &Sidebar::loggedOut, this, [this] {
        if (NavigationStack *stack = NavigationStack::of(this))
            stack->replaceAll(new LoginPage);
    });
    connect(menu, &Sidebar::itemSelected, this, &AdminLayout::onItemSelected);
    connect(menu, &Sidebar::subItemSelected, this, &AdminLayout::onSubItemSelected);
    return menu;
}

void AdminLayout::_applyLayout()
{
    const bool narrow = width() < kWideFrom;
    // With the mode unchanged only the width is refreshed, since _menuWidth depends on the
    // window's width.
    if (m_layoutApplied && narrow == m_narrow) {
        if (m_sidebar)
            m_sidebar->setFixedWidth(_menuWidth(m_sidebar));
        return;
    }
    m_layoutApplied = true;
    m_narrow = narrow;
    // The page and the top bar stay; only the menu moves.
    if (narrow) {
        if (m_sidebar) {
            // Deleted later and set to null, so _showPage and later resizes skip it.
            m_row->removeWidget(m_sidebar);
            m_sidebar->hide();
            m_sidebar->deleteLater();
            m_sidebar = nullptr;
        }
    } else {
        // Closed without animation: no drawer slides over a wide window that already shows its
        // inline menu.
        if (m_drawer)
            m_drawer->close(false);
        m_sidebar = _newSidebar(this);
        m_sidebar->setFixedWidth(_menuWidth(m_sidebar));
        m_sidebar->setCurrentPage(m_selectedLabel);
        // Index 0 puts the menu before the column, on the left.
        m_row->insertWidget(0, m_sidebar);
    }
    m_topBar->setMenuButtonVisible(narrow);
}

int AdminLayout::_menuWidth(const Sidebar *menu) const
{
    // The menu's width is a minimum: inline it holds its own labels whole; the
    // drawer, over the page, takes what its labels need up to most of the window.
    const int part = Sidebar::widthFor(width());
    // In the drawer, labels 700 wide in a 600-wide window give min(700, 544), so at least 56
    // pixels of page stay visible beside the panel; widthFor's share is still the floor.
    if (m_narrow)
        return qMax(part, qMin(menu->labelsWidth(), width() - 56));
    return qMax(part, menu->labelsWidth());
}

void AdminLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _applyLayout();
    // An open or closing drawer keeps covering the whole layout.
    if (m_drawer)
        m_drawer->setGeometry(rect());
}

Sidebar *AdminLayout::drawerSidebar() const
{
    // A closing drawer reports no menu, so callers never reach one that is about to be deleted.
    if (!m_drawer || m_drawer->isClosing())
        return nullptr;
    return m_drawer->panel()->findChild<Sidebar *>();
}

bool AdminLayout::isDrawerOpen() const
{
    return m_drawer && !m_drawer->isClosing();
}

void AdminLayout::openDrawer()
{
    if (!m_narrow || isDrawerOpen())
        return;
    // A new menu each time: no group open, the page shown highlighted.
    auto *drawer = new Drawer(this);
    Sidebar *menu = _newSidebar(drawer->panel());
    menu->setCurrentPage(m_selectedLabel);
    menu->setFixedWidth(_menuWidth(menu));
    drawer->panel()->layout()->addWidget(menu);
    drawer->onScrimClicked = [this] { closeDrawer(); };
    m_drawer = drawer;
    drawer->open();
}

void AdminLayout::closeDrawer()
{
    if (m_drawer)
        m_drawer->close(true);
}

void AdminLayout::onItemSelected(int index)
{
    m_selectedIndex = index;
    // A top-level choice clears the label, so the lookup receives an empty one.
    m_selectedLabel.clear();
    if (m_narrow)
        closeDrawer();
    _showPage();
}

void AdminLayout::onSubItemSelected(int index, const QString &label)
{
    m_selectedIndex = index;
    m_selectedLabel = label;
    if (m_narrow)
        closeDrawer();
    _showPage();
}

PageTable::Entry AdminLayout::_getPage() const
{
    return PageTable::lookup(m_selectedIndex, m_selectedLabel);
}

void AdminLayout::_showPage()
{
    if (m_sidebar) {
        m_sidebar->setSelectedIndex(m_selectedIndex);
        m_sidebar->setCurrentPage(m_selectedLabel);
    }
    const PageTable::Entry entry = _getPage();
    // The sidebar's selection is updated first, even when the same key keeps the current page.
    if (m_page && m_pageKey == entry.key)
        return;
    if (m_page) {
        // Deleted later: the old page may be inside one of its own handlers.
        m_page->hide();
        // takeWidget keeps the scroll area from destroying the old page itself when the new one is
        // set.
        m_contentScroll->takeWidget();
        m_page->deleteLater();
    }
    m_pageKey = entry.key;
    m_page = PageTable::create(entry);
    m_contentScroll->setWidget(m_page);
    m_page->show();
    // Keeps an open drawer on top after the new page appears.
    if (m_drawer)
        m_drawer->raise();
    m_topBar->pageShown();
}

void AdminLayout::_popDialog(QWidget *insideDialog, std::optional<bool> result)
{
    // Forwards to popDialog with the same arguments.
    popDialog(insideDialog, result);
}
