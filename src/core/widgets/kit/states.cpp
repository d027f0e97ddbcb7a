/*
 * Builds the states a page shows instead of its data: a failure panel with a retry or sign-in
 * button, a rows variant that decides whether a failed reload replaces the rows on show or only
 * toasts, empty and no-result panels, and a single session-ended dialog. Failure texts come from
 * failureText, which keeps an ApiError's own text and otherwise falls back to loadFailedText. The
 * failure panel's button goes busy on a press and stays busy until setText or a hide made by the
 * page calls endRetry. reloadWhenOpenedEmpty attaches a filter that reloads a combo box's choices
 * when its list is opened with nothing in it.
 */
#include "core/widgets/kit/states.h"

#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace Kit {

namespace {

// The failure's text: one line as long as the text when the room allows, else
// wrapped at the width it is given. A wrapped QLabel asks for a narrow column
// of three or four lines whatever room it has.
class FailureText : public QLabel
{
public:
    using QLabel::QLabel;
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The natural width is the whole text on one line plus the margins, with 1 extra pixel of
        // room.
        const int natural = QFontMetrics(font()).horizontalAdvance(text()) + m.left() + m.right() + 1;
        const int w = qMin(natural, maximumWidth());
        // The width is capped at the maximum width, and the height is asked for that same width,
        // so a text that fits gets one line and a longer one wraps within the cap.
        return QSize(w, heightForWidth(w));
    }
};

} // namespace

