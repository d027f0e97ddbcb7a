#pragma once

// Several test classes share one program (tests/CMakeLists.txt): each registers itself under its
// source's name (tst_<name>), and the program runs the one its first argument names, as its own
// program did, from its own QApplication (or QCoreApplication), with QtTest's arguments after it.
// The program passes the test's name as argv[0], so the application name stays the test's.
#include <QtTest/qtest.h>

namespace TestMain {
using Runner = int (*)(int argc, char *argv[]);
// `file` is the registering source (__FILE__); its name without folder and extension names the test.
bool add(const char *file, Runner run);
} // namespace TestMain

// Qt's QTEST_MAIN, less its `int main`.
#define MIRVOLA_TEST_RUNNER(TestObject, ...)                                                                           \
    static int mirvolaRun_##TestObject(int argc, char *argv[])                                                         \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    [[maybe_unused]] static const bool mirvolaAdded_##TestObject = TestMain::add(__FILE__, mirvolaRun_##TestObject);

#define MIRVOLA_TEST_MAIN(TestObject) MIRVOLA_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
#define MIRVOLA_TEST_GUILESS_MAIN(TestObject) MIRVOLA_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
