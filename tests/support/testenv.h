#pragma once
// Every test process gets its own program folder, registry and per-user settings
// before anything reads them, so tests never touch the user's files and run in parallel.
#include <QApplication>
#include <QString>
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

} // namespace testenv

#define TAVELLE_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        testenv::Init();                                                                           \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
