#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

// Where secrets live: the OS credential store in the product, memory in tests.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // False when the store could not keep the value.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
    // Tests: make the next writes fail.
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    std::map<QString, QString> m_values;
    bool m_failWrites = false;
};

// The OS credential store, from the module mirvola_keychain (QtKeychain and its
// libraries) loaded on the first read, write or removal: the sign-in window is
// shown before it. Without the module the secret lives in memory for this run
// only, as when no credential store answers, and never in a file.
class SystemSecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    SecretStore &store();
    std::unique_ptr<SecretStore> m_store;
};

// The module's entry: a new store of the service `service`, owned by the caller.
using SecretStoreModuleEntry = SecretStore *(*)(const QString &service);
inline constexpr char kKeychainModule[] = "mirvola_keychain";
inline constexpr char kKeychainModuleEntry[] = "mirvola_keychain_create";

// The local store: `connection_mode`, `user`, `imprimante_adresse` in QSettings,
// `token` in the SecretStore.
class LocalStore
{
public:
    static LocalStore &instance();

    // Start-up and tests pick the files and the secret store.
    void useSettingsFile(const QString &iniPath);
    void useSecretStore(std::unique_ptr<SecretStore> store);
    QSettings &settings();
    SecretStore &secrets();

    QCoro::Task<std::optional<QString>> token();
    QCoro::Task<bool> setToken(QString token);
    QCoro::Task<bool> removeToken();

    std::optional<QString> user();
    // False when the settings file could not be written.
    bool setUser(const QString &json);
    bool removeUser();

    std::optional<bool> connectionMode();
    void setConnectionMode(bool online);

    std::optional<QString> printerAddress();
    void setPrinterAddress(const QString &address);

private:
    LocalStore();
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<SecretStore> m_secrets;
};
