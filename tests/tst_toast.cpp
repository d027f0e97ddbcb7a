// The window-wide toast: look, stacking, wrapping and dialogs.
#include "core/widgets/notification.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

class TestToast : public QObject
{
    Q_OBJECT
    QWidget *window = nullptr;
    std::unique_ptr<TestEnv::RealMotion> motion; // these are the tests of the slides

private slots:
    void initTestCase()
    {
        motion = std::make_unique<TestEnv::RealMotion>();
        window = new QWidget;
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ToastHost::instance().setHost(window);
    }
    void cleanupTestCase()
    {
        delete window;
        motion.reset();
    }
    void init() { TestEnv::closeToasts(); }

    void successIsTheDefault()
    {
        showAppToast(QStringLiteral("Vente réussie avec succès"));
        QCOMPARE(TestEnv::toasts().size(), 1);
        ToastWidget *t = TestEnv::toasts().first();
        QVERIFY(t->success());
        QVERIFY(t->isVisible());
        showAppToast(QStringLiteral("Erreur serveur"), false);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Erreur serveur"), false));
    }

    void placedTopRightAndStacked()
    {
        showAppToast(QStringLiteral("Premier"));
        showAppToast(QStringLiteral("Second"), false);
        const QList<ToastWidget *> shown = TestEnv::toasts();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last()->message(), QStringLiteral("Second")); // newest last, drawn on top
        // Once both have slid in they stand in the same corner, 16 px from the edges.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        QTRY_COMPARE(shown.first()->boxGeometry().top(), area.top() + 16);
        QTRY_COMPARE(shown.last()->boxGeometry().top(), area.top() + 16);
        QCOMPARE(shown.first()->boxGeometry().right(), area.right() - 16);
        QCOMPARE(shown.first()->boxGeometry().width(), 320);
        // Each leaves after its own time.
        QTRY_VERIFY(TestEnv::toasts().isEmpty());
    }

    void longMessageWrapsInside320()
    {
        const QString text = QString(QStringLiteral("Produit indisponible ")).repeated(20);
        QCOMPARE(text.size(), 420);
        showAppToast(text, false);
        ToastWidget *t = TestEnv::toasts().constLast();
        QTRY_COMPARE(t->boxGeometry().top(), window->mapToGlobal(QPoint(0, 0)).y() + 16);
        QCOMPARE(t->boxGeometry().width(), 320);
        auto *label = t->findChild<QLabel *>(QStringLiteral("toastLabel"));
        QVERIFY(label->wordWrap());
        QVERIFY(label->height() > 3 * label->fontMetrics().height()); // several lines
        QVERIFY(label->geometry().right() <= t->width());
    }

    void serverTextIsPlain()
    {
        showAppToast(QStringLiteral("<b>gras</b>"));
        auto *label = TestEnv::toasts().constLast()->findChild<QLabel *>(QStringLiteral("toastLabel"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void narrowWindowNarrowsTheToast()
    {
        window->resize(300, 500);
        showAppToast(QStringLiteral("Étroit"));
        QCOMPARE(TestEnv::toasts().constLast()->boxGeometry().width(), 300 - 32);
        window->resize(1000, 700);
    }

    void shownAboveAModalDialog()
    {
        auto *dialog = new QDialog(window);
        dialog->setModal(true);
        dialog->resize(400, 300);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        showAppToast(QStringLiteral("Imprimante connectée"));
        ToastWidget *t = TestEnv::toasts().constLast();
        QVERIFY(t->isVisible());
        QVERIFY(t->isWindow());
        QVERIFY(t->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!t->isAncestorOf(dialog) && !dialog->isAncestorOf(t));
        QVERIFY(!QApplication::activeModalWidget() || !t->testAttribute(Qt::WA_Disabled));
        QCOMPARE(QApplication::activeModalWidget(), dialog); // the toast did not take over
        dialog->close();
        delete dialog;
    }
};

MIRVOLA_TEST_MAIN(TestToast)
#include "tst_toast.moc"
