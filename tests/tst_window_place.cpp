// Where the window opens: within the screen the first time (maximised on a small
// one), then as it was closed, never larger than the screen nor outside it.
#include "core/widgets/window_place.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using WindowPlace::Placement;

Q_DECLARE_METATYPE(Placement)

class TestWindowPlace : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

private slots:
    void cleanup() { QFile::remove(iniPath()); }

    void firstStart_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Placement>("expected");
        const QMargins frame = WindowPlace::kFrameGuess;
        // A 1366 × 768 screen less its panel, and narrower ones: the whole free area.
        QTest::newRow("1366x768 less a panel")
            << QRect(0, 0, 1366, 728) << Placement{QRect(0, 0, 1366, 728).marginsRemoved(frame), true};
        QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024)
                                   << Placement{QRect(0, 0, 1280, 1024).marginsRemoved(frame), true};
        QTest::newRow("1600x768") << QRect(0, 0, 1600, 768)
                                  << Placement{QRect(0, 0, 1600, 768).marginsRemoved(frame), true};
        // Room to spare: the preferred size in the middle of the free area.
        QTest::newRow("1920x1040") << QRect(0, 40, 1920, 1040) << Placement{QRect(240, 122, 1440, 900), false};
        // Not quite the preferred height: as high as the free area less the frame.
        QTest::newRow("1600x860") << QRect(0, 0, 1600, 860) << Placement{QRect(80, 32, 1440, 820), false};
        // A second screen to the right of the first.
        QTest::newRow("second screen") << QRect(1920, 0, 2560, 1400) << Placement{QRect(2480, 262, 1440, 900), false};
    }
    void firstStart()
    {
        QFETCH(QRect, available);
        QFETCH(Placement, expected);
        const Placement got = WindowPlace::first(available);
        QCOMPARE(got.geometry, expected.geometry);
        QCOMPARE(got.maximised, expected.maximised);
        QVERIFY(available.contains(got.geometry.marginsAdded(WindowPlace::kFrameGuess)));
    }

    void savedPlacement_data()
    {
        QTest::addColumn<Placement>("saved");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Placement>("expected");
        QTest::newRow("as it was") << Placement{QRect(100, 80, 1200, 700), false} << QRect(0, 0, 1920, 1040)
                                   << Placement{QRect(100, 80, 1200, 700), false};
        QTest::newRow("maximised kept") << Placement{QRect(100, 80, 1200, 700), true} << QRect(0, 0, 1920, 1040)
                                        << Placement{QRect(100, 80, 1200, 700), true};
        // Closed on a larger screen: no larger than this one, frame included, and inside it.
        QTest::newRow("larger than the screen") << Placement{QRect(50, 60, 1800, 1000), false} << QRect(0, 0, 1366, 728)
                                                << Placement{QRect(8, 32, 1350, 688), false};
        // Off the screen's edge (a screen gone, a panel moved): back inside.
        QTest::newRow("past the right edge") << Placement{QRect(1500, 500, 800, 600), false} << QRect(0, 0, 1920, 1040)
                                             << Placement{QRect(1112, 432, 800, 600), false};
        QTest::newRow("above and left") << Placement{QRect(-300, -200, 800, 600), false} << QRect(0, 0, 1920, 1040)
                                        << Placement{QRect(8, 32, 800, 600), false};
        QTest::newRow("no size") << Placement{QRect(), false} << QRect(0, 0, 1366, 728)
                                 << Placement{QRect(0, 0, 1366, 728).marginsRemoved(WindowPlace::kFrameGuess), true};
    }
    void savedPlacement()
    {
        QFETCH(Placement, saved);
        QFETCH(QRect, available);
        QFETCH(Placement, expected);
        const Placement got = WindowPlace::fitted(saved, available);
        QCOMPARE(got.geometry, expected.geometry);
        QCOMPARE(got.maximised, expected.maximised);
    }

    // The first start on this screen, a close at another size and place, the
    // next start as it was closed; a stored size larger than the screen opens within it.
    void reopensAsClosed()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        QSettings settings(iniPath(), QSettings::IniFormat);
        QVERIFY(!WindowPlace::load(settings));
        {
            QWidget window;
            WindowPlace::show(&window, settings);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const Placement first = WindowPlace::first(available);
            QCOMPARE(window.isMaximized(), first.maximised);
            QVERIFY(available.contains(window.frameGeometry()));
            window.showNormal();
            const QRect moved(available.topLeft() + QPoint(20, 40), QSize(500, 400));
            window.setGeometry(moved);
            QTRY_COMPARE(window.geometry(), moved);
            window.close();
            const std::optional<Placement> saved = WindowPlace::load(settings);
            QVERIFY(saved);
            QCOMPARE(saved->geometry, moved);
            QVERIFY(!saved->maximised);
        }
        {
            QWidget window;
            WindowPlace::show(&window, settings);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.geometry(), QRect(available.topLeft() + QPoint(20, 40), QSize(500, 400)));
            QVERIFY(!window.isMaximized());
            window.close();
        }
        settings.setValue(QStringLiteral("window/geometry"),
                          QRect(0, 0, available.width() * 2, available.height() * 3));
        {
            QWidget window;
            WindowPlace::show(&window, settings);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                .arg(window.frameGeometry().x())
                                                                                .arg(window.frameGeometry().y())
                                                                                .arg(window.frameGeometry().width())
                                                                                .arg(window.frameGeometry().height())));
        }
    }
};

MIRVOLA_TEST_MAIN(TestWindowPlace)
#include "tst_window_place.moc"
