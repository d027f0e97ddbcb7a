// Replays through the fuzz targets' bodies, under this build's sanitizers, the
// seeds and every input that once made a target fail (fuzz/regressions/).
#include "support/test_main.h"
#include "targets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestFuzzRegressions::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    // The root is the compile-time MIRVOLA_FUZZ_DIR; each of its two folders holds one subfolder
    // per target.
    const QDir root(QStringLiteral(MIRVOLA_FUZZ_DIR));
    int rows = 0;
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        for (const QString &target : {QStringLiteral("replies"), QStringLiteral("numbers"), QStringLiteral("writers"),
                                      QStringLiteral("receipt")}) {
            QDirIterator it(root.filePath(folder + QLatin1Char('/') + target), QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                // Placeholder ".keep" files are skipped, so they never reach a target and never
                // count toward the rows.
                if (QFileInfo(path).fileName() == QStringLiteral(".keep"))
                    continue;
                QTest::newRow(
                    qPrintable(folder + QLatin1Char('/') + target + QLatin1Char('/') + QFileInfo(path).fileName()))
                    << target << path;
                ++rows;
            }
        }
    }
    // Fails the whole data step when no input was found, so a wrong fuzz folder cannot pass with
    // zero rows.
    QVERIFY(rows > 0);
}

void TestFuzzRegressions::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray input = f.readAll();
    // The bytes are handed over as an unsigned pointer and length, the shape every target takes.
    const auto *data = reinterpret_cast<const std::uint8_t *>(input.constData());
    const auto size = static_cast<std::size_t>(input.size());
    // Only four target names come from replay_data, so any name other than the first three means
    // "receipt". Nothing is compared afterwards: a row fails only if the file cannot be opened or
    // the target aborts.
    if (target == QStringLiteral("replies"))
        FuzzTargets::replies(data, size);
    else if (target == QStringLiteral("numbers"))
        FuzzTargets::numbers(data, size);
    else if (target == QStringLiteral("writers"))
        FuzzTargets::writers(data, size);
    else
        FuzzTargets::receipt(data, size);
}

MIRVOLA_TEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
