#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Kit {

// The writes the signed-in session left in doubt: a write whose outcome was
// unknown (no reply, a 5xx) may be held by the server. For ten minutes after
// that outcome, pressing a button that would send the same write with the same
// values again, from any page, first asks, in the kit's confirmation, whether to
// record them again, naming what the list read again shows; other values go out
// as usual. A guard names its write (its path, "depenses", "paniers-store"), so
// that every page sending that write shares what is in doubt.
//   Kit::RepeatGuard repeat(QStringLiteral("depenses"));
//   if (repeat.ask(this, values, question, shown, [self] { if (self) self->add(); }))
//       co_return;
class RepeatGuard
{
public:
    explicit RepeatGuard(QString write)
        : m_write(std::move(write))
    {
    }

    // After the unknown outcome: these values are in doubt from now on.
    void remember(const QStringList &values) const;
    // After an answered write of these values: nothing of them is left in doubt.
    void forget(const QStringList &values) const;
    bool matches(const QStringList &values) const;

    // When `values` are in doubt: opens the confirmation (`question` in bold,
    // `shown` under it) and returns true. "Enregistrer à nouveau" forgets them
    // and runs `again` (the button's action, which then sends); "Annuler" sends
    // nothing and keeps them in doubt. False, and nothing shown, for other values.
    bool ask(QWidget *page, const QStringList &values, const QString &question, const QString &shown,
             std::function<void()> again) const;

    // How long after its unknown outcome a write stays in doubt.
    static constexpr qint64 kKeptSeconds = 10 * 60;
    // The session ended (signed out): nothing of it is in doubt any more.
    static void clearSession();
    // The clock the doubt's time is read on; tests set their own (null: the system's).
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

private:
    QString m_write;
};

} // namespace Kit
