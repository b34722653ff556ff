#pragma once
// What a user would see cut in a window: labels, buttons, group titles, tabs, headings and
// the title wider than the room they are given.
#include "testenv.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

QStringList CutCaptions(QWidget* window);

// The boxes a user can type in or choose from that a form lays out without a label beside
// them (a row of a QFormLayout whose label is missing or empty, unless its box goes on with
// a box of the same kind just above it).
QStringList UnlabelledBoxes(QWidget* window);

// Waits until the shown window is laid out (its pending layouts done), framed by the
// desktop and placed again by the program's window fit: on a display with a window manager
// the frame (title bar, borders) comes a moment after the window is mapped, and the window
// may move once more; offscreen there is none. False when no frame came in time.
bool WaitUntilPlaced(QWidget* window, int timeoutMs = 30000);

// Paints what the test just changed in the window at once, so that a screen taken next shows
// the window as it is now, not what the screen held before its last change.
void DrawNow(QWidget* window);

// Offscreen, as every test runs, the screen of an office display (the smallest, 1280x800,
// unless told) instead of the platform's 800x600, so windows open at their own size. Call
// after testenv::Init() and before the QApplication is made; a real display stays as it is.
void UseOfficeScreen(const QSize& size = QSize(1280, 800));

// Empty when a picker shown at `shown` lies whole on its box's screen, beside the box's left
// end and just below the box (or, with below false, just above it); else where it was.
QString PickerNotByItsBox(const QWidget* box, const QRect& shown, bool below);

// The data of a picker placement test on the office's screen: the box's screen point
// (boxAt) and whether the picker fits below it (below), mid-screen, at the foot and at the
// right edge.
void AddPickerPlaceRows();

// Moves the box's window so that the box's top left corner is at that screen point.
void MoveBoxTo(QWidget* box, const QPoint& at);

// Stands in for a picker a window places before it opens it (an account list): of a
// calendar's size (kSize), it records where it was placed (shownAt) and closes without a pick.
class PlacedPickerDouble : public QDialog {
public:
    static constexpr QSize kSize { 250, 180 };
    static inline QPoint shownAt;
    QSize sizeHint() const override { return kSize; }
    int exec() override
    {
        shownAt = pos();
        return Rejected;
    }
};

// The usual entry (testenv.h's TAVELLE_TEST_MAIN) on the office's screen.
#define TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestObject)                                             \
    TAVELLE_TEST_ENTRY([](int argc, char** argv) {                                                 \
        testenv::Init();                                                                           \
        UseOfficeScreen();                                                                         \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    })
