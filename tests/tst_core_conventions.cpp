// URL building, the two server forms, the query encoder and the ordered JSON writer.
#include "core/config.h"
#include "core/json_writer.h"
#include "core/query.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

class TestCoreConventions : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a path given to AppConfig::url with the full URL expected back. The rows show
    // that exactly one leading slash is dropped, so "//auth" keeps one and gives "api//auth", and
    // that a query already in the path is passed through without being re-encoded.
    void url_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "auth"
                                  << "https://h.test/api/auth";
        QTest::newRow("one slash dropped") << "/auth"
                                           << "https://h.test/api/auth";
        QTest::newRow("only one slash dropped") << "//auth"
                                                << "https://h.test/api//auth";
        QTest::newRow("id as last segment") << "paniers-delete/12"
                                            << "https://h.test/api/paniers-delete/12";
        QTest::newRow("query kept as given") << "ventes-regler-v02?page=1&search="
                                             << "https://h.test/api/ventes-regler-v02?page=1&search=";
    }
    void url()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // AppConfig is static state that other tests in this class change, so each row sets the
        // host and the base URL again. The local address plays no part in the online form.
        AppConfig::setServerSettings(QStringLiteral("h.test"), QStringLiteral("192.168.1.20"));
        AppConfig::setBaseUrl(AppConfig::onlineBaseUrl());
        QCOMPARE(AppConfig::url(path), expected);
    }

    // baseUrlFor(true) builds the online form (https, the host, then /api). baseUrlFor(false)
    // builds the local form (http, the local address, port 8000, then /api).
    void baseForms()
    {
        AppConfig::setServerSettings(QStringLiteral("pharma.example"), QStringLiteral("10.0.0.5"));
        AppConfig::setBaseUrl(AppConfig::baseUrlFor(true));
        QCOMPARE(AppConfig::url(QStringLiteral("dashboard")), QStringLiteral("https://pharma.example/api/dashboard"));
        AppConfig::setBaseUrl(AppConfig::baseUrlFor(false));
        QCOMPARE(AppConfig::url(QStringLiteral("dashboard")), QStringLiteral("http://10.0.0.5:8000/api/dashboard"));
    }

    // loadServerSettings reads the [servers] group from a system file and then a per-user file,
    // merging them key by key. When neither file exists, the online host is empty and the local
    // address is 127.0.0.1.
    void serverSettingsFromFiles()
    {
        QTemporaryDir dir;
        const QString system = dir.filePath(QStringLiteral("system.ini"));
        const QString user = dir.filePath(QStringLiteral("user.ini"));
        // No file at all: the defaults.
        AppConfig::loadServerSettings(system, user);
        QCOMPARE(AppConfig::onlineHost(), QString());
        QCOMPARE(AppConfig::localAddress(), QStringLiteral("127.0.0.1"));

        QFile s(system);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("[servers]\nonline_host=api.pharma.test\nlocal_address=192.168.0.10\n");
        s.close();
        QFile u(user);
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write("[servers]\nlocal_address=192.168.0.99\n");
        u.close();
        // The system file gives online_host=api.pharma.test and local_address=192.168.0.10. The
        // user file gives only local_address=192.168.0.99. The result keeps the host from the
        // system file and takes the address from the user file.
        AppConfig::loadServerSettings(system, user);
        QCOMPARE(AppConfig::onlineHost(), QStringLiteral("api.pharma.test"));
        QCOMPARE(AppConfig::localAddress(), QStringLiteral("192.168.0.99")); // the per-user file wins
    }

    // The per-user file where the README puts it, read as the client starts.
    void userSettingsWhereTheReadmeSays()
    {
#ifdef Q_OS_WIN
        QSKIP("%APPDATA% is the Windows folder; this test sets the Linux ones");
#endif
        // HOME points at an empty temporary folder and XDG_CONFIG_HOME is unset, so the config
        // folder resolves to $HOME/.config. The old values are kept so they can be restored at the
        // end.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QCoreApplication::setOrganizationName(QStringLiteral("Mirvola"));
        QCoreApplication::setApplicationName(QStringLiteral("Mirvola"));
        // QVERIFY inside this lambda returns only from the lambda, so a failed write is recorded
        // but the test carries on. The QFile closes when the lambda ends, which flushes the file
        // before the settings are loaded.
        const auto write = [](const QString &path, const QByteArray &ini) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        };
        write(home.filePath(QStringLiteral(".config/Mirvola/mirvola.ini")), "[servers]\nlocal_address=10.1.2.3\n");
        // The organisation-and-application folder is not read.
        write(home.filePath(QStringLiteral(".config/Mirvola/Mirvola/mirvola.ini")),
              "[servers]\nlocal_address=10.9.9.9\n");
        AppConfig::loadDefaultServerSettings();
        QCOMPARE(AppConfig::localBaseUrl(), QStringLiteral("http://10.1.2.3:8000/api"));

        // XDG_CONFIG_HOME moves <config>.
        QTemporaryDir xdg;
        // Once XDG_CONFIG_HOME is set, the user file is looked up under it rather than under
        // $HOME/.config. The online host therefore comes from the new file, and defaultUserIniPath
        // reports that path.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.path()));
        write(xdg.filePath(QStringLiteral("Mirvola/mirvola.ini")), "[servers]\nonline_host=api.xdg.test\n");
        AppConfig::loadDefaultServerSettings();
        QCOMPARE(AppConfig::baseUrlFor(true), QStringLiteral("https://api.xdg.test/api"));
        QCOMPARE(AppConfig::defaultUserIniPath(), xdg.filePath(QStringLiteral("Mirvola/mirvola.ini")));

        // The environment and server settings are restored so that later tests do not inherit the
        // temporary folders or the test hosts.
        qputenv("HOME", oldHome);
        if (oldXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldXdg);
        AppConfig::setServerSettings(QString(), QStringLiteral("127.0.0.1"));
    }

    // The component encoding is form-style. A space becomes '+'. Reserved characters such as '&',
    // '+', '#' and '%' become uppercase %XX. Non-ASCII text is encoded as its UTF-8 bytes, so é
    // gives %C3%A9. Letters, digits and -_.~ stay as they are, and empty text gives an empty
    // array.
    void queryComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ampersand and space") << "a&b c" << QByteArray("a%26b+c");
        QTest::newRow("plus") << "+" << QByteArray("%2B");
        QTest::newRow("hash and percent") << "#50%" << QByteArray("%2350%25");
        QTest::newRow("accents as UTF-8") << QStringLiteral("é") << QByteArray("%C3%A9");
        QTest::newRow("unreserved kept") << "Az09-_.~" << QByteArray("Az09-_.~");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void queryComponent()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodeQueryComponent(text), encoded);
    }

    // add returns the builder, so calls chain, and integers are written in decimal. appendTo joins
    // the path and the pairs with '?'. An empty value still writes "key=". encodePathSegment
    // differs: a space becomes %20, not '+', and '/' is encoded, so "../x" stays a single segment.
    void queryBuilder()
    {
        QueryBuilder q;
        q.add(QStringLiteral("page"), 2).add(QStringLiteral("search"), QStringLiteral("a&b c"));
        QCOMPARE(q.appendTo(QStringLiteral("ventes")), QStringLiteral("ventes?page=2&search=a%26b+c"));
        QueryBuilder empty;
        empty.add(QStringLiteral("page"), 1).add(QStringLiteral("search"), QString());
        QCOMPARE(empty.toString(), QStringLiteral("page=1&search="));
        QCOMPARE(encodePathSegment(QStringLiteral("photo de moi.png")), QByteArray("photo%20de%20moi.png"));
        QCOMPARE(encodePathSegment(QStringLiteral("../x")), QByteArray("..%2Fx"));
    }

    // JsonWriter keeps keys in the order they were added, which a QJsonObject would not, since it
    // stores keys sorted. Integer values are written without a decimal point and doubles with one.
    void orderedJson()
    {
        JsonWriter w;
        w.add(QStringLiteral("statuts"), 0)
            .add(QStringLiteral("remise"), qint64(500))
            .add(QStringLiteral("prix"), 15000.0)
            .add(QStringLiteral("taux"), 0.5)
            .add(QStringLiteral("dateFacture"), QStringLiteral("2026-12-15"))
            .add(QStringLiteral("note"), QStringLiteral("« l’été »\n\"x\""))
            .add(QStringLiteral("ok"), true)
            .addNull(QStringLiteral("rien"));
        const QByteArray json = w.toJson();
        // The first 38 bytes cover the text up to "15000". This proves the key order and the
        // absence of spaces, and stops just before the ".0" that the next check looks for.
        QCOMPARE(json.left(38), QByteArray("{\"statuts\":0,\"remise\":500,\"prix\":15000"));
        QVERIFY(json.contains("\"prix\":15000.0,")); // decimals keep their point
        QVERIFY(json.contains("\"taux\":0.5,"));
        QVERIFY(json.contains("\"statuts\":0,")); // integers have none
        // Parsing the output back with Qt checks that the quotes, the newline and the non-ASCII
        // characters in "note" were escaped into valid JSON.
        const QJsonObject parsed = QJsonDocument::fromJson(json).object();
        QCOMPARE(parsed.value(QStringLiteral("note")).toString(), QStringLiteral("« l’été »\n\"x\""));
        QVERIFY(parsed.value(QStringLiteral("rien")).isNull());
        QCOMPARE(json.indexOf("statuts") < json.indexOf("remise"), true);
        QCOMPARE(json.indexOf("remise") < json.indexOf("prix"), true);
    }

    // Decimals in plain positional form, one decimal place at least, never an exponent.
    void decimals_data()
    {
        // Every finite row round-trips exactly through Qt's parser. Large whole numbers such as
        // 1e15 still get a trailing ".0", and infinity is written as 0.0.
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("zero") << 0.0 << QByteArray("0.0");
        QTest::newRow("half") << 0.5 << QByteArray("0.5");
        QTest::newRow("tenth") << 0.1 << QByteArray("0.1");
        QTest::newRow("small") << 0.0001 << QByteArray("0.0001");
        QTest::newRow("15000") << 15000.0 << QByteArray("15000.0");
        QTest::newRow("1e5") << 100000.0 << QByteArray("100000.0");
        QTest::newRow("1e6") << 1000000.0 << QByteArray("1000000.0");
        QTest::newRow("1e7 and a half") << 10000000.5 << QByteArray("10000000.5");
        QTest::newRow("1e9") << 1e9 << QByteArray("1000000000.0");
        QTest::newRow("1e12") << 1e12 << QByteArray("1000000000000.0");
        QTest::newRow("1e15") << 1e15 << QByteArray("1000000000000000.0");
        QTest::newRow("negative 1e6") << -1e6 << QByteArray("-1000000.0");
        QTest::newRow("464000") << 464000.0 << QByteArray("464000.0");
        QTest::newRow("12.25") << 12.25 << QByteArray("12.25");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QByteArray("0.0");
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, written);
        QCOMPARE(JsonWriter::number(value), written);
        // This checks that add embeds exactly what number returns, with nothing added around it.
        const QByteArray body = JsonWriter().add(QStringLiteral("montant"), value).toJson();
        QCOMPARE(body, "{\"montant\":" + written + "}");
        // A non-finite value is written as 0.0, which cannot parse back to the same value, so the
        // round-trip check runs only for finite values.
        if (std::isfinite(value))
            QCOMPARE(QJsonDocument::fromJson(body).object().value(QStringLiteral("montant")).toDouble(), value);
    }

    // Keys are encoded like values, so "libellé" becomes libell%C3%A9. An '=' inside a value
    // becomes %3D, so it cannot split the pair.
    void formBody()
    {
        FormBody f;
        f.add(QStringLiteral("date_debut"), QStringLiteral("2026-01-01"))
            .add(QStringLiteral("libellé"), QStringLiteral("a&b=c d"));
        QCOMPARE(f.toBytes(), QByteArray("date_debut=2026-01-01&libell%C3%A9=a%26b%3Dc+d"));
    }
};

MIRVOLA_TEST_GUILESS_MAIN(TestCoreConventions)
#include "tst_core_conventions.moc"
