// Arrows point down only: nothing under src/core/ includes a screen, and the
// document code links no widgets.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestLayers : public QObject
{
    Q_OBJECT

    static QStringList offenders(const QString &folder, const QRegularExpression &include)
    {
        QStringList out;
        QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            if (include.match(text).hasMatch())
                out << it.fileInfo().filePath();
        }
        return out;
    }

private slots:
    void coreIncludesNoScreen()
    {
        const QStringList bad = offenders("core", QRegularExpression(QStringLiteral("^\\s*#\\s*include\\s+\"screens/"),
                                                                     QRegularExpression::MultilineOption));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void documentsIncludeNoWidget()
    {
        // moc reads raw strings that hold an include line as includes: plain strings here.
        const QRegularExpression widgets(
            QStringLiteral("^\\s*#\\s*include\\s+[<\"](QtWidgets|QWidget|QDialog|QFileDialog|core/widgets/)"),
            QRegularExpression::MultilineOption);
        QStringList bad = offenders("pdf", widgets) + offenders("documents", widgets);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }
};

QTEST_MAIN(TestLayers)
#include "tst_layers.moc"
