#pragma once

#include <QAbstractAnimation>

class QTimer;
class QVariantAnimation;

// The kit's timings in one place: how long the transitions of the kit and the
// shell last, and how long a search field waits after the last keystroke. Tests
// make transitions instant and searches immediate; the tests of a transition or
// of a pause put them back.
namespace Kit::Motion {

// While motion is instant, every transition started through `start` reaches its
// end value on the next frame and reports `finished` as it would.
void setInstant(bool instant);

// Starts `animation` over the duration its owner gave it (1 ms while motion is
// instant). Endless animations (spinners, shimmer) gate nothing and keep their
// own pace.
void start(QVariantAnimation *animation,
           QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

} // namespace Kit::Motion

namespace Kit::Debounce {

// (Re)starts the single-shot `timer` that holds back a search or a filter until
// the typing pauses: over its own interval, unless a test set one for every field.
void start(QTimer *timer);
// Every field's pause from its next start on; -1 gives each field its own again.
void setTestInterval(int ms);
// Whether a search or a filter is still held back by one of these timers: when
// none is, nothing typed so far will go out later.
bool anyPending();

} // namespace Kit::Debounce
