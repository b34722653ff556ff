#include "dialogplace.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

void PlaceInMiddle(QDialog& dialog)
{
    const auto place = [&dialog] {
        const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        // A parent not yet on the screen has no place to go by.
        const bool placedParent
            = parent && parent->windowHandle() && parent->windowHandle()->isExposed();
        const QRect over = placedParent ? parent->frameGeometry() : room;
        QRect placed(QPoint(), dialog.frameGeometry().size());
        placed.moveCenter(over.center());
        placed.moveLeft(std::clamp(
            placed.left(), room.left(), std::max(room.left(), room.right() - placed.width())));
        placed.moveTop(std::clamp(
            placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height())));
        dialog.move(placed.topLeft());
    };
    dialog.adjustSize();
    place();
    QTimer::singleShot(0, &dialog, place);
    // Once more after the desktop framed it, should it have placed the box elsewhere.
    constexpr int kFramingMs = 250;
    QTimer::singleShot(kFramingMs, &dialog, place);
}
