#pragma once
// "Download Email": loading the window runs the whole mailbox download, from the settings
// of Inboxer.db to one reservation per web-order message, and its caller then ends the
// program. A message leaves the mailbox only once the data service confirmed its row.
#include "pop3session.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmGetMail : public QWidget {
    Q_OBJECT
public:
    explicit frmGetMail(QWidget* parent = nullptr);

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkSSL = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QPlainTextEdit* txtMessage = nullptr;

    std::unique_ptr<Pop3Session> oSession;
    // Slot i: the text, number, subject and Message-ID of the i-th selected message.
    QStringList astrMatchedMessages;
    QList<int> alngMatchedNumbers;
    QStringList astrMatchedSubjects;
    QStringList astrMatchedIds;

    void LoadPOPSettings();
    void cmdConnect_Click();
    void CollectMatchingMessages();
    // text is the message as txtMessage shows it, its line ends kept.
    void CreateReservationFromEmail(
        int number, const QString& subject, const QString& text, const QString& messageId = {});

private:
    void Form_Load();
    // The run's errors: shown when the run came from the set-up ("S"), logged by the
    // message-box service in an unattended run, where they make the exit status non-zero.
    void ReportError(int number, const QString& description);
    void oSession_ErrorPOP3(int number, const QString& description);
    void oSession_StatusChanged(const QString& status, int type);

    bool mInteractive = false;
    int mLastErrorNumber = 0;
    QString mLastErrorDescription;
    QString mStatusText; // the status box's text, CR LF kept
    QString mKeyword; // the subject keyword of the selection
    int mMade = 0; // reservations written by this run
};
