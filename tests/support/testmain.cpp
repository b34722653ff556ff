// The main of every test program: picks the registered test that the first argument
// names and runs it as if it were the program.
#include "testenv.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace testenv {
namespace {

std::map<std::string, Entry>& Entries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

QStringList& Self()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

bool Register(const char* file, Entry entry)
{
    const std::string name
        = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString();
    if (!Entries().emplace(name, entry).second) {
        std::fprintf(stderr, "two tests are named %s\n", name.c_str());
        std::abort();
    }
    return true;
}

QStringList SelfArguments()
{
    return Self();
}

} // namespace testenv

int main(int argc, char** argv)
{
    auto& entries = testenv::Entries();
    auto chosen = argc > 1 ? entries.find(argv[1]) : entries.end();
    if (chosen != entries.end()) {
        testenv::Self() = { QString::fromLocal8Bit(argv[1]) };
        // The test sees its own name as the program's (the application name) and its options.
        argv[1] = argv[0];
        --argc;
        ++argv;
    } else if (entries.size() == 1) {
        chosen = entries.begin();
    } else {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]; the tests:\n", argv[0]);
        for (const auto& entry : entries)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The program's own folder with the test's name: Qt takes the application name from it.
    static std::string name;
    const char* slash = std::strrchr(argv[0], '/');
    name = (slash ? std::string(argv[0], std::size_t(slash + 1 - argv[0])) : std::string())
        + chosen->first;
    argv[0] = name.data();
    return chosen->second(argc, argv);
}
