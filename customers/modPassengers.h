#pragma once
#include "seenrow.h"
// The rows of PassPickupLocation: passengers (SearchType ' ') and landmarks ('P'), which
// share the VendorMaster layout and one record counter. The statements are built here
// from the typed values, so the editors, the browsers and their tests use one text.
#include "keyedsave.h"
#include "queryresult.h"
#include "recordversion.h"

#include <QString>
#include <QStringList>

class QLineEdit;

// Passengers and landmarks: "SELECT" opens a browser as a picker for one opening; the pick
// comes back as display name, address text and record number (a landmark: place name and
// "address, city", no number); the record handed to a small editor, "0" = new.
extern QString gstrPickMode;
extern QString gstrPassengerName;
extern QString gstrPassengerInfo;
extern QString gstrPassengerID;
extern QString gstrEditRecordID;

class QWidget;
class SqliteDb;

enum class PassPickupKind { Passenger, Landmark };

// What an editor's boxes hold, as typed. A landmark uses firstName as its place name and
// leaves the passenger-only fields unread.
struct PassPickupFields {
    QString company;
    QString lastName;
    QString firstName;
    QString address;
    QString city;
    QString province;
    QString postalCode;
    QString country;
    QString telephone;
    QString fax; // a passenger's mobile
    QString email;
    QString baseRate;
    QString toll;
    QString employeeId;
    QString department;
    QString notes;
};

// The 34 columns in the order the writers name them: FirstName before LastName.
const QStringList& PassPickupInsertColumns();
// The 34 SQL values in that order, texts quoted with apostrophes doubled, with the fixed
// values of the kind: a landmark gets ' ' as account and last name, every row blanks for
// an empty employee id, department and notes.
QStringList PassPickupValues(PassPickupKind kind, const QString& id, const PassPickupFields& f);

QString PassPickupExistsSQL(const QString& id);
QString PassPickupInsertSQL(const QStringList& values);
// Every column but PassengerID, in insert order, for the row of values[0]'s number.
QString PassPickupUpdateSQL(const QString& id, const QStringList& values);

// The existence count of the record number is above 0.
bool PassPickupExists(const QString& id);
// The existence test, then the update or the insert; adding (a number just taken): only the
// insert. Saved when the service took the write; a failed write leaves the table as it was;
// Taken when a row of the number was stored first (by another station), nothing written.
// With version (the count the editor loaded, PassPickupVersion): Changed when the record was
// saved or deleted on another station since; PassPickupLostSave tells what changed.
KeyedSave SavePassPickupRecord(PassPickupKind kind, const QString& id, const PassPickupFields& f,
    bool adding, KeyedVersion* version = nullptr);

// A stored record as its editor opens it: GetPassenger's 34 columns, then its change count.
void GetPassPickupWithVersion(QueryResult& row, const QString& id);
// What the editor of kind shows of such a row, in its boxes' order: the cells a lost save
// compares.
QStringList PassPickupCells(PassPickupKind kind, const QueryResult& row);
// The count of such a row, as a save is guarded by it.
KeyedVersion PassPickupVersion(const QString& id, const QueryResult& row);
// After Changed: the record read again, told against the cells the editor loaded.
LostSave PassPickupLostSave(PassPickupKind kind, const QString& id, const QStringList& loaded);

// A passenger's or landmark's delete from a list, of the row as the list showed it (the
// window asks first, message 26): deleted only while its count is the one listed (Changed:
// saved or deleted on another station since it was listed, nothing deleted). Each outcome
// but Deleted is told here.
enum class PassPickupDelete { Deleted, Failed, Changed };
PassPickupDelete DeletePassPickupRecord(const SeenRow& row);
// The listed row of a passenger or landmark list: its record number and the list's count
// cell (the lists' last column, PassPickupListCountSql, not shown), named in the clerk's words.
SeenRow PassPickupListedRow(const QString& id, const QString& countCell, const QString& what);
// The lists' last column: the row's change count as read with it.
QString PassPickupListCountSql();
// After Taken on an add: what the user is told ("The passenger"), with a new number taken
// into idBox so OK saves what was typed under it (the box emptied when none could be taken,
// which refuses the save).
QString TakenPassPickupText(const QString& what, QLineEdit* idBox);

// The browsers' statements, the filters as typed.
QString PassengerSearchSQL(
    const QString& name, const QString& account, const QString& address, const QString& phone);
QString LandmarkSearchSQL(const QString& name, const QString& address);

// "Last, First": how reservations store a passenger and pickers hand one back.
QString PassengerDisplayName(const QString& lastName, const QString& firstName);
// A typed passenger name split into its parts: "Last, First" at the first comma; without a
// comma the last word is the last name and the words before it the first name, as a name
// is written ("Dana Ruiz"); one word is a last name alone.
void SplitPassengerName(const QString& typed, QString& lastName, QString& firstName);
// A landmark's pick: "address, city", the comma kept when the city is empty.
QString LandmarkPickInfo(const QString& address, const QString& city);

// Leaving a phone box (accounts, passengers, landmarks, drivers and vendors): ten digits
// that fit the North-American mask (area code from 2) shown as "###-###-####"; any other
// text stays as typed, so an overseas or short number never loses a digit.
QString FormatPhoneText(const QString& text);
// Leaving a rate or toll box: "#.00" of a number, ".00" when empty; other text as typed.
QString FormatRateText(const QString& text);

// The passenger box 0..3 of the reservation editor that "Reservations0".."Reservations3"
// names; -1 for any other text.
int PassengerBoxOfSourceForm(const QString& sourceForm);
// Writes the name into that passenger box of the open reservation editor; false when it
// is not open or has no such box.
bool FillBackPassengerBox(int box, const QString& displayName);

// The last search's rows as the address book reads them: the local table AddressBook
// (ID, Name, Address, City, Telephone, Mobile, ParentAcct) replaced by the rows of a
// passenger (8 columns) or landmark (6 columns) search result. Raises VbError when the
// staging file refuses.
void StageAddressBookRows(const QueryResult& rows, SqliteDb& db);
// Runs the statement through the data service and stages its rows. False (nothing
// staged) when the service did not answer, so an old list is never printed as new.
bool StageAddressBook(const QString& searchSql);
class ReportViewer;
// Stages the rows of searchSql and prints the address book through viewer; says why
// and prints nothing when the rows cannot be read.
void PrintAddressBook(const QString& searchSql, ReportViewer* viewer);

// Opens the passenger list as a picker filtered to the account (empty: every account) and
// waits; false when the list is not available. The pick is handed back in
// gstrPassengerName, gstrPassengerInfo and gstrPassengerID, all empty when none was made.
bool PickPassenger(const QString& accountFilter);

// Whether an editor's row came back: after no answer the editor says so (what: "passenger",
// "landmark") and disables its OK, since its blank boxes saved would wipe the row.
bool PassPickupRowAnswered(const QueryResult& row, const QString& what, QWidget* ok);
