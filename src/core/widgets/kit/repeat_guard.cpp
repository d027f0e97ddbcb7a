#include "core/widgets/kit/repeat_guard.h"

#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/theme.h"

namespace Kit {

bool RepeatGuard::ask(QWidget *page, const QStringList &values, const QString &question, const QString &shown,
                      std::function<void()> again)
{
    if (!matches(values))
        return false;
    ConfirmOptions options;
    options.question = question;
    options.detail = shown;
    options.icon = Icons::Icon::Warning;
    options.colour = Theme::orange;
    options.confirmLabel = QStringLiteral("Enregistrer à nouveau");
    ConfirmDialog *dialog = _confirmDelete(page, options, [this, again = std::move(again)] {
        forget();
        again();
    });
    dialog->setObjectName(QStringLiteral("repeatDialog"));
    return true;
}

} // namespace Kit
