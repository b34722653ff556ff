/*
 * Drives the invoicing window through its boxes, buttons and menus and checks what it shows,
 * enables, stages in the local database and writes to disk. The company, its accounts and the
 * window registrations are set up once, so trips added by one test are still there for the later
 * ones, while init and cleanup give each test a new window. Pickers and the create command are
 * replaced by doubles that answer through globals or captured variables. Qt runs the slots in the
 * order they are declared, which matters because one test builds on the trips of the test before
 * it and the last one stops the service.
 */
#include "commandregistry.h"
#include "flexgrid.h"
#include "frmAccounts.h"
#include "frmCalendar.h"
#include "frmInvoice.h"
#include "globals.h"
#include "installation.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "modDateFunctions.h"
#include "modInvoiceBatch.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vberror.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Stands in for the options window: the values are found by object name, so these names have to
// match the real ones. The display box is ticked and the suppress box is not, which is the state
// opensWithLastMonthAndNothingToCreate expects to see on the invoicing window.
QWidget* InvoiceWindowOptions()
{
    auto* options = new QWidget;
    (new QLineEdit("300", options))->setObjectName("txtGridRowHeight");
    (new QLineEdit("10", options))->setObjectName("txtFontSize");
    (new QCheckBox(options))->setObjectName("chkSuppressPrint");
    auto* display = new QCheckBox(options);
    display->setObjectName("chkDisplay");
    display->setChecked(true);
    return options;
}

// A picker of a calendar's size that hands back gAnswer (nothing when empty) and records
// where it was shown.
QString gAnswer;
// Set by exec and compared with the place where the picker should have opened.
QPoint gShownAt;
class PickerDouble : public QDialog {
public:
    explicit PickerDouble(QString* answer) : m_answer(answer) { }
    // Tests that work out the picker's place use the same 250 by 180, so both have to change
    // together.
    QSize sizeHint() const override { return { 250, 180 }; }
    // Returns at once instead of waiting for a user. The result is 0 with or without a pick, so a
    // pick shows only in the string behind m_answer.
    int exec() override
    {
        // The caller has placed the dialog by now, so this is the position the user would have
        // seen.
        gShownAt = pos();
        if (!gAnswer.isEmpty())
            *m_answer = gAnswer;
        return 0;
    }

private:
    // Points to the global that the real picker would fill; not owned.
    QString* m_answer;
};

// Counts the rows of a table in the local invoice database. A table name cannot be bound as a
// parameter, so it is put into the SQL text and has to be a plain fixed name. A failed query gives
// -1, which no test can mistake for an empty table's 0.
int LocalCount(const char* table)
{
    SqliteStatement st(
        gdbInvoice->handle(), QString("SELECT COUNT(*) FROM %1").arg(table).toStdString());
    return st.step() == SQLITE_ROW ? int(st.integer(0)) : -1;
}

// Gives the background as lower-case "#rrggbb", so a box marked as wrong reads "#ff0000" and a
// normal one "#ffffff".
QString Colour(QWidget* box)
{
    return box->palette().color(QPalette::Base).name();
}

} // namespace

