// What the user types into the editors of the whole program: a phone number is never cut,
// a box that wants a number refuses text instead of storing it as 0, and Escape asks
// before it throws typed work away.
#include "companystatements.h"
#include "discardguard.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddLocation.h"
#include "frmAddPassPickupLoc.h"
#include "frmAddPointsOfInterest.h"
#include "frmAddVehicle.h"
#include "frmAddVendor.h"
#include "frmAutoSendMain.h"
#include "frmBrowseVehicles.h"
#include "frmChequeFormat.h"
#include "frmChequeMain.h"
#include "frmEditReservations.h"
#include "frmEndorse.h"
#include "frmInboxerScheduler.h"
#include "frmOptions.h"
#include "frmPOPSetup.h"
#include "globals.h"
#include "inboxerglobals.h"
#include "inboxerwindows.h"
#include "mdiMainMenu.h"
#include "modAutoSend.h"
#include "modChequePrintLayout.h"
#include "modCompanySetup.h"
#include "modDateFunctions.h"
#include "modInboxerSettings.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "officefixture.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>
#include <functional>

namespace {

// A refused box is marked by a pure red base colour in its palette, and any other shade counts as
// unmarked.
bool IsRed(QLineEdit* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

// Delivers the focus-out event straight to the box, so the handling of a finished entry runs
// before this returns, whether or not the window system really moved the focus.
void LeaveTyped(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// One editor with the box under test. save() runs the window's save; stored() reads back
// what the box's column holds ("" when nothing was written).
struct Editor {
    // Turns null when the window is deleted elsewhere, so the clean-up of a row can delete through
    // it without checking.
    QPointer<QWidget> window;
    // A plain pointer into the window, valid only while the window lives. The test reads it again
    // after save().
    QLineEdit* box = nullptr;
    std::function<void()> save;
    std::function<QString()> stored;
    // False for the options window, which is shared and is unloaded by cleanup() instead.
    bool owned = true; // deleted after the row
};

// Reads a single value of the current company. A query without rows gives an empty string, which
// the callers take as nothing stored.
QString One(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    return rows.IsNoRows() ? QString() : rows.Value(1, 1);
}

// Opens the vendor editor for a new entry. The window takes no arguments, so the global is set
// before it is built. Both names are filled in to leave the box under test as the only doubtful
// field. The caller owns the window.
frmAddVendor* NewDriver()
{
    gstrEditVendorID = "0";
    auto* w = new frmAddVendor;
    w->txtFirstName->setText("Rae");
    w->txtLastName->setText("Road");
    return w;
}

// Works like NewDriver(), with the vehicle number passed through the static member of the browse
// window.
frmAddVehicle* NewVehicle()
{
    frmBrowseVehicles::strVehicleNumber = "0";
    auto* w = new frmAddVehicle;
    w->txtVehicleDescription->setText("Van");
    return w;
}

// Reads the vehicle ID from the window at the time of the call, so the query follows whatever the
// box holds then.
QString VehicleColumn(frmAddVehicle* w, const char* column)
{
    return One(QString("SELECT %1 FROM VehicleMaster WHERE Vehicle = '%2'")
                   .arg(column, w->txtVehicleID->text()));
}

QString StoredSetting(const char* code)
{
    return GetStoredSetting(ProgramKeyPath(), QLatin1String(code));
}

QString InboxerSetting(const char* key)
{
    // A key that is not there reads as an empty string, the same as nothing stored.
    return ReadInboxerSetting(*gdbInboxer, QLatin1String(key)).value_or(QString());
}

// The box is chosen by a member pointer because all options rows share one window. The code is
// kept as a bare pointer by the stored() function, so it has to be a string literal or something
// else that lives as long.
Editor OptionsBox(QLineEdit* frmOptions::*box, const char* code)
{
    frmOptions& options = Options();
    options.show();
    return { QPointer<QWidget>(&options), options.*box, [&options] { options.cmdOK_Click(); },
        [code] { return StoredSetting(code); }, false };
}

// Same as OptionsBox() for a combo box, whose inner edit line is the box under test. A list that
// cannot be edited has no such line, and the row would stop at the check for a null box.
Editor OptionsList(QComboBox* frmOptions::*list, const char* code)
{
    frmOptions& options = Options();
    options.show();
    return { QPointer<QWidget>(&options), (options.*list)->lineEdit(),
        [&options] { options.cmdOK_Click(); }, [code] { return StoredSetting(code); }, false };
}

// Builds the window that belongs to a row's kind, fills in what its save needs besides the box
// under test, and returns how to save and how to read back. Globals that tell a window what to
// edit are set before it is created. A kind that matches none of the tests below ends at the
// reservation editor.
Editor Open(const QString& kind)
{
    if (kind == "vendor commission") {
        auto* w = NewDriver();
        return { w, w->txtContactInfo[7], [w] { w->cmdOK_Click(); },
            [w] {
                return One("SELECT CommissionPC FROM VendorMaster WHERE VendorID = '"
                    + w->txtAccountID->text() + "'");
            } };
    }
    if (kind.startsWith("vehicle ")) {
        auto* w = NewVehicle();
        // Pairs each box with its column so that the one typed into is also the one read back. An
        // unknown name gives a null box, which the test refuses before using it.
        const QHash<QString, std::pair<QLineEdit*, const char*>> boxes {
            { "vehicle year", { w->txtYear, "Year" } },
            { "vehicle seating", { w->txtCapacity, "SeatingCapacity" } },
            { "vehicle mileage", { w->txtMileage, "Mileage" } },
            { "vehicle months", { w->txtMaintenanceFreq, "MaintenanceFrequency" } },
            { "vehicle miles", { w->txtMaintFreqMiles, "MaintenanceFrequencyMiles" } },
        };
        const auto [box, column] = boxes.value(kind);
        return { w, box, [w] { w->cmdOK_Click(); },
            [w, column] { return VehicleColumn(w, column); } };
    }
    if (kind.startsWith("service ")) {
        auto* w = NewVehicle();
        // The service fields are filled and saved on their own page of the vehicle window, through
        // SaveServiceRecord() and not through OK.
        w->SSTab1->setCurrentIndex(1);
        w->txtServiceDate->setText("03/04/2026");
        w->txtAvailableDate->setText("03/05/2026");
        QLineEdit* box = kind == "service cost" ? w->txtTotalCost : w->txtServiceMileage;
        return { w, box, [w] { w->SaveServiceRecord(); },
            [w] {
                // Only the existence of a record is reported, not its value. The count is limited
                // to this vehicle, so "0" means that the refusal wrote nothing.
                return One("SELECT COUNT(*) FROM VehicleServiceHistory WHERE VehicleID = '"
                           + w->txtVehicleID->text() + "'")
                        == "0"
                    ? QString()
                    : QString("a record");
            } };
    }
    if (kind == "options max length")
        return OptionsBox(&frmOptions::txtMaxMessageLength, "txtMaxMessageLength");
    if (kind == "options lead hours")
        return OptionsList(&frmOptions::cboNumHrsAdvanceHarkline, "cboNumHrsAdvanceHarkline");
    if (kind == "options UTC offset")
        return OptionsList(&frmOptions::cboUTCOffset, "cboUTCOffset");
    if (kind == "options card surcharge")
        return OptionsBox(&frmOptions::txtCCSurchargePC, "txtCCSurchargePC");
    if (kind == "options fuel surcharge")
        return OptionsBox(&frmOptions::txtFuelSurcharge, "txtFuelSurcharge");
    if (kind == "options airport fee")
        return OptionsBox(&frmOptions::txtAirportFee, "txtAirportFee");
    if (kind == "options font size")
        return OptionsBox(&frmOptions::txtFontSize, "txtFontSize");
    if (kind == "options row height")
        return OptionsBox(&frmOptions::txtGridRowHeight, "txtGridRowHeight");
    if (kind == "options tax")
        return OptionsBox(&frmOptions::txtGSTPercent, "txtGSTPercent");
    if (kind == "options pages")
        return OptionsBox(&frmOptions::txtNumPagesPrint, "txtNumPagesPrint");
    if (kind == "mailbox port") {
        auto* w = new frmPOPSetup;
        w->txtServer->setText("pop.example.com");
        return { w, w->txtPort, [w] { w->cmdSAVE_Click(); },
            [] { return InboxerSetting(inboxerkey::kPOPPort); } };
    }
    if (kind.startsWith("schedule ")) {
        auto* w = new frmInboxerScheduler;
        // One flag picks both the box and the key that is read back, so the two cannot drift
        // apart. Any schedule kind other than the hour means the minute.
        const bool hour = kind == "schedule hour";
        return { w, hour ? w->Text1 : w->Text2, [w] { w->cmdSave_Click(); },
            [hour] {
                return InboxerSetting(
                    hour ? inboxerkey::kScheduleTimeHR : inboxerkey::kScheduleTimeMIN);
            } };
    }
    if (kind == "mail server port") {
        // Cleared before the window is built, so that nothing set by earlier work is carried into
        // it.
        gstrMailAttachment.clear();
        auto* w = new frmAutoSendMain;
        w->txtServer->setText("smtp.example.com");
        return { w, w->txtPort, [w] { w->cmdSaveSettings_Click(); },
            [] {
                // Reads the settings back through the same loader the program has, so the port is
                // checked as it would be used.
                SmtpSettings smtp;
                LoadSmtpSettings(smtp);
                return smtp.port;
            } };
    }
    if (kind == "payment amount") {
        frmChequeMain::strAPFormMode = "ADD";
        auto* w = new frmEndorse;
        w->cboVendors->setEditText("Rae Road");
        // The query needs no condition because init() empties the table, which leaves at most the
        // payment of this row.
        return { w, w->txtChequeAmt, [w] { w->SavePayment(); },
            [] { return One("SELECT Amount FROM PaymentsHeader"); } };
    }
    if (kind == "cheque layout") {
        auto* w = new frmChequeFormat;
        return { w, w->txtPosDateX, [w] { w->cmdSave_Click(); },
            [] {
                // Before the first save there may be no layout file, which reads as nothing
                // stored. Entry 6, counted from 0, is the value that belongs to the box under
                // test.
                return QFile::exists(ChequeLayoutFilePath())
                    ? ReadChequeLayoutFile(ChequeLayoutFilePath())[6]
                    : QString();
            } };
    }
    if (kind == "account gratuity") {
        // The edit mode and the empty ID are set first, as with the other editors. The account ID
        // can be the same in all account rows because init() empties the table.
        gstrAccountEditMode = "A";
        gstrAccountID.clear();
        auto* w = new frmAddAccount;
        w->txtAccountID->setText("R1");
        w->txtFirstName->setText("Acme");
        return { w, w->txtContactInfo[7], [w] { w->cmdOK_Click(); },
            [] { return One("SELECT GratuityPC FROM Accounts WHERE AccountID = 'R1'"); } };
    }
    if (kind == "account discount") {
        gstrAccountEditMode = "A";
        gstrAccountID.clear();
        auto* w = new frmAddAccount;
        w->txtAccountID->setText("R1");
        w->txtFirstName->setText("Acme");
        return { w, w->txtContactInfo[15], [w] { w->cmdOK_Click(); },
            [] { return One("SELECT UserDefinedAmount2 FROM Accounts WHERE AccountID = 'R1'"); } };
    }
    if (kind == "account credit") {
        gstrAccountEditMode = "A";
        gstrAccountID.clear();
        auto* w = new frmAddAccount;
        w->txtAccountID->setText("R1");
        w->txtFirstName->setText("Acme");
        return { w, w->txtAccountCredit, [w] { w->cmdOK_Click(); },
            [] {
                // Reports only whether the account was written, so for this box the test proves
                // refusal and acceptance but not the stored amount.
                return One("SELECT COUNT(*) FROM Accounts WHERE AccountID = 'R1'") == "0"
                    ? QString()
                    : "a row";
            } };
    }
    if (kind.startsWith("passenger ")) {
        gstrEditRecordID = "0";
        auto* w = new frmAddPassPickupLoc;
        w->txtFirstName->setText("Pat");
        return { w, kind == "passenger toll" ? w->txtDefaultToll : w->txtDefaultBaseRate,
            [w] { w->cmdOK_Click(); },
            [] {
                // Counts the whole table, which works because init() has emptied it.
                return One("SELECT COUNT(*) FROM PassPickupLocation") == "0" ? QString() : "a row";
            } };
    }
    if (kind == "region rate") {
        auto* w = new frmAddLocation;
        w->txtRegion->setText("Uptown");
        return { w, w->txtRegionRate, [w] { w->cmdEdit_Click(); },
            [] {
                // The region name has to be the one that init() deletes, or a row left by an
                // earlier test would look like a save.
                return One("SELECT COUNT(*) FROM Locations WHERE Region = 'Uptown'") == "0"
                    ? QString()
                    : "a row";
            } };
    }
    // reservation rate
    frmEditReservations::lngReserv = 0;
    // The date, time and name are filled in so that the rate is the only entry left to refuse.
    auto* w = new frmEditReservations;
    w->txtEventDate->setText("07/04/2026");
    w->txtPickupTime[0]->setText("9");
    w->Text1[1]->setText("Mary");
    return { w, w->txtRate, [w] { w->cmdSave->click(); },
        [w] {
            // The number is asked for on each call and not remembered, since a new reservation may
            // get its number only when it is saved.
            return One(QString("SELECT COUNT(*) FROM Reservations WHERE ID = %1")
                           .arg(w->CurrentReservID()))
                    == "0"
                ? QString()
                : "a row";
        } };
}

} // namespace

// The tests type into real editor windows against one data service. The tables and the inboxer
// database are put back before each row and the options window is loaded anew after it, so the
// rows do not depend on each other's order.
class TestTypedEntries : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        StartOffice(service);
        // A check that fails inside StartOffice() returns only from there, so the failure has to
        // be asked for before going on.
        if (QTest::currentTestFailed())
            return;
        SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
    }
    void cleanupTestCase() { UnloadAllWindows(); }

