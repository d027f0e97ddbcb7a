#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QSettings;
class QWidget;

// Where and how large the application window opens: the first time within the
// free area of its screen (maximised on a small screen), afterwards as it was
// when it was closed, never larger than the screen it opens on nor outside it.
namespace WindowPlace {

struct Placement
{
    QRect geometry; // the window's own area; the window system's frame lies round it
    bool maximised = false;
    bool operator==(const Placement &) const = default;
};

// A free area of this size or smaller is a small screen: the window opens maximised there.
inline constexpr QSize kSmallScreen(1366, 768);
// What a first start asks for where the screen has more room.
inline constexpr QSize kPreferred(1440, 900);
// The frame allowed for until the window system has shown one (a title bar and thin borders).
inline constexpr QMargins kFrameGuess(8, 32, 8, 8);

// The first start on a screen whose free area is `available`, `frame` round the window.
Placement first(const QRect &available, const QMargins &frame = kFrameGuess);
// `saved` brought onto a screen whose free area is `available`: no larger than
// it, frame included, and wholly inside it.
Placement fitted(const Placement &saved, const QRect &available, const QMargins &frame = kFrameGuess);

// The placement last saved in `settings` (none before the first close).
std::optional<Placement> load(QSettings &settings);
// The window's placement as it stands (its size before it was maximised), with its frame.
void save(const QWidget *window, QSettings &settings);

// Places `window` on the screen it was closed on (else the primary screen), as
// `load` says or as a first start, shows it, and saves its placement whenever
// it closes. `settings` must outlive the window.
void show(QWidget *window, QSettings &settings);

} // namespace WindowPlace
