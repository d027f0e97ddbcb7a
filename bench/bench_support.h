// What several benchmarks share: the stand-in server's user signed in, and medians.
#pragma once

#include "core/config.h"
#include "core/store.h"
#include "devserver.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

namespace BenchSupport {

// Points the client at `server` and stores user 1's token in memory, as a sign-in
// does; the settings file lives in `dir`.
inline void signIn(DevServer &server, const QTemporaryDir &dir)
{
    AppConfig::setBaseUrl(server.baseUrl());
    LocalStore::instance().useSecretStore(std::make_unique<MemorySecretStore>());
    LocalStore::instance().useSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    bool stored = false;
    [](QString token, bool &flag) -> QCoro::Task<void> {
        co_await LocalStore::instance().setToken(token);
        flag = true;
    }(server.issueToken(1), stored);
    while (!stored)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline qint64 median(std::vector<qint64> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace BenchSupport
