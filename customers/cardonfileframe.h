#pragma once
// The card on file of an account, as the account editor's "Credit Card Info" frame shows
// and checks it. The frame's controls and handlers belong to frmAddAccount; these are
// its rules.
#include <QList>
#include <QString>

// The card columns are sealed (ProtectCardText); a value that reads as a number once blanks
// and "-" are gone is clear text of older rows and is shown as stored.
QString UnprotectCardText(const QString& stored);

// What a new account takes from the clear card text of a reservation (number padded to
// 26 characters, then the four of the expiry); both empty for 4 characters or fewer.
struct ReservationCard {
    QString number;
    QString expiry;
};
ReservationCard ReservationCardParts(const QString& clear);

// A number the vault masked ("XXXX ...") is neither formatted nor checked.
bool IsMaskedCardNumber(const QString& text);
// The card-entry button stays off while the vault shows a card (a number of more than 5
// characters).
bool CardEntryAllowed(const QString& vaultNumber);
// The messages that leaving the expiry box shows, in order: 20 for a month that is not
// "01".."12" (compared as text) or no number, 22 for such a year outside "00".."99".
QList<int> ExpiryMessages(const QString& text);
