#pragma once
// Company-wide settings: rows of UserDefinedCodes (System, Code, Description1 = the value,
// Description2 = a tag nothing reads). 'RG' single settings, 'SM' the SMTP account,
// 'DI' the dispatch e-mail service. Nothing is cached; every read asks the database.
#include "unitwords.h"

#include <QString>

class SmtpMail;

// The 'RG' value of the code; "" when there is none or the service did not answer.
// The key path is not read: callers name the same path for reading and writing.
QString GetStoredSetting(const QString& keyPath, const QString& code);
// Replaces the 'RG' row of the code; the key path goes into Description2. As
// ReplaceStoredCode: written, or not (why), or not known.
WriteTold SaveStoredSetting(const QString& keyPath, const QString& code, const QString& value);
// Replaces the system's row of the code (delete and insert in one unit): written, or not
// (why), or not known.
WriteTold ReplaceStoredCode(
    const QString& system, const QString& code, const QString& value, const QString& tag);

struct SmtpSettings {
    QString server;
    QString port;
    QString mailFrom;
    int auth = 0; // 0 none, 1 login, 2 plain
    QString userName;
    QString password;
    int ssl = 0;
};
// Fills what the 'SM' rows hold; leaves everything as given when there are none. False
// when the service did not answer: a window then must not save what it shows over them.
bool LoadSmtpSettings(SmtpSettings& settings);
// Replaces the 'SM' rows; user name, password and SSL go scrambled under MailScrambleKey.
// In one unit: written, or nothing changed (why), or not known.
WriteTold SaveSmtpSettings(const SmtpSettings& settings);
// The server, port, sender, account and SSL of the settings on the component, with the
// minute-long timeout every mail of the system waits.
void ApplySmtpSettings(const SmtpSettings& settings, SmtpMail& mail);

struct DispatchSettings {
    QString recipient; // SchedRecip
    QString delay; // SchedDelay, hours; "12" when missing
    QString responseEmails; // SchedRecEmail, "1" or "0"
};
// False when a value did not come back (the defaults stand in for it).
bool LoadDispatchSettings(DispatchSettings& settings);
WriteTold SaveDispatchSettings(const DispatchSettings& settings);
