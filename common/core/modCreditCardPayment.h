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

// A reservation's or a trip's card field: the number padded with blanks or cut to
// kCardNumberWidth characters, then the expiry as typed (30 characters for a four-character
// expiry), stored scrambled with the card key; a field of blanks only (no card) is stored
// empty, since scrambled blanks would show the key.
inline constexpr int kCardNumberWidth = 26;
QString ReservationCardClear(const QString& number, const QString& expiry);
QString ProtectReservationCard(const QString& clear);

// The reading rule of a reservation's card field, for every reader: a stored value made
// only of digits and blanks is clear text of an older row and is taken as it is;
// anything else is unscrambled with the card key.
QString ReadReservationCardField(const QString& stored);