FailureState::FailureState(std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("failureState"));
    // Centred in whatever room the rows or the form it stands for leave it, its
    // parts kept together: the icon beside the text, "Réessayer" under them.
    // Compact, so that below a form it still fits above the fold.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(0);
    // Stretches above and below the content, and on both sides of the line, keep the parts
    // together in the middle of the space.
    col->addStretch(1);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addStretch(1);
    auto *img = new QLabel(this);
    img->setObjectName(QStringLiteral("failureIcon"));
    img->setPixmap(Icons::pixmap(Icons::Icon::Warning, Theme::danger, 28));
    line->addWidget(img, 0, Qt::AlignVCenter);
    m_text = new FailureText(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(loadFailedText());
    m_text->setFont(Theme::font(14, QFont::Medium));
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, Theme::danger);
    m_text->setPalette(pal);
    m_text->setObjectName(QStringLiteral("failureText"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setWordWrap(true);
    line->addWidget(m_text, 0, Qt::AlignVCenter);
    line->addStretch(1);
    col->addLayout(line);
    col->addSpacing(14);
    // The action is stored and run from press(), so the button's busy state is managed in one
    // place.
    m_retryAction = std::move(retry);
    m_retry = _actionButton(
        Icons::Icon::Refresh, QStringLiteral("Réessayer"), Theme::brand, [this] { press(); }, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void FailureState::setText(const QString &text)
{
    // A new text ends any retry in progress, so a reload that fails again brings the button back.
    endRetry();
    // An empty text shows the default load-failure text.
    m_text->setText(text.isEmpty() ? loadFailedText() : text);
    // Only this exact session-ended text switches the button to signing in again.
    const bool ended = text == ErrorText::sessionEnded();
    // The early return leaves the button untouched when its kind does not change.
    if (ended == m_sessionEnded)
        return;
    m_sessionEnded = ended;
    m_retry->setText(ended ? QStringLiteral("Se reconnecter") : QStringLiteral("Réessayer"));
    m_retry->setIcon(Icons::icon(ended ? Icons::Icon::Logout : Icons::Icon::Refresh, Qt::white, 15));
    // The minimum width is the new label's text width plus a fixed allowance, so switching between
    // the two labels does not clip the text.
    m_retry->setMinimumWidth(QFontMetrics(m_retry->font()).horizontalAdvance(m_retry->text()) + 2 * 11 + 4 + 15 + 6);
}

bool FailureState::isRetrying() const
{
    return isButtonBusy(m_retry);
}

void FailureState::press()
{
    // A press while the button is busy is ignored, so one retry cannot start twice.
    if (isRetrying())
        return;
    // With the session ended, the press asks for a sign-out, shows no spinner and runs no retry.
    if (m_sessionEnded) {
        emit SessionEvents::instance().signOutRequested();
        return;
    }
    // Busy is set before the action runs, so a load that ends synchronously can clear it again
    // through setText or hide.
    setButtonBusy(m_retry, true, Qt::white);
    // The page's load may end at once (a reply already at hand): it then ends the spinner itself.
    if (m_retryAction)
        m_retryAction();
}

void FailureState::endRetry()
{
    setButtonBusy(m_retry, false, Qt::white);
}

// Only a hide made by the program ends the retry; a spontaneous one, such as a minimised window,
// leaves it running.
void FailureState::hideEvent(QHideEvent *event)
{
    // Put away by the page (its load read what it wanted), not a window minimised.
    if (!event->spontaneous())
        endRetry();
    QWidget::hideEvent(event);
}

QString FailureState::text() const
{
    return m_text->text();
}

RowsFailureState::RowsFailureState(std::function<void()> retry, QWidget *parent)
    : FailureState(std::move(retry), parent)
{
    // The rows variant starts hidden and shows only when a failure is to replace the rows.
    hide();
}

void RowsFailureState::loaded()
{
    // The flags record that rows of this filter were read and that no failure covers them now.
    m_read = true;
    m_shown = false;
    hide();
}

bool RowsFailureState::failed(const std::exception &error)
{
    const QString text = failureText(error);
    // Rows count as on show only after a successful load with no failure over them. A first load
    // that fails shows the panel; a reload after loaded() only toasts and returns false; a failure
    // after a shown failure replaces the text again.
    if (!failureReplacesRows(m_read && !m_shown, text))
        return false;
    m_shown = true;
    setText(text);
    show();
    return true;
}

// The panel is shown whatever rows were read.
void RowsFailureState::failedOver(const std::exception &error)
{
    m_shown = true;
    setText(failureText(error));
    show();
}

// With no rows on show the failure takes their place (true); otherwise it is toasted and the rows
// stay (false).
bool failureReplacesRows(bool rowsOfThisFilterShown, const QString &failure)
{
    if (!rowsOfThisFilterShown)
        return true;
    showAppToast(failure.isEmpty() ? loadFailedText() : failure, false);
    return false;
}

QString loadFailedText()
{
    return QStringLiteral("Chargement impossible");
}

QString failureText(const std::exception &error)
{
    // An ApiError with empty text still yields the default text.
    if (const auto *api = dynamic_cast<const ApiError *>(&error)) {
        const QString text = api->failureText();
        return text.isEmpty() ? loadFailedText() : text;
    }
    // Not the request layer's: a reader's own exception, whose text is not French.
    return loadFailedText();
}

void choiceListFailed(const std::exception &error)
{
    showAppToast(failureText(error), false);
}

namespace {

// Watches the ways a combo box opens its list: a click, F4, Space, Alt+Up or Alt+Down.
class OpenedEmptyWatch : public QObject
{
public:
    // The watch is parented to the box, so it is destroyed along with it.
    OpenedEmptyWatch(QComboBox *box, std::function<void()> reload)
        : QObject(box)
        , m_box(box)
        , m_reload(std::move(reload))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The reload runs only when the list is empty at the moment of opening.
        if (watched == m_box && m_box->count() == 0 && opens(event))
            m_reload();
        // The filter always returns false, so the box still handles the event and opens its list
        // as usual.
        return false;
    }

private:
    static bool opens(QEvent *event)
    {
        // Only a left press counts; other buttons do not open the list.
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_F4:
        case Qt::Key_Space:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down open the list only with Alt held; on their own they change the
            // selection.
            return key->modifiers().testFlag(Qt::AltModifier);
        default:
            return false;
        }
    }

    QComboBox *m_box;
    std::function<void()> m_reload;
};

} // namespace

// The watch's ownership passes to the box through its parent, which is why the result is not kept.
void reloadWhenOpenedEmpty(QComboBox *box, std::function<void()> reload)
{
    new OpenedEmptyWatch(box, std::move(reload));
}

// This simpler panel is a grey 46-pixel icon above a grey title, with 50 of margin above and below
// and no disc or hint.
QWidget *_buildEmptyState(Icons::Icon icon, const QString &title)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("emptyState"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 50, 0, 50);
    col->setSpacing(0);
    auto *img = new QLabel(panel);
    img->setPixmap(Icons::pixmap(icon, Theme::grey300, 46));
    col->addWidget(img, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    QLabel *t = plainLabel(title, Theme::font(14), Theme::textGrey, panel);
    t->setObjectName(QStringLiteral("emptyTitleLabel"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    return panel;
}

// This overload takes only the icon size, with every other look setting left at its default.
QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          int iconSize)
{
    EmptyStateLook look;
    look.iconSize = iconSize;
    return _buildEmptyState(icon, colour, title, hint, look);
}

QWidget *_buildEmptyState(Icons::Icon icon, const QColor &colour, const QString &title, const QString &hint,
                          const EmptyStateLook &look)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("emptyState"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, look.margin, 0, look.margin);
    col->setSpacing(0);
    // With no disc size given, the disc is 36 larger than the icon: a 40 icon gets a 76 disc.
    const int disc = look.discSize > 0 ? look.discSize : look.iconSize + 36;
    // With no disc colour given, the icon's colour at 8% opacity is used.
    const QColor discColour = look.discColour.isValid() ? look.discColour : withAlpha(colour, 0.08);
    auto *img = new QLabel(panel);
    img->setFixedSize(disc, disc);
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(Icons::pixmap(icon, colour, look.iconSize));
    // A radius of half the disc size turns the square label into a circle.
    img->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(css(discColour)).arg(disc / 2));
    col->addWidget(img, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    QLabel *t = plainLabel(title, Theme::font(look.titleSize, look.titleWeight), Theme::textDark, panel);
    t->setObjectName(QStringLiteral("emptyTitleLabel"));
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    col->addSpacing(look.titleGap);
    QLabel *h = plainLabel(hint, Theme::font(look.hintSize), Theme::textGrey, panel);
    h->setObjectName(QStringLiteral("emptyHintLabel"));
    h->setAlignment(Qt::AlignCenter);
    h->setWordWrap(true);
    if (look.hintMaxWidth > 0) {
        // Centred between stretches rather than by alignment, so that a narrow
        // panel still gives the wrapped hint the height it needs.
        h->setMaximumWidth(look.hintMaxWidth);
        auto *centred = new QHBoxLayout;
        centred->setContentsMargins(0, 0, 0, 0);
        centred->addStretch(1);
        centred->addWidget(h, 100);
        centred->addStretch(1);
        col->addLayout(centred);
    } else {
        col->addWidget(h);
    }
    return panel;
}

QWidget *_buildAucunResultat(const QString &title, const QString &hint, std::function<void()> reset)
{
    QWidget *panel = _buildEmptyState(Icons::Icon::SearchOff, Theme::danger, title, hint);
    // The cast relies on the builder above giving the panel a QVBoxLayout.
    auto *col = static_cast<QVBoxLayout *>(panel->layout());
    col->addSpacing(14);
    auto *b = new QPushButton(QStringLiteral("Réinitialiser"), panel);
    b->setObjectName(QStringLiteral("resetButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(Icons::pixmap(Icons::Icon::Refresh, Colors::linkBlue, 18));
    b->setIconSize(QSize(18, 18));
    b->setFont(Theme::font(13.5, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                                    " border-radius: 8px; }"
                                    "QPushButton:hover { background: %2; }")
                         .arg(css(Colors::linkBlue), css(withAlpha(Colors::linkBlue, 0.08))));
    // With no reset callback the button is still shown but does nothing; the button as context
    // ends the connection with it.
    if (reset)
        QObject::connect(b, &QPushButton::clicked, b, [reset = std::move(reset)] { reset(); });
    col->addWidget(b, 0, Qt::AlignHCenter);
    return panel;
}

// At most one session-ended dialog exists at a time; a second call returns the one already shown.
QWidget *offerSignInAgain(QWidget *context)
{
    // The QPointer becomes null once the dialog is destroyed, so a later call can build a new one.
    static QPointer<QWidget> shown;
    if (shown)
        return shown;
    // An open modal comes first, so the dialog sits above it; otherwise the caller's window is
    // used.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent && context)
        parent = context->window();
    // With no window to attach to, nothing is shown and null is returned.
    if (!parent)
        return nullptr;
    ConfirmOptions options;
    options.question = ErrorText::sessionEnded();
    // A 401 is a refusal: the write was not made.
    options.detail = QStringLiteral("Rien n'a été enregistré.");
    options.icon = Icons::Icon::Logout;
    options.colour = Theme::orange;
    options.confirmLabel = QStringLiteral("Se reconnecter");
    ConfirmDialog *dialog = _confirmDelete(parent, options, [] { emit SessionEvents::instance().signOutRequested(); });
    dialog->setObjectName(QStringLiteral("sessionEndedDialog"));
    shown = dialog;
    return dialog;
}

} // namespace Kit
