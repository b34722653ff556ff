/*
 * Drives the passenger editor and browser against a running data service and reads the stored rows
 * back. The first slot starts the company, registers the windows and saves a few rows under fixed
 * ids, which later slots search, pick and print. Windows and tests pass data through globals:
 * gstrEditRecordID tells the editor which row to open, and the picks come back in gstrAccountID
 * and the gstrPassenger values. Answers to message boxes are queued before the click that raises
 * them. Rows stay in the database from one slot to the next, so checks on search results must
 * allow for what earlier slots saved.
 */
#include "ReportViewer.h"
#include "Tessalin.h"
#include "companyfixture.h"
#include "customerwindows.h"
#include "frmAccounts.h"
#include "frmAddPassPickupLoc.h"
#include "frmBrowsePassPickupLoc.h"
#include "globals.h"
#include "modLocalDatabase.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "pdftext.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QueryResult PassengerRows(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    return rows;
}

// Rows and columns of a result count from 1. An empty or missing value would read as 0, since
// toInt gives 0 for text that is no number.
int PassengerCounter()
{
    return PassengerRows("SELECT NextNum FROM NextNumber WHERE Type = 'PassengerNum'")
        .Value(1, 1)
        .toInt();
}

// Row 0 is skipped and column 1 is read, where the search statement puts the id. The grid's order
// is kept, so callers can check sorting too.
QStringList PassengerIds(Tessalin* grid)
{
    QStringList ids;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 1).isEmpty())
            ids.append(grid->TextMatrix(r, 1));
    return ids;
}

// Returns 0 when the id is not listed. The loop starts at 1, so 0 can't be mistaken for a match.
int PassengerRowOf(Tessalin* grid, const QString& id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == id)
            return r;
    return 0;
}

// The last name comes before the first, and the mobile number goes into the fax field. A failed
// QCOMPARE in here marks the running slot as failed but returns from this helper alone, so the
// caller carries on.
void Save(PassPickupKind kind, const QString& id, const QString& last, const QString& first,
    const QString& company, const QString& address, const QString& phone, const QString& mobile)
{
    PassPickupFields f;
    f.lastName = last;
    f.firstName = first;
    f.company = company;
    f.address = address;
    f.city = "Toronto";
    f.telephone = phone;
    f.fax = mobile;
    QCOMPARE(SavePassPickupRecord(kind, id, f, false), KeyedSave::Saved);
}

// Stands in for the reservation editor: its four passenger boxes.
QWidget* NewReservationEditorDouble()
{
    auto* editor = new QWidget;
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(editor);
        box->setObjectName("txtPassenger");
        box->setProperty("index", i);
    }
    return editor;
}

} // namespace

// The passenger editor and browser on the real data service.
// The account list as a picker that answers at once: its pick, or none when empty.
class AccountPickerDouble : public QDialog {
public:
    // Static, because the window is created by a factory inside the click and the test has no
    // instance to set beforehand.
    static inline QString answer;
    // Overrides exec so that no event loop starts and the click returns at once. Without an answer
    // gstrAccountID stays as it was, which lets a test see whether the caller takes over an old
    // value.
    int exec() override
    {
        if (!answer.isEmpty())
            gstrAccountID = answer;
        return answer.isEmpty() ? Rejected : Accepted;
    }
};

