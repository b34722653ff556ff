#pragma once
// Message boxes, input boxes and the hourglass, as the programs call them. Where a box
// goes depends on the run:
//  - a test has queued answers: the box takes the next one;
//  - an unattended run, or no presenter installed: the text is logged to stderr and the box
//    answers as if cancelled (No, Cancel, Abort; OK for a box with only OK; "" for input);
//  - otherwise the presenter shows it (platform_ui's widgets in the windowed programs).
// Every box is recorded, so tests can read the prompts that were shown.
#include <QList>
#include <QString>

enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// buttons: one button set plus one icon plus one default button, added as in VB.
// An empty title is the application's name.
VbMsgBoxResult MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});
// The typed text; "" on Cancel, as VB gives it.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// The hourglass over every window while a long step runs on the user-interface thread.
void SetBusyCursor(bool busy);
bool IsBusyCursor();

// Shows the hourglass for its lifetime and puts back what was there before.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_previous;
};

namespace msgbox {

struct Box {
    QString prompt;
    QString title;
    int buttons = vbOKOnly;
    bool input = false; // an InputBox
    QString defaultText;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual VbMsgBoxResult showMessage(const Box& box) = 0;
    // False on Cancel.
    virtual bool showInput(const Box& box, QString& text) = 0;
    virtual void setBusy(bool busy) = 0;
};

// The presenter is not owned; nullptr removes it.
void SetPresenter(Presenter* presenter);

// Unattended runs (scheduled companion programs) never wait for a user.
void SetUnattended(bool unattended);
bool IsUnattended();
// Boxes that were logged instead of shown, so an unattended run can end with a failure.
int SuppressedCount();

// The answer a cancelled box gives: No, Cancel or Abort, or OK when that is the only button.
VbMsgBoxResult CancelAnswer(int buttons);

// Test queue: the next MsgBox answers the first queued button, the next InputBox the first
// queued text.
void QueueAnswer(VbMsgBoxResult answer);
void QueueInput(const QString& text);
int PendingAnswers();
// Every box since the last ClearShown, oldest first.
QList<Box> Shown();
QStringList ShownPrompts();
void ClearShown();

} // namespace msgbox
