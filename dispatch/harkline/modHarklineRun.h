#pragma once
// One Harkline run: the settings and labels, the due jobs of today and tomorrow, one
// gateway request per job whose delivery still lies ahead. With the company's instance id
// each text carries a link through which the driver accepts the job, and the job keeps
// the mark of that dispatch; nothing else is written back and nothing is shown.
// Harkline.log says what the run did and why a job got no message, and "DEBUG" logs the
// selection and every request to SMSURL.txt.
#include "modDispatchTexts.h"
#include "modSmsMessage.h"

#include <QString>
#include <QStringList>

// The run's settings and state (the program has no window; Pellmark's window is the other
// frmMain of the system).
class frmHarklineMain {
public:
    HarklineSettings settings;
    DispatchTextSet texts;
    bool debug = false; // the command line is "DEBUG"
    int requestsSent = 0;

    // The whole run; the exit status (1 when the settings or the jobs could not be read).
    int Form_Load(const QString& commandLine);
    // Selects the due jobs and sends one message for each; false when the jobs could not
    // be read.
    bool sqlGetOpenReservations();
    // The gateway request, logged (password blanked) in a "DEBUG" run. True when the
    // gateway replied at all (an error page too); what it replied is not read.
    bool SendSMS(const QString& vURL);

private:
    void LoadTranslations();
    void LogLine(const QString& text) const;
};

// The run's log in the program folder: one stamped line for what each run did, also on
// standard error, since the scheduled run has nobody to tell.
inline const QString kHarklineLog = QStringLiteral("Harkline.log");
void LogHarkline(const QString& line);

// The settings of the current company (gstrCompanyID), the password unscrambled.
HarklineSettings LoadHarklineSettings();

// The gateway's address and zone: installation settings SmsGatewayUrl and
// SmsGatewayTimeZone (Australia/Sydney when missing or unknown).
QString SmsGatewayUrl();
QTimeZone SmsGatewayZone();

int StartHarkline(const QStringList& arguments);
