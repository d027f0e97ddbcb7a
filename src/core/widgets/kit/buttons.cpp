/*
 * Builds the kit's push buttons: filled action buttons styled from one colour (lighter on hover,
 * darker when pressed, half transparent when disabled), tinted detail buttons, pager and page
 * navigation icon buttons, and a widget holding a row's buttons side by side. Each builder
 * connects the given action to clicked only when one is passed, with the button itself as the
 * connection's context. setButtonBusy swaps a button's text, icon and enabled state for a spinner,
 * keeps the idle ones as dynamic properties on the button, and puts them back when busy ends, so
 * the two calls pair up on the same button.
 */
#include "core/widgets/kit/buttons.h"

#include "core/widgets/icons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

namespace Kit {

QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, QWidget *parent)
{
    // The sized overload at Row size.
    return _actionButton(label, colour, std::move(action), ActionSize::Row, parent);
}

QPushButton *_actionButton(const QString &label, const QColor &colour, std::function<void()> action, ActionSize size,
                           QWidget *parent)
{
    const bool compact = size == ActionSize::Compact;
    // Tight enough that a list's two row buttons leave its other columns whole at 1366 px.
    const int padding = compact ? 12 : 11;
    auto *b = new QPushButton(escapeMnemonic(label), parent);
    // Compact is 30 high with size 12 text and radius 7; Row is 38 high with size 13 text and
    // radius 8.
    b->setFixedHeight(compact ? 30 : 38);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(compact ? 12 : 13, QFont::DemiBold));
    // The style sheet's padding is not in the size hint before the button is polished.
    b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(label) + 2 * padding + 4);
    // The first arg call fills %1 to %4; each later arg replaces the lowest number left, so %5
    // takes the radius and %6 the padding.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %5px;"
                       " padding: 0 %6px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:disabled { background: %4; }")
            .arg(css(colour), css(colour.lighter(108)), css(colour.darker(112)), css(withAlpha(colour, 0.5)))
            .arg(compact ? 7 : 8)
            .arg(padding));
    // An empty action leaves the button unconnected: a click then does nothing here.
    if (action)
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QPushButton *_actionButton(Icons::Icon icon, const QString &label, const QColor &colour, std::function<void()> action,
                           QWidget *parent)
{
    QPushButton *b = _actionButton(label, colour, std::move(action), parent);
    b->setIcon(Icons::icon(icon, Qt::white, 15));
    b->setIconSize(QSize(15, 15));
    // The font changes after the base call measured the label, so the minimum width is measured
    // again with it; a 50 px label gives 50 + 22 + 4 + 15 + 6 = 97.
    b->setFont(Theme::font(12.5, QFont::DemiBold));
    // The icon and its gap beside the label, or the label is cut.
    b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(label) + 2 * 11 + 4 + 15 + 6);
    return b;
}

namespace {
// Dynamic property names under which the busy flag and the idle text, icon and enabled state live
// on the button itself.
constexpr const char *kBusy = "kitBusy";
constexpr const char *kIdleText = "kitIdleText";
constexpr const char *kIdleIcon = "kitIdleIcon";
constexpr const char *kIdleEnabled = "kitIdleEnabled";
} // namespace

void setButtonBusy(QPushButton *button, bool busy, const QColor &spinner, const QString &busyText)
{
    // A null button or a call that does not change the state returns at once, so a second busy
    // call cannot overwrite the stored idle state with the spinner's.
    if (!button || busy == isButtonBusy(button))
        return;
    if (busy) {
        button->setProperty(kIdleText, button->text());
        button->setProperty(kIdleIcon, button->icon());
        button->setProperty(kIdleEnabled, button->isEnabled());
        button->setProperty(kBusy, true);
        // The spinner's side is the icon height, at least 12, or 16 without a valid icon size: an
        // icon 10 high gives 12.
        const int side = button->iconSize().isValid() ? qMax(12, button->iconSize().height()) : 16;
        // Without an icon or a valid icon size, the icon size becomes the spinner's; it is not set
        // back when busy ends.
        if (!button->iconSize().isValid() || button->icon().isNull())
            button->setIconSize(QSize(side, side));
        button->setIcon(spinnerIcon(spinner, side));
        if (!busyText.isEmpty()) {
            // The minimum width grows to fit the busy text before it is shown.
            holdWidthFor(button, busyText);
            button->setText(busyText);
        }
        // Disabled while busy, so the action cannot be clicked again.
        button->setEnabled(false);
        return;
    }
    // By the guard above this is reached only after a busy call, so the idle properties are there
    // to restore.
    button->setProperty(kBusy, false);
    button->setText(button->property(kIdleText).toString());
    button->setIcon(button->property(kIdleIcon).value<QIcon>());
    button->setEnabled(button->property(kIdleEnabled).toBool());
}

