/*
 * Restores the main window's placement between runs. It uses QSettings keys for the normal
 * geometry, the maximised flag and the measured frame margins. `show` reads the saved placement
 * and frame, chooses a screen and fits the placement to it, or calls `first` when nothing is
 * saved. It then attaches a Keeper, which calls `save` when the window closes and when the
 * application quits. The frame is measured only while the window is shown and not maximised, and
 * later starts subtract it from the screen's free area.
 */
#include "core/widgets/window_place.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVariantList>
#include <QWidget>

namespace WindowPlace {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximisedKey = QStringLiteral("window/maximised");
const QString kFrameKey = QStringLiteral("window/frame");

// The room the window's own area may take: the free area less the frame round it.
QRect roomIn(const QRect &available, const QMargins &frame)
{
    // With a free area of 0,0 1920x1040 and kFrameGuess (8,32,8,8), the room is x 8, y 32,
    // 1904x1000.
    return available.marginsRemoved(frame);
}

bool isSmall(const QRect &available)
{
    // Either side at or under the limit is enough, so a 1920x768 free area counts as small.
    return available.width() <= kSmallScreen.width() || available.height() <= kSmallScreen.height();
}

std::optional<QMargins> loadFrame(QSettings &settings)
{
    // Margins are stored as left, top, right, bottom, the order `save` writes them; any other
    // shape gives nullopt, and `show` then falls back to kFrameGuess.
    const QVariantList parts = settings.value(kFrameKey).toList();
    if (parts.size() != 4)
        return std::nullopt;
    int side[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        side[i] = parts.at(i).toInt(&ok);
        // A frame is a few pixels; anything else is not one.
        if (!ok || side[i] < 0 || side[i] > 200)
            return std::nullopt;
    }
    return QMargins(side[0], side[1], side[2], side[3]);
}

// Saves the window's placement when it closes and when the application quits.
class Keeper : public QObject
{
public:
    Keeper(QWidget *window, QSettings &settings)
        : QObject(window)
        , m_window(window)
        , m_settings(settings)
    {
        window->installEventFilter(this);
        // A window that is closed and then quits is saved twice; the later save overwrites the
        // earlier keys.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save(m_window, m_settings); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            save(m_window, m_settings);
        return false;
    }

private:
    QWidget *m_window; // the parent: this goes with it
    QSettings &m_settings;
};

} // namespace

Placement first(const QRect &available, const QMargins &frame)
{
    const QRect room = roomIn(available, frame);
    if (isSmall(available))
        return Placement{room, true};
    // For the 1904x1000 room above, the size stays 1440x900 and is centred in the room.
    const QSize size = kPreferred.boundedTo(room.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(room.center());
    return Placement{geometry, false};
}

Placement fitted(const Placement &saved, const QRect &available, const QMargins &frame)
{
    if (!saved.geometry.isValid())
        return first(available, frame);
    const QRect room = roomIn(available, frame);
    const QSize size = saved.geometry.size().boundedTo(room.size());
    // The upper bound is never below room.left() because the size was already bounded to the room:
    // with left 8, width 1904 and size 1440, x lies in [8, 472], so a saved left of 1000 becomes
    // 472.
    const int x = qBound(room.left(), saved.geometry.left(), room.left() + room.width() - size.width());
    const int y = qBound(room.top(), saved.geometry.top(), room.top() + room.height() - size.height());
    return Placement{QRect(QPoint(x, y), size), saved.maximised};
}

std::optional<Placement> load(QSettings &settings)
{
    const QRect geometry = settings.value(kGeometryKey).toRect();
    if (!geometry.isValid())
        return std::nullopt;
    return Placement{geometry, settings.value(kMaximisedKey, false).toBool()};
}

void save(const QWidget *window, QSettings &settings)
{
    const bool maximised = window->isMaximized() || window->isFullScreen();
    // Maximised, the size to come back to is the one it had before.
    const QRect geometry = maximised ? window->normalGeometry() : window->geometry();
    if (geometry.isValid())
        settings.setValue(kGeometryKey, geometry);
    settings.setValue(kMaximisedKey, maximised);
    // The margins are the differences between frameGeometry and geometry on each side, read only
    // from a shown, unmaximised window.
    if (window->isVisible() && !maximised) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        settings.setValue(kFrameKey, QVariantList{inner.left() - outer.left(), inner.top() - outer.top(),
                                                  outer.right() - inner.right(), outer.bottom() - inner.bottom()});
    }
    settings.sync();
}

void show(QWidget *window, QSettings &settings)
{
    const std::optional<Placement> saved = load(settings);
    const QMargins frame = loadFrame(settings).value_or(kFrameGuess);
    // If the saved centre lies on no current screen, the primary screen is used; with no screen at
    // all, a kPreferred-sized area at the origin stands in.
    QScreen *screen = saved ? QGuiApplication::screenAt(saved->geometry.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kPreferred);
    const Placement placement = saved ? fitted(*saved, available, frame) : first(available, frame);
    // The geometry is set before showMaximized, so it is the normal size the window returns to
    // after being restored.
    window->setGeometry(placement.geometry);
    if (placement.maximised)
        window->showMaximized();
    else
        window->show();
    // The Keeper's parent is the window, so it is deleted with the window; it keeps `settings` by
    // reference.
    new Keeper(window, settings);
}

} // namespace WindowPlace
