#pragma once
// Starting outside programs and opening documents or web addresses. A program is always
// started with its argument list, never through a shell, so no text from a box or a row can
// become a command. Nothing waits for what is started, but for Run.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace launcher {

// Starts the program detached; false when it could not be started.
bool Start(const QString& program, const QStringList& arguments = {},
    const QString& workingDirectory = {});

// How a program run to its end finished.
struct Finished {
    bool started = false;
    int exitCode = -1; // -1 when it crashed or was stopped at the time limit
    QString errorText; // what it wrote to stderr
    bool ok() const { return started && exitCode == 0; }
};
// Runs the program and waits for its end, at most timeoutMs; recorded as Start is, a
// recording answering its result as exit status 0 or 1.
Finished Run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// Opens a file with the desktop's program for it, or a web address in the browser.
// A text that is neither an existing file nor an address with a scheme is read as an address
// ("www.example.com" becomes http://www.example.com).
bool OpenDocument(const QString& fileOrAddress);
bool OpenUrl(const QUrl& url);

// What opens documents: xdg-open by default; the windowed programs install the desktop
// services of the toolkit.
void SetDocumentOpener(std::function<bool(const QUrl&)> opener);

// One recorded start: a program with its arguments, or a document (program empty).
struct Launch {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QUrl document;
};

// While one lives, nothing is started: every start and open is recorded and answers result.
class Recording {
public:
    explicit Recording(bool result = true);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    QList<Launch> launches() const;
    void setResult(bool result);
    void clear();
};

} // namespace launcher