void holdWidthFor(QPushButton *button, const QString &text)
{
    if (!button)
        return;
    // Measures the size hint with the given text shown, then puts the shown text back; the minimum
    // width only ever grows.
    const QString shown = button->text();
    button->setText(text);
    const int needed = button->sizeHint().width();
    button->setText(shown);
    button->setMinimumWidth(qMax(button->minimumWidth(), needed));
}

bool isButtonBusy(const QPushButton *button)
{
    return button && button->property(kBusy).toBool();
}

QWidget *rowActionsCell(const QColor &background, const QList<QPushButton *> &buttons, const QMargins &margins,
                        bool stretchAfter)
{
    // Created without a parent: the caller places it in a view or layout.
    auto *cell = new QWidget;
    // Auto fill paints the palette's Window colour, the row's background, behind the buttons.
    cell->setAutoFillBackground(true);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::Window, background);
    cell->setPalette(pal);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(margins);
    h->setSpacing(8);
    for (QPushButton *b : buttons)
        h->addWidget(b);
    if (stretchAfter)
        h->addStretch(1);
    return cell;
}

// Preset row buttons: the label and colour are fixed for each kind.
QPushButton *_actionButton(FixedAction which, std::function<void()> action, QWidget *parent)
{
    switch (which) {
    case FixedAction::ReglerFacture:
        return _actionButton(QStringLiteral("Régler la facture"), Theme::brand, std::move(action), parent);
    case FixedAction::Details:
        return _actionButton(QStringLiteral("Détails"), Colors::detailsBlue, std::move(action), parent);
    case FixedAction::Supprimer: {
        QPushButton *b = _actionButton(QStringLiteral("Supprimer"), Theme::danger, std::move(action), parent);
        b->setIcon(Icons::pixmap(Icons::Icon::Trash, Qt::white, 16));
        b->setIconSize(QSize(16, 16));
        return b;
    }
    }
    // Reached only with a value outside the three kinds.
    return nullptr;
}

QPushButton *_actionDetails(const QString &label, std::function<void()> action, const QColor &textColour,
                            const QColor &tint, QWidget *parent)
{
    auto *b = new QPushButton(escapeMnemonic(label), parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(13.5, QFont::Bold));
    // Hover doubles the tint's alpha, capped at 1: a tint at 0.1 hovers at 0.2, one at 0.6 at 1.0.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                    " padding: 6px 10px; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(css(tint), css(textColour), css(withAlpha(tint, qMin(1.0, tint.alphaF() * 2)))));
    if (action)
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QColor pagerIconColour(PagerIcons variant)
{
    switch (variant) {
    case PagerIcons::Dark:
        return Theme::textDark;
    case PagerIcons::Slate:
        return Colors::slate;
    case PagerIcons::Navy:
        return Colors::ink;
    }
    return Theme::textDark;
}

QPushButton *_pagerIconButton(Icons::Icon icon, std::function<void()> action, PagerIcons variant, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    // 38 × 38 plus the margin of 2 on either side.
    b->setFixedSize(42, 38);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 9px;"
                                    " margin: 0px 2px; padding: 0px; }")
                         .arg(css(Theme::grey300)));
    // Without an action the icon is drawn grey and the button is disabled; the colour used is also
    // kept in the iconColour property.
    const QColor colour = action ? pagerIconColour(variant) : Theme::grey300;
    b->setIcon(QIcon(Icons::pixmap(icon, colour, 20)));
    b->setIconSize(QSize(20, 20));
    b->setProperty("iconColour", colour);
    b->setEnabled(bool(action));
    if (action) {
        b->setCursor(Qt::PointingHandCursor);
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    }
    return b;
}

QPushButton *_pageNavButton(bool enabled, Icons::Icon icon, std::function<void()> action, int iconSize, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedSize(36, 36);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px;"
                                    " padding: 0px; }")
                         .arg(css(Colors::borderSoft)));
    // The icon colour and the enabled state follow `enabled` alone; the action is connected only
    // when it is also given.
    const QColor colour = enabled ? Colors::inkGreen : Theme::grey300;
    b->setIcon(QIcon(Icons::pixmap(icon, colour, iconSize)));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setProperty("iconColour", colour);
    b->setEnabled(enabled);
    if (enabled && action) {
        b->setCursor(Qt::PointingHandCursor);
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    }
    return b;
}

} // namespace Kit
