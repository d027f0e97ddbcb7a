// Start-up: embedded fonts and logo, theme, the application window.
#include "screens/app/myapp.h"
#include "core/widgets/navigation.h"
#include "core/widgets/theme.h"
#include "support/fixture.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTest>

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

    void logoIsAPicture()
    {
        const QImage logo(QStringLiteral(":/assets/images/mrv.png"));
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.height(), 360);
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
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
