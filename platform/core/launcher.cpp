/*
 * Starts outside programs and hands documents and addresses to an opener, around one shared state.
 * Start, Run and OpenUrl look at the recording flag first; while it is set they note the call and
 * answer with the recording's result. OpenDocument only turns its text into a URL and passes it to
 * OpenUrl, where it is recorded. Otherwise QProcess runs the program, and a URL goes to the
 * installed opener, or to xdg-open when there is none.
 */
#include "launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace launcher {
namespace {

struct State {
    std::function<bool(const QUrl&)> opener;
    bool recording = false;
    bool result = true;
    QList<Launch> launches;
};

State& S()
{
    static State state;
    return state;
}

bool XdgOpen(const QUrl& url)
{
    // A local file goes as a plain path, so a blank in its name does not become %20; an address
    // goes fully encoded.
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return QProcess::startDetached(QStringLiteral("xdg-open"), { target });
}

} // namespace

bool Start(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    if (S().recording) {
        S().launches << Launch { program, arguments, workingDirectory, {} };
        return S().result;
    }
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDirectory);
}

Finished Run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    if (S().recording) {
        S().launches << Launch { program, arguments, {}, {} };
        return { true, S().result ? 0 : 1, S().result ? QString() : QStringLiteral("refused") };
    }
    Finished finished;
    if (program.isEmpty())
        return finished;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return finished;
    finished.started = true;
    // A killed process ends with CrashExit, so exitCode keeps its -1 while started stays true.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    if (process.exitStatus() == QProcess::NormalExit)
        finished.exitCode = process.exitCode();
    finished.errorText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return finished;
}

bool OpenDocument(const QString& fileOrAddress)
{
    const QString text = fileOrAddress.trimmed();
    if (text.isEmpty())
        return false;
    if (QFileInfo::exists(text))
        return OpenUrl(QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()));
    return OpenUrl(QUrl::fromUserInput(text, QDir::currentPath()));
}

bool OpenUrl(const QUrl& url)
{
    if (S().recording) {
        S().launches << Launch { {}, {}, {}, url };
        return S().result;
    }
    if (!url.isValid())
        return false;
    return S().opener ? S().opener(url) : XdgOpen(url);
}

void SetDocumentOpener(std::function<bool(const QUrl&)> opener)
{
    S().opener = std::move(opener);
}

Recording::Recording(bool result)
{
    // This is a flag, not a count: the end of an inner Recording would end the outer one too, so
    // only one may live at a time.
    S().recording = true;
    S().result = result;
    S().launches.clear();
}

Recording::~Recording()
{
    S().recording = false;
    S().launches.clear();
}

QList<Launch> Recording::launches() const
{
    return S().launches;
}
void Recording::setResult(bool result)
{
    S().result = result;
}
void Recording::clear()
{
    S().launches.clear();
}

} // namespace launcher
