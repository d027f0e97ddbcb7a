#include "core/widgets/kit/timing.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace {
bool instantMotion = false;
int testDebounceMs = -1;
QList<QPointer<QTimer>> &debounceTimers()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}
} // namespace

namespace Kit::Motion {

void setInstant(bool instant)
{
    instantMotion = instant;
}

void start(QVariantAnimation *animation, QAbstractAnimation::DeletionPolicy policy)
{
    // The owner's duration is kept aside, so that motion made instant and then
    // put back runs at the owner's pace again.
    const QVariant own = animation->property("kitMotionOwnMs");
    const QVariant set = animation->property("kitMotionSetMs");
    const int ownMs = own.isValid() && set.toInt() == animation->duration() ? own.toInt() : animation->duration();
    // Not 0: a zero duration may reach the end value without announcing it (when
    // it was computed beforehand), so the owner would never be moved there.
    const int ms = instantMotion ? 1 : ownMs;
    animation->setProperty("kitMotionOwnMs", ownMs);
    animation->setProperty("kitMotionSetMs", ms);
    animation->setDuration(ms);
    animation->start(policy);
}

} // namespace Kit::Motion

namespace Kit::Debounce {

void start(QTimer *timer)
{
    // As for motion, the timer's own interval is kept aside.
    const QVariant own = timer->property("kitDebounceOwnMs");
    const QVariant set = timer->property("kitDebounceSetMs");
    const int ownMs = own.isValid() && set.toInt() == timer->interval() ? own.toInt() : timer->interval();
    const int ms = testDebounceMs >= 0 ? testDebounceMs : ownMs;
    timer->setProperty("kitDebounceOwnMs", ownMs);
    timer->setProperty("kitDebounceSetMs", ms);
    timer->start(ms);
    QList<QPointer<QTimer>> &timers = debounceTimers();
    timers.removeIf([](const QPointer<QTimer> &t) { return t.isNull(); });
    if (!timers.contains(timer))
        timers.append(timer);
}

bool anyPending()
{
    const QList<QPointer<QTimer>> &timers = debounceTimers();
    return std::any_of(timers.begin(), timers.end(), [](const QPointer<QTimer> &t) { return t && t->isActive(); });
}

void setTestInterval(int ms)
{
    testDebounceMs = ms;
}

} // namespace Kit::Debounce
