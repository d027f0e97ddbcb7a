#pragma once

#include <QString>

// Server choice and URL building. The two server settings come from mirvola.ini
// beside the executable ([servers] online_host, local_address), which a per-user
// file of the same form overrides.
class AppConfig
{
public:
    static QString baseUrl();
    static void setBaseUrl(const QString &base);

    // Base URL, "/", then the path with one leading "/" dropped. Nothing is encoded.
    static QString url(const QString &path);

    static QString onlineHost();
    static QString localAddress();
    static QString onlineBaseUrl();
    static QString localBaseUrl();
    // The base URL for a connection mode: true online, false local.
    static QString baseUrlFor(bool online);

    // Reads the two server settings; called at start and by tests.
    static void loadServerSettings(const QString &systemIni, const QString &userIni);
    static void setServerSettings(const QString &onlineHost, const QString &localAddress);
    static QString defaultSystemIniPath();
    // <config>/Mirvola/mirvola.ini: ~/.config/Mirvola/mirvola.ini (or under
    // XDG_CONFIG_HOME) on Linux, %APPDATA%\Mirvola\mirvola.ini on Windows.
    static QString defaultUserIniPath();
    // Both files at their default places; called at start.
    static void loadDefaultServerSettings();
};
