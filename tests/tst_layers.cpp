// Arrows point down only: nothing under src/core/ includes a screen or a record
// of the business domain, no file includes an umbrella header of the kit,
// the document code links no widgets, and pages and widgets send no request of
// their own making (they call the request classes of src/services/).
#include "support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

    // The functions of `source` (bodies between a "{" and a "}" at the line's
    // start) that read a member (m_...) or `this` after the statement of their
    // first co_await: a request class used as a temporary is gone by then.
    static QStringList membersAfterSuspension(const QString &source)
    {
        QStringList out;
        const QStringList lines = source.split(QLatin1Char('\n'));
        const QRegularExpression member(QStringLiteral("\\bm_\\w+|\\bthis\\b"));
        QString head;
        QString body;
        bool inBody = false;
        for (const QString &line : lines) {
            if (!inBody && line == QLatin1String("{")) {
                inBody = true;
                body.clear();
                continue;
            }
            if (inBody && line == QLatin1String("}")) {
                inBody = false;
                const qsizetype await = body.indexOf(QLatin1String("co_await"));
                const qsizetype after = await < 0 ? -1 : body.indexOf(QLatin1Char(';'), await);
                if (after >= 0 && member.match(body.mid(after)).hasMatch())
                    out << head.trimmed();
                continue;
            }
            if (inBody)
                body += line + QLatin1Char('\n');
            else if (!line.trimmed().isEmpty())
                head = line;
        }
        return out;
    }

    static QRegularExpression umbrellaInclude()
    {
        return QRegularExpression(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^<>\"]*/)?page_kit\\.h[>\"]"),
                                  QRegularExpression::MultilineOption);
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
            "\\bHttp::(send|sendWrite|read|write)\\s*[<(]|\\bApiRequest(::\\w+\\s*\\(|\\s+\\w+\\s*[=;])"));
        const QString src = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/"));
        QStringList bad;
        for (const QString &file : offenders("screens", call) + offenders("core/widgets", call))
            bad << QDir(src).relativeFilePath(QDir::cleanPath(file));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void servicesReadAndWriteThroughTheLayer()
    {
        // A read goes through Http::read, a write through Http::write (or its
        // sending, for the writes that read the status themselves): no service
        // checks a status by hand. Signing in and the password's recovery read
        // their raw statuses, and the pharmacy's refusal carries the reply's body.
        const QRegularExpression raw(QStringLiteral("\\bHttp::send\\s*\\("));
        QStringList bad;
        for (const QString &file : offenders("services", raw))
            if (!file.endsWith(QStringLiteral("/session_requests.cpp")))
                bad << QFileInfo(file).fileName();
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    // A request class is used as a temporary (`ApiVenteService(this).panier()`):
    // its methods read the instance before their first suspension, never after.
    // The printer service lives as long as the application and guards itself.
    void requestClassesReadThemselvesBeforeSuspending()
    {
        QVERIFY(
            !membersAfterSuspension(QStringLiteral("QCoro::Task<int> A::f()\n{\n    const int v = co_await g(m_owner);"
                                                   "\n    co_return m_kind;\n}\n"))
                 .isEmpty());
        QVERIFY(membersAfterSuspension(QStringLiteral("QCoro::Task<int> A::f()\n{\n    const int k = m_kind;\n"
                                                      "    co_return co_await g(m_owner, k);\n}\n"))
                    .isEmpty());
        QStringList bad;
        QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/services"), {"*.cpp"}, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (it.fileName() == QLatin1String("printer_service.cpp") || !f.open(QIODevice::ReadOnly))
                continue;
            for (const QString &function : membersAfterSuspension(QString::fromUtf8(f.readAll())))
                bad << it.fileName() + QStringLiteral(": ") + function;
        }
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
        // Every header of the kit folder, so a family added later is covered too.
        const QString kit = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/core/widgets/kit/");
        const QStringList families = QDir(kit).entryList({"*.h"}, QDir::Files);
        QVERIFY(families.size() > 5);
        QStringList bad;
        for (const QString &family : families) {
            QFile f(kit + family);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(family));
            if (umbrellaInclude().match(QString::fromUtf8(f.readAll())).hasMatch())
                bad << family;
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void noFileIncludesAnUmbrella()
    {
        // Each file names the families it uses; an include of everything at once
        // hides what a page depends on.
        const QString root = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/.."));
        QVERIFY(!QFile::exists(root + QStringLiteral("/src/core/widgets/kit/page_kit.h")));
        int read = 0;
        QStringList bad;
        for (const QString &folder : {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench")}) {
            QDirIterator it(root + QLatin1Char('/') + folder, {"*.h", "*.cpp"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                ++read;
                if (umbrellaInclude().match(QString::fromUtf8(f.readAll())).hasMatch())
                    bad << QDir(root).relativeFilePath(it.filePath());
            }
        }
        QVERIFY(read > 100);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    }

    void umbrellaIncludeIsRecognised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("umbrella");
        QTest::newRow("kit path") << QStringLiteral("#include \"core/widgets/kit/page_kit.h\"\n") << true;
        QTest::newRow("bare name") << QStringLiteral("#include \"page_kit.h\"\n") << true;
        QTest::newRow("angle brackets") << QStringLiteral("#include <core/widgets/kit/page_kit.h>\n") << true;
        QTest::newRow("spaced directive") << QStringLiteral("int a;\n  #  include \"kit/page_kit.h\"\n") << true;
        QTest::newRow("a family") << QStringLiteral("#include \"core/widgets/kit/pager.h\"\n") << false;
        QTest::newRow("longer name") << QStringLiteral("#include \"core/widgets/kit/my_page_kit.h\"\n") << false;
        QTest::newRow("in a comment") << QStringLiteral("// page_kit.h is gone\n") << false;
    }

    void umbrellaIncludeIsRecognised()
    {
        QFETCH(QString, text);
        QFETCH(bool, umbrella);
        QCOMPARE(umbrellaInclude().match(text).hasMatch(), umbrella);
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

MIRVOLA_TEST_MAIN(TestLayers)
#include "tst_layers.moc"
