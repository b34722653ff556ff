#pragma once
// Starting companion programs inside a window, handing files to the desktop, finding the
// PDF reader, and the folder part of a path.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// A window handle as the callers pass them around. Handles are given out by HandleOf;
// a handle that was never given out, or whose window is gone, reads as no window.
class Window {
public:
    quintptr hwnd = 0;

    static quintptr HandleOf(QWidget* widget);
    static QWidget* WidgetOf(quintptr handle);

    QString GetText() const;
    QString GetWindowClassName() const;
    // Returns the previous parent's handle (the desktop's for a top-level window), 0 on failure.
    quintptr SetWindowParent(quintptr newParent);
    // First child window of the given window; of the desktop: the first top-level window.
    quintptr GetChildWindow(quintptr handle) const;
    // The next sibling after the given window, 0 when none.
    quintptr NextWindow(quintptr handle) const;
    quintptr DesktopWindow() const;
};

// Starts program with its arguments and shows what it writes to standard output, line by
// line, in a panel captioned title inside parent: the stand-in for pulling the program's
// own window in, which not every Linux display allows. Styles 0 to 5 start the program;
// any other style starts nothing but still pulls in a panel that already has the title.
// Throws VbError when the program cannot be started.
void ShellIntoForm(QWidget* parent, const QString& program, const QStringList& arguments,
    const QString& title, int style);
// The panel that shows the program started under title; null when none is running.
QWidget* ShellPanel(const QString& title);

// "print" sends the file to the default printer with lp; any other verb opens it with the
// desktop's program for it. Failures are silent.
void OpenDocument(const QString& file, QWidget* caller, const QString& verb);

// The PDF reader's program, or the registry lookup's "Error" or empty answer.
QString GetPdfReaderPath();

// The folder part of a path ("/" and "\" both separate); empty without one.
QString GetFolderOfPath(const QString& path);
