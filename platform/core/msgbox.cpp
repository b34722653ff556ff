/*
 * Answers message and input boxes and keeps the hourglass flag, all from one shared state. MsgBox
 * and InputBox record the box first, then take a queued answer, else ask the presenter, else log
 * the box and answer as if cancelled. SetBusyCursor passes a change of the flag on to the
 * presenter, and BusyCursor wraps it for a scope.
 */
#include "msgbox.h"

#include <QCoreApplication>
#include <QQueue>
#include <cstdio>

namespace msgbox {
namespace {

struct State {
    Presenter* presenter = nullptr;
    bool unattended = false;
    bool busy = false;
    int suppressed = 0;
    QQueue<VbMsgBoxResult> answers;
    QQueue<QString> inputs;
    QList<Box> shown;
};

State& S()
{
    static State state;
    return state;
}

QString TitleOr(const QString& title)
{
    if (!title.isEmpty())
        return title;
    return QCoreApplication::applicationName();
}

void Log(const Box& box)
{
    // One arg call fills the three places in a single pass, so a %1 inside a title or prompt stays
    // as written.
    const QString line = QStringLiteral("%1 [%2]: %3\n")
                             .arg(box.input ? QStringLiteral("InputBox") : QStringLiteral("MsgBox"),
                                 box.title, box.prompt);
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

bool Attended()
{
    return !S().unattended && S().presenter;
}

} // namespace

void SetPresenter(Presenter* presenter)
{
    S().presenter = presenter;
    // A presenter installed during a long step has missed the change of the flag, so it is told
    // now.
    if (presenter && S().busy)
        presenter->setBusy(true);
}
void SetUnattended(bool unattended)
{
    S().unattended = unattended;
}
bool IsUnattended()
{
    return S().unattended;
}
int SuppressedCount()
{
    return S().suppressed;
}

VbMsgBoxResult CancelAnswer(int buttons)
{
    // The low three bits hold the button set: vbYesNo + vbQuestion + vbDefaultButton2 is 4 + 32 +
    // 256 = 292, and 292 & 7 = 4 gives vbNo.
    switch (buttons & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

void QueueAnswer(VbMsgBoxResult answer)
{
    S().answers.enqueue(answer);
}
void QueueInput(const QString& text)
{
    S().inputs.enqueue(text);
}
int PendingAnswers()
{
    return int(S().answers.size() + S().inputs.size());
}
QList<Box> Shown()
{
    return S().shown;
}

QStringList ShownPrompts()
{
    QStringList prompts;
    for (const Box& box : S().shown)
        prompts << box.prompt;
    return prompts;
}

void ClearShown()
{
    S().shown.clear();
}

} // namespace msgbox

using namespace msgbox;

VbMsgBoxResult MsgBox(const QString& prompt, int buttons, const QString& title)
{
    Box box { prompt, TitleOr(title), buttons, false, {} };
    S().shown << box;
    if (!S().answers.isEmpty())
        return S().answers.dequeue();
    if (Attended())
        return S().presenter->showMessage(box);
    Log(box);
    ++S().suppressed;
    return CancelAnswer(buttons);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    Box box { prompt, TitleOr(title), vbOKCancel, true, defaultText };
    S().shown << box;
    if (!S().inputs.isEmpty())
        return S().inputs.dequeue();
    if (Attended()) {
        QString text = defaultText;
        return S().presenter->showInput(box, text) ? text : QString();
    }
    Log(box);
    ++S().suppressed;
    return {};
}

void SetBusyCursor(bool busy)
{
    if (S().busy == busy)
        return;
    S().busy = busy;
    if (S().presenter)
        S().presenter->setBusy(busy);
}

bool IsBusyCursor()
{
    return S().busy;
}

// The old state is saved before the body sets the new one. With nested scopes the inner one saves
// true and puts back true, so the hourglass stays until the outer one ends.
BusyCursor::BusyCursor() : m_previous(IsBusyCursor())
{
    SetBusyCursor(true);
}

BusyCursor::~BusyCursor()
{
    SetBusyCursor(m_previous);
}
