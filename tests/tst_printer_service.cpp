/*
 * Drives PrinterService through a fake back end and through the printer selection dialog, checking
 * scan reports, the choice of a printer, printing and cancelling. Before each test, init installs
 * a fresh fake on the service singleton and shows an opener widget that dialogs are parented to.
 * Tests feed scan results with the fake's announce and then read back what the service, dialog,
 * local store and toasts show. Connecting, starting a scan and printing finish later, so QTRY_
 * macros wait for them. The last test swaps in the real Bluetooth back end to check a connection
 * that never succeeds.
 */
#include "core/api_error.h"
#include "core/store.h"
#include "platform/printers/ble_printers.h"
#include "screens/admin/ventes/printer_dialog.h"
#include "services/printer_service.h"
#include "support/fake_printer_backend.h"
#include "support/fixture.h"
#include "support/printer_calls.h"
#include "support/test_main.h"

#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using PrinterKind = PrinterInfo::Kind;

namespace {

// The two named printers reused across tests; their addresses are what setConnectResult and
// connectAttempts key on.
const PrinterInfo kCaisse = fakePrinter(QStringLiteral("TM-T20 Caisse"), QStringLiteral("TM_T20"), PrinterKind::Usb);
const PrinterInfo kMobile =
    fakePrinter(QStringLiteral("PT-210"), QStringLiteral("66:22:B3:10:4F:01"), PrinterKind::Ble);

} // namespace

class TestPrinterService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scanReportsFillTheDialog();
    void choosingAPrinter_data();
    void choosingAPrinter();
    void fermerWhileSearching();
    void pageGoneDuringConnection();
    void printing();
    void newScanReplacesTheOld();
    void bluetoothPrinterThatDoesNotAnswer();

private:
    PrinterSelectionDialog *openDialog();
    void connectFirst(const PrinterInfo &printer);
    QListWidget *list(PrinterSelectionDialog *dialog) { return dialog->findChild<QListWidget *>("printerList"); }

    // Built once in initTestCase and reset before each test rather than rebuilt.
    std::unique_ptr<TestEnv> m_env;
    // Non-owning: the service takes the fake by std::move, so this pointer follows only the back
    // end installed by init, not one set later by a test.
    FakePrinterBackend *m_fake = nullptr;
    // A QPointer, so cleanup's delete is a no-op after pageGoneDuringConnection has already
    // deleted the opener and the pointer has turned null.
    QPointer<QWidget> m_opener;
};

void TestPrinterService::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void TestPrinterService::init()
{
    m_env->reset();
    auto fake = std::make_unique<FakePrinterBackend>();
    m_fake = fake.get();
    // m_fake is taken before the move, because fake is empty afterwards.
    PrinterService::instance().setBackend(std::move(fake));
    m_opener = new QWidget;
    m_opener->resize(900, 600);
    m_opener->show();
    // Dialogs opened over the opener can only be exposed and clicked once the opener itself is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_opener));
}

void TestPrinterService::cleanup()
{
    // Deleting the opener also deletes any dialog still parented to it.
    delete m_opener;
    TestEnv::closeToasts();
}

// Only warns, because QVERIFY returns void and cannot be used in a function that returns a
// pointer.
PrinterSelectionDialog *TestPrinterService::openDialog()
{
    auto *dialog = new PrinterSelectionDialog(m_opener);
    dialog->open();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("printer dialog not exposed");
    return dialog;
}

// Sets up a connected printer before a scenario; it waits for the asynchronous result and fails
// the test if the connection did not succeed.
void TestPrinterService::connectFirst(const PrinterInfo &printer)
{
    PrinterCall out;
    connectInto(printer, &out);
    QTRY_VERIFY(out.done);
    QVERIFY(out.ok);
}

