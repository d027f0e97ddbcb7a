// The Windows spooler unit, built with MinGW-w64 into a small driver and run under
// Wine against the private CUPS queue of scripts/cups-sandbox.
#include "platform/escpos.h"
#include "services/sale_receipt.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one driver run gave back. exitCode stays -1 when Wine did not start, did not finish in time
// or crashed, so a check for 0 or 1 then fails and err holds the reason.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// QFileInfo gives 0 for a file that does not exist yet, so a capture file not created before the
// first print counts as empty and the before/after sizes still compare.
qint64 spoolFileSize(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

class TestWineSpooler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTheQueue();
    void receiptArrivesUnchanged();
    void missingPrinterFails();

private:
    Run driver(const QStringList &args);

    // The queue the driver must list and print to, and the file where that queue's output piles
    // up; a job's bytes are found by the growth of that file.
    QString m_queue;
    QString m_out;
    QTemporaryDir m_files;
};

void TestWineSpooler::initTestCase()
{
    m_queue = qEnvironmentVariable("MIRVOLA_CUPS_QUEUE");
    m_out = qEnvironmentVariable("MIRVOLA_CUPS_OUT");
    QString missing;
    // Checked in this order, so only the first missing piece is named: with no MinGW-w64 compiler
    // the Wine and queue checks are not reached.
    if (QStringLiteral(MIRVOLA_SPOOLER_DRIVER).isEmpty())
        missing = QStringLiteral("no MinGW-w64 compiler (package g++-mingw-w64-x86-64)");
    else if (QStringLiteral(MIRVOLA_WINE).isEmpty())
        missing = QStringLiteral("no wine (packages wine, wine64)");
    else if (m_queue.isEmpty() || m_out.isEmpty())
        missing = QStringLiteral("no CUPS test queue (start one with scripts/cups-sandbox)");
    if (!missing.isEmpty()) {
        // CI installs and starts everything: a missing piece there is a failure.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(missing));
        // A skip in initTestCase skips every test of this class.
        QSKIP(qPrintable(missing));
    }
    QVERIFY(m_files.isValid());
}

Run TestWineSpooler::driver(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A prefix kept in the build tree: the first run creates it (several seconds).
    env.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(MIRVOLA_WINE_PREFIX));
    // Silences Wine's own diagnostics, so stderr carries only the driver's messages, which the
    // tests print and match.
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIRVOLA_WINE), QStringList{QStringLiteral(MIRVOLA_SPOOLER_DRIVER)} + args);
    Run r;
    // 150 s to finish leaves room for a first run that creates the prefix. On either timeout the
    // process is killed and waited for, so it does not outlive the test.
    if (!p.waitForStarted(20000) || !p.waitForFinished(150000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("wine did not finish: ") + p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestWineSpooler::listsTheQueue()
{
    const Run r = driver({QStringLiteral("list")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Lines are split on an optional CR before LF, since a Windows program may end lines with CR
    // LF. The queue must match a whole line.
    QVERIFY2(r.out.split(QRegularExpression(QStringLiteral("\\r?\\n"))).contains(m_queue), qPrintable(r.out));
}

void TestWineSpooler::receiptArrivesUnchanged()
{
    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-05-14");
    receipt.lines = {SaleReceiptLine{QStringLiteral("Doliprane 1000 mg"), 12500, 2},
                     SaleReceiptLine{QStringLiteral("Crème d’arnica apaisante en tube de 50 g"), 950, 1}};
    receipt.remise = 1000;
    // 2 × 12 500 + 950 = 25 950, less the remise of 1 000, gives this net of 24 950.
    receipt.net = 24950;
    // Every byte value too, so that no code page or line ending conversion hides.
    QByteArray bytes = receipt.toBytes();
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));

    const QString input = m_files.filePath(QStringLiteral("receipt.bin"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const qint64 before = spoolFileSize(m_out);
    const Run r = driver({QStringLiteral("print"), m_queue, QDir::toNativeSeparators(input)});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The driver can return before CUPS has written the job, so this waits up to 30 s for exactly
    // bytes.size() more bytes.
    QTRY_COMPARE_WITH_TIMEOUT(spoolFileSize(m_out), before + bytes.size(), 30000);
    QFile capture(m_out);
    QVERIFY(capture.open(QIODevice::ReadOnly));
    // Earlier jobs' output is dropped, so only this job's bytes are compared. On a mismatch, both
    // byte arrays are shown escaped.
    const QByteArray arrived = capture.readAll().mid(before);
    QVERIFY2(
        arrived == bytes,
        qPrintable(
            QStringLiteral("\narrived:\n%1\nsent:\n%2").arg(EscPos::escapedDump(arrived), EscPos::escapedDump(bytes))));
}

void TestWineSpooler::missingPrinterFails()
{
    const QString input = m_files.filePath(QStringLiteral("small.bin"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x1b@HELLO");
    file.close();

    const qint64 before = spoolFileSize(m_out);
    const Run r = driver({QStringLiteral("print"), QStringLiteral("mirvola_absent"), input});
    // Exit code 1 and the "failed at open" message show the driver stopped at the printer's open.
    // The unchanged capture size shows nothing was spooled.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("failed at open: code ")), qPrintable(r.err));
    QCOMPARE(spoolFileSize(m_out), before);
}

MIRVOLA_TEST_GUILESS_MAIN(TestWineSpooler)
#include "tst_wine_spooler.moc"
