/*
 * A gate for threads: while it is held, pass blocks on the mutex's condition until hold(false)
 * wakes every waiter, and waiting counts the threads blocked there; the loop re-checks, so
 * re-holding keeps them waiting.
 */
#include "core/off_thread.h"

namespace OffThread {

void Gate::hold(bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_held = hold;
    if (!hold)
        m_opened.wakeAll();
}

int Gate::waiting() const
{
    QMutexLocker lock(&m_mutex);
    return m_waiting;
}

void Gate::pass()
{
    QMutexLocker lock(&m_mutex);
    if (!m_held)
        return;
    ++m_waiting;
    while (m_held)
        m_opened.wait(&m_mutex);
    --m_waiting;
}

} // namespace OffThread
