/*
 * Builds a modal overlay that covers its parent's window and shows one card per configured module,
 * each with a module-wide tristate box and one chip per action. _permissions is the only record of
 * what is granted. Every click on a module box, action box or chip writes to it, then redraw()
 * pushes it back into every label and check box. The overlay's backdrop, shadow and white box are
 * painted by the dialog itself around m_box, which place() centres on each showing. "Enregistrer"
 * copies the choices, accepts, then hands them to Config::onSave.
 */
#include "screens/admin/users/roles_permissions_dialog.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/flow_layout.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by HeaderBand's top corners and the white box and shadow painted in paintEvent; the
// footer's stylesheet repeats 18px so its bottom corners match.
constexpr qreal kRadius = 18;

// Takes the colour by value, so the caller's colour keeps its alpha; alpha is a fraction from 0 to
// 1.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// A rounded check box drawn in the dialog's green: ticked, mixed (a dash) or empty.
class PermissionCheck : public QCheckBox
{
public:
    // Width and height are both `size`, so the box is square and a layout cannot stretch it;
    // paintEvent relies on that squareness.
    PermissionCheck(int size, const QColor &ticked, const QColor &border, QWidget *parent)
        : QCheckBox(parent)
        , m_ticked(ticked)
        , m_border(border)
    {
        setFixedSize(size, size);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The whole widget is clickable, because paintEvent draws the box over the whole rect rather
    // than a style indicator with a label.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    // Draws without the style, in three cases: empty box with a border, filled box with a white
    // dash, or filled box with a white tick.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1.5 px inset leaves room for the 1.6 px border, which is centred on the path, so the
        // stroke is not clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const Qt::CheckState state = checkState();
        if (state == Qt::Unchecked) {
            p.setPen(QPen(m_border.darker(115), 1.6));
            p.setBrush(Qt::white);
            p.drawRoundedRect(box, 4, 4);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_ticked);
        p.drawRoundedRect(box, 4, 4);
        QPen pen(Qt::white, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // The box's width scales both axes, which is valid only because the box is square. For
        // size 22 the box is 19 wide, and the dash runs from 4.75 px in from the left to 4.75 px
        // in from the right.
        const qreal w = box.width();
        if (state == Qt::PartiallyChecked) {
            p.drawLine(QPointF(box.left() + w * 0.25, box.center().y()),
                       QPointF(box.right() - w * 0.25, box.center().y()));
            return;
        }
        QPainterPath tick;
        // Tick points are fractions of the width. For size 20 the box is 17 wide, giving points
        // (3.74, 8.84), (7.14, 12.24) and (13.26, 5.1) from the box's top-left.
        tick.moveTo(box.left() + w * 0.22, box.top() + w * 0.52);
        tick.lineTo(box.left() + w * 0.42, box.top() + w * 0.72);
        tick.lineTo(box.left() + w * 0.78, box.top() + w * 0.30);
        // Without clearing the brush, the open tick path would be filled with the green brush set
        // above.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }

private:
    QColor m_ticked;
    QColor m_border;
};

// An action chip: a tap anywhere outside its check box runs `tapped`.
class ActionChip : public QFrame
{
public:
    // `tapped` may be empty; mouseReleaseEvent checks it before calling.
    ActionChip(std::function<void()> tapped, QWidget *parent)
        : QFrame(parent)
        , m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A release outside the rect is ignored, so pressing and then dragging off the chip cancels
    // the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }
    // Accepting the press keeps the following release on this chip instead of letting the press
    // propagate to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    std::function<void()> m_tapped;
};

// The header band: the gradient with its top corners rounded like the box.
class HeaderBand : public QWidget
{
public:
    // The two colours are the gradient's left and right ends; the dialog passes dark green then
    // green.
    HeaderBand(QColor from, QColor to, QWidget *parent)
        : QWidget(parent)
        , m_from(from)
        , m_to(to)
    {
    }

protected:
    // The path rises from the bottom-left, turns a quarter arc into the top edge, arcs down at the
    // top-right and closes along a square bottom. Only the top corners are rounded, so the band
    // joins the body below without a gap.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + kRadius);
        path.arcTo(QRectF(r.left(), r.top(), 2 * kRadius, 2 * kRadius), 180, -90);
        path.lineTo(r.right() + 1 - kRadius, r.top());
        path.arcTo(QRectF(r.right() + 1 - 2 * kRadius, r.top(), 2 * kRadius, 2 * kRadius), 90, -90);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        // The gradient runs horizontally, left to right, across the band's width.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, m_from);
        g.setColorAt(1, m_to);
        p.fillPath(path, g);
    }

private:
    QColor m_from;
    QColor m_to;
};

} // namespace

