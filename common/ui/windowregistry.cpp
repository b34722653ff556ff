#include "windowregistry.h"

#include "msgbox.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <malloc.h>

namespace {

// A closed window's memory goes back to the system, not only to the heap: a long list or
// report is tens of megabytes the allocator would otherwise keep for the rest of the run.
void GiveBackFreedMemory()
{
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        malloc_trim(0);
    });
}

struct Entry {
    WindowFactory factory;
    QPointer<QWidget> window;
};

struct State {
    QHash<QString, Entry> entries;
    QPointer<QMdiArea> area;
};

State& S()
{
    static State state;
    return state;
}

QMdiSubWindow* FrameOf(QWidget* window)
{
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

void BringToFront(QWidget* window)
{
    if (QMdiSubWindow* frame = FrameOf(window)) {
        frame->show();
        window->show();
        S().area->setActiveSubWindow(frame);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

// Ends a loop once the window is closed: hidden (itself or its frame) or deleted.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* window, QEventLoop* loop) : m_window(window), m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A minimised window is hidden too, but still visible as Qt counts it.
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this, [this] { if (!m_window || !m_window->isVisible()) m_loop->quit(); },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop* m_loop;
};

// Waits until the window closes, as a modal dialog's exec does, for any kind of window.
void ShowAndWait(QWidget* window)
{
    const bool own = window->isWindow();
    if (own)
        window->setWindowModality(Qt::ApplicationModal);
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    CloseWatcher watcher(window, &loop);
    BringToFront(window);
    if (window->isVisible())
        loop.exec();
    if (guard && own)
        guard->setWindowModality(Qt::NonModal);
}

} // namespace

void RegisterWindow(const QString& name, WindowFactory factory)
{
    S().entries[name].factory = std::move(factory);
}

bool HasWindow(const QString& name)
{
    return S().entries.contains(name);
}

void SetWindowArea(QMdiArea* area)
{
    S().area = area;
}

QWidget* LoadedWindow(const QString& name)
{
    const auto it = S().entries.constFind(name);
    return it == S().entries.cend() ? nullptr : it->window.data();
}

QWidget* LoadWindow(const QString& name)
{
    const auto it = S().entries.find(name);
    if (it == S().entries.end())
        return nullptr;
    if (!it->window) {
        // The area as it was before: a window that makes the area while it is created (a
        // program's main window) is not put into it.
        QMdiArea* area = S().area;
        QWidget* window = it->factory ? it->factory() : nullptr;
        if (!window)
            return nullptr;
        if (window->objectName().isEmpty())
            window->setObjectName(name);
        QObject::connect(window, &QObject::destroyed, [] { GiveBackFreedMemory(); });
        if (area && area == S().area && !qobject_cast<QDialog*>(window)) {
            QMdiSubWindow* frame = area->addSubWindow(window);
            // The frame goes with its window, so that a closed window is created afresh.
            QObject::connect(window, &QObject::destroyed, frame, &QObject::deleteLater);
            frame->hide();
        }
        it->window = window;
    }
    return it->window;
}

QWidget* ShowWindow(const QString& name, ShowMode mode)
{
    if (!HasWindow(name)) {
        MsgBox(QStringLiteral("%1 is not available.").arg(name), vbOKOnly | vbInformation);
        return nullptr;
    }
    QWidget* window = LoadWindow(name);
    if (!window)
        return nullptr;
    // A window already open comes to the front; a modal one is not entered a second time.
    if (window->isVisible() || mode == ShowMode::Modeless) {
        BringToFront(window);
        return window;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->exec();
    else
        ShowAndWait(window);
    return LoadedWindow(name);
}

void UnloadWindow(const QString& name)
{
    const auto it = S().entries.find(name);
    if (it == S().entries.end() || !it->window)
        return;
    QWidget* window = it->window;
    it->window = nullptr;
    if (QMdiSubWindow* frame = FrameOf(window))
        delete frame;
    else
        delete window;
}

void UnloadAllWindows()
{
    const QStringList names = S().entries.keys();
    for (const QString& name : names)
        UnloadWindow(name);
}
