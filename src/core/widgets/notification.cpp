#include "core/widgets/notification.h"

#include "core/api_error.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

QPixmap toastIcon(bool success)
{
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap pm(QSize(22, 22) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawEllipse(QRectF(2, 2, 18, 18));
    if (success) {
        p.drawPolyline(QPolygonF({QPointF(6.5, 11.5), QPointF(9.5, 14.5), QPointF(15.5, 7.5)}));
    } else {
        p.drawLine(QPointF(11, 6.5), QPointF(11, 12.5));
        p.drawPoint(QPointF(11, 15.5));
    }
    return pm;
}

// What a toast's box must not lie over, and how much it matters where no place
// is clear of them all.
struct Obstacle
{
    QRect rect;
    int weight;
};
constexpr int kFieldWeight = 1;
constexpr int kToastWeight = 10;
constexpr int kButtonWeight = 100;
constexpr int kUnknownOutcomeWeight = 1000;

// Whether `w` is a field the user types or chooses in.
bool isField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

// The buttons and fields of the dialogs shown over the window, with a little room
// around each: a toast or a bar never lies over them (the toast often reports on
// that dialog, whose "Annuler" or "Enregistrer" and the field it speaks of must
// stay in sight and in reach).
QList<Obstacle> dialogControls()
{
    QList<Obstacle> controls;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (!top->isVisible() || qobject_cast<ToastWidget *>(top) || top->windowType() == Qt::ToolTip)
            continue;
        const bool dialog = top->isModal() || top->windowType() == Qt::Dialog || top->windowType() == Qt::Sheet ||
                            top == QApplication::activeModalWidget();
        if (!dialog)
            continue;
        for (QWidget *w : top->findChildren<QWidget *>()) {
            const bool button = qobject_cast<QAbstractButton *>(w);
            if (!button && !isField(w))
                continue;
            if (w->isVisible() && w->width() > 0 && w->height() > 0)
                controls << Obstacle{QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(-4, -4, 4, 4),
                                     button ? kButtonWeight : kFieldWeight};
        }
    }
    return controls;
}

// The lowest top from `box.top()` down at which the box covers nothing and stays
// inside `area`; none when there is no such place in that column.
std::optional<int> clearTopInColumn(QRect box, const QRect &area, const QList<Obstacle> &obstacles)
{
    for (int guard = 0; guard < 256; ++guard) {
        if (box.bottom() > area.bottom())
            return std::nullopt;
        int below = -1;
        for (const Obstacle &o : obstacles)
            if (o.rect.intersects(box))
                below = qMax(below, o.rect.bottom() + 1 + ToastHost::kMargin / 2);
        if (below < 0)
            return box.top();
        box.moveTop(below);
    }
    return std::nullopt;
}

// Where a toast's box goes: its corner when nothing is there, else lower in the
// same column, else in the window's other top corner and down its column, else
// wherever in either column it covers the least (a button before a field, an
// unknown outcome's toast before anything).
QPoint clearPlace(const QRect &box, const QRect &area, const QList<Obstacle> &obstacles)
{
    if (obstacles.isEmpty())
        return box.topLeft();
    const QRect inner = area.adjusted(0, 0, 0, -ToastHost::kMargin);
    if (const std::optional<int> top = clearTopInColumn(box, inner, obstacles))
        return QPoint(box.left(), *top);
    QRect left = box;
    left.moveLeft(area.left() + ToastHost::kMargin);
    if (const std::optional<int> top = clearTopInColumn(left, inner, obstacles))
        return QPoint(left.left(), *top);
    // No room anywhere: the place that covers the least.
    QPoint best = box.topLeft();
    int least = INT_MAX;
    for (const QRect &column : {box, left}) {
        for (int y = column.top(); y + column.height() <= inner.bottom() + 1 || y == column.top(); y += 8) {
            QRect r = column;
            r.moveTop(y);
            int cost = 0;
            for (const Obstacle &o : obstacles)
                cost += o.rect.intersects(r) ? o.weight : 0;
            if (cost < least) {
                least = cost;
                best = r.topLeft();
            }
        }
    }
    return best;
}

// A word longer than a line cannot wrap: zero-width spaces let it break, so it is never
// cut at the box's edge.
QString breakableText(const QString &text, const QFontMetrics &metrics, int width)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    QString word;
    auto flush = [&] {
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            QString chunk;
            for (QChar c : std::as_const(word)) {
                if (!chunk.isEmpty() && metrics.horizontalAdvance(chunk + c) > width) {
                    out += chunk + QChar(0x200B);
                    chunk.clear();
                }
                chunk += c;
            }
            out += chunk;
        }
        word.clear();
    };
    for (QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

} // namespace

