// Start-up: embedded fonts and logo, theme, the application window, and what the
// client loads before its first frame.
#include "core/api_error.h"
#include "core/store.h"
#include "core/widgets/navigation.h"
#include "core/widgets/theme.h"
#include "platform/module.h"
#include "platform/printer_module.h"
#include "screens/app/client_module.h"
#include "screens/app/myapp.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString clientFolder()
{
    return QFileInfo(QStringLiteral(MIRVOLA_CLIENT)).absolutePath();
}

template <class T> QCoro::Task<void> into(QCoro::Task<T> task, std::optional<T> *out)
{
    *out = co_await std::move(task);
}

// Restores the modules' folder when a case ends, however it ends.
struct ModuleFolder
{
    explicit ModuleFolder(const QString &folder) { Module::setDirectory(folder); }
    ~ModuleFolder() { Module::setDirectory({}); }
};

// Starts the client with a configuration folder of its own, up to its first
// painted frame; `folder` is also the folder it starts in when given.
void startToFirstFrame(QProcess &client, const QString &configHome, const QString &folder = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRVOLA_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!folder.isEmpty())
        client.setWorkingDirectory(folder);
    client.start(QStringLiteral(MIRVOLA_CLIENT), QStringList());
    QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));
    QTRY_VERIFY(client.canReadLine() || client.state() == QProcess::NotRunning);
    QCOMPARE(client.readLine().trimmed(), QByteArray("first frame"));
}

// What a running process has mapped (Linux): "self", or a process id.
QByteArray mappedBy(const QString &process)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT
private slots:
    void resourcesAreEmbedded_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *w : {"400", "500", "600", "700", "800"})
            QTest::newRow(w) << QStringLiteral(":/fonts/poppins-latin-%1-normal.ttf").arg(QLatin1String(w));
        QTest::newRow("Liberation Sans") << QStringLiteral(":/fonts/LiberationSans-Regular.ttf");
        QTest::newRow("Liberation Sans bold") << QStringLiteral(":/fonts/LiberationSans-Bold.ttf");
        QTest::newRow("Inter") << QStringLiteral(":/fonts/Inter-Bold.otf");
    }
    void resourcesAreEmbedded()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QVERIFY(f.size() > 1000);
    }

    // The logo at the sizes it is drawn: the sign-in card's 60 pixels (and twice
    // that for sharp screens) need no scaling at start.
    void logoIsAPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("height");
        QTest::newRow("large") << QStringLiteral(":/assets/images/mrv.png") << 360;
        QTest::newRow("sharp sign-in") << QStringLiteral(":/assets/images/mrv-120.png") << 120;
        QTest::newRow("sign-in") << QStringLiteral(":/assets/images/mrv-60.png") << 60;
    }
    void logoIsAPicture()
    {
        QFETCH(QString, path);
        QFETCH(int, height);
        const QImage logo(path);
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.height(), height);
        // The same drawing at each size: as wide for its height as the large one.
        const QImage large(QStringLiteral(":/assets/images/mrv.png"));
        QVERIFY(qAbs(logo.width() - large.width() * height / 360) <= 1);
        // Not an empty canvas: the middle row crosses the drawing.
        int inked = 0;
        for (int x = 0; x < logo.width(); ++x)
            inked += qAlpha(logo.pixel(x, height / 2)) > 128;
        QVERIFY(inked > logo.width() / 5);
    }

    // The start registers only the weights the sign-in draws with; the others come
    // with the first font that asks for them. Each must still be its own face, not
    // a system font nor a neighbouring weight. Before the theme test, which
    // registers every face through the title's.
    void everyWeightDrawsWithItsEmbeddedFace_data()
    {
        QTest::addColumn<int>("weight");
        QTest::newRow("regular") << int(QFont::Normal);
        QTest::newRow("medium") << int(QFont::Medium);
        QTest::newRow("semi-bold") << int(QFont::DemiBold);
        QTest::newRow("bold") << int(QFont::Bold);
        QTest::newRow("extra bold") << int(QFont::ExtraBold);
    }
    void everyWeightDrawsWithItsEmbeddedFace()
    {
        QFETCH(int, weight);
        Theme::loadFonts();
        const QRawFont drawn = QRawFont::fromFont(Theme::font(14, weight));
        QVERIFY(drawn.isValid());
        // The extra-bold file names its family "Poppins ExtraBold".
        QVERIFY2(drawn.familyName().startsWith(QLatin1String("Poppins")), qPrintable(drawn.familyName()));
        // The weight the drawn file declares (its OS/2 table), not the one asked of Qt.
        const QByteArray os2 = drawn.fontTable("OS/2");
        QVERIFY(os2.size() > 6);
        QCOMPARE((uchar(os2[4]) << 8) | uchar(os2[5]), weight);
    }

    void themeUsesPoppins()
    {
        Theme::apply(*qApp);
        QCOMPARE(Theme::uiFamily(), QStringLiteral("Poppins"));
        QCOMPARE(qApp->font().family(), QStringLiteral("Poppins"));
        QCOMPARE(Theme::titleFamily(), QStringLiteral("Inter"));
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xF5, 0xF7, 0xFA));
    }

    void windowOpensOnOneScreen()
    {
        TestEnv env;
        MyApp app;
        QCOMPARE(app.windowTitle(), QStringLiteral("Mirvola"));
        QCOMPARE(app.navigation()->depth(), 1);
        QCOMPARE(NavigationStack::main(), app.navigation());
    }

    // The real client, started as a user starts it, has mapped none of the
    // printing, Bluetooth and credential store libraries when its sign-in window
    // is first painted: they come with the first printer or secret.
    void firstFrameMapsNoPrintingNorKeychain()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("reads /proc/<pid>/maps");
