#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// What the sign-in and recovery screens ask of the rest of the client. The rest
// (its requests over Qt Network, the shell and its pages with Qt Svg) is the
// module mirvola_shell, loaded when first needed: the sign-in window is painted
// before any of it is mapped. The requests throw ApiError as SessionRequests does.
class ClientModule
{
public:
    struct SignedIn
    {
        QString token;
        QJsonObject user;
    };

    virtual ~ClientModule() = default;
    virtual QCoro::Task<SignedIn> signIn(QString email, QString password, int timeoutMs, QObject *owner) = 0;
    virtual QCoro::Task<QString> sendRecoveryCode(QString email, QObject *owner) = 0;
    virtual QCoro::Task<QString> verifyRecoveryCode(QString email, QStringList code, QObject *owner) = 0;
    virtual QCoro::Task<QString> updatePassword(QString email, QString password, QObject *owner) = 0;
    // The shell, opened on its home page once signed in.
    virtual QWidget *createShell() = 0;

    // The module, loaded on the first call (a process that holds it already, a
    // test linked with the whole client, gets that one); null with the reason in
    // `error` when it cannot be loaded.
    static ClientModule *load(QString *error = nullptr);
    // Called by the module's own code when it is loaded.
    static void provide(ClientModule *module);
    // Whether the module is there yet.
    static bool isLoaded();
};

// The module's entry: its one ClientModule, which it keeps.
using ClientModuleEntry = ClientModule *(*)();
inline constexpr char kClientModule[] = "mirvola_shell";
inline constexpr char kClientModuleEntry[] = "mirvola_shell_entry";