// Cards are built in this order. _iconForModule matches these exact, case-sensitive strings; any
// other name gets the folder icon.
QStringList RolesPermissionsDialog::defaultModules()
{
    return {QStringLiteral("Produits"), QStringLiteral("Client"), QStringLiteral("Fournisseurs"),
            QStringLiteral("Vente"),    QStringLiteral("Stock"),  QStringLiteral("Dépenses")};
}

// redraw pairs each card's action boxes with these names by index, so this order is also the order
// of the chips.
QStringList RolesPermissionsDialog::defaultActions()
{
    return {QStringLiteral("Ajouter"), QStringLiteral("Modifier"), QStringLiteral("Supprimer")};
}

// The dialog is frameless with a translucent background so paintEvent can dim the window behind
// it. WA_DeleteOnClose makes it delete itself after closing, so callers must not keep its pointer.
RolesPermissionsDialog::RolesPermissionsDialog(Config config, QWidget *window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("rolesDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    // Built afresh at every opening: nothing is carried over.
    for (const QString &module : m_config.modules) {
        // Every module starts with every action withdrawn. If a module name appeared twice,
        // permission() would read the first entry while setPermission and _toggleModule would
        // write every entry.
        QList<std::pair<QString, bool>> actions;
        for (const QString &action : m_config.actions)
            actions.append({action, false});
        _permissions.append({module, actions});
    }

    // m_box has no layout in the dialog; place() sets its geometry by hand. It must exist before
    // buildHeader and buildFooter, which parent their widgets on it.
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("rolesBox"));
    auto *col = new QVBoxLayout(m_box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());

    auto *scroll = new QScrollArea(m_box);
    scroll->setObjectName(QStringLiteral("rolesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget reparents it into the scroll area.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("rolesBody"));
    body->setStyleSheet(QStringLiteral("QWidget#rolesBody { background: #F7F8FA; }"));
    auto *cards = new QVBoxLayout(body);
    cards->setContentsMargins(20, 20, 20, 20);
    cards->setSpacing(16);
    // buildModuleCard appends to m_cards in this same order, which is the order redraw walks.
    for (const QString &module : m_config.modules)
        cards->addWidget(buildModuleCard(module));
    cards->addStretch(1);
    scroll->setWidget(body);
    scroll->viewport()->setObjectName(QStringLiteral("rolesViewport"));
    scroll->viewport()->setStyleSheet(QStringLiteral("QWidget#rolesViewport { background: #F7F8FA; }"));
    col->addWidget(scroll, 1);
    col->addWidget(buildFooter());

    // The state labels are created empty; this first redraw gives them "Aucun" and clears every
    // box.
    redraw();
}

QWidget *RolesPermissionsDialog::buildHeader()
{
    auto *band = new HeaderBand(m_config.darkGreen, m_config.green, m_box);
    band->setObjectName(QStringLiteral("rolesHeader"));
    auto *h = new QHBoxLayout(band);
    h->setContentsMargins(20, 16, 12, 16);
    h->setSpacing(12);
    auto *icon = new QLabel(band);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(Icons::Icon::Shield, Qt::white, 22));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::rgba(Qt::white, 0.18)));
    h->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title =
        Kit::plainLabel(QStringLiteral("Rôles & permissions"), Theme::font(16, QFont::Bold), Qt::white, band);
    title->setObjectName(QStringLiteral("rolesTitleLabel"));
    texts->addWidget(title);
    // The name line is added only when a display name was given, so the title stands alone
    // otherwise.
    if (!m_config.displayName.isEmpty()) {
        QLabel *name =
            Kit::serverLabel(m_config.displayName, Theme::font(12.5, QFont::Medium), withAlpha(Qt::white, 0.85), band);
        name->setObjectName(QStringLiteral("rolesNameLabel"));
        texts->addWidget(name);
    }
    h->addLayout(texts, 1);
    auto *close = new QToolButton(band);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(Icons::icon(Icons::Icon::Close, Qt::white, 20));
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(36, 36);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; }"
                                        "QToolButton:hover { background: rgba(255,255,255,40); }"));
    // reject() closes the dialog, which WA_DeleteOnClose then deletes; onSave is not called.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    h->addWidget(close, 0, Qt::AlignTop);
    return band;
}