#else
        QTemporaryDir home;
        QProcess client;
        startToFirstFrame(client, home.path());
        if (QTest::currentTestFailed())
            return;
        const QByteArray mapped = mappedBy(QString::number(client.processId()));
        client.kill();
        client.waitForFinished();
        // The reading itself is sound: the window's own libraries are there.
        QVERIFY(mapped.contains("libQt6Widgets"));
        // Nor an image format plugin: the logo is read by Qt's own PNG reader.
        for (const char *library : {"libQt6Bluetooth", "libcups", "libQt6PrintSupport", "libqt6keychain",
                                    "libmirvola_printers", "libmirvola_keychain", "/imageformats/"})
            QVERIFY2(!mapped.contains(library), library);
        // Nor the requests and the shell: Qt Network, Qt Svg and the client's
        // code past the sign-in window come with the first request.
        for (const char *library : {"libQt6Network", "libQt6Svg", "libQCoro6Network", "/iconengines/",
                                    "libmirvola_shell", "libmirvola_ui", "libmirvola_core"})
            QVERIFY2(!mapped.contains(library), library);
        QVERIFY(mapped.contains("libQt6Gui"));
#endif
    }

    // The client's libraries come from the system's folders and its own, never
    // from the folder it is started in: a library planted there under Qt's name
    // is not loaded.
    void libraryPlantedInTheStartFolderIsNotLoaded()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the ELF loader's search path");
#else
        // A real library of another name: loaded in Qt Widgets' place, the client
        // would not start.
        QString decoy;
        for (const QByteArray &line : mappedBy(QStringLiteral("self")).split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains("libQt6Test.so")) {
                decoy = QString::fromLocal8Bit(line.mid(slash));
                break;
            }
        }
        QVERIFY(!decoy.isEmpty());
        QTemporaryDir folder;
        QTemporaryDir home;
        QVERIFY(QFile::copy(decoy, folder.filePath(QStringLiteral("libQt6Widgets.so.6"))));
        QProcess client;
        startToFirstFrame(client, home.path(), folder.path());
        const QByteArray mapped = mappedBy(QString::number(client.processId()));
        client.kill();
        client.waitForFinished();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mapped.contains("libQt6Widgets"));
        QVERIFY2(!mapped.contains(folder.path().toLocal8Bit()), mapped.constData());
