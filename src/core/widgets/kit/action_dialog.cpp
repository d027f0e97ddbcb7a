/*
 * Builds frameless modal dialogs around one rounded card. The caller adds parts in order (header,
 * texts, fields, widgets, dividers, spacing, button row), and each lands in the card's single
 * column where it was called; all texts share one scroll area. On every show, and whenever the
 * parent's window moves or resizes, refit() sizes the card to its content within that window and
 * places it, either inside a full-window veil or in a window just big enough for card and shadow.
 * setBusy() blocks every way of closing while work runs, and ConfirmDialog and the presets
 * assemble common forms from these calls.
 */
#include "core/widgets/kit/action_dialog.h"

#include "core/widgets/kit/form_kit.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/modal_panel.h"
#include "core/widgets/kit/spinner.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace Kit {

namespace {

constexpr int kWindowMargin = 16; // the card keeps this far from the window's edges
// The least height the texts' scroll area keeps when refit() has to shorten it.
constexpr int kMinTextHeight = 60;

class DialogCard : public QWidget
{
public:
    // Keeps its own copy of the look, so later changes to the caller's struct do not reach it.
    DialogCard(const DialogLook &look, QWidget *parent)
        : QWidget(parent)
        , m_look(look)
    {
        setObjectName(QStringLiteral("dialogCard"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_look.border.isValid() ? QPen(m_look.border, 1) : QPen(Qt::NoPen));
        p.setBrush(m_look.fill);
        // The half-pixel inset puts the 1-pixel border on pixel centres, so it is not cut at the
        // widget's edge; an invalid border colour draws no pen at all.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
    }

private:
    DialogLook m_look;
};

QString rgba(const QColor &c)
{
    return Theme::rgba(c);
}

QString escapeDialogMnemonic(QString text)
{
    // QPushButton reads a single & as a shortcut marker; doubling it shows a literal one, so "Save
    // & close" appears as written.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// True when the text, laid out at `width`, would leave a lone punctuation mark
// (the " ?" of a question) on its last line.
bool leavesLonePunctuation(const QLabel *label, int width)
{
    const QString text = label->text();
    if (width <= 0 || text.isEmpty())
        return false;
    // Lays out the label's plain text with its own font and word wrap, counting lines; a one-line
    // text cannot end alone.
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        last = line;
        ++lines;
    }
    layout.endLayout();
    if (lines < 2)
        return false;
    // A last line of " ?" trims to "?", one punctuation mark, so the result is true; a last line
    // "ok ?" has four characters and fails the size test.
    const QString tail = text.mid(last.textStart(), last.textLength()).trimmed();
    return !tail.isEmpty() && tail.size() <= 2 &&
           std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isPunct() || c.isSpace(); });
}

} // namespace

// Frameless and translucent, so only what paintEvent() and the card draw is visible. Deleted on
// close, so a pointer the caller keeps is valid only until then. The column has no size constraint
// because refit() sets the card's size itself.
ActionDialog::ActionDialog(const DialogLook &look, QWidget *page)
    : QDialog(page, Qt::Dialog | Qt::FramelessWindowHint)
    , m_look(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    m_card = new DialogCard(look, this);
    m_col = new QVBoxLayout(m_card);
    m_col->setContentsMargins(look.margins);
    m_col->setSpacing(0);
    m_col->setSizeConstraint(QLayout::SetNoConstraint);
}