ToastWidget::ToastWidget(QWidget *host, const QString &message, bool success)
    // Transparent for input: a click where a toast lies reaches what is under it.
    : QWidget(host, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput)
    , m_host(host)
    , m_message(message)
    , m_success(success)
{
    setObjectName(QStringLiteral("appToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    auto *row = new QHBoxLayout(this);
    const int s = ToastHost::kShadow;
    row->setContentsMargins(s + kPadX, s + kPadY, s + kPadX, s + kPadY);
    row->setSpacing(kGap);
    row->setSizeConstraint(QLayout::SetNoConstraint); // its height is the one place() gives
    auto *icon = new QLabel(this);
    icon->setPixmap(toastIcon(success));
    icon->setAlignment(Qt::AlignTop);
    icon->setFixedSize(kIconSize, kIconSize);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("toastLabel"));
    m_label->setTextFormat(Qt::PlainText); // server text is never rich text
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    m_label->setFont(Theme::font(14, QFont::Medium));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The policy first: word wrap then marks it height-for-width, so the box is as
    // tall as its lines.
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setWordWrap(true);
    m_label->ensurePolished(); // its font as shown: the lines are counted with it
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    m_stayMs = ToastHost::stayMs(message);

    auto *enter = new QVariantAnimation(this);
    enter->setStartValue(-1.0);
    enter->setEndValue(0.0);
    enter->setDuration(ToastHost::kEnterMs);
    enter->setEasingCurve(QEasingCurve::InOutCubic);
    connect(enter, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toReal()); });
    connect(enter, &QVariantAnimation::finished, this,
            [this] { QTimer::singleShot(m_stayMs, this, &ToastWidget::leave); });
    place(-1.0);
    QWidget::show();
    raise();
    Kit::Motion::start(enter, QAbstractAnimation::DeleteWhenStopped);
}

void ToastWidget::leave()
{
    auto *out = new QVariantAnimation(this);
    out->setStartValue(0.0);
    out->setEndValue(-1.0);
    out->setDuration(ToastHost::kEnterMs);
    out->setEasingCurve(QEasingCurve::InOutCubic);
    connect(out, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toReal()); });
    connect(out, &QVariantAnimation::finished, this, &QWidget::close);
    Kit::Motion::start(out, QAbstractAnimation::DeleteWhenStopped);
}

int ToastWidget::labelWidth(int boxWidth)
{
    return boxWidth - 2 * kPadX - kIconSize - kGap;
}

int ToastWidget::boxHeightFor(int boxWidth) const
{
    // The label's lines at the width the row leaves it, never less than the icon.
    const int lines = m_label->heightForWidth(labelWidth(boxWidth));
    return 2 * kPadY + qMax(kIconSize, lines > 0 ? lines : m_label->sizeHint().height());
}

void ToastWidget::place(qreal slide)
{
    m_slide = slide;
    QRect area;
    if (m_host)
        area = QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const int s = ToastHost::kShadow;
    const int boxWidth = qMax(80, qMin(ToastHost::kWidth, area.width() - 2 * ToastHost::kMargin));
    if (boxWidth != m_textWidth) {
        m_textWidth = boxWidth;
        m_label->setText(breakableText(m_message, m_label->fontMetrics(), labelWidth(boxWidth)));
    }
    const int boxHeight = boxHeightFor(boxWidth);
    const QRect corner(area.right() + 1 - ToastHost::kMargin - boxWidth, area.top() + ToastHost::kMargin, boxWidth,
                       boxHeight);
    // Below the toasts shown before it, clear of their shadows too (each stays
    // whole), and clear of a dialog's buttons and fields.
    QList<Obstacle> obstacles = dialogControls();
    const QMargins shadows(2 * s, 2 * s, 2 * s, 2 * s - ToastHost::kMargin / 2);
    for (const ToastWidget *older : ToastHost::instance().toastsBefore(this))
        obstacles << Obstacle{older->restingBox().marginsAdded(shadows),
                              ErrorText::isUnknownOutcome(older->message()) ? kUnknownOutcomeWeight : kToastWeight};
    const QPoint at = clearPlace(corner, area, obstacles);
    m_resting = QRect(at, QSize(boxWidth, boxHeight));
    // Moved clear of what lies in its corner, it shows in place: sliding there it
    // would pass over it.
    const int dy = at == corner.topLeft() ? qRound(slide * (boxHeight + ToastHost::kMargin)) : 0;
    setGeometry(at.x() - s, at.y() - s + dy, boxWidth + 2 * s, boxHeight + 2 * s);
}

