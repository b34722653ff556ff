/*
 * Drives the trip editor window against a running data service: fills its boxes, presses Save
 * through cmdEdit_Click, then compares the messages, the boxes and the stored rows.
 * gstrTripEditMode decides how an editor opens: "A" for a new trip, "U" for the trip selected in
 * the list, "R" with a number for a reservation to settle. It must be set before the window opens,
 * and init puts it back to "A". Message boxes are recorded by msgbox rather than waited on. A
 * failed save must keep what was typed and write nothing; payments must leave trips and receipts
 * in agreement.
 */
#include "bookscheck.h"
#include "boxscreen.h"
#include "discardcheck.h"
#include "formcontrols.h"
#include "frmAddAccount.h"
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "modInvoices.h"
#include "modReservations.h"
#include "modTripEditor.h"
#include "msgbox.h"
#include "tripeditorfixture.h"
#include "triprows.h"
#include "tripselection.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>

namespace {

// Used before and after a save to show that exactly one trip was added, or none.
int TripCount()
{
    return FirstRowCells("SELECT COUNT(*) FROM Invoices").value(0).toInt();
}

// A reservation with gaps: passengers 1 and 3, destinations 1 and 3, waits of 1.5 and 2 hours.
// Settling has to bridge these gaps, and the expected texts in settleAddsTheTrip follow from them.
// The caller picks the number, because a settled reservation stays in the table and cannot stand
// in for an open one.
ReservationRow Reservation(qint32 id)
{
    ReservationRow r;
    r.ID = id;
    // Month first, so 7 March. Both parts are below 13, so a mix-up of day and month gives another
    // valid date and shows in the comparison instead of failing to parse.
    r.EventDate = "03/07/2026";
    r.AccountID = "ACME";
    r.txtFirstName = "Jane";
    r.txtLastName = "Doe";
    // The second name is reduced to a " +" behind the first when the trip is made: "Smith, John
    // +".
    r.txtPassenger1 = "Smith, John";
    r.txtPassenger3 = "Brown, Ann";
    r.cboVehicleType = "Sedan";
    // Over midnight, 3.5 hours, which the price depends on.
    r.txtPickupTime1 = "22:00";
    r.FinalDismiss = "01:30";
    r.txtAddressFrom1 = "1 Main St";
    r.txtAddressTo1 = "Hotel Royal";
    r.txtAddressTo3 = "Terminal 1";
    r.txtSpecialInstructions = "Sign: O'Brien";
    r.DriverID = "Bob Driver";
    r.OrderedBy = "Pat";
    r.UserDefinedRef3 = "B Region";
    r.UserDefinedRef4 = "60";
    r.UserDefinedRef7 = "E-17";
    r.UserDefinedRef8 = "CC-9";
    // Arrives in the editor as the Toll charge, box 3.
    r.UserDefinedRef9 = "6.50";
    r.UserDefinedRef11 = "Confirmed";
    r.CardNumber = "4111111111111111";
    r.CardExpiry = "0927";
    r.WaitHours = { 1.5, 0, 2, 0 };
    r.TollDistance = { 0, 0, 12, 0 };
    return r;
}

} // namespace

// The tests share one data service and one company, so what a test stores is there for the next.
// Tests that count rows therefore compare with the count taken at their start and do not expect
// fixed totals.
class TestTripSave : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // The company's options as a widget. Tests switch one on by finding its check box by name, and
    // init clears them again.
    QWidget* options = nullptr;

    // A stored trip of 3 May 2026 for ACME, selected in the list for the editor to open
    // ("U"); its number, 0 when it could not be added.
    static qint32 SelectStoredTrip(QString* error)
    {
        // 52.50 is left open with nothing paid. Tests rely on that: a payment of 60 is too much,
        // and 30 paid leaves 22.50.
        TripRow row;
        row.Date = 20260503;
        row.AccountID = "ACME";
        row.PickupTime = "09:00";
        row.DismissTime = "10:00";
        row.Region = "A Region";
        row.RegionRate = "50";
        row.AmtOutstanding = "52.50";
        row.PaidYN = "NIL";
        const qint32 number = SaveOrderRecord("ADD", 0, row, error);
        // The editor asks this function which trip is selected. It captures the number by value,
        // so it outlives this call and goes on naming the trip until a test sets it to nullptr.
        TripListSelection::selectedTripText = [number] { return QString::number(number); };
        gstrTripEditMode = "U";
        return number;
    }

    // SelectStoredTrip's trip, or 0 (a new trip).
    static qint32 StoredTripOrNone(bool stored)
    {
        // 0 is the normal answer when no stored trip is wanted, so the callers test the number
        // only when they asked for one. The reason for a failure goes to the log.
        QString error;
        const qint32 number = stored ? SelectStoredTrip(&error) : 0;
        if (stored && number <= 0)
            qWarning("%s", qPrintable(error));
        return number;
    }

    // A new trip on 3 May 2026, 09:00 to 11:00 for ACME, on the first region (50.00).
    void FillNewTrip(frmEdit& w)
    {
        // Called directly because some tests do not show the window. It comes first so that the
        // editor sets itself up before the boxes are filled.
        w.Form_Activate();
        w.txtMonth->setText("05");
        w.txtDay->setText("03");
        w.txtYear->setText("2026");
        // Text set from code does not count as leaving a box, so the whole date is set here beside
        // its three parts instead of counting on the editor to join them.
        w.txtDate->setText("05/03/2026");
        w.txtAccountID->setText("ACME");
        w.txtHour->setText("09");
        w.txtMinute->setText("00");
        // 09:00 to 11:00 is two hours, which at 50.00 makes the Amount of 100 that
        // failedSaveCountsThePaymentOnce expects.
        w.txtDismissHr->setText("11");
        w.txtDismissMin->setText("00");
    }

