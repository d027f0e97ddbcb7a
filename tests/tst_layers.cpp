// Arrows point down only: nothing under src/core/ includes a screen or a record
// of the business domain, the kit's families never include the umbrella header,
// the document code links no widgets, and pages and widgets send no request of
// their own making (they call the request classes of src/services/).
#include <QDir>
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

    void widgetsSendThroughRequestClasses()
    {
        const QRegularExpression call(QStringLiteral(
            "\\bHttp::(send|answer|message|write)\\s*\\(|\\bApiRequest(::\\w+\\s*\\(|\\s+\\w+\\s*[=;])"));
        const QString src = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/"));
        QStringList bad;
        for (const QString &file : offenders("screens", call) + offenders("core/widgets", call))
            bad << QDir(src).relativeFilePath(QDir::cleanPath(file));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void coreIncludesNoDomainModel()
    {
        // The invoice and settlement dialogs and the sales entries live beside the
        // screens (screens/admin/shared/), not in the kit.
        const QStringList bad = offenders("core", QRegularExpression(QStringLiteral("^\\s*#\\s*include\\s+\"models/"),
                                                                     QRegularExpression::MultilineOption));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void kitFamiliesIncludeNoUmbrella()
    {
        // page_kit.h includes every family; a family including it back is a loop.
        const QString kit = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/");
        QFile umbrella(kit + QStringLiteral("core/widgets/kit/page_kit.h"));
        QVERIFY(umbrella.open(QIODevice::ReadOnly));
        const QRegularExpression include(QStringLiteral("^#include \"(core/widgets/kit/\\w+\\.h)\""),
                                         QRegularExpression::MultilineOption);
        QStringList families;
        for (auto it = include.globalMatch(QString::fromUtf8(umbrella.readAll())); it.hasNext();)
            families << it.next().captured(1);
        QVERIFY(families.size() > 5);
        QStringList bad;
        for (const QString &family : std::as_const(families)) {
            QFile f(kit + family);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(family));
            if (QString::fromUtf8(f.readAll()).contains(QStringLiteral("#include \"core/widgets/kit/page_kit.h\"")))
                bad << family;
        }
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
