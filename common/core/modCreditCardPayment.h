#pragma once
// The reversible scrambler for the secrets and card data that the system must read back.
// Each character's Windows-1252 code is shifted by the code of a key character; the key
// counts in upper case only. Rows already stored were scrambled this way, so it must not
// change.
#include <QString>

QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

// The installation's keys: login passwords and card fields, and the mail, FTP and SMS
// gateway passwords.
QString CardScrambleKey();
QString MailScrambleKey();