#endif
    }

    // The modules are found beside the client and give the real back ends.
    void modulesLoadFromTheClientFolder()
    {
        ModuleFolder folder(clientFolder());
        QString error;
        const auto printers =
            reinterpret_cast<PrinterModuleEntry>(Module::resolve(kPrinterModule, kPrinterModuleEntry, &error));
        QVERIFY2(printers, qPrintable(error));
        std::unique_ptr<PrinterBackend> backend(printers());
        QCOMPARE(backend->metaObject()->className(), "SystemPrinterBackend");
        const auto keychain =
            reinterpret_cast<SecretStoreModuleEntry>(Module::resolve(kKeychainModule, kKeychainModuleEntry, &error));
        QVERIFY2(keychain, qPrintable(error));
        std::unique_ptr<SecretStore> store(keychain(QStringLiteral("Mirvola tests")));
        QVERIFY(store);
    }

    // The shell's module is found beside the client; a process that holds its
    // code already (this test) gets that very one, not a second copy.
    void shellModuleLoadsFromTheClientFolder()
    {
        QVERIFY(ClientModule::isLoaded());
        ClientModule *inProcess = ClientModule::load();
        ModuleFolder folder(clientFolder());
        QString error;
        const auto entry =
            reinterpret_cast<ClientModuleEntry>(Module::resolve(kClientModule, kClientModuleEntry, &error));
        QVERIFY2(entry, qPrintable(error));
        QCOMPARE(entry(), inProcess);
        TestEnv env;
        env.signIn();
        std::unique_ptr<QWidget> shell(inProcess->createShell());
        QCOMPARE(shell->metaObject()->className(), "AdminLayout");
        shell->resize(1280, 800);
        shell->show();
        // The module's requests reach the server: the top bar reads the pharmacy.
        QTRY_VERIFY(env.server().countTo("GET", QStringLiteral("ma-pharmacies")) >= 1);
        TestEnv::waitQuiet(env.server());
    }

    // Without its modules the client still runs: no printer is found, printing
    // says why, and the secret is kept for this run only.
    void missingModulesFallBack()
    {
        QTemporaryDir empty;
        ModuleFolder folder(empty.path());
        QString error;
        QVERIFY(!Module::resolve(kPrinterModule, kPrinterModuleEntry, &error));
        QVERIFY(!error.isEmpty());

        std::unique_ptr<PrinterBackend> backend = loadSystemPrinters();
        bool finished = false;
        QList<PrinterInfo> reported{PrinterInfo{}};
        connect(backend.get(), &PrinterBackend::scanFinished, this, [&finished] { finished = true; });
        connect(backend.get(), &PrinterBackend::devicesChanged, this,
                [&reported](const QList<PrinterInfo> &found) { reported = found; });
        backend->startScan();
        QTRY_VERIFY(finished);
        QVERIFY(reported.isEmpty());
        std::optional<bool> connected;
        into(backend->connectPrinter(PrinterInfo{QStringLiteral("P"), QStringLiteral("p"), PrinterInfo::Kind::Usb}),
             &connected);
        QTRY_VERIFY(connected.has_value());
        QVERIFY(!*connected);
        QString refusal;
        [](PrinterBackend *b, QString *out) -> QCoro::Task<void> {
            try {
                co_await b->send(PrinterInfo{}, QByteArray("x"));
                *out = QStringLiteral("sent");
            } catch (const ApiError &e) {
                *out = e.message();
            }
        }(backend.get(), &refusal);
        QTRY_VERIFY(!refusal.isEmpty());
        QVERIFY2(refusal.startsWith(QStringLiteral("Impression indisponible")), qPrintable(refusal));

        SystemSecretStore secrets;
        std::optional<bool> written;
        into(secrets.write(QStringLiteral("token"), QStringLiteral("abc")), &written);
        QTRY_VERIFY(written.has_value());
        QVERIFY(*written);
        std::optional<std::optional<QString>> read;
        into(secrets.read(QStringLiteral("token")), &read);
        QTRY_VERIFY(read.has_value());
        QCOMPARE(read->value_or(QString()), QStringLiteral("abc"));
    }
};

MIRVOLA_TEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
