#pragma once
// Inboxer.log in the program folder: what each web reservation download did, a line per
// reservation made, per message left in the mailbox and why, and what the run found. The
// reservation list's D/L Reserv shows the lines its run added.
#include <QString>
#include <QStringList>

QString WebImportLogPath();
// Appends each line with the time; a problem (a message not imported, a run that could not
// work) is marked so that a reader can tell it.
void AppendWebImportLog(const QStringList& lines, bool problem = false);
// The log's size now: where the lines of a run about to start will begin.
qint64 WebImportLogSize();
// The lines added from offset on, without their time; problems gets the marked ones.
QStringList WebImportLogSince(qint64 offset, QStringList* problems = nullptr);
