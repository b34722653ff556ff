#pragma once
// Puts a window's texts in the current language from the local Translations table,
// walking its controls in creation order. Does nothing while translation is off.
#include <QString>

class QWidget;
class GridView;

void TranslateForm(QWidget* form, const QString& language);
// Header row (row 0, columns 1 .. Cols - 1) of a list grid, a flex grid and a
// hierarchical flex grid.
void TranslateCustomGridHeaders(QWidget* form, GridView* grid, const QString& language);
void TranslateFlexGridHeaders(QWidget* form, GridView* grid, const QString& language);
void TranslateHierFlexGridHeaders(QWidget* form, GridView* grid, const QString& language);
// The menu bar of the main window: its QMenus and QActions named mnuFile, mnuOptions, ...
// with the dynamic property "index" on the items.
void TranslateMainMenu(QWidget* mainWindow, const QString& language);
