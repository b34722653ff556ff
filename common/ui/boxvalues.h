#pragma once
// What an editor's boxes held as a record was loaded, so that after a save lost to another
// station the record as stored now can be shown with only this clerk's changes put back.
#include <QHash>
#include <QList>
#include <QString>

class QWidget;

using BoxValues = QHash<QWidget*, QString>;

// Every named box of the form: a text, a tick, a choice (a list's own edit box is its list's).
BoxValues FormBoxValues(const QWidget* form);
// The boxes whose value in typed is not their value in loaded: what the clerk changed.
QList<QWidget*> ChangedBoxes(const BoxValues& typed, const BoxValues& loaded);
// Sets a box of FormBoxValues to a value it gave.
void SetBoxValue(QWidget* box, const QString& value);
