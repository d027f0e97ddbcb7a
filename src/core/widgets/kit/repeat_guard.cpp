#include "core/widgets/kit/repeat_guard.h"

#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/theme.h"

#include <QList>

namespace Kit {

namespace {

struct InDoubt
{
    QString write;
    QStringList values;
    QDateTime since;
};

// The session's writes in doubt, of every page: a page's going must not take
// the question with it.
QList<InDoubt> &inDoubt()
{
    static QList<InDoubt> writes;
    return writes;
}

RepeatGuard::Clock &clock()
{
    static RepeatGuard::Clock c;
    return c;
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTimeUtc();
}

// Forgets what is no longer in doubt, then whether `write` with `values` is.
qsizetype find(const QString &write, const QStringList &values)
{
    const QDateTime at = now();
    QList<InDoubt> &writes = inDoubt();
    writes.removeIf([&at](const InDoubt &w) { return w.since.secsTo(at) >= RepeatGuard::kKeptSeconds; });
    for (qsizetype i = 0; i < writes.size(); ++i)
        if (writes[i].write == write && writes[i].values == values)
            return i;
    return -1;
}

} // namespace

void RepeatGuard::remember(const QStringList &values) const
{
    const qsizetype i = find(m_write, values);
    if (i >= 0)
        inDoubt()[i].since = now();
    else
        inDoubt().append(InDoubt{m_write, values, now()});
}

void RepeatGuard::forget(const QStringList &values) const
{
    if (const qsizetype i = find(m_write, values); i >= 0)
        inDoubt().removeAt(i);
}

bool RepeatGuard::matches(const QStringList &values) const
{
    return find(m_write, values) >= 0;
}

void RepeatGuard::clearSession()
{
    inDoubt().clear();
}

void RepeatGuard::setClock(Clock c)
{
    clock() = std::move(c);
}

bool RepeatGuard::ask(QWidget *page, const QStringList &values, const QString &question, const QString &shown,
                      std::function<void()> again) const
{
    if (!matches(values))
        return false;
    ConfirmOptions options;
    options.question = question;
    options.detail = shown;
    options.icon = Icons::Icon::Warning;
    options.colour = Theme::orange;
    options.confirmLabel = QStringLiteral("Enregistrer à nouveau");
    // The guard is copied: the page that asked may be gone when the answer comes.
    ConfirmDialog *dialog = _confirmDelete(page, options, [guard = *this, values, again = std::move(again)] {
        guard.forget(values);
        again();
    });
    dialog->setObjectName(QStringLiteral("repeatDialog"));
    return true;
}

} // namespace Kit
