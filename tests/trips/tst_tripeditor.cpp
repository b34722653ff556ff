/*
 * Drives the trip editor window against a running data service: trips are saved, opened, priced,
 * copied and locked, and the texts of the boxes are checked. The editor takes its instructions
 * from globals, so a test first sets gstrTripEditMode ("A" for a new trip, "U" for a stored one),
 * the list selection and any options, then builds frmEdit and calls Form_Activate or shows the
 * window. The init slot resets this shared state before a test function or data row runs. Answers
 * to message and input boxes, and callbacks for modal windows, have to be queued before the call
 * that needs them. Saved rows outlive the test that wrote them, so checks go by trip number or by
 * a distinctive value.
 */
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "launcher.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modPassengers.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "modTripEditor.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "tripeditorfixture.h"
#include "tripselection.h"
#include "tripwindows.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// A picker that closes without a pick.
class CancelledPicker : public QDialog {
public:
    // The box has the object name by which exec looks it up, so text put into it before exec can
    // be recorded.
    CancelledPicker()
    {
        auto* filter = new QLineEdit(this);
        filter->setObjectName("txtAccountID");
    }
    // Returns 0, the result of a rejected dialog, without showing anything or waiting for input,
    // so the caller carries on at once as after a cancel.
    int exec() override
    {
        ++opened;
        filterSeen = findChild<QLineEdit*>("txtAccountID")->text();
        return 0;
    }
    // Static because the registry creates a new picker for an opening and the test never holds
    // that object. The count is not reset, so a test compares it with the value from before its
    // click.
    static inline int opened = 0;
    static inline QString filterSeen;
};

TripRow StoredSample()
{
    // The figures agree with one another: 3.5 hours at 50 are 175, the gratuity is 15 % of that,
    // and 175 + 20 + 6.50 + 26.25 = 227.75. With 5 % tax, 11.39, the trip costs 239.14; less the
    // 50 paid, 189.14 is outstanding. The commission of 43.75 is 25 % of the base.
    TripRow row;
    row.Date = 20260503;
    row.AccountID = "ACME";
    row.PickupTime = "22:00";
    row.DismissTime = "01:30";
    row.Amount = 175;
    row.Stop = 20;
    row.Toll = 6.5f;
    row.Gratuity = 26.25f;
    row.TotalAmount = 227.75f;
    row.LocationFrom = "1 Main St";
    row.LocationTo = "Pearson Airport";
    row.Passenger = "Smith, John";
    row.PaidYN = "PARTIAL";
    row.AmtPaid = "50";
    row.AmtOutstanding = "189.14";
    row.Region = "B Region";
    row.GratuityPC = "15";
    row.RegionRate = "50";
    row.DriverID = "Bob Driver";
    row.VehicleID = "Sedan";
    row.DriverCommission = 43.75;
    row.UserDefinedAmount4 = 5;
    row.UserDefinedRef1 = "Stop";
    row.UserDefinedRef2 = "Waiting";
    row.UserDefinedRef3 = "Toll";
    row.UserDefinedRef4 = "Meet & Greet";
    row.UserDefinedRef5 = "Airport Pickup";
    row.UserDefinedRef9 = "0";
    row.CardNumber = "4111111111111111";
    row.CardExpiry = "0927";
    row.TaxAmount = "11.39";
    row.OtherAmount1 = "0";
    return row;
}

} // namespace

class TestTripEditor : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Set once in initTestCase and shared by the tests, which is why init clears the options
    // before the next one.
    QWidget* options = nullptr;

    // The name must match the object name of the button exactly, because findChild gives null for
    // an unknown name and the callers use the result directly.
    QAbstractButton* Option(const char* name) { return options->findChild<QAbstractButton*>(name); }

    // Stores the row as a new order and returns its number, by which a test can open the trip
    // again.
    qint32 AddTrip(const TripRow& row)
    {
        QString error;
        const qint32 number = SaveOrderRecord("ADD", 0, row, &error);
        // QVERIFY2 leaves its function with a bare return, which does not compile in a function
        // that returns a number; the lambda gives it a void one. A failure is therefore recorded,
        // but AddTrip still goes on to return the number.
        [&] { QVERIFY2(number > 0, qPrintable(error)); }();
        return number;
    }

