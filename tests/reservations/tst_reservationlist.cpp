/*
 * Tests the reservation list at two levels: the functions that build its statement, texts and
 * colours are compared as plain strings, and the browse window itself is run against a data
 * service holding a few fixed rows. initTestCase sets up what the tests share, namely the company,
 * messages, statuses, databases, clock, options window and rows. Window tests call openList, which
 * replaces the one open window, then work its controls and read the grid. Order matters for the
 * data: suppressedRefreshAsksTheServiceNothing leaves reservation 1009 with another status for the
 * tests after it.
 */
#include "Tessalin.h"
#include "answerlinks.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmBrowseReservations.h"
#include "frmCalendar.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modReservationList.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Reservations around the fixed today of 03/10/2026 (the list shows 03/10 to 03/24).
struct Fixture {
    // The texts go into an INSERT: dates month first between # signs, tripNum bare as a number,
    // the others through Quoted, where nullptr turns into NULL.
    int id;
    const char* date;
    const char* pickup;
    const char* tripNum; // RelatedOrderNum
    const char* cancel; // UserDefinedRef10, nullptr for none
    const char* status;
    const char* web;
    const char* driver;
    const char* vehicle;
    const char* account;
    const char* passenger;
    const char* addressTo2;
};
// The rows differ so that each rule has something to keep or drop. 1005 and 1006 lie just outside
// the default dates, 1007 has a trip number, 1008 a cancel date, and 1009 a NULL where the others
// have a blank. 1003 and 1004 share date and time, so their ID decides the order. Number 12 is for
// filters that read leading digits. Adding a row inside the default dates changes the expected
// lists and record counts below.
const Fixture kRows[] = {
    { 1001, "03/10/2026", "14:30", "0", " ", "Order Created", "Y", "Jo Smith", "Sedan", "ACC1",
        "O'Neil, Pat", "" },
    { 1002, "03/10/2026", "09:00", "0", " ", "On Route", "N", "", "", "", "Kim, Lee", "" },
    { 1003, "03/12/2026", "08:00", "0", " ", "Dispatched", "N", "", "", "ACC1", "", "" },
    { 1004, "03/12/2026", "08:00", "0", " ", "Order Created", "N", "", "", "", "", "1 Airport Rd" },
    { 1005, "03/30/2026", "08:00", "0", " ", "Order Created", "N", "", "", "", "", "" },
    { 1006, "03/09/2026", "08:00", "0", " ", "Order Created", "N", "", "", "", "", "" },
    { 1007, "03/11/2026", "07:00", "55", " ", "Converted to Trip", "N", "", "", "", "", "" },
    { 1008, "03/11/2026", "08:00", "0", "03/05/2026", "Voided", "N", "", "", "", "", "" },
    { 1009, "03/11/2026", "10:00", "0", nullptr, "Order Created", "N", "", "", "", "", "" },
    { 12, "03/13/2026", "11:00", "0", " ", "Order Created", "N", "", "", "", "", "" },
};

// Makes an SQL literal: nullptr gives the bare word NULL, an empty text gives '', and O'Neil, Pat
// gives 'O''Neil, Pat'.
QString Quoted(const char* text)
{
    return text ? "'" + QString::fromUtf8(text).replace("'", "''") + "'" : QString("NULL");
}

// Reads from row 1, since row 0 holds the headings, and keeps the grid's order, so comparing the
// result checks sorting as well as filtering.
QStringList ListedIds(const Tessalin* grid)
{
    QStringList ids;
    for (int r = 1; r < grid->Rows(); ++r)
        ids << grid->TextMatrix(r, 1);
    return ids;
}

// Gives 0 for an id that is not listed. That is the heading row, so a lookup built on it then
// reads a caption, and the comparison fails on that text.
int RowOf(const Tessalin* grid, const QString& id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == id)
            return r;
    return 0;
}

// The live options that the list reads by control name.
QWidget* NewOptionsWindow()
{
    // The object names are the link to the list, so they must match the control names exactly. The
    // company id is copied when the window is made; a later change of gstrCompanyID would not show
    // here.
    auto* options = new QWidget;
    options->setObjectName("frmOptions");
    (new QCheckBox(options))->setObjectName("chkSuppressRealtimeDispatchGet");
    auto* instance = new QLineEdit(options);
    instance->setObjectName("txtCompanyHashID");
    instance->setText(gstrCompanyID);
    return options;
}

} // namespace

