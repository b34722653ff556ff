#pragma once
// Program-wide variables, by their names in the design. Each is filled by the
// subsystem that owns it; everything runs on the user-interface thread.
#include "queryresult.h"

#include <QString>
#include <QStringList>
#include <memory>

class SqliteDb;

inline QString gstrCompanyID;     // the company database id (at most 32 characters)
inline QString gstrLanguage;      // the language of this run
inline QString gstrTranslate = QStringLiteral("0"); // "1" while translation is on
inline QString gstrUserID;        // the logged-in user, upper case; empty before the login

// Message table and reservation status texts of the start-up language, indexed by number.
inline QStringList gastrMessages;
inline QStringList gastrStatusTexts;
inline QStringList gastrStatusIndex;
// The local files, open for the whole run: the report staging file and Translation.db.
// The staging code reaches SQLite through gdbInvoice->handle().
inline std::shared_ptr<SqliteDb> gdbInvoice;
inline std::shared_ptr<SqliteDb> gdbTranslation;

// The current result of row requests. Every GetOnlineRecords empties it first, so a caller
// reads or copies its rows before it, or anything it calls, makes the next request.
inline QueryResult gastrQueryResult;

// The pickers' hand-over: the date picker's last pick (application date format) and its
// parts, the record picker's list kind ("VEH", "E" or empty) and its pick.
inline QString gstrPickedDate;
inline QString gvarPickedDay;   // "01" to "31"
inline QString gvarPickedMonth; // "01" to "12"
inline int gvarPickedYear = 0;
inline QString gstrPickType;
inline QString gstrPickedVendor;

// "RESERVATION HISTORY" while the run-sheet window prints the reservation history, which
// the report viewing turns to landscape; empty otherwise.
inline QString gstrReportMode;

// The signed address last sent to a browser window.
inline QString gstrBrowserURL;
// "Group" while the invoice window prints a batch, so refused prints are only counted.
inline QString gstrGroupMode;
// Set by the main window's commands before the window they open reads them.
inline QString gstrEditMode;       // "EDIT": the customers window maintains, not picks
inline QString gstrNextNumberMode; // "INVOICE" or "ACCOUNTID" for the next-number editor
inline QString gstrMailAttachment; // the e-mail window's attachment; empty: server set-up only
// The e-mail hand-off: "address|path" in gstrMailAttachment, and the account whose
// salutation the message carries.
inline QString gstrMailAccountID;
// The overpayment dialog's choice for a surplus: "ACCOUNTCREDIT", "CCSURCHARGE", "CANCEL",
// or empty (the surplus stands only on the receipt); the payment terminal empties it.
inline QString gstrOverageReason;

// Passengers and landmarks: "SELECT" opens a browser as a picker for one opening; the pick
// comes back as display name, address text and record number (a landmark: place name and
// "address, city", no number); the record handed to a small editor, "0" = new; the
// account picker's answer.
inline QString gstrPickMode;
inline QString gstrPassengerName;
inline QString gstrPassengerInfo;
inline QString gstrPassengerID;
inline QString gstrEditRecordID;
inline QString gstrAccountID;

// The account editor's hand-over: "A" add or "U" update, and the names of the account to
// edit (gstrAccountID carries its id).
inline QString gstrAccountEditMode;
inline QString gstrAccountFirstName;
inline QString gstrAccountLastName;
// The driver or vendor the editor opens on: its VendorID, "0" for a new record.
inline QString gstrEditVendorID;
// The reservation that the trip editor is settling, 0 when none; the account editor
// pre-fills a new account from it.
inline qint32 lngReservationNum = 0;
// The reservation that the trip editor's current opening settles, 0 at every other opening:
// a trip added while it is set marks that reservation converted.
inline qint32 lngCrtAcctReservNum = 0;
// "Y" while the trip editor empties its boxes after adding a trip, so that the time and
// date boxes neither move the focus nor rebuild the date text; "N" otherwise.
inline QString gstrClearingTrip = QStringLiteral("N");
// Column widths of the list grids scale with the font-size setting: the setting x 0.05.
inline float gsngGridScale = 0.5f;
// The recipient handed to the account e-mail editor: its address (empty = new) and the
// account it belongs to, since one address may belong to several accounts.
inline QString gstrEditEmailAddress;
inline QString gstrEditEmailAccountID;
// The reservation list's hand-over: the reservation being copied while the editor that
// copies it is open (else 0), and "R" + a reservation number for the trip editor to settle.
inline qint32 glngCopyReservationID = 0;
inline QString gstrTripEditMode;
// The availability board's hand-over: the reservation editor presets the vehicle type and
// driver, the board answers with them, the date and a 24-hour time range with its AM/PM
// halves; both presets empty afterwards means the board was cancelled.
inline QString gstrBoardVehicleType;
inline QString gstrBoardDriver;
inline QString gstrBoardDate;
inline QString gstrBoardTimeFrom;
inline QString gstrBoardTimeTo;
inline QString gstrBoardAmPmFrom;
inline QString gstrBoardAmPmTo;
