#pragma once
// Escape on an editor as the user presses it: whether the discard question came. The
// question is answered No (no answer queued), so an editor that asked stays open.
#include "discardguard.h"
#include "msgbox.h"

#include <QTest>
#include <QWidget>

inline bool EscapeAsks(QWidget* editor)
{
    const QString question = DiscardQuestion(editor->windowTitle());
    const qsizetype before = msgbox::Shown().size();
    QTest::keyClick(editor, Qt::Key_Escape);
    return msgbox::ShownPrompts().mid(before).contains(question);
}