class TestPassengerWindows : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        RegisterCustomerWindows();
        // The editor double has to be known by this name before LoadWindow asks for it in the save
        // test.
        RegisterWindow("frmEditReservations", [] { return NewReservationEditorDouble(); });
        // The three passengers are chosen to tell the filters apart: two share a last name, one
        // has no first name, and XAC1 holds AC1 in its middle.
        Save(PassPickupKind::Passenger, "101", "Smith", "Ann", "AC100", "12 Main St",
            "416-555-1000", "647-555-2000");
        Save(
            PassPickupKind::Passenger, "102", "Smith", "", "AC200", "9 Bay St", "905-555-3000", "");
        Save(PassPickupKind::Passenger, "103", "Jones", "Bob", "XAC1", "7 Elm Ave", "",
            "416-555-9999");
        // A landmark with Smith in its name, to show that passenger searches leave out the other
        // kind of row.
        Save(PassPickupKind::Landmark, "104", "", "Smith Hotel", "", "1 Front St", "", "");
        // A row without a number never lists.
        Save(PassPickupKind::Passenger, "0", "Smith", "Zero", "AC100", "", "", "");
    }

    // Shown prompts would otherwise add up across slots and upset the checks on their number.
    void init() { msgbox::ClearShown(); }

    void newPassengerTakesANumberEvenWhenCancelled()
    {
        // The id "0" asks the editor for a new record, and the number is drawn as the window is
        // built, before anything is saved. If the first window takes 5, the counter then holds 6.
        // Cancelling does not give 5 back, so the next window takes 6 and leaves 7.
        gstrEditRecordID = "0";
        // A QPointer turns null if the window deletes itself on closing, so it can still be tested
        // afterwards.
        QPointer<frmAddPassPickupLoc> cancelled = new frmAddPassPickupLoc;
        const QString taken = cancelled->txtAccountID->text();
        QVERIFY(!taken.isEmpty());
        cancelled->show();
        cancelled->cmdCancel->click();
        QCOMPARE(gstrEditRecordID, QString());
        QCOMPARE(PassengerCounter(), taken.toInt() + 1); // the counter holds the next number

        gstrEditRecordID = "0";
        QPointer<frmAddPassPickupLoc> next = new frmAddPassPickupLoc;
        QCOMPARE(next->txtAccountID->text().toInt(), taken.toInt() + 1);
        QCOMPARE(PassengerCounter(), taken.toInt() + 2);
        delete next;
        // The number is used up, but no row was written under it.
        QCOMPARE(PassengerRows(
                     "SELECT count(*) FROM PassPickupLocation WHERE PassengerID = '" + taken + "'")
                     .Value(1, 1),
            QString("0"));
    }

    void saveWritesEveryColumn()
    {
        gstrEditRecordID = "0";
        QPointer<frmAddPassPickupLoc> w = new frmAddPassPickupLoc;
        const QString id = w->txtAccountID->text();
        w->txtFirstName->setText("Mary");
        w->txtLastName->setText("O'Brien");
        w->txtCompany->setText("AC100");
        const QStringList contact { "5 King St", "Ottawa", "ON", "K1A 0B1", "Canada", "6135550101",
            "6135550102" };
        for (int i = 0; i < contact.size(); ++i)
            w->txtContactInfo[i]->setText(contact[i]);
        w->txtContactInfo[9]->setText("mary@example.com");
        w->txtDefaultBaseRate->setText("75");
        // Setting text from code moves no focus, so the handler that formats the rate is called by
        // hand.
        w->txtDefaultBaseRate_LostFocus();
        w->txtDefaultToll->setText("abc");
        w->txtDefaultToll_LostFocus();
        // Box 5 alone gets its handler called. That is why the telephone is stored below as
        // 613-555-0101 while the mobile number in box 6 stays 6135550102.
        w->txtContactInfo_LostFocus(5);
        // The digit at the end picks the passenger box to fill after the save. The reservation
        // window must be loaded before that save, or there would be no box to receive the name.
        w->strSourceForm = "Reservations2";
        QWidget* editor = LoadWindow("frmEditReservations");
        w->show();
        // A toll that is no number is kept and refused, not stored as 0.
        QCOMPARE(w->txtDefaultToll->text(), QString("abc"));
        msgbox::QueueAnswer(vbOK);
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Toll Charge must be a number: \"abc\" is not one." }));
        msgbox::ClearShown();
        // Leaving the emptied box turns it into .00, which counts as a number, so the second click
        // goes through without a prompt.
        w->txtDefaultToll->clear();
        w->txtDefaultToll_LostFocus();
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(msgbox::Shown().size(), 0);

        const QueryResult row
            = PassengerRows("SELECT * FROM PassPickupLocation WHERE PassengerID = '" + id + "'");
        // Given in the table's own column order, with the last name before the first. Some
        // untouched fields are stored as one blank and others as empty text, and the two are
        // compared as different values.
        const QStringList expected { id, "AC100", "O'Brien", "Mary", "5 King St", "Ottawa", "ON",
            "K1A 0B1", "Canada", "613-555-0101", "6135550102", "0", "", "mary@example.com", "", "",
            "", " ", "0", "0", "0", "0", "0", "0", "75.00", ".00", "", " ", " ", " ", " ", " ", " ",
            " " };
        QCOMPARE(row.Columns(), 34);
        // Result columns count from 1 and the list from 0, hence c - 1. The message names the
        // column that differs.
        for (int c = 1; c <= 34; ++c)
            QVERIFY2(row(1, c) == expected[c - 1],
                qPrintable(QString("column %1: '%2'").arg(c).arg(row(1, c))));

        // Filled back into passenger box 2 of the reservation editor, as typed.
        const QList<QLineEdit*> boxes = editor->findChildren<QLineEdit*>("txtPassenger");
        QCOMPARE(boxes[2]->text(), QString("O'Brien, Mary"));
        QCOMPARE(boxes[1]->text(), QString());

        // Opened again, the blanks show as one blank each.
        gstrEditRecordID = id;
        frmAddPassPickupLoc again;
        QCOMPARE(again.txtLastName->text(), QString("O'Brien"));
        QCOMPARE(again.txtEmployeeID->text(), QString(" "));
        QCOMPARE(again.txtNotes->text(), QString(" "));
        QCOMPARE(again.txtDefaultBaseRate->text(), QString("75.00"));
        QCOMPARE(again.txtContactInfo[9]->text(), QString("mary@example.com"));
    }

    void enterInLastNameSaves()
    {
        gstrEditRecordID = "0";
        QPointer<frmAddPassPickupLoc> w = new frmAddPassPickupLoc;
        const QString id = w->txtAccountID->text();
        w->show();
        // Both names blank: the first-name box turns red and nothing is written.
        w->txtLastName->setText("  ");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFirstName->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(!PassPickupExists(id));

        // One name is enough: the last name is stored with an empty first name beside it.
        w->txtLastName->setText("Kowalski");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QVERIFY(w.isNull() || !w->isVisible());
        const QueryResult row = PassengerRows(
            "SELECT LastName, FirstName FROM PassPickupLocation WHERE PassengerID = '" + id + "'");
        QCOMPARE(row(1, 1), QString("Kowalski"));
        QCOMPARE(row(1, 2), QString());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("ids");
        // The order is part of the check. The search sorts by last name, first name and id: Jones
        // comes first, then Smith without a first name, then Smith, Ann.
        QTest::newRow("all") << ""
                             << ""
                             << "" << QStringList { "103", "102", "101" };
        // The filter runs over first name, blank and last name joined together, so "Ann Smi" is
        // found within "Ann Smith".
        QTest::newRow("across first and last") << "Ann Smi"
                                               << ""
                                               << "" << QStringList { "101" };
        QTest::newRow("last name") << " smith "
                                   << ""
                                   << "" << QStringList { "102", "101" };
        // The text may stand anywhere in the account: AC1 is found in AC100 and XAC1, but not in
        // AC200.
        QTest::newRow("partial account") << ""
                                         << "AC1"
                                         << "" << QStringList { "103", "101" };
        QTest::newRow("telephone") << ""
                                   << ""
                                   << "555-1000" << QStringList { "101" };
        // The phone filter looks at the telephone and the mobile number alike. Here the match is
        // in 416-555-9999, stored as the mobile.
        QTest::newRow("mobile") << ""
                                << ""
                                << " 555-9999" << QStringList { "103" };
    }
    void filters()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, phone);
        QFETCH(QStringList, ids);
        frmBrowsePassPickupLoc w;
        QCOMPARE(w.CustomGrid1->Rows() <= 1, true); // empty until the first search
        w.txtLastName->setText(name);
        w.txtAccountID->setText(account);
        w.txtPhone->setText(phone);
        w.cmdRefresh->click();
        QStringList found = PassengerIds(w.CustomGrid1);
        found.removeAll(QString()); // rows the editor tests added
        // The fixture's three; the editor tests' passengers are numbered past them.
        QStringList wanted;
        for (const QString& id : found)
            if (id.toInt() >= 101 && id.toInt() <= 103)
                wanted.append(id);
        QCOMPARE(wanted, ids);
    }

    void pickHandsBackNameAddressAndId()
    {
        // In this mode a double click hands the row back through the globals and closes the
        // window. The mode is cleared as well, so it doesn't carry over to the next browser
        // opened.
        gstrPickMode = "SELECT";
        gstrPassengerName.clear();
        QPointer<frmBrowsePassPickupLoc> w = new frmBrowsePassPickupLoc;
        w->show();
        w->txtAccountID->setText("AC200");
        w->cmdRefresh->click();
        w->CustomGrid1->setRow(PassengerRowOf(w->CustomGrid1, "102"));
        w->CustomGrid1_DblClick();
        // The comma and blank stay even when there is no first name.
        QCOMPARE(gstrPassengerName, QString("Smith, "));
        QCOMPARE(gstrPassengerInfo, QString("9 Bay St"));
        QCOMPARE(gstrPassengerID, QString("102"));
        QCOMPARE(gstrPickMode, QString());
        QVERIFY(w.isNull() || !w->isVisible());
    }

    void deleteAsksFirst()
    {
        // The account DEL1 belongs to this row alone, so the list must be empty once the row is
        // gone.
        Save(PassPickupKind::Passenger, "150", "Zed", "Gone", "DEL1", "", "", "");
        frmBrowsePassPickupLoc w;
        w.txtAccountID->setText("DEL1");
        w.cmdRefresh->click();
        w.CustomGrid1->setRow(PassengerRowOf(w.CustomGrid1, "150"));
        msgbox::QueueAnswer(vbCancel);
        w.cmdDelete->click();
        QVERIFY(PassPickupExists("150"));
        QCOMPARE(msgbox::Shown().size(), 1);
        // The low three bits of a message box style hold the set of buttons. Masking with 7 drops
        // the icon and default button, which would otherwise make the comparison fail.
        QCOMPARE(msgbox::Shown()[0].buttons & 7, int(vbOKCancel));

        // The row is looked up and selected afresh, so the second delete doesn't rely on where the
        // cancelled one left the grid.
        w.CustomGrid1->setRow(PassengerRowOf(w.CustomGrid1, "150"));
        msgbox::QueueAnswer(vbOK);
        w.cmdDelete->click();
        QVERIFY(!PassPickupExists("150"));
        QCOMPARE(PassengerIds(w.CustomGrid1), QStringList());
    }

    void accountPickerFillsTheAccountOnlyOnAPick_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("account");
        QTest::newRow("picked") << "AC200"
                                << "AC200";
        QTest::newRow("closed without a pick") << ""
                                               << "AC100";
    }
    void accountPickerFillsTheAccountOnlyOnAPick()
    {
        QFETCH(QString, answer);
        QFETCH(QString, account);
        RegisterWindow("frmAccounts", [] { return new AccountPickerDouble; });
        AccountPickerDouble::answer = answer;
        // An old value stands in the global beforehand. If a window copied it without looking at
        // the picker's result, the account would change to this text in the row without a pick.
        gstrAccountID = "an earlier pick";
        // Opens an existing passenger, so this editor draws no new number from the counter.
        gstrEditRecordID = "101";
        frmAddPassPickupLoc editor;
        editor.txtCompany->setText("AC100");
        editor.cmdAccounts->click();
        QCOMPARE(editor.txtCompany->text(), account);
        // Set again because the editor's picker may have left AC200 here, which would hide a
        // browser that merely reads the global.
        gstrAccountID = "an earlier pick";
        frmBrowsePassPickupLoc list;
        list.txtAccountID->setText("AC100");
        list.cmdAccounts->click();
        QCOMPARE(list.txtAccountID->text(), account);
        // Puts the real account window back for the slots that follow.
        RegisterCustomerWindows();
    }

    void addressBookPrintsTheLastSearch()
    {
        const QString pdf = testenv::Dir() + "/addressbook.pdf";
        bool answered = false;
        // Answers the print dialog with a PDF file in place of a printer.
        QTimer driver;
        // The click on print doesn't return while the dialog is open, so the answer has to come
        // from a timer running in the dialog's own event loop. Ticks before the dialog appears
        // find no match and do nothing.
        connect(&driver, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(pdf);
                answered = true;
                dialog->done(QDialog::Accepted);
            }
        });
        driver.start(50);

        frmBrowsePassPickupLoc w;
        w.show();
        w.txtLastName->setText("smith");
        // Refresh is not clicked first: printing takes the typed filter and runs the search
        // itself, as the statement checked below shows.
        w.cmdPrint->click();
        driver.stop();
        QVERIFY(answered);
        QCOMPARE(msgbox::Shown().size(), 0);
        QVERIFY(w.LastSearchSQL().contains("LIKE '%smith%'"));

        const QString out = PdfText(pdf);
        QVERIFY2(out.contains("Smith, Ann"), qPrintable(out));
        QVERIFY(out.contains("Smith,"));
        QVERIFY(out.contains("12 Main St"));
        QVERIFY(!out.contains("Jones"));
        QVERIFY(!out.contains("Smith Hotel"));
        // This row matches the name filter too and is kept out by its id of 0, just as Smith Hotel
        // is kept out by being a landmark.
        QVERIFY(!out.contains("Zero"));
    }
};

TAVELLE_TEST_MAIN(TestPassengerWindows)
#include "tst_passengerwindows.moc"
