#pragma once
// What a user would see cut in a window: labels, buttons, group titles, tabs, headings and
// the title wider than the room they are given.
#include <QString>
#include <QStringList>

class QWidget;

QStringList CutCaptions(QWidget* window);
