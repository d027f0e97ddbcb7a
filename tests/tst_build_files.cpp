// The build configures on any machine: no CMake file of the repository names a folder of
// one system, and no build step runs a program that this project builds (a cross build
// cannot run it; the programs the build runs are host tools, found through a variable).
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The text with its comments blanked (line breaks kept, so that lines still count).
QString withoutComments(const QString &text)
{
    QString out = text;
    bool quoted = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (quoted) {
            // A backslash skips the next character, so an escaped quote inside a string does not
            // end it, and a '#' inside a string is never taken for a comment.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'#') {
            // A bracket comment #[[ ... ]] (or #[=[ ... ]=]) may span lines; a line comment ends at its line.
            static const QRegularExpression open(QStringLiteral("\\G#\\[(=*)\\["));
            // The \G anchor lets the bracket opener match only right at this '#', and the capture
            // holds its equals signs, so "#[==[" must close with "]==]" and not with an earlier
            // "]]".
            const auto m = open.match(out, i);
            // A bracket comment ends at its matching closer, and any other '#' ends at the next
            // line break. In "#[[ and C:\Qt ]] set(a b)" the blanking stops after "]]", so "set(a
            // b)" stays as code.
            const QString close = m.hasMatch() ? QStringLiteral("]%1]").arg(m.captured(1)) : QStringLiteral("\n");
            // An unterminated comment runs to the end of the text. A bracket comment's end moves
            // past its closer so the closer is blanked too. A line comment stops before its '\n',
            // which is kept.
            qsizetype end = out.indexOf(close, i);
            if (end < 0)
                end = out.size();
            else if (m.hasMatch())
                end += close.size();
            // Every character but '\n' becomes a space, so offsets and the line counts from lineOf
            // stay those of the original text.
            for (qsizetype j = i; j < end; ++j)
                if (out.at(j) != u'\n')
                    out[j] = u' ';
            // The loop's ++i then resumes at end, the first character after the comment.
            i = end - 1;
        }
    }
    return out;
}

int lineOf(const QString &text, qsizetype at)
{
    // Counts the line breaks before the offset, plus one. An offset anywhere on the second line
    // gives 2.
    return int(text.left(at).count(u'\n')) + 1;
}

// A path that starts at a folder of one system: /usr/..., /opt/..., C:\... Only at the start of a
// word: ${CMAKE_BINARY_DIR}/lib/ or a URL's /bin/ are not one.
QStringList fixedPaths(const QString &code)
{
    // A hit must start the text or a line (MultilineOption), or follow whitespace, a quote, '(',
    // ';', '=', ':' or '^'. It must then be a listed root folder ending at '/', whitespace, a
    // quote, ')', ';' or the line's end, or a drive letter not preceded by a word character. So
    // "/bin)" and "^/usr/lib" are caught, while "/W4", "}/lib/" and the "/usr" of
    // "example.org/usr" are not.
    static const QRegularExpression path(
        QStringLiteral("(?:^|(?<=[\\s\"'(;=:^]))(?:/(?:usr|opt|bin|sbin|lib|lib32|lib64|etc|var|tmp|home|root|"
                       "srv|mnt|Library|Applications|System)(?=[/\\s\"');]|$)|(?<![A-Za-z0-9_])[A-Za-z]:[\\\\/])"
                       "[^\\s\"')]*"),
        QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = path.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        // Each hit is reported as "line: path".
        out << QStringLiteral("%1: %2").arg(lineOf(code, m.capturedStart())).arg(m.captured());
    }
    return out;
}