private slots:
    void initTestCase()
    {
        options = StartTripEditorCompany(service);
        QVERIFY(options);
    }

    void init()
    {
        // Runs before each test and data row, so that options, edit mode, a trip to copy and the
        // recorded messages of one do not reach the next. The list's selectedTripText is not among
        // them; the tests that set it take it back themselves.
        ClearTripOptions(options);
        gstrTripEditMode = "A";
        TripListSelection::dblCopyTripNo = 0;
        msgbox::ClearShown();
    }

    void settledLines()
    {
        // Calls the helpers without a window. The four values are added up, 1.5 + 2 = 3.5, and a
        // sum of 0 gives no line at all.
        const SettledLines lines = SettledReservationLines(
            { "1.5", "0", "2", "0" }, { "0", "0", "0", "0" }, { "0", "0", "12", "0" });
        QCOMPARE(lines.wait, QString(">> Wait Hours -   3.5"));
        QCOMPARE(lines.stops, QString());
        QCOMPARE(lines.tollDistance, QString(">> Toll Distance -   12"));
        // The plus stands for further passengers even when the first place is empty, so a name in
        // the second place alone gives " +" and is not shown itself.
        QCOMPARE(SettledPassengerText({ "", "Brown, Ann", "", "" }), QString(" +"));
        QCOMPARE(SettledPassengerText({ "Smith, John", "", "", "" }), QString("Smith, John"));
        // The last destination filled in wins, and gaps before it do not matter.
        QCOMPARE(SettledDestination({ "A", "", "C", "" }), QString("C"));
        QCOMPARE(SettledDestination({ "", "", "", "" }), QString());
    }

    // A reservation's dismiss at or before its pickup is said as the editor takes it over.
    void settleSaysADismissBeforeThePickup_data()
    {
        // A trip of 22:00 to 01:30 is said too, though it may be meant: the times alone cannot
        // tell it from a dismiss left behind when the pickup was moved. An empty dismiss is not
        // compared.
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<bool>("said");
        QTest::newRow("left behind") << "14:00" << "10:45" << true;
        QTest::newRow("after midnight") << "22:00" << "01:30" << true;
        QTest::newRow("same day") << "09:00" << "11:00" << false;
        QTest::newRow("no dismiss") << "09:00" << "" << false;
    }
    void settleSaysADismissBeforeThePickup()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QFETCH(bool, said);
        // Static, so it counts on from one data row to the next and no two rows use the same
        // reservation.
        static qint32 next = 1600;
        ReservationRow stored = Reservation(++next);
        stored.txtPickupTime1 = pickup;
        stored.FinalDismiss = dismiss;
        const WriteTold saved = SaveReservation(stored);
        QVERIFY2(saved.written(), qPrintable(saved.told));
        gstrTripEditMode = QStringLiteral("R%1").arg(next);
        frmEdit w;
        w.show();
        QCOMPARE(w.StatusBar1->currentMessage().contains("priced to the next day"), said);
        if (said)
            QVERIFY2(w.StatusBar1->currentMessage().contains(dismiss + " is not after its pickup "
                         + pickup),
                qPrintable(w.StatusBar1->currentMessage()));
        // The trip is not saved here, so the settle number set by opening the editor is still
        // there. Left standing, it would tie the next test's trip to this reservation.
        lngCrtAcctReservNum = 0;
    }

    void settleAddsTheTrip_data()
    {
        // The two rows differ in the date format alone. txtMonth holds the first part of the date
        // as displayed, so 7 March gives 3 or 7 there. Each row has its own reservation, since the
        // first is converted by the time the second runs.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("reservation");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("date");
        QTest::newRow("month first") << "MM/DD/YYYY" << 1532 << "3"
                                     << "3/7/2026";
        QTest::newRow("day first") << "DD/MM/YYYY" << 1533 << "7"
                                   << "7/3/2026";
    }
    void settleAddsTheTrip()
    {
        QFETCH(QString, format);
        QFETCH(int, reservation);
        QFETCH(QString, first);
        QFETCH(QString, date);
        ReservationRow stored = Reservation(reservation);
        const WriteTold saved = SaveReservation(stored);
        QVERIFY2(saved.written(), qPrintable(saved.told));
        // Has to be set before the editor is opened, as the date boxes are filled on opening.
        gTripDisplay.appDateFormat = format;
        gstrTripEditMode = QStringLiteral("R%1").arg(reservation);
        frmEdit w;
        w.show();
        // Opening turns the mode from "R" with the number into "A": from here on it is a new trip.
        // The reservation is remembered in lngCrtAcctReservNum alone, and the save uses that to
        // mark it.
        QCOMPARE(lngReservationNum, reservation);
        QCOMPARE(lngCrtAcctReservNum, reservation);
        QCOMPARE(gstrTripEditMode, QString("A"));
        QCOMPARE(w.cmdEdit->text(), QString("Add"));
        QCOMPARE(w.txtMonth->text(), first);
        QCOMPARE(w.txtYear->text(), QString("2026"));
        QCOMPARE(w.txtDate->text(), date);
        // From here the boxes are checked against Reservation's values: two passengers become one
        // name and a plus, the third address is the destination, and the stops line stays empty
        // because no stops were given.
        QCOMPARE(w.txtPassenger->currentText(), QString("Smith, John +"));
        QCOMPARE(w.txtFrom->text(), QString("1 Main St"));
        QCOMPARE(w.txtTo->text(), QString("Terminal 1"));
        QCOMPARE(w.lblAccountName->text(), QString("Doe, Jane"));
        QCOMPARE(w.lblWait->text(), QString(">> Wait Hours -   3.5"));
        QCOMPARE(w.lblStops->text(), QString());
        QCOMPARE(w.lblTollDist->text(), QString(">> Toll Distance -   12"));
        QCOMPARE(w.txtNotes->text(), QString("Sign: O'Brien"));
        QCOMPARE(w.txtCustEmployeeID->text(), QString("E-17"));
        QCOMPARE(w.txtCreditCardNumber->text(), QString("4111111111111111"));
        QCOMPARE(w.txtExpiryDate->text(), QString("0927"));
        QCOMPARE(w.cboDriverID->currentText(), QString("Bob Driver"));
        QCOMPARE(w.cboVehicle->currentText(), QString("Sedan"));
        QCOMPARE(w.cboRegions->currentText(), QString("B Region"));
        // The reservation's own 60 comes before the 80.00 of region B, which is used when no rate
        // is stored.
        QCOMPARE(w.txtRegionRate->text(), QString("60"));
        QCOMPARE(w.Label24->text(), QString("/Hour"));
        QCOMPARE(w.txtGratuityPC->text(), QString("15"));
        // 3.5 hours at 60.00 less the account's 10 %, and the toll.
        QCOMPARE(w.txtAmount[0]->text(), QString("189.00"));
        QCOMPARE(w.txtAmount[3]->text(), QString("6.50"));

        // Save must go through without a question. The window closes after a settled reservation,
        // whereas after an ordinary new trip it stays open for the next.
        w.cmdEdit_Click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QVERIFY(!w.isVisible());
        // The first cell is the trip number the save wrote on the reservation; it is used below to
        // find the trip itself.
        const QStringList link
            = FirstRowCells(QStringLiteral("SELECT RelatedOrderNum, ConvertedToOrderYN, "
                                           "UserDefinedRef11 FROM Reservations WHERE ID = %1")
                                .arg(reservation));
        QCOMPARE(link.mid(1), QStringList({ "Y", "Converted to Trip" }));
        const QStringList trip
            = FirstRowCells(QStringLiteral("SELECT [Date], AccountID, Passenger, "
                                           "LocationTo, Toll, Amount, PickupTime, "
                                           "DismissTime, Notes FROM Invoices WHERE "
                                           "OrderNum = %1")
                                .arg(link.value(0)));
        // The stored date is 20260307 for both display formats, so the boxes were read back in the
        // order in which they were filled.
        QCOMPARE(trip,
            QStringList({ "20260307", "ACME", "Smith, John +", "Terminal 1", "6.5", "189", "22:00",
                "01:30", "Sign: O'Brien" }));
        // A successful save clears the settle number, so the next trip does not settle this
        // reservation again.
        QCOMPARE(lngCrtAcctReservNum, 0);
    }

    // A reservation that names no trip, by 0 or by nothing (as the web import left it), is
    // settled and marked; one that stored no rate is priced at its region's (B: 80.00).
    void settleOfAReservationWithoutATripNumber_data()
    {
        // related and storedRate are pieces of SQL, so the quotes belong to the value and NULL
        // stands without them. A rate of 0 counts as typed and stays 0; NULL alone falls back to
        // the region's 80.00.
        QTest::addColumn<QString>("related");
        QTest::addColumn<QString>("storedRate");
        QTest::addColumn<QString>("shownRate");
        QTest::newRow("zero") << "0" << "'60'" << "60";
        QTest::newRow("null, as imported") << "NULL" << "NULL" << "80.00";
        QTest::newRow("rate typed as 0") << "0" << "'0'" << "0";
    }
    void settleOfAReservationWithoutATripNumber()
    {
        QFETCH(QString, related);
        QFETCH(QString, storedRate);
        QFETCH(QString, shownRate);
        static qint32 next = 1700;
        ReservationRow stored = Reservation(++next);
        const WriteTold saved = SaveReservation(stored);
        QVERIFY2(saved.written(), qPrintable(saved.told));
        // Written straight to the table after the save, so that the row holds exactly the NULL or
        // the text of the data row. The first arg fills %1 and %2 together, the second one %3.
        TripExec(QStringLiteral("UPDATE Reservations SET RelatedOrderNum = %1, UserDefinedRef4 = "
                                "%2 WHERE ID = %3")
                     .arg(related, storedRate)
                     .arg(next));
        const int before = TripCount();
        gstrTripEditMode = QStringLiteral("R%1").arg(next);
        frmEdit w;
        w.show();
        QCOMPARE(w.txtRegionRate->text(), shownRate);
        w.cmdEdit_Click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(TripCount(), before + 1);
        const QStringList link = FirstRowCells(
            QStringLiteral("SELECT RelatedOrderNum, ConvertedToOrderYN FROM Reservations WHERE "
                           "ID = %1")
                .arg(next));
        // Whether the reservation began with 0 or with NULL, it must now carry a real trip number.
        QVERIFY(link.value(0).toInt() > 0);
        QCOMPARE(link.value(1), QString("Y"));
    }

    // An editor opened for a reservation that does not exist has nothing to save. Its button is
    // off, no settle number is set, and the message names the number looked for.
    void missingReservationCannotBeSaved()
    {
        gstrTripEditMode = "R999999";
        frmEdit w;
        w.Form_Activate();
        QVERIFY(!w.cmdEdit->isEnabled());
        QCOMPARE(lngCrtAcctReservNum, 0);
        QVERIFY(msgbox::ShownPrompts().join(" ").contains("999999"));
    }

    // Goes through the save's stages in order on one window: a date part missing, a charge that is
    // not a number, and a failure at the service. Each mistake is mended before the next is made,
    // so the marks must go away again as well.
    void checksStopTheSave()
    {
        const int before = TripCount();
        frmEdit w;
        FillNewTrip(w);
        // The parts of the date are judged together, so a missing day marks the month and year
        // too. Colour alone tells it; no message box is expected.
        w.txtDay->clear();
        w.cmdEdit_Click();
        QCOMPARE(BackColorOf(w.txtMonth), QColor(255, 0, 0));
        QCOMPARE(BackColorOf(w.txtYear), QColor(255, 0, 0));
        QVERIFY(msgbox::Shown().isEmpty());

        w.txtDay->setText("03");
        // A charge of digits and letters is refused by the entry check, before the save's
        // conversion would meet it, with the box named.
        w.txtAmount[1]->setText("12abc");
        w.cmdEdit_Click();
        const auto shown = msgbox::Shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QString("Invalid Entry"));
        QCOMPARE(shown.first().prompt,
            QString("Stop must be a number: \"12abc\" is not one."));
        QCOMPARE(BackColorOf(w.txtAmount[1]), QColor(255, 0, 0));
        QCOMPARE(TripCount(), before);

        // Mended, the save goes on to its defaults; the trip number cannot be taken.
        w.txtAmount[1]->setText("12");
        msgbox::ClearShown();
        // Remembered so that the counter can be put back where it was; other tests take their trip
        // numbers from it.
        const QString next
            = FirstRowCells("SELECT * FROM NextNumber WHERE Type = 'OrderNum'").value(1);
        // With the counter gone the save fails late, after the checks have passed and the defaults
        // are filled in. The row is inserted again before any check could end the test.
        TripExec("DELETE FROM NextNumber WHERE Type = 'OrderNum'");
        w.cmdEdit_Click();
        TripExec("INSERT INTO NextNumber VALUES ('OrderNum', " + next + ")");
        QCOMPARE(msgbox::Shown().size(), 1);
        // The marks of the earlier attempts have been taken back: white for the date, and no red
        // on the Stop box.
        QCOMPARE(BackColorOf(w.txtMonth), QColor(255, 255, 255));
        QVERIFY(BackColorOf(w.txtAmount[1]) != QColor(255, 0, 0));
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(TripCount(), before);
        // The defaults were filled in for the save.
        QCOMPARE(w.cboDriverID->currentText(), QString("-- Driver --"));
        QCOMPARE(w.txtPickup->text(), QString("09:00"));
    }

    // The trip editor's number boxes of the program's sweep: text is refused with the box
    // named, marked and kept, and nothing is saved.
    void numberBoxesRefuseText_data()
    {
        // Four boxes with two entries each make eight rows. "1,500" is refused like letters: a
        // thousands comma is not read as part of a number.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        for (const char* box :
            { "txtRegionRate", "txtGratuityPC", "txtCurrentPay", "txtDriverCommission" }) {
            QTest::newRow((QByteArray(box) + ", text").constData()) << box << "abc";
            QTest::newRow((QByteArray(box) + ", thousands").constData()) << box << "1,500";
        }
    }
    void numberBoxesRefuseText()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        const int before = TripCount();
        frmEdit w;
        FillNewTrip(w);
        auto* field = w.findChild<QLineEdit*>(box);
        QVERIFY(field);
        // Set from code, so no box is left and the check on leaving plays no part. It is the
        // save's own check that has to refuse the text.
        field->setText(typed);
        // The answer is queued before the click so that it is ready when the refusal opens its
        // box.
        msgbox::QueueAnswer(vbOK);
        w.cmdEdit_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
        QVERIFY2(msgbox::Shown().first().prompt.endsWith("\"" + typed + "\" is not one."),
            qPrintable(msgbox::Shown().first().prompt));
        QCOMPARE(field->text(), typed);
        QCOMPARE(BackColorOf(field), QColor(255, 0, 0));
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(TripCount(), before);
    }

    // Every box the user types a figure into, through the window: leaving it with a figure it
    // cannot mean marks it, names it in the status bar and keeps the text (no .00); the save
    // refuses it with the box named and stores nothing. An ordinary figure is stored.
    void entryBoxesRefuseWhatTheyCannotMean_data()
    {
        // With a caption the entry must be refused under that name, and column stays empty.
        // Without one it must be saved, and column is where the figure is looked up afterwards.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("flatRate");
        QTest::addColumn<QString>("caption"); // empty: the figure is kept
        QTest::addColumn<QString>("column");
        // The rate may be below 0 only with the flat rate on: -40 is then kept, while -5 without
        // it is refused. The size is limited either way, as 100000 and -100000 show. A percentage
        // ends at 100, and an emptied charge is accepted as 0.
        const QList<std::tuple<const char*, const char*, bool, const char*, const char*>> rows {
            { "txtRegionRate", "abc", false, "The rate", "" },
            { "txtRegionRate", "-5", false, "The rate", "" },
            { "txtRegionRate", "100000", false, "The rate", "" },
            { "txtRegionRate", "80", false, "", "RegionRate" },
            // A flat rate below 0 is an account's credit line.
            { "txtRegionRate", "-40", true, "", "RegionRate" },
            { "txtRegionRate", "-100000", true, "The rate", "" },
            { "txtAmount2", "abc", false, "Waiting", "" },
            { "txtAmount2", "-5", false, "Waiting", "" },
            { "txtAmount2", "99999999999", false, "Waiting", "" },
            { "txtAmount2", "12.50", false, "", "Waiting" },
            { "txtAmount2", "", false, "", "Waiting" },
            { "txtAmount4", "99999999999", false, "Meet & Greet", "" },
            { "txtAmount4", "25", false, "", "PhoneUse" },
            { "txtAmount1", "1,500", false, "Stop", "" },
            { "txtAmount5", "-1", false, "Airport Pickup", "" },
            { "txtGratuityPC", "-5", false, "The gratuity %", "" },
            { "txtGratuityPC", "150", false, "The gratuity %", "" },
            { "txtGratuityPC", "18", false, "", "GratuityPC" },
            { "txtCurrentPay", "100000", false, "The payment", "" },
            { "txtDriverCommission", "abc", false, "The driver commission", "" },
        };
        // The row's name is made from box, flag and entry. An empty entry is written out as
        // "empty", because its first character is the terminating zero.
        for (const auto& [box, typed, flat, caption, column] : rows)
            QTest::newRow(QByteArray(box)
                              .append(flat ? " flat, " : ", ")
                              .append(*typed ? typed : "empty")
                              .constData())
                << box << typed << flat << caption << column;
    }
    void entryBoxesRefuseWhatTheyCannotMean()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, flatRate);
        QFETCH(QString, caption);
        QFETCH(QString, column);
        const int before = TripCount();
        frmEdit w;
        FillNewTrip(w);
        w.show();
        // Focus moves only in a window that is really on screen, and the check on leaving a box
        // hangs on the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (flatRate)
            w.chkAirport->setChecked(true);
        // The commission takes typing only while overridden.
        w.chkOverrideCommission->setChecked(box == "txtDriverCommission");
        // The charge boxes are reached by index and the others by object name. The digit after the
        // nine letters of "txtAmount" is the index: "txtAmount2" gives 2.
        QLineEdit* field = box.startsWith("txtAmount")
            ? w.txtAmount[box.mid(9).toInt()]
            : w.findChild<QLineEdit*>(box);
        QVERIFY(field);
        field->setFocus();
        // Emptied first, because a box may already hold a default such as the region's rate, and
        // the keys would be added to it.
        field->clear();
        QTest::keyClicks(field, typed);
        // Moving to the notes makes the editor check the figure just typed. The wait below gives
        // the change of focus time to arrive.
        w.txtNotes->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        if (!caption.isEmpty()) {
            // For the box that the save will open further down. Leaving the field is told in the
            // status bar and uses no answer.
            msgbox::QueueAnswer(vbOK);
            QCOMPARE(field->text(), typed);
            QCOMPARE(BackColorOf(field), QColor(255, 0, 0));
            QVERIFY2(w.StatusBar1->currentMessage().startsWith(caption + " must be a number"),
                qPrintable(w.StatusBar1->currentMessage()));
            // Another box left reprices without writing the refused figure over.
            w.txtAmount[3]->setFocus();
            w.txtNotes->setFocus();
            QCOMPARE(field->text(), typed);
            // No total is worked out from the refused figure.
            for (QLineEdit* total : { w.txtSubtotalPreTax, w.txtTotalPlusGST, w.txtAmtOutstand })
                QCOMPARE(total->text(), QString());
            w.cmdEdit_Click();
            QCOMPARE(msgbox::Shown().size(), 1);
            QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
            const QString prompt = msgbox::Shown().first().prompt;
            QVERIFY2(prompt.startsWith(caption + " must be a number")
                    && prompt.endsWith("\"" + typed + "\" is not one."),
                qPrintable(prompt));
            // A number out of range is told the range it must keep to.
            QCOMPARE(prompt.contains(" must be a number from "), IsNumberEntry(typed));
            QCOMPARE(field->text(), typed);
            QCOMPARE(BackColorOf(field), QColor(255, 0, 0));
            QVERIFY(w.cmdEdit->isEnabled());
            QCOMPARE(TripCount(), before);
            return;
        }
        QVERIFY(BackColorOf(field) != QColor(255, 0, 0));
        // Read before the save, because a saved new trip clears the boxes for the next one.
        const double value = vb::Val(field->text());
        w.cmdEdit_Click();
        // Other messages are let through here; what may not appear is a complaint about a number.
        for (const QString& prompt : msgbox::ShownPrompts())
            QVERIFY2(!prompt.contains("must be a number"), qPrintable(prompt));
        QCOMPARE(TripCount(), before + 1);
        // The trip just saved has the highest number, so Max finds it. The column name comes from
        // the data row.
        const QString stored = FirstRowCells(QString("SELECT %1 FROM Invoices WHERE OrderNum = "
                                                     "(SELECT Max(OrderNum) FROM Invoices)")
                                                 .arg(column))
                                   .value(0);
        // Compared as numbers, because the box may show 12.50 where the table gives 12.5, and an
        // empty box has to match a stored 0.
        QCOMPARE(vb::Val(stored), value);
    }

    // Each charge in range, but together past what the total keeps to the cent: refused.
    void totalPastTheLargestAmountIsRefused()
    {
        // Five charges of 30000 come to 150000 before the price of the trip is added, well past
        // 99999.99. The mark goes on the total, since no single charge is wrong.
        const int before = TripCount();
        frmEdit w;
        FillNewTrip(w);
        for (int k = 1; k <= 5; ++k)
            w.txtAmount[k]->setText("30000");
        w.cmdEdit_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.contains("is more than 99999.99"),
            qPrintable(msgbox::Shown().first().prompt));
        QCOMPARE(BackColorOf(w.txtTotalPlusGST), QColor(255, 0, 0));
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(TripCount(), before);
    }

    // The tax % of the menu is a percentage: out of range it is refused and the trip keeps its.
    void overrideTaxRefusesWhatIsNoPercentage_data()
    {
        // The trip starts with 5 %. Where typed and kept are the same the entry is accepted; where
        // they differ it must be refused. The test tells the two cases apart by that.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("negative") << "-5" << "5";
        QTest::newRow("past 100") << "150" << "5";
        QTest::newRow("text") << "abc" << "5";
        QTest::newRow("ordinary") << "13" << "13";
    }
    void overrideTaxRefusesWhatIsNoPercentage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        frmEdit w;
        FillNewTrip(w);
        QCOMPARE(w.txtFederalTaxPC->text(), QString("5"));
        // Answers the question for the percentage. A refusal opens a second box, so an answer for
        // it is queued in those rows alone.
        msgbox::QueueInput(typed);
        if (typed != kept)
            msgbox::QueueAnswer(vbOK);
        w.mnuEditOverridetax_Click();
        QCOMPARE(w.txtFederalTaxPC->text(), kept);
        // The question itself, then the refusal.
        QCOMPARE(msgbox::Shown().size(), typed == kept ? 1 : 2);
        // An answer left over would mean that an expected refusal was not asked.
        QCOMPARE(msgbox::PendingAnswers(), 0);
    }

    // A save that fails after the payment was worked into the totals must take it out again, or
    // the second attempt would count 75.00 twice.
    void failedSaveCountsThePaymentOnce()
    {
        frmEdit w;
        FillNewTrip(w);
        w.txtCurrentPay->setText("75");
        TripExec("DELETE FROM NextNumber WHERE Type = 'OrderNum'");
        w.cmdEdit_Click();
        // Restarted at 7000, so the number of the trip saved next is known and can be looked up
        // directly.
        TripExec("INSERT INTO NextNumber VALUES ('OrderNum', 7000)");
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(w.cmdEdit->isEnabled());
        // The amount paid is back at 0 while the 75.00 is still in the payment box, ready for
        // another try.
        QCOMPARE(vb::Val(w.txtAmtPaid->text()), 0.0);
        QCOMPARE(w.txtCurrentPay->text(), QString("75.00"));
        QCOMPARE(w.txtAccountID->text(), QString("ACME"));

        w.cmdEdit_Click();
        // Still the one message of the failed attempt; the successful save speaks through the
        // status bar.
        QCOMPARE(msgbox::Shown().size(), 1);
        // 100.00 and 5 % tax make 105.00, and 75.00 paid leaves 30. The driver and vehicle were
        // not chosen, so they are stored empty and not as the placeholder text in their boxes.
        QCOMPARE(
            FirstRowCells("SELECT AmtPaid, AmtOutstanding, PaidYN, Region, DriverID, VehicleID, "
                          "UserDefinedAmount4, Amount FROM Invoices WHERE OrderNum = 7000"),
            QStringList({ "75", "30", "PARTIAL", "A Region", "", "", "5",
                "100" }));
        // One receipt, under the number the first save took.
        QCOMPARE(FirstRowCells("SELECT COUNT(*), Sum(Amount) FROM ARReceipts WHERE InvoiceNum = -7000"),
            QStringList({ "1", "75" }));
        // Cleared for the next trip.
        QVERIFY(QRegularExpression("^\\*\\* Trip \\d+ Added \\*\\*  Receipt \\d+: 75.00 received in cash on trip 7000.$").match(w.StatusBar1->currentMessage()).hasMatch());
        // The form is empty again but not blank throughout: the total reads 0.00, the charges have
        // their usual names back, and Save is off until a new trip is begun.
        QCOMPARE(w.txtAccountID->text(), QString());
        // Nor the last trip's account name.
        QCOMPARE(w.lblAccountName->text(), QString());
        QCOMPARE(w.txtMonth->text(), QString());
        QCOMPARE(w.txtTotalPlusGST->text(), QString("0.00"));
        QCOMPARE(w.txtCurrentPay->text(), QString());
        QCOMPARE(w.txtAdditionalChargeOverride[0]->text(), QString("Stop"));
        QVERIFY(!w.cmdEdit->isEnabled());
    }

    // Money typed as Current Payment is booked with the trip, in its save's unit, as a cash
    // receipt of the trip: the trip carries it, the clerk is told its number, and the books
    // hold after the save and once the trip is invoiced (then the editor keeps it locked).
    void currentPaymentBooksAReceipt_data()
    {
        // The three ways a trip can reach the editor. Amounts are whole numbers because the
        // expected message adds ".00" to them.
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new trip") << "new" << "25";
        QTest::newRow("stored trip") << "stored" << "10";
        QTest::newRow("settled reservation") << "settled" << "40";
    }
    void currentPaymentBooksAReceipt()
    {
        QFETCH(QString, opening);
        QFETCH(QString, typed);
        const bool stored = opening == "stored";
        qint32 number = StoredTripOrNone(stored);
        QVERIFY(!stored || number > 0);
        // Runs however the test ends, even when a check returns early, so a selected trip does not
        // leak into the next test.
        const auto unselect = qScopeGuard([] { TripListSelection::selectedTripText = nullptr; });
        const qint32 reservation = 1540;
        if (opening == "settled") {
            ReservationRow settled = Reservation(reservation);
            const WriteTold saved = SaveReservation(settled);
            QVERIFY2(saved.written(), qPrintable(saved.told));
            gstrTripEditMode = QStringLiteral("R%1").arg(reservation);
        }
        // Counted before the editor opens, so that the save can be shown to add one receipt and no
        // more.
        const int receipts = FirstRowCells("SELECT COUNT(*) FROM ARReceipts").value(0).toInt();
        {
            // The editor lives in its own block, so it is gone before a second one opens the same
            // trip as invoiced.
            frmEdit w;
            if (opening == "new")
                FillNewTrip(w);
            w.show();
            // The paid amount cannot be typed over. It moves through Current Payment, which keeps
            // it tied to a receipt.
            QVERIFY(!w.txtAmtPaid->isEnabled());
            w.txtCurrentPay->setText(typed);
            w.cmdEdit_Click();
            // The trip's number is not known until it is saved: a new trip is the highest number,
            // a settled one is read from its reservation, and a stored one had its number from the
            // start.
            if (opening == "new") {
                number = FirstRowCells("SELECT Max(OrderNum) FROM Invoices").value(0).toInt();
                SaveWindowScreen(&w, "tripeditor-receiptbooked");
            } else if (opening == "settled") {
                number = FirstRowCells(QString("SELECT RelatedOrderNum FROM Reservations WHERE "
                                               "ID = %1")
                                           .arg(reservation))
                             .value(0)
                             .toInt();
                QVERIFY(!w.isVisible());
            }
            // Receipts of a trip not yet invoiced are filed under the trip's number made negative.
            const QStringList receipt = FirstRowCells(
                QString("SELECT ReceiptNum, Amount, ApprovalCode, Voided, ReceiptDate FROM "
                        "ARReceipts WHERE InvoiceNum = %1")
                    .arg(-number));
            QCOMPARE(FirstRowCells("SELECT COUNT(*) FROM ARReceipts").value(0).toInt(), receipts + 1);
            QCOMPARE(receipt.mid(1, 3), QStringList({ typed, "Cash", " " }));
            // The trip points back at its receipt: UserDefinedAmount5 has the receipt's number and
            // UserDefinedRef6 how it was paid.
            QCOMPARE(FirstRowCells(QString("SELECT AmtPaid, PaidYN, UserDefinedAmount5, "
                                           "UserDefinedRef6 FROM Invoices WHERE OrderNum = %1")
                                       .arg(number)),
                QStringList({ typed, "PARTIAL", receipt.value(0), "Cash" }));
            const QString told = QString("Receipt %1: %2.00 received in cash on trip %3.")
                                     .arg(receipt.value(0), typed)
                                     .arg(number);
            // An editor that closes after its save has no status bar left to read, so the receipt
            // is told in a message box. After a new trip it stays open and the status bar is
            // enough.
            if (opening != "new") {
                QCOMPARE(msgbox::ShownPrompts(), QStringList({ told }));
                SaveBoxScreen(nullptr, "tripeditor-receipttold");
            } else {
                QVERIFY2(w.StatusBar1->currentMessage().endsWith(told),
                    qPrintable(w.StatusBar1->currentMessage()));
            }
        }
        QVERIFY2(books::ReceiptsAgainstTrips().isEmpty(),
            qPrintable(books::ReceiptsAgainstTrips().join("; ")));
        // Invoiced, the receipt counts with its invoice, and the trip is no longer edited.
        TripExec(QString("UPDATE Invoices SET InvoiceNum = 4900 WHERE OrderNum = %1").arg(number));
        // Both stored and new trips get this same invoice number, so it is taken off again before
        // the next data row.
        const auto uninvoice = qScopeGuard([] { TripExec("UPDATE Invoices SET InvoiceNum = 0 WHERE InvoiceNum = 4900"); });
        QVERIFY2(books::ReceiptsAgainstTrips().isEmpty(),
            qPrintable(books::ReceiptsAgainstTrips().join("; ")));
        TripListSelection::selectedTripText = [number] { return QString::number(number); };
        gstrTripEditMode = "U";
        frmEdit invoiced;
        invoiced.show();
        // Once invoiced, the trip opens for reading but cannot be saved.
        QVERIFY(!invoiced.cmdEdit->isEnabled());
    }

    // With the service stopped nothing is booked and the clerk is told, what was typed
    // kept; the save once the service answers books the payment once.
    void paymentWithTheServiceStopped()
    {
        const QString receipts = "SELECT COUNT(*) FROM ARReceipts";
        // Has to be counted while the service is still running.
        const int before = FirstRowCells(receipts).value(0).toInt();
        frmEdit w;
        FillNewTrip(w);
        w.show();
        w.txtCurrentPay->setText("30");
        service.kill();
        // The service is shared by the whole class. Should a check fail while it is down, this
        // brings it back for the tests that follow.
        const auto running = qScopeGuard([this] {
            if (!service.isRunning())
                service.restart();
        });
        w.cmdEdit_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().contains("cannot be reached"),
            qPrintable(msgbox::ShownPrompts().first()));
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdEdit->isEnabled());
        // The payment is still there, put into the form with cents, so the second save needs no
        // new typing.
        QCOMPARE(w.txtCurrentPay->text(), QString("30.00"));
        SaveBoxScreen(&w, "tripeditor-payment-servicestopped");
        QVERIFY(service.restart());
        msgbox::ClearShown();
        w.cmdEdit_Click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        // One more than before the failure: the first attempt left nothing behind that would count
        // a second time.
        QCOMPARE(FirstRowCells(receipts).value(0).toInt(), before + 1);
        QVERIFY2(w.StatusBar1->currentMessage().contains(": 30.00 received in cash on trip"),
            qPrintable(w.StatusBar1->currentMessage()));
    }

    // A refund of more than was received, or more than the trip leaves open, is refused at
    // Save: nothing written, the typed figure kept.
    void currentPaymentRefused_data()
    {
        // The third row works because SelectStoredTrip leaves 52.50 open, and 60 is more than
        // that. The first two ask for money back where none was received.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("new trip, a refund") << false << "-20"
                                            << "Nothing was received on a trip not yet saved";
        QTest::newRow("stored trip, a refund, nothing received") << true << "-10"
                                                                 << "Only 0.00 received on trip ";
        QTest::newRow("stored trip, more than open") << true << "60" << "is more than the";
    }
    void currentPaymentRefused()
    {
        QFETCH(bool, stored);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        qint32 number = StoredTripOrNone(stored);
        QVERIFY(!stored || number > 0);
        const auto unselect = qScopeGuard([] { TripListSelection::selectedTripText = nullptr; });
        // Both amounts are read before and after. For a new trip the number is 0, and the
        // comparison just shows that nothing changed.
        const QString paid
            = QString("SELECT AmtPaid, AmtOutstanding FROM Invoices WHERE OrderNum = %1");
        const QStringList before = FirstRowCells(paid.arg(number));
        const int trips = TripCount();
        const QStringList receipts = FirstRowCells("SELECT COUNT(*) FROM ARReceipts");
        frmEdit w;
        if (!stored)
            FillNewTrip(w);
        w.show();
        w.txtCurrentPay->setText(typed);
        w.cmdEdit_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(msgbox::Shown().first().title, QString("Invalid Entry"));
        QVERIFY2(msgbox::ShownPrompts().first().contains(said),
            qPrintable(msgbox::ShownPrompts().first()));
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdEdit->isEnabled());
        // Compared as numbers, since the box may have added the cents to what was typed.
        QCOMPARE(vb::Val(w.txtCurrentPay->text()), vb::Val(typed));
        QCOMPARE(BackColorOf(w.txtCurrentPay), QColor(255, 0, 0));
        if (stored)
            SaveBoxScreen(&w, "tripeditor-currentpayment");
        QCOMPARE(TripCount(), trips);
        QCOMPARE(FirstRowCells(paid.arg(number)), before);
        QCOMPARE(FirstRowCells("SELECT COUNT(*) FROM ARReceipts"), receipts);
    }

    // A Current Payment below zero on a trip not invoiced gives the money back in cash: a
    // dated give-back row of its own number on the trip's receipts, the latest first, each
    // receipt as it was; the trip's paid amount follows and the books hold, before and after
    // the invoice. More than the receipts stand for is refused, nothing written.
    void currentPaymentBelowZeroGivesBack_data()
    {
        // In "rows", "1:-15" means 15.00 given back on the second receipt taken. With 10 and 15
        // received, giving back 20 uses up the latest first: 15 from receipt 1, then 5 from
        // receipt 0. The trip then has 20 less paid: 25 - 20 = 5, and 45 - 5 = 40 left open.
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("stray"); // an earlier program's paid amount on no receipt
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows"); // "<receipt k>:<amount>", receipt 0 the first
        // AmtPaid, AmtOutstanding (of the 45.00 the editor works out), PaidYN, its receipt
        QTest::addColumn<QStringList>("trip");
        QTest::addColumn<QString>("refused");
        // The box (and editor) as the clerk is told, under TAVELLE_SCREENS.
        QTest::addColumn<QString>("screen");
        QTest::newRow("in part") << QStringList { "25" } << "0"
                                 << "-10" << QStringList { "0:-10" }
                                 << QStringList { "15", "30", "PARTIAL", "0" } << ""
                                 << "";
        QTest::newRow("in whole") << QStringList { "25" } << "0"
                                  << "-25" << QStringList { "0:-25" }
                                  << QStringList { "0", "45", "NIL", "none" } << ""
                                  << "";
        QTest::newRow("over two receipts, the latest first")
            << QStringList { "10", "15" } << "0"
            << "-20" << QStringList { "1:-15", "0:-5" } << QStringList { "5", "40", "PARTIAL", "1" }
            << ""
            << "tripeditor-givenback";
        // A comma parts two saves. After 15 is given back the second receipt has nothing left, so
        // the next 10 must come from the first.
        QTest::newRow("the rest of a receipt given back before")
            << QStringList { "10", "15" } << "0"
            << "-15,-10" << QStringList { "1:-15", "0:-10" }
            << QStringList { "0", "45", "NIL", "none" } << ""
            << "";
        QTest::newRow("more than was received")
            << QStringList { "25" } << "0"
            << "-30" << QStringList {} << QStringList { "25", "20", "PARTIAL", "0" }
            << "Only 25.00 received on trip %1 can be given back here."
            << "tripeditor-givenback-refused";
        // The trip says 35 paid, but its receipts hold 25. The limit is what the receipts hold, so
        // 30 is refused although the paid amount would cover it.
        QTest::newRow("more than its receipts stand for")
            << QStringList { "25" } << "10"
            << "-30" << QStringList {} << QStringList { "35", "10", "PARTIAL", "0" }
            << "Only 25.00 received on trip %1 can be given back here."
            << "";
    }
    void currentPaymentBelowZeroGivesBack()
    {
        QFETCH(QStringList, receipts);
        QFETCH(QString, stray);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, trip);
        QFETCH(QString, refused);
        QFETCH(QString, screen);
        const qint32 number = StoredTripOrNone(true);
        QVERIFY(number > 0);
        const auto unselect = qScopeGuard([] { TripListSelection::selectedTripText = nullptr; });
        // Each amount is a save of its own in a newly opened editor. An empty answer means that
        // one receipt was booked and the editor closed.
        for (const QString& paid : receipts)
            QVERIFY(SaveCurrentPayment(paid).isEmpty());
        // Sorted by number, which is the order of payment, so a place in this list is the
        // receipt's k used in the data.
        const QStringList taken = ColumnCells(
            QString("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1 ORDER BY ReceiptNum")
                .arg(-number));
        QCOMPARE(taken.size(), receipts.size());
        // Moves the amount from open to paid without a receipt; %1 occurs twice and both places
        // are filled by the first arg.
        if (stray != "0")
            TripExec(QString("UPDATE Invoices SET AmtPaid = AmtPaid + %1, AmtOutstanding = "
                             "AmtOutstanding - %1 WHERE OrderNum = %2")
                         .arg(stray)
                         .arg(number));
        // A give-back row bears "RETURN " and the number of its receipt in the Voided column, and
        // this picks the rows out.
        const QString giveBacks = QString("SELECT ReceiptNum, Amount, Voided, ApprovalCode, "
                                          "ReceiptDate FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                          "Voided LIKE 'RETURN %' ORDER BY ReceiptNum")
                                      .arg(-number);
        QStringList told;
        for (const QString& back : typed.split(','))
            told << SaveCurrentPayment(back, screen);
        if (!refused.isEmpty()) {
            QVERIFY2(told.first().startsWith(refused.arg(number)), qPrintable(told.first()));
            QCOMPARE(ColumnCells(giveBacks), QStringList());
        } else {
            // Each row: its own number, the part given back below zero, the receipt's mark and
            // cash word, dated the day given back (today, as the receipts here); the receipts
            // themselves as taken.
            const QString today = FirstRowCells(
                QString("SELECT ReceiptDate FROM ARReceipts WHERE ReceiptNum = %1").arg(taken[0]))
                                      .value(0);
            QStringList written, numbers, on;
            for (const QString& line : AllRows(giveBacks)) {
                const QStringList c = line.split('|');
                // A give-back has a number of its own and does not reuse that of a receipt.
                QVERIFY(!taken.contains(c[0]));
                QCOMPARE(c.mid(3), QStringList({ "Cash", today }));
                // "RETURN " is seven characters long, so mid(7) leaves the receipt's number, and
                // its place in taken turns it into the k of the data.
                written << QString("%1:%2").arg(taken.indexOf(c[2].mid(7))).arg(c[1]);
                numbers << c[0];
                on << c[2].mid(7);
            }
            QCOMPARE(written, rows);
            // An empty mark still stands on the receipts, with the amounts as paid: giving money
            // back adds rows and does not alter the old ones.
            QCOMPARE(ColumnCells(QString("SELECT Amount FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                         "Voided = ' ' ORDER BY ReceiptNum")
                                     .arg(-number)),
                receipts);
            // The clerk is told the rows of the last save and the receipts they are on.
            if (typed.contains(',')) {
                numbers = numbers.mid(numbers.size() - 1);
                on = on.mid(on.size() - 1);
            }
            const QString plural = numbers.size() > 1 ? "s" : "";
            // The plural ending is used twice through %1. The amount is the last of the typed ones
            // with its sign turned, so "-15,-10" is told as 10.00.
            QCOMPARE(told.last(),
                QString("Receipt%1 %2: %3 given back in cash on trip %4 (on receipt%1 %5).")
                    .arg(plural, numbers.join(", "),
                        QString::number(-typed.section(',', -1).toDouble(), 'f', 2))
                    .arg(number)
                    .arg(on.join(", ")));
        }
        QStringList stored = FirstRowCells(QString("SELECT AmtPaid, AmtOutstanding, PaidYN, "
                                                   "UserDefinedAmount5 FROM Invoices WHERE "
                                                   "OrderNum = %1")
                                               .arg(number));
        // A reference into the list, so the receipt's number is replaced there by its k, or by
        // "none" when the trip points at no receipt. Real numbers differ from run to run and could
        // not be written in the data.
        QString& carries = stored[3];
        carries = carries == "0" ? "none" : QString::number(taken.indexOf(carries));
        QCOMPARE(stored, trip);
        if (stray != "0")
            return; // the books were broken before: what the row shows is the refusal
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
        // The trip's receipts now count with an invoice, and the books have to agree in that state
        // as well.
        TripExec(QString("UPDATE Invoices SET InvoiceNum = 4900 WHERE OrderNum = %1").arg(number));
        const auto uninvoice = qScopeGuard(
            [] { TripExec("UPDATE Invoices SET InvoiceNum = 0 WHERE InvoiceNum = 4900"); });
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
    }

    void retainedDate()
    {
        // Set before the editor is made. With it, the date survives the save while the time and
        // the amount are cleared.
        options->findChild<QAbstractButton*>("chkRetainDate")->setChecked(true);
        frmEdit w;
        FillNewTrip(w);
        w.cmdEdit_Click();
        // The pattern ends right after "Added **": without a payment no receipt may be told.
        QVERIFY(QRegularExpression("^\\*\\* Trip \\d+ Added \\*\\*$").match(w.StatusBar1->currentMessage()).hasMatch());
        QCOMPARE(w.txtMonth->text(), QString("05"));
        QCOMPARE(w.txtYear->text(), QString("2026"));
        QCOMPARE(w.txtHour->text(), QString());
        QCOMPARE(w.txtAmount[0]->text(), QString());
    }

    // A new trip saved leaves the editor open for the next one: what it saved, the date
    // kept included, is no typed work to lose.
    void escapeAfterANewTripAsksNothing()
    {
        options->findChild<QAbstractButton*>("chkRetainDate")->setChecked(true);
        // Tests that settle a reservation leave its number here, and this trip is to count as an
        // ordinary new one.
        lngReservationNum = 0;
        frmEdit w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FillNewTrip(w);
        QTest::keyClicks(w.txtNotes, "Airport run");
        // Shows first that typed work is asked about, so the silence after the save means
        // something.
        QVERIFY(EscapeAsks(&w));
        w.cmdEdit_Click();
        QVERIFY(QRegularExpression("^\\*\\* Trip \\d+ Added \\*\\*$").match(w.StatusBar1->currentMessage()).hasMatch());
        QCOMPARE(w.txtMonth->text(), QString("05"));
        QVERIFY(!EscapeAsks(&w));
        QVERIFY(!w.isVisible());
    }

    // What a stored trip's editor filled in while it opened is no typed work either.
    void escapeAfterOpeningAStoredTripAsksNothing()
    {
        QString error;
        QVERIFY2(SelectStoredTrip(&error) > 0, qPrintable(error));
        const auto forget = qScopeGuard([] { TripListSelection::selectedTripText = nullptr; });
        frmEdit w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.txtAccountID->text(), QString("ACME"));
        // Typing a letter and removing it leaves the text as it was opened. The editor must judge
        // by the content, not by whether a key was pressed.
        QTest::keyClicks(w.txtNotes, "x");
        QTest::keyClick(w.txtNotes, Qt::Key_Backspace);
        QVERIFY(!EscapeAsks(&w));
        QVERIFY(!w.isVisible());
    }

    void editRewritesAndCloses()
    {
        // With the day first, 3 May shows as 03/05/2026. Read back the wrong way round it would be
        // stored as 5 March, so the unchanged 20260503 below proves the round trip.
        gTripDisplay.appDateFormat = "DD/MM/YYYY";
        QString error;
        const qint32 number = SelectStoredTrip(&error);
        QVERIFY2(number > 0, qPrintable(error));
        frmEdit w;
        w.show();
        QCOMPARE(w.txtDate->text(), QString("03/05/2026"));
        w.txtNotes->setText("Changed");
        w.cmdEdit_Click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QVERIFY(!w.isVisible());
        QCOMPARE(FirstRowCells(QStringLiteral(
                     "SELECT Notes, [Date], OrderNum FROM Invoices WHERE OrderNum = %1")
                                   .arg(number)),
            QStringList({ "Changed", "20260503", QString::number(number) }));
        // Takes the selection back for the tests that follow.
        TripListSelection::selectedTripText = nullptr;
    }

    // Another station books on the trip while the editor has it open: the save is refused
    // and says so, and what the other station booked stays; the editor stays open.
    void changedMeanwhileIsNotWrittenOver_data()
    {
        // Pieces of SQL for the other station's change. Paying 30 of the 52.50 leaves 22.5, so the
        // booked row is consistent in itself.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("paid") << "AmtPaid = 30, AmtOutstanding = 22.5, PaidYN = 'PARTIAL'";
        QTest::newRow("invoiced") << "InvoiceNum = 4001, UserDefinedAmount2 = 20260510";
    }
    void changedMeanwhileIsNotWrittenOver()
    {
        QFETCH(QString, meanwhile);
        QString error;
        const qint32 number = SelectStoredTrip(&error);
        QVERIFY2(number > 0, qPrintable(error));
        const auto unselect = qScopeGuard([] { TripListSelection::selectedTripText = nullptr; });
        // Opened before the update below, so the editor holds the trip as it was before the other
        // station booked.
        frmEdit w;
        w.show();
        QVERIFY(w.cmdEdit->isEnabled());
        const QString columns
            = QString("SELECT AmtPaid, AmtOutstanding, PaidYN, InvoiceNum, "
                      "UserDefinedAmount2, Notes FROM Invoices WHERE OrderNum = %1")
                  .arg(number);
        TripExec(QString("UPDATE Invoices SET %1 WHERE OrderNum = %2").arg(meanwhile).arg(number));
        // Read after the other station's change and with the notes included, so the last
        // comparison shows both that the booking stayed and that "Changed" was not written.
        const QStringList booked = FirstRowCells(columns);
        w.txtNotes->setText("Changed");
        w.cmdEdit_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().contains("on another station"),
            qPrintable(msgbox::ShownPrompts().first()));
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(FirstRowCells(columns), booked);
    }

