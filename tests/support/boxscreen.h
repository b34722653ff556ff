#pragma once
// With TAVELLE_SCREENS set to a folder: the screen as the clerk saw the last box the test
// answered (its window below it, the box as the windowed programs show it), saved as
// <name>.png. Nothing without the variable.
#include "modaldriver.h"
#include "msgbox.h"
#include "msgboxpresenter.h"
#include "windowcheck.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QtTest>

inline void SaveBoxScreen(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SCREENS");
    const QList<msgbox::Box> shown = msgbox::Shown();
    if (dir.isEmpty() || shown.isEmpty())
        return;
    if (window) {
        window->show();
        window->raise();
        WaitUntilPlaced(window->window());
    }
    OnNextModal([&](QDialog* box) {
        // Mapped, framed and painted before the screen is taken.
        (void)QTest::qWaitForWindowExposed(box);
        WaitUntilPlaced(box);
        DrawNow(box);
        QTest::qWait(300);
        QPixmap screen = QGuiApplication::platformName() == u"xcb"
            ? box->screen()->grabWindow(0)
            : box->grab();
        screen.save(QDir(dir).filePath(name + ".png"));
    });
    WidgetPresenter presenter;
    presenter.showMessage(shown.last());
}

// With TAVELLE_SCREENS set: the window as it stands (a refusal in its status panel, a list
// that could not be read), saved as <name>.png. Nothing without the variable.
inline void SaveWindowScreen(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SCREENS");
    if (dir.isEmpty() || !window)
        return;
    window->show();
    window->raise();
    WaitUntilPlaced(window->window());
    DrawNow(window->window());
    window->window()->grab().save(QDir(dir).filePath(name + ".png"));
}
