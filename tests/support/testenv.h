#pragma once
// Every test process gets its own program folder, registry and per-user settings
// before anything reads them, so tests never touch the user's files and run in parallel.
// CMake's tavelle_tests() makes one program of a folder's tst_*.cpp (a new file needs no
// CMake line) and one CTest test per file; CTest sets QT_QPA_PLATFORM=offscreen and
// TAVELLE_BIN_DIR. A file ends with TAVELLE_TEST_MAIN(Class), or TAVELLE_TEST_ENTRY(function)
// for a main of its own; a test that starts itself again as a child passes SelfArguments()
// first.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>

namespace testenv {

// Points TAVELLE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into a fresh temporary folder.
void Init();
// That temporary folder.
QString Dir();
// A file of the source tree (fixtures beside the tests).
QString SourcePath(const QString& relative);

// Writes a file whole, creating its folders; false when it cannot be written.
[[nodiscard]] bool WriteFile(const QString& path, const QByteArray& bytes);
// A file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// The tests of a folder share one program (tests/support/testmain.cpp): each file
// registers its entry under its own file name ("tst_backup"), and CTest runs
// "<program> tst_backup [QtTest options]", one process a test as before.
using Entry = int (*)(int argc, char** argv);
bool Register(const char* file, Entry entry);
// The arguments that start this same test again in a child process of the program
// (QCoreApplication::applicationFilePath()), before the test's own.
QStringList SelfArguments();

} // namespace testenv

#define TAVELLE_TEST_CONCAT2(a, b) a##b
#define TAVELLE_TEST_CONCAT(a, b) TAVELLE_TEST_CONCAT2(a, b)

// Registers a test file's own main (a child-process mode, another application class).
#define TAVELLE_TEST_ENTRY(function)                                                               \
    [[maybe_unused]] static const bool TAVELLE_TEST_CONCAT(tavelleTestEntry, __COUNTER__)          \
        = testenv::Register(__FILE__, function);

// The usual entry: a fresh environment, a QApplication and the test object.
#define TAVELLE_TEST_MAIN(TestObject)                                                              \
    TAVELLE_TEST_ENTRY([](int argc, char** argv) {                                                 \
        testenv::Init();                                                                           \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    })
