#pragma once
// The login at the first activation of the main window, and the first-run provisioning
// that the installation asks for with softwareID.id in the program folder.
#include "passwordhash.h"

#include <QString>

// The first field of a delimited-text line: up to the first comma, quotes removed.
QString FirstDelimitedField(const QString& line);
// softwareID.id's field is the marker scrambled under CardScrambleKey, written as hex of
// its Windows-1252 bytes; "" when the field is not hex.
QString DecipherSoftwareID(const QString& field);
QString EncipherSoftwareID(const QString& plain);

QString SecurityNoticeText(const QString& password);
// The notice of a station that joins a company whose administrator exists: no password.
QString JoinedSecurityNoticeText();

// Runs the provisioning when softwareID.id exists; false when there was none.
bool ProvisionFirstRun();
// What a failed login is told: neither the name nor the password is named as the wrong one.
QString WrongLoginText();
// The login's password is a shipped one (IsShippedPassword): the notice of the window that
// asks for a new one, and the refusal of a shipped one typed as the new one.
QString ShippedPasswordNoticeText(const QString& user);
QString ShippedPasswordRefusedText();
// Returns true once a user has logged in (gstrUserID set); each failed attempt is told. Cancel ends the program
// (EndProgram); when a test's stand-in end returns, LoginUser returns false. A login with a
// shipped password first asks for a new one (Change Password); Cancel there logs nobody in
// and the login window comes again.
bool LoginUser();