private:
    // The marks are made on the palette's Base colour, the background of an entry box, so that is
    // the role to read.
    static QColor BackColorOf(QWidget* box) { return box->palette().color(QPalette::Base); }

    // The selected trip opened, typed as Current Payment and saved: what the clerk was told
    // (the receipt, or the refusal). Written, the editor closes; refused, it stays open with
    // what was typed.
    static QString SaveCurrentPayment(const QString& typed, const QString& screen = {})
    {
        // Clears the messages first, so that the ones read after the click belong to this save
        // alone.
        msgbox::ClearShown();
        frmEdit w;
        w.show();
        w.txtCurrentPay->setText(typed);
        w.cmdEdit_Click();
        const QStringList said = msgbox::ShownPrompts();
        // Taken down before any screen is saved, and needed below to compare what was said with
        // what the window did.
        const bool open = w.isVisible();
        // Written, the editor is gone when the clerk reads the box.
        if (!screen.isEmpty())
            SaveBoxScreen(open ? &w : nullptr, screen);
        if (!screen.isEmpty() && open)
            SaveWindowScreen(&w, screen + "-editor");
        // One message is the rule. None or several are handed back as they are, so the caller's
        // comparison fails with the texts in view.
        if (said.size() != 1)
            return said.join(" | ");
        const bool told = msgbox::Shown().first().title != u"Invalid Entry"
            && said.first().startsWith("Receipt");
        // A booked payment closes the editor and a refused one keeps it open. Where the two do not
        // fit, that is reported in place of the message.
        if (told == open)
            return "the editor " + QString(open ? "stayed open" : "closed") + ": " + said.first();
        if (!told)
            return said.first();
        // A plain receipt gives an empty string, which lets callers test for success; a give-back
        // returns its text, because the test checks its wording.
        return said.first().contains("given back") ? said.first() : QString();
    }

    // The first cell of each row, cut off at the first "|" of AllRows, so it suits columns of
    // numbers rather than free text.
    static QStringList ColumnCells(const QString& sql)
    {
        QStringList cells;
        for (const QString& line : AllRows(sql))
            cells << line.section('|', 0, 0);
        return cells;
    }
    // Every row of sql, its cells joined by "|".
    static QStringList AllRows(const QString& sql)
    {
        // Reads into a result of its own and not the shared one. Rows and columns count from 1,
        // and HasRows in the loop's condition makes a query without rows give an empty list.
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, sql, rows);
        QStringList lines;
        for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= rows.Columns(); ++c)
                cells << rows.Value(r, c);
            lines << cells.join('|');
        }
        return lines;
    }
};

TAVELLE_TEST_MAIN(TestTripSave)
#include "tst_tripsave.moc"