void ActionDialog::addHeader(const DialogHeader &h)
{
    QLabel *badge = nullptr;
    // No badge label at all when iconSize is zero or less.
    if (h.iconSize > 0) {
        badge = new QLabel(m_card);
        badge->setObjectName(QStringLiteral("dialogIcon"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(Icons::pixmap(h.icon, h.iconColour, h.iconSize));
        if (h.badge > 0) {
            QColor fill = h.badgeFill;
            // The default badge fill is the icon colour at 10% opacity. A negative badgeRadius
            // gives half the side, so a 56-pixel badge gets radius 28, a circle.
            if (!fill.isValid()) {
                fill = h.iconColour;
                fill.setAlphaF(0.10);
            }
            badge->setFixedSize(h.badge, h.badge);
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                     .arg(rgba(fill))
                                     .arg(h.badgeRadius < 0 ? h.badge / 2.0 : h.badgeRadius));
        }
    }
    QLabel *title = nullptr;
    if (!h.title.isEmpty()) {
        title = plainLabel(h.title, h.titleFont, h.titleColour.isValid() ? h.titleColour : Theme::textDark, m_card);
        title->setObjectName(h.titleName);
        title->setWordWrap(h.wrapTitle || h.stacked);
        if (h.stacked)
            title->setAlignment(Qt::AlignCenter);
    }
    // Stacked form: badge centred above a centred, wrapping title, with the gap only when both
    // exist. The subtitle and close button are not added in this form.
    if (h.stacked) {
        if (badge)
            m_col->addWidget(badge, 0, Qt::AlignHCenter);
        if (badge && title)
            m_col->addSpacing(h.gap);
        if (title)
            m_col->addWidget(title);
        return;
    }
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    if (badge) {
        head->addWidget(badge, 0, Qt::AlignVCenter);
        head->addSpacing(h.gap);
    }
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    if (title)
        titles->addWidget(title);
    if (!h.subtitle.isEmpty()) {
        QLabel *sub = plainLabel(h.subtitle, h.subtitleFont,
                                 h.subtitleColour.isValid() ? h.subtitleColour : Theme::textGrey, m_card);
        sub->setObjectName(QStringLiteral("dialogSubtitleLabel"));
        titles->addWidget(sub);
    }
    // Stretch 1 gives the titles the free width, which pushes the close button to the right edge.
    head->addLayout(titles, 1);
    if (h.closeButton) {
        auto *close = new QPushButton(m_card);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setToolTip(QStringLiteral("Fermer"));
        close->setAutoDefault(false);
        close->setFixedSize(32, 32);
        close->setCursor(Qt::PointingHandCursor);
        close->setIcon(Icons::icon(Icons::Icon::Close, Theme::textGrey, 16));
        close->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 16px; }")
                                 .arg(rgba(Theme::grey100)));
        // Goes through reject(), so it does nothing while busy.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        head->addWidget(close, 0, Qt::AlignTop);
    }
    m_col->addLayout(head);
}

QLabel *ActionDialog::addText(const DialogText &t)
{
    // Created on the first text only; later texts join the same column.
    if (!m_textScroll) {
        m_textScroll = new QScrollArea(m_card);
        m_textScroll->setObjectName(QStringLiteral("dialogTextScroll"));
        m_textScroll->setFrameShape(QFrame::NoFrame);
        m_textScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_textScroll->setWidgetResizable(true);
        m_textBlock = new QWidget;
        m_textBlock->setObjectName(QStringLiteral("dialogTextBlock"));
        m_textCol = new QVBoxLayout(m_textBlock);
        m_textCol->setContentsMargins(0, 0, 0, 0);
        m_textCol->setSpacing(0);
        m_textScroll->setWidget(m_textBlock);
        // The block and its viewport paint the card's fill: the scroll area makes
        // the block opaque, so the card is not painted under it, and a window
        // without a compositor shows black wherever nothing is.
        for (QWidget *w : {m_textScroll->viewport(), m_textBlock}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, m_look.fill);
            w->setPalette(pal);
            w->setBackgroundRole(QPalette::Window);
            w->setAutoFillBackground(true);
        }
        m_col->addWidget(m_textScroll);
    }
    QLabel *label = plainLabel(t.text, t.font, t.colour.isValid() ? t.colour : Theme::textDark, m_textBlock);
    label->setObjectName(t.objectName);
    label->setWordWrap(true);
    label->setAlignment(t.alignment);
    label->setContentsMargins(t.indent, 0, 0, 0);
    // A hidden label stays in m_texts and in the column but takes no space.
    label->setVisible(!t.text.isEmpty()); // a question may stand alone
    // The gap goes only between two texts and never before an empty one, so a confirmation without
    // detail gets no stray space.
    if (t.gapBefore > 0 && !m_texts.isEmpty() && !t.text.isEmpty())
        m_textCol->addSpacing(t.gapBefore);
    m_textCol->addWidget(label);
    m_texts << label;
    return label;
}

