/*
 * Drives the vendor editor dialog against a running data service and checks what the user sees
 * (texts, colours, prompts) as well as what the VendorMaster, Invoices and Reservations rows then
 * hold. A typical test puts rows in by SQL, names the vendor in gstrEditVendorID, builds the
 * editor, sets its boxes and calls its click handlers directly. Answers to message boxes have to
 * be queued before the click that raises them. Conflicts and failures come from a proxy in front
 * of the service, refused writes, a stopped service, or this same program started again as a
 * second station. The tests share one service and the global settings, which init() puts back
 * before each run.
 */
#include "boxscreen.h"
#include "companystatements.h"
#include "faultproxy.h"
#include "frmAddVendor.h"
#include "frmCalendar.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modReservationChecks.h"
#include "modVendors.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "payableswindows.h"
#include "referreddelete.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The 42 stored columns of one row; empty when it has none.
QStringList Stored(const QString& id)
{
    // Rows and columns of a QueryResult count from 1 while the returned list counts from 0, so
    // column n is at index n - 1. The tests lean on this order: index 2 is the last name, 3 the
    // first name, 17 the search type and 41 the mobile. A column added or moved in VendorMaster
    // shifts those indexes.
    QueryResult row;
    GetOnlineRecords(
        gstrCompanyID, "SELECT * FROM VendorMaster WHERE VendorID = '" + id + "'", row);
    QStringList values;
    if (row.IsNoRows())
        return values;
    for (int col = 1; col <= row.Columns(); ++col)
        values << row(1, col);
    return values;
}

// Counts the whole table whatever the ID, so the expected numbers hold because init() empties
// VendorMaster first.
int VendorRows()
{
    return Value("SELECT COUNT(*) FROM VendorMaster").toInt();
}

