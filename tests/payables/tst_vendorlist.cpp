/*
 * Drives the frmBrowseVendors list against a data service that the fixture runs, and checks what
 * the grid shows against what the VendorMaster table holds. VendorMaster is refilled with the same
 * four rows before each test; the service, the other tables and the globals are shared, so a test
 * that depends on them sets or clears them itself. The tests call the form's handlers directly.
 * Because message boxes and modal editors open inside those calls, their answers are queued and
 * their callbacks set beforehand.
 */
#include "boxscreen.h"
#include "companystatements.h"
#include "faultproxy.h"
#include "Tessalin.h"
#include "frmAddVendor.h"
#include "frmBrowseVendors.h"
#include "globals.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "payableswindows.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Column 1 of every listed row.
QStringList Ids(const frmBrowseVendors& list)
{
    // Row 0 holds the headings, so reading starts at 1 and a grid with headings only gives an
    // empty list.
    QStringList ids;
    for (int row = 1; row < list.CustomGrid1->Rows(); ++row)
        ids << list.CustomGrid1->TextMatrix(row, 1);
    return ids;
}

// The first id is on grid row 1, hence the added 1: with 101 and 007 listed, 007 has index 1 and
// gives row 2. An id that is not listed gives -1 + 1 = 0, the heading row, which the form takes as
// no row chosen.
int RowOf(const frmBrowseVendors& list, const QString& id)
{
    return int(Ids(list).indexOf(id)) + 1;
}

