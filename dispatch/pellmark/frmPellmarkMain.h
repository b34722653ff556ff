#pragma once
// "Pellmark SMTP Setup": the one window of Pellmark. A run (empty command line, a driver
// number, or a dispatch with "#") happens entirely in Form_Load with the window hidden:
// it reads the settings and texts, builds one message per driver, sends it, logs every
// attempt in Scheduler.log and, for runs with a command line, marks the dispatched
// reservations. Any other command line shows the window as a small mail set-up and test.
#include "modDispatchTexts.h"
#include "modDriverMessage.h"
#include "modPellmarkCommandLine.h"
#include "modPellmarkSettings.h"
#include "mailwindowcontrols.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class SmtpMail;

// Beside the program folder's other logs, in its "Scheduler" folder.
inline const QString kSchedulerLog = QStringLiteral("Scheduler/Scheduler.log");
inline constexpr auto kPellmarkTitle = "Pellmark SMTP Setup";
// Appends to the dispatch log, each line after the date and time when stamped.
void AppendSchedulerLog(const QStringList& lines, bool stamped);

class frmPellmarkMain : public QWidget, public MailWindowControls {
    Q_OBJECT
public:
    explicit frmPellmarkMain(QWidget* parent = nullptr);

    QLineEdit* txtSendTo = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBCC = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QLabel* lblVersion = nullptr;
    // In the set-up window: where the shown account is set, where the log is, and what
    // could not be read.
    QLabel* lblSettingsNote = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuOptions = nullptr;

    // The run's shared state.
    PellmarkCommand command;
    PellmarkSettings settings;
    DispatchTextSet texts = ShippedDispatchTexts();
    QString strMessageSubject;
    QString messageBuffer; // the message about to be sent
    QList<qint32> reservationIds; // the reservations of the message built last
    bool bUseEmailHTML = false;
    bool blnSuccessful = false;
    bool blnError = false;
    bool blnCancelled = false;
    QString strAttachmentPath; // nothing in the program attaches a file
    // Whose message is about to be sent, for the log: the driver's name (text 9 for the
    // jobs without one, empty for the set-up test) and the address his row holds.
    QString driverName;
    QString driverAddress;

    // The whole start. The exit status of a run (not 0 when a send failed or a step could
    // not be done); none when the set-up window is shown and the program runs until it
    // closes.
    std::optional<int> Form_Load(const QString& commandLine);

    void SendDriverMessage();
    void cmdSend_Click();
    void MarkReservationsDispatched();
    void mnuDisplayLog_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdAddCustomHeader_Click();
    void cmdRemoveCustomHeader_Click();

private:
    void BuildControls();
    void RunDispatch();
    // Builds the message of one driver (or of the jobs without one) into the buffer.
    void BuildMessage(const QString& driverName, qint32 driverNumber, const QString& layout,
        const QStringList& unassigned);
    void AppendStatus(const QString& line);
    void FillMail(SmtpMail& mail) const;
    // The set-up window: the account shown read-only, and the note saying where it is set,
    // where the log is, or why the account could not be read.
    void ShowSetupAccount();
    void Outcome(const SmtpMail& mail);
    // A box of a run with a command line; the daily run, which nobody watches, writes
    // it to the log instead.
    void Report(const QString& prompt, int buttons, const QString& title);
    void Failed(const QString& line);

    bool m_ended = false; // a dispatch or set-up send succeeded: the program ends
    bool m_failed = false;
    bool m_accountRead = false; // the stored account was read for the message last prepared
    QString m_recipientNote; // why the message goes where it goes, for the log
    // The send's log lines after its rule and attachment line: to whom, or why not.
    void LogRecipient();
    bool RefuseSend(
        const QString& reason, const QString& prompt, int buttons, const QString& title);
    // The set-up test's own address boxes: each entry an e-mail address.
    bool CheckTestAddresses();
};
