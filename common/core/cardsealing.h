#pragma once
// The company's card columns sealed, and its mail, FTP and SMS passwords scrambled again,
// under the office's own keys: once per company, after the login of the first start that
// holds the office's keys; every later start reads the company's marks of the keys only.
//
// Rows written by older programs, or under the key the office's key replaced, are read with
// that key and written again, a unit per batch of rows; each column only where it still holds
// the text read, so stations that start at once write each row once, and a row a clerk saved
// meanwhile keeps what the clerk saved. Nothing but the card columns and the passwords is
// written: amounts and the books stay as they are. The marks ('SE' rows of UserDefinedCodes:
// CardKey, MailKey) are written last, guarded as read.
#include <QString>

struct CompanySealing {
    enum class Outcome {
        Sealed, // written now: every card column sealed, the passwords under the mail key
        AlreadySealed, // the marks name the office's keys: nothing to do
        NotDone, // stopped (why); nothing half-told: the next start goes on from there
    };
    Outcome outcome = Outcome::NotDone;
    int columnsSealed = 0; // card columns written sealed
    int unopened = 0; // sealed under a key this office does not hold: left as they are
    bool passwordsChanged = false; // the mail rows were scrambled again
    QString why;
};

CompanySealing SealCompanySecrets();
