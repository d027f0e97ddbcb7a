/*
 * Makes an unstarted single-shot timer that its parent deletes along with itself.
 */
#include "core/widgets/kit/timers.h"

#include <QTimer>

namespace Kit {

QTimer *singleShotTimer(QObject *parent, int ms)
{
    auto *t = new QTimer(parent);
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

} // namespace Kit