QLineEdit *ActionDialog::addField(const DialogField &f)
{
    // f.edit is dereferenced without a check, so every field needs one.
    QLineEdit *edit = f.edit;
    // The rule runs before the text is set. A null text leaves the edit as it is, while an empty
    // but non-null one clears it.
    if (f.rule)
        f.rule(edit);
    if (!f.text.isNull())
        edit->setText(f.text);
    selectNumberOnFocus(edit);
    if (f.onEnter)
        connect(edit, &QLineEdit::returnPressed, this, f.onEnter);
    // The row, when given, goes into the column instead of the edit.
    m_col->addWidget(f.row ? f.row : edit);
    // Recorded so the first field gets the focus when the dialog first shows.
    m_fields << edit;
    return edit;
}

void ActionDialog::addWidget(QWidget *widget)
{
    m_col->addWidget(widget);
}

void ActionDialog::addDivider(const QColor &colour)
{
    auto *divider = new QFrame(m_card);
    divider->setObjectName(QStringLiteral("dialogDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(colour)));
    m_col->addWidget(divider);
}

void ActionDialog::addSpacing(int pixels)
{
    m_col->addSpacing(pixels);
}

void ActionDialog::setButtons(const DialogButtons &b)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(b.spacing);

    m_cancel = new QPushButton(b.cancelText, m_card);
    m_cancel->setObjectName(b.cancelName);
    // Neither button is auto-default, so QDialog never presses one on Enter by itself; Enter
    // reaches a button only through keyPressEvent().
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    // A default-constructed cancelFont counts as none chosen, and the shared button font is used.
    m_cancel->setFont(b.cancelFont == QFont() ? b.font : b.cancelFont);
    const QColor cancelColour = b.cancelColour.isValid() ? b.cancelColour : Theme::textDark;
    QString cancelCss =
        b.cancelOutlined ? QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                          " border-radius: 10px; padding: %3; }")
                               .arg(rgba(cancelColour),
                                    rgba(b.cancelBorder.isValid() ? b.cancelBorder : Theme::grey300), b.cancelPadding)
                         : QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                          " border-radius: 10px; padding: %2; }")
                               .arg(rgba(cancelColour), b.cancelPadding);
    if (b.cancelHover.isValid())
        cancelCss += QStringLiteral("QPushButton:hover { background: %1; }").arg(rgba(b.cancelHover));
    m_cancel->setStyleSheet(cancelCss);

    m_actionText = escapeDialogMnemonic(b.actionText);
    m_action = new QPushButton(m_actionText, m_card);
    m_action->setObjectName(b.actionName);
    m_action->setAutoDefault(false);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFont(b.font);
    QColor disabled = b.actionDisabled;
    // Without an explicit disabled colour, the action colour at 60% opacity is used.
    if (!disabled.isValid()) {
        disabled = b.actionColour;
        disabled.setAlphaF(0.6);
    }
    QString actionCss = QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                                       " padding: %3; }")
                            .arg(rgba(b.actionColour))
                            .arg(b.actionRadius)
                            .arg(b.actionPadding);
    if (b.actionHover.isValid())
        actionCss += QStringLiteral("QPushButton:hover { background: %1; }").arg(rgba(b.actionHover));
    actionCss += QStringLiteral("QPushButton:disabled { background: %1; }").arg(rgba(disabled));
    m_action->setStyleSheet(actionCss);
    if (b.height > 0) {
        m_cancel->setFixedHeight(b.height);
        m_action->setFixedHeight(b.height);
    }
    // The spinner sits centred inside the action button through the button's own layout. It stays
    // hidden until setBusy(true), which also blanks the button's text.
    if (b.busySpinner) {
        auto *spin = new Spinner(Qt::white, 18, 2.2, m_action);
        spin->setObjectName(QStringLiteral("dialogBusySpinner"));
        spin->hide();
        auto *centre = new QHBoxLayout(m_action);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(spin, 0, Qt::AlignCenter);
        m_spinner = spin;
    }

    // With equal, the two buttons share the row evenly; otherwise a stretch pushes them right at
    // their natural widths.
    if (b.equal) {
        row->addWidget(m_cancel, 1);
        row->addWidget(m_action, 1);
    } else {
        row->addStretch(1);
        row->addWidget(m_cancel);
        row->addWidget(m_action);
    }
    m_col->addLayout(row);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &ActionDialog::runAction);
}

