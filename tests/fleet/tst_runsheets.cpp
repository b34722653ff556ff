/*
 * Checks the run sheets, the reservation history and the greeting sign from the window's input
 * down to the printed page. A window reads its filters, stages the matching reservations in the
 * local database and builds a report from them; the tests look at the staged ids for selection and
 * order, and at the text of the resulting PDF for what is printed. One set of reservations is made
 * at the start and shared by the tests, so a row added later must stay outside the drivers and
 * dates the others select. The date format, the report mode and the reservation number for the
 * sign are globals, which have to be set before the window that reads them is made.
 */
#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "companystatements.h"
#include "fleetwindows.h"
#include "frmBrowseReservations.h"
#include "frmPrintGreetSign.h"
#include "frmPrintRunSheets.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modRunSheets.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "reportengine.h"
#include "reportcuts.h"
#include "reportpdftext.h"
#include "reservationwindows.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The provider is called later, after this function has returned, so it captures the format by
// value. The other options keep their defaults.
void UseDateFormat(const QString& format)
{
    SetDisplayOptionsProvider([=] {
        DisplayOptions o;
        o.appDateFormat = format;
        return o;
    });
}

// id, day, pickup, driver, account, passenger, cancelled ("NULL" leaves it out), company
void Reserve(int id, const QString& day, const QString& pickup, const QString& driver,
    const QString& account, const QString& passenger, const QString& cancelled = "''",
    const QString& company = "Acme Travel")
{
    // Driver and cancellation go into the SQL as they are, so the caller supplies the quotes:
    // "'Lee Park'", or NULL without any. The other texts are quoted here and must not contain an
    // apostrophe. %1 is used twice, which gives reservation 102 the address "Hotel 102" that can
    // be looked for on paper. The last arg() call takes company before cancelled, unlike the
    // parameter list.
    Run(QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, DriverID, AccountID, "
                "txtPassenger1, txtFirstName, txtLastName, txtAddressFrom1, txtAddressTo1, "
                "cboVehicleType, txtCompany, UserDefinedRef10, UserDefinedRef11) VALUES (%1, "
                "'%2', '%3', %4, '%5', '%6', 'Mary', 'Major', 'Airport', 'Hotel %1', 'Sedan', "
                "'%7', %8, 'Order Created')")
            .arg(id)
            .arg(day, pickup, driver, account, passenger, company, cancelled));
}

// The sign printed to a PDF and read back as text, by pdftotext with options; false with
// the reason in error when the print failed.
bool PrintedSign(
    frmPrintGreetSign& w, QString& text, QString& error, const QStringList& options = {})
{
    // The directory and the PDF in it vanish when this function returns, so the text has to be
    // read here.
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("sign.pdf"));
    if (!w.PrintSign(printer, &error))
        return false;
    text = PdfToText(dir.filePath("sign.pdf"), options);
    return true;
}

// The IDs staged for the report, in their staged order.
QStringList Staged()
{
    // The rowid follows the order of insertion, so this shows the order in which the window staged
    // the rows, which is the order under test. Without ORDER BY, SQLite promises none.
    QStringList ids;
    SqliteStatement query(gdbInvoice->handle(), "SELECT ID FROM RESERVATIONS ORDER BY rowid");
    while (query.isValid() && query.step() == SQLITE_ROW)
        ids << query.text(0);
    return ids;
}

} // namespace

