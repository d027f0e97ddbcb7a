#pragma once

#include "core/store.h"

// QtKeychain (Windows Credential Manager, Secret Service). When no credential
// store answers, the secret lives in memory for this run only and never in a file.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Mirvola"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
    bool m_unavailable = false;
    MemorySecretStore m_fallback;
};
