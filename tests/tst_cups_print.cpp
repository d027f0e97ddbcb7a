// Prints through the system back end to a private CUPS queue whose jobs land in a
// file (scripts/cups-sandbox), and reads the file back.
#include "core/api_error.h"
#include "core/store.h"
#include "platform/escpos.h"
#include "platform/module.h"
#include "services/printer_service.h"
#include "services/sale_receipt.h"
#include "support/fixture.h"
#include "support/printer_calls.h"
#include "support/test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// QFileInfo reports size 0 for a missing file, so an output file the queue has not created yet
// counts as empty.
qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// The CUPS admin tools are looked up on PATH, then in /usr/sbin and /usr/bin. The function returns
// false if the tool is not found, or if it does not exit with status 0.
bool runCupsTool(const QString &tool, const QString &queue)
{
    QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (program.isEmpty())
        return false;
    return QProcess::execute(program, {queue}) == 0;
}

} // namespace

// initTestCase finds the sandbox queue once and keeps it in m_printer. Each test then connects to
// it again, because a test may leave a different connection attempt behind.
class TestCupsPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void receiptArrivesByteForByte();
    void unknownQueueDoesNotConnect();
    void refusedJobIsReported();

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_queue;
    QString m_out;
    std::optional<PrinterInfo> m_printer;
};

void TestCupsPrint::initTestCase()
{
    // The queue name and the file its jobs are written to come from the environment.
    m_queue = qEnvironmentVariable("MIRVOLA_CUPS_QUEUE");
    m_out = qEnvironmentVariable("MIRVOLA_CUPS_OUT");
    if (m_queue.isEmpty() || m_out.isEmpty()) {
        // CI starts the queue: its absence there is a failure, not a skip.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("no CUPS test queue although CI is set (scripts/cups-sandbox did not start)");
        QSKIP("no CUPS test queue (start one with scripts/cups-sandbox)");
    }
    m_env = std::make_unique<TestEnv>();
    // The printers' module, from the client's folder as the client loads it.
    Module::setDirectory(QFileInfo(QStringLiteral(MIRVOLA_CLIENT)).absolutePath());

    // The default back end: the system's spooler and Bluetooth (none here).
    QList<PrinterInfo> latest;
    // The scan callback may run several times, each time replacing latest with the newest list.
    // The PrinterCall records when the scan call has finished and whether it succeeded.
    PrinterCall scan;
    scanInto([&latest](QList<PrinterInfo> printers) { latest = printers; }, &scan);
    QTRY_VERIFY_WITH_TIMEOUT(scan.done, 20000);
    QVERIFY2(scan.ok, qPrintable(scan.error));
    const auto findQueue = [this, &latest]() -> std::optional<PrinterInfo> {
        for (const PrinterInfo &p : latest) {
            if (p.address == m_queue)
                return p;
        }
        return std::nullopt;
    };
    // The queue can show up in the list after the scan call reports done, so the list is polled
    // for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(findQueue().has_value(), 20000);
    m_printer = findQueue();
    PrinterService::instance().arreterRecherche();
    // A spooler queue is reported with Kind::Usb.
    QCOMPARE(m_printer->kind, PrinterInfo::Kind::Usb);
    QVERIFY(!m_printer->name.trimmed().isEmpty());
}

void TestCupsPrint::cleanupTestCase()
{
    // This runs cupsaccept in case a test stopped after cupsreject and left the queue refusing
    // jobs.
    if (!m_queue.isEmpty())
        runCupsTool(QStringLiteral("cupsaccept"), m_queue);
}

void TestCupsPrint::receiptArrivesByteForByte()
{
    PrinterCall connected;
    connectInto(*m_printer, &connected);
    QTRY_VERIFY_WITH_TIMEOUT(connected.done, 20000);
    QVERIFY(connected.ok);
    // A successful connection stores the queue's address as the saved printer.
    QCOMPARE(LocalStore::instance().printerAddress(), std::optional<QString>(m_queue));

    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-05-14");
    receipt.lines = {SaleReceiptLine{QStringLiteral("Doliprane 1000 mg"), 12500, 2},
                     SaleReceiptLine{QStringLiteral("Crème d’arnica"), 950, 1}};
    receipt.remise = 1000;
    receipt.net = 24950;
    const QByteArray bytes = receipt.toBytes();

    const qint64 before = fileSize(m_out);
    PrinterCall printed;
    printInto(bytes, &printed);
    QTRY_VERIFY_WITH_TIMEOUT(printed.done, 20000);
    QVERIFY2(printed.ok, qPrintable(printed.error));

    // The output file is appended to, so the test waits until it has grown by exactly the job's
    // size. Only the bytes after the old end are then compared with what was sent.
    QTRY_COMPARE_WITH_TIMEOUT(fileSize(m_out), before + bytes.size(), 30000);
    QFile file(m_out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray arrived = file.readAll().mid(before);
    QVERIFY2(
        arrived == bytes,
        qPrintable(
            QStringLiteral("\narrived:\n%1\nsent:\n%2").arg(EscPos::escapedDump(arrived), EscPos::escapedDump(bytes))));
}

void TestCupsPrint::unknownQueueDoesNotConnect()
{
    // A failed choice keeps the printer connected before it.
    PrinterCall first;
    connectInto(*m_printer, &first);
    QTRY_VERIFY_WITH_TIMEOUT(first.done, 20000);
    QVERIFY(first.ok);

    PrinterCall absent;
    // This queue name does not exist, so the connection fails. Both the connected printer and the
    // saved address must still name the sandbox queue.
    connectInto(PrinterInfo{QStringLiteral("Absente"), QStringLiteral("mirvola_absent"), PrinterInfo::Kind::Usb, false},
                &absent);
    QTRY_VERIFY_WITH_TIMEOUT(absent.done, 20000);
    QVERIFY(!absent.ok);
    QCOMPARE(PrinterService::instance().connectedPrinter()->address, m_queue);
    QCOMPARE(LocalStore::instance().printerAddress(), std::optional<QString>(m_queue));
}

void TestCupsPrint::refusedJobIsReported()
{
    PrinterCall connected;
    connectInto(*m_printer, &connected);
    QTRY_VERIFY_WITH_TIMEOUT(connected.done, 20000);
    QVERIFY(connected.ok);
    // cupsreject makes the queue refuse new jobs. The test is skipped if the tool is missing or
    // fails.
    if (!runCupsTool(QStringLiteral("cupsreject"), m_queue))
        QSKIP("cupsreject not available");

    const qint64 before = fileSize(m_out);
    PrinterCall printed;
    printInto(SaleReceipt{}.toBytes(), &printed);
    QTRY_VERIFY_WITH_TIMEOUT(printed.done, 20000);
    // The queue is re-enabled before the assertions, so a failing check cannot leave it refusing
    // jobs for the cleanup or for other runs.
    QVERIFY(runCupsTool(QStringLiteral("cupsaccept"), m_queue));
    // A queue that refuses the job must not pass for a printed receipt.
    QVERIFY(!printed.ok);
    QVERIFY2(printed.error.startsWith(QStringLiteral("Impossible de créer la tâche d'impression : ")),
             qPrintable(printed.error));
    // A refused job must add nothing to the output file.
    QCOMPARE(fileSize(m_out), before);
}

MIRVOLA_TEST_MAIN(TestCupsPrint)
#include "tst_cups_print.moc"
