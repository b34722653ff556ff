#pragma once
// The application object of the windowed programs. Its event dispatch is the one catcher
// above every handler: a VbError or other exception that a handler lets escape is logged
// and shown in the error box, and the program goes on. Handlers that can recover still
// catch their errors themselves.
#include <QApplication>

class ProgramApplication : public QApplication {
    Q_OBJECT
public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// What the catcher does with an escaped error's text: the log, then the error box.
void ReportEscapedError(const QString& text);