// Reads the table and not the grid, so a test can tell what was saved from what is merely shown.
// The id goes into the statement as it is and must hold no quote.
QString Active(const QString& id)
{
    return Value("SELECT ActiveYN FROM VendorMaster WHERE VendorID = '" + id + "'");
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TestVendorList : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    // Runs once; if a check fails here QtTest runs none of the tests.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        QVERIFY(OpenLocalDatabases());
        RegisterPayablesWindows();
    }

    // Runs before each test and again before each data row. Emptying the shown messages lets a
    // test count its own boxes from zero.
    void init()
    {
        msgbox::ClearShown();
        Run("DELETE FROM VendorMaster");
        // Each row serves a case: 102 has a quote in its company and is the only V, 007 has
        // leading zeros and an empty ActiveYN, which counts as active, and 103 is the only
        // inactive one. The first and last name of 007 make up the 'Sev En' by which trips and
        // reservations refer to it.
        const char* rows[] = { "'101', 'E', 'Acme', 'Ann', 'Able', 'Y'",
            "'102', 'V', 'O''Hare Cars', 'Bob', 'Baker', 'Y'", "'007', 'E', 'Seven', 'Sev', 'En', ''",
            "'103', 'E', 'Gone', 'Ina', 'Ctive', 'N'" };
        for (const char* values : rows)
            Run(QString("INSERT INTO VendorMaster (VendorID, SearchType, Company, FirstName, "
                        "LastName, ActiveYN) VALUES (%1)")
                    .arg(values));
    }

    void filters()
    {
        frmBrowseVendors list;
        QCOMPARE(list.windowTitle(), QString("Browse Drivers and Vendors"));
        // The first type only, and only active rows, by first name.
        QCOMPARE(list.txtVendorType->currentText(), QString("E"));
        QCOMPARE(list.lblVendorType->text(), QString("Employee Driver"));
        QCOMPARE(Ids(list), QStringList({ "101", "007" }));
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 2), QString("Type"));
        QCOMPARE(list.CustomGrid1->ColWidth(1), 1200);
        QCOMPARE(list.CustomGrid1->ColWidth(6), 1000);

        // The text is set by code, so the handler is called by hand to bring the label into line;
        // an empty type has an empty label and lists every type.
        list.txtVendorType->setEditText("");
        list.txtVendorType_Click();
        QCOMPARE(list.lblVendorType->text(), QString());
        list.RefreshVendorGrid();
        QCOMPARE(Ids(list), QStringList({ "101", "102", "007" }));
        // The click reloads the list by itself. 103 comes between 102 and 007 because Ina sorts
        // between Bob and Sev.
        list.chkShowInactive->click();
        QCOMPARE(Ids(list), QStringList({ "101", "102", "103", "007" }));

        // The filter ignores case, and its quote has to reach the query as text: o'h finds O'Hare
        // Cars.
        list.txtFilterCompany->setText("o'h");
        list.RefreshVendorGrid();
        QCOMPARE(Ids(list), QStringList({ "102" }));
        list.txtFilterCompany->clear();
        // Matches anywhere in the name, not just at its start: of Able, Baker, Ctive and En only
        // Ctive has a t. 103 can show because inactive rows are still switched on.
        list.txtFilterLastName->setText("t");
        list.RefreshVendorGrid();
        QCOMPARE(Ids(list), QStringList({ "103" }));

        // No row: the headings still show.
        list.txtFilterFirstName->setText("nobody");
        list.RefreshVendorGrid();
        QCOMPARE(list.CustomGrid1->Rows(), 1);
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 1), QString("VendorID"));
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 6), QString("ActiveYN"));
    }

    // The id has to stay text all the way to the update: read as a number, 007 would become 7 and
    // match no row.
    void activeSwitchKeepsTheIdAsShown()
    {
        frmBrowseVendors list;
        // Stays valid for the whole test, as switching does not reload the list.
        const int row = RowOf(list, "007");
        list.CustomGrid1->setRow(row);
        list.CustomGrid1_Click();
        QCOMPARE(gstrEditVendorID, QString("007"));
        // An empty ActiveYN is handled like Y, so the first switch writes N.
        QCOMPARE(list.cmdSetActiveInactive->text(), MessageText(14));
        list.cmdSetActiveInactive_Click();
        QCOMPARE(Active("007"), QString("N"));
        // It stays listed, showing N, until the next reload.
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 6), QString("N"));
        // The caption follows the row only when it is clicked, so it still shows message 14 after
        // the switch.
        QCOMPARE(list.cmdSetActiveInactive->text(), MessageText(14));
        list.CustomGrid1_Click();
        QCOMPARE(list.cmdSetActiveInactive->text(), MessageText(15));
        list.cmdSetActiveInactive_Click();
        QCOMPARE(Active("007"), QString("Y"));
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 6), QString("Y"));

        {
            // The braces limit the refusal to this one switch. The cell may change only after the
            // write was accepted, so table and grid must both still say Y.
            RefusedWrites refused(service, "UPDATE", "VendorMaster", "drivers are locked");
            msgbox::QueueAnswer(vbOK);
            list.cmdSetActiveInactive_Click();
        }
        QCOMPARE(Active("007"), QString("Y"));
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 6), QString("Y"));
        // Nothing was cleared since the start of the test, so a single box also shows that the two
        // successful switches raised none.
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.contains("drivers are locked"));

        // Without a chosen row nothing is sent.
        list.CustomGrid1->setRow(0);
        // Compared before and after rather than with zero, as earlier steps may have logged
        // requests already.
        const int sent = service.loggedRequests(gstrCompanyID, "EXE");
        list.cmdSetActiveInactive_Click();
        list.cmdDelete_Click();
        QCOMPARE(service.loggedRequests(gstrCompanyID, "EXE"), sent);
    }

    void deleteAsksFirst()
    {
        frmBrowseVendors list;
        list.CustomGrid1->setRow(RowOf(list, "007"));
        // Cancel must leave the list as it was; the OK further down deletes the record and reloads
        // the list.
        msgbox::QueueAnswer(vbCancel);
        list.cmdDelete_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().prompt, MessageText(26));
        QCOMPARE(msgbox::Shown().first().title, MessageText(27));
        QCOMPARE(Ids(list), QStringList({ "101", "007" }));
        msgbox::QueueAnswer(vbOK);
        list.cmdDelete_Click();
        QCOMPARE(Ids(list), QStringList({ "101" }));
        QCOMPARE(Value("SELECT COUNT(*) FROM VendorMaster WHERE VendorID = '007'"), QString("0"));
    }

    // A driver that something refers to is not deleted: the question names what refers to
    // it and offers Set Inactive.
    void aReferredDriverIsOfferedSetInactive_data()
    {
        // The reference holds one or more statements parted by "; ", and told is the wording
        // expected in the question.
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("told");
        // Trips and reservations refer to the driver by name, payables by VendorID.
        QTest::newRow("a trip") << "INSERT INTO Invoices (OrderNum, DriverID) VALUES (9001, 'Sev En')"
                                << "1 trip";
        QTest::newRow("a dispatched reservation")
            << "INSERT INTO Reservations (ID, DriverID) VALUES (9002, 'Sev En')" << "1 reservation";
        QTest::newRow("an open payable")
            << "INSERT INTO PaymentsHeader (PaymentID, Payee, Amount) VALUES (9003, '007', 20)"
            << "1 payable";
        // One payment with its ledger line is one payable; a line without its header too.
        QTest::newRow("a payable with its line")
            << "INSERT INTO PaymentsHeader (PaymentID, Payee, Amount) VALUES (9004, '007', 20); "
               "INSERT INTO APLedger (DocumentNumber, PaymentID, Payee, GrossAmt) VALUES (1, "
               "9004, '007', 20)"
            << "1 payable";
        // PaymentsHeader is emptied before each data row, so the count of 1 can come only from the
        // ledger line.
        QTest::newRow("a line of no payment")
            << "INSERT INTO APLedger (DocumentNumber, PaymentID, Payee, GrossAmt) VALUES (1, "
               "9005, '007', 20)"
            << "1 payable";
        // Here the reference lies in the driver's own row, and the question names it without a
        // count.
        QTest::newRow("a GPS device")
            << "UPDATE VendorMaster SET UserDefinedRef2 = 'DEV-1' WHERE VendorID = '007'"
            << "a GPS device";
    }
    void aReferredDriverIsOfferedSetInactive()
    {
        QFETCH(QString, reference);
        QFETCH(QString, told);
        // init refills VendorMaster only, so a trip left by one data row would turn up in the
        // question of the next.
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Reservations");
        Run("DELETE FROM PaymentsHeader");
        Run("DELETE FROM APLedger");
        // Run before the list is read: the GPS case changes the driver's own row, and a row
        // changed after it was listed could not be set inactive below.
        for (const QString& statement : reference.split("; "))
            Run(statement);
        frmBrowseVendors list;
        list.CustomGrid1->setRow(RowOf(list, "007"));
        msgbox::QueueAnswer(vbNo);
        list.cmdDelete_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        const QString prompt = msgbox::Shown().first().prompt;
        // The words before told and the full stop after it make the match exact: a plural or a
        // second reference would fail.
        QVERIFY2(prompt.contains("cannot be deleted, as other records refer to it: " + told + ".") && prompt.contains("Set it inactive"),
            qPrintable(prompt));
        if (told == "1 trip")
            SaveBoxScreen(&list, "vendorlist-referred");
        if (QTest::currentDataTag() == QString("a payable with its line"))
            SaveBoxScreen(&list, "vendorlist-referred-payable");
        QCOMPARE(Value("SELECT COUNT(*) FROM VendorMaster WHERE VendorID = '007'"), QString("1"));
        // The same delete, now answered with Yes, sets the driver inactive and still keeps the
        // record.
        msgbox::QueueAnswer(vbYes);
        list.cmdDelete_Click();
        QCOMPARE(Active("007"), QString("N"));
        QCOMPARE(Value("SELECT COUNT(*) FROM VendorMaster WHERE VendorID = '007'"), QString("1"));
    }

    // Saved on another station after the list was read: neither the active switch nor the
    // delete (nor its Set Inactive) writes over it; the clerk is told, the list read again,
    // and the row as read again is switched.
    void aDriverChangedSinceListedIsKept()
    {
        // With a reference left over, the delete further down would offer Set Inactive instead of
        // going on to its own write.
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Reservations");
        Run("DELETE FROM PaymentsHeader");
        frmBrowseVendors list;
        list.CustomGrid1->setRow(RowOf(list, "007"));
        // Changes a column the switch does not write, so the check has to cover more of the row
        // than ActiveYN.
        Run("UPDATE VendorMaster SET Company = 'Seven Cars' WHERE VendorID = '007'");
        msgbox::QueueAnswer(vbOK);
        list.cmdSetActiveInactive_Click();
        QCOMPARE(Active("007"), QString(""));
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.startsWith(
                     "The driver or vendor 007 was not set inactive: it was changed or deleted on "
                     "another station since it was listed"),
            qPrintable(msgbox::Shown().first().prompt));
        SaveBoxScreen(&list, "vendorlist-changed-since-listed");
        // Read again, the row switches.
        list.CustomGrid1->setRow(RowOf(list, "007"));
        list.cmdSetActiveInactive_Click();
        QCOMPARE(Active("007"), QString("N"));

        list.CustomGrid1->setRow(RowOf(list, "007"));
        Run("UPDATE VendorMaster SET Company = 'Seven Limos' WHERE VendorID = '007'");
        msgbox::ClearShown();
        // One answer is for the question, the other for the message that nothing was deleted.
        msgbox::QueueAnswer(vbOK);
        msgbox::QueueAnswer(vbOK);
        list.cmdDelete_Click();
        QCOMPARE(Value("SELECT COUNT(*) FROM VendorMaster WHERE VendorID = '007'"), QString("1"));
        QVERIFY2(msgbox::Shown().last().prompt.contains("was not deleted: it was changed or "
                                                        "deleted on another station"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
    }

    // A trip that names the driver, added on another station after the list read that
    // nothing did, keeps the driver: the delete's unit is guarded, and the list says so.
    void aTripAddedMeanwhileKeepsTheDriver()
    {
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Reservations");
        Run("DELETE FROM PaymentsHeader");
        frmBrowseVendors list;
        list.CustomGrid1->setRow(RowOf(list, "007"));
        // Started after the list was read, so that reading does not pass through it.
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.otherFirstAt(1, [this] {
            OperatorStatement(service, gstrCompanyID,
                "INSERT INTO Invoices (OrderNum, DriverID) VALUES (9101, 'Sev En')");
        }, gstrCompanyID, "UNI");
        // OK accepts the plain question, asked while no trip was known; No declines the second
        // one, which names the trip and offers Set Inactive.
        msgbox::QueueAnswer(vbOK);
        msgbox::QueueAnswer(vbNo);
        list.cmdDelete_Click();
        QVERIFY2(proxy.failed(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(Value("SELECT COUNT(*) FROM VendorMaster WHERE VendorID = '007'"), QString("1"));
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY2(msgbox::Shown().last().prompt.contains("refer to it: 1 trip."),
            qPrintable(msgbox::Shown().last().prompt));
    }

    void addReloadsEditDoesNot()
    {
        frmBrowseVendors list;
        // A check that fails in here returns from the callback only, not from the test.
        OnNextModal([](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddVendor*>(dialog);
            QVERIFY(editor);
            editor->txtFirstName->setText("Abe");
            editor->txtLastName->setText("Added");
            editor->cmdOK_Click();
        });
        list.cmdAdd_Click();
        // The headings, 101, 007 and the new record. Abe sorts before Ann and so takes row 1.
        QCOMPARE(list.CustomGrid1->Rows(), 4);
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 4), QString("Abe"));

        list.CustomGrid1->setRow(RowOf(list, "101"));
        OnNextModal([](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddVendor*>(dialog);
            QVERIFY(editor);
            QCOMPARE(editor->txtAccountID->text(), QString("101"));
            editor->txtFirstName->setText("Annie");
            editor->cmdOK_Click();
        });
        list.CustomGrid1_DblClick();
        QCOMPARE(Value("SELECT FirstName FROM VendorMaster WHERE VendorID = '101'"), QString("Annie"));
        // The table already says Annie while the grid keeps Ann, since an edit does not reload the
        // list.
        QCOMPARE(list.CustomGrid1->TextMatrix(RowOf(list, "101"), 4), QString("Ann"));
    }

    // A new record is of the type the list is filtered on; without a filter a driver.
    void addTakesTheFilteredType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("type");
        QTest::newRow("vendors") << "V" << "V";
        QTest::newRow("drivers") << "E" << "E";
        QTest::newRow("every type") << "" << "E";
        QTest::newRow("unknown type") << "X" << "E";
    }
    void addTakesTheFilteredType()
    {
        QFETCH(QString, filter);
        QFETCH(QString, type);
        frmBrowseVendors list;
        list.txtVendorType->setEditText(filter);
        list.txtVendorType_Click();
        // Filled while cmdAdd_Click is still running and compared afterwards, so that a mismatch
        // ends the test itself. The editor is rejected, so no record is added.
        QString opened;
        OnNextModal([&](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddVendor*>(dialog);
            QVERIFY(editor);
            opened = editor->txtSearchType->currentText();
            editor->reject();
        });
        list.cmdAdd_Click();
        QCOMPARE(opened, type);
        // The type must not stay behind in the global once the editor has closed, even when it was
        // cancelled.
        QVERIFY(gstrNewVendorType.isEmpty());
    }

    void gpsDevicesAreNotThereYet()
    {
        QVERIFY(gdbTranslation->exec(
            "INSERT INTO Translations (Language, FormName, SourceField, IndexNo, EnglishText, "
            "TranslatedText) VALUES ('French', 'frmBrowseVendors', 'Toolbar_AssignGPS', '0', "
            "'Assign GPS Devices to Drivers', 'Appareils GPS')"));
        gstrLanguage = "French";
        frmBrowseVendors french;
        // The captions are set when the form is built, so the French form keeps its text. The
        // language is put back before the first comparison, because a failing one returns at once
        // and would leave French to the later tests.
        gstrLanguage = "English";
        QCOMPARE(french.mnuGPSAssign->text(), QString("Appareils GPS"));
        frmBrowseVendors list;
        QCOMPARE(list.mnuGPSAssign->text(), QString("Assign GPS Devices to Drivers"));
        msgbox::QueueAnswer(vbOK);
        list.mnuGPSAssign->trigger();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().prompt, QString("frmGPSDeviceKeys is not available."));
    }

    void withoutTheServiceTheListIsEmpty()
    {
        const QString company = gstrCompanyID;
        // The service keeps running and only the company is unknown. The name is needed just while
        // the form is built, and is restored before any comparison can leave the test.
        gstrCompanyID = "NoSuchCompany";
        frmBrowseVendors list;
        gstrCompanyID = company;
        QCOMPARE(list.CustomGrid1->Rows(), 1);
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 5), QString("LastName"));
        QCOMPARE(msgbox::Shown().size(), 0);
    }

    void opensModallyByName()
    {
        // Starts as false so that the test also fails if the dialog never opens. Three rows are
        // the headings, 101 and 007.
        bool listed = false;
        OnNextModal([&listed](QDialog* dialog) {
            auto* list = qobject_cast<frmBrowseVendors*>(dialog);
            listed = list && list->CustomGrid1->Rows() == 3;
            if (list) {
                QVERIFY(list->width() <= 1280);
                QVERIFY(list->height() <= 800);
                // ShowWindow returns only once the modal list is closed.
                list->cmdClose_Click();
            }
        });
        ShowWindow("frmBrowseVendors", ShowMode::Modal);
        QVERIFY(listed);
        QCOMPARE(LoadedWindow("frmBrowseVendors"), nullptr);
    }

    // The service stopped: the list says it could not be read, never an empty grid.
    void aListWithoutAnAnswerSaysSo()
    {
        service.stop();
        frmBrowseVendors list;
        // A child widget counts as visible only when its window is shown, so the form has to be on
        // screen before the label is checked.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto* words = list.CustomGrid1->viewport()->findChild<QLabel*>("lblLoadError");
        QVERIFY(words && words->isVisible());
        QVERIFY2(words->text().startsWith("The list could not be read: "), qPrintable(words->text()));
        SaveWindowScreen(&list, "browsedriversvendors-servicestopped");
        // Started again on the same data directory, so the rows from init are there for the
        // reload. The label is checked through the same pointer, so a reload must hide it and not
        // delete it.
        QVERIFY(service.start(service.dataDir()));
        list.RefreshVendorGrid();
        QVERIFY(!words->isVisible());
        QVERIFY(!Ids(list).isEmpty());
        msgbox::ClearShown();
    }
};

// The moc output is included below because a Q_OBJECT class declared in a .cpp file has no header
// for it to build on.
TAVELLE_TEST_MAIN(TestVendorList)
#include "tst_vendorlist.moc"
