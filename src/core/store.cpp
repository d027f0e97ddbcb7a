#include "core/store.h"

#include <QCoroSignal>
#include <QSettings>
#include <qt6keychain/keychain.h>

namespace {
const QString kToken = QStringLiteral("token");
const QString kUser = QStringLiteral("user");
const QString kConnectionMode = QStringLiteral("connection_mode");
const QString kPrinter = QStringLiteral("imprimante_adresse");

// QSettings keeps its first error for good, so only a change of status tells that
// this write failed; isWritable() is asked afresh each time.
bool writeSetting(QSettings &settings, const QString &key, const std::optional<QString> &value)
{
    if (!settings.isWritable())
        return false;
    const QSettings::Status before = settings.status();
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
    settings.sync();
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
    if (m_failWrites)
        co_return false;
    m_values[key] = value;
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(QString key)
{
    m_values.erase(key);
    co_return true;
}

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    if (!m_unavailable) {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        m_unavailable = true;
    }
    co_return co_await m_fallback.read(key);
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
    if (!m_unavailable) {
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return true;
        m_unavailable = true;
    }
    co_return co_await m_fallback.write(key, value);
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    if (!m_unavailable) {
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            co_return true;
        m_unavailable = true;
    }
    co_return co_await m_fallback.remove(key);
}

LocalStore::LocalStore()
    : m_settings(std::make_unique<QSettings>())
    , m_secrets(std::make_unique<KeychainSecretStore>())
{
}

LocalStore &LocalStore::instance()
{
    static LocalStore store;
    return store;
}

void LocalStore::useSettingsFile(const QString &iniPath)
{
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