QWidget *RolesPermissionsDialog::buildModuleCard(const QString &module)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("moduleCard"));
    card->setStyleSheet(QStringLiteral("QFrame#moduleCard { background: white; border: 1px solid %1;"
                                       " border-radius: 14px; }")
                            .arg(Theme::rgba(m_config.borderGrey)));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(12);

    // Collects the pointers redraw needs for this card; it is appended to m_cards once every
    // action box exists.
    ModuleWidgets widgets;
    widgets.module = module;

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *icon = new QLabel(card);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(_iconForModule(module), m_config.darkGreen, 17));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(Theme::rgba(m_config.green, 0.08)));
    top->addWidget(icon);
    top->addWidget(Kit::plainLabel(module, Theme::font(14.5, QFont::DemiBold), m_config.textColour, card));
    top->addStretch(1);
    // Left empty here; redraw sets the text and the colour.
    widgets.state = Kit::plainLabel(QString(), Theme::font(12.5, QFont::DemiBold), m_config.mutedGrey, card);
    widgets.state->setObjectName(QStringLiteral("stateLabel_") + module);
    top->addWidget(widgets.state);
    auto *moduleCheck = new PermissionCheck(22, m_config.darkGreen, m_config.borderGrey, card);
    moduleCheck->setObjectName(QStringLiteral("moduleCheckBox_") + module);
    // Tristate lets redraw show PartiallyChecked. Whatever state a click toggles the box to is
    // overwritten by the redraw that _toggleModule triggers. For example, with 1 of 3 actions
    // granted the click grants all 3 and the box shows Checked.
    moduleCheck->setTristate(true);
    connect(moduleCheck, &QCheckBox::clicked, this, [this, module] {
        // The box's own next state is not used: a full module loses all, any other gains all.
        _toggleModule(module, !_isModuleFullySelected(module));
    });
    widgets.moduleCheck = moduleCheck;
    top->addWidget(moduleCheck);
    col->addLayout(top);

    auto *divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(Theme::rgba(m_config.borderGrey)));
    col->addWidget(divider);

    auto *chipsHost = new QWidget(card);
    auto *chips = new FlowLayout(chipsHost, 12, 10);
    for (const QString &action : m_config.actions) {
        // A tap on the chip flips the value stored in _permissions, not the box's displayed state.
        auto *chip = new ActionChip(
            [this, module, action] { setPermission(module, action, !permission(module, action)); }, chipsHost);
        chip->setObjectName(QStringLiteral("actionChip_%1_%2").arg(module, action));
        chip->setStyleSheet(QStringLiteral("QFrame { background: transparent; border-radius: 10px; }"
                                           "QFrame:hover { background: %1; }")
                                .arg(Theme::rgba(m_config.green, 0.06)));
        auto *h = new QHBoxLayout(chip);
        h->setContentsMargins(6, 6, 10, 6);
        h->setSpacing(6);
        auto *check = new PermissionCheck(20, m_config.darkGreen, m_config.borderGrey, chip);
        check->setObjectName(QStringLiteral("actionCheckBox_%1_%2").arg(module, action));
        // `proposed` is the box's new checked state after the click. Storing it and redrawing
        // keeps the box and _permissions in agreement.
        connect(check, &QCheckBox::clicked, this,
                [this, module, action](bool proposed) { setPermission(module, action, proposed); });
        h->addWidget(check);
        h->addWidget(Kit::plainLabel(action, Theme::font(13, QFont::Medium), m_config.textColour, chip));
        chips->addWidget(chip);
        // Appended in Config::actions order; redraw relies on this index pairing.
        widgets.actionChecks.append(check);
    }
    col->addWidget(chipsHost);
    m_cards.append(widgets);
    return card;
}

