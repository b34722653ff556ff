#include "windowfit.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

// Room the window manager's frame takes before a frame is known (title bar, borders).
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 32;
// The title bar's own buttons and icon beside the title.
constexpr int kTitleButtons = 120;
// How long a desktop takes to frame and place a window that was just shown.
constexpr int kFramingMs = 250;
// Where the program placed a window it shows, until the desktop has framed it.
constexpr const char* kPlacedAt = "tavellePlacedAt";

QRect Fitted(QRect geometry, const QRect& room, const QSize& minimum)
{
    geometry.setWidth(std::max(std::min(geometry.width(), room.width()), minimum.width()));
    geometry.setHeight(std::max(std::min(geometry.height(), room.height()), minimum.height()));
    if (geometry.right() > room.right())
        geometry.moveRight(room.right());
    if (geometry.bottom() > room.bottom())
        geometry.moveBottom(room.bottom());
    if (geometry.left() < room.left())
        geometry.moveLeft(room.left());
    if (geometry.top() < room.top())
        geometry.moveTop(room.top());
    return geometry;
}

class WindowFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool window
            = widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog;
        if (event->type() == QEvent::Show && (window || qobject_cast<QMdiSubWindow*>(widget))) {
            FitWindow(widget);
            // The desktop frames and places the window only after it is mapped.
            if (window) {
                widget->setProperty(kWindowFitPending, true);
                QTimer::singleShot(kFramingMs, widget, [widget] {
                    widget->setProperty(kWindowFitPending, QVariant());
                    // A desktop that placed the window elsewhere all the same is overruled.
                    const QVariant placed = widget->property(kPlacedAt);
                    widget->setProperty(kPlacedAt, QVariant());
                    if (placed.isValid() && widget->isVisible()
                        && widget->pos() != placed.toPoint())
                        widget->move(placed.toPoint());
                    KeepFrameOnScreen(widget);
                });
            }
        } else if (event->type() == QEvent::Move && window && widget->isVisible())
            KeepFrameOnScreen(widget);
        return false;
    }

private:
    // Once the desktop has framed and placed a window, a title bar it put past the screen's
    // edge is brought back, so the window can still be moved and closed.
    static void KeepFrameOnScreen(QWidget* window)
    {
        const QRect frame = window->frameGeometry();
        const QScreen* screen = window->screen();
        if (!window->isVisible() || frame == window->geometry() || !screen)
            return;
        const QRect available = screen->availableGeometry();
        QPoint shift;
        if (frame.top() < available.top())
            shift.setY(available.top() - frame.top());
        if (frame.left() < available.left() - kFrameWidth / 2)
            shift.setX(available.left() - frame.left());
        else if (frame.right() > available.right() && frame.width() <= available.width())
            shift.setX(available.right() - frame.right());
        // A frame taller than guessed stands past the bottom: moved up where there is room
        // above, else the window is made as much shorter.
        const int below = frame.bottom() + shift.y() - available.bottom();
        if (below > 0) {
            const int up = std::max(0, std::min(below, frame.top() + shift.y() - available.top()));
            shift.ry() -= up;
            if (below > up && window->height() - (below - up) >= window->minimumHeight())
                window->resize(window->width(), window->height() - (below - up));
        }
        if (!shift.isNull())
            window->move(window->pos() + shift);
    }
};

} // namespace

void FitWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window)) {
        QMdiArea* area = frame->mdiArea();
        if (!area)
            return;
        const QRect room = area->viewport()->rect();
        const QRect fitted = Fitted(frame->geometry(), room, frame->minimumSize());
        if (fitted != frame->geometry())
            frame->setGeometry(fitted);
        return;
    }
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const int titleWidth
        = window->fontMetrics().horizontalAdvance(window->windowTitle()) + kTitleButtons;
    if (window->width() < titleWidth && window->maximumWidth() >= titleWidth)
        window->resize(std::min(titleWidth, available.width() - kFrameWidth), window->height());
    const QRect room = available.adjusted(
        kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, -kFrameWidth / 2, -kFrameWidth / 2);
    const QRect fitted = Fitted(window->geometry(), room, window->minimumSize());
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    // A window placed by the program is kept on the screen. Any other is placed here, over
    // its parent window or in the middle of the screen: left to itself a desktop may put a
    // window without a parent in the screen's corner. One that takes the screen's height is
    // left to the desktop, which knows its frame.
    if (!window->testAttribute(Qt::WA_Moved)) {
        if (fitted.height() + kFrameHeight >= available.height())
            return;
        const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        // A parent not yet on the screen has no place to go by.
        const bool placedParent
            = parent && parent->windowHandle() && parent->windowHandle()->isExposed();
        const QRect over = placedParent ? parent->frameGeometry() : available;
        QRect placed(QPoint(), fitted.size());
        placed.moveCenter(over.center());
        window->move(Fitted(placed, room, window->minimumSize()).topLeft());
        window->setProperty(kPlacedAt, window->pos());
    } else if (fitted.topLeft() != window->geometry().topLeft()) {
        // Fitted is where the window's inside goes; move() places its frame, which stands
        // above and left of it by the title bar and border once the desktop has framed it.
        // Moving the frame to the inside's place walked a framed window down by its title
        // bar at every show.
        window->move(window->pos() + (fitted.topLeft() - window->geometry().topLeft()));
    }
}

void FitChildToSize(QWidget* window, const QSize& size)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame || !frame->mdiArea()) {
        FitWindow(window);
        return;
    }
    // The title bar and borders of the frame around the window.
    const QSize decorations = frame->size() - window->size();
    frame->resize(size + decorations);
    FitWindow(frame);
}

void InstallWindowFit()
{
    static WindowFitFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new WindowFitFilter(qApp);
    qApp->installEventFilter(filter);
}
