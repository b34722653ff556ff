#pragma once
// Windows of later folders are opened by name, so the shell builds and runs before they
// exist. Each window exists once: created on first use, shown again thereafter, until it
// is closed with WA_DeleteOnClose or unloaded.
#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

using WindowFactory = std::function<QWidget*()>;

void RegisterWindow(const QString& name, WindowFactory factory);
// The window built afresh for each opening and deleted when it closes.
template <class Window> void RegisterFreshWindow(const QString& name)
{
    RegisterWindow(name, [] {
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(window);
    });
}
bool HasWindow(const QString& name);

// Child windows open in this area; dialogs (QDialog) and windows without an area open on
// their own.
void SetWindowArea(QMdiArea* area);

// The window, created hidden when not loaded yet; nullptr for an unregistered name.
QWidget* LoadWindow(const QString& name);
// The loaded window, or nullptr; creates nothing.
QWidget* LoadedWindow(const QString& name);

enum class ShowMode { Modeless, Modal };
// Shows the window and brings it to the front; an unregistered name says it is not
// available. Modal waits until the window closes, whatever its kind (a child window of the
// area is waited for but does not block the others); a window already open is only
// brought to the front. The window, or nullptr.
QWidget* ShowWindow(const QString& name, ShowMode mode = ShowMode::Modeless);

// Closes and deletes one or every loaded window (the program's end).
void UnloadWindow(const QString& name);
void UnloadAllWindows();