// Reservations 101 to 110 are the shared stock, spread over drivers, days and accounts so that
// each filter has something to leave out. Tests that need their own use 111 and above, in June and
// for another driver, and delete the row first so that they can run more than once.
class TestRunSheets : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Runs the window once with the given filters and returns what it staged. A window that
    // refuses to print gives "not shown", which keeps a failure apart from a selection that is
    // just empty.
    QStringList Select(const QString& driver, bool all, const QString& from, const QString& to,
        const QString& account = {})
    {
        frmPrintRunSheets w;
        w.cboDrivers->setEditText(driver);
        w.chkSelectAll->setChecked(all);
        w.txtDateFrom->setText(from);
        w.txtDateTo->setText(to);
        w.txtAccountID->setText(account);
        if (!w.PrintRunSheets())
            return { "not shown" };
        return Staged();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        OpenLocalDatabases();
        LoadMessages();
        // The editor's placeholder differs from the web import's in this language.
        gastrMessages[148] = "(no driver)";
        // 101 and 102 share driver and day but are inserted with the later pickup first, so a
        // sheet in insertion order would be noticed.
        Reserve(101, "01/05/2026", "09:00", "'Lee Park'", "A1", "Ann Lee");
        Reserve(102, "01/05/2026", "07:00", "'Lee Park'", "A2", "Bob Ray");
        // The doubled apostrophe is SQL quoting; the stored name is Pat O'Neil.
        Reserve(103, "01/04/2026", "10:00", "'Pat O''Neil'", "A1", "Cy Dunn");
        // A web order: the import's placeholder and no cancellation date at all.
        Reserve(104, "01/06/2026", "08:00", "'-- Driver --'", "A1", "Di Web", "NULL");
        // Together with 104 and 106 this covers three ways of having no driver: the import's
        // placeholder, an empty text, and the editor's placeholder in the current language.
        Reserve(105, "01/06/2026", "09:00", "''", "B1", "Ed Blank");
        Reserve(106, "01/07/2026", "09:00", "'(no driver)'", "B1", "Flo Open");
        // Cancelled: the cancellation column holds a date, where the rows above hold an empty text
        // or NULL.
        Reserve(107, "01/05/2026", "11:00", "'Lee Park'", "A1", "Gus Gone", "'01/02/2026'");
        // The company field carries a marker here. "~RUNSHEET~" keeps a reservation off the run
        // sheets, "~RESHIST~" keeps the next one off the history; each still belongs on the other
        // report.
        Reserve(108, "01/05/2026", "12:00", "'Lee Park'", "A2", "Hal Hidden", "''", "~RUNSHEET~");
        Reserve(109, "01/05/2026", "13:00", "'Lee Park'", "A1", "Ida Hidden", "''", "~RESHIST~");
        Reserve(110, "02/10/2026", "09:00", "'Lee Park'", "A2", "Jo Later");
        // February, outside the January range most selections use.
        RegisterReservationWindows();
        RegisterFleetWindows();
        // The options window's company name, as the sign reads it.
        RegisterWindow("frmOptions", [] {
            auto* options = new QWidget;
            auto* title = new QLineEdit("Northwind Cars", options);
            title->setObjectName("txtTitle");
            return options;
        });
    }
    // History tests set the report mode and the date tests set another format; both would
    // otherwise carry over into the next window.
    void init()
    {
        gstrReportMode.clear();
        msgbox::ClearShown();
        UseDateFormat("MM/DD/YYYY");
    }
    // The provider is a global that outlives this object, so it is taken away at the end.
    void cleanupTestCase() { SetDisplayOptionsProvider({}); }

    void daySerials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("serial");
        // The serial counts days from 30 December 1899. Read day first, 05/01/2010 is 5 January,
        // 40183; read month first it is 1 May, 116 days later, 40299.
        QTest::newRow("day first") << "05/01/2010" << "DD/MM/YYYY" << 40183;
        QTest::newRow("month first") << "05/01/2010" << "MM/DD/YYYY" << 40299;
        QTest::newRow("first default") << "01/01/1900" << "DD/MM/YYYY" << 2;
        // 0 stands for a text that is not a date. That includes a well-formed one that names no
        // real day, such as 30 February.
        QTest::newRow("no such day") << "02/30/2010" << "MM/DD/YYYY" << 0;
        QTest::newRow("two fields") << "05/2010" << "MM/DD/YYYY" << 0;
        QTest::newRow("words") << "next week" << "MM/DD/YYYY" << 0;
    }
    void daySerials()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, serial);
        QCOMPARE(RunSheetDaySerial(text, format), serial);
    }

    void selections_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("ids");
        // By driver, then day, then first pickup; cancelled and marked rows never.
        QTest::newRow("one driver") << "Lee Park" << false << QStringList { "102", "101", "109" };
        QTest::newRow("apostrophe") << "Pat O'Neil" << false << QStringList { "103" };
        // With all drivers ticked the name in the box must be ignored. The three without a real
        // driver come first, then Lee Park, then Pat O'Neil.
        QTest::newRow("all drivers")
            << "Pat O'Neil" << true
            << QStringList { "105", "106", "104", "102", "101", "109", "103" };
        // A driver box with nothing but blanks asks for the reservations nobody drives, and finds
        // all three spellings of that.
        QTest::newRow("unassigned") << "  " << false << QStringList { "105", "106", "104" };
    }
    void selections()
    {
        QFETCH(QString, driver);
        QFETCH(bool, all);
        QFETCH(QStringList, ids);
        // Account A2 is passed on purpose: on a run sheet it must not filter. 101 belongs to A1
        // and is still expected.
        QStringList staged = Select(driver, all, "01/01/2026", "01/31/2026", "A2");
        if (all) { // the placeholders' order among themselves is the collation's business
            QCOMPARE(staged.mid(3), ids.mid(3));
            staged = staged.mid(0, 3);
            ids = ids.mid(0, 3);
            std::sort(staged.begin(), staged.end());
            std::sort(ids.begin(), ids.end());
        } else if (driver.trimmed().isEmpty()) {
            // The same three placeholder rows again, so just the set is compared and not the
            // order.
            std::sort(staged.begin(), staged.end());
            std::sort(ids.begin(), ids.end());
        }
        QCOMPARE(staged, ids);
    }

    // The two columns at the end are the expected ids and what the date boxes show afterwards: the
    // window writes the dates it really used back into them.
    void dateFilters_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("month first")
            << "MM/DD/YYYY" << "01/05/2026" << "01/05/2026" << QStringList { "102", "101", "109" }
            << QStringList { "01/05/2026", "01/05/2026" };
        // 5 January to 10 February. Read month first, the same texts would mean 1 May to 2 October
        // and find nothing.
        QTest::newRow("day first")
            << "DD/MM/YYYY" << "05/01/2026" << "10/02/2026"
            << QStringList { "102", "101", "109", "110" }
            << QStringList { "05/01/2026", "10/02/2026" };
        // Empty boxes stand for the widest range, 1900 to 2099, which lets in 110 from February as
        // well.
        QTest::newRow("empty boxes: everything")
            << "DD/MM/YYYY" << "" << "" << QStringList { "102", "101", "109", "110" }
            << QStringList { "01/01/1900", "01/01/2099" };
        // Text that is no date falls back to the default of its own box; the other box keeps its
        // valid date.
        QTest::newRow("not a date: the default")
            << "MM/DD/YYYY" << "soon" << "01/31/2026" << QStringList { "102", "101", "109" }
            << QStringList { "01/01/1900", "01/31/2026" };
    }
    void dateFilters()
    {
        QFETCH(QString, format);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, shown);
        // Set before the window is made, so that its defaults and its reading of the boxes use the
        // same format.
        UseDateFormat(format);
        frmPrintRunSheets w;
        w.cboDrivers->setEditText("Lee Park");
        w.txtDateFrom->setText(from);
        w.txtDateTo->setText(to);
        QVERIFY(w.PrintRunSheets());
        QCOMPARE(Staged(), ids);
        QCOMPARE(QStringList({ w.txtDateFrom->text(), w.txtDateTo->text() }), shown);
    }

    // The calendars and the account list open by their boxes wherever the window stands,
    // whole on the screen.
    void pickersOpenByTheirBoxes_data() { AddPickerPlaceRows(); }
    void pickersOpenByTheirBoxes()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        gstrReportMode = "RESERVATION HISTORY"; // the account box is shown
        frmPrintRunSheets w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The same steps for both calendars. The structured pair keeps each box with the button
        // that opens its calendar.
        for (const auto& [box, button] : { std::pair { w.txtDateFrom, w.cmdDateFrom },
                 std::pair { w.txtDateTo, w.cmdDateTo } }) {
            MoveBoxTo(box, boxAt);
            const QString before = box->text();
            QRect shown;
            // The calendar is modal, so click() does not return before it is closed. Its place is
            // therefore noted from inside, while it is showing.
            OnNextModal([&](QDialog* dialog) { shown = QRect(dialog->pos(), dialog->sizeHint()); });
            button->click();
            // The helper returns a description of what is wrong, and an empty text when the picker
            // stands properly by its box.
            const QString fault = PickerNotByItsBox(box, shown, below);
            QVERIFY2(fault.isEmpty(), qPrintable(box->objectName() + ": " + fault));
            QCOMPARE(box->text(), before); // closed without a pick
        }
        // The loaded accounts window is dropped before the double is registered, so that the next
        // request makes a new window from the new registration.
        UnloadWindow("frmAccounts");
        RegisterWindow("frmAccounts", [] { return new PlacedPickerDouble; });
        MoveBoxTo(w.txtAccountID, boxAt);
        // A static that keeps its value between data rows; cleared so that a double that was not
        // shown this time cannot pass with the last position.
        PlacedPickerDouble::shownAt = {};
        w.cmdViewAccounts->click();
        const QString fault = PickerNotByItsBox(w.txtAccountID,
            QRect(PlacedPickerDouble::shownAt, PlacedPickerDouble::kSize), below);
        QVERIFY2(fault.isEmpty(), qPrintable("txtAccountID: " + fault));
    }

    // In history mode the same window filters by account instead of driver. The driver typed below
    // would exclude 103 and 104 if it still counted, and the blanks around A1 would match no
    // account if they were kept.
    void historyOfOneAccount()
    {
        gstrReportMode = "RESERVATION HISTORY";
        frmPrintRunSheets w;
        QVERIFY(w.HistoryMode());
        QCOMPARE(w.windowTitle(), MessageText(258));
        QCOMPARE(w.Label1->text(), MessageText(257));
        // The window is never shown in this test, so isVisible() would be false for all of its
        // controls. isVisibleTo() tells whether a control would appear once the window does.
        QVERIFY(!w.cboDrivers->isVisibleTo(&w) && !w.chkSummaryMode->isVisibleTo(&w));
        QVERIFY(w.txtAccountID->isVisibleTo(&w));
        w.cboDrivers->setEditText("Lee Park"); // not a filter of the history
        w.txtDateFrom->setText("01/01/2026");
        w.txtDateTo->setText("01/31/2026");
        w.txtAccountID->setText(" A1 ");
        QVERIFY(w.PrintRunSheets());
        // 109 is marked off the history, 107 cancelled; 108 shows here (another account).
        QCOMPARE(Staged(), QStringList({ "103", "101", "104" }));
        const QString text = PdfText(w.crViewer->reportSource());
        QVERIFY2(text.contains("Reservation History"), qPrintable(text));
        QVERIFY(text.contains("Cy Dunn") && text.contains("Di Web"));
        QVERIFY(text.contains("01/04/2026"));
        QCOMPARE(w.crViewer->reportSource()->definition().page.orientation,
            report::Orientation::Landscape);
        QCOMPARE(w.crViewer->zoomPercent(), 75);
    }

    // Summary and detail are two reports over the same staged rows, each opened at its own zoom.
    // Reading the PDF text shows that drivers, passengers, addresses and dates really reach the
    // page, beyond being staged.
    void runSheetInPdf_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("zoom");
        QTest::newRow("summary") << true << 75;
        QTest::newRow("detail") << false << 97;
    }
    void runSheetInPdf()
    {
        QFETCH(bool, summary);
        QFETCH(int, zoom);
        frmPrintRunSheets w;
        w.chkSummaryMode->setChecked(summary);
        w.chkSelectAll->setChecked(true);
        w.txtDateFrom->setText("01/01/2026");
        w.txtDateTo->setText("01/31/2026");
        QVERIFY(w.PrintRunSheets());
        QCOMPARE(w.crViewer->zoomPercent(), zoom);
        const QString text = PdfText(w.crViewer->reportSource());
        QVERIFY2(text.contains(summary ? "Run Sheet Summary" : "Driver Run Sheet"), qPrintable(text));
        for (const char* expected : { "Lee Park", "Pat O'Neil", "Ann Lee", "Di Web", "Hotel 102",
                 "01/04/2026", "01/05/2026", "01/06/2026" })
            QVERIFY2(text.contains(expected), expected);
        // Dates and headings whole, never cut at their box's edge.
        const QStringList cut = CutTexts(w.crViewer->reportSource()->document());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        QVERIFY(!text.contains("Gus Gone") && !text.contains("Hal Hidden"));
        // Bob's 07:00 comes before Ann's 09:00 on the same day.
        QVERIFY(text.indexOf("Bob Ray") < text.indexOf("Ann Lee"));
    }

    // Uses a second service that answers with at most two rows, and three reservations for it. A
    // sheet with some rows missing looks complete to a driver, so the window must print nothing
    // and say so.
    void tooManyRows()
    {
        // The limit is lowered just while the second service starts, and put back before the check
        // that could leave the test.
        installation::SetValue("DataService", "RowLimit", 2);
        DataServiceFixture limited;
        const bool started = limited.start();
        installation::SetValue("DataService", "RowLimit", 32767);
        QVERIFY(started);
        const QString company = gstrCompanyID;
        // From here Run() and the window work with the second service and its company, until both
        // are restored below.
        gstrCompanyID = limited.createCompany();
        for (int id : { 1, 2, 3 })
            Reserve(id, "01/05/2026", "09:00", "'Lee Park'", "A1", "Ann Lee");
        frmPrintRunSheets w;
        w.chkSelectAll->setChecked(true);
        w.txtDateFrom->clear(); // the whole range
        const bool shown = w.PrintRunSheets();
        // Company and host go back to the shared service before the first check; otherwise one
        // failure here would make the following tests fail too.
        gstrCompanyID = company;
        installation::SetValue("Installation", "ServiceHost", service.host());
        QVERIFY(!shown);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { MessageText(343) });
        QCOMPARE(msgbox::Shown().first().title, MessageText(23));
        QCOMPARE(msgbox::Shown().first().buttons, vbOKOnly | vbCritical);
        QVERIFY(!w.lblProcessing->isVisible());
    }

    // A company the service does not know gives no answer at all. That must be told in one message
    // and leave the viewer without a report, because an empty sheet would read as a day without
    // work.
    void noAnswerShowsNoEmptySheet()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        frmPrintRunSheets w;
        w.chkSelectAll->setChecked(true);
        const bool shown = w.PrintRunSheets();
        gstrCompanyID = company;
        QVERIFY(!shown);
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(!w.crViewer->reportSource());
    }

    // The inner blocks destroy one window before the next is made, so the choice has to come from
    // storage. click() is what stores it: the setChecked(false) in runSheetInPdf() has run before,
    // and the first opening here still expects the box ticked. The second click restores that
    // state.
    void summaryChoiceIsRemembered()
    {
        {
            frmPrintRunSheets w;
            QVERIFY(w.chkSummaryMode->isChecked()); // the first opening
            w.chkSummaryMode->click();
        }
        {
            frmPrintRunSheets w;
            QVERIFY(!w.chkSummaryMode->isChecked());
            w.chkSummaryMode->click();
        }
        frmPrintRunSheets w;
        QVERIFY(w.chkSummaryMode->isChecked());
    }

    void startsFromTheListsDate()
    {
        // The list is loaded under its registered name, where the run sheet window looks for it.
        // It is unloaded at the end because a loaded list would prefill the start date of later
        // windows.
        auto* list = qobject_cast<frmBrowseReservations*>(LoadWindow("frmBrowseReservations"));
        QVERIFY(list);
        list->txtFilterEventDate->setText("01/05/2026");
        frmPrintRunSheets w;
        QCOMPARE(w.txtDateFrom->text(), QString("01/05/2026"));
        QVERIFY(w.txtDateTo->text().isEmpty());
        QCOMPARE(w.toolbarButtons[0]->property("picture").toInt(), 49);
        QCOMPARE(w.toolbarButtons[2]->property("picture").toInt(), 60);
        UnloadWindow("frmBrowseReservations");
    }

    void signPreview()
    {
        // The number comes with a leading blank and a letter behind it. The preview shows it as
        // given but finds reservation 101; a number without a reservation, 999 below, leaves the
        // preview empty instead of showing headings without names.
        frmBrowseReservations::strGreetSignReservNo = " 101A";
        frmPrintGreetSign w;
        QCOMPARE(w.Label1->text(),
            QString("RESERVATION # 101A\r\n\r\nCUSTOMER: Mary Major\r\n\r\nPASSENGERS: \r\nAnn "
                    "Lee\r\n\r\n\r\n"));
        frmBrowseReservations::strGreetSignReservNo = "999";
        frmPrintGreetSign none;
        QVERIFY(none.Label1->text().isEmpty());
    }

    // The account-only row shows that the two boxes work separately; with both always equal, one
    // box controlling both texts would go unnoticed.
    void signParameters_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("account");
        QTest::newRow("both") << true << true;
        QTest::newRow("neither") << false << false;
        QTest::newRow("account only") << false << true;
    }
    void signParameters()
    {
        QFETCH(bool, company);
        QFETCH(bool, account);
        frmBrowseReservations::strGreetSignReservNo = "101";
        frmPrintGreetSign w;
        w.chkShowCompanyInfo->setChecked(company);
        w.chkShowAccountName->setChecked(account);
        QString out, error;
        QVERIFY2(PrintedSign(w, out, error), qPrintable(error));
        // The sign stages its reservation in the same local table as the run sheets, and replaces
        // what was there with this single one.
        QCOMPARE(Staged(), QStringList { "101" });
        QVERIFY2(out.contains("Ann Lee"), qPrintable(out));
        QCOMPARE(out.contains("Northwind Cars"), company);
        QCOMPARE(out.contains("Acme Travel"), account);
    }

    // The editor stores the account's id and leaves the reservation's Company empty: the sign
    // shows the name of the account record.
    void signShowsTheAccountsName_data()
    {
        QTest::addColumn<bool>("account");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }
    void signShowsTheAccountsName()
    {
        QFETCH(bool, account);
        // Deleted first, as this runs once for each data row and would otherwise add the account
        // and the reservation a second time.
        Run("DELETE FROM Accounts WHERE AccountID = 'C1'");
        Run("INSERT INTO Accounts (AccountID, FirstName, LastName) VALUES ('C1', "
            "'O''Dell Freight', '')");
        Run("DELETE FROM Reservations WHERE ID = 111");
        // The empty company at the end makes the account record the one place the name can come
        // from.
        Reserve(111, "06/15/2026", "09:00", "'Sam Sign'", "C1", "Kim Sign", "''", "");
        frmBrowseReservations::strGreetSignReservNo = "111";
        frmPrintGreetSign w;
        w.chkShowAccountName->setChecked(account);
        QString out, error;
        QVERIFY2(PrintedSign(w, out, error, { "-layout" }), qPrintable(error));
        QVERIFY2(out.contains("Kim Sign"), qPrintable(out));
        // Compared with the tick itself, so the name has to be absent when the box is not ticked.
        QCOMPARE(out.contains("O'Dell Freight"), account);
    }

    // A name longer than the sign's line is printed whole on the page, smaller or on more
    // lines, not cut at the paper's edge.
    void aLongNameIsPrintedWithinThePage()
    {
        // Far too wide for one line at the sign's usual size, and with a hyphenated word that must
        // not be broken up.
        const QString name = "Maximiliana Montgomery-Worthington and the Abernathy Delegation";
        Run("DELETE FROM Reservations WHERE ID = 113");
        Reserve(113, "06/15/2026", "09:00", "'Sam Sign'", "C1", name, "''", "");
        frmBrowseReservations::strGreetSignReservNo = "113";
        frmPrintGreetSign w;
        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("sign.pdf"));
        QString error;
        QVERIFY2(w.PrintSign(printer, &error), qPrintable(error));
        // With -bbox, pdftotext writes the page size and the position of each word, which plain
        // text output leaves out.
        const QString boxes = PdfToText(dir.filePath("sign.pdf"), { "-bbox" });
        const QRegularExpression page("<page width=\"([\\d.]+)\"");
        const double width = page.match(boxes).captured(1).toDouble();
        QVERIFY2(width > 0, qPrintable(boxes));
        // Captures the left edge, the right edge and the word. The minus sign is allowed so that a
        // word starting left of the paper is matched and reported, not skipped.
        const QRegularExpression word(
            "<word xMin=\"([\\d.-]+)\" yMin=\"[\\d.-]+\" xMax=\"([\\d.-]+)\"[^>]*>([^<]*)</word>");
        QStringList seen;
        for (const auto& m : word.globalMatch(boxes)) {
            seen << m.captured(3);
            QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(2).toDouble() <= width,
                qPrintable(m.captured(3) + " at " + m.captured(1) + ".." + m.captured(2)
                    + " on a page " + QString::number(width) + " wide"));
        }
        // A word outside the page might be missing from the output altogether, and the loop above
        // would then pass. So each part of the name must also have been seen whole.
        for (const QString& part : name.split(' '))
            QVERIFY2(seen.contains(part), qPrintable(part + " not in " + seen.join(' ')));
        // A picture of the page is made just when a directory for screenshots is named in the
        // environment; the result of the test does not depend on it.
        if (const QString shots = qEnvironmentVariable("TAVELLE_SCREENS"); !shots.isEmpty())
            QProcess::execute("pdftoppm", { "-png", "-r", "60", "-singlefile",
                dir.filePath("sign.pdf"), QDir(shots).filePath("greetsign-longname") });
    }

    // A reservation with no passenger: the sign holds up the customer's name, as the
    // preview shows it, not only the company.
    void signWithoutPassengerShowsTheCustomer()
    {
        Run("DELETE FROM Reservations WHERE ID = 112");
        // The passenger is empty, while Reserve() gives the reservation the customer Mary Major.
        // Preview and paper are both checked, so they cannot drift apart.
        Reserve(112, "06/15/2026", "09:00", "'Sam Sign'", "C1", "");
        frmBrowseReservations::strGreetSignReservNo = "112";
        frmPrintGreetSign w;
        QVERIFY2(w.Label1->text().contains("Mary Major"), qPrintable(w.Label1->text()));
        QString out, error;
        QVERIFY2(PrintedSign(w, out, error, { "-layout" }), qPrintable(error));
        QVERIFY2(out.contains("Mary Major"), qPrintable(out));
    }
};

TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestRunSheets)
#include "tst_runsheets.moc"
