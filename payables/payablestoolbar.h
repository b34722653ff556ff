#pragma once
// The payables windows' toolbars: buttons in order, each with its picture number of the main
// window's image list in the property "picture", reporting its position from 1.
#include <QList>
#include <functional>
#include <initializer_list>

class QAction;
class QToolBar;
class QWidget;

struct ToolbarButton {
    const char* caption;
    int picture;
};

// "Toolbar1" with the buttons; their actions are appended to actions.
QToolBar* NewToolbar(QWidget* parent, std::initializer_list<ToolbarButton> buttons,
    const std::function<void(int)>& click, QList<QAction*>& actions);