private slots:
    void initTestCase()
    {
        options = StartTripEditorCompany(service);
        // If this fails, Qt Test skips the test functions, so they can rely on the pointer.
        QVERIFY(options);
        RegisterTripWindows();
        RegisterWindow("frmBrowsePassPickupLoc", [] { return new CancelledPicker; });
    }

    void init()
    {
        ClearTripOptions(options);
        gstrTripEditMode = "A";
        // A copy number left by an earlier test would turn the opening of a stored trip into a
        // copy.
        TripListSelection::dblCopyTripNo = 0;
        TripListSelection::selectedTripText = nullptr;
        // Several tests count the prompts or read the first one, so none may be left from before.
        msgbox::ClearShown();
    }

    // ---- the rules -------------------------------------------------------------------------

    void lockRule_data()
    {
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<bool>("locked");
        // An outstanding amount of 0 locks a trip only if there was something to pay; otherwise a
        // trip without charges could not be edited. The invoice number "0" means no invoice, as
        // the empty text does.
        QTest::newRow("nothing owed on nothing") << "0.00"
                                                 << "0.00"
                                                 << "0" << false;
        QTest::newRow("fully paid") << "0.00"
                                    << "125.00"
                                    << "" << true;
        // An invoice number is enough on its own: the trip is locked although 50.00 is still owed.
        QTest::newRow("invoiced, owing") << "50.00"
                                         << "125.00"
                                         << "3007" << true;
        QTest::newRow("open") << "50.00"
                              << "125.00"
                              << "" << false;
    }
    void lockRule()
    {
        QFETCH(QString, outstanding);
        QFETCH(QString, total);
        QFETCH(QString, invoice);
        QFETCH(bool, locked);
        QCOMPARE(TripLocked(outstanding, total, invoice), locked);
    }

    void dateBoxes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("date");
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "05"
                                     << "03"
                                     << "05/03/2026";
        // The boxes go by position and not by their names: with the day first, txtMonth holds the
        // day "03" and txtDay the month "05".
        QTest::newRow("day first") << "DD/MM/YYYY"
                                   << "03"
                                   << "05"
                                   << "03/05/2026";
    }
    void dateBoxes()
    {
        QFETCH(QString, format);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, date);
        // 3 May 2026 stored, and picked.
        const TripDateBoxes stored = StoredTripDate(20260503, format);
        // The picker hands over day, month and year in that order whatever the format. The stored
        // form is one number, year * 10000 + month * 100 + day.
        const TripDateBoxes picked = PickedTripDate("03", "05", "2026", format);
        for (const TripDateBoxes& boxes : { stored, picked }) {
            QCOMPARE(boxes.txtMonth, first);
            QCOMPARE(boxes.txtDay, second);
            QCOMPARE(boxes.txtYear, QString("2026"));
            QCOMPARE(boxes.txtDate, date);
        }
    }

    void airportCharge()
    {
        // Label k belongs to amount k + 1, because amount 0 is the base. "Airport Meet" at label 3
        // thus has amount 4, which is taken, and "Airport Pickup" at label 4 has amount 5, which
        // is free.
        std::array<QString, 5> labels
            = { "Stop", "Waiting", "Toll", "Airport Meet", "Airport Pickup" };
        std::array<QString, 9> amounts = { ".00", ".00", ".00", ".00", "10.00", ".00" };
        // The first airport charge has an amount: the next one that is 0 takes the fee.
        QCOMPARE(AirportChargeBox(labels, amounts, "AIRPORT"), 5);
        amounts[5] = "3";
        // With both airport charges filled there is no box left, which is reported as -1.
        QCOMPARE(AirportChargeBox(labels, amounts, "AIRPORT"), -1);
        // The label is matched without regard to case, and the lowest free box wins: label 0 gives
        // amount 1.
        labels[0] = "airport parking";
        QCOMPARE(AirportChargeBox(labels, amounts, "AIRPORT"), 1);
    }

    // ---- the window ------------------------------------------------------------------------

    void newTripThroughTheRegistry()
    {
        // Turns null by itself when the window is destroyed, which makes the deletion after
        // closing visible to the test.
        QPointer<frmEdit> seen;
        QStringList amounts;
        // Registered ahead of ShowWindow, since a modal call does not return until the window has
        // closed. A failed check in here leaves only the callback, not the test function.
        OnNextModal([&](QDialog* dialog) {
            seen = qobject_cast<frmEdit*>(dialog);
            QVERIFY(seen);
            for (QLineEdit* box : seen->txtAmount)
                amounts << box->text();
            QCOMPARE(seen->cboRegions->currentText(), QString("A Region"));
            QCOMPARE(seen->txtRegionRate->text(), QString("50.00"));
            QCOMPARE(seen->cmdEdit->text(), QString("Add"));
            QCOMPARE(seen->lblTotalPlusGST->text(), QString("Total + 5% Tax"));
            QCOMPARE(seen->txtFederalTaxPC->text(), QString("5"));
            QCOMPARE(seen->Label24->text(), QString("/Hour"));
            QCOMPARE(seen->Label33->text(), QString("EUR"));
            QCOMPARE(seen->cboVehicle->currentText(), QString("-- Vehicle --"));
            QVERIFY(!seen->chkAirport->isChecked());
        });
        // Any number other than 0 will do; the check at the end expects the close to have reset
        // it.
        lngCrtAcctReservNum = 9;
        ShowWindow("frmEdit", ShowMode::Modal);
        // Compared outside the callback, so the test also fails if the callback never ran and the
        // list stayed empty.
        QCOMPARE(amounts, QStringList(9, ".00"));
        // Every opening loads afresh, and the close forgets the settled reservation.
        QTRY_VERIFY(!seen);
        QCOMPARE(lngCrtAcctReservNum, 0);
    }

    // The date is picked from a calendar that opens by the date boxes, never at a corner.
    void datePickerOpensByTheDateBoxes()
    {
        frmEdit w;
        w.Form_Activate();
        w.show();
        // The window must really be on the screen before positions are mapped to global
        // coordinates further down.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QRect shown;
        OnNextModal([&](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QString("frmCalendar"));
            // Recorded while the calendar is open, because the geometry is checked only after the
            // click has returned.
            shown = QRect(dialog->pos(), dialog->sizeHint());
            // A screenshot is saved only if the environment variable names a folder; the checks do
            // not depend on it.
            if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
                WaitUntilPlaced(dialog);
                DrawNow(dialog);
                dialog->screen()->grabWindow(0).save(
                    QDir(dir).filePath("tripeditor-datepicker.png"));
            }
        });
        w.cmdShowCalendar->click();
        const QRect boxes(w.txtMonth->mapToGlobal(QPoint(0, 0)), w.txtMonth->size());
        QVERIFY(w.screen()->availableGeometry().contains(shown));
        // QRect::bottom is the last row inside the rectangle, so the next free row is bottom + 1.
        // The calendar must touch the boxes without a gap or overlap, either right below them or
        // right above.
        QVERIFY(shown.top() == boxes.bottom() + 1 || shown.bottom() + 1 == boxes.top());
        // The left edge of the month box must lie within the width of the calendar; exact
        // alignment is not demanded, so the calendar may be shifted to stay on the screen.
        QVERIFY(shown.left() <= boxes.left() && shown.right() >= boxes.left());
    }

    void newTripInFlatRateMode()
    {
        // Set before the window is built, so that it already opens in flat mode: the rate is 45.00
        // where the hourly new trip shows 50.00, and the "/Hour" label is empty.
        Option("optModeFlatRate")->setChecked(true);
        frmEdit w;
        w.Form_Activate();
        QVERIFY(w.chkAirport->isChecked());
        QCOMPARE(w.Label24->text(), QString());
        QCOMPARE(w.txtRegionRate->text(), QString("45.00"));
    }

    void storedTripShowsItsAmounts_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("paid"); // paid, outstanding, pay status
        // With nothing received, the whole 239.14 is outstanding and the status goes back to NIL.
        QTest::newRow("edit") << false << QStringList { "50.00", "189.14", "PARTIAL" };
        // A copy is a new trip: the first one's receipts do not pay for it.
        QTest::newRow("copy") << true << QStringList { ".00", "239.14", "NIL" };
    }
    void storedTripShowsItsAmounts()
    {
        QFETCH(bool, copy);
        QFETCH(QStringList, paid);
        const qint32 number = AddTrip(StoredSample());
        // The number is captured by value because the callback stays in the global after this
        // function has ended, until init drops it.
        TripListSelection::selectedTripText = [number] { return QString::number(number); };
        TripListSelection::dblCopyTripNo = copy ? number : 0;
        // The mode is "U" for the copy as well. The copy number alone makes the editor load the
        // trip as a new one and switch the mode to "A", as checked below.
        gstrTripEditMode = "U";
        frmEdit w;
        w.Form_Activate();
        // Base, five extra charges, gratuity, subtotal and fuel surcharge. The base stays at the
        // stored 175.00 although the account has a discount of 10, so opening a trip does not take
        // the discount again.
        const QStringList expected
            = { "175.00", "20.00", ".00", "6.50", ".00", ".00", "26.25", "227.75", ".00" };
        for (int k = 0; k < 9; ++k)
            QCOMPARE(w.txtAmount[k]->text(), expected[k]);
        QCOMPARE(QStringList({ w.txtAmtPaid->text(), w.txtAmtOutstand->text(), w.txtPaidYN->text() }), paid);
        QCOMPARE(w.txtTotalPlusGST->text(), QString("239.14"));
        QCOMPARE(w.txtTaxAmount->text(), QString("11.39"));
        QCOMPARE(w.txtRegionRate->text(), QString("50.00"));
        QCOMPARE(w.txtDriverCommission->text(), QString("43.75"));
        QCOMPARE(w.txtHour->text(), QString("22"));
        QCOMPARE(w.txtDismissMin->text(), QString("30"));
        QCOMPARE(w.txtMonth->text(), QString("05"));
        QCOMPARE(w.txtDay->text(), QString("03"));
        QCOMPARE(w.txtDate->text(), QString("05/03/2026"));
        QCOMPARE(w.lblAccountName->text(), QString("Acme Ltd, Pat"));
        QCOMPARE(w.txtAccountDiscount->text(), QString("10"));
        QCOMPARE(w.cboRegions->currentText(), QString("B Region"));
        QCOMPARE(w.txtCreditCardNumber->text(), QString("4111111111111111"));
        QCOMPARE(w.txtExpiryDate->text(), QString("0927"));
        QCOMPARE(w.lblTotalPlusGST->text(), QString("Total + 5.000% Tax"));
        QCOMPARE(w.lblLastInvoice->text(), QString("Not Invoiced"));
        QVERIFY(w.cmdEdit->isEnabled());
        QVERIFY(!w.blnTripLocked);
        QCOMPARE(w.cmdEdit->text(), QString("Update"));
        QCOMPARE(gstrTripEditMode, QString(copy ? "A" : "U"));
        // The copy number is used up by the opening, so the next window does not copy the same
        // trip again.
        QCOMPARE(TripListSelection::dblCopyTripNo, 0.0);
        // A copy has no number until it is saved, hence 0 in the tab title.
        QCOMPARE(
            w.SSTab1->tabText(0),
            copy ? QString("Trip # 0 Details") : QString("Trip # %1 Details").arg(number));
    }

    void paidOrInvoicedTripIsLocked_data()
    {
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<int>("invoice");
        // One row for each way into the lock: nothing outstanding without an invoice, and an
        // invoice with money still outstanding.
        QTest::newRow("fully paid") << "0" << 0;
        QTest::newRow("invoiced") << "189.14" << 3007;
    }
    void paidOrInvoicedTripIsLocked()
    {
        QFETCH(QString, outstanding);
        QFETCH(int, invoice);
        TripRow row = StoredSample();
        row.AmtOutstanding = outstanding;
        const qint32 number = AddTrip(row);
        // The invoice number is written directly into the table after the trip has been saved.
        TripExec(QStringLiteral("UPDATE Invoices SET InvoiceNum = %1 WHERE OrderNum = %2")
                     .arg(invoice)
                     .arg(number));
        TripListSelection::selectedTripText = [number] { return QString::number(number); };
        gstrTripEditMode = "U";
        frmEdit w;
        // The window is shown rather than only activated, because isVisible on a child is false as
        // long as its window is hidden.
        w.show();
        QVERIFY(w.blnTripLocked);
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(w.lblOrderComplete->isVisible());
        // Neither the account check nor a repaint gives the save back.
        w.txtDate->setText("05/03/2026");
        // Leaving the account box with a known account enables the save on an open trip, as
        // unknownAccountAnsweredNo shows; the lock has to outweigh that.
        w.txtAccountID_LostFocus();
        w.repaint();
        QVERIFY(!w.cmdEdit->isEnabled());
        if (invoice)
            QCOMPARE(w.lblLastInvoice->text(), QString(" Invoice # 3007"));
    }

    void missingTripCannotBeSaved()
    {
        // A number that is not in the table. The prompt must name it, and the editor stays locked
        // so that an empty form cannot be saved over a trip.
        TripListSelection::selectedTripText = [] { return QString("987654"); };
        gstrTripEditMode = "U";
        frmEdit w;
        w.Form_Activate();
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(w.blnTripLocked);
        QVERIFY(msgbox::ShownPrompts().join(" ").contains("987654"));
    }

    // The data service stopped as the editor opens: it says so at once. A new trip keeps
    // what is typed and saves once the service is back; a stored trip cannot be saved.
    void openingWithoutService_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("new trip") << "A";
        QTest::newRow("stored trip") << "U";
    }
    void openingWithoutService()
    {
        QFETCH(QString, mode);
        // The trip has to be stored while the service still runs; it is stopped only just before
        // the window is built.
        const qint32 stored = AddTrip(StoredSample());
        TripListSelection::selectedTripText = [stored] { return QString::number(stored); };
        gstrTripEditMode = mode;
        service.stop();
        frmEdit w;
        w.Form_Activate();
        const QString unreachable
            = "The data service at http://" + service.host() + " cannot be reached.";
        // One failed opening gives a single message, however many lists the editor tries to load.
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts()[0].startsWith(unreachable));
        QVERIFY(w.StatusBar1->currentMessage().startsWith(unreachable));
        // Restarted on the same data directory, so the company and its trips are there again. This
        // comes before the early return, because later tests need the service too.
        QVERIFY(service.start(service.dataDir()));
        if (mode == "U") {
            QVERIFY(!w.cmdEdit->isEnabled());
            return;
        }
        QVERIFY(w.cmdEdit->isEnabled());
        // The date and the rate are typed by hand, as a user would do after an opening that could
        // load nothing.
        w.txtMonth->setText("05");
        w.txtDay->setText("04");
        w.txtYear->setText("2026");
        w.txtDate->setText("05/04/2026");
        w.txtRegionRate->setText("80.00");
        w.txtAmount[3]->setText("12.00");
        QueryResult before;
        GetOnlineRecords(gstrCompanyID, "SELECT Count(*) FROM Invoices", before);
        w.cmdEdit->click();
        QueryResult after;
        // Amount box 3 is stored as Toll. The sample trips have a toll of 6.50, so 12 singles out
        // the trip saved here.
        GetOnlineRecords(gstrCompanyID, "SELECT Count(*) FROM Invoices WHERE Toll = 12", after);
        QVERIFY2(after.Value(1, 1).toInt() >= 1, qPrintable(msgbox::ShownPrompts().join("; ")));
    }

    void standardTimeAcrossMidnight()
    {
        gTripDisplay.standardTime = true;
        frmEdit w;
        w.Form_Activate();
        // The 12-hour boxes stand where the 24-hour boxes stood.
        QCOMPARE(w.txtStdTime[0]->pos().x(), 100);
        // A negative x puts the 24-hour box outside the window, so it is out of sight while its
        // text can still be used.
        QVERIFY(w.txtHour->pos().x() < 0);
        QCOMPARE(w.cboAMPM[0]->font().family(), QString("Arial"));

        // 10:00 PM to 1:30 AM: 210 minutes at 50.00.
        w.txtStdTime[0]->setText("10");
        w.txtStdTime[1]->setText("0");
        w.cboAMPM[0]->setCurrentText("PM");
        w.txtStdTime[2]->setText("1");
        w.txtStdTime[3]->setText("30");
        w.cboAMPM[1]->setCurrentText("AM");
        // Pads the entries to two digits, "0" to "00" and "1" to "01", and prices the trip: 3.5
        // hours at 50.00 are 175.00.
        w.NormalizeStdTimes();
        QCOMPARE(w.txtStdTime[1]->text(), QString("00"));
        QCOMPARE(w.txtStdTime[2]->text(), QString("01"));
        QCOMPARE(w.txtAmount[0]->text(), QString("175.00"));
        // Fills the 24-hour boxes from the 12-hour ones: 10 PM becomes 22, and 1 AM stays 01. The
        // base must come out the same by either route, and 5 % tax on 175.00 gives 183.75.
        w.StdTimesTo24Hour();
        QCOMPARE(w.txtHour->text(), QString("22"));
        QCOMPARE(w.txtMinute->text(), QString("00"));
        QCOMPARE(w.txtDismissHr->text(), QString("01"));
        QCOMPARE(w.txtDismissMin->text(), QString("30"));
        QCOMPARE(w.txtPickup->text(), QString("22:00"));
        QCOMPARE(w.txtDismissTime->text(), QString("01:30"));
        QCOMPARE(w.txtAmount[0]->text(), QString("175.00"));
        QCOMPARE(w.txtTotalPlusGST->text(), QString("183.75"));
    }

    void twentyFourHourEntry()
    {
        frmEdit w;
        w.Form_Activate();
        w.txtAccountDiscount->setText("10");
        w.txtHour->setText("9");
        // Leaving the box adds the leading zero. The pickup text is then put together when the
        // minute changes, with no focus change needed.
        w.txtHour_LostFocus();
        QCOMPARE(w.txtHour->text(), QString("09"));
        w.txtMinute->setText("00");
        QCOMPARE(w.txtPickup->text(), QString("09:00"));
        w.txtDismissHr->setText("11");
        w.txtDismissMin->setText("00");
        // The dismiss minute shows the base before the discount until it is left.
        QCOMPARE(w.txtAmount[0]->text(), QString("100.00"));
        // Leaving the box applies the 10 % discount to two hours at 50.00: 100 - 10 = 90.
        w.txtDismissMin_LostFocus();
        QCOMPARE(w.txtAmount[0]->text(), QString("90.00"));
        QCOMPARE(w.txtDismissTime->text(), QString("11:00"));
    }

    void cancelledPassengerPickChangesNothing()
    {
        frmEdit w;
        w.Form_Activate();
        // "N/A" stands for no account, so the picker has to open with an empty filter, not with
        // this text.
        w.txtAccountID->setText("N/A");
        w.txtPassenger->setEditText("Doe, Jane");
        w.txtFrom->setText("1 Main St");
        // A leftover from an earlier pick. The editor must not copy it into the passenger box when
        // the picker is cancelled.
        gstrPassengerName = "Earlier, Pick";
        const int before = CancelledPicker::opened;
        w.cmdPassenger_Click();
        QCOMPARE(CancelledPicker::opened, before + 1);
        QCOMPARE(CancelledPicker::filterSeen, QString());
        QCOMPARE(w.txtPassenger->currentText(), QString("Doe, Jane"));
        QCOMPARE(w.txtFrom->text(), QString("1 Main St"));
        QCOMPARE(w.txtTo->text(), QString());
    }

    // The Driver box's arrow lists the employee drivers, as its "..." picker does.
    void driverListHoldsTheDrivers()
    {
        // One employee ("E") and one vendor ("V") in the same table; only the employee may appear
        // in the list.
        TripExec("INSERT INTO VendorMaster (VendorID, SearchType, FirstName, LastName) VALUES "
                 "('D1', 'E', 'Dee', 'Driver'), ('V1', 'V', 'Val', 'Vendor')");
        frmEdit w;
        w.Form_Activate();
        // Deleted as soon as the window has loaded its list, so other tests do not see these rows.
        // The checks below use the list already in memory.
        TripExec("DELETE FROM VendorMaster WHERE VendorID IN ('D1', 'V1')");
        QCOMPARE(w.cboDriverID->currentText(), QString()); // a new trip has no driver yet
        const int dee = w.cboDriverID->findText("Dee Driver");
        // Greater than 0 and not just found: the driver must not be the first entry of the list.
        QVERIFY(dee > 0);
        QCOMPARE(w.cboDriverID->findText("Val Vendor"), -1);
        w.cboDriverID->setCurrentIndex(dee);
        QCOMPARE(w.cboDriverID->currentText(), QString("Dee Driver"));
    }

    void passengerAddressFill()
    {
        // The apostrophe in O'Hara also tests the lookup by name, which has to escape it. The
        // second passenger has no city, so the address must appear without a trailing comma.
        TripExec("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, "
                 "SearchType, Address, City) VALUES ('P1', 'ACME', 'O''Hara', 'Kim', 'P', "
                 "'1 Bay St', 'Toronto'), ('P2', 'ACME', 'Other', 'Ann', 'P', '9 Elm Rd', '')");
        frmEdit w;
        w.Form_Activate();
        w.txtPassenger->setEditText("O'Hara, Kim");
        // The address goes to the first empty end of the trip: From for the first passenger, To
        // for the second.
        w.txtPassenger_Click();
        QCOMPARE(w.txtFrom->text(), QString("1 Bay St, Toronto"));
        w.txtPassenger->setEditText("Other, Ann");
        w.txtPassenger_Click();
        QCOMPARE(w.txtTo->text(), QString("9 Elm Rd"));
        // Both filled: nothing is read or changed.
        w.txtPassenger->setEditText("O'Hara, Kim");
        w.txtPassenger_Click();
        QCOMPARE(w.txtFrom->text(), QString("1 Bay St, Toronto"));
        QCOMPARE(w.txtTo->text(), QString("9 Elm Rd"));
    }

    void unknownAccountAnsweredNo()
    {
        frmEdit w;
        w.Form_Activate();
        w.txtAccountID->setText("NOPE");
        // Queued before the focus leaves the box, because the question is asked inside that call.
        msgbox::QueueAnswer(vbNo);
        w.txtAccountID_LostFocus();
        QCOMPARE(w.txtAccountID->text(), QString());
        // Without an account the trip cannot be saved, so declining also disables the save until a
        // known account is entered.
        QVERIFY(!w.cmdEdit->isEnabled());
        const auto shown = msgbox::Shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().prompt, QString("This account does not exist.\nAdd it now?"));
        QCOMPARE(shown.first().title, QString("Unknown Account"));

        // A known account fills empty percentages and keeps typed ones.
        w.txtDate->setText("05/03/2026");
        w.txtAccountID->setText("ACME");
        w.txtGratuityPC->setText("12");
        // The account offers its own percentages, but the typed 12 is kept and only the empty
        // discount box takes the 10.
        w.txtAccountID_LostFocus();
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(w.lblAccountName->text(), QString("Acme Ltd, Pat"));
        QCOMPARE(w.txtGratuityPC->text(), QString("12"));
        QCOMPARE(w.txtAccountDiscount->text(), QString("10"));
    }

    void airportButton()
    {
        frmEdit w;
        w.Form_Activate();
        // An extra charge that is already there, to show that the airport fee leaves the other
        // boxes alone.
        w.txtAmount[1]->setText("12.00");
        w.cmdAirplaneFROM_Click();
        QCOMPARE(w.txtFrom->text(), QString("Airport"));
        QCOMPARE(w.txtAmount[5]->text(), QString("25.00"));
        for (int k : { 1, 2, 3, 4 })
            QCOMPARE(w.txtAmount[k]->text(), QString(k == 1 ? "12.00" : ".00"));
        // A second press finds the charge taken.
        w.cmdAirplaneFROM_Click();
        QCOMPARE(w.txtAmount[4]->text(), QString(".00"));
        w.cmdAirplaneTO_Click();
        QCOMPARE(w.txtTo->text(), QString("Airport"));
        w.txtFrom->setText("12 Main St");
        // Swaps both ends, so neither text may be lost on the way.
        w.cmdSwitch_Click();
        QCOMPARE(w.txtFrom->text(), QString("Airport"));
        QCOMPARE(w.txtTo->text(), QString("12 Main St"));
    }

    void calculatorAndMap()
    {
        frmEdit w;
        w.Form_Activate();
        // While this object lives, launches are recorded and no real program or browser is
        // started.
        launcher::Recording recording;
        w.mnuCalculator_Click();
        w.txtTo->setText("12 Main St");
        w.imgMapTO_Click();
        w.txtFrom->setText("Airport");
        w.imgMapFROM_Click();
        const auto launches = recording.launches();
        // Three clicks but two launches: "Airport" is not an address to look up, so that map click
        // does nothing and shows no message.
        QCOMPARE(launches.size(), 2);
        QCOMPARE(launches[0].program, QString("galculator"));
        QCOMPARE(launches[1].document, MapPageUrl("12 Main St", "Hamilton", "ON", "Canada"));
        QVERIFY(msgbox::Shown().isEmpty());

        // From here on a launch reports failure, and the user must be told which program did not
        // start.
        recording.setResult(false);
        w.mnuCalculator_Click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("galculator"));
    }

    void overrideTax()
    {
        frmEdit w;
        w.Form_Activate();
        w.txtAmount[1]->setText("100");
        // Leaving the box sets off the recalculation. The base is zero, so the total is 100 plus 5
        // % tax.
        w.txtAmount_LostFocus(1);
        QCOMPARE(w.txtTotalPlusGST->text(), QString("105.00"));
        // An entry that is not a number is refused and the old rate stays.
        msgbox::QueueInput("abc");
        w.mnuEditOverridetax_Click();
        QCOMPARE(w.txtFederalTaxPC->text(), QString("5"));
        msgbox::QueueInput("7");
        // The new rate takes effect at once, in the total (100 + 7) and in its label, without
        // leaving any box.
        w.mnuEditOverridetax_Click();
        QCOMPARE(w.txtFederalTaxPC->text(), QString("7"));
        QCOMPARE(w.txtTotalPlusGST->text(), QString("107.00"));
        QCOMPARE(w.lblTotalPlusGST->text(), QString("Total + 7% Tax"));
    }
};

TAVELLE_TEST_MAIN(TestTripEditor)
#include "tst_tripeditor.moc"
