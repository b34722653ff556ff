/*
 * Here the reservation editor's look-ups are driven by leaving its boxes and clicking its buttons,
 * and the tests check which boxes are filled, which windows open and what a save stores. Doubles
 * registered under the names of the pickers and the passenger editor note in gSeen how they were
 * opened, and the pickers hand back gAnswer through the global variable they were given. init()
 * resets these notes and refills the accounts and passengers, and cleanup() unloads the windows.
 * Tests that need the passenger editor to fill back its result use the loaded window from
 * Editor(); others build the form on the stack.
 */
#include "boxscreen.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "formcontrols.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddPassPickupLoc.h"
#include "frmCalendar.h"
#include "frmEditReservations.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "launcher.h"
#include "modAccounts.h"
#include "modPassengers.h"
#include "modReservationChecks.h"
#include "modaldriver.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "reservationwindows.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// A refused statement fails the test with the service's own error text. As the check sits in a
// helper, the calling test still runs on.
void ExecLookup(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    QVERIFY2(LastOnlineStatus() == OnlineStatus::Done, qPrintable(LastOnlineError()));
}

// What a picker or the passenger editor saw when it was shown, and what it answers.
struct Opening {
    // The counts show that a window opened exactly once, or not at all where no look-up is due.
    int count = 0; // pickers shown
    QString mode; // gstrPickMode or gstrPickType as the picker opened
    QString accountFilter;
    int editorCount = 0; // passenger editors shown
    // What the passenger editor held on opening, taken before it saves or cancels.
    QString sourceForm, record, lastName, firstName, company;
};
Opening gSeen;
// A test sets it before the click that opens the picker, because exec() hands it over at once.
QString gAnswer; // the pick handed back; "" = closed without one
// True makes the passenger editor's double press OK and store the passenger, false makes it
// cancel.
bool gSaveNewPassenger = false;

// The real passenger editor (its opening and save run), shown without a modal loop.
class PassengerEditorDouble : public frmAddPassPickupLoc {
public:
    int exec() override
    {
        // All notes are taken before the OK or Cancel handler runs, as either may change the boxes
        // or the globals they come from.
        ++gSeen.editorCount;
        gSeen.sourceForm = strSourceForm;
        gSeen.record = gstrEditRecordID;
        gSeen.lastName = txtLastName->text();
        gSeen.firstName = txtFirstName->text();
        gSeen.company = txtCompany->text();
        if (gSaveNewPassenger)
            cmdOK_Click();
        else
            cmdCancel_Click();
        // The handler has closed the dialog by now, so the caller gets the same result as after a
        // modal run.
        return result();
    }
};

// A picker that hands back gAnswer through the given variable.
class PickerDouble : public QDialog {
public:
    // Both pointers lead to globals and are not owned. mode is null for a window opened without
    // one, such as the calendar.
    PickerDouble(QString* answer, const QString* mode) : m_answer(answer), m_mode(mode)
    {
        auto* filter = new QLineEdit(this);
        // The editor can reach this box by its name and put its account filter there. exec() reads
        // it without a null check, so the box has to exist in each picker.
        filter->setObjectName("txtAccountID");
    }
    int exec() override
    {
        ++gSeen.count;
        // Read while the picker is open, because the editor empties the mode again afterwards.
        gSeen.mode = m_mode ? *m_mode : QString();
        gSeen.accountFilter = findChild<QLineEdit*>("txtAccountID")->text();
        // An empty gAnswer leaves the global untouched, just as closing without a pick would.
        // Tests put an older value there first, to show that the editor does not take it for a new
        // pick.
        if (m_answer && !gAnswer.isEmpty())
            *m_answer = gAnswer;
        return 0;
    }

private:
    QString* m_answer;
    const QString* m_mode;
};

// The windows cleanup() unloads after each test, so that the next one gets new doubles.
const QStringList kDoubles = { "frmAddPassPickupLoc", "frmBrowsePointsOfInterest",
    "frmBrowsePassPickupLoc", "frmSelectVendor", "frmCalendar", "frmAccounts" };

// Sends the event straight to the box, so its handler has run when this returns. No window has to
// be shown or active, and the real keyboard focus does not move.
void Leave(QWidget* box, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(box, &out);
}

// The counterpart of Leave(). A box has to be entered first, so that it remembers the text a later
// Leave() compares with.
void Enter(QWidget* box, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(box, &in);
}

} // namespace

