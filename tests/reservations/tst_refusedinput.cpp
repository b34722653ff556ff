/*
 * Puts unusable text into boxes of four save windows and into the date filters of the reservation
 * list, then checks what was stored, shown and coloured. Open() builds a window that could be
 * saved as it stands and returns an Editor with the box under test, the save call and a row count.
 * The data-driven test overwrites that one box and saves; an empty expected message means that the
 * save must go through. The tables are emptied before each data row, so the counts come out as 0
 * or 1.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddLocation.h"
#include "frmAddPassPickupLoc.h"
#include "frmBrowseReservations.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {

QWidget* RefusedOptionsWindow()
{
    QWidget* options
        = NewOptionsStub({ { "txtFontSize", "10" }, { "txtGridRowHeight", "300" },
                             { "txtLocationDB", gstrCompanyID }, { "txtCurrencySymbol", "$" } },
            { "chkSuppressRealtimeDispatchGet", "chkPromptSendResConfirm" });
    // The combo is a child of the options widget and goes away with it. Its object name makes it
    // reachable through findChild, and the first item added becomes the current one.
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItem("(None)");
    return options;
}

// Expects a SELECT COUNT(*) and reads its one cell. Value() counts from 1, so (1, 1) is the first
// column of the first row.
int Count(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    return rows.Value(1, 1).toInt();
}

// Reads the Base colour of the palette and wants exactly 255, 0, 0; a box coloured through a style
// sheet would not be recognised.
bool IsRed(QLineEdit* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

// One save window with a box under test: it is filled so that only that box can stop the
// save, and stored() counts the rows the save wrote.
struct Editor {
    // Windows that delete themselves on close: a pointer that knows when they are gone.
    QPointer<QWidget> window;
    QLineEdit* box = nullptr;
    std::function<void()> save;
    std::function<int()> stored;
};

// kind chooses both window and box, and two fallbacks matter: a kind starting with "region" other
// than "region rate" uses txtAirport, and a kind that matches nothing opens a reservation with
// txtEventDate. A new kind therefore needs a branch of its own, or it ends up testing the event
// date.
Editor Open(const QString& kind)
{
    Editor e;
    if (kind == "account") {
        // The globals are set before the window is constructed and shown, so that they are in
        // place whenever it reads them.
        gstrAccountEditMode = "A";
        gstrAccountID.clear();
        auto* w = new frmAddAccount;
        w->show();
        w->txtAccountID->setText("R1");
        w->txtFirstName->setText("Acme");
        e = { QPointer<QWidget>(w), w->txtContactInfo[7], [w] { w->cmdOK_Click(); },
            [] { return Count("SELECT COUNT(*) FROM Accounts WHERE AccountID = 'R1'"); } };
    } else if (kind == "passenger") {
        gstrEditRecordID = "0";
        auto* w = new frmAddPassPickupLoc;
        w->show();
        w->txtFirstName->setText("Pat");
        // The window supplies the id itself. It is copied into the lambda now, so that counting
        // after the save does not need a window that may have closed.
        const QString id = w->txtAccountID->text();
        e = { QPointer<QWidget>(w), w->txtDefaultBaseRate, [w] { w->cmdOK_Click(); },
            [id] {
                return Count(
                    "SELECT COUNT(*) FROM PassPickupLocation WHERE PassengerID = '" + id + "'");
            } };
    } else if (kind.startsWith("region")) {
        auto* w = new frmAddLocation;
        w->txtRegion->setText("Uptown");
        e = { QPointer<QWidget>(w), kind == "region rate" ? w->txtRegionRate : w->txtAirport,
            [w] { w->cmdEdit_Click(); },
            [] { return Count("SELECT COUNT(*) FROM Locations WHERE Region = 'Uptown'"); } };
    } else {
        // lngReserv is static, so a number left by an earlier window would still be there; 0 makes
        // this a new reservation.
        frmEditReservations::lngReserv = 0;
        auto* w = new frmEditReservations;
        // Date, time and name fill the window for a save; the date is overwritten later when it is
        // the box under test.
        w->txtEventDate->setText("07/04/2026");
        w->txtPickupTime[0]->setText("9");
        w->Text1[1]->setText("Mary");
        QLineEdit* box = kind == "reservation rate" ? w->txtRate
            : kind == "reservation toll"            ? w->txtToll
            : kind == "reservation mobile"          ? w->txtPassengerMobile
                                                    : w->txtEventDate;
        e = { QPointer<QWidget>(w), box, [w] { w->cmdSave->click(); },
            [w] {
                // The number is asked for when the count runs, not when the window opens, so this
                // window must still exist at that point.
                return Count(QString("SELECT COUNT(*) FROM Reservations WHERE ID = %1")
                                 .arg(w->CurrentReservID()));
            } };
    }
    return e;
}

} // namespace

// Boxes whose text is not a number or not a date stop the save instead of being stored as
// 0 or as no date.
class TestRefusedInput : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages(
            { { 13, "Records:" }, { 21, "Warning" }, { 29, "Add" }, { 30, "Rate" }, { 31, "Hour" },
                { 32, "Flat Fee" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" } });
        gstrUserID = "DISPATCH1";
        SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
        RegisterWindow("frmOptions", RefusedOptionsWindow);
        // Loading the options here makes a failure stop the whole suite at once, since Qt Test
        // skips the tests when initTestCase fails.
        QVERIFY(LoadWindow("frmOptions"));
    }

    void init()
    {
        msgbox::ClearShown();
        // Runs before each data row, not just before each test function. Locations loses only the
        // region that Open() writes; its other rows stay.
        for (const char* sql : { "DELETE FROM Accounts", "DELETE FROM PassPickupLocation",
                 "DELETE FROM Locations WHERE Region = 'Uptown'", "DELETE FROM Reservations" })
            ExecuteOnlineSQL(gstrCompanyID, sql);
    }

    void saveStopsAtABoxThatIsNoNumberOrDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" when the save goes through
        // Both places are filled in one pass, so inserted text is not searched for further
        // markers, even with a percent sign in the label. "Base Rate" and "$45" give: Base Rate
        // must be a number: "$45" is not one.
        const auto no = [](const char* what, const char* typed) {
            return QString("%1 must be a number: \"%2\" is not one.").arg(what, typed);
        };
        QTest::newRow("account gratuity, text") << "account"
                                                << "ten" << no("Gratuity %", "ten");
        // Empty text is accepted where other text without a number is refused. The test checks
        // that one row is written, not the amount in it.
        QTest::newRow("account gratuity, empty is 0") << "account"
                                                      << ""
                                                      << "";
        // The symbol is refused although the options name the same $ as the currency symbol.
        QTest::newRow("passenger base rate, with a symbol") << "passenger"
                                                            << "$45" << no("Base Rate", "$45");
        QTest::newRow("passenger base rate, a number") << "passenger"
                                                       << "45.50"
                                                       << "";
        // A number at the start is not enough: 45.5x is refused whole, not cut down to 45.5.
        QTest::newRow("region rate, text") << "region rate"
                                           << "45.5x" << no("Rate ($/Hour)", "45.5x");
        // The comma makes the entry unusable: it is read neither as 1500 nor as 1.
        QTest::newRow("region flat fee, thousands") << "region fee"
                                                    << "1,500" << no("Flat Fee ($)", "1,500");
        QTest::newRow("region flat fee, empty is 0") << "region fee"
                                                     << ""
                                                     << "";
        QTest::newRow("reservation rate, text") << "reservation rate"
                                                << "call" << no("The base rate", "call");
        QTest::newRow("reservation toll, text") << "reservation toll"
                                                << "abc" << no("The toll charge", "abc");
        QTest::newRow("reservation rate, a number") << "reservation rate"
                                                    << "95"
                                                    << "";
        QTest::newRow("reservation mobile, a letter")
            << "reservation mobile"
            << "04x1"
            << "The Primary Passenger Mobile Number must be a phone number: \"04x1\" is not one.";
        // A leading plus and spaces are allowed in a phone number, while the letter in 04x1 is
        // not.
        QTest::newRow("reservation mobile, as people write it") << "reservation mobile"
                                                                << "+61 412 345 678"
                                                                << "";
        // Exchanging day and month does not help either: there is no month 13 and no month 45.
        QTest::newRow("reservation event date, no such day")
            << "reservation date"
            << "13/45/2024"
            << "The event date must be a date: \"13/45/2024\" is not one.";
    }
    void saveStopsAtABoxThatIsNoNumberOrDate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Editor e = Open(kind);
        // Runs on each way out, including a failed check. If the save has already destroyed the
        // window, the QPointer holds null and the delete does nothing.
        const auto closeWindow = qScopeGuard([&e] { delete e.window.data(); });
        e.box->setText(typed);
        if (!message.isEmpty())
            msgbox::QueueAnswer(vbOK);
        e.save();
        if (message.isEmpty()) {
            QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join('|')));
            // Exactly one row: 0 would be a save that stopped without a word, 2 a save that wrote
            // twice.
            QCOMPARE(e.stored(), 1);
            QVERIFY(!IsRed(e.box));
            return;
        }
        QCOMPARE(msgbox::ShownPrompts(), QStringList { message });
        QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
        QCOMPARE(e.stored(), 0);
        QVERIFY(IsRed(e.box));
        // The refused text has to stay for the user to correct, neither cleared nor turned into 0.
        QCOMPARE(e.box->text(), typed);
    }

    void typedDateThatIsNoDateStaysAndSaysSo_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("list from") << "txtFilterEventDate";
        QTest::newRow("list to") << "txtFilterEventDateTO";
        QTest::newRow("editor") << "txtEventDate";
    }
    void typedDateThatIsNoDateStaysAndSaysSo()
    {
        QFETCH(QString, box);
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, AccountID) VALUES (5, #3/10/2026#, 'A1')");
        if (box == "txtEventDate") {
            Editor e = Open("reservation date");
            const auto closeWindow = qScopeGuard([&e] { delete e.window.data(); });
            e.box->setText("13/45/2024");
            // The handler is called directly because setText moves no focus. The cast relies on
            // Open() building a frmEditReservations for this kind.
            static_cast<frmEditReservations*>(e.window.data())->txtEventDate_LostFocus();
            QCOMPARE(e.box->text(), QString("13/45/2024"));
            QVERIFY(IsRed(e.box));
            return;
        }
        frmBrowseReservations list;
        list.txtFilterEventDate->clear();
        list.txtFilterEventDateTO->clear();
        list.RefreshReservationGrid();
        // The heading and reservation 5.
        QCOMPARE(list.CustomGrid1->Rows(), 2);
        auto* filter = list.findChild<QLineEdit*>(box);
        filter->setText("13/45/2024");
        box == "txtFilterEventDate" ? list.txtFilterEventDate_LostFocus()
                                    : list.txtFilterEventDateTO_LostFocus();
        QCOMPARE(filter->text(), QString("13/45/2024"));
        QVERIFY(IsRed(filter));
        list.ToolbarButton(5)->trigger();
        // The list is not refreshed without the typed bound: it keeps its row and says why.
        QCOMPARE(list.CustomGrid1->Rows(), 2);
        QCOMPARE(list.PanelText(1), QString("\"13/45/2024\" is not a date."));
        // This is the event date of the stored row, so it fits as lower and as upper bound, and
        // both data rows expect 1 record. No lost-focus handler is called after the correction;
        // the red has to go without it.
        filter->setText("3/10/2026");
        list.ToolbarButton(5)->trigger();
        QVERIFY(!IsRed(filter));
        QCOMPARE(list.PanelText(1), QString("Number of Records: 1"));
    }
};

TAVELLE_TEST_MAIN(TestRefusedInput)
#include "tst_refusedinput.moc"
