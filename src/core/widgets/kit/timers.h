#pragma once

#include <QTimer>

// Timers that die with their owner.
namespace Kit {

// A single-shot timer owned by `parent`, so that nothing fires once it is gone.
QTimer *singleShotTimer(QObject *parent, int ms);

} // namespace Kit