// The reservation list: its statement, its filters, colours and display rules.
class TestReservationList : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Stays open from one test to the next until openList or cleanupTestCase releases it. Being
    // declared after service, it is also destroyed before it.
    std::unique_ptr<frmBrowseReservations> list;

    // Opens a new list, optionally with another program folder. The folder applies only while the
    // window is being built, which is when the web controls are decided, and the former value is
    // put back for whatever runs next.
    void openList(const QString& binDir = {})
    {
        // Closes the old window first; with the assignment below alone, the new one would be built
        // while the old one still existed.
        list.reset();
        const QByteArray saved = qgetenv("TAVELLE_BIN_DIR");
        if (!binDir.isEmpty())
            qputenv("TAVELLE_BIN_DIR", binDir.toLocal8Bit());
        list = std::make_unique<frmBrowseReservations>();
        qputenv("TAVELLE_BIN_DIR", saved);
    }
    QCheckBox* suppress() const
    {
        return LoadWindow("frmOptions")->findChild<QCheckBox*>("chkSuppressRealtimeDispatchGet");
    }
    // Column 2 is the status. An id that is not in the grid yields the column's heading instead.
    QString statusOf(int id) const
    {
        return list->CustomGrid1->TextMatrix(RowOf(list->CustomGrid1, QString::number(id)), 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come first: the options window and the inserts below use gstrCompanyID, and the
        // inserts need the service to be running.
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        LoadReservationStatuses();
        QVERIFY(OpenLocalDatabases());
        // A fixed clock makes the default dates, today and two weeks on, the same on whatever day
        // the tests run.
        SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
        RegisterWindow("frmOptions", NewOptionsWindow);
        // The arguments are filled in three steps: the id takes %1, the next eight texts %2 to %9,
        // the last three %10 to %12. An answer that does not begin with OK|| fails initTestCase,
        // and Qt then runs none of the tests.
        for (const Fixture& f : kRows)
            QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
                QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, RelatedOrderNum, "
                        "UserDefinedRef10, UserDefinedRef11, UserDefinedRef6, DriverID, "
                        "cboVehicleType, AccountID, txtPassenger1, txtAddressTo2, txtFirstName, "
                        "txtLastName) VALUES (%1, #%2#, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                        "'Ann', 'Lee')")
                    .arg(f.id)
                    .arg(f.date, Quoted(f.pickup), f.tripNum, Quoted(f.cancel), Quoted(f.status),
                        Quoted(f.web), Quoted(f.driver), Quoted(f.vehicle))
                    .arg(Quoted(f.account), Quoted(f.passenger), Quoted(f.addressTo2)))
                        .startsWith("OK||"));
        // Gives the vehicle table the name that reservation 1001 carries, so the vehicle filter is
        // tried with a name both tables know.
        QVERIFY(ExecuteOnlineSQL(
            gstrCompanyID, "INSERT INTO VehicleMaster (Vehicle, Description) VALUES (1, 'Sedan')")
                    .startsWith("OK||"));
    }
    // Runs before each test and each table row. It undoes what single tests change: the day-first
    // display options, the unticked suppress box, and the messages that several tests expect to be
    // empty.
    void init()
    {
        SetDisplayOptionsProvider({});
        suppress()->setChecked(true);
        msgbox::ClearShown();
    }
    void cleanupTestCase()
    {
        // The list is released while the options window it reads from is still registered and
        // loaded.
        list.reset();
        UnloadAllWindows();
    }

    void where_data()
    {
        QTest::addColumn<QString>("setting"); // "field=value", applied to the defaults
        QTest::addColumn<QString>("where");
        // The two conditions that hold by default. showConverted removes the first and
        // showCancelled the second. Their null branches are needed because comparing NULL is not
        // true in SQL: without them a row such as 1009, whose cancel date is NULL, would drop out.
        // The texts are compared exactly, so blanks count.
        const QString open = " WHERE ID > 0 AND (RelatedOrderNum < 1 or RelatedOrderNum is null) ";
        const QString uncancelled = " AND (UserDefinedRef10 <= '_' or UserDefinedRef10 is null) ";
        QTest::newRow("nothing set") << "" << open + uncancelled;
        QTest::newRow("completed and cancelled shown") << "showConverted=1;showCancelled=1"
                                                       << " WHERE ID > 0 ";
        // The typed 3/5/2026 is padded to 03/05/2026. No blank stands between the closing # and
        // the next AND, and the expected text keeps it so.
        QTest::newRow("dates run on without blanks")
            << "eventDate=3/5/2026;eventDateTo=03/19/2026"
            << open + "AND EventDate >= #03/05/2026#AND EventDate <= #03/19/2026#" + uncancelled;
        // A good date at the start does not help: with more text behind it, the filter is left out
        // as a whole.
        QTest::newRow("a date that is no date adds no bound")
            << "eventDate=01/01/2026# OR 1=1" << open + uncancelled;
        // " 12ab" is read as 12. A text without leading digits is not ignored but read as 0, so it
        // still narrows the list.
        QTest::newRow("numbers by their leading digits")
            << "reservNo= 12ab;relOrdNum=x7"
            << open + " AND ID = 12 AND RelatedOrderNum = 0" + uncancelled;
        // A box showing its placeholder counts as unset; for the passenger this holds even with
        // blanks around it.
        QTest::newRow("placeholders add nothing")
            << "vehicle=-- Vehicle --;driver=-- Driver --;passenger= -- Passenger -- "
            << open + uncancelled;
        // Each apostrophe is doubled, so Lim'o becomes 'Lim''o'. The status condition comes after
        // the one on cancelled reservations, the other three before it.
        QTest::newRow("apostrophes doubled")
            << "vehicle=Lim'o;driver=D'Arcy Jo;accountId=O'B;status=Jo's"
            << open
                + " AND cboVehicleType = 'Lim''o' AND DriverID = 'D''Arcy Jo' AND AccountID = "
                  "'O''B'"
                + uncancelled + " AND UserDefinedRef11 = 'Jo''s'";
        QTest::newRow("web only") << "showWebOnly=1"
                                  << open + " AND UserDefinedRef6 = 'Y'" + uncancelled;
        // The brackets matter: without them the ORs would bind more loosely than the ANDs before
        // them, and the other filters would no longer apply to all four passengers.
        QTest::newRow("passenger in any of four") << "passenger=O'N"
                                                  << open + uncancelled
                + " AND (txtPassenger1 LIKE '%O''N%' OR txtPassenger2 LIKE '%O''N%' OR "
                  "txtPassenger3 LIKE '%O''N%' OR txtPassenger4 LIKE '%O''N%' )";
        QTest::newRow("address in any of eight") << "address=Main"
                                                 << open + uncancelled
                + " AND (txtAddressFrom1 LIKE '%Main%' OR txtAddressFrom2 LIKE '%Main%' OR "
                  "txtAddressFrom3 LIKE '%Main%' OR txtAddressFrom4 LIKE '%Main%' OR "
                  "txtAddressTo1 LIKE '%Main%' OR txtAddressTo2 LIKE '%Main%' OR txtAddressTo3 "
                  "LIKE '%Main%' OR txtAddressTo4 LIKE '%Main%' )";
    }
    void where()
    {
        QFETCH(QString, setting);
        QFETCH(QString, where);
        ReservationListFilters f;
        // The rules know placeholders only by the text given here, since the window takes its
        // wording from the message table.
        f.vehiclePlaceholder = "-- Vehicle --";
        f.driverPlaceholder = "-- Driver --";
        f.passengerPlaceholder = "-- Passenger --";
        for (const QString& pair : setting.split(';', Qt::SkipEmptyParts)) {
            // The second section call runs to the end of the text, so a value may contain =
            // itself, as "01/01/2026# OR 1=1" does.
            const QString key = pair.section('=', 0, 0), value = pair.section('=', 1);
            QMap<QString, QString*> texts { { "eventDate", &f.eventDate },
                { "eventDateTo", &f.eventDateTo }, { "reservNo", &f.reservNo },
                { "relOrdNum", &f.relOrdNum }, { "vehicle", &f.vehicle }, { "driver", &f.driver },
                { "accountId", &f.accountId }, { "status", &f.status },
                { "passenger", &f.passenger }, { "address", &f.address } };
            // A key has to stand in one of these two maps: whatever is not a text is taken for a
            // flag, so a new filter needs its entry here before a row can name it.
            QMap<QString, bool*> flags { { "showConverted", &f.showConverted },
                { "showCancelled", &f.showCancelled }, { "showWebOnly", &f.showWebOnly } };
            if (texts.contains(key))
                *texts[key] = value;
            else
                *flags[key] = value == "1";
        }
        QCOMPARE(ReservationListWhere(f, "MM/DD/YYYY"), where);
    }

    // Compares text only; nothing is sent to the database.
    void statementAndDayFirstDates()
    {
        ReservationListFilters f;
        // Can only be read day first, as there is no month 25. The literal in the statement must
        // still be month first, hence #03/25/2026# below.
        f.eventDate = "25/03/2026";
        const QString sql = ReservationListSQL(f, "DD/MM/YYYY");
        QVERIFY(sql.startsWith("SELECT ID as [Reserv No], UserDefinedRef11 as [Status], "
                               "Day(EventDate) & '/' & Month(EventDate) & '/' & Year(EventDate) as "
                               "[Event Date], AccountID, DriverID, cboVehicleType as [Vehicle], "));
        QVERIFY(sql.contains("UserDefinedRef10 as [Cancel Date], "));
        // With the LEFT JOIN a reservation that has no version record still appears. CStr is there
        // because RecordKey is compared as text while ID is a number.
        QVERIFY(sql.contains(" as [Dispatch], RV.ChangeCount AS RecordVersion FROM Reservations "
                             "LEFT JOIN RecordVersions AS RV ON (RV.TableName = 'Reservations' AND "
                             "RV.RecordKey = CStr(Reservations.ID))  WHERE ID > 0"));
        QVERIFY(sql.contains("AND EventDate >= #03/25/2026#"));
        // ID comes last so that reservations with the same date and time keep a fixed order.
        QVERIFY(sql.endsWith(" Order By EventDate, txtPickupTime1, ID"));
        QVERIFY(ReservationListColumns("MM/DD/YYYY").contains("Month(EventDate) & '/' & Day("));
    }

    void dispatchOutcome_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        // The status is trimmed before it goes into the sentence, and the time 9:05 is written
        // with two-digit hours.
        QTest::newRow("marked") << 0 << " Dispatched " << "Reservation 7: Dispatched (at 09:05).";
        // An empty status stands for a row the list does not show, so the sentence claims only
        // that the dispatch has ended.
        QTest::newRow("row not shown") << 0 << "" << "The dispatch of reservation 7 has ended.";
        // The exit status outweighs the row: although it reads Dispatched, a status of 1 is
        // reported as a failure.
        QTest::newRow("failed") << 1 << "Dispatched"
                                << "Reservation 7 was not dispatched: the dispatch program ended "
                                   "with status 1. Its log (Scheduler.log) says why.";
    }
    void dispatchOutcome()
    {
        QFETCH(int, exitStatus);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(DispatchOutcomeText(7, exitStatus, status, QTime(9, 5)), text);
    }

    void cellRules_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("cancelled");
        // A single blank is what most of the fixture rows hold for "not cancelled". As the rows
        // below show, it takes a letter or a digit to count as a date; a dash alone does not.
        QTest::newRow("single blank") << " " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("date") << "03/05/2026" << true;
        QTest::newRow("letter") << "Mar 5" << true;
        QTest::newRow("punctuation") << "-" << false;
    }
    void cellRules()
    {
        QFETCH(QString, cell);
        QFETCH(bool, cancelled);
        QCOMPARE(HasCancelDate(cell), cancelled);
    }

    void statusColours()
    {
        // Needs the arrays loaded by LoadReservationStatuses in initTestCase. On Route shares
        // number 2 with Confirmation Sent. In the second comparison the pair A and 1 is left out
        // along with the empty entry, so only B,2 remains.
        QCOMPARE(ReservationStatusColours(gastrStatusTexts, gastrStatusIndex),
            QString("Confirmation Sent,2|Dispatched,3|Accepted,4|On Route,2|No Show,9|"
                    "Job Completed,10|Converted to Trip,11|Web Order,13|Declined,5"));
        // Entries that were never loaded colour nothing, least of all the empty status.
        QCOMPARE(ReservationStatusColours({ "", "A", "B" }, { "", "1", "2" }), QString("B,2"));
    }

    void defaultList()
    {
        // An empty folder guarantees that no import program is found, whatever is installed on the
        // machine.
        QTemporaryDir noPrograms;
        openList(noPrograms.path());
        QCOMPARE(list->txtFilterEventDate->text(), QString("03/10/2026"));
        QCOMPARE(list->txtFilterEventDateTO->text(), QString("03/24/2026"));
        QCOMPARE(list->cboDrivers->currentText(), MessageText(148));
        QCOMPARE(list->cboVehicles->currentText(), MessageText(157));
        QCOMPARE(list->cboStatus->currentText(), QString());
        // Sorted by date, then pickup, then ID: 1002 at 09:00 comes before 1001 at 14:30. 1005 and
        // 1006 miss the dates, 1007 has become a trip and 1008 is cancelled, which leaves six of
        // the ten.
        QCOMPARE(ListedIds(list->CustomGrid1),
            QStringList({ "1002", "1001", "1009", "1003", "1004", "12" }));
        QCOMPARE(list->PanelText(1), QString("Number of Records: 6"));
        QCOMPARE(list->CustomGrid1->TextMatrix(0, 1), QString("Reserv No"));
        QCOMPARE(list->CustomGrid1->TextMatrix(0, 14), QString("Cancel Date"));
        const int web = RowOf(list->CustomGrid1, "1001");
        QCOMPARE(list->CustomGrid1->TextMatrix(web, 0), QString("Web"));
        // The grid's date is put together from month, day and year numbers, so it has no leading
        // zeros, unlike the filter boxes above.
        QCOMPARE(list->CustomGrid1->TextMatrix(web, 3), QString("3/10/2026"));
        QCOMPARE(list->CustomGrid1->TextMatrix(web, 7), QString("14:30"));
        QCOMPARE(list->CustomGrid1->TextMatrix(web, 11), QString("Ann Lee"));
        QCOMPARE(list->CustomGrid1->TextMatrix(RowOf(list->CustomGrid1, "1002"), 0), QString());
        QCOMPARE(list->CustomGrid1->ColWidth(2), 2400);
        QCOMPARE(list->CustomGrid1->ColAlignment(4), 1);
        // Without the web import program its controls are not offered.
        QVERIFY(list->ToolbarButton(13)->isVisible() == false);
        // isHidden asks about the box itself; isVisible would also be false merely because its
        // window is not on screen.
        QVERIFY(list->chkShowWebReservations->isHidden());
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void filters_data()
    {
        // The settings come on top of the default filters, so the dates 03/10 to 03/24 still apply
        // unless a row changes them.
        QTest::addColumn<QString>("setting"); // "control=value;..."
        QTest::addColumn<QStringList>("ids");
        // Adds 1008, which sorts before 1009 on the same day because 08:00 is earlier than 10:00.
        QTest::newRow("cancelled shown")
            << "chkShowCancelled=1"
            << QStringList { "1002", "1001", "1008", "1009", "1003", "1004", "12" };
        QTest::newRow("completed shown")
            << "chkShowConvertedReserv=1"
            << QStringList { "1002", "1001", "1007", "1009", "1003", "1004", "12" };
        QTest::newRow("number with letters") << "txtFilterReservNo=12ab" << QStringList { "12" };
        QTest::newRow("number without digits") << "txtFilterReservNo=ab" << QStringList {};
        // Both settings are needed: by default, reservations with a trip number of 1 or more are
        // dropped, so 55 alone would find nothing.
        QTest::newRow("trip number of a completed one")
            << "chkShowConvertedReserv=1;txtFilterRelOrdNum=55" << QStringList { "1007" };
        // An emptied date box sets no bound, which brings in 1006 from the day before; the other
        // end still cuts at 03/11.
        QTest::newRow("only the upper bound")
            << "txtFilterEventDate=;txtFilterEventDateTO=03/11/2026"
            << QStringList { "1006", "1002", "1001", "1009" };
        QTest::newRow("no bound at all")
            << "txtFilterEventDate=;txtFilterEventDateTO="
            << QStringList { "1006", "1002", "1001", "1009", "1003", "1004", "12", "1005" };
        // Eight digits without separators are read in the order of the date format, here as
        // 03/12/2026.
        QTest::newRow("date typed as digits")
            << "txtFilterEventDate=03122026" << QStringList { "1003", "1004", "12" };
        QTest::newRow("vehicle") << "cboVehicles=Sedan" << QStringList { "1001" };
        QTest::newRow("driver") << "cboDrivers=Jo Smith" << QStringList { "1001" };
        // Finds ACC1 for acc1, so the match ignores case.
        QTest::newRow("account") << "txtAccountID=acc1" << QStringList { "1001", "1003" };
        QTest::newRow("status") << "cboStatus=Dispatched" << QStringList { "1003" };
        QTest::newRow("passenger with apostrophe")
            << "cboPassengers=o'neil" << QStringList { "1001" };
        QTest::newRow("passenger placeholder")
            << "cboPassengers=-- Passenger --"
            << QStringList { "1002", "1001", "1009", "1003", "1004", "12" };
        // The text stands only in the second destination of 1004, which shows that later stops are
        // searched too.
        QTest::newRow("address in a later stop")
            << "txtAddressFilter=Airport" << QStringList { "1004" };
        QTest::newRow("web only") << "chkShowWebReservations=1" << QStringList { "1001" };
    }
    void filters()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, ids);
        openList();
        for (const QString& pair : setting.split(';')) {
            const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
            QObject* control = list->findChild<QObject*>(name);
            QVERIFY2(control, qPrintable(name));
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->setText(value);
            else if (auto* check = qobject_cast<QCheckBox*>(control))
                check->setChecked(value == "1");
            else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                // An editable box takes any text. In a fixed one, setCurrentText silently does
                // nothing for a text that is not in its list, so the value is looked up first;
                // otherwise a mistyped row would test the unfiltered list.
                if (combo->isEditable())
                    combo->setEditText(value);
                else {
                    QVERIFY2(combo->findText(value) >= 0, qPrintable(value));
                    combo->setCurrentText(value);
                }
            }
        }
        // A changed filter alone does not refresh: Find does.
        QCOMPARE(list->PanelText(1), QString("Number of Records: 6"));
        list->ToolbarButton(5)->trigger();
        QCOMPARE(ListedIds(list->CustomGrid1), ids);
        QCOMPARE(list->PanelText(1), QString("Number of Records: %1").arg(ids.size()));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void standardTimeAndDayFirstDates()
    {
        // Set before the window opens, because its default dates are written in this format on
        // opening. init() removes it again before the next test.
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", true }; });
        openList();
        QCOMPARE(list->txtFilterEventDate->text(), QString("10/03/2026"));
        QCOMPARE(list->txtFilterEventDateTO->text(), QString("24/03/2026"));
        // Six rows, as with month-first dates, show that the boxes are read back in the format
        // they were written in: 10/03 taken month first would mean October 3 and miss the
        // fixture's rows.
        QCOMPARE(ListedIds(list->CustomGrid1).size(), 6);
        const int r = RowOf(list->CustomGrid1, "1001");
        // Stored as 14:30; only the display changes.
        QCOMPARE(list->CustomGrid1->TextMatrix(r, 7), QString("02:30 PM"));
        QCOMPARE(list->CustomGrid1->TextMatrix(r, 3), QString("10/3/2026"));
        QCOMPARE(list->CustomGrid1->TextMatrix(RowOf(list->CustomGrid1, "1002"), 7),
            QString("09:00 AM"));
    }

    void statusColoursOfRows()
    {
        openList();
        const auto colour = [this](const char* id) {
            // The grid counts its heading as row 0 and the model does not, hence r - 1. An id that
            // is not listed gives row -1, an invalid index and so no colour.
            const int r = RowOf(list->CustomGrid1, id);
            return list->CustomGrid1->model()
                ->index(r - 1, 2)
                .data(Qt::BackgroundRole)
                .value<QColor>();
        };
        // 1002 is on route, which is coloured as "Confirmation Sent".
        QCOMPARE(colour("1002"), Tessalin::StatusColour(2));
        QCOMPARE(colour("1003"), Tessalin::StatusColour(3));
        // Order Created has no entry in the colour list, so its cell has no background of its own.
        QVERIFY(!colour("1001").isValid());
    }

    void suppressedRefreshAsksTheServiceNothing()
    {
        openList();
        // Counts the status requests in the service's log. The -1 for an unreadable log keeps that
        // case apart from a log without such requests.
        const auto fetches = [this] {
            // Once the fixture's own request is logged, every earlier line is.
            service.loggedRequests(gstrCompanyID, "SIN");
            QFile log(service.logFile());
            return log.open(QIODevice::ReadOnly) ? log.readAll().count("confirm status get") : -1;
        };
        // Opens the link with which a driver accepts reservation 1009. The answer now waits at the
        // service; the list does not know it yet.
        QCOMPARE(service
                     .get(answerlinks::AnswerTarget(
                         { gstrCompanyID, 1009, "", "Jo Smith", "Accept", "Accepted" }))
                     .status,
            200);
        // Taken after the answer was given, so that only requests made by the list can raise the
        // count.
        const qsizetype before = fetches();
        list->RefreshReservationGrid();
        QCOMPARE(fetches(), before);
        // The unchanged status is the second sign that nothing was pulled: the waiting answer
        // would have turned it to Accepted.
        QCOMPARE(statusOf(1009), QString("Order Created"));
        // The button pulls whatever the setting says.
        list->cmdGetDriverResponse->click();
        QCOMPARE(statusOf(1009), QString("Accepted"));
        // Retries for a while, since the log may be written a little after the request was
        // answered.
        QTRY_VERIFY(fetches() > before);

        // A second answer is needed, because the button has already brought in the first one and a
        // refresh would have nothing new to show.
        QVERIFY(service
                    .get(answerlinks::AnswerTarget(
                        { gstrCompanyID, 1009, "", "Jo Smith", "OnRoute", "On Route" }))
                    .status
            == 200);
        // With the box unticked, an ordinary refresh pulls the answers too.
        suppress()->setChecked(false);
        list->RefreshReservationGrid();
        QCOMPARE(statusOf(1009), QString("On Route"));
    }

    // The filter dates take a picked day; closed without a pick, the calendar leaves them.
    void calendarFillsTheFilterDates_data()
    {
        QTest::addColumn<bool>("to");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("box");
        QTest::newRow("from, picked") << false << true << "04/01/2026";
        QTest::newRow("from, closed") << false << false << "03/12/2026";
        QTest::newRow("to, picked") << true << true << "04/01/2026";
        QTest::newRow("to, closed") << true << false << "03/12/2026";
    }
    void calendarFillsTheFilterDates()
    {
        QFETCH(bool, to);
        QFETCH(bool, click);
        QFETCH(QString, box);
        openList();
        QLineEdit* date = to ? list->txtFilterEventDateTO : list->txtFilterEventDate;
        // Differs from both default dates and from the day picked below, so each outcome can be
        // told apart.
        date->setText("03/12/2026");
        // A marker in the shared variable: it must survive a calendar closed without a pick and be
        // replaced after one.
        gstrPickedDate = "01/01/2020";
        // Has to be set up before the calendar opens, because the modal call further down does not
        // return until the dialog is closed. The QVERIFY inside leaves only the lambda, not the
        // test.
        OnNextModal([click](QDialog* dialog) {
            auto* calendar = qobject_cast<frmCalendar*>(dialog);
            QVERIFY(calendar);
            if (click)
                calendar->Calendar1_Click(QDate(2026, 4, 1));
        });
        if (to)
            list->cmdCalendarTO_Click();
        else
            list->cmdCalendar_Click();
        QCOMPARE(date->text(), box);
        // A pick reaches both the box and gstrPickedDate; without one, both keep their old text.
        QCOMPARE(gstrPickedDate, click ? box : QString("01/01/2020"));
    }

    void passengerTextSurvivesTabs()
    {
        openList();
        // Typed text with no refresh after it, so it lives in the box alone; going to the other
        // tab and back must not reset it to the placeholder.
        list->cboPassengers->setEditText("Kim");
        list->SSTab1->setCurrentIndex(1);
        list->SSTab1->setCurrentIndex(0);
        QCOMPARE(list->cboPassengers->currentText(), QString("Kim"));
    }

    void webControlsWithTheImportProgram()
    {
        QTemporaryDir bin;
        // An empty file is enough, since only its presence under this name counts and the test
        // does not start it.
        QFile inboxer(bin.filePath("inboxer"));
        QVERIFY(inboxer.open(QIODevice::WriteOnly));
        inboxer.close();
        // The folder has to be complete before this call, as the window looks for the program
        // while it is being built.
        openList(bin.path());
        QVERIFY(list->ToolbarButton(13)->isVisible());
        QVERIFY(!list->chkShowWebReservations->isHidden());
    }
};

TAVELLE_TEST_MAIN(TestReservationList)
#include "tst_reservationlist.moc"
