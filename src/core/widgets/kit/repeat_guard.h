#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Kit {

// The values of a form whose write had an unknown outcome (no reply, a 5xx):
// the server may hold them. Pressing the form's button again with the same
// values first asks, in the kit's confirmation, whether to record them again,
// naming what the list read again shows; different values go out as usual.
//   if (m_repeat.ask(this, values, question, shown, [self] { if (self) self->add(); }))
//       co_return;
class RepeatGuard
{
public:
    // After the unknown outcome, once what it changes has been read again.
    void remember(QStringList values)
    {
        m_values = std::move(values);
        m_armed = true;
    }
    // After an answered write: nothing is left in doubt.
    void forget()
    {
        m_armed = false;
        m_values.clear();
    }
    bool matches(const QStringList &values) const { return m_armed && values == m_values; }

    // When `values` are those left in doubt: opens the confirmation (`question`
    // in bold, `shown` under it) and returns true. "Enregistrer à nouveau"
    // forgets them and runs `again` (the button's action, which then sends);
    // "Annuler" sends nothing and keeps them in doubt. False, and nothing shown,
    // for other values.
    bool ask(QWidget *page, const QStringList &values, const QString &question, const QString &shown,
             std::function<void()> again);

private:
    QStringList m_values;
    bool m_armed = false;
};

} // namespace Kit
