/*
 * Keeps the app's local state: plain values go to a QSettings file, and the token goes to a
 * SecretStore. LocalStore is a process-wide singleton, and start-up or tests may swap its settings
 * file and secret store before use. SystemSecretStore resolves the keychain module on its first
 * call and falls back to a MemorySecretStore for the rest of the run. Writing or removing the user
 * reports failure through writeSetting; connection mode and printer address are written without a
 * result.
 */
#include "core/store.h"

#include "platform/module.h"

#include <QSettings>

namespace {
const QString kToken = QStringLiteral("token");
const QString kUser = QStringLiteral("user");
const QString kConnectionMode = QStringLiteral("connection_mode");
const QString kPrinter = QStringLiteral("imprimante_adresse");

// QSettings keeps its first error for good, so only a change of status tells that
// this write failed; isWritable() is asked afresh each time.
bool writeSetting(QSettings &settings, const QString &key, const std::optional<QString> &value)
{
    // A store that is not writable fails before anything is changed.
    if (!settings.isWritable())
        return false;
    const QSettings::Status before = settings.status();
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
    settings.sync();
    // Before NoError and after AccessError gives false. If the status was already an error before
    // this write, it cannot reveal a new failure, so the write counts as done.
    return before != QSettings::NoError || settings.status() == QSettings::NoError;
}
} // namespace

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        co_return std::nullopt;
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the map.
    co_return std::optional<QString>(it->second);
}

QCoro::Task<bool> MemorySecretStore::write(QString key, QString value)
{
    // Nothing is stored, so a later read still returns the previous value.
    if (m_failWrites)
        co_return false;
    m_values[key] = value;
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(QString key)
{
    // Removing a key that is absent still reports true.
    m_values.erase(key);
    co_return true;
}

SecretStore &SystemSecretStore::store()
{
    // Resolved once only: after a failed load, the memory store is kept and the module is not
    // tried again.
    if (!m_store) {
        QString error;
        const auto entry =
            reinterpret_cast<SecretStoreModuleEntry>(Module::resolve(kKeychainModule, kKeychainModuleEntry, &error));
        SecretStore *loaded = entry ? entry(QStringLiteral("Mirvola")) : nullptr;
        if (loaded) {
            // The entry hands over ownership, so m_store frees the loaded store.
            m_store.reset(loaded);
        } else {
            qWarning("credential store module: %s", qPrintable(error));
            m_store = std::make_unique<MemorySecretStore>();
        }
    }
    return *m_store;
}

QCoro::Task<std::optional<QString>> SystemSecretStore::read(QString key)
{
    // store() runs when read is called, not when the task is awaited, so the first call of any
    // method triggers the load.
    return store().read(std::move(key));
}
QCoro::Task<bool> SystemSecretStore::write(QString key, QString value)
{
    return store().write(std::move(key), std::move(value));
}
QCoro::Task<bool> SystemSecretStore::remove(QString key)
{
    return store().remove(std::move(key));
}

LocalStore::LocalStore()
    : m_settings(std::make_unique<QSettings>())
    , m_secrets(std::make_unique<SystemSecretStore>())
{
}

LocalStore &LocalStore::instance()
{
    // Built on the first call; every caller shares this one object.
    static LocalStore store;
    return store;
}

void LocalStore::useSettingsFile(const QString &iniPath)
{
    // Replaces and destroys the previous QSettings, so callers must not keep a reference from
    // settings() across this call.
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

void LocalStore::useSecretStore(std::unique_ptr<SecretStore> store)
{
    m_secrets = std::move(store);
}
QSettings &LocalStore::settings()
{
    return *m_settings;
}
SecretStore &LocalStore::secrets()
{
    return *m_secrets;
}

QCoro::Task<std::optional<QString>> LocalStore::token()
{
    return m_secrets->read(kToken);
}
QCoro::Task<bool> LocalStore::setToken(QString token)
{
    return m_secrets->write(kToken, token);
}
QCoro::Task<bool> LocalStore::removeToken()
{
    return m_secrets->remove(kToken);
}

std::optional<QString> LocalStore::user()
{
    // A missing key gives nullopt, which is distinct from a stored empty string.
    if (!m_settings->contains(kUser))
        return std::nullopt;
    return m_settings->value(kUser).toString();
}

bool LocalStore::setUser(const QString &json)
{
    return writeSetting(*m_settings, kUser, json);
}
bool LocalStore::removeUser()
{
    return writeSetting(*m_settings, kUser, std::nullopt);
}

std::optional<bool> LocalStore::connectionMode()
{
    if (!m_settings->contains(kConnectionMode))
        return std::nullopt;
    return m_settings->value(kConnectionMode).toBool();
}

void LocalStore::setConnectionMode(bool online)
{
    m_settings->setValue(kConnectionMode, online);
    m_settings->sync();
}

std::optional<QString> LocalStore::printerAddress()
{
    if (!m_settings->contains(kPrinter))
        return std::nullopt;
    return m_settings->value(kPrinter).toString();
}

void LocalStore::setPrinterAddress(const QString &address)
{
    m_settings->setValue(kPrinter, address);
    m_settings->sync();
}