    void init()
    {
        msgbox::ClearShown();
        // The helpers above take a count of 0 as nothing stored, so rows left in these tables
        // would look like a save. Of the locations, only the one region the tests add is removed.
        for (const char* sql : { "DELETE FROM VendorMaster", "DELETE FROM VehicleMaster",
                 "DELETE FROM VehicleServiceHistory", "DELETE FROM PaymentsHeader",
                 "DELETE FROM Accounts", "DELETE FROM PassPickupLocation",
                 "DELETE FROM Locations WHERE Region = 'Uptown'", "DELETE FROM Reservations" })
            Run(sql);
        const QString inboxer = programfolder::Path("Inboxer.db");
        // QFile::copy() does not overwrite, so the old file has to go first.
        QFile::remove(inboxer);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", inboxer));
        // A file copied out of the resources is read-only, and the inboxer settings could not be
        // saved to it.
        QFile::setPermissions(inboxer, QFile::ReadOwner | QFile::WriteOwner);
        gstrInboxerPath = inboxer;
        gdbInboxer = std::make_shared<SqliteDb>();
        QVERIFY(gdbInboxer->open(inboxer));
    }
    void cleanup()
    {
        // The options window holds the live settings: a refused row must not leave its text.
        UnloadOptions();
        // Loads the window again from what is stored, so the next row starts with fresh boxes.
        QVERIFY(LoadWindow("frmOptions"));
        // Lets go of the database before init() removes and replaces its file.
        gdbInboxer.reset();
    }