// Reads the palette's Base role, which is where the editor's marks show: white for neutral,
// 255,0,0 for refused or expired, 50,255,50 for a permit still valid. A colour set through a style
// sheet instead would not be seen here.
QColor BoxBack(QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

// Puts a driver in by SQL, past the editor and its checks, which is how untrimmed names and odd
// dates get stored. The two extra texts are pasted in as they are, so each starts with its own
// comma and both name the same number of columns, as in ", CommissionPC, Telephone" with ", 30,
// '905-555-0100'". Names go between quotes unescaped, so they must hold no apostrophe.
void AddDriver(const QString& id, const QString& first, const QString& last,
    const QString& extra = {}, const QString& extraValues = {})
{
    Run("INSERT INTO VendorMaster (VendorID, Company, FirstName, LastName, SearchType, ActiveYN"
        + extra + ") VALUES ('" + id + "', '" + first + " " + last + "', '" + first + "', '" + last
        + "', 'E', 'Y'" + extraValues + ")");
}

// The other station: this test program started with "--station host company". "save <id>
// <company> <dir>" waits for <dir>/go, opens the vendor in its editor, types the company
// and saves ("commission <id> <percent> <dir>" the commission); "delete <id> <dir>" deletes the
// vendor as the vendor list does. Each writes <dir>/done and answers "saved" or "deleted", or
// "refused <what it was told>".
int RunVendorStation(const QString& host, const QString& company)
{
    StartPayablesStation(host, company);
    RegisterPayablesWindows();
    return ServeStation([](const QString& line) -> QString {
        // The words are split at single blanks, so neither the typed value nor the directory may
        // contain one. In "save 531 Theirs <dir>" the id is word 1, the value word 2 and the
        // directory the last word, which also fits the shorter "delete 531 <dir>".
        const QStringList w = line.split(' ');
        const QString id = w.value(1);
        AwaitFile(w.last() + "/go");
        // One station process serves several commands in turn. Clearing the prompts here keeps an
        // earlier refusal out of this command's answer.
        msgbox::ClearShown();
        QString answer;
        if (w.value(0) == "save" || w.value(0) == "commission") {
            // The editor is built after the go file has appeared, so it loads the row as stored at
            // that moment and its save meets no conflict of its own making.
            gstrEditVendorID = id;
            frmAddVendor editor;
            editor.show();
            (w.value(0) == "save" ? editor.txtCompany : editor.txtContactInfo[7])
                ->setText(w.value(2));
            editor.cmdOK_Click();
            // Several prompts are joined and their line breaks turned into blanks, so that the
            // answer stays on one line.
            answer = editor.result() == QDialog::Accepted
                ? QString("saved")
                : "refused " + msgbox::ShownPrompts().join(" | ").replace('\n', ' ');
        } else {
            // Listed now: the row as seen carries the count read with it.
            const std::optional<VendorReferences> read = ReadVendorReferences(id);
            // The version read with the references travels in seen.count, so the delete is tied to
            // the row as it was listed. When that read fails, DeleteUnreferredVendor is not called
            // at all: a default WriteUnit goes in its place and the answer is built from what
            // SeenRowActionOf tells.
            SeenRow seen;
            seen.table = "VendorMaster";
            seen.keyParts = QStringList { id };
            seen.count = read ? read->version : 0;
            seen.what = "the vendor " + id;
            const SeenRowAction done = SeenRowActionOf(
                read ? DeleteUnreferredVendor(seen, *read) : WriteUnit(), seen, "deleted");
            answer = done.written() ? QString("deleted") : "refused " + done.told;
        }
        // The done file is written after the save or delete has ended, so whoever waits for it
        // goes on with the outcome already settled. If it cannot be written the answer starts with
        // "error", which matches neither "saved" nor "deleted" and so fails the waiting test.
        if (!testenv::WriteFile(w.last() + "/done", "done"))
            return "error the barrier cannot be written";
        return answer;
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The service member outlives the single tests,
// so a test that stops it or changes its counters has to leave it usable for the next.
class TestVendorEditor : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    // Runs once. The company is started first because the later steps and tests work on it; a
    // QVERIFY that fails here leaves the function, and Qt Test then skips the tests.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        QVERIFY(OpenLocalDatabases());
        RegisterPayablesWindows();
        // The clock stands still at 15 June 2026, 9:00, so the permit colours do not depend on the
        // day the tests run: an expiry of 06/15/2026 is still green and one of 05/15/2026 is red.
        SetClock([] { return QDateTime(QDate(2026, 6, 15), QTime(9, 0)); });
    }

    // Runs before each test and each data row, and is also called by hand between the rounds of
    // the two-station test. The NextNumber table is not reset, so new vendor numbers keep rising
    // from test to test; a test that needs a known number sets the counter itself.
    void init()
    {
        msgbox::ClearShown();
        UseDateFormat("MM/DD/YYYY");
        Run("DELETE FROM VendorMaster");
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Reservations");
        Run("DELETE FROM UserDefinedCodes WHERE System = 'CS'");
        // "0" asks the editor for a new vendor, any stored VendorID for that vendor. Tests that
        // edit a row overwrite this before they build the editor.
        gstrEditVendorID = "0";
    }

    void newDriverStoresEveryValue()
    {
        // The codes go in as B before A, so the captions checked below show that the boxes follow
        // the class letter and not the order of the rows.
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'B', 'Sedan', ' ')");
        Run("INSERT INTO UserDefinedCodes VALUES ('CS', 'A', 'Limousine', ' ')");
        frmAddVendor editor;
        QVERIFY(editor.Opened());
        QCOMPARE(editor.windowTitle(), QString("Vendor Details"));
        // The number is already taken when the editor opens, not when it saves, which is why it
        // can be read here and used to find the row later.
        const QString id = editor.txtAccountID->text();
        QVERIFY(id.toInt() > 0);
        QCOMPARE(editor.txtSearchType->currentText(), QString("E"));
        QCOMPARE(editor.lblVendorType->text(), QString("Employee Driver"));
        QCOMPARE(editor.cboReminderType->currentText(), MessageText(53));
        QVERIFY(!editor.txtContactInfo[7]->isHidden());
        QVERIFY(!editor.cboReminderType->isHidden());
        QCOMPARE(editor.txtContactInfo[7]->text(), QString());
        QCOMPARE(editor.chkClassPermit[0]->text(), QString("A - Limousine"));
        QCOMPARE(editor.chkClassPermit[1]->text(), QString("B - Sedan"));
        // A class without its 'CS' row says so instead of a placeholder.
        QCOMPARE(editor.chkClassPermit[2]->text(), QString("Class C (no vehicle class defined)"));
        for (QLineEdit* date : editor.txtExpiry) {
            QCOMPARE(date->text(), QString());
            QCOMPARE(BoxBack(date), QColor(Qt::white));
        }

        // The outer blanks are there to be trimmed. The company box is left empty, so the stored
        // company is put together from the trimmed names: " Dan" and "Driver " give "Dan Driver".
        editor.txtFirstName->setText(" Dan");
        editor.txtLastName->setText("Driver ");
        // The position in this list is the box index: 5 is the telephone, 7 the commission and 10
        // the mobile, the indexes used by the other tests.
        const QStringList contact = { "1 King St", "Toronto", "ON", "M5H 1A1", "Canada",
            "416-555-1234", "416-555-9999", "12.5", "", "dan@example.com", "647-555-0000" };
        for (int i = 0; i < contact.size(); ++i)
            editor.txtContactInfo[i]->setText(contact[i]);
        editor.chkIncludeTaxInPayables->setChecked(true);
        editor.chkIncludeDiscountInPayables->setChecked(true);
        editor.cboReminderType->setCurrentIndex(1);
        editor.txtLanguage->setCurrentText("French");
        editor.txtEthnicity->setCurrentText("Canadian");
        editor.chkClassPermit[0]->setChecked(true);
        // Boxes 0 to 3 hold the expiry dates of classes A to D, and 4 to 7 the effective dates of
        // the same classes. So 0 and 4 belong to class A, and 2 is the expiry of class C.
        editor.txtExpiry[0]->setText("05/06/2031");
        editor.txtExpiry[4]->setText("01/02/2020");
        editor.chkClassPermit[1]->setChecked(true);
        editor.txtExpiry[2]->setText("07/08/2032"); // class C is not ticked
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(msgbox::Shown().size(), 0);

        // Active ("Y") from the start, so the list's Active column says so.
        const QString none = "01/01/1900";
        // Each class takes three columns in the order permit, effective, expiry, from index 29 on.
        // Class A therefore reads 1, 01/02/2020, 05/06/2031, the reverse of the box order. Class B
        // is ticked without dates and gets 01/01/1900 twice; class C is not ticked, so the
        // 07/08/2032 typed for it is dropped and 01/01/1900 is stored.
        QCOMPARE(Stored(id),
            QStringList({ id, "Dan Driver", "Driver", "Dan", "1 King St", "Toronto", "ON",
                "M5H 1A1", "Canada", "416-555-1234", "416-555-9999", "12.5", "Y", "dan@example.com",
                " ", " ", " ", "E", "0", "0", "0", "1", "0", "1", "Summary", "", "", "French",
                "Canadian", "1", "01/02/2020", "05/06/2031", "1", none, none, "0", none, none, "0",
                none, none, "647-555-0000" }));

        // Reopened, it shows what was saved.
        gstrEditVendorID = id;
        // A second editor reads everything from the service, so these checks cover the way back
        // from the row to the boxes. The stored 01/01/1900 has to come back as an empty white box,
        // not as a date.
        frmAddVendor again;
        QCOMPARE(again.txtFirstName->text(), QString("Dan"));
        QCOMPARE(again.txtContactInfo[7]->text(), QString("12.5"));
        QCOMPARE(again.txtContactInfo[10]->text(), QString("647-555-0000"));
        QCOMPARE(again.cboReminderType->currentText(), MessageText(54));
        QCOMPARE(again.txtLanguage->currentText(), QString("French"));
        QCOMPARE(again.txtEthnicity->currentText(), QString("Canadian"));
        QVERIFY(again.chkIncludeTaxInPayables->isChecked());
        QVERIFY(!again.chkIncludeGratuityInPayables->isChecked());
        QVERIFY(again.chkIncludeDiscountInPayables->isChecked());
        QVERIFY(again.chkClassPermit[0]->isChecked());
        QVERIFY(again.chkClassPermit[1]->isChecked());
        QVERIFY(!again.chkClassPermit[2]->isChecked());
        QCOMPARE(again.txtExpiry[0]->text(), QString("05/06/2031"));
        QCOMPARE(BoxBack(again.txtExpiry[0]), QColor(50, 255, 50));
        QCOMPARE(again.txtExpiry[4]->text(), QString("01/02/2020"));
        QCOMPARE(again.txtExpiry[1]->text(), QString());
        QCOMPARE(BoxBack(again.txtExpiry[1]), QColor(Qt::white));
        QCOMPARE(again.txtExpiry[2]->text(), QString());
    }

    void blankNamesStopTheSave_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void blankNamesStopTheSave()
    {
        QFETCH(QString, blank);
        frmAddVendor editor;
        editor.show();
        editor.txtFirstName->setText(blank);
        editor.txtLastName->setText(blank);
        // The save goes out as a UNI request. An unchanged count after the click shows that the
        // refusal came before anything was sent, which an empty table alone would not prove.
        const int sent = service.loggedRequests(gstrCompanyID, "UNI");
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QCOMPARE(BoxBack(editor.txtFirstName), QColor(255, 0, 0));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "The First Name or the Last Name must be filled in." });
        QCOMPARE(service.loggedRequests(gstrCompanyID, "UNI"), sent);
        QCOMPARE(VendorRows(), 0);
        // One of the two names is enough. The same editor is used again to show that the red mark
        // goes away once the names pass.
        editor.txtLastName->setText("Smith");
        editor.cmdOK_Click();
        QCOMPARE(BoxBack(editor.txtFirstName), QColor(Qt::white));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The names are joined with a blank even when the first is empty, so both data rows store
        // " Smith" with the blank in front.
        QCOMPARE(Value("SELECT Company FROM VendorMaster"), blank.trimmed() + " Smith");
    }

    // The commission is a percent: typed with its sign it is taken, below 0 or above 100 it
    // is refused, named and marked, and nothing is written.
    void commissionPercent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("with its sign") << "12.5%" << "12.5";
        QTest::newRow("plain") << "15" << "15";
        QTest::newRow("below nothing") << "-5" << "";
        QTest::newRow("more than the whole") << "150" << "";
        QTest::newRow("a word") << "ten" << "";
    }
    void commissionPercent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        frmAddVendor editor;
        editor.show();
        // Valid names are filled in so that the commission is the one thing that can stop this
        // save.
        editor.txtFirstName->setText("Cora");
        editor.txtLastName->setText("Cent");
        editor.txtContactInfo[7]->setText(typed);
        editor.cmdOK_Click();
        if (stored.isEmpty()) {
            QVERIFY(editor.isVisible());
            QCOMPARE(BoxBack(editor.txtContactInfo[7]), QColor(255, 0, 0));
            QCOMPARE(msgbox::ShownPrompts(),
                QStringList { QString("Commission % must be a percent from 0 to 100: \"%1\" is "
                                      "not one.")
                                  .arg(typed) });
            QCOMPARE(VendorRows(), 0);
        } else {
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            // The percent sign is taken off before storing: "12.5%" is held as 12.5, the same form
            // as a number typed without it.
            QCOMPARE(Value("SELECT CommissionPC FROM VendorMaster"), stored);
        }
    }

    // The mobile the driver's texts go to: one that no one can dial is refused and named.
    void mobileThatIsNoNumberStopsTheSave()
    {
        frmAddVendor editor;
        editor.show();
        editor.txtFirstName->setText("Mo");
        editor.txtLastName->setText("Bile");
        // The editor is moved to another tab first. That makes the later check for tab 0
        // meaningful: a refusal has to bring the tab with the marked box to the front, or the
        // clerk would not see it.
        editor.SSTab1->setCurrentIndex(1);
        editor.txtContactInfo[10]->setText("04x1");
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.SSTab1->currentIndex(), 0);
        QCOMPARE(BoxBack(editor.txtContactInfo[10]), QColor(255, 0, 0));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Mobile must be a phone number: \"04x1\" is not one." });
        QCOMPARE(VendorRows(), 0);
        // A number that can be dialled is stored as it was typed, with its blanks.
        editor.txtContactInfo[10]->setText("0412 345 678");
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT Mobile FROM VendorMaster"), QString("0412 345 678"));
    }

    // Invoices and Reservations point to a driver by full name, not by VendorID, so a changed name
    // has to be carried into both tables. The blocks below run on one set of rows, each starting
    // from the names the one before left behind.
    void changedNameRenamesTripsAndReservations()
    {
        AddDriver("501", "Dan", "Driver");
        AddDriver("502", "Ann", "Smith  ");
        // "Dan Driverson" begins with "Dan Driver" and must stay untouched, which shows the rename
        // compares whole names. Ann has one trip with her trailing blanks and one without, for the
        // trimming step at the end.
        const QStringList names = { "Dan Driver", "Dan Driverson", "Ann Smith  ", "Ann Smith" };
        for (int i = 0; i < names.size(); ++i) {
            Run(QString("INSERT INTO Invoices (OrderNum, DriverID) VALUES (%1, '%2')")
                    .arg(i + 1)
                    .arg(names[i]));
            Run(QString("INSERT INTO Reservations (ID, DriverID) VALUES (%1, '%2')")
                    .arg(i + 1)
                    .arg(names[i]));
        }
        // Sorting by the key makes list position i the row inserted for names[i], so whole lists
        // can be compared at once.
        auto drivers = [](const QString& table) {
            QueryResult rows;
            GetOnlineRecords(gstrCompanyID,
                "SELECT DriverID FROM " + table + " ORDER BY "
                    + (table == "Invoices" ? "OrderNum" : "ID"),
                rows);
            QStringList values;
            for (int r = 1; r <= rows.Rows(); ++r)
                values << rows(r, 1);
            return values;
        };

        // A refused update renames nothing, and the editor stays open with its texts.
        gstrEditVendorID = "501";
        {
            frmAddVendor editor;
            editor.show();
            editor.txtLastName->setText("Drover");
            // The refusal lasts as long as this object. It ends with the block, so the next
            // editor's update gets through.
            RefusedWrites refused(service, "UPDATE", "VendorMaster", "drivers are locked");
            msgbox::QueueAnswer(vbOK);
            editor.cmdOK_Click();
            QVERIFY(editor.isVisible());
            QVERIFY(msgbox::Shown().last().prompt.contains("drivers are locked"));
            QCOMPARE(editor.txtLastName->text(), QString("Drover"));
        }
        QCOMPARE(drivers("Invoices"), names);

        {
            // gstrEditVendorID still holds 501 after a save, so this block and the next ones
            // reopen the same driver without setting it again.
            frmAddVendor editor;
            editor.txtLastName->setText("Drover");
            editor.cmdOK_Click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        const QStringList renamed = { "Dan Drover", "Dan Driverson", "Ann Smith  ", "Ann Smith" };
        QCOMPARE(drivers("Invoices"), renamed);
        QCOMPARE(drivers("Reservations"), renamed);

        // The letter case alone is a new name too.
        {
            frmAddVendor editor;
            editor.txtFirstName->setText("DAN");
            editor.cmdOK_Click();
        }
        QCOMPARE(drivers("Invoices").first(), QString("DAN Drover"));
        {
            frmAddVendor editor;
            QCOMPARE(editor.txtFirstName->text(), QString("DAN"));
            editor.txtFirstName->setText("Dan");
            editor.cmdOK_Click();
        }
        QCOMPARE(drivers("Reservations"), renamed);

        // Only the telephone changed: the guarded update alone is sent, no rename.
        {
            frmAddVendor editor;
            editor.txtContactInfo[5]->setText("905-555-0101");
            // Both counts are taken after the editor has loaded, so they cover what OK sends and
            // nothing else. One UNI more and no EXE more means the row was updated and neither
            // trip table was touched.
            const int sent = service.loggedRequests(gstrCompanyID, "EXE");
            const int units = service.loggedRequests(gstrCompanyID, "UNI");
            editor.cmdOK_Click();
            QCOMPARE(service.loggedRequests(gstrCompanyID, "EXE"), sent);
            QCOMPARE(service.loggedRequests(gstrCompanyID, "UNI"), units + 1);
        }

        // A name loaded with trailing blanks is saved trimmed, and its trips follow.
        gstrEditVendorID = "502";
        {
            frmAddVendor editor;
            // Nothing is typed here. The trimming alone turns "Smith  " into "Smith", which counts
            // as a changed name, so the trip stored as "Ann Smith  " becomes "Ann Smith".
            editor.cmdOK_Click();
        }
        QCOMPARE(
            Value("SELECT LastName FROM VendorMaster WHERE VendorID = '502'"), QString("Smith"));
        QCOMPARE(drivers("Invoices").mid(2), QStringList({ "Ann Smith", "Ann Smith" }));
        QCOMPARE(drivers("Reservations").mid(2), QStringList({ "Ann Smith", "Ann Smith" }));
        // The refused update at the start is the one message of the whole test; the saves and
        // renames after it were silent.
        QCOMPARE(msgbox::Shown().size(), 1);
    }

    // The editor opened a driver that another station then deleted or saved: OK writes
    // nothing over it (and inserts no driver in its place), keeps what was typed, and after
    // a save elsewhere loads the stored driver when asked.
    // Saved or deleted on another station while the editor is open: nothing is written over
    // it, the clerk is told what changed and loads it (Yes) or keeps what was typed (No),
    // which the next OK then writes over it, knowingly.
    void aVendorDeletedOrSavedMeanwhileIsNotSavedOver_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("shown"); // the last name after the answer
        const QString saved = "UPDATE VendorMaster SET LastName = 'Theirs' WHERE VendorID = '530'";
        const QString changed = "Driver or vendor 530 was changed on another station since you "
                                "opened it: Last name (now \"Theirs\").";
        // A deleted vendor leaves nothing to load, so its message takes a plain OK. The test uses
        // that answer, vbOK, to tell the deleted case from the two saved ones.
        QTest::newRow("deleted") << "DELETE FROM VendorMaster WHERE VendorID = '530'" << int(vbOK)
                                 << "was deleted on another station" << "Mine";
        QTest::newRow("saved, No keeps it") << saved << int(vbNo) << changed << "Mine";
        QTest::newRow("saved, Yes loads it") << saved << int(vbYes) << changed << "Theirs";
    }
    void aVendorDeletedOrSavedMeanwhileIsNotSavedOver()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, answer);
        QFETCH(QString, told);
        QFETCH(QString, shown);
        AddDriver("530", "Opal", "Opened");
        gstrEditVendorID = "530";
        frmAddVendor editor;
        editor.show();
        QCOMPARE(editor.txtLastName->text(), QString("Opened"));
        // Run after the editor has loaded the row and before OK, so the editor works from values
        // that are no longer the stored ones.
        Run(meanwhile);
        editor.txtLastName->setText("Mine");
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.txtLastName->text(), shown);
        QVERIFY2(msgbox::Shown().last().prompt.contains(told),
            qPrintable(msgbox::Shown().last().prompt));
        if (answer != vbYes)
            SaveBoxScreen(&editor,
                answer == vbOK ? "vendoreditor-deletedelsewhere" : "vendoreditor-savedelsewhere");
        const bool deleted = answer == vbOK;
        QCOMPARE(VendorRows(), deleted ? 0 : 1);
        if (deleted)
            return;
        // Whatever was answered, the first OK has written nothing: the other station's last name
        // still stands.
        QCOMPARE(Value("SELECT LastName FROM VendorMaster WHERE VendorID = '530'"), QString("Theirs"));
        msgbox::ClearShown();
        // After the answer the editor counts the other change as seen, so this OK goes through
        // without a prompt. With No the row ends as "Opaline/Mine", with Yes as "Opaline/Theirs".
        editor.txtFirstName->setText("Opaline");
        editor.cmdOK_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT FirstName & '/' & LastName FROM VendorMaster WHERE VendorID = '530'"),
            "Opaline/" + shown);
    }

    // The same with the other station a process of its own, saving through its editor or
    // deleting as its vendor list does, before each request of this editor's save in turn:
    // this save is refused and told, and what the other station did stands.
    void aVendorDeletedOrSavedOnAnotherStation_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        QTest::newRow("deleted") << "delete 531"
                                 << "was deleted on another station";
        QTest::newRow("saved") << "save 531 Theirs"
                               << "was changed on another station since you opened it: Company (now \"Theirs\")";
    }
    void aVendorDeletedOrSavedOnAnotherStation()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        const bool deleted = meanwhile.startsWith("delete");
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int rounds = 0;
        // Round k lets the other station write just before the k-th request of this editor's save.
        // The number of requests is not fixed in the test: the loop goes on until a round finds no
        // k-th request to hold, with nine rounds as the limit.
        for (int k = 1; k < 10; ++k) {
            // Qt Test calls init() once per data row, not once per round, so the rows and prompts
            // of the round before are cleared by hand.
            init();
            AddDriver("531", "Opal", "Opened");
            gstrEditVendorID = "531";
            frmAddVendor editor;
            editor.show();
            editor.txtCompany->setText("Mine");
            msgbox::QueueAnswer(vbNo); // the stored one not loaded
            const HeldWrite write = StationWriteBeforeRequest(
                proxy, other, k, gstrCompanyID, meanwhile, [&] { editor.cmdOK_Click(); });
            const bool met = write.first;
            const QString there = write.answer;
            // Round number, prompts here and answer there go into each failure text, since the
            // round cannot be told from the failing line alone.
            const QString where = QString("round %1: here %2; there %3")
                                      .arg(k)
                                      .arg(msgbox::ShownPrompts().join(" | "), there);
            QVERIFY2(there == (deleted ? "deleted" : "saved"), qPrintable(where));
            // The save had fewer than k requests, so it was finished before the other station
            // wrote. It must have been accepted, and the other station's later write is no
            // conflict.
            if (!met) {
                // Saved here before the other station began: its write came after.
                QVERIFY2(editor.result() == QDialog::Accepted, qPrintable(where));
                // An accepted save asked nothing, so the vbNo queued for this round was not used.
                // It is taken out here, or it would answer a message of a later test.
                DrainAnswers();
                break;
            }
            QVERIFY2(editor.isVisible() && msgbox::Shown().value(0).prompt.contains(told),
                qPrintable(where));
            QCOMPARE(editor.txtCompany->text(), QString("Mine"));
            QCOMPARE(VendorRows(), deleted ? 0 : 1);
            if (!deleted)
                QCOMPARE(Value("SELECT Company FROM VendorMaster WHERE VendorID = '531'"),
                    QString("Theirs"));
            ++rounds;
        }
        // If the first round already found nothing to hold, no conflict would have been tested and
        // the loop would still have ended quietly.
        QVERIFY(rounds >= 1);
        qInfo("the save met the other station at %d requests", rounds);
    }

    // The other station raised the commission to 35 %, this clerk changed the telephone;
    // told, No: the editor shows the other station's commission with this clerk's
    // telephone, and the next OK writes both, the commission never set back to 30 %.
    void noAfterAChangeElsewhereKeepsTheOtherStationsValues()
    {
        AddDriver("540", "Opal", "Opened", ", CommissionPC, Telephone", ", 30, '905-555-0100'");
        gstrEditVendorID = "540";
        frmAddVendor editor;
        editor.show();
        QCOMPARE(vb::Val(editor.txtContactInfo[7]->text()), 30.0);
        StationProcess other;
        QVERIFY(other.start(service, gstrCompanyID));
        QTemporaryDir barrier;
        // The go file is there before the command is sent, so the other station starts at once.
        // Waiting for its answer is what puts its save ahead of the OK below.
        QVERIFY(testenv::WriteFile(barrier.path() + "/go", "go"));
        other.send("commission 540 35 " + barrier.path());
        QCOMPARE(other.answer(), QString("saved"));
        const QString commission = "SELECT CommissionPC FROM VendorMaster WHERE VendorID = '540'";
        // Commissions are compared as numbers, because their text may differ in decimals. The
        // prompt check below stops after the digits 35 for the same reason.
        QCOMPARE(vb::Val(Value(commission)), 35.0);
        editor.txtContactInfo[5]->setText("905-555-0177");
        msgbox::QueueAnswer(vbNo);
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QVERIFY2(msgbox::Shown().value(0).prompt.contains("Commission % (now \"35"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        // No keeps what this clerk typed, here the telephone, and takes the other station's value
        // for a field the clerk left alone, here the commission. Keeping the whole old screen
        // would write 30 back over 35 at the next OK.
        QCOMPARE(vb::Val(editor.txtContactInfo[7]->text()), 35.0);
        QCOMPARE(editor.txtContactInfo[5]->text(), QString("905-555-0177"));
        SaveBoxScreen(&editor, "vendoreditor-keptelsewhere");
        msgbox::ClearShown();
        editor.cmdOK_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(vb::Val(Value(commission)), 35.0);
        QCOMPARE(Value("SELECT Telephone FROM VendorMaster WHERE VendorID = '540'"),
            QString("905-555-0177"));
    }

    // A save, or the rename of the driver's trips after it, whose answer was lost is told as
    // not known, never as not done; a rename told so is carried through by OK again.
    void aLostAnswerIsToldAsNotKnown_data()
    {
        // The text picks the request whose reply is dropped: the update of the vendor row, or the
        // rename that follows it.
        QTest::addColumn<QString>("lost");
        QTest::newRow("save") << "UPDATE VendorMaster";
        QTest::newRow("rename") << "SET DriverID";
    }
    void aLostAnswerIsToldAsNotKnown()
    {
        QFETCH(QString, lost);
        AddDriver("560", "Lou", "Lost");
        Run("INSERT INTO Reservations (ID, DriverID) VALUES (56, 'Lou Lost')");
        gstrEditVendorID = "560";
        frmAddVendor editor;
        editor.show();
        editor.txtFirstName->setText("Lew");
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The request still reaches the service and is carried out; what gets lost is the reply.
        // The editor therefore cannot know the outcome and may claim neither success nor failure.
        proxy.loseReplies({ lost });
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(told.contains("it is not known whether") && !told.contains("not saved")
                && !told.contains("could not"),
            qPrintable(told));
        SaveBoxScreen(&editor, "vendoreditor-notknown-" + QString(lost).replace(' ', '-'));
        // OK after a lost save is followed up in the next test. Here the rename case goes on
        // alone.
        if (lost == "UPDATE VendorMaster")
            return;
        // The vendor row was confirmed before the rename was sent, so the message must say that
        // this part is done and leave just the trips in doubt.
        QVERIFY2(told.startsWith("The driver was saved."), qPrintable(told));
        msgbox::ClearShown();
        editor.cmdOK_Click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT DriverID FROM Reservations WHERE ID = 56"), QString("Lew Lost"));
    }

    // A save whose answer was lost, then OK: the service is asked about it by its id, so the
    // count it raised is not told as another station's and a new driver is not made twice;
    // a change made on another station after it is still told.
    void aLostSaveThenOkIsNotToldAsChangedElsewhere_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::newRow("an edit") << false << false;
        QTest::newRow("an edit, then a change elsewhere") << false << true;
        QTest::newRow("a new driver") << true << false;
    }
    void aLostSaveThenOkIsNotToldAsChangedElsewhere()
    {
        QFETCH(bool, adding);
        QFETCH(bool, changedElsewhere);
        if (!adding) {
            AddDriver("580", "Lia", "Lost", ", Telephone", ", '905-555-0100'");
            gstrEditVendorID = "580";
        }
        frmAddVendor editor;
        editor.show();
        // For an edit this is 580, for a new driver the number the editor has just taken. The
        // prompt and the row are both looked up by it.
        const QString id = editor.txtAccountID->text();
        editor.txtFirstName->setText("Lea");
        editor.txtLastName->setText("Lost");
        // Counted before the first save: 1 for an edit, 0 for a new driver. The end must be the
        // same count, or one more when adding; two more would mean that the second OK inserted the
        // driver again.
        const int rows = VendorRows();
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.loseReplies({ adding ? "INSERT INTO VendorMaster" : "UPDATE VendorMaster" });
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        // Shows that a reply really was dropped. Without this the test could pass on a statement
        // text that no longer matches anything.
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        QVERIFY2(msgbox::ShownPrompts().value(0).contains(
                     "it is not known whether the driver or vendor " + id + " was saved"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        // The lost save is in the table although the editor could not confirm it, which is the
        // state the second OK has to recognise as its own work.
        QCOMPARE(Stored(id).value(3), QString("Lea"));
        proxy.loseReplies({}); // the service answers again, that save's id too
        if (changedElsewhere)
            Run("UPDATE VendorMaster SET Telephone = '905-555-0199' WHERE VendorID = '" + id + "'");
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbNo);
        editor.cmdOK_Click();
        if (changedElsewhere) {
            QVERIFY2(
                msgbox::ShownPrompts().value(0).contains("on another station since you opened it"),
                qPrintable(msgbox::ShownPrompts().join(" | ")));
            QVERIFY(editor.isVisible());
            // The clerk had not touched the telephone, so after No the box shows the other
            // station's number.
            QCOMPARE(editor.txtContactInfo[5]->text(), QString("905-555-0199"));
            return;
        }
        QVERIFY2(msgbox::ShownPrompts().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(VendorRows(), rows + (adding ? 1 : 0));
        QCOMPARE(Stored(id).value(3), QString("Lea"));
    }

    void failedRequestsKeepTheEditorOpen()
    {
        // Without an answer to the existence test nothing is written.
        frmAddVendor editor;
        editor.show();
        editor.txtFirstName->setText("Kept");
        const QString company = gstrCompanyID;
        // A company the service does not know makes the requests of this save fail while the
        // service itself runs. The real name is put back straight after the click, because the
        // checks below read through the same global.
        gstrCompanyID = "NoSuchCompany";
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        gstrCompanyID = company;
        QVERIFY(editor.isVisible());
        QVERIFY(msgbox::Shown().last().prompt.startsWith("The driver or vendor was not saved."));
        QCOMPARE(VendorRows(), 0);

        // A rename the service refuses is told; OK again carries it through.
        AddDriver("520", "Rita", "Rename");
        Run("INSERT INTO Reservations (ID, DriverID) VALUES (9, 'Rita Rename')");
        gstrEditVendorID = "520";
        frmAddVendor renaming;
        renaming.show();
        renaming.txtFirstName->setText("Reta");
        {
            // The refusal is on Reservations alone, so the vendor update succeeds and the rename
            // after it fails. The row then says Reta while the trip still says Rita.
            RefusedWrites refused(service, "UPDATE", "Reservations", "reservations are locked");
            msgbox::QueueAnswer(vbOK);
            renaming.cmdOK_Click();
        }
        QVERIFY(renaming.isVisible());
        QVERIFY(msgbox::Shown().last().prompt.contains("reservations are locked"));
        QCOMPARE(
            Value("SELECT FirstName FROM VendorMaster WHERE VendorID = '520'"), QString("Reta"));
        QCOMPARE(Value("SELECT DriverID FROM Reservations WHERE ID = 9"), QString("Rita Rename"));
        // The stored row already has the new name, so reading it again would show nothing to
        // rename. The open editor has to remember that the trips still carry "Rita Rename".
        renaming.cmdOK_Click();
        QCOMPARE(renaming.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT DriverID FROM Reservations WHERE ID = 9"), QString("Reta Rename"));
        // One message from each of the two editors; the successful retry adds none.
        QCOMPARE(msgbox::Shown().size(), 2);
    }

    void newRecordNeverWritesOverATakenId()
    {
        Run("DELETE FROM NextNumber WHERE Type = 'VendorNum'");
        Run("INSERT INTO NextNumber VALUES ('VendorNum', 700)");
        frmAddVendor editor;
        // Opening the editor takes 700 from the counter. The rows 700 and 701 come in afterwards,
        // so the number was free when it was shown and is taken when it is saved.
        QCOMPARE(editor.txtAccountID->text(), QString("700"));
        // Meanwhile the counter was set back under rows that exist.
        AddDriver("700", "Old", "Seven");
        AddDriver("701", "Old", "SevenOne");
        editor.txtFirstName->setText("New");
        editor.txtLastName->setText("Driver");
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The save finds 700 in use, then 701, and settles on 702. The number box is updated too,
        // so the clerk sees the number that was really stored.
        QCOMPARE(editor.txtAccountID->text(), QString("702"));
        QCOMPARE(Stored("700").value(3), QString("Old"));
        QCOMPARE(Stored("701").value(3), QString("Old"));
        QCOMPARE(Stored("702").value(3), QString("New"));
        QCOMPARE(VendorRows(), 3);
    }

    // Another station stores a driver under the new id between this save's count and its
    // insert: the insert meets it and writes nothing, and the new driver takes the next number.
    void aDriverStoredUnderTheIdMeanwhileIsKept()
    {
        Run("DELETE FROM NextNumber WHERE Type = 'VendorNum'");
        Run("INSERT INTO NextNumber VALUES ('VendorNum', 800)");
        frmAddVendor editor;
        QCOMPARE(editor.txtAccountID->text(), QString("800"));
        editor.txtFirstName->setText("New");
        editor.txtLastName->setText("Driver");
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The hook runs just ahead of the first UNI request, the one carrying the insert. By then
        // the editor has found 800 free, so the insert itself has to notice the other row.
        proxy.otherFirstAt(1,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    "INSERT INTO VendorMaster (VendorID, FirstName, LastName) VALUES ('800', "
                    "'Other', 'Station')");
            },
            gstrCompanyID, "UNI");
        editor.cmdOK_Click();
        QVERIFY(proxy.failed());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The counter gives 801 next, and the row of the other station under 800 is left as it
        // was.
        QCOMPARE(editor.txtAccountID->text(), QString("801"));
        QCOMPARE(Stored("800").value(3), QString("Other"));
        QCOMPARE(Stored("801").value(3), QString("New"));
        QCOMPARE(VendorRows(), 2);
    }

    void savedPermitReadsBackMonthFirst_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("day");
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "04/03/2030" << QDate(2030, 4, 3);
        QTest::newRow("day first") << "DD/MM/YYYY"
                                   << "04/03/2030" << QDate(2030, 3, 4);
        QTest::newRow("day first, day above 12") << "DD/MM/YYYY"
                                                 << "25/12/2029" << QDate(2029, 12, 25);
    }
    // Permit dates are stored as MM/DD/YYYY whatever format the user types in. "04/03/2030" typed
    // day first means 4 March and is stored as "03/04/2030"; "25/12/2029" is stored as
    // "12/25/2029".
    void savedPermitReadsBackMonthFirst()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        UseDateFormat(format);
        frmAddVendor editor;
        const QString id = editor.txtAccountID->text();
        editor.txtFirstName->setText("Pat");
        editor.chkClassPermit[1]->setChecked(true);
        editor.txtExpiry[1]->setText(typed);
        editor.txtExpiry[5]->setText(typed);
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QString stored
            = Value("SELECT ClassBExpiry FROM VendorMaster WHERE VendorID = '" + id + "'");
        QCOMPARE(stored, day.toString("MM/dd/yyyy"));
        // Reading the stored text must give the same day while the day-first format is still set,
        // so the reader may not follow the user's format.
        QCOMPARE(PermitExpiryDate(stored), day);
        QCOMPARE(Value("SELECT ClassBEffective FROM VendorMaster WHERE VendorID = '" + id + "'"),
            stored);

        gstrEditVendorID = id;
        frmAddVendor again;
        QCOMPARE(again.txtExpiry[1]->text(), typed);
        QCOMPARE(again.txtExpiry[5]->text(), typed);
    }

    void dateThatIsNoDayStopsTheSave()
    {
        frmAddVendor editor;
        editor.show();
        const QString id = editor.txtAccountID->text();
        editor.txtFirstName->setText("Pat");
        editor.chkClassPermit[0]->setChecked(true);
        // With the month first there is no month 13, so this is refused and not turned round to 13
        // January. The corrected 01/13/2024 lies before the fixed clock and is still accepted: an
        // expired permit may be saved.
        editor.txtExpiry[0]->setText("13/01/2024");
        // The date of an unticked class is not checked, so this text does not block the save, and
        // 01/01/1900 is stored for it.
        editor.txtExpiry[3]->setText("not a day"); // class D is not ticked
        editor.cmdOK_Click();
        QVERIFY(editor.isVisible());
        QCOMPARE(BoxBack(editor.txtExpiry[0]), QColor(255, 0, 0));
        QCOMPARE(VendorRows(), 0);
        editor.txtExpiry[0]->setText("01/13/2024");
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT ClassAExpiry FROM VendorMaster WHERE VendorID = '" + id + "'"),
            QString("01/13/2024"));
        QCOMPARE(Value("SELECT ClassDExpiry FROM VendorMaster WHERE VendorID = '" + id + "'"),
            QString("01/01/1900"));
    }

    // The reminder is translated on screen but stored as "Detail" or "Summary", so a row saved in
    // one language can be read in another. Text that matches neither list entry is kept word for
    // word.
    void translatedReminderIsStoredInEnglish()
    {
        // The message table is global, so the copy is put back at the end for the tests that
        // compare with messages 53 and 54.
        const QStringList messages = gastrMessages;
        gastrMessages[53] = "Détaillé";
        gastrMessages[54] = "Résumé";
        frmAddVendor editor;
        const QString id = editor.txtAccountID->text();
        QCOMPARE(editor.cboReminderType->currentText(), QString("Détaillé"));
        QCOMPARE(editor.cboReminderType->itemText(1), QString("Résumé"));
        editor.txtFirstName->setText("Pat");
        editor.cmdOK_Click();
        const QString sql
            = "SELECT UserDefinedRef1 FROM VendorMaster WHERE VendorID = '" + id + "'";
        QCOMPARE(Value(sql), QString("Detail"));
        gstrEditVendorID = id;
        {
            frmAddVendor again;
            QCOMPARE(again.cboReminderType->currentText(), QString("Détaillé"));
            again.cboReminderType->setCurrentIndex(1);
            again.cmdOK_Click();
        }
        QCOMPARE(Value(sql), QString("Summary"));
        {
            // A type typed outside the list is stored as typed.
            frmAddVendor again;
            QCOMPARE(again.cboReminderType->currentText(), QString("Résumé"));
            again.cboReminderType->setEditText("Weekly");
            again.cmdOK_Click();
        }
        QCOMPARE(Value(sql), QString("Weekly"));
        gastrMessages = messages;
    }

    void storedPermitsShowTheirColours()
    {
        UseDateFormat("DD/MM/YYYY");
        // Class A expires on the clock's own day and counts as valid. Class B ended a month
        // earlier and is red. Class C has the 01/01/1900 that stands for no date, and class D a
        // text that is no date; both show empty. The effective date of class C, 04/03/2027,
        // appears day first as 03/04/2027 although its permit was not set.
        AddDriver("510", "Pat", "Permit",
            ", ClassAPermit, ClassAExpiry, ClassAEffective, ClassBPermit, ClassBExpiry, "
            "ClassCExpiry, ClassCEffective, ClassDExpiry",
            ", 1, '06/15/2026', '01/01/1900', 1, '05/15/2026', '01/01/1900', '04/03/2027', "
            "'soon'");
        gstrEditVendorID = "510";
        frmAddVendor editor;
        QVERIFY(editor.chkClassPermit[0]->isChecked());
        QCOMPARE(editor.txtExpiry[0]->text(), QString("15/06/2026"));
        QCOMPARE(BoxBack(editor.txtExpiry[0]), QColor(50, 255, 50));
        QCOMPARE(editor.txtExpiry[1]->text(), QString("15/05/2026"));
        QCOMPARE(BoxBack(editor.txtExpiry[1]), QColor(255, 0, 0));
        QCOMPARE(editor.txtExpiry[2]->text(), QString());
        QCOMPARE(BoxBack(editor.txtExpiry[2]), QColor(Qt::white));
        QCOMPARE(editor.txtExpiry[3]->text(), QString());
        QCOMPARE(editor.txtExpiry[4]->text(), QString());
        QCOMPARE(editor.txtExpiry[6]->text(), QString("03/04/2027"));
    }

    void vendorTypeShowsAndHidesTheDriverFields()
    {
        frmAddVendor editor;
        editor.txtContactInfo[7]->setText("15");
        editor.txtSearchType->setCurrentIndex(editor.txtSearchType->findText("V"));
        QCOMPARE(editor.lblVendorType->text(), QString("Vendor"));
        // isHidden tells whether the widget itself was hidden. isVisible would be false for all
        // four in any case, since this editor is never shown.
        for (QWidget* w : std::initializer_list<QWidget*> { editor.txtContactInfo[7],
                 editor.cboReminderType, editor.lblCommission, editor.lblReminderType })
            QVERIFY(w->isHidden());
        editor.txtSearchType->setCurrentIndex(editor.txtSearchType->findText("E"));
        QVERIFY(!editor.txtContactInfo[7]->isHidden());
        // Switching to V and back hides the box without clearing it, so a type chosen by mistake
        // costs no typed value.
        QCOMPARE(editor.txtContactInfo[7]->text(), QString("15"));
        // Hidden, the commission is saved all the same.
        editor.txtSearchType->setCurrentIndex(editor.txtSearchType->findText("V"));
        editor.txtFirstName->setText("Farm");
        editor.cmdOK_Click();
        QCOMPARE(
            Value("SELECT SearchType & '|' & CommissionPC FROM VendorMaster"), QString("V|15"));
    }

    void boxesTidyWhenLeft()
    {
        frmAddVendor editor;
        editor.show();
        editor.txtContactInfo[10]->setText("6475550000");
        // The handlers that run when a box is left are called directly, so the test does not
        // depend on the window having the focus. The ten digits become 647-555-0000 in the mobile
        // box, while the number below, already written with blanks, stays as it is.
        editor.txtContactInfo_LostFocus(10);
        QCOMPARE(editor.txtContactInfo[10]->text(), QString("647-555-0000"));
        editor.txtContactInfo[5]->setText("647 555 0000");
        editor.txtContactInfo_LostFocus(5);
        QCOMPARE(editor.txtContactInfo[5]->text(), QString("647 555 0000"));
        // A name loses its leading blanks and its apostrophe, giving "ONeil". The company loses
        // just the leading blanks and keeps both the apostrophe and the blank at its end.
        editor.txtFirstName->setText("  O'Neil");
        editor.txtFirstName_LostFocus();
        QCOMPARE(editor.txtFirstName->text(), QString("ONeil"));
        editor.txtCompany->setText("  D'Arcy Cars ");
        editor.txtCompany_LostFocus();
        QCOMPARE(editor.txtCompany->text(), QString("D'Arcy Cars "));

        // Enter in the last-name box leaves it tidied and saves.
        const QString id = editor.txtAccountID->text();
        editor.txtLastName->setText(" D'Souza");
        // The last name has not been tidied yet when Enter is pressed, so the stored "DSouza"
        // shows that the tidying also takes place on this way to the save.
        QTest::keyClick(editor.txtLastName, Qt::Key_Return);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(Value("SELECT LastName & '|' & Company FROM VendorMaster WHERE VendorID = '" + id
                     + "'"),
            QString("DSouza|D'Arcy Cars "));
    }

    void calendarButtonFillsItsOwnBox()
    {
        frmAddVendor editor;
        // The calendar is modal, so the click below does not return until it is closed. What is to
        // be picked in it has to be set up beforehand.
        OnNextModal([](QDialog* dialog) {
            auto* calendar = qobject_cast<frmCalendar*>(dialog);
            QVERIFY(calendar);
            calendar->Calendar1_Click(QDate(2027, 2, 3));
        });
        editor.cmdCalendarTO_Click(5);
        // Button 5 fills box 5, the effective date of class B. Box 1, the expiry of the same
        // class, must stay empty.
        QCOMPARE(editor.txtExpiry[5]->text(), QString("02/03/2027"));
        QCOMPARE(editor.txtExpiry[1]->text(), QString());
    }

    void cancelSavesNothingAndSkipsTheNumber()
    {
        int first = 0;
        {
            frmAddVendor editor;
            first = editor.txtAccountID->text().toInt();
            editor.txtFirstName->setText("Gone");
            editor.cmdCancel_Click();
            QCOMPARE(editor.result(), int(QDialog::Rejected));
        }
        // Cancel empties gstrEditVendorID, so it is set to "0" again before the next new vendor is
        // opened.
        QCOMPARE(gstrEditVendorID, QString());
        QCOMPARE(VendorRows(), 0);
        gstrEditVendorID = "0";
        frmAddVendor next;
        // The cancelled editor's number is not handed back. Gaps in the numbers are normal, and
        // the next editor gets first + 1.
        QCOMPARE(next.txtAccountID->text().toInt(), first + 1);
    }

    // A new driver opened while the service is stopped: the editor says what it could not
    // read, keeps what is typed, and OK reads it and saves once the service is back.
    void aNewDriverWithoutTheServiceKeepsWhatIsTyped()
    {
        Run("DELETE FROM NextNumber WHERE Type = 'VendorNum'");
        Run("INSERT INTO NextNumber VALUES ('VendorNum', 77)");
        service.stop();
        // A check that fails below leaves the function at once. The guard then starts the service
        // again on the same data, because the following tests use it too.
        auto restart = qScopeGuard([this] {
            if (!service.isRunning())
                QVERIFY(service.start(service.dataDir()));
        });
        // Queued before the editor is built, since the message appears while it is being
        // constructed. The two failed reads are told in one message, so one answer is enough.
        msgbox::QueueAnswer(vbOK);
        frmAddVendor editor;
        QVERIFY(editor.Opened());
        QCOMPARE(msgbox::Shown().size(), 1);
        const QString told = msgbox::Shown().first().prompt;
        QVERIFY2(told.startsWith("The vendor types could not be read: ")
                && told.contains("\nNo vendor number could be taken: ")
                && told.contains("cannot be reached")
                && told.endsWith("\n\nWhat is typed stays; OK tries again."),
            qPrintable(told));
        QCOMPARE(editor.txtAccountID->text(), QString());
        editor.txtFirstName->setText("Rae");
        editor.txtLastName->setText("Road");
        editor.txtContactInfo[10]->setText("0412345678");
        msgbox::QueueAnswer(vbOK);
        editor.cmdOK_Click();
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY(
            msgbox::Shown().last().prompt.startsWith("The driver or vendor was not saved.\n\n"));
        // The editor was not shown in this test, so its result is checked in place of its
        // visibility: 0 means that OK has not accepted it.
        QCOMPARE(editor.result(), 0);
        QCOMPARE(editor.txtFirstName->text(), QString("Rae"));

        QVERIFY(service.start(service.dataDir()));
        editor.cmdOK_Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(msgbox::Shown().size(), 2);
        // The number could not be taken on opening, so the box was empty. This OK takes 77 from
        // the counter and saves under it, with the default type E now in place.
        QCOMPARE(editor.txtAccountID->text(), QString("77"));
        const QStringList stored = Stored("77");
        QCOMPARE(stored.value(2), QString("Road"));
        QCOMPARE(stored.value(17), QString("E"));
        QCOMPARE(stored.value(41), QString("0412345678"));
    }

    // Three ways a load can fail: no such row, a value the editor cannot show, and no answer from
    // the service. In each of them ShowWindow returns nullptr after one message, so nobody can
    // save blank or half-filled boxes over a stored vendor.
    void loadFailuresOpenNoEditor()
    {
        gstrEditVendorID = "999";
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(ShowWindow("frmAddVendor", ShowMode::Modal), nullptr);
        QVERIFY(msgbox::Shown().last().prompt.contains("no driver or vendor 999"));

        // A stored type the list does not hold cannot be shown.
        AddDriver("511", "Odd", "Type");
        // AddDriver always writes type E, so the type missing from the list has to be set
        // afterwards.
        Run("UPDATE VendorMaster SET SearchType = 'X' WHERE VendorID = '511'");
        gstrEditVendorID = "511";
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(ShowWindow("frmAddVendor", ShowMode::Modal), nullptr);
        QCOMPARE(msgbox::Shown().last().prompt, QString("Invalid property value: 380"));

        // Without the service no blank boxes are offered for saving over the row.
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        msgbox::QueueAnswer(vbOK);
        QCOMPARE(ShowWindow("frmAddVendor", ShowMode::Modal), nullptr);
        gstrCompanyID = company;
        QVERIFY(msgbox::Shown().last().prompt.startsWith("The driver or vendor 511 could not be read."));
        QCOMPARE(msgbox::Shown().size(), 3);
    }
};

// The program has two roles: started normally it runs the tests, started with --station it becomes
// the second station and runs RunVendorStation. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this .cpp and not in a header.
TAVELLE_TEST_MAIN_WITH_STATION(TestVendorEditor, RunVendorStation)
#include "tst_vendoreditor.moc"