QWidget *RolesPermissionsDialog::buildFooter()
{
    auto *footer = new QFrame(m_box);
    footer->setObjectName(QStringLiteral("rolesFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#rolesFooter { background: white; border: none;"
                                         " border-top: 1px solid %1; border-bottom-left-radius: 18px;"
                                         " border-bottom-right-radius: 18px; }")
                              .arg(Theme::rgba(m_config.borderGrey)));
    auto *h = new QHBoxLayout(footer);
    h->setContentsMargins(20, 14, 20, 14);
    h->setSpacing(10);
    h->addStretch(1);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), footer);
    annuler->setObjectName(QStringLiteral("annulerButton"));
    annuler->setCursor(Qt::PointingHandCursor);
    annuler->setFont(Theme::font(13.5, QFont::DemiBold));
    annuler->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                          " padding: 10px 14px; border-radius: 8px; }"
                                          "QPushButton:hover { background: #F3F4F6; }")
                               .arg(Theme::rgba(m_config.mutedGrey)));
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(annuler);
    auto *enregistrer = new QPushButton(QStringLiteral("Enregistrer"), footer);
    enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    enregistrer->setCursor(Qt::PointingHandCursor);
    enregistrer->setFixedHeight(44);
    enregistrer->setIcon(Icons::icon(Icons::Icon::Save, Qt::white, 18));
    enregistrer->setFont(Theme::font(13.5, QFont::Bold));
    enregistrer->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px; padding: 0 20px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
            .arg(Theme::rgba(m_config.darkGreen), Theme::rgba(m_config.green)));
    // The choices and the callback are copied before accept(), so the save runs from locals after
    // the dialog has closed and been marked for deletion. The callback runs only when one was
    // given.
    connect(enregistrer, &QPushButton::clicked, this, [this] {
        const RolePermissions chosen = _permissions;
        auto save = m_config.onSave;
        accept();
        if (save)
            save(chosen);
    });
    h->addWidget(enregistrer);
    return footer;
}

// Linear search through modules, then actions. An unknown module or action reads as withdrawn.
bool RolesPermissionsDialog::permission(const QString &module, const QString &action) const
{
    for (const auto &[m, actions] : _permissions)
        if (m == module)
            for (const auto &[a, granted] : actions)
                if (a == action)
                    return granted;
    return false;
}

// Sets every matching pair, and does nothing for an unknown pair. Either way it redraws.
void RolesPermissionsDialog::setPermission(const QString &module, const QString &action, bool value)
{
    for (auto &[m, actions] : _permissions)
        if (m == module)
            for (auto &[a, granted] : actions)
                if (a == action)
                    granted = value;
    redraw();
}

Icons::Icon RolesPermissionsDialog::_iconForModule(const QString &module)
{
    if (module == QLatin1String("Produits"))
        return Icons::Icon::Inventory;
    if (module == QLatin1String("Client"))
        return Icons::Icon::Person;
    if (module == QLatin1String("Fournisseurs"))
        return Icons::Icon::Truck;
    if (module == QLatin1String("Vente"))
        return Icons::Icon::PointOfSale;
    if (module == QLatin1String("Stock"))
        return Icons::Icon::Warehouse;
    if (module == QStringLiteral("Dépenses"))
        return Icons::Icon::Receipt;
    return Icons::Icon::Folder;
}

// An unknown module gives false. A module with no actions gives true, since no withdrawn action is
// found.
bool RolesPermissionsDialog::_isModuleFullySelected(const QString &module) const
{
    for (const auto &[m, actions] : _permissions) {
        if (m != module)
            continue;
        for (const auto &[a, granted] : actions)
            if (!granted)
                return false;
        return true;
    }
    return false;
}