// Confirm mode: a press accepts the dialog and then runs the callback.
void ActionDialog::onConfirm(std::function<void()> action)
{
    m_confirm = true;
    m_onAction = std::move(action);
}

// Action mode: the callback runs with the dialog still open and on every press while not busy.
void ActionDialog::onAction(std::function<void()> action)
{
    m_confirm = false;
    m_onAction = std::move(action);
}

void ActionDialog::runAction()
{
    if (m_busy)
        return;
    if (m_confirm) {
        // Moved into a local before accept() so it survives whatever closing does to the dialog,
        // and cleared so a second press cannot run it again.
        std::function<void()> action = std::move(m_onAction);
        m_onAction = nullptr;
        accept();
        if (action)
            action();
        return;
    }
    if (m_onAction)
        m_onAction();
}

void ActionDialog::setBusy(bool busy)
{
    // Stored even when there are no buttons, so reject() and closeEvent() still block.
    m_busy = busy;
    if (!m_action)
        return;
    // A disabled button passes the focus on, to "Annuler" or the cross: a second
    // Enter would then cancel what is being saved. The dialog keeps it meanwhile.
    if (busy && m_action->hasFocus()) {
        m_refocus = true;
        setFocus(Qt::OtherFocusReason);
    }
    m_action->setEnabled(!busy);
    // Gives focus back to the action button only if it had focus when the busy state began.
    if (!busy && m_refocus) {
        m_refocus = false;
        m_action->setFocus(Qt::OtherFocusReason);
    }
    if (m_spinner) {
        // The escaped text is restored, so an & still shows literally.
        m_action->setText(busy ? QString() : m_actionText);
        m_spinner->setVisible(busy);
    }
}

// Uses the parent's window in global coordinates, else the dialog's screen's available area, else
// a fixed 1280×800 area.
QRect ActionDialog::hostArea() const
{
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        return QRect(host->mapToGlobal(QPoint(0, 0)), host->size());
    if (QScreen *s = screen())
        return s->availableGeometry();
    return QRect(0, 0, 1280, 800);
}

int ActionDialog::cardWidth() const
{
    const QRect area = hostArea();
    // A 1000-pixel host with a 12-pixel shadow gives 1000 − 32 − 24 = 944; the result is never
    // below 200.
    const int widest = qMax(200, area.width() - 2 * kWindowMargin - 2 * m_look.shadow);
    // Uses the look's width, or more if the column's contents need it, but never more than widest.
    int w = qMin(widest, qMax(m_look.width, m_col->minimumSize().width()));
    // A question mark never stands alone on the last line of a wrapped text.
    const int inner = m_look.margins.left() + m_look.margins.right();
    for (QLabel *t : m_texts) {
        // Hidden texts are skipped; an empty one passes but never reports a lone mark.
        if (!t->isVisibleTo(m_card) && !t->text().isEmpty())
            continue;
        const int indent = t->contentsMargins().left();
        // Widens in 8-pixel steps, at most nine times (72 pixels), while the label's share of the
        // width still leaves a lone mark and the next step stays within widest. That share is the
        // card width minus the margins and the label's indent.
        for (int grow = 0; grow <= 64 && w + 8 <= widest && leavesLonePunctuation(t, w - inner - indent); grow += 8)
            w += 8;
    }
    return w;
}

