#pragma once
// What the mailbox download computes: the port, the subject selection, the status box and
// the reservation insert of one web order. The download window gathers the boxes and the
// mailbox and calls these.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Errors of one import that the run reports.
inline constexpr int kErrorMessageUnreadable = 5; // the parse found nothing
inline constexpr int kErrorColumnRefused = 3265; // a mapped column outside Reservations
inline constexpr int kErrorReservationNotSaved = 3146; // the data service did not confirm
inline constexpr int kErrorMessageIncomplete = 13; // a required value missing or unreadable

// 110 for a text that is not a number or whose whole part is 0; else the whole part.
int Pop3PortOf(const QString& portText);
inline constexpr int kDefaultPop3Port = 110;

// A message is a web order when its subject, upper-cased and trimmed, contains the keyword
// the same way; the keyword without line breaks, and "" takes every message.
bool SubjectMatches(const QString& subject, const QString& keyword);

// The status box after one more line: its prefix by type ("< " 1, "> " 2, "# " 4, "! " 8,
// "? " else), the last 32000 characters, then an empty line.
QString AppendStatusLine(const QString& box, const QString& status, int type);

// One web reservation's values as the mapping gives them.
struct WebReservation {
    int id = 0; // the next reservation number
    QStringList columns; // the mapped columns, slot k for mapped field k (slot 0 unused)
    QStringList values; // the parsed values, apostrophes doubled as the parser gives them
    QStringList headings; // the e-mail heading of each slot, to name what is missing
    int mapped = 0; // the number of mapped fields
    QString dateFormat; // the DateFormat setting
    QDate today;
    // The mapping test passes over a mapped row without a column; the download refuses it.
    bool passOverUnmapped = false;
    QString messageId; // the mail's Message-ID: kept, so the same mail is never booked twice
};

// "INSERT INTO Reservations (ID, ...) VALUES (...)": the fixed columns, then each mapped
// column with its value: EventDate normalised to a date, the pickup times and FinalDismiss
// to 24-hour times (an optional one left empty stays empty), an empty AccountID as 'N/A';
// every value without carriage returns and trimmed. Raises a VbError when the mapping names
// a column that Reservations lacks. problems receives what the message lacks to be a
// booking: a required value left empty, a date or a time that is none; the office's
// reservation is then never made with a guessed value.
QString BuildWebReservationInsert(const WebReservation& row, QStringList* problems = nullptr);
// The pickup times and the final dismiss.
bool IsWebTimeColumn(const QString& column);
// The columns a web reservation cannot go without (the editor's required fields).
bool IsRequiredWebColumn(const QString& column);
// What the office is told of a message left in the mailbox.
QString NotImportedText(const QString& subject, int number, const QStringList& problems);

// The run's last log line: what the mailbox held, what was a web order and what was made.
QString DownloadSummary(int messages, int webOrders, int made, const QString& keyword);

// Sends the insert; raises kErrorReservationNotSaved, with the service's reason, unless the
// data service confirmed exactly one row. what names the reservation in the error.
// The reservation made of the mail with that Message-ID, 0 when none (or no Message-ID);
// throws when the service does not answer, so the mail stays for the next run.
qint32 ReservationOfMessage(const QString& companyId, const QString& messageId);
void SendWebReservationInsert(const QString& companyId, const QString& statement, const QString& what);

// The account a web order names (trimmed), "" when it names none or the 'N/A' of an empty one.
QString WebOrderAccount(const WebReservation& row);
// Told at the import of a reservation whose account is not on file.
QString MissingAccountText(qint32 reservation, const QString& subject, const QString& account);
// Whether the account is on file; nothing when the data service did not answer.
std::optional<bool> WebAccountOnFile(const QString& companyId, const QString& account);