// True only when the granted count is strictly between none and all. For 3 actions: 2 granted
// gives true, 3 gives false, 0 gives false.
bool RolesPermissionsDialog::_isModulePartiallySelected(const QString &module) const
{
    for (const auto &[m, actions] : _permissions) {
        if (m != module)
            continue;
        int count = 0;
        for (const auto &[a, granted] : actions)
            count += granted ? 1 : 0;
        return count > 0 && count < actions.size();
    }
    return false;
}

// Grants or withdraws every action of each module with this name, then resyncs the display.
void RolesPermissionsDialog::_toggleModule(const QString &module, bool value)
{
    for (auto &[m, actions] : _permissions)
        if (m == module)
            for (auto &[a, granted] : actions)
                granted = value;
    redraw();
}

// Derives each card's state from _permissions. Full gives "Tout" in dark green and Checked.
// Partial gives "Partiel" in grey and PartiallyChecked. Neither gives "Aucun" and Unchecked.
// setCheckState and setChecked do not emit clicked, so this cannot loop back into the handlers.
void RolesPermissionsDialog::redraw()
{
    for (const ModuleWidgets &card : m_cards) {
        const bool full = _isModuleFullySelected(card.module);
        const bool partial = _isModulePartiallySelected(card.module);
        card.state->setText(full      ? QStringLiteral("Tout")
                            : partial ? QStringLiteral("Partiel")
                                      : QStringLiteral("Aucun"));
        QPalette pal = card.state->palette();
        pal.setColor(QPalette::WindowText, full ? m_config.darkGreen : m_config.mutedGrey);
        card.state->setPalette(pal);
        card.moduleCheck->setCheckState(full ? Qt::Checked : partial ? Qt::PartiallyChecked : Qt::Unchecked);
        // Bounded by both lists' sizes, so a card with fewer boxes than actions, or the reverse,
        // cannot index out of range.
        for (int i = 0; i < card.actionChecks.size() && i < m_config.actions.size(); ++i)
            card.actionChecks[i]->setChecked(permission(card.module, m_config.actions.at(i)));
    }
    update();
}

// Wide or tall windows get a fixed 640×620 box; smaller ones get 94 % of the width and 90 % of the
// height. A 1000×800 window gives 640×620, and a 600×500 window gives 564×450. The box is never
// larger than the window.
QSize RolesPermissionsDialog::boxSize(const QSize &window)
{
    const int w = window.width() >= 720 ? 640 : int(0.94 * window.width());
    const int h = window.height() >= 640 ? 620 : int(0.9 * window.height());
    return {qMin(w, window.width()), qMin(h, window.height())};
}

// The dialog covers its parent's top-level window in global coordinates. Without a parent it keeps
// its current geometry. The box is then centred in whatever size results.
void RolesPermissionsDialog::place()
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window)
        setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    const QSize size = boxSize(this->size());
    m_box->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

// Placing before the base handler means every showing first covers the window's current position
// and size.
void RolesPermissionsDialog::showEvent(QShowEvent *event)
{
    place();
    QDialog::showEvent(event);
}

void RolesPermissionsDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Alpha 138 of 255 dims the window behind the overlay.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    const QRectF box = m_box->geometry();
    // A soft shadow: black at 15 %, 10 down, spread over 24 pixels.
    for (int i = 12; i >= 1; --i) {
        const qreal spread = i * 2.0;
        p.setPen(Qt::NoPen);
        // Each of the 12 layers has alpha int(255 × 0.15 / 12) = 3. Near the box all 12 overlap,
        // and the shadow fades outward as fewer layers cover each pixel.
        p.setBrush(QColor(0, 0, 0, int(255 * 0.15 / 12.0)));
        p.drawRoundedRect(box.translated(0, 10).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                          kRadius + spread / 2, kRadius + spread / 2);
    }
    // The white rounded box is painted at m_box's geometry, so the box's header, cards and footer
    // sit on it.
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, kRadius, kRadius);
}