void ActionDialog::refit()
{
    const QRect area = hostArea();
    const int w = cardWidth();
    const int inner = w - m_look.margins.left() - m_look.margins.right();
    int textHeight = 0;
    if (m_textScroll) {
        // Wrapped labels' height depends on width, so cached sizes are dropped and the height is
        // asked for at the card's inner width.
        m_textCol->invalidate();
        textHeight = m_textCol->hasHeightForWidth() ? m_textCol->totalHeightForWidth(inner)
                                                    : m_textCol->totalSizeHint().height();
        m_textScroll->setFixedHeight(textHeight);
        // A scroll bar only where the texts pass the window: it would narrow them.
        m_textScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_col->invalidate();
    int h = m_col->hasHeightForWidth() ? m_col->totalHeightForWidth(w) : m_col->totalSizeHint().height();
    const int top = m_look.atTop ? m_look.top : kWindowMargin;
    // A 700-pixel host with the card 40 from the top and a 12-pixel shadow gives 700 − 40 − 16 −
    // 24 = 620; the limit is never below 160.
    const int maxH = qMax(160, area.height() - top - kWindowMargin - 2 * m_look.shadow);
    if (h > maxH && m_textScroll) {
        // Past the window's height the texts scroll inside the card.
        const int cut = qMin(h - maxH, textHeight - kMinTextHeight);
        if (cut > 0) {
            m_textScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            m_textScroll->setFixedHeight(textHeight - cut);
            h -= cut;
        }
    }
    m_card->setFixedSize(w, h);
    const int s = m_look.shadow;
    // With a veil, the dialog covers the whole host area and the card is placed inside it.
    // Otherwise the dialog is the card plus a shadow border on each side, placed in global
    // coordinates over the host.
    if (m_look.veil > 0) {
        setGeometry(area);
        const int y = m_look.atTop ? m_look.top : (area.height() - h) / 2;
        // qMax(0, y) keeps the card's top inside the area even when the card is taller than the
        // area.
        m_card->move((area.width() - w) / 2, qMax(0, y));
    } else {
        setFixedSize(w + 2 * s, h + 2 * s);
        m_card->move(s, s);
        const int y = m_look.atTop ? m_look.top : (area.height() - h) / 2;
        move(area.left() + (area.width() - w) / 2 - s, area.top() + qMax(0, y) - s);
    }
}

void ActionDialog::showEvent(QShowEvent *event)
{
    // Fitting runs on every show; everything after it runs only on the first show.
    QDialog::showEvent(event);
    refit();
    if (m_entered)
        return;
    m_entered = true;
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        host->installEventFilter(this);
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus(Qt::OtherFocusReason);
    switch (m_look.entry) {
    case DialogLook::Entry::None:
        break;
    case DialogLook::Entry::SlideFade:
        // With a veil, only the card moves and the veil stays put; otherwise the whole window
        // animates.
        _slideFadeTransition(m_look.veil > 0 ? m_card : static_cast<QWidget *>(this));
        break;
    case DialogLook::Entry::SlideDown: {
        auto *anim = new QPropertyAnimation(m_card, "pos", m_card);
        anim->setDuration(280);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setStartValue(m_card->pos() - QPoint(0, m_card->height()));
        anim->setEndValue(m_card->pos());
        // The card jumps to its start, one card height up, at once, so no frame shows it at its
        // final place before the 280 ms ease-out brings it down. The animation belongs to the card
        // and is deleted when it stops.
        m_card->move(m_card->pos() - QPoint(0, m_card->height()));
        Kit::Motion::start(anim, QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    }
}

bool ActionDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only the parent's window is watched, and only while the dialog is visible; the event always
    // continues to QDialog.
    if (watched == (parentWidget() ? parentWidget()->window() : nullptr) && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        refit();
    return QDialog::eventFilter(watched, event);
}

void ActionDialog::reject()
{
    // While busy, Escape, the cancel button and the close cross all end here and do nothing.
    if (!m_busy)
        QDialog::reject();
}

void ActionDialog::closeEvent(QCloseEvent *event)
{
    // Also refuses a close from the window system while busy.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape goes through reject() so the busy guard applies. Enter goes to
// enterPressesFocusedButton(), which is allowed to press only while not busy, and any key it does
// not take goes on to QDialog.
void ActionDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // A field's own Enter action has already run (returnPressed).
    if (!enterPressesFocusedButton(this, event, !m_busy))
        QDialog::keyPressEvent(event);
}

void ActionDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Black at alpha veil over the whole dialog, which spans the host area in this mode.
    if (m_look.veil > 0)
        p.fillRect(rect(), QColor(0, 0, 0, m_look.veil));
    const int s = m_look.shadow;
    if (s > 0) {
        const QRectF box = QRectF(m_card->geometry());
        p.setPen(Qt::NoPen);
        // Layers of alpha 5, one every 2 pixels of spread, pile up so the shade deepens towards
        // the card. A shadow of 12 gives six layers spreading from 12 down to 2 pixels, each
        // shifted 4 pixels (12 / 3) down.
        for (int i = s; i > 0; i -= 2) {
            p.setBrush(QColor(0, 0, 0, 5));
            p.drawRoundedRect(box.adjusted(-i, -i + s / 3.0, i, i + s / 3.0), m_look.radius + i, m_look.radius + i);
        }
    }
}

// --------------------------------------------------------------- presets

DialogLook cartEditLook(int width)
{
    // Card 40 pixels from the top of the host, sliding and fading in, with a 12-pixel shadow.
    DialogLook look;
    look.width = width;
    look.radius = 16;
    look.margins = QMargins(24, 22, 24, 20);
    look.shadow = 12;
    look.atTop = true;
    look.top = 40;
    look.entry = DialogLook::Entry::SlideFade;
    return look;
}

DialogButtons cartEditButtons(const QString &actionText)
{
    // Buttons keep their natural widths at the right end of the row, and the action button turns
    // grey when disabled.
    DialogButtons b;
    b.equal = false;
    b.spacing = 10;
    b.height = 44;
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelOutlined = false;
    b.cancelColour = Theme::textGrey;
    b.cancelPadding = QStringLiteral("10px 16px");
    b.actionText = actionText;
    b.actionName = QStringLiteral("enregistrerButton");
    b.actionColour = Theme::brand;
    b.actionDisabled = Theme::grey300;
    b.actionPadding = QStringLiteral("0px 22px");
    return b;
}

// --------------------------------------------------------------- confirmations

ConfirmDialog::ConfirmDialog(const ConfirmOptions &options, std::function<void()> action, QWidget *parent)
    : ActionDialog(
          [] {
              // Built in an immediately called lambda because the base class needs the look before
              // the constructor body runs.
              DialogLook look;
              look.width = kWidth;
              look.radius = 16;
              look.border = Theme::grey200;
              look.margins = QMargins(24, 28, 24, 24);
              return look;
          }(),
          parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    DialogHeader head;
    head.icon = options.icon;
    head.iconColour = options.colour;
    head.iconSize = options.iconSize;
    // The badge is 32 pixels wider than the icon, 16 pixels of fill on each side; a 24-pixel icon
    // gets a 56-pixel badge, round by default.
    head.badge = options.iconSize + 32;
    head.stacked = true;
    addHeader(head);
    addSpacing(18);

    DialogText question;
    question.text = options.question;
    question.font = Theme::font(16, QFont::Bold);
    question.colour = Theme::textDark;
    question.objectName = QStringLiteral("confirmQuestionLabel");
    question.alignment = Qt::AlignCenter;
    addText(question);
    DialogText detail;
    detail.text = options.detail;
    detail.font = Theme::font(13);
    detail.colour = Theme::textGrey;
    detail.objectName = QStringLiteral("confirmDetailLabel");
    detail.alignment = Qt::AlignCenter;
    detail.gapBefore = 8;
    // An empty detail stays hidden and gets no gap, leaving the question on its own.
    addText(detail);
    addSpacing(24);

    DialogButtons b;
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelText = options.cancelLabel;
    b.cancelBorder = options.lightCancelBorder ? Theme::grey200 : Theme::grey300;
    b.cancelHover = Theme::grey100;
    b.actionText = options.confirmLabel;
    b.actionColour = options.colour;
    b.actionHover = options.colour.darker(110);
    setButtons(b);
    // Pressing the action closes the dialog first, then runs the callback.
    onConfirm(std::move(action));
}

ConfirmDialog *_confirmDelete(QWidget *page, const ConfirmOptions &options, std::function<void()> onConfirm)
{
    auto *dialog = new ConfirmDialog(options, std::move(onConfirm), page);
    // open() shows the dialog window-modal and returns at once. The dialog deletes itself when
    // closed, so the returned pointer is valid only until then.
    dialog->open();
    return dialog;
}

ConfirmDialog *_confirmDelete(QWidget *page, const QString &question, const QString &detail,
                              std::function<void()> onConfirm)
{
    // Every other option keeps its ConfirmOptions default.
    ConfirmOptions options;
    options.question = question;
    options.detail = detail;
    return _confirmDelete(page, options, std::move(onConfirm));
}

} // namespace Kit