// The executables the files declare, as written (a name made of a variable stays that variable).
QSet<QString> executables(const QString &code)
{
    // Matches add_executable, qt_add_executable and qt6_add_executable in any case, and captures
    // the first argument up to whitespace or ')'. A name such as ${name} is kept as written and
    // matches the same spelling in a COMMAND.
    static const QRegularExpression declared(QStringLiteral("\\b(?:qt6?_)?add_executable\\s*\\(\\s*([^\\s)]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<QString> out;
    for (auto it = declared.globalMatch(code); it.hasNext();)
        out.insert(it.next().captured(1));
    return out;
}

// Each add_custom_command or add_custom_target whose COMMAND runs one of `programs`: named as the
// command (CMake puts the built file in its place) or through $<TARGET_FILE:...> anywhere in it.
QStringList buildTimeRuns(const QString &code, const QSet<QString> &programs)
{
    static const QRegularExpression call(QStringLiteral("\\badd_custom_(?:command|target)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    // A token is either a whole quoted string, escapes included and quotes kept, or a run of
    // characters that are neither spaces nor quotes. A quoted "gen" therefore never equals the
    // program gen.
    static const QRegularExpression token(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"|[^\\s\"]+"));
    static const QRegularExpression targetFile(QStringLiteral("\\$<TARGET_FILE:([^>]+)>"));
    // Each of these words ends the current COMMAND's arguments. Only COMMAND itself starts a new
    // one, whose next token is the program it runs.
    static const QSet<QString> keywords = {QStringLiteral("OUTPUT"),
                                           QStringLiteral("COMMAND"),
                                           QStringLiteral("DEPENDS"),
                                           QStringLiteral("BYPRODUCTS"),
                                           QStringLiteral("WORKING_DIRECTORY"),
                                           QStringLiteral("COMMENT"),
                                           QStringLiteral("VERBATIM"),
                                           QStringLiteral("MAIN_DEPENDENCY"),
                                           QStringLiteral("IMPLICIT_DEPENDS"),
                                           QStringLiteral("DEPFILE"),
                                           QStringLiteral("JOB_POOL"),
                                           QStringLiteral("USES_TERMINAL"),
                                           QStringLiteral("APPEND"),
                                           QStringLiteral("SOURCES"),
                                           QStringLiteral("COMMAND_EXPAND_LISTS"),
                                           QStringLiteral("PRE_BUILD"),
                                           QStringLiteral("PRE_LINK"),
                                           QStringLiteral("POST_BUILD"),
                                           QStringLiteral("TARGET"),
                                           QStringLiteral("ALL"),
                                           QStringLiteral("DEPENDS_EXPLICIT_ONLY")};
    QStringList out;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        // The call's arguments, to its closing parenthesis (quoted ones may hold parentheses).
        qsizetype end = m.capturedEnd();
        // Depth starts at 1 for the parenthesis the regex already consumed. Quoted parentheses, as
        // in echo "(start)", do not count.
        int depth = 1;
        for (bool quoted = false; end < code.size() && depth > 0; ++end) {
            const QChar c = code.at(end);
            if (quoted) {
                if (c == u'\\')
                    ++end;
                else if (c == u'"')
                    quoted = false;
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            }
        }
        // After a closed call, end sits one past the closing parenthesis, so this drops that
        // parenthesis and keeps only the arguments.
        const QString args = code.mid(m.capturedEnd(), end - 1 - m.capturedEnd());
        // inCommand: the tokens belong to a COMMAND. first: the next token is that command's
        // program.
        bool inCommand = false, first = false;
        for (auto t = token.globalMatch(args); t.hasNext();) {
            const QString word = t.next().captured();
            if (keywords.contains(word)) {
                // DEPENDS gen, TARGET gen or COMMENT "gen" leave command mode, so naming a program
                // there is not a run.
                inCommand = word == u"COMMAND";
                first = inCommand;
                continue;
            }
            if (!inCommand)
                continue;
            QString ran;
            // A program only counts as the command's first word. In "-E echo gen" it is an
            // argument and is ignored.
            if (first && programs.contains(word))
                ran = word;
            // $<TARGET_FILE:...> counts anywhere in the command, as after "-E env A=1". A
            // library's file is skipped because libraries are never in programs.
            for (auto f = targetFile.globalMatch(word); f.hasNext();) {
                const QString target = f.next().captured(1);
                if (programs.contains(target))
                    ran = target;
            }
            if (!ran.isEmpty())
                out << QStringLiteral("%1: runs %2").arg(lineOf(code, m.capturedStart())).arg(ran);
            first = false;
        }
    }
    return out;
}

// Every CMake file of the repository, outside build folders (those hold a CMakeCache.txt) and
// hidden ones (.git, .cache).
QStringList buildFiles(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    // CMakeLists.txt, CMakePresets.json and any *.cmake file are collected.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
        if (f.fileName() == u"CMakeLists.txt" || f.fileName() == u"CMakePresets.json" || f.suffix() == u"cmake")
            out << f.filePath();
    }
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder is skipped if it is hidden or holds a CMakeCache.txt, which marks a configured
        // build tree. The skipped folder is not descended into either.
        if (sub.fileName().startsWith(u'.') || QFile::exists(sub.filePath() + QStringLiteral("/CMakeCache.txt")))
            continue;
        out << buildFiles(sub.filePath());
    }
    return out;
}