void TestPrinterService::scanReportsFillTheDialog()
{
    QPointer dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choisir une imprimante"));
    auto *stack = dialog->findChild<QWidget *>("printerStack");
    QVERIFY(stack);
    QCOMPARE(stack->size(), QSize(350, 300));
    // Opening the dialog starts exactly one scan.
    QTRY_COMPARE(m_fake->scansStarted(), 1);
    auto *spinner = dialog->findChild<QWidget *>("printerSpinner");
    QVERIFY(spinner);
    // The spinner stands in for the list until a report arrives.
    QVERIFY(spinner->isVisible());
    QVERIFY(!list(dialog)->isVisible());

    // Six printers are reported; the empty name and the name of three spaces are dropped, which
    // leaves the four checked below in the same order.
    m_fake->announce({
        kCaisse,
        fakePrinter(QString(), QStringLiteral("AA:00:00:00:00:01"), PrinterKind::Ble),
        kMobile,
        fakePrinter(QStringLiteral("   "), QStringLiteral("AA:00:00:00:00:02"), PrinterKind::Ble),
        fakePrinter(QStringLiteral("Cuisine"), QStringLiteral("192.168.1.40"), PrinterKind::Network),
        fakePrinter(QStringLiteral("Autre"), QStringLiteral("x"), PrinterKind::Unknown),
    });
    QTRY_VERIFY(list(dialog)->isVisible());
    QVERIFY(!spinner->isVisible());
    // Nameless and blank-named printers are left out, the order is kept.
    const QStringList names = {QStringLiteral("TM-T20 Caisse"), QStringLiteral("PT-210"), QStringLiteral("Cuisine"),
                               QStringLiteral("Autre")};
    const QStringList kinds = {QStringLiteral("USB"), QStringLiteral("BLE"), QStringLiteral("NETWORK"),
                               QStringLiteral("UNKNOWN")};
    QCOMPARE(list(dialog)->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(list(dialog)->item(i)->text(), names[i]);
        QCOMPARE(list(dialog)->item(i)->data(PrinterSelectionDialog::KindRole).toString(), kinds[i]);
        QVERIFY(!list(dialog)->item(i)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    }
    // The service keeps the same filtered list, so 6 reported minus 2 nameless gives 4.
    QCOMPARE(PrinterService::instance().foundPrinters().size(), 4);
    TestEnv::savePicture(dialog, TestEnv::outputPath(QStringLiteral("printer_dialog.png")));

    // Each report replaces the list shown.
    m_fake->announce({kMobile});
    QTRY_COMPARE(list(dialog)->count(), 1);
    QCOMPARE(list(dialog)->item(0)->text(), QStringLiteral("PT-210"));
    // An empty report puts the spinner back in place of the list.
    m_fake->announce({});
    QTRY_VERIFY(spinner->isVisible());
    dialog->findChild<QPushButton *>("fermerButton")->click();
    // The QPointer turns null only when the dialog is destroyed, so Fermer destroys it rather than
    // just hiding it.
    QTRY_VERIFY(!dialog);
}

void TestPrinterService::choosingAPrinter_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("toast");
    QTest::newRow("connects") << true << QStringLiteral("Imprimante connectée");
    // A Bluetooth printer that does not answer: the previous printer stays.
    QTest::newRow("fails") << false << QStringLiteral("Échec de connexion");
}

void TestPrinterService::choosingAPrinter()
{
    QFETCH(bool, answers);
    QFETCH(QString, toast);
    // Each row starts with kCaisse connected and its address stored, so a failed choice has
    // something to fall back on.
    connectFirst(kCaisse);
    QCOMPARE(LocalStore::instance().printerAddress(), std::optional<QString>(kCaisse.address));
    // Clears the connection toast so that the count at the end sees only the toast from the
    // choice.
    TestEnv::closeToasts();

    m_fake->setConnectResult(kMobile.address, answers);
    QSignalSpy changed(&PrinterService::instance(), &PrinterService::connectedPrinterChanged);
    QPointer dialog = openDialog();
    QSignalSpy chosen(dialog.data(), &PrinterSelectionDialog::printerChosen);
    QTRY_COMPARE(m_fake->scansStarted(), 1);
    m_fake->announce({kCaisse, kMobile});
    QTRY_COMPARE(list(dialog)->count(), 2);

    QListWidget *printers = list(dialog);
    // Row 1 is kMobile, the printer whose answer the row sets.
    QTest::mouseClick(printers->viewport(), Qt::LeftButton, {}, printers->visualItemRect(printers->item(1)).center());

    QTRY_VERIFY(TestEnv::hasToast(toast, answers));
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toBool(), answers);
    // Both attempts are recorded in order: kCaisse from connectFirst, then kMobile from the click.
    QCOMPARE(m_fake->connectAttempts(), QStringList({kCaisse.address, kMobile.address}));
    QVERIFY(!m_fake->scanning());
    QCOMPARE(TestEnv::toastTexts().size(), 1);

    // On failure, the connected printer, the stored address and the signal count all stay on
    // kCaisse.
    const PrinterInfo expected = answers ? kMobile : kCaisse;
    const auto connected = PrinterService::instance().connectedPrinter();
    QVERIFY(connected);
    QCOMPARE(connected->address, expected.address);
    QCOMPARE(connected->name, expected.name);
    // connectedPrinterChanged fires only when the connected printer actually changes.
    QCOMPARE(changed.size(), answers ? 1 : 0);
    QCOMPARE(LocalStore::instance().settings().value(QStringLiteral("imprimante_adresse")).toString(),
             expected.address);
    QTRY_VERIFY(!dialog);
}