class TestEditorLookups : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // The loaded editor, so that the passenger editor's fill-back finds it.
    frmEditReservations* Editor()
    {
        // Tests that open a stored booking set frmEditReservations::lngReserv before this call and
        // put it back to 0 when done.
        return qobject_cast<frmEditReservations*>(LoadWindow("frmEditReservations"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({
            { 134, "Airport" },
            { 158, "is not on file. Add this passenger?" },
            { 159, "New Passenger" },
        });
        gstrUserID = "DISPATCH1";
        // A plain widget with named boxes is enough as the options window. Its city, state and
        // country complete an address in mapButtonOpensTheAddress.
        RegisterWindow("frmOptions", [] {
            auto* options = new QWidget;
            const QList<QPair<QString, QString>> boxes = { { "txtBaseCity", "Hamilton" },
                { "txtBaseState", "ON" }, { "txtBaseCountry", "Canada" } };
            for (const auto& [name, value] : boxes)
                (new QLineEdit(value, options))->setObjectName(name);
            // New account ids from the counter, as shipped.
            auto* autoAccount = new QCheckBox(options);
            autoAccount->setObjectName("chkAutoAccount");
            autoAccount->setChecked(true);
            return options;
        });
        QVERIFY(LoadWindow("frmOptions"));
        // The doubles are registered after this call, so that a name it registers too ends up with
        // the double.
        RegisterReservationWindows();
        RegisterWindow("frmAddPassPickupLoc", [] { return new PassengerEditorDouble; });
        // Each picker gets the address of the global that the editor reads after it closes, and of
        // the mode it was opened with, if there is one.
        RegisterWindow("frmBrowsePointsOfInterest",
            [] { return new PickerDouble(&gstrPassengerInfo, &gstrPickMode); });
        RegisterWindow("frmBrowsePassPickupLoc",
            [] { return new PickerDouble(&gstrPassengerName, &gstrPickMode); });
        RegisterWindow(
            "frmSelectVendor", [] { return new PickerDouble(&gstrPickedVendor, &gstrPickType); });
        RegisterWindow("frmCalendar", [] { return new PickerDouble(&gstrPickedDate, nullptr); });
        RegisterWindow("frmAccounts", [] { return new PickerDouble(&gstrAccountID, nullptr); });
        // This is the real window. accountNotOnFileAtSave works it through OnNextModal.
        RegisterWindow("frmAddAccount", [] { return new frmAddAccount; });
    }
    void init()
    {
        // The globals outlive a test, so a count or a pick from the one before would otherwise be
        // read as this one's.
        gSeen = {};
        gAnswer.clear();
        gSaveNewPassenger = false;
        gstrPassengerID.clear();
        gstrPassengerName.clear();
        msgbox::ClearShown();
        ExecLookup("DELETE FROM Accounts");
        ExecLookup("DELETE FROM AccountEmails");
        ExecLookup("DELETE FROM PassPickupLocation");
        // ACME is the only account on file at the start. BETA, which several tests type as the
        // earlier account, is not.
        ExecLookup("INSERT INTO Accounts (AccountID, FirstName, LastName, Email, ActiveYN) "
                   "VALUES ('ACME', 'Jane', 'Doe', 'jane@acme.com', 'Y')");
        // The editor shows this Fax as the passenger's mobile number and the Telephone as the
        // primary phone, so the two differ to tell them apart.
        ExecLookup("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, "
                   "Telephone, Fax, SearchType, Address, City) VALUES ('P1', 'ACME', 'Smith', "
                   "'John', '555-0202', '555-0101', 'P', '1 Bay St', 'Toronto')");
        ExecLookup("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, "
                   "SearchType, Address, City) VALUES ('P2', 'ACME', 'Other', 'Ann', 'P', "
                   "'9 Elm Rd', 'Ottawa')");
    }
    // Runs after a failed test as well, so a loaded editor does not carry its text into the next
    // one.
    void cleanup()
    {
        for (const QString& name : kDoubles)
            UnloadWindow(name);
        UnloadWindow("frmEditReservations");
    }

    void accountBoxFillsBillToOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firstNameBefore");
        QTest::addColumn<QString>("firstNameAfter");
        QTest::newRow("unchanged: no look-up") << "ACME"
                                               << "ACME"
                                               << ""
                                               << "";
        // The name after the change is Jane, from the ACME row that init() stores.
        QTest::newRow("changed to an account on file") << ""
                                                       << "ACME"
                                                       << ""
                                                       << "Jane";
        // The account changed, but a first name typed by hand wins over the Jane on file.
        QTest::newRow("changed, typed boxes kept") << "BETA"
                                                   << "ACME"
                                                   << "Mary"
                                                   << "Mary";
        // No account chosen: what was typed stays.
        QTest::newRow("emptied") << "ACME"
                                 << ""
                                 << "Jane"
                                 << "Jane";
        QTest::newRow("empty, tabbed through") << ""
                                               << ""
                                               << "\u0106wik"
                                               << "\u0106wik";
    }
    void accountBoxFillsBillToOnlyWhenChanged()
    {
        QFETCH(QString, saved);
        QFETCH(QString, typed);
        QFETCH(QString, firstNameBefore);
        QFETCH(QString, firstNameAfter);
        frmEditReservations w;
        w.txtAccountID->setText(saved);
        // Entering stores the account in strSavedAcctID, and leaving looks it up only if the box
        // has changed since. With ACME before and after, the first name therefore stays empty,
        // although Jane is on file.
        Enter(w.txtAccountID);
        QCOMPARE(w.strSavedAcctID, saved);
        w.txtAccountID->setText(typed);
        w.Text1[1]->setText(firstNameBefore);
        // Text for the emptied box to preserve. In the other rows the last name is blank, so the
        // look-up is free to fill it.
        w.Text1[2]->setText(typed.isEmpty() ? "Doe" : "");
        Leave(w.txtAccountID);
        QCOMPARE(w.Text1[1]->text(), firstNameAfter);
        if (typed.isEmpty())
            QCOMPARE(w.Text1[2]->text(), QString("Doe"));
    }

    // Another account chosen (typed in the box, picked, or on a booking loaded with one)
    // replaces what the first account filled; a box typed for this booking keeps its text.
    void aChangedAccountReplacesWhatTheFirstFilled_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("picked");
        QTest::newRow("typed in the box") << false << false;
        QTest::newRow("chosen in the picker") << false << true;
        // Here the first account's values come from the stored booking and not from a look-up made
        // in this session.
        QTest::newRow("a booking loaded with its account") << true << true;
    }
    void aChangedAccountReplacesWhatTheFirstFilled()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, picked);
        // BRAVO differs from ACME in each compared field, so a value left over from the first
        // account shows.
        ExecLookup("INSERT INTO Accounts (AccountID, FirstName, LastName, Address, City, "
                   "Telephone, Email, ActiveYN) VALUES ('BRAVO', 'Bob', 'Brown', '7 Oak Ave', "
                   "'Ottawa', '613-555-0107', 'bob@bravo.com', 'Y')");
        ExecLookup("UPDATE Accounts SET Address = '1 Acme Way', City = 'Toronto', "
                   "Telephone = '416-555-0100' WHERE AccountID = 'ACME'");
        ExecLookup("DELETE FROM Reservations");
        // The bill-to texts equal those in ACME's record. They therefore count as filled by that
        // account and not as typed for this booking, so the change to BRAVO may replace them.
        ExecLookup("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                   "txtFirstName, txtLastName, txtBillToAddress, txtBillToCity, "
                   "txtBillToPhone, txtBillToEmail, AccountID) VALUES (42, '07/04/2026', "
                   "'09:00', '10:00', 'Jane', 'Doe', '1 Acme Way', 'Toronto', '416-555-0100', "
                   "'jane@acme.com', 'ACME')");
        // Zero opens the editor on a new booking. The number is static, so it has to be set before
        // the window is loaded.
        frmEditReservations::lngReserv = loaded ? 42 : 0;
        frmEditReservations* w = Editor();
        QVERIFY(w);
        if (!loaded) {
            w->txtAccountID->setText("ACME");
            // Called directly in place of entering and leaving the box, to bring in what the first
            // account fills.
            w->FillBillToFromAccount();
        }
        // Text1 holds the bill-to boxes by index: 1 is the first name, 2 the last name, 3 the
        // address, 4 the city, 7 the phone and 8 the fax. The e-mail compared here is in cboEmail.
        QCOMPARE(w->Text1[3]->text(), QString("1 Acme Way"));
        w->Text1[8]->setText("905-555-0199"); // the fax typed for this booking
        if (picked) {
            gAnswer = "BRAVO";
            w->cmdViewAccounts->click();
        } else {
            // Entering makes the box remember ACME. Without it the change to BRAVO might not be
            // noticed on leaving.
            Enter(w->txtAccountID);
            w->txtAccountID->setText("BRAVO");
            Leave(w->txtAccountID);
        }
        // Reset before the compares, since a failed one returns at once and would leave number 42
        // to the next editor.
        frmEditReservations::lngReserv = 0;
        QCOMPARE(w->txtAccountID->text(), QString("BRAVO"));
        QCOMPARE((QStringList { w->Text1[1]->text(), w->Text1[2]->text(), w->Text1[3]->text(),
                     w->Text1[4]->text(), w->Text1[7]->text(), w->cboEmail->currentText() }),
            (QStringList { "Bob", "Brown", "7 Oak Ave", "Ottawa", "613-555-0107",
                "bob@bravo.com" }));
        // Neither account has a fax on file, so this text can only be the one typed above.
        QCOMPARE(w->Text1[8]->text(), QString("905-555-0199"));
        SaveWindowScreen(w, "reservation-billto-changedaccount-"
                + QString(QTest::currentDataTag()).replace(' ', '-'));
    }

    // A web order stored without an account, or a walk-in: tabbing through the Account box
    // and saving stores the bill-to as it was.
    void billToKeptThroughTheEmptyAccountBox_data()
    {
        // The value goes into the statement as it stands, so NULL comes without quotes and the two
        // texts bring their own.
        QTest::addColumn<QString>("account");
        QTest::newRow("no account") << "NULL";
        QTest::newRow("empty account") << "''";
        QTest::newRow("N/A") << "'N/A'";
    }
    void billToKeptThroughTheEmptyAccountBox()
    {
        QFETCH(QString, account);
        ExecLookup("DELETE FROM Reservations");
        // The names hold a letter outside ASCII and an apostrophe, and both have to survive the
        // way into the editor and back.
        ExecLookup("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                   "txtFirstName, txtLastName, txtBillToAddress, txtBillToPhone, AccountID) "
                   "VALUES (41, '07/04/2026', '09:00', '10:00', '\u0106wik', 'D''Arcy', "
                   "'5 Old St', '905-555-0141', " + account + ")");
        frmEditReservations::lngReserv = 41;
        frmEditReservations* w = Editor();
        QVERIFY(w);
        w->show();
        // Unlike Enter() and Leave(), this test moves the real focus, and Qt gives that only to a
        // box in the active window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A box on a hidden page cannot take the focus, so the first tab is brought to the front.
        w->SSTab1->setCurrentIndex(0);
        w->txtAccountID->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtAccountID));
        w->Text1[1]->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text1[1]));
        QCOMPARE(w->Text1[2]->text(), QString("D'Arcy"));
        w->cmdSave->click();
        // No question may come up: NULL, an empty text and N/A all mean that there is no account,
        // not that one is to be made.
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join('\n')));
        QueryResult stored;
        GetOnlineRecords(gstrCompanyID,
            "SELECT txtFirstName, txtLastName, txtBillToAddress, txtBillToPhone FROM "
            "Reservations WHERE ID = 41",
            stored);
        QCOMPARE((QStringList { stored(1, 1), stored(1, 2), stored(1, 3), stored(1, 4) }),
            (QStringList { "\u0106wik", "D'Arcy", "5 Old St", "905-555-0141" }));
        frmEditReservations::lngReserv = 0;
    }

    // A save naming an account that is not on file asks to make it (with that id, though
    // new ids come from the counter) or to choose one; else nothing is saved.
    void accountNotOnFileAtSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("picked");
        // Empty means that nothing is saved, so the stored row still has to name WEB7.
        QTest::addColumn<QString>("storedAccount");
        QTest::newRow("made") << int(vbYes) << "" << "WEB7";
        QTest::newRow("chosen") << int(vbNo) << "ACME" << "ACME";
        QTest::newRow("none chosen") << int(vbNo) << "" << "";
        // Cancel ends like choosing none: the editor stays open and the reservation is unchanged.
        QTest::newRow("cancel") << int(vbCancel) << "" << "";
    }
    void accountNotOnFileAtSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, picked);
        QFETCH(QString, storedAccount);
        ExecLookup("DELETE FROM Reservations");
        ExecLookup("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                   "txtFirstName, txtLastName, txtBillToCity, txtBillToEmail, AccountID) VALUES "
                   "(42, '07/04/2026', '09:00', '10:00', 'Ann', 'O''Lee', 'Guelph', "
                   "'ann@web.test', 'WEB7')");
        ExecLookup("DELETE FROM NextNumber WHERE Type = 'AccountNum'");
        // A known counter lets the end of the test see whether a number was drawn.
        ExecLookup("INSERT INTO NextNumber (Type, NextNum) VALUES ('AccountNum', 1000)");
        frmEditReservations::lngReserv = 42;
        // A save may close and destroy the editor. QPointer then turns null, and the lines below
        // use it only where the save was refused.
        QPointer<frmEditReservations> w = Editor();
        QVERIFY(w);
        gAnswer = picked;
        // Answers are queued before the click and used in the order in which the questions come,
        // so this one belongs to the missing account.
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        if (!picked.isEmpty())
            msgbox::QueueAnswer(vbNo); // the chosen account's address: no confirmation now
        QString shownId, shownFirst;
        // The handler is set before the click, because the click does not return until the account
        // window has closed. It copies the boxes before pressing OK, as that window is gone
        // afterwards.
        if (answer == vbYes)
            OnNextModal([&](QDialog* editor) {
                auto* add = qobject_cast<frmAddAccount*>(editor);
                QVERIFY(add);
                shownId = add->txtAccountID->text();
                shownFirst = add->txtFirstName->text();
                add->cmdOK->click();
            });
        w->cmdSave->click();
        QCOMPARE(msgbox::ShownPrompts().value(0), MissingAccountQuestion("WEB7"));
        QueryResult stored;
        GetOnlineRecords(gstrCompanyID, "SELECT AccountID FROM Reservations WHERE ID = 42", stored);
        // Both an account newly made and a refused save leave WEB7 here. The checks below tell the
        // two apart.
        QCOMPARE(stored(1, 1), storedAccount.isEmpty() ? QString("WEB7") : storedAccount);
        if (answer == vbCancel)
            SaveBoxScreen(w, "reservationeditor-accountnotonfile");
        if (storedAccount.isEmpty()) {
            // The result is still 0, so the editor was not accepted and the user can correct the
            // account.
            QCOMPARE(w->result(), 0);
            QVERIFY(w->lblErrors->isVisibleTo(w));
            QVERIFY2(w->lblErrors->text().startsWith("Nothing was saved: the account WEB7 is not on file."),
                qPrintable(w->lblErrors->text()));
        }
        if (answer == vbYes) {
            QCOMPARE(shownId, QString("WEB7"));
            QCOMPARE(shownFirst, QString("Ann"));
            QString name;
            QVERIFY(AccountExists("WEB7", name, false));
            // Made with the reservation's bill-to as the editor showed it, its e-mail too.
            GetOnlineRecords(gstrCompanyID,
                "SELECT City & '|' & Email FROM Accounts WHERE AccountID = 'WEB7'", stored);
            QCOMPARE(stored(1, 1), QString("Guelph|ann@web.test"));
            // The options ask for ids from the counter, but this account was made under the id
            // already in the reservation. The counter has to stay at 1000.
            GetOnlineRecords(gstrCompanyID, "SELECT NextNum FROM NextNumber WHERE Type = 'AccountNum'", stored);
            QCOMPARE(stored(1, 1), QString("1000"));
        }
        frmEditReservations::lngReserv = 0;
    }

    void leavingTheWindowIsNoFocusChange()
    {
        frmEditReservations w;
        // The window's first focus counts: the opened account is remembered.
        w.txtAccountID->setText("BETA");
        Enter(w.txtAccountID, Qt::ActiveWindowFocusReason);
        QCOMPARE(w.strSavedAcctID, QString("BETA"));
        // The box now holds ACME while BETA is remembered. If one of the entries below remembered
        // ACME, the last Leave() would see no change and not look it up.
        w.txtAccountID->setText("ACME");
        // A message box or a popup list in between neither looks up nor re-remembers.
        for (const Qt::FocusReason aside : { Qt::ActiveWindowFocusReason, Qt::PopupFocusReason }) {
            Leave(w.txtAccountID, aside);
            Enter(w.txtAccountID, aside);
        }
        QCOMPARE(w.Text1[1]->text(), QString());
        QCOMPARE(w.strSavedAcctID, QString("BETA"));
        // A normal leave by Tab at last compares ACME with BETA and fills in Jane.
        Leave(w.txtAccountID);
        QCOMPARE(w.Text1[1]->text(), QString("Jane"));
    }

    void passengerOnFileOpensItsRecord_data()
    {
        QTest::addColumn<QString>("pickedId");
        QTest::addColumn<QString>("pickedName");
        QTest::addColumn<QString>("opened");
        QTest::newRow("found by name") << ""
                                       << ""
                                       << "P1";
        // No passenger has the id P9. It is opened only because the name picked with it matches
        // the name in the box, so the pick goes ahead of a search by name.
        QTest::newRow("picked under this name") << "P9"
                                                << "Smith, John"
                                                << "P9";
        // The id P2 belongs to another name than the one typed, so it is dropped and the search by
        // name finds P1.
        QTest::newRow("an earlier pick of someone else") << "P2"
                                                         << "Other, Ann"
                                                         << "P1";
    }
    void passengerOnFileOpensItsRecord()
    {
        QFETCH(QString, pickedId);
        QFETCH(QString, pickedName);
        QFETCH(QString, opened);
        frmEditReservations* w = Editor();
        w->txtAccountID->setText("ACME");
        Enter(w->txtPassenger[0]);
        // Typed without a blank after the comma. The look-up has to match it all the same and
        // write the name back as 'Smith, John'.
        w->txtPassenger[0]->setEditText("Smith,John");
        // Set between entering and leaving, where a pick would come.
        gstrPassengerID = pickedId;
        gstrPassengerName = pickedName;
        Leave(w->txtPassenger[0]);
        QCOMPARE(gSeen.editorCount, 1);
        QCOMPARE(gSeen.record, opened);
        // A passenger on file opens under its own id with no source form, while a new one opens as
        // record 0 with the source form set.
        QCOMPARE(gSeen.sourceForm, QString());
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(w->txtPassenger[0]->currentText(), QString("Smith, John"));
        QCOMPARE(w->txtPassengerMobile->text(), QString("555-0101"));
        QCOMPARE(w->txtPrimPassPhone->text(), QString("555-0202")); // the profile ran
        // P9 has no row and so no address to expect.
        if (opened == "P1")
            QCOMPARE(w->txtPickupInfo[0]->text(), QString("1 Bay St, Toronto"));
    }

    void passengerUnchangedOrBlankDoesNothing()
    {
        frmEditReservations* w = Editor();
        w->txtPassenger[1]->setEditText("Nobody, Here");
        // This remembers 'Nobody, Here'. Leaving with the same text asks nothing, although no such
        // passenger is on file.
        w->txtPassenger_GotFocus(1);
        w->txtPassenger_LostFocus(1);
        // Blanks alone count as an empty box, even though the text has changed.
        w->txtPassenger[1]->setEditText("   ");
        w->txtPassenger_LostFocus(1);
        QCOMPARE(gSeen.editorCount, 0);
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void passengerNotOnFileOffersToAdd_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("last, first") << "Brown, Ann" << int(vbYes) << "Brown"
                                     << "Ann"
                                     << "Brown, Ann";
        // With no first name the box keeps the comma and a blank after it, since a name is stored
        // back as last, first.
        QTest::newRow("last name only") << "Brown" << int(vbYes) << "Brown"
                                        << ""
                                        << "Brown, ";
        // Written as a name is: the last word is the last name.
        QTest::newRow("first last") << "Dana Ruiz" << int(vbYes) << "Ruiz"
                                    << "Dana"
                                    << "Ruiz, Dana";
        // Only the last word becomes the last name; both words before it make up the first name.
        QTest::newRow("two first names") << "Mary Ann Lee" << int(vbYes) << "Lee"
                                         << "Mary Ann"
                                         << "Lee, Mary Ann";
        // After No the box keeps the typed text. The test returns before it compares the two empty
        // names.
        QTest::newRow("no") << "Brown, Ann" << int(vbNo) << ""
                            << ""
                            << "Brown, Ann";
    }
    void passengerNotOnFileOffersToAdd()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(QString, boxAfter);
        // Lets the double store the passenger, without which there would be no row to read and no
        // id handed back.
        gSaveNewPassenger = true;
        frmEditReservations* w = Editor();
        w->txtAccountID->setText("ACME");
        // Called before the text is set, so the box remembers an empty name and the typed one
        // counts as a change.
        w->txtPassenger_GotFocus(1);
        w->txtPassenger[1]->setEditText(typed);
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        w->txtPassenger_LostFocus(1);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // The name as the user typed it.
        QVERIFY(msgbox::ShownPrompts().first().startsWith("<" + typed + "> is not on file."));
        QCOMPARE(w->txtPassenger[1]->currentText(), boxAfter);
        if (answer == vbNo) {
            // After No the passenger editor must not open, and no passenger may be left chosen.
            QCOMPARE(gSeen.editorCount, 0);
            QVERIFY(gstrPassengerID.isEmpty());
            return;
        }
        QCOMPARE(gSeen.editorCount, 1);
        // Record 0 is a passenger not yet stored. The names show how the typed text was split, and
        // the company comes from the account box.
        QCOMPARE(gSeen.record, QString("0"));
        QCOMPARE(gSeen.sourceForm, QString("Reservations1"));
        QCOMPARE(gSeen.lastName, lastName);
        QCOMPARE(gSeen.firstName, firstName);
        QCOMPARE(gSeen.company, QString("ACME"));
        // The new passenger went back into the box and is the one the profile used.
        QVERIFY(!gstrPassengerID.isEmpty());
        // Read back by the id the editor left in gstrPassengerID, which proves that this id is the
        // stored row's.
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            "SELECT LastName, FirstName, Company FROM PassPickupLocation WHERE PassengerID = '"
                + gstrPassengerID + "'",
            row);
        QCOMPARE(row.Value(1, 1), lastName);
        QCOMPARE(row.Value(1, 3), QString("ACME"));
        // Leaving the box again asks nothing.
        w->txtPassenger_LostFocus(1);
        // The total is still one, so the second leave brought no new question: the box now names a
        // passenger on file.
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
    }

    // Save clicked straight from a new passenger's box: the question and the passenger
    // editor take that click, then the save goes on with every box as it was typed.
    void newPassengerOnSaveFinishesTheSave()
    {
        gSaveNewPassenger = true;
        QPointer<frmEditReservations> w = Editor();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The box needs the real focus here, because the press on Save must take it away and so
        // start the look-up.
        w->txtPassenger[2]->setFocus();
        QTRY_VERIFY(w->txtPassenger[2]->hasFocus());
        w->txtEventDate->setText("03/20/2026");
        w->txtPickupTime[0]->setText("09:30");
        w->Text1[1]->setText("Jane");
        w->txtPassengerMobile->setText("555-0199");
        w->txtPassenger[2]->setEditText("Dana Quill");
        // Queued before the press, since the question opens while the press is still being
        // handled.
        msgbox::QueueAnswer(vbYes);
        // Only the press reaches the button: its release went to the question and the
        // passenger editor while they were open.
        QTest::mousePress(w->cmdSave, Qt::LeftButton);
        // The editor may be destroyed once it closes, so a null pointer counts as closed too.
        QTRY_VERIFY2(!w || !w->isVisible(), "the editor to save and close");
        QVERIFY(msgbox::ShownPrompts().value(0).startsWith("<Dana Quill> is not on file."));
        // gSeen outlives the windows and can be read after both are gone.
        QCOMPARE(gSeen.lastName, QString("Quill"));
        QCOMPARE(gSeen.firstName, QString("Dana"));

        // The new booking's ID is not known to the test, so the row is found by its third
        // passenger.
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            "SELECT txtPassenger3, UserDefinedRef12, txtFirstName FROM Reservations WHERE "
            "txtPassenger3 = 'Quill, Dana'",
            row);
        QCOMPARE(row.Value(1, 1), QString("Quill, Dana"));
        // UserDefinedRef12 holds the passenger's mobile number. It has to be the one typed before
        // the look-up, unchanged by the passenger's profile.
        QCOMPARE(row.Value(1, 2), QString("555-0199"));
        QCOMPARE(row.Value(1, 3), QString("Jane"));
    }

    void landmarkButtonFillsFromThenTo_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("fromAfter");
        QTest::addColumn<QString>("toAfter");
        const QString place = "1 Harbour Rd, Hamilton";
        // The pick goes into the From box if that is empty, else into the To box.
        QTest::newRow("empty from") << ""
                                    << "" << place << place << "";
        QTest::newRow("from taken") << "Home"
                                    << "" << place << "Home" << place;
        // With both boxes taken the pick is dropped, so no typed address is overwritten.
        QTest::newRow("both taken") << "Home"
                                    << "Work" << place << "Home"
                                    << "Work";
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    }
    void landmarkButtonFillsFromThenTo()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, picked);
        QFETCH(QString, fromAfter);
        QFETCH(QString, toAfter);
        frmEditReservations w;
        w.txtPickupInfo[1]->setText(from);
        w.txtPickupInfo[5]->setText(to);
        // An older pick. In the cancelled row it is still there when the picker closes, and it
        // must not end up in a box.
        gstrPassengerInfo = "an earlier pick, Elsewhere";
        gAnswer = picked;
        // The button clicked is the one beside the To box, yet an empty From box is filled first.
        w.imgAirplane[5]->click();
        QCOMPARE(gSeen.count, 1);
        QCOMPARE(gSeen.mode, QString("SELECT"));
        QCOMPARE(w.txtPickupInfo[1]->text(), fromAfter);
        QCOMPARE(w.txtPickupInfo[5]->text(), toAfter);
        // Emptied after use, so that the places window, when opened another way later, does not
        // start as a picker.
        QVERIFY(gstrPickMode.isEmpty());
    }

    void mapButtonOpensTheAddress_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("opened");
        // The text is split at the comma and the blanks are dropped. State and country are not in
        // it and come from the options window, ON and Canada.
        QTest::newRow("street and city")
            << 2 << " 12 King St , Toronto " << MapPageUrl("12 King St", "Toronto", "ON", "Canada");
        // No city was typed, so the options' Hamilton is used.
        QTest::newRow("street only: base city")
            << 6 << "12 King St" << MapPageUrl("12 King St", "Hamilton", "ON", "Canada");
        // An empty address stands for no launch at all.
        QTest::newRow("blank") << 0 << "  " << QUrl();
        // The text matches message 134, 'Airport', whatever its case. It names no street, so there
        // is no map to open.
        QTest::newRow("airport") << 4 << "airport" << QUrl();
    }
    void mapButtonOpensTheAddress()
    {
        QFETCH(int, box);
        QFETCH(QString, address);
        QFETCH(QUrl, opened);
        // Gathers what the click launches, so it has to exist before it.
        launcher::Recording recording;
        frmEditReservations w;
        w.txtPickupInfo[box]->setText(address);
        w.imgMap[box]->click();
        const QList<launcher::Launch> launches = recording.launches();
        QCOMPARE(launches.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(launches.first().document, opened);
    }

    void emailListRefillKeepsTheAddresses()
    {
        // Bob is stored first but Ann has to be listed first, so the list is sorted by name and
        // not by the order of entry.
        ExecLookup("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES "
                   "('ACME', 'bob@acme.com', 'Bob'), ('ACME', 'ann@acme.com', 'Ann')");
        frmEditReservations w;
        w.txtAccountID->setText("ACME");
        w.cboEmail->setEditText("");
        w.Text1[9]->setText("billing@acme.com");
        // Entering the box refills its list from the account's addresses.
        Enter(w.cboEmail);
        QCOMPARE(w.cboEmail->count(), 2);
        QCOMPARE(w.cboEmail->itemText(0), QString("Ann <ann@acme.com>"));
        // A QComboBox makes the first item added to an empty list current. The refill must not let
        // that through, or Ann's address would appear here and replace the one in Text1[9].
        QCOMPARE(w.cboEmail->currentText(), QString());
        QCOMPARE(w.Text1[9]->text(), QString("billing@acme.com"));
        // Choosing from the list still feeds the bill-to address.
        w.cboEmail->setCurrentIndex(1);
        // The item is taken over whole, with the name before the address.
        QCOMPARE(w.Text1[9]->text(), QString("Bob <bob@acme.com>"));
    }

    void vendorPickers_data()
    {
        QTest::addColumn<bool>("vehicle");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("vehicle picked") << true << "Limousine"
                                        << "Limousine";
        // Without a pick the box keeps the Sedan it held before, and the older pick in the global
        // is not used.
        QTest::newRow("vehicle picker closed") << true << ""
                                               << "Sedan";
        QTest::newRow("driver picked") << false << "Pat O'Neil"
                                       << "Pat O'Neil";
        QTest::newRow("driver picker closed") << false << ""
                                              << "Sedan";
    }
    void vendorPickers()
    {
        QFETCH(bool, vehicle);
        QFETCH(QString, picked);
        QFETCH(QString, boxAfter);
        frmEditReservations w;
        // One test serves both boxes, so each row names the button, the box and the mode that go
        // together.
        QComboBox* box = vehicle ? w.cboVehicleType : w.cboDriverID;
        box->setEditText("Sedan");
        gstrPickedVendor = "an earlier pick";
        gAnswer = picked;
        (vehicle ? w.cmdSelectVehicle : w.cmdSelectVendor)->click();
        // The same window serves both buttons, and only this mode tells it whether to list
        // vehicles or drivers.
        QCOMPARE(gSeen.mode, vehicle ? QString("VEH") : QString("E"));
        QCOMPARE(box->currentText(), boxAfter);
    }

    void calendarClosedWithoutPickKeepsTheDate_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("dateAfter");
        QTest::addColumn<QString>("lastPickAfter");
        QTest::newRow("picked") << "07/04/2026"
                                << "07/04/2026"
                                << "07/04/2026";
        // Closing without a pick has to leave both dates alone: the box keeps 03/05/2026 and the
        // global its older 01/01/2020, though the calendar handed nothing back.
        QTest::newRow("closed") << ""
                                << "03/05/2026"
                                << "01/01/2020";
    }
    void calendarClosedWithoutPickKeepsTheDate()
    {
        QFETCH(QString, picked);
        QFETCH(QString, dateAfter);
        QFETCH(QString, lastPickAfter);
        frmEditReservations w;
        w.txtEventDate->setText("03/05/2026");
        // Differs from the date in the box, so a stale value taken for a pick would show.
        gstrPickedDate = "01/01/2020";
        gAnswer = picked;
        w.cmdCalendar->click();
        QCOMPARE(gSeen.count, 1);
        QCOMPARE(w.txtEventDate->text(), dateAfter);
        QCOMPARE(gstrPickedDate, lastPickAfter);
    }

    void passengerPicker_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("editorOpenings");
        // N/A is no account, so it must not be used as a filter, which would list nobody.
        QTest::newRow("N/A lists every account") << "N/A"
                                                 << ""
                                                 << ""
                                                 << "Typed, Before" << 0;
        // Blanks alone are treated like N/A.
        QTest::newRow("blank account") << "  "
                                       << ""
                                       << ""
                                       << "Typed, Before" << 0;
        // The filter is the account itself, and the pick is looked up at once, which opens the
        // passenger editor one time.
        QTest::newRow("picked, then looked up") << "ACME"
                                                << "ACME"
                                                << "Smith, John"
                                                << "Smith, John" << 1;
    }
    void passengerPicker()
    {
        QFETCH(QString, account);
        QFETCH(QString, filter);
        QFETCH(QString, picked);
        QFETCH(QString, boxAfter);
        QFETCH(int, editorOpenings);
        frmEditReservations* w = Editor();
        w->txtAccountID->setText(account);
        w->txtPassenger[2]->setEditText("Typed, Before");
        // Remembers 'Typed, Before', so that the picked name counts as a change and is looked up.
        w->txtPassenger_GotFocus(2);
        gstrPassengerName = "an earlier pick";
        // The double hands back only the name, so the id that goes with a pick is set here.
        if (!picked.isEmpty())
            gstrPassengerID = "P1";
        gAnswer = picked;
        w->cmdPassenger[2]->click();
        QCOMPARE(gSeen.accountFilter, filter);
        QCOMPARE(gSeen.mode, QString("SELECT"));
        QCOMPARE(w->txtPassenger[2]->currentText(), boxAfter);
        // A pick runs the box's look-up: the passenger editor opens on the picked one.
        QCOMPARE(gSeen.count, 1);
        QCOMPARE(gSeen.editorCount, editorOpenings);
        // The picked name has to lead to the id set with it, P1.
        if (editorOpenings)
            QCOMPARE(gSeen.record, QString("P1"));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void accountPicker_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("accountAfter");
        QTest::addColumn<QString>("firstNameAfter");
        // The pick differs from the box, so the account is looked up and Jane filled in.
        QTest::newRow("another account") << "BETA"
                                         << "ACME"
                                         << "ACME"
                                         << "Jane";
        // Picking the account already in the box is no change, so the first name stays empty.
        QTest::newRow("the same account: no look-up") << "ACME"
                                                      << "ACME"
                                                      << "ACME"
                                                      << "";
        QTest::newRow("closed without a pick") << "BETA"
                                               << ""
                                               << "BETA"
                                               << "";
    }
    void accountPicker()
    {
        QFETCH(QString, before);
        QFETCH(QString, picked);
        QFETCH(QString, accountAfter);
        QFETCH(QString, firstNameAfter);
        frmEditReservations w;
        w.txtAccountID->setText(before);
        // A remembered account that fits neither the box nor the pick. The pick has to be compared
        // with the box as it stood at the click, or the row with the same account would be looked
        // up.
        w.strSavedAcctID = "something older";
        // With no pick made, this older value must not reach the box, which keeps BETA.
        gstrAccountID = "an earlier pick";
        gAnswer = picked;
        w.cmdViewAccounts->click();
        QCOMPARE(gSeen.count, 1);
        QCOMPARE(w.txtAccountID->text(), accountAfter);
        QCOMPARE(w.Text1[1]->text(), firstNameAfter);
    }
};

TAVELLE_TEST_MAIN(TestEditorLookups)
#include "tst_editorlookups.moc"