QString read(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty, so it reports nothing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Checks the repository's CMake files for paths tied to one machine and for build steps that run a
// program the project itself builds.
class TestBuildFiles : public QObject
{
    Q_OBJECT

    const QString root = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/.."));

private slots:
    // The rules themselves, on lines that must and must not be caught.
    void rules_data()
    {
        QTest::addColumn<QString>("cmake");
        QTest::addColumn<int>("paths");
        QTest::addColumn<int>("runs");
        QTest::newRow("system font") << "set(f /usr/share/fonts/truetype/x.ttf)" << 1 << 0;
        QTest::newRow("quoted prefix") << "list(APPEND CMAKE_PREFIX_PATH \"/opt/Qt/6.4\")" << 1 << 0;
        // Two drives, one written with escaped backslashes and one with a forward slash.
        QTest::newRow("windows drive") << "set(Qt6_DIR \"C:\\\\Qt\\\\6.4\")\nset(d D:/tools)" << 2 << 0;
        QTest::newRow("regex of a system folder") << "list(FILTER l EXCLUDE REGEX \"^/usr/lib\")" << 1 << 0;
        QTest::newRow("generator expression")
            << "target_link_options(t PRIVATE $<$<BOOL:${X}>:/usr/lib/a.so>)" << 1 << 0;
        QTest::newRow("bare folder") << "find_program(P p HINTS /bin)" << 1 << 0;
        // Both the line comment and the bracket comment are blanked before the rules run, so
        // neither path is found.
        QTest::newRow("comment") << "# once read from /usr/share/fonts\n#[[ and C:\\Qt ]] set(a b)" << 0 << 0;
        // "}/lib" and "}/bin" are not caught, because '}' is not a character a path may follow.
        QTest::newRow("build folder") << "set(o ${CMAKE_BINARY_DIR}/lib/x ${CMAKE_SOURCE_DIR}/bin/y)" << 0 << 0;
        QTest::newRow("source filter") << "list(FILTER S EXCLUDE REGEX \"/platform/windows/\")" << 0 << 0;
        QTest::newRow("msvc flags") << "target_compile_options(t PRIVATE /W4 $<$<BOOL:${W}>:/WX> \"/FI${d}/a.h\")" << 0
                                    << 0;
        QTest::newRow("relative install") << "install(TARGETS t RUNTIME DESTINATION bin/platforms)\n"
                                             "set(r \"$ORIGIN/../lib\")\nset(u https://example.org/usr/bin)"
                                          << 0 << 0;
        QTest::newRow("own program as command") << "add_executable(gen g.cpp)\n"
                                                   "add_custom_command(OUTPUT o COMMAND gen o DEPENDS gen)"
                                                << 0 << 1;
        QTest::newRow("own program by its file")
            << "qt_add_executable(gen g.cpp)\nadd_custom_command(OUTPUT o\n"
               "  COMMAND ${CMAKE_COMMAND} -E env A=1 $<TARGET_FILE:gen> o VERBATIM)"
            << 0 << 1;
        QTest::newRow("after its build") << "add_executable(gen g.cpp)\n"
                                            "add_custom_command(TARGET gen POST_BUILD COMMAND gen --check)"
                                         << 0 << 1;
        // The declared name stays ${name}, so the second COMMAND's first word matches it. The
        // quoted "(start)" does not close the call early.
        QTest::newRow("second command of a target")
            << "add_executable(${name} ${src})\nadd_custom_target(all_${name} ALL\n"
               "  COMMAND ${CMAKE_COMMAND} -E echo \"(start)\"\n  COMMAND ${name} --self-test)"
            << 0 << 1;
        // The first word is a variable that names no declared executable, and DEPENDS gen is
        // outside any COMMAND.
        QTest::newRow("host tool")
            << "add_executable(gen g.cpp)\n"
               "add_custom_command(OUTPUT o COMMAND ${GEN_HOST_TOOL} o DEPENDS gen ${GEN_HOST_TOOL})"
            << 0 << 0;
        QTest::newRow("name as an argument")
            << "add_executable(gen g.cpp)\n"
               "add_custom_command(OUTPUT gen.txt COMMAND ${CMAKE_COMMAND} -E echo gen "
               "COMMENT \"gen\")"
            << 0 << 0;
        QTest::newRow("a library's file")
            << "add_executable(gen g.cpp)\nadd_library(lib a.cpp)\n"
               "add_custom_target(t COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:lib> d)"
            << 0 << 0;
        // add_test is not a custom command, so its COMMAND is never scanned.
        QTest::newRow("run by a test") << "add_executable(gen g.cpp)\nadd_test(NAME g COMMAND gen)" << 0 << 0;
        QTest::newRow("other compiler") << "add_executable(gen g.cpp)\nadd_custom_command(OUTPUT d.exe\n"
                                           "  COMMAND ${MINGW_CXX} -O1 d.cpp -o d.exe)"
                                        << 0 << 0;
    }

    void rules()
    {
        QFETCH(QString, cmake);
        QFETCH(int, paths);
        QFETCH(int, runs);
        // The snippet is scanned as the real files are: comments blanked first, with programs
        // taken from the snippet's own declarations.
        const QString code = withoutComments(cmake);
        const QStringList foundPaths = fixedPaths(code);
        const QStringList foundRuns = buildTimeRuns(code, executables(code));
        // On a wrong count, the message lists what was found.
        QVERIFY2(foundPaths.size() == paths, qPrintable(foundPaths.join(QStringLiteral("; "))));
        QVERIFY2(foundRuns.size() == runs, qPrintable(foundRuns.join(QStringLiteral("; "))));
    }

    void repositoryFiles()
    {
        // root is the folder above the tests' source folder, the repository root.
        const QStringList files = buildFiles(root);
        // The repository's own files were found, and only those.
        QVERIFY(files.contains(root + QStringLiteral("/CMakeLists.txt")));
        QVERIFY(files.contains(root + QStringLiteral("/cmake/Resources.cmake")));
        QVERIFY(files.contains(root + QStringLiteral("/tools/CMakeLists.txt")));
        // No file from a CMakeFiles folder, which only generated trees hold, may slip past the
        // build-folder skip.
        for (const QString &f : files)
            QVERIFY2(!f.contains(QStringLiteral("/CMakeFiles/")), qPrintable(f));

        // Programs are gathered from all files before any check, because a file may run an
        // executable declared in another.
        QSet<QString> programs;
        QHash<QString, QString> code;
        for (const QString &f : files) {
            code[f] = withoutComments(read(f));
            programs.unite(executables(code[f]));
        }
        // Confirms that declaration matching works on the real tree, so an empty programs set
        // cannot pass the run check unnoticed.
        QVERIFY(programs.contains(QStringLiteral("mirvola")));

        QStringList bad;
        for (const QString &f : files) {
            // Findings are named relative to the root, and all of them are reported in one
            // failure.
            const QString name = QDir(root).relativeFilePath(f);
            for (const QString &p : fixedPaths(code[f]))
                bad << name + QLatin1Char(':') + p;
            for (const QString &r : buildTimeRuns(code[f], programs))
                bad << name + QLatin1Char(':') + r;
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
};

MIRVOLA_TEST_GUILESS_MAIN(TestBuildFiles)
#include "tst_build_files.moc"
