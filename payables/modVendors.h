#pragma once
// The driver and vendor rows of VendorMaster: the record the editor saves, the statements
// of the editor and of the list, and the rules between the editor's boxes and the stored
// values. Texts go into SQL through SqlText once, here: callers hand them over as typed.
#include "keyedsave.h"
#include "queryresult.h"
#include "recordversion.h"
#include "seenrow.h"
#include "unitwords.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The 42 columns as the editor writes them; the three unused texts are one blank, the
// three unused numbers 0. A permit date without a day is stored as 1 January 1900.
struct VendorRecord {
    QString VendorID, Company, FirstName, LastName, Address, City, Province, PostalCode,
        Country, Telephone, Fax;
    double CommissionPC = 0;
    QString ActiveYN, Email, SearchType;
    int UserDefinedAmount1 = 0, UserDefinedAmount2 = 0, UserDefinedAmount3 = 0;
    QString UserDefinedRef1, UserDefinedRef2, UserDefinedRef3, Language, Ethnicity;
    // Classes A to D.
    std::array<int, 4> ClassPermit {};
    std::array<QDate, 4> ClassExpiry, ClassEffective;
    QString Mobile;
};

// The editor's boxes as the save reads them.
struct VendorBoxes {
    QString id, firstName, lastName, company;
    std::array<QString, 13> contact; // txtContactInfo(0) .. (12)
    QString searchType, reminderType, language, ethnicity;
    bool includeTax = false, includeGratuity = false, includeDiscount = false;
    std::array<bool, 4> classTicked {};
    std::array<QString, 8> dates; // txtExpiry(0) .. (7): expiry A-D, then effective A-D
};

// The stored reminder types, which the dispatch e-mail program reads whatever language
// the editor shows them in (messages 53 and 54).
inline const QString kReminderDetail = QStringLiteral("Detail");
inline const QString kReminderSummary = QStringLiteral("Summary");
QString StoredReminderType(const QString& shown, const QString& detailText,
    const QString& summaryText);
QString ShownReminderType(const QString& stored, const QString& detailText,
    const QString& summaryText);

// Both names empty or blank: nothing can be saved.
bool VendorNamesMissing(const QString& firstName, const QString& lastName);
// "First Last" as trips and reservations name the driver.
QString DriverName(const QString& firstName, const QString& lastName);

// A typed permit date in the application date format; empty when it is not a real day
// (month 13 or 30 February do not carry over).
std::optional<QDate> PermitBoxDate(const QString& text, const QString& appDateFormat);

// The record of the boxes. Each ticked class whose date box is not empty but holds no
// day is listed in badDates by its box index; a date of a class that is not ticked is
// dropped.
VendorRecord VendorRecordFromBoxes(
    const VendorBoxes& boxes, const QString& appDateFormat, QList<int>* badDates);

// The back colours of the permit boxes.
inline const QColor kPermitExpired(255, 0, 0);
inline const QColor kPermitValid(50, 255, 50);
inline const QColor kPermitNone(255, 255, 255);
// What a permit box shows of a stored date text (read month first): the day in the
// application format, or nothing for no day and for 1900. An expiry box is red for a
// past day, light green for today or later, white without a day.
struct PermitBoxView {
    QString text;
    QColor colour;
};
PermitBoxView ExpiryBoxView(const QString& stored, const QDate& today, const QString& appDateFormat);
PermitBoxView EffectiveBoxView(const QString& stored, const QString& appDateFormat);
// The colour of an expiry box that shows this day (invalid: no day).
QColor ExpiryColour(const QDate& day, const QDate& today);

QString VendorCountSQL(const QString& id);
QString VendorInsertSQL(const VendorRecord& record);
QString VendorUpdateSQL(const VendorRecord& record);
QString VendorTypeNameSQL(const QString& code);

// The type's name of the 'VT' list; "" for an unknown code, nothing when the service did
// not answer.
std::optional<QString> VendorTypeName(const QString& code);

// Writes the record: an update when its id has a row, else an insert. A new record whose
// id is already taken moves to the next free vendor number (record.VendorID changes), so
// an existing row is never written over. A stored record given the change count it was
// opened with (version->loaded) is written only over that one and version takes the new
// count; one saved or deleted on another station since is not written, *lost says which.
// Written, not written (why), or not known when the save's answer was lost: then the save
// is kept in version->unanswered, for SettleUnansweredSave (keyedsave.h) before the next.
enum class VendorLost { None, Changed, Deleted };
WriteTold WriteVendorRecord(VendorRecord& record, bool newRecord, KeyedVersion* version = nullptr,
    VendorLost* lost = nullptr);
// What a save is told while the last one is still not known.
QString VendorStillUnknownText(const VendorRecord& record);
// What the editor compares of a row of GetVendor: the fields it shows, in one order.
QStringList VendorCells(const QueryResult& row);
// After VendorLost::Changed: the record read again, told against the cells the editor loaded.
LostSave VendorLostSave(const QString& id, const QStringList& loaded);

// What refers to a driver or vendor: the trips and reservations that name the driver, the
// payables and ledger lines of the payee, and a GPS device assigned to it; the record's
// change count as read. Nothing when the service did not answer.
struct VendorReferences {
    QString name; // "First Last", as trips and reservations name the driver
    int trips = 0, reservations = 0, payables = 0;
    bool device = false;
    qint64 version = 0;
    // "3 trips, 1 dispatched reservation, ..." in the clerk's words.
    QString words() const;
};
std::optional<VendorReferences> ReadVendorReferences(const QString& id);

// Deletes the driver or vendor as the list showed it, in one unit guarded by what was read:
// nothing refers to it (DeleteUnreferred), and it is as listed.
WriteUnit DeleteUnreferredVendor(const SeenRow& row, const VendorReferences& read);
// The list's Set Active/Inactive (ActiveYN) of the row as listed, sent; after Done the row
// holds the count it has now, so the list's next action on it is guarded by this write.
WriteUnit SetVendorActive(SeenRow& row, bool active);
// The assignment of that update.
QString VendorActiveAssignment(bool active);

// The list's filters as the boxes hold them; a filter of blanks filters too.
struct VendorListFilters {
    QString type, company, firstName, lastName;
    bool showInactive = false;
};
QString VendorListSQL(const VendorListFilters& filters);