void TestPrinterService::fermerWhileSearching()
{
    QPointer dialog = openDialog();
    QTRY_VERIFY(m_fake->scanning());
    QVERIFY(dialog->findChild<QWidget *>("printerSpinner")->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>("fermerButton"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    // Closing stops the scan and connects to nothing.
    QVERIFY(!m_fake->scanning());
    QVERIFY(m_fake->connectAttempts().isEmpty());
    QVERIFY(!PrinterService::instance().connectedPrinter());
    // The subscription is gone too: a late report reaches nobody.
    m_fake->announce({kCaisse});
    // The late report above is not recorded by the service.
    QVERIFY(PrinterService::instance().foundPrinters().isEmpty());
    QVERIFY(TestEnv::toasts().isEmpty());
}

void TestPrinterService::pageGoneDuringConnection()
{
    QPointer dialog = openDialog();
    QTRY_COMPARE(m_fake->scansStarted(), 1);
    m_fake->announce({kMobile});
    QTRY_COMPARE(list(dialog)->count(), 1);
    QListWidget *printers = list(dialog);
    QTest::mouseClick(printers->viewport(), Qt::LeftButton, {}, printers->visualItemRect(printers->item(0)).center());
    // The till goes (and its dialog with it) before the printer answers.
    delete m_opener;
    QVERIFY(!dialog);
    // The connection still completes after the dialog that asked for it is gone.
    QTRY_VERIFY(PrinterService::instance().connectedPrinter());
    QCOMPARE(PrinterService::instance().connectedPrinter()->address, kMobile.address);
    // The scan is stopped even though the dialog never closed itself normally.
    QVERIFY(!m_fake->scanning());
    // The choice's last step has run by now (it follows the connection at once).
    QVERIFY(TestEnv::toasts().isEmpty());
}

void TestPrinterService::printing()
{
    // The explicit length of 10 counts the escape byte, '@', the seven letters of receipt and the
    // newline.
    const QByteArray bytes("\x1b@receipt\n", 10);
    {
        PrinterCall out;
        printInto(bytes, &out);
        QTRY_VERIFY(out.done);
        // Without a connected printer the call ends with an error and the back end is never asked
        // to send.
        QCOMPARE(out.error, QStringLiteral("Aucune imprimante connectée"));
        QVERIFY(m_fake->sent().isEmpty());
    }
    connectFirst(kMobile);
    {
        PrinterCall out;
        printInto(bytes, &out);
        QTRY_VERIFY(out.done);
        QVERIFY2(out.ok, qPrintable(out.error));
        // Exactly one send, addressed to the connected printer, carrying the bytes unchanged.
        QCOMPARE(m_fake->sent().size(), 1);
        QCOMPARE(m_fake->sent().at(0).printer.address, kMobile.address);
        QCOMPARE(m_fake->sent().at(0).bytes, bytes);
    }
    {
        // A printer that fails while receiving is reported, never taken as printed.
        m_fake->setSendError(QStringLiteral("Échec de l'envoi à l'imprimante Bluetooth"));
        PrinterCall out;
        printInto(bytes, &out);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.ok);
        QCOMPARE(out.error, QStringLiteral("Échec de l'envoi à l'imprimante Bluetooth"));
    }
}

void TestPrinterService::newScanReplacesTheOld()
{
    QList<QList<PrinterInfo>> first;
    QList<QList<PrinterInfo>> second;
    PrinterCall a;
    scanInto([&first](QList<PrinterInfo> l) { first.append(l); }, &a);
    QTRY_VERIFY(a.done);
    m_fake->announce({kCaisse});
    // Not a QTRY: announce reaches the scan callback before it returns.
    QCOMPARE(first.size(), 1);

    PrinterCall b;
    scanInto([&second](QList<PrinterInfo> l) { second.append(l); }, &b);
    QTRY_VERIFY(b.done);
    QCOMPARE(m_fake->scansStarted(), 2);
    // Starting a second scan empties the list found by the first.
    QVERIFY(PrinterService::instance().foundPrinters().isEmpty());
    m_fake->announce({kCaisse, kMobile});
    // Only the latest subscriber gets reports; the first callback stays at one.
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.at(0).size(), 2);

    PrinterService::instance().arreterRecherche();
    QVERIFY(!m_fake->scanning());
    m_fake->announce({kMobile});
    // After arreterRecherche, reports reach no callback.
    QCOMPARE(second.size(), 1);
}

void TestPrinterService::bluetoothPrinterThatDoesNotAnswer()
{
    // The real Bluetooth back end, with no adapter or no such printer in reach.
    PrinterService::instance().setBackend(std::make_unique<BlePrinterBackend>());
    PrinterCall scan;
    QList<PrinterInfo> reported;
    scanInto([&reported](QList<PrinterInfo> l) { reported = l; }, &scan);
    QTRY_VERIFY(scan.done);

    PrinterCall out;
    connectInto(kMobile, &out);
    // A real Bluetooth connection attempt may take longer than the default QTRY timeout, so this
    // waits up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(out.done, 20000);
    QVERIFY(!out.ok);
    QVERIFY(!PrinterService::instance().connectedPrinter());
    // A failed connection stores no printer address.
    QVERIFY(!LocalStore::instance().printerAddress());

    PrinterCall printed;
    printInto("x", &printed);
    QTRY_VERIFY(printed.done);
    QCOMPARE(printed.error, QStringLiteral("Aucune imprimante connectée"));
    // Stops the scan that the real back end started above.
    PrinterService::instance().arreterRecherche();
}

MIRVOLA_TEST_MAIN(TestPrinterService)
#include "tst_printer_service.moc"