// The invoicing window offscreen against the real data service.
class TestInvoiceWindow : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Set anew by init. The window deletes itself on close, so a test that unloads it has to fetch
    // the pointer again before using it.
    frmInvoice* w = nullptr;

    // Fills the three boxes and presses Fetch. click() runs the connected slots before it returns,
    // so the outcome can be checked on the next line. The default dates are July 2026, the month
    // before the fixed clock, written month first; a test that sets another date format has to
    // pass its own.
    void Search(const QString& account, const QString& from = "07/01/2026",
        const QString& to = "07/31/2026")
    {
        w->txtAccountID->setText(account);
        w->txtDateFrom->setText(from);
        w->txtDateTo->setText(to);
        w->cmdFetch->click();
    }
    // Reads a row from column 1 on, leaving out column 0. Row 0 holds the headings, so the first
    // trip is row 1.
    QStringList GridRow(int row) const
    {
        QStringList cells;
        for (int c = 1; c < w->grdInvoice->Cols(); ++c)
            cells << w->grdInvoice->TextMatrix(row, c);
        return cells;
    }
    // The order matters to the expected lists: the two single menus come last because they can
    // stay enabled while the four create actions are off.
    QList<bool>
    Actions() const // Create Invoice, toolbar 2, Create Statement, toolbar 3, single menus
    {
        return { w->cmdPrepareInvoice->isEnabled(), w->toolbarButtons[1]->isEnabled(),
            w->cmdPrepareStatement->isEnabled(), w->toolbarButtons[2]->isEnabled(),
            w->mnuPrintInvoice->isEnabled(), w->mnuPrintStatement->isEnabled() };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A small row limit, so one account can pass it.
        installation::SetValue("DataService", "RowLimit", 12);
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        SetMessages({ { 21, "Warning" }, { 137, "The account does not exist." },
            { 343, "Too many records retrieved." } });
        RegisterWindow("frmOptions", InvoiceWindowOptions);
        RegisterInvoicingWindows();
        RegisterWindow("frmAccounts", [] { return new PickerDouble(&gstrAccountID); });
        RegisterWindow("frmCalendar", [] { return new PickerDouble(&gstrPickedDate); });
        // A fixed "now" of 3 August 2026 makes last month July 2026, which the opening dates and
        // the default search range rely on.
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(9, 0)); });
        // The last argument shows up as the account's auto-email choice: a search for ACME ticks
        // that box and one for QUIET clears it.
        AddAccount("ACME", 0, "1");
        AddAccount("QUIET", 0, "0");
        AddAccount("ASLEEP", 0, "1");
        Run("UPDATE Accounts SET ActiveYN = 'N' WHERE AccountID = 'ASLEEP'");
    }
    // Shown messages and the picker's answer are globals that outlive a test, so they are cleared
    // before the window opens; otherwise a message count would include those of earlier tests.
    void init()
    {
        msgbox::ClearShown();
        gAnswer.clear();
        w = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        QVERIFY(w);
    }
    void cleanup()
    {
        // Unloading also covers tests that failed halfway. The display options are reset so that a
        // day-first format set by one test does not change how the next one reads its dates.
        UnloadWindow("frmInvoice");
        SetDisplayOptionsProvider({});
    }

    // With the clock at 3 August the range is the whole of July, from the 1st to the 31st. The two
    // check boxes follow the options stub, and no action is offered before an account has been
    // found.
    void opensWithLastMonthAndNothingToCreate()
    {
        QCOMPARE(w->windowTitle(), "Create Invoices");
        QCOMPARE(w->txtDateFrom->text(), "07/01/2026");
        QCOMPARE(w->txtDateTo->text(), "07/31/2026");
        QVERIFY(w->chkDisplay->isChecked());
        QVERIFY(!w->chkSuppressPrint->isChecked());
        QCOMPARE(Actions(), QList<bool>({ false, false, false, false, false, false }));
        QCOMPARE(w->grdInvoice->TextMatrix(0, 7), "Total +Tax");
        QCOMPARE(w->toolbarButtons[0]->property("picture").toInt(), 49);
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    }

    // An empty account is treated like an unknown one: the message takes the place of the name,
    // the box turns red and nothing can be created.
    void unknownAccountTurnsRed()
    {
        for (const QString& account : { QString("NOBODY"), QString() }) {
            Search(account);
            QCOMPARE(w->lblAccount->text(), "The account does not exist.");
            QCOMPARE(Colour(w->txtAccountID), "#ff0000");
            QCOMPARE(Actions(), QList<bool>({ false, false, false, false, false, false }));
        }
        Search("ASLEEP"); // inactive accounts are accepted
        QCOMPARE(Colour(w->txtAccountID), "#ffffff");
        QCOMPARE(w->lblAccount->text(), "Test, Pat");
    }

    // Of four trips two are listed: the one paid in full on 6 July and the one of 20 August,
    // outside the range, are left out. With the heading row that makes three rows.
    void tripsFoundEnableBothCreates()
    {
        // 100 less the 20 already paid leaves the 80.00 expected in the balance column, and the
        // pickup of 14:30 is shown as 02:30 PM. The apostrophe in the place has to come through
        // unharmed.
        AddTrip("ACME",
            { .date = 20260712,
                .amount = 100,
                .paid = 20,
                .paidYN = "PARTIAL",
                .pickup = "14:30",
                .from = "O'Hare" });
        // Added after the trip of 12 July but expected in row 1, because the grid is ordered by
        // date and not by entry.
        AddTrip("ACME", { .date = 20260705 });
        AddTrip("ACME", { .date = 20260706, .paid = 100, .paidYN = "FULL" });
        AddTrip("ACME", { .date = 20260820 });
        // Has to be set before the search: the typed range and the dates in the grid are both read
        // and written in this format.
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", true }; });
        Search("ACME", "01/07/2026", "31/07/2026");
        QCOMPARE(w->grdInvoice->Rows(), 3);
        QCOMPARE(GridRow(2),
            QStringList({ "12/07/2026", "02:30 PM", "10:00 AM", "O'Hare", "Hotel", "0", "100.00",
                "PARTIAL", "80.00", "Not Invoiced" }));
        QCOMPARE(w->grdInvoice->TextMatrix(1, 1), "05/07/2026");
        QCOMPARE(Actions(), QList<bool>({ true, true, true, true, true, true }));
        QVERIFY(w->chkAutoEmailInvoice->isChecked());
        QCOMPARE(w->grdInvoice->ColWidth(4), 2700); // 300 x 0.5 x 18

        // A click into the account box starts over.
        QTest::mouseClick(w->txtAccountID, Qt::LeftButton);
        QVERIFY(w->txtAccountID->text().isEmpty());
        QVERIFY(w->lblAccount->text().isEmpty());
        // Clearing the account turns off the buttons and toolbar entries, while the two single
        // menus stay as they were.
        QCOMPARE(Actions(), QList<bool>({ false, false, false, false, true, true }));

        // None in the range: only a statement.
        Search("ACME", "01/01/2026", "31/01/2026");
        // Only the heading row is left.
        QCOMPARE(w->grdInvoice->Rows(), 1);
        QCOMPARE(Actions(), QList<bool>({ false, false, true, true, true, true }));
    }

    // Setting blnCopyForReport makes the next search copy the trips and the account it finds into
    // the local tables. The search clears the flag itself, so it has to be set again for the
    // second run, which finds no trips, empties Invoices and still leaves one account row.
    void stagingFillsTheLocalCopyAndEmptiesIt()
    {
        AddAccount("STAGED");
        AddTrip("STAGED", { .date = 20260703 });
        AddTrip("STAGED", { .date = 20260704 });
        w->blnCopyForReport = true;
        Search("STAGED");
        QVERIFY(!w->blnCopyForReport);
        QVERIFY(!w->blnSearchFailed);
        QCOMPARE(LocalCount("Invoices"), 2);
        QCOMPARE(LocalCount("Accounts"), 1);

        w->blnCopyForReport = true;
        Search("STAGED", "01/01/2026", "01/31/2026");
        QCOMPARE(LocalCount("Invoices"), 0);
        QCOMPARE(LocalCount("Accounts"), 1);
    }

    // Fourteen trips against the row limit of 12 set in initTestCase. The search has to fail as a
    // whole: one message, no create buttons and the local copy untouched.
    void rowLimitStopsTheRun()
    {
        AddAccount("BUSY");
        for (int day = 1; day <= 14; ++day)
            AddTrip("BUSY", { .date = 20260700 + day });
        w->blnCopyForReport = true;
        // Taken before the search because the local tables keep whatever an earlier test staged;
        // the check is that the refused search changes nothing.
        const int staged = LocalCount("Invoices");
        Search("BUSY");
        QVERIFY(w->blnSearchFailed);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "Too many records retrieved." }));
        QCOMPARE(LocalCount("Invoices"), staged);
        QVERIFY(!w->cmdPrepareInvoice->isEnabled());
        QVERIFY(!w->cmdPrepareStatement->isEnabled());
    }

    // Ticking the simulation clears and locks the auto-email box, and a search in between must not
    // tick it again. Once the simulation is off the tick returns, and the next search sets the box
    // by its own account.
    void simulateOnlyHoldsAutoEmail()
    {
        AddTrip("QUIET", { .date = 20260709 });
        w->chkAutoEmailInvoice->setChecked(true);
        w->chkSimulateOnly->setChecked(true);
        QVERIFY(!w->chkAutoEmailInvoice->isChecked());
        QVERIFY(!w->chkAutoEmailInvoice->isEnabled());
        Search("ACME"); // the account would send, but a simulation never does
        QVERIFY(!w->chkAutoEmailInvoice->isChecked());
        w->chkSimulateOnly->setChecked(false);
        QVERIFY(w->chkAutoEmailInvoice->isChecked());
        QVERIFY(w->chkAutoEmailInvoice->isEnabled());
        Search("QUIET");
        QVERIFY(!w->chkAutoEmailInvoice->isChecked());
    }

    // Numbers in use are 1001, 1002, 1003, 1005, 1007, 1008 and 1010, so the gaps between the
    // lowest and the highest are 1004, 1006 and 1009. No account is searched first: the list does
    // not depend on the account box.
    void pastNumbersAreTheUnusedGaps()
    {
        for (int n : { 1001, 1002, 1005, 1007, 1010 })
            AddTrip("PAST", { .date = 20260301, .invoice = n });
        AddTrip("PAST", { .date = 20250101, .invoice = 1003 }); // older than a year: still taken
        // The marker in the pickup place does not free the number: 1008 is missing from the
        // expected list.
        AddTrip("PAST", { .date = 20260302, .invoice = 1008, .from = "~USEPASTINV~" });
        AddTrip("PAST", { .date = 20260303 });
        // A number typed by hand is dropped when the box is ticked, and a picked one is dropped
        // when it is cleared again, so neither is carried over into the other way of numbering.
        w->txtNewInvoiceNum->setText("77");
        w->chkUsePastInvoiceNo->setChecked(true);
        QVERIFY(w->txtNewInvoiceNum->text().isEmpty());
        QVERIFY(w->cboPastInvoiceNumbers->isVisibleTo(w));
        QStringList listed;
        for (int i = 0; i < w->cboPastInvoiceNumbers->count(); ++i)
            listed << w->cboPastInvoiceNumbers->itemText(i);
        QCOMPARE(listed, QStringList({ "1004", "1006", "1009" }));
        // Nothing is preselected, so a past number is used only after a deliberate pick.
        QCOMPARE(w->cboPastInvoiceNumbers->currentIndex(), -1);
        w->cboPastInvoiceNumbers->setCurrentIndex(1);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself.
        emit w->cboPastInvoiceNumbers->activated(1);
        QCOMPARE(w->txtNewInvoiceNum->text(), "1006");
        w->chkUsePastInvoiceNo->setChecked(false);
        QVERIFY(w->txtNewInvoiceNum->text().isEmpty());
        QVERIFY(!w->cboPastInvoiceNumbers->isVisibleTo(w));
    }

    // A trip of the year without an invoice number is a row like the others: it sorts
    // first and its number is empty, and the gaps are still listed.
    void pastNumbersPassATripWithoutNumber()
    {
        // The used numbers come from the test before, so this one has to run after it; the
        // expected gaps are the same.
        const qint32 trip = AddTrip("PAST", { .date = 20260304 });
        Run(QString("UPDATE Invoices SET InvoiceNum = NULL WHERE OrderNum = %1").arg(trip));
        w->chkUsePastInvoiceNo->setChecked(true);
        QStringList listed;
        for (int i = 0; i < w->cboPastInvoiceNumbers->count(); ++i)
            listed << w->cboPastInvoiceNumbers->itemText(i);
        QCOMPARE(listed, QStringList({ "1004", "1006", "1009" }));
        // The empty number must not surface as an error message either.
        QCOMPARE(msgbox::Shown().size(), 0);
    }

    // The whole text is written in UTF-8 with CRLF line ends, but only its first line is offered
    // again. Saving turns the button off until the text changes.
    void commentComesBackAsItsFirstLine()
    {
        const QString file = programfolder::Path("InvoiceComments.sav");
        QVERIFY(!w->cmdSaveComment->isEnabled());
        w->txtAdditionalComments->setPlainText("Thank you, Zoë\nSecond line");
        QVERIFY(w->cmdSaveComment->isEnabled());
        w->cmdSaveComment->click();
        QVERIFY(!w->cmdSaveComment->isEnabled());
        QCOMPARE(testenv::ReadFile(file), QByteArray("Thank you, Zo\xC3\xAB\r\nSecond line\r\n"));
        // A comment of blanks alone must not overwrite the one already stored.
        w->txtAdditionalComments->setPlainText("   ");
        w->cmdSaveComment->click();
        QCOMPARE(testenv::ReadFile(file), QByteArray("Thank you, Zo\xC3\xAB\r\nSecond line\r\n"));

        // A new window has an empty box, so the text that appears can only have come from the
        // file.
        UnloadWindow("frmInvoice");
        w = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        w->chkPreviousComments->setChecked(true);
        QCOMPARE(w->txtAdditionalComments->toPlainText(), "Thank you, Zoë");
    }

    // A pick replaces the box's text and, for the account, also brings up the name without a
    // search. Closing without a pick changes nothing.
    void pickersFillTheBoxes()
    {
        w->txtAccountID->setText("QUIET");
        gAnswer = "ACME";
        w->cmdAccount->click();
        QCOMPARE(w->txtAccountID->text(), "ACME");
        QCOMPARE(w->lblAccount->text(), "Test, Pat");
        QCOMPARE(gShownAt, PickerCornerBy(w->txtAccountID, QSize(250, 180)));
        gAnswer.clear();
        w->cmdAccount->click(); // closed without a pick
        QCOMPARE(w->txtAccountID->text(), "ACME");
        gAnswer = "07/09/2026";
        w->cmdDateTo->click();
        QCOMPARE(w->txtDateTo->text(), "07/09/2026");
        gAnswer.clear();
        // The global for picked dates still holds 07/09/2026 from the click before, so this also
        // proves that an old pick is not taken for a new one.
        w->cmdDateFrom->click();
        QCOMPARE(w->txtDateFrom->text(), "07/01/2026");
    }

    // The account picker and the calendars open by their boxes, whole on the office's screen.
    void pickersOpenByTheirBoxes_data() { AddPickerPlaceRows(); }
    void pickersOpenByTheirBoxes()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        // Positions on the screen can be relied on only once the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const std::pair<QLineEdit*, QPushButton*> pickers[] = { { w->txtAccountID, w->cmdAccount },
            { w->txtDateFrom, w->cmdDateFrom }, { w->txtDateTo, w->cmdDateTo } };
        for (const auto& [box, button] : pickers) {
            MoveBoxTo(box, boxAt);
            // Reset for each picker, so that one that never opened is not judged by the place of
            // the one before.
            gShownAt = {};
            button->click();
            // The helper gives an empty text when the place is right, otherwise what is wrong with
            // it.
            const QString fault = PickerNotByItsBox(box, QRect(gShownAt, QSize(250, 180)), below);
            QVERIFY2(fault.isEmpty(), qPrintable(box->objectName() + ": " + fault));
        }
    }

    // A double takes the place of the create command: its first call succeeds and its second
    // throws. Both must leave the buttons enabled, and the error has to end in a message box
    // instead of escaping from the click.
    void createHandsOverAndShowsItsErrors()
    {
        QStringList kinds;
        bool disabledWhileRunning = false;
        RegisterCommand("CreateInvoiceOrStatement", [&](const QVariantList& args) -> QVariant {
            kinds << args.value(0).toString();
            // Read inside the command, because the buttons are enabled again by the time the click
            // returns.
            disabledWhileRunning = !w->cmdPrepareStatement->isEnabled();
            // The current call is already in the list, so a size of 2 means the second call.
            if (kinds.size() == 2)
                throw VbError(53, "File not found");
            return {};
        });
        Search("ACME");
        w->txtNewInvoiceNum->setText("1045");
        w->cmdPrepareStatement->click();
        QVERIFY(disabledWhileRunning);
        // The typed number belongs to one run and is cleared afterwards, so the next cannot reuse
        // it by accident.
        QVERIFY(w->txtNewInvoiceNum->text().isEmpty());
        QVERIFY(w->cmdPrepareStatement->isEnabled());
        w->toolbarButtons[1]->trigger();
        QCOMPARE(kinds, QStringList({ "S", "I" }));
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.contains("File not found"));
        QVERIFY(w->cmdPrepareInvoice->isEnabled());
    }

    void rightClickShowsTheFormMenu()
    {
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, w->height() - 5));
        QTRY_VERIFY(w->mnuForm->isVisible());
        QCOMPARE(w->mnuForm->actions().first()->objectName(), "mnuFormClose");
        w->mnuForm->hide();
        w->mnuFormClose->trigger();
        // The window deletes itself through the event loop, hence the waiting check. The unload in
        // cleanup then finds no window left.
        QTRY_VERIFY(!LoadedWindow("frmInvoice"));
    }

    // Leaving a date box tidies what was typed, so 07042026 becomes 07/04/2026. Focus changes
    // reach the boxes only while the window is active, which is why it is activated first.
    void typedDates()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtDateFrom->setFocus();
        w->txtDateFrom->setText("07042026");
        w->txtDateTo->setFocus();
        QTRY_COMPARE(w->txtDateFrom->text(), "07/04/2026");
        // What is no date stays as typed, marked, and stops the search with its name.
        w->txtDateTo->setText("soon");
        w->txtDateFrom->setFocus();
        QTRY_COMPARE(Colour(w->txtDateTo), "#ff0000");
        QCOMPARE(w->txtDateTo->text(), "soon");
        // 02/31/2026 has the form of a date but names a day that does not exist; it has to be
        // refused just like a plain word, and kept as typed.
        for (const QString& from : { QString("02/31/2026"), QString("soon") }) {
            msgbox::ClearShown();
            Search("ACME", from, "03/31/2026");
            QVERIFY(w->blnSearchFailed);
            QCOMPARE(w->grdInvoice->Rows(), 1);
            QCOMPARE(w->txtDateFrom->text(), from);
            QCOMPARE(msgbox::ShownPrompts(),
                QStringList { "The From date must be a date: \"" + from + "\" is not one." });
        }
        // A valid search afterwards takes away both the failure flag and the red mark.
        Search("ACME", "07/01/2026", "07/31/2026");
        QVERIFY(!w->blnSearchFailed);
        QCOMPARE(Colour(w->txtDateFrom), "#ffffff");
    }

    // A month's batch whose unit holds more trips than one reply may: the unit's rows are
    // read in parts that fit, and every invoice gets its document.
    void aBatchReadsAUnitsRowsInPartsThatFit()
    {
        // The batch runs without the invoicing window, which is closed first.
        UnloadWindow("frmInvoice");
        QStringList accounts;
        // Eight accounts with three trips each make 24 rows, twice the row limit of 12, while the
        // three rows of one account fit easily. No other test adds trips in November 2027, so the
        // batch sees just these.
        for (int i = 1; i <= 8; ++i) {
            const QString account = QString("PART%1").arg(i);
            AddAccount(account, 0, "0");
            for (int day = 1; day <= 3; ++day)
                AddTrip(account, { .date = 20271100 + day, .amount = 20.0 + day });
            accounts << account;
        }
        InvoiceBatchInput input;
        input.run.fromText = "11/01/2027";
        input.run.toText = "11/30/2027";
        RunInvoiceBatch("I", input, nullptr);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // The batch closes with a single message; the word "stopped" in it would mean that it gave
        // up on the way.
        QVERIFY2(!msgbox::ShownPrompts().last().contains("stopped"),
            qPrintable(msgbox::ShownPrompts().last()));
        for (const QString& account : accounts) {
            // The batch writes the new number back to the trips. An account that was passed over
            // gives a text that converts to 0 and fails the next check.
            const QString number
                = Value(QString("SELECT Max(InvoiceNum) FROM Invoices WHERE AccountID = '%1'").arg(account));
            QVERIFY2(number.toInt() > 0, qPrintable(account));
            QVERIFY(QFileInfo::exists(InvoiceDocumentPath(number.toInt())));
        }
    }

    // Last: the service goes away.
    void withoutTheService()
    {
        // Nothing restarts the service, so a test placed after this one would fail.
        service.stop();
        Search("ACME");
        QVERIFY(w->blnSearchFailed);
        QCOMPARE(Colour(w->txtAccountID), "#ff0000");
        QCOMPARE(w->lblAccount->text(), "The data service did not answer.");
        w->chkUsePastInvoiceNo->setChecked(true);
        QCOMPARE(w->cboPastInvoiceNumbers->count(), 0);
        // The failed search reports in the label, so the search and the list of past numbers
        // together bring up one message box.
        QCOMPARE(msgbox::Shown().size(), 1);
    }
};

TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestInvoiceWindow)
#include "tst_invoicewindow.moc"
