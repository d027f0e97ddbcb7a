/*
 * Keeps the server settings and the current base URL in file-local state and builds request URLs
 * from them. loadServerSettings reads the system file, then the user file, so a key in the user
 * file overrides the same key in the system file. A key absent from both leaves the online host
 * empty and the local address at 127.0.0.1. Loading the settings never changes the base URL: only
 * setBaseUrl does, with a value such as baseUrlFor's result.
 */
#include "core/config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString g_baseUrl;
QString g_onlineHost;
QString g_localAddress = QStringLiteral("127.0.0.1");
} // namespace

QString AppConfig::baseUrl()
{
    return g_baseUrl;
}

void AppConfig::setBaseUrl(const QString &base)
{
    g_baseUrl = base;
    while (g_baseUrl.endsWith(QLatin1Char('/')))
        g_baseUrl.chop(1);
}

QString AppConfig::url(const QString &path)
{
    // Only one leading slash is dropped, so "//x" still yields a double slash.
    const QString rel = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return g_baseUrl + QLatin1Char('/') + rel;
}

QString AppConfig::onlineHost()
{
    return g_onlineHost;
}
QString AppConfig::localAddress()
{
    return g_localAddress;
}

QString AppConfig::onlineBaseUrl()
{
    return QStringLiteral("https://") + g_onlineHost + QStringLiteral("/api");
}
QString AppConfig::localBaseUrl()
{
    return QStringLiteral("http://") + g_localAddress + QStringLiteral(":8000/api");
}
QString AppConfig::baseUrlFor(bool online)
{
    return online ? onlineBaseUrl() : localBaseUrl();
}

void AppConfig::setServerSettings(const QString &onlineHost, const QString &localAddress)
{
    g_onlineHost = onlineHost;
    g_localAddress = localAddress;
}

void AppConfig::loadServerSettings(const QString &systemIni, const QString &userIni)
{
    QString host;
    QString local = QStringLiteral("127.0.0.1");
    for (const QString &path : {systemIni, userIni}) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("servers"));
        if (ini.contains(QStringLiteral("online_host")))
            host = ini.value(QStringLiteral("online_host")).toString().trimmed();
        if (ini.contains(QStringLiteral("local_address")))
            local = ini.value(QStringLiteral("local_address")).toString().trimmed();
        ini.endGroup();
    }
    // Runs even when neither file exists, so the defaults replace any settings set before.
    setServerSettings(host, local);
}

QString AppConfig::defaultSystemIniPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mirvola.ini"));
}

QString AppConfig::defaultUserIniPath()
{
    // The folder the README names: one "Mirvola" level, not the organisation and
    // application pair QStandardPaths::AppConfigLocation would add.
    QString base;
#ifdef Q_OS_WIN
    base = qEnvironmentVariable("APPDATA");
#endif
    // Off Windows, or when APPDATA is unset, the generic config location is used.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Mirvola/mirvola.ini"));
}

void AppConfig::loadDefaultServerSettings()
{
    loadServerSettings(defaultSystemIniPath(), defaultUserIniPath());
}
