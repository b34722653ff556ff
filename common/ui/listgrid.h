#pragma once
// The list grids of the maintenance windows (vehicles, classes, service history, drivers,
// cheques) load the same way: their statement on the company of the options, in the system's
// grid colours.
#include <QStringList>

class Tessalin;

// Loads the grid. A reply without rows names no columns, so the grid then gets one column
// per heading and the headings themselves, and never shows an empty list without them. With
// no answer the grid says so over its rows ("lblLoadError": the service's reason, what it
// showed kept), never an empty list that reads as "none"; false then.
bool LoadListGrid(Tessalin* grid, const QString& sql, const QStringList& headings);