QRect ToastWidget::boxGeometry() const
{
    const int s = ToastHost::kShadow;
    return QRect(mapToGlobal(QPoint(s, s)), size() - QSize(2 * s, 2 * s));
}

void ToastWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = ToastHost::kShadow;
    const QRectF box = QRectF(rect()).adjusted(s, s, -s, -s);
    // Soft shadow: black at 20 %, offset 2/2, blur about 8.
    for (int i = 8; i >= 1; --i) {
        QColor c(0, 0, 0, qRound(0.20 * 255 / 8.0 * (9 - i) / 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(box.translated(2, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 12 + i / 2.0,
                          12 + i / 2.0);
    }
    p.setBrush(m_success ? Theme::successGreen : Theme::errorRed);
    p.drawRoundedRect(box, 12, 12);
}

ToastHost &ToastHost::instance()
{
    static auto *host = new ToastHost;
    return *host;
}

void ToastHost::setHost(QWidget *window)
{
    m_host = window;
}

QWidget *ToastHost::host() const
{
    if (m_host)
        return m_host;
    if (QWidget *w = QApplication::activeWindow())
        return w->window();
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible() && !qobject_cast<ToastWidget *>(w) && w->windowType() == Qt::Window)
            return w;
    }
    return nullptr;
}

int ToastHost::stayMs(const QString &message)
{
    // Time to read it: about 50 ms a character, never less than the usual 3 s.
    const int reading = int(qMin<qsizetype>(message.size(), 600) * kReadMsPerChar);
    const int stay = qBound(kStayMs, reading, kLongestStayMs);
    // A write that may have been recorded: the cashier must be able to read it all.
    return ErrorText::isUnknownOutcome(message) ? qMax(kUnknownOutcomeStayMs, stay) : stay;
}

void ToastHost::show(const QString &message, bool success)
{
    if (!m_watching && qApp) {
        // Every window's moves, and dialogs coming and going (see eventFilter).
        qApp->installEventFilter(this);
        m_watching = true;
    }
    auto *toast = new ToastWidget(host(), message, success);
    m_toasts.append(toast);
    connect(toast, &QObject::destroyed, this,
            [this] { m_toasts.removeIf([](const QPointer<QWidget> &t) { return t.isNull(); }); });
    // No room left for it whole beside the others: the oldest toasts that report
    // no unknown outcome leave now, so that none is drawn over another.
    for (;;) {
        const QList<ToastWidget *> older = toastsBefore(toast);
        const bool covers = std::any_of(older.cbegin(), older.cend(), [toast](const ToastWidget *t) {
            return t->restingBox().intersects(toast->restingBox());
        });
        if (!covers)
            break;
        const auto oldest = std::find_if(older.cbegin(), older.cend(), [](const ToastWidget *t) {
            return !ErrorText::isUnknownOutcome(t->message());
        });
        if (oldest == older.cend())
            break;
        (*oldest)->hide();
        (*oldest)->close();
        toast->replace();
    }
}

QList<ToastWidget *> ToastHost::toastsBefore(const ToastWidget *toast) const
{
    QList<ToastWidget *> out;
    for (ToastWidget *t : toasts()) {
        if (t == toast)
            break;
        if (t->isVisible())
            out.append(t);
    }
    return out;
}

QList<ToastWidget *> ToastHost::toasts() const
{
    QList<ToastWidget *> out;
    // A toast being destroyed is a plain QWidget by then: it is no longer one.
    for (const auto &t : m_toasts)
        if (auto *toast = qobject_cast<ToastWidget *>(t.data()))
            out.append(toast);
    return out;
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide)
        return QObject::eventFilter(watched, event);
    if (m_toasts.isEmpty() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    // The window moved, or a dialog came, went or moved: the toasts keep their
    // corner and stay clear of the dialog's buttons.
    if (w->isWindow() && !qobject_cast<ToastWidget *>(w)) {
        for (ToastWidget *t : toasts())
            t->replace();
    }
    return QObject::eventFilter(watched, event);
}

void showAppToast(const QString &message, bool success)
{
    ToastHost::instance().show(message, success);
}

QWidget *showSnackBar(QWidget *context, const QString &message, bool error)
{
    return showSnackBar(context, message, error ? Theme::errorRed : QColor(0x32, 0x32, 0x32));
}

