/*
 * Reads, writes and removes secrets through QtKeychain jobs, each awaited through its finished
 * signal. Any error other than a missing entry sets m_unavailable. From then on, every call,
 * including the one that failed, goes to the in-memory fallback for the rest of the object's life.
 */
#include "platform/keychain/keychain_store.h"

#include "platform/module.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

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
        // A missing entry is an answer from the store, not a failure: it returns no value and
        // keeps the keychain in use.
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        // After the switch, a read looks only in memory, where secrets written earlier to the
        // keychain are not found.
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
        // Removing an entry that is not there counts as done.
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            co_return true;
        m_unavailable = true;
    }
    co_return co_await m_fallback.remove(key);
}

// The entry of the module mirvola_keychain (loaded by SystemSecretStore).
MIRVOLA_MODULE_ENTRY SecretStore *mirvola_keychain_create(const QString &service)
{
    return new KeychainSecretStore(service);
}