    // Leaving a phone box lays ten North-American digits into the mask; anything else, an
    // overseas mobile above all, stays as typed.
    void phoneBoxesNeverCutANumber_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The number is the index of the phone box in txtContactInfo. Eight boxes with three
        // numbers each make 24 rows.
        for (const auto& [window, box] : QList<std::pair<QString, int>> { { "account", 5 },
                 { "account", 6 }, { "passenger", 5 }, { "passenger", 6 }, { "landmark", 5 },
                 { "vendor", 5 }, { "vendor", 6 }, { "vendor", 10 } }) {
            const QByteArray row = QString("%1 %2").arg(window).arg(box).toLatin1();
            // This one has ten digits as well, but the leading 0 rules out a North American
            // number. Counting digits alone would turn it into 041-234-5678.
            QTest::newRow((row + ", overseas mobile").constData()) << window << box << "0412345678"
                                                                   << "0412345678";
            QTest::newRow((row + ", ten digits").constData()) << window << box << "4165551234"
                                                              << "416-555-1234";
            // One digit more than the mask holds: laying it in would drop the last digit, so it
            // stays as typed.
            QTest::newRow((row + ", eleven digits").constData()) << window << box << "14165551234"
                                                                 << "14165551234";
        }
    }
    void phoneBoxesNeverCutANumber()
    {
        QFETCH(QString, window);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Owns the window, so it is deleted even when a check below returns early. The phone box
        // is a part of it and must not be used after that.
        std::unique_ptr<QWidget> editor;
        QLineEdit* phone = nullptr;
        if (window == "account") {
            gstrAccountEditMode = "A";
            gstrAccountID.clear();
            auto* w = new frmAddAccount;
            editor.reset(w);
            phone = w->txtContactInfo[box];
        } else if (window == "passenger") {
            gstrEditRecordID = "0";
            auto* w = new frmAddPassPickupLoc;
            editor.reset(w);
            phone = w->txtContactInfo[box];
        } else if (window == "landmark") {
            gstrEditRecordID = "0";
            auto* w = new frmAddPointsOfInterest;
            editor.reset(w);
            phone = w->txtContactInfo[box];
        } else {
            auto* w = NewDriver();
            editor.reset(w);
            phone = w->txtContactInfo[box];
        }
        editor->show();
        // The window has to be on screen before the box can take the focus.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        phone->setFocus();
        phone->setText(typed);
        // The mask is applied when the box is left, so the comparison has to come after this.
        LeaveTyped(phone);
        QCOMPARE(phone->text(), shown);
    }

    // Every box of the program that holds a number: text is refused with the box named,
    // marked and kept, and nothing is stored; a number goes through.
    void numberBoxesRefuseText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("good");
        const QList<std::pair<const char*, const char*>> boxes { { "vendor commission", "12.5" },
            { "vehicle year", "2021" }, { "vehicle seating", "6" }, { "vehicle mileage", "12500" },
            { "vehicle months", "3" }, { "vehicle miles", "5000" }, { "service cost", "120.50" },
            { "service mileage", "40000" }, { "options max length", "160" },
            { "options lead hours", "3" }, { "options UTC offset", "-5" },
            { "options card surcharge", "3.5" }, { "options fuel surcharge", "2" },
            { "options airport fee", "15" }, { "options font size", "11" },
            { "options row height", "320" }, { "options tax", "13" }, { "options pages", "2" },
            { "mailbox port", "995" }, { "mail server port", "587" }, { "schedule hour", "7" },
            { "schedule minute", "30" }, { "payment amount", "100" }, { "cheque layout", "6.25" },
            { "account gratuity", "15" }, { "account credit", "25" },
            { "passenger base rate", "45.50" }, { "passenger toll", "6" }, { "region rate", "60" },
            { "reservation rate", "95" } };
        // Leaving these boxes shows the number a text with thousands separators stands for
        // (1,500.00), or the box is too short for one: they have the text rows only.
        const QStringList formatted { "options fuel surcharge", "options airport fee",
            "options pages", "options row height", "passenger base rate", "passenger toll",
            "account credit" };
        // Thirty boxes give a row with letters each, and the 23 that are not in the list above get
        // a second row with "1,500".
        for (const auto& [kind, good] : boxes) {
            QTest::newRow((QByteArray(kind) + ", text").constData()) << kind << "abc" << good;
            if (!formatted.contains(kind))
                QTest::newRow((QByteArray(kind) + ", thousands").constData())
                    << kind << "1,500" << good;
        }
        // Starts with a valid number, so this would slip through if only the leading digits were
        // read.
        QTest::newRow("vehicle year, with a word") << "vehicle year"
                                                   << "2021 model"
                                                   << "2021";
        // Seats are whole: 6.5 must be refused, not rounded or cut to 6.
        QTest::newRow("vehicle seating, a fraction") << "vehicle seating"
                                                     << "6.5"
                                                     << "6";
        // Zero is still accepted, which puts the lower limit right between the two values.
        QTest::newRow("options max length, negative") << "options max length"
                                                      << "-1"
                                                      << "0";
        // The limit itself is allowed: 25 hours are refused and 24 are taken.
        QTest::newRow("options lead hours, past a day") << "options lead hours"
                                                        << "25"
                                                        << "24";
        // A percentage lies from 0 to 100, a fee is not negative, and the rest keep what they
        // can mean (the formatted boxes are typed as their leaving shows them).
        const QList<std::tuple<const char*, const char*, const char*>> outOfRange {
            { "options tax", "-5", "13" }, { "options tax", "1e9", "13" },
            { "options tax", "150", "13" }, { "options fuel surcharge", "-3.00", "2" },
            { "options fuel surcharge", "150.00", "2" }, { "options card surcharge", "101", "3.5" },
            { "options airport fee", "-1.00", "15" },
            { "options airport fee", "100000.00", "15" }, { "options UTC offset", "-13", "-12" },
            { "options UTC offset", "+14", "+13" }, { "options font size", "0", "11" },
            { "account gratuity", "-5", "15" }, { "account gratuity", "101", "15" },
            { "account discount", "-5", "10" }, { "account discount", "150", "100" },
            { "account discount", "abc", "10" }, { "reservation rate", "-5", "95" },
            { "reservation rate", "100000", "95" }, { "region rate", "-60", "60" },
            { "passenger base rate", "-1.00", "45.50" }, { "passenger toll", "-6.00", "6" } };
        // The kind and the typed text make up the row's name, so a pair may appear only once in
        // the list. Some good values lie on the limit: an offset of -13 is refused and -12 taken,
        // a discount of 150 refused and 100 taken.
        for (const auto& [kind, typed, good] : outOfRange)
            QTest::newRow(QByteArray(kind).append(", ").append(typed).constData())
                << kind << typed << good;
        // A port has 16 bits and ends at 65535, so 70000 is a proper number that still cannot be
        // one.
        QTest::newRow("mailbox port, out of range") << "mailbox port"
                                                    << "70000"
                                                    << "110";
        // A commission typed with its sign is taken (the vendor editor's test); one below
        // nothing is not.
        QTest::newRow("vendor commission, below nothing") << "vendor commission"
                                                          << "-5"
                                                          << "12.5";
    }
    void numberBoxesRefuseText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, good);
        Editor e = Open(kind);
        // Catches a kind without a box of its own before the pointers are used.
        QVERIFY(e.window && e.box);
        // Runs on every way out of the test, also when a check fails. Only windows made for this
        // row are deleted.
        const auto closeWindow = qScopeGuard([&e] {
            if (e.owned)
                delete e.window.data();
        });
        // Not necessarily empty: settings and the layout file can hold a value from an earlier
        // row. The refusal is therefore measured against this value.
        const QString before = e.stored();
        e.box->setText(typed);
        LeaveTyped(e.box);
        // Leaving the box must not tidy a wrong entry away, or the save would see something other
        // than what was typed.
        QCOMPARE(e.box->text(), typed);
        // The refusal opens a message during the save, so its answer has to be waiting already.
        msgbox::QueueAnswer(vbOK);
        e.save();
        // Exactly one message: a second would mean that the save went on after the refusal.
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
        // The message has to quote the entry as typed, so "abc" ends it with "abc" in quotes and
        // the words "is not one."
        QVERIFY2(msgbox::Shown().first().prompt.endsWith("\"" + typed + "\" is not one."),
            qPrintable(msgbox::Shown().first().prompt));
        QVERIFY(IsRed(e.box));
        QCOMPARE(e.box->text(), typed);
        QCOMPARE(e.stored(), before);

        msgbox::ClearShown();
        // The same window is used again, still red from the refusal, to show that a corrected
        // entry can be saved without reopening it.
        e.box->setText(good);
        // A save that goes through may say so (the mail settings) or ask nothing.
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        e.save();
        // Other messages are allowed here. Only another refusal of a number counts as a failure.
        for (const QString& prompt : msgbox::ShownPrompts())
            QVERIFY2(!prompt.contains("is not one"), qPrintable(prompt));
        QVERIFY(!IsRed(e.box));
        const QString stored = e.stored();
        // Where the window reports only a record, its existence is enough. Otherwise the values
        // are compared as numbers, so a difference in writing such as "+13" and "13" does not
        // matter.
        QVERIFY2(stored == "a row" || stored == "a record"
                || (!stored.isEmpty() && vb::Val(stored) == vb::Val(good)),
            qPrintable(kind + ": " + stored));
        // Some of the three queued answers may be left over, and the next row's message must not
        // pick them up.
        DrainAnswers();
    }

    // Escape asks before what was typed in an editor is thrown away; an untouched editor
    // closes at once.
    void escapeAsksBeforeDiscarding_data()
    {
        QTest::addColumn<QString>("editor");
        for (const char* editor : { "reservation", "account", "passenger", "landmark", "region",
                 "vendor", "vehicle", "options", "mailbox" })
            QTest::newRow(editor) << editor;
    }
    void escapeAsksBeforeDiscarding()
    {
        QFETCH(QString, editor);
        // Opens the editor of this row and returns it with the box to type into. It is called
        // twice, which gives a new window each time except for the options, where it is the same
        // one again.
        const auto open = [&editor]() -> std::pair<QWidget*, QLineEdit*> {
            if (editor == "reservation") {
                frmEditReservations::lngReserv = 0;
                auto* w = new frmEditReservations;
                return { w, w->txtEventDate };
            }
            if (editor == "account") {
                gstrAccountEditMode = "A";
                gstrAccountID.clear();
                auto* w = new frmAddAccount;
                return { w, w->txtFirstName };
            }
            if (editor == "passenger") {
                gstrEditRecordID = "0";
                auto* w = new frmAddPassPickupLoc;
                return { w, w->txtFirstName };
            }
            if (editor == "landmark") {
                gstrEditRecordID = "0";
                auto* w = new frmAddPointsOfInterest;
                return { w, w->txtContactInfo[0] };
            }
            if (editor == "region") {
                auto* w = new frmAddLocation;
                return { w, w->txtRegion };
            }
            if (editor == "vendor") {
                gstrEditVendorID = "0";
                auto* w = new frmAddVendor;
                return { w, w->txtFirstName };
            }
            if (editor == "vehicle") {
                frmBrowseVehicles::strVehicleNumber = "0";
                auto* w = new frmAddVehicle;
                return { w, w->txtMake };
            }
            if (editor == "mailbox") {
                auto* w = new frmPOPSetup;
                return { w, w->txtServer };
            }
            // Escape is Cancel while Cancel may be used (not on the very first run).
            Options().cmdCancel->setEnabled(true);
            return { &Options(), Options().txtGSTPercent };
        };
        // Sends the key to the widget that has the focus, as a real key press would go, and to the
        // window itself when none has it.
        const auto escape = [](QWidget* w) {
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        };
        // Untouched: Escape closes without a word.
        {
            auto [window, box] = open();
            QPointer<QWidget> guard(window);
            window->show();
            // What it shows counts as saved once show() has returned: nothing to wait for.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            escape(window);
            // No answer is queued in this part, since an untouched editor must not ask anything.
            QVERIFY(msgbox::Shown().isEmpty());
            QVERIFY(!window->isVisible());
            // The guard is null if closing has already deleted the window, and deleting null does
            // nothing. The options window is shared and must not be deleted here.
            if (window != &Options())
                delete guard.data();
        }
        auto [window, box] = open();
        QPointer<QWidget> guard(window);
        // Removes the window also when a check below fails, unless it is gone by then or is the
        // options window.
        const auto closeWindow = qScopeGuard([&] {
            if (guard && guard != &Options())
                delete guard.data();
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (editor == "reservation")
            static_cast<frmEditReservations*>(window)->txtAccountID->setText("AC100");
        // The reservation's box is a date field and gets a date. The others keep a plain word,
        // even the tax box, because nothing is saved here.
        const QString typed = editor == "reservation" ? "07/04/2026" : "Typed";
        box->setFocus();
        // The options box may show a stored value, and the keys would be added to it instead of
        // replacing it.
        box->clear();
        // Real key presses, so the change reaches the editor in the way a user's typing does.
        QTest::keyClicks(box, typed);
        // With No the editor has to stay open and keep the text, which the checks after the key
        // confirm.
        msgbox::QueueAnswer(vbNo);
        escape(window);
        QCOMPARE(msgbox::Shown().size(), 1);
        // The question is built from the window's own title, so it names the editor that would
        // lose its text.
        QCOMPARE(msgbox::Shown().first().prompt, DiscardQuestion(window->windowTitle()));
        QVERIFY(window->isVisible());
        QCOMPARE(box->text(), typed);
        msgbox::QueueAnswer(vbYes);
        escape(window);
        // Counts both questions, as the list was not cleared in between: the No must not stop
        // Escape from asking again.
        QCOMPARE(msgbox::Shown().size(), 2);
        // Some windows may be deleted by closing and others only hidden, so either is accepted.
        QVERIFY(!guard || !window->isVisible());
    }
};

TAVELLE_TEST_MAIN(TestTypedEntries)
#include "tst_typedentries.moc"
