// The client past the sign-in window, as the sign-in window sees it.
#include "screens/app/client_entry.h"

#include "screens/admin/admin_layout.h"
#include "services/session_requests.h"

namespace {

class ShellClient final : public ClientModule
{
public:
    QCoro::Task<SignedIn> signIn(QString email, QString password, int timeoutMs, QObject *owner) override
    {
        SessionRequests::SignedIn session =
            co_await SessionRequests::signIn(std::move(email), std::move(password), timeoutMs, owner);
        co_return SignedIn{std::move(session.token), std::move(session.user)};
    }
    QCoro::Task<QString> sendRecoveryCode(QString email, QObject *owner) override
    {
        return SessionRequests::sendRecoveryCode(std::move(email), owner);
    }
    QCoro::Task<QString> verifyRecoveryCode(QString email, QStringList code, QObject *owner) override
    {
        return SessionRequests::verifyRecoveryCode(std::move(email), std::move(code), owner);
    }
    QCoro::Task<QString> updatePassword(QString email, QString password, QObject *owner) override
    {
        return SessionRequests::updatePassword(std::move(email), std::move(password), owner);
    }
    QWidget *createShell() override { return new AdminLayout; }
};

// Loading the code is providing it: a test linked with it has it from the start.
[[maybe_unused]] const bool g_provided = (ClientModule::provide(shellClient()), true);

} // namespace

ClientModule *shellClient()
{
    static ShellClient client;
    return &client;
}