namespace {

// Where a bar of `size` goes inside `window`: at its bottom, above the buttons and
// fields that lie there (a dialog's "Annuler" and "Enregistrer" and the field the
// bar speaks of stay in sight) and above the bars already shown, each whole; none
// when the window has no such room.
std::optional<QPoint> barPlaceInside(QWidget *window, const QWidget *bar)
{
    QRect r(QPoint((window->width() - bar->width()) / 2, window->height() - bar->height() - 16), bar->size());
    QList<QRect> taken;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w == bar || !w->isVisible() || w->window() != window)
            continue;
        if (qobject_cast<QAbstractButton *>(w) || isField(w))
            taken << QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-4, -4, 4, 4);
        else if (w->objectName() == QLatin1String("snackBar") && w->parentWidget() == window)
            taken << w->geometry();
    }
    for (int guard = 0; guard < 64; ++guard) {
        int above = INT_MAX;
        for (const QRect &t : std::as_const(taken))
            if (t.intersects(r))
                above = qMin(above, t.top() - 8);
        if (above == INT_MAX)
            break;
        r.moveBottom(above);
    }
    if (r.top() < 0)
        return std::nullopt;
    return r.topLeft();
}

// Where a dialog's bar of `size` goes outside it, in global coordinates: just
// under the dialog, under its bars already shown (else just over it), inside the
// window the dialog stands on; none without the room.
std::optional<QPoint> barPlaceBeside(QWidget *dialog, const QWidget *bar)
{
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner)
        return std::nullopt;
    const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QRect d = dialog->frameGeometry();
    QRect under(QPoint(d.center().x() - bar->width() / 2, d.bottom() + 1 + 12), bar->size());
    QRect over = under;
    over.moveBottom(d.top() - 12);
    for (const QObject *o : dialog->children()) {
        const auto *other = qobject_cast<const QWidget *>(o);
        if (other && other != bar && other->isWindow() && other->isVisible() &&
            other->objectName() == QLatin1String("snackBar")) {
            if (other->geometry().top() > d.bottom())
                under.moveTop(qMax(under.top(), other->geometry().bottom() + 1 + 8));
            else
                over.moveBottom(qMin(over.bottom(), other->geometry().top() - 8));
        }
    }
    if (area.contains(under))
        return under.topLeft();
    if (area.contains(over))
        return over.topLeft();
    return std::nullopt;
}

// Keeps a dialog's bar beside it while the dialog moves (its entry slide
// included) or changes size.
class BarFollower : public QObject
{
public:
    BarFollower(QWidget *bar, QWidget *dialog)
        : QObject(bar)
        , m_bar(bar)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            if (const std::optional<QPoint> at = barPlaceBeside(m_dialog, m_bar))
                m_bar->move(*at);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_bar;
    QWidget *m_dialog;
};

} // namespace

QWidget *showSnackBar(QWidget *context, const QString &message, const QColor &background)
{
    QWidget *window = context ? context->window() : ToastHost::instance().host();
    if (!window)
        return nullptr;
    auto *bar = new QLabel(window);
    bar->setObjectName(QStringLiteral("snackBar"));
    // Clicks go through it to what it lies over.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setTextFormat(Qt::PlainText);
    bar->setText(message);
    bar->setWordWrap(true);
    bar->setFont(Theme::font(14));
    bar->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 6px; padding: 14px 18px; }")
            .arg(Theme::rgba(background)));
    const int width = qMin(560, window->width() - 32);
    bar->setFixedWidth(qMax(120, width));
    bar->ensurePolished();
    bar->setFixedHeight(bar->heightForWidth(bar->width()));
    // A dialog's bar stands just outside it, where it covers nothing of the dialog;
    // a page's at the bottom of the window.
    const bool dialog = window->parentWidget() != nullptr;
    if (const std::optional<QPoint> beside = dialog ? barPlaceBeside(window, bar) : std::nullopt) {
        bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        bar->setAttribute(Qt::WA_ShowWithoutActivating);
        // Its own window: the rounded corners cut out, not painted over a backdrop.
        QPainterPath round;
        round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(bar->size())), 6, 6);
        bar->setMask(QRegion(round.toFillPolygon().toPolygon()));
        bar->move(*beside);
        new BarFollower(bar, window);
    } else if (const std::optional<QPoint> inside = barPlaceInside(window, bar)) {
        bar->move(*inside);
    } else {
        // No room to hold it clear of what it would cover: the toast says it.
        delete bar;
        showAppToast(message, background != Theme::errorRed && background != Theme::danger);
        return nullptr;
    }
    bar->show();
    bar->raise();
    QTimer::singleShot(qMax(4000, ToastHost::stayMs(message)), bar, &QObject::deleteLater);
    return bar;
}
