#include "core/widgets/notification.h"

#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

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

// The top of a toast's box that covers none of the buttons of the open modal
// dialog (the toast reports on that dialog: its "Quitter" must stay in reach):
// the box moves down past each button it would cover, or above them when that
// runs out of the window.
int clearOfModalButtons(QRect box, const QRect &area)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return box.top();
    QList<QRect> buttons;
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
        if (b->isVisible())
            buttons << QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).adjusted(-4, -4, 4, 4);
    }
    const QRect start = box;
    for (int guard = 0; guard < 64; ++guard) {
        const auto hit = std::find_if(buttons.cbegin(), buttons.cend(), [&](const QRect &r) { return r.intersects(box); });
        if (hit == buttons.cend())
            return box.top();
        box.moveTop(hit->bottom() + 1 + ToastHost::kMargin / 2);
        if (box.bottom() > area.bottom())
            break;
    }
    // Below every button there is no room: above the highest button it covers.
    int highest = start.top();
    for (const QRect &r : buttons) {
        if (r.left() <= start.right() && r.right() >= start.left())
            highest = qMin(highest, r.top());
    }
    return qMax(area.top(), highest - ToastHost::kMargin / 2 - start.height());
}

} // namespace

ToastWidget::ToastWidget(QWidget *host, const QString &message, bool success)
    : QWidget(host, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_host(host)
    , m_message(message)
    , m_success(success)
{
    setObjectName(QStringLiteral("appToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);

    auto *row = new QHBoxLayout(this);
    const int s = ToastHost::kShadow;
    row->setContentsMargins(s + 16, s + 12, s + 16, s + 12);
    row->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(toastIcon(success));
    icon->setAlignment(Qt::AlignTop);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("toastLabel"));
    m_label->setTextFormat(Qt::PlainText); // server text is never rich text
    m_label->setText(message);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    m_label->setFont(Theme::font(14, QFont::Medium));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);

    auto *enter = new QVariantAnimation(this);
    enter->setStartValue(-1.0);
    enter->setEndValue(0.0);
    enter->setDuration(ToastHost::kEnterMs);
    enter->setEasingCurve(QEasingCurve::InOutCubic);
    connect(enter, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toReal()); });
    connect(enter, &QVariantAnimation::finished, this,
            [this] { QTimer::singleShot(ToastHost::kStayMs, this, &ToastWidget::leave); });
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

void ToastWidget::place(qreal slide)
{
    QRect area;
    if (m_host)
        area = QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const int s = ToastHost::kShadow;
    const int boxWidth = qMax(80, qMin(ToastHost::kWidth, area.width() - 2 * ToastHost::kMargin));
    const int boxHeight = layout()->hasHeightForWidth() ? layout()->heightForWidth(boxWidth + 2 * s) - 2 * s
                                                        : sizeHint().height() - 2 * s;
    const int x = area.right() + 1 - ToastHost::kMargin - boxWidth - s;
    const int top = clearOfModalButtons(QRect(x + s, area.top() + ToastHost::kMargin, boxWidth, boxHeight), area);
    const int y = top - s + qRound(slide * (boxHeight + ToastHost::kMargin));
    setGeometry(x, y, boxWidth + 2 * s, boxHeight + 2 * s);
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
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = window;
    if (m_host)
        m_host->installEventFilter(this);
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

void ToastHost::show(const QString &message, bool success)
{
    auto *toast = new ToastWidget(host(), message, success);
    m_toasts.append(toast);
    connect(toast, &QObject::destroyed, this,
            [this] { m_toasts.removeIf([](const QPointer<ToastWidget> &t) { return t.isNull(); }); });
}

QList<ToastWidget *> ToastHost::toasts() const
{
    QList<ToastWidget *> out;
    for (const auto &t : m_toasts)
        if (t)
            out.append(t.data());
    return out;
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        for (ToastWidget *t : toasts())
            t->place(0.0);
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

QWidget *showSnackBar(QWidget *context, const QString &message, const QColor &background)
{
    QWidget *window = context ? context->window() : ToastHost::instance().host();
    if (!window)
        return nullptr;
    auto *bar = new QLabel(window);
    bar->setObjectName(QStringLiteral("snackBar"));
    bar->setTextFormat(Qt::PlainText);
    bar->setText(message);
    bar->setWordWrap(true);
    bar->setFont(Theme::font(14));
    bar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 6px; padding: 14px 18px; }")
                           .arg(Theme::rgba(background)));
    const int width = qMin(560, window->width() - 32);
    bar->setFixedWidth(qMax(120, width));
    bar->adjustSize();
    bar->move((window->width() - bar->width()) / 2, window->height() - bar->height() - 16);
    bar->show();
    bar->raise();
    QTimer::singleShot(4000, bar, &QObject::deleteLater);
    return bar;
}
