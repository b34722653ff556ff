#pragma once
// The reversible scrambler for the secrets that the system and its companion programs must
// read back (the mail, FTP and SMS passwords), and the card fields. Each character's
// Windows-1252 code is shifted by the code of a key character; the key counts in upper case
// only. Rows already stored were scrambled this way, so it must not change. Anyone holding
// the key reads a scrambled text, so card fields are sealed instead (ProtectCardText); the
// scrambler only reads a card of an older row.
#include <QString>

QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

// The office's keys: card fields, and the mail, FTP and SMS gateway passwords.
QString CardScrambleKey();
QString MailScrambleKey();
// The key the company's older rows were written under: the one the office's key replaced
// (installation settings CardScrambleKeyPrevious, MailScrambleKeyPrevious), else the key.
QString LegacyCardScrambleKey();
QString LegacyMailScrambleKey();

// A card column as stored (a reservation's, a trip's, a receipt's, an account's card on
// file): sealed under the office's card key (cardseal.h), never scrambled; a text of blanks
// only (no card) is stored empty.
QString ProtectCardText(const QString& clear);
// A card column back: a sealed value opened (under the office's key, or the key it
// replaced; "" when it opens under neither), an older row's scrambled value unscrambled
// with the key it was written under.
QString ReadCardText(const QString& stored);
// An account's card column back: a value that reads as a number once blanks and "-" are
// gone is clear text of older rows and is taken as stored; anything else as ReadCardText.
QString ReadAccountCardText(const QString& stored);

// A reservation's or a trip's card field: the number padded with blanks or cut to
// kCardNumberWidth characters, then the expiry as typed (30 characters for a four-character
// expiry), stored as ProtectCardText keeps it.
inline constexpr int kCardNumberWidth = 26;
QString ReservationCardClear(const QString& number, const QString& expiry);
QString ProtectReservationCard(const QString& clear);

// The reading rule of a reservation's card field, for every reader: a stored value made
// only of digits and blanks is clear text of an older row and is taken as it is;
// anything else is read as ReadCardText reads it.
QString ReadReservationCardField(const QString& stored);
