/*
 * Drives the reservation editor through its own boxes and buttons, then compares the dialog
 * result, the prompts shown and the row left in the Reservations table. initTestCase starts the
 * company, fixes the message texts and loads an options window whose check boxes the tests flip.
 * init runs before each test function and each data row, emptying the table and the prompt list.
 * An answer is queued before the click that raises its question.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "discardguard.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "reservationwindows.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QtTest>

class TestEditorSave : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Both boxes are created by the frmOptions factory in initTestCase and owned by the widget it
    // returns. init does not reset them, so a tick carries over into the next test.
    QCheckBox* chkDateConflictErrType = nullptr;
    QCheckBox* chkPromptSendResConfirm = nullptr;

    // The column name goes into the SQL as it stands, so pass only literal names. A number with no
    // row is expected to give an empty string; rejectedSaveKeepsTheWindow relies on that.
    QString Stored(int id, const char* column)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT %1 FROM Reservations WHERE ID = %2").arg(column).arg(id), rows);
        return rows.Value(1, 1);
    }

    // A new reservation of the driver on 07/04/2026 from 09:00, typed as a user would.
    void Fill(frmEditReservations& w, const QString& email)
    {
        w.txtEventDate->setText("07/04/2026");
        // Only the hour is typed: the save is expected to store 09:00, and an end of 10:00 that
        // nobody typed.
        w.txtPickupTime[0]->setText("9");
        w.Text1[1]->setText("Mary");
        w.txtPassenger[0]->setEditText("O'Neil, Pat");
        w.cboDriverID->setEditText("Pat O'Neil");
        w.cboEmail->setEditText(email);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // The tests compare prompts, statuses and box texts with these exact words, so a text
        // changed here must change there too.
        SetMessages({
            { 148, "-- Driver --" },
            { 149, "Send the confirmation now?" },
            { 150, "Confirmation" },
            { 151, "Order Created" },
            { 157, "-- Vehicle --" },
            { 195, "Driver already booked" },
            { 198, "Conflict found. Save anyway?" },
            { 199, "Conflict" },
        });
        gstrUserID = "DISPATCH1";
        RegisterWindow("frmOptions", [this] {
            auto* options = new QWidget;
            chkDateConflictErrType = new QCheckBox(options);
            chkDateConflictErrType->setObjectName("chkDateConflictErrType");
            chkPromptSendResConfirm = new QCheckBox(options);
            chkPromptSendResConfirm->setObjectName("chkPromptSendResConfirm");
            return options;
        });
        // Registration has to come first, because loading the window is what fills the two check
        // box pointers.
        QVERIFY(LoadWindow("frmOptions"));
        RegisterReservationWindows();
    }
    void init()
    {
        // This is static: the 7 set by answerLapsesWhenTheJobChanges would otherwise still be
        // there when a later test opens its window for a new reservation.
        frmEditReservations::lngReserv = 0;
        msgbox::ClearShown();
        // Fill books the same driver, date and hour each time, so a row left by one save would
        // raise a conflict in the next.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
    }

    void saveAsksOnlyWithAddressAndOptionOff_data()
    {
        QTest::addColumn<QString>("email");
        // True means the option box is ticked, and a ticked box suppresses the question.
        QTest::addColumn<bool>("doNotPrompt");
        QTest::addColumn<bool>("asked");
        QTest::newRow("address, option off") << "Mary <m@x.com>" << false << true;
        QTest::newRow("address, option on") << "Mary <m@x.com>" << true << false;
        QTest::newRow("no address") << "" << false << false;
    }
    void saveAsksOnlyWithAddressAndOptionOff()
    {
        QFETCH(QString, email);
        QFETCH(bool, doNotPrompt);
        QFETCH(bool, asked);
        chkPromptSendResConfirm->setChecked(doNotPrompt);
        frmEditReservations w;
        Fill(w, email);
        if (asked)
            msgbox::QueueAnswer(vbNo);
        w.cmdSave->click();
        QCOMPARE(msgbox::ShownPrompts(),
            asked ? QStringList { "Send the confirmation now?" } : QStringList {});
        // Answering No declines only the confirmation; the reservation is saved and the window
        // accepted all the same.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const int id = w.CurrentReservID();
        QCOMPARE(Stored(id, "txtPickupTime1"), QString("09:00"));
        QCOMPARE(Stored(id, "FinalDismiss"), QString("10:00"));
        QCOMPARE(Stored(id, "txtPassenger1"), QString("O'Neil, Pat"));
        QCOMPARE(Stored(id, "DriverID"), QString("Pat O'Neil"));
        QCOMPARE(w.txtPickupTime[4]->text(), QString("10:00"));
    }

    // With the option ticked a driver conflict is an error, not a question. The new job runs 09:00
    // to 10:00 and reservation 5 runs 09:30 to 10:30, so they overlap for half an hour.
    void rejectedSaveKeepsTheWindow()
    {
        chkDateConflictErrType->setChecked(true);
        // The doubled apostrophe is SQL quoting; the stored driver is Pat O'Neil, equal to the
        // name Fill types.
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, DriverID) "
            "VALUES (5, '07/04/2026', '09:30', '10:30', 'Pat O''Neil')");
        frmEditReservations w;
        Fill(w, "Mary <m@x.com>");
        w.cmdSave->click();
        QCOMPARE(w.result(), 0);
        // The window is never shown here, so isVisible would be false for any child; isVisibleTo
        // asks only whether the label itself is hidden.
        QVERIFY(w.lblErrors->isVisibleTo(&w));
        QCOMPARE(w.lblErrors->text(),
            QString("Driver already booked It is booked on reservation 5, 07/04/2026, 09:30 to "
                    "10:30."));
        QVERIFY(msgbox::Shown().isEmpty());
        QVERIFY(Stored(w.CurrentReservID(), "ID").isEmpty());
        // The boxes keep their single apostrophes for the next try.
        QCOMPARE(w.txtPassenger[0]->currentText(), QString("O'Neil, Pat"));
        chkDateConflictErrType->setChecked(false);
    }

    // "Save anyway?" answered No: the buttons stay where they were, and Close asks before
    // the typed reservation goes; a three-letter state is kept whole.
    void conflictAnsweredNoThenClose()
    {
        // Unticked, the same overlap becomes a question. It is set here as well because a failed
        // check in the test before returns ahead of its own reset.
        chkDateConflictErrType->setChecked(false);
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, DriverID) "
            "VALUES (900, '07/04/2026', '09:30', '10:30', 'Pat O''Neil')");
        frmEditReservations w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Fill(w, "");
        // Key clicks pass through the box's key handling as real typing does, which setText would
        // bypass.
        QTest::keyClicks(w.Text1[5], "QLD");
        QCOMPARE(w.Text1[5]->text(), QString("QLD"));
        // Both positions are taken before the error label appears, in window coordinates, to
        // compare with those after the refused save.
        const QPoint save = w.cmdSave->mapTo(&w, QPoint());
        const QPoint close = w.cmdCancel->mapTo(&w, QPoint());
        msgbox::QueueAnswer(vbNo);
        w.cmdSave->click();
        // The prompt may open with details of the conflict, so only its end is compared. value(0)
        // gives an empty string when nothing was shown, which fails the check without an index
        // error.
        QVERIFY2(msgbox::ShownPrompts().value(0).endsWith("Conflict found. Save anyway?"),
            qPrintable(msgbox::ShownPrompts().join('|')));
        QVERIFY(w.lblErrors->isVisible());
        // Showing the label only schedules a new layout. Without forcing it now, the old positions
        // would be read and the comparison would prove nothing.
        w.layout()->activate();
        QCOMPARE(w.cmdSave->mapTo(&w, QPoint()), save);
        QCOMPARE(w.cmdCancel->mapTo(&w, QPoint()), close);

        // No keeps the window open with its text, so the same window can be saved below.
        msgbox::QueueAnswer(vbNo);
        w.cmdCancel->click();
        QCOMPARE(msgbox::ShownPrompts().value(1), DiscardQuestion(w.windowTitle()));
        QVERIFY(w.isVisible());
        // One answer is enough: Yes accepts the conflict, and with no e-mail address the
        // confirmation question is not asked.
        msgbox::QueueAnswer(vbYes);
        w.cmdSave->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Stored(w.CurrentReservID(), "txtBillToProvince"), QString("QLD"));
    }

    // Close on what the window filled in itself asks nothing.
    void closeUntouchedAsksNothing()
    {
        frmEditReservations w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cmdCancel->click();
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
    }

    // "shown" is the text left in the 12-hour box and "saved" the 24-hour value derived from it:
    // 2:30 PM gives 14:30, and 12:15 AM gives 00:15. Hours outside 1 to 12 leave the derived value
    // empty and turn the box red.
    void twelveHourBoxes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amPm");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("red");
        QTest::newRow("afternoon") << "2:30"
                                   << "PM"
                                   << "02:30"
                                   << "14:30" << false;
        QTest::newRow("midnight") << "12:15"
                                  << "AM"
                                  << "12:15"
                                  << "00:15" << false;
        QTest::newRow("hour 13 refused") << "13:00"
                                         << "PM"
                                         << "13:00"
                                         << "" << true;
        QTest::newRow("hour 0 refused") << "0:30"
                                        << "AM"
                                        << "00:30"
                                        << "" << true;
    }
    void twelveHourBoxes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, amPm);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        QFETCH(bool, red);
        SetDisplayOptionsProvider([] {
            DisplayOptions o;
            o.standardTime = true;
            return o;
        });
        frmEditReservations w;
        w.cboAMPM[1]->setCurrentIndex(w.cboAMPM[1]->findText(amPm));
        w.txtPickupTime[6]->setText(typed);
        // Called directly because setText does not emit editingFinished. Index 1 ties together
        // this AM/PM box, typed box 6 and derived box 1.
        w.cboAMPM_Click(1);
        // Cleared before the comparisons, since a failing one returns at once and would leave the
        // 12-hour display on for later tests.
        SetDisplayOptionsProvider({});
        QCOMPARE(w.txtPickupTime[6]->text(), shown);
        QCOMPARE(w.txtPickupTime[1]->text(), saved);
        QCOMPARE(frmEditReservations::BackColor(w.txtPickupTime[6]),
            red ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }

    // A driver's answer is to the job as it was sent: once the job's time, date, address or
    // driver changes, the reservation shows as not dispatched and the dispatcher is told.
    void answerLapsesWhenTheJobChanges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box"); // which box changes
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosenStatus"); // empty: the status as loaded
        QTest::addColumn<QString>("saved");
        QTest::newRow("accepted, time moved") << "Accepted" << "time" << "15:00" << "" << "Order Created";
        // The same time is typed again, so what counts is a changed value, not a touched box.
        QTest::newRow("accepted, nothing changed") << "Accepted" << "time" << "14:00" << "" << "Accepted";
        QTest::newRow("on route, date moved") << "On Route" << "date" << "07/05/2026" << "" << "Order Created";
        QTest::newRow("dispatched, address changed") << "Dispatched" << "from" << "1 New St" << "" << "Order Created";
        QTest::newRow("declined, other driver") << "Declined" << "driver" << "Ann Lee" << "" << "Order Created";
        QTest::newRow("accepted, only the passenger") << "Accepted" << "passenger" << "Someone" << "" << "Accepted";
        // A completed job keeps its status even when its time is corrected.
        QTest::newRow("completed, time corrected") << "Job Completed" << "time" << "15:00" << "" << "Job Completed";
        QTest::newRow("status chosen by the user") << "Accepted" << "time" << "15:00" << "Accepted again" << "Accepted again";
    }
    void answerLapsesWhenTheJobChanges()
    {
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, chosenStatus);
        QFETCH(QString, saved);
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, txtFirstName, "
            "txtAddressFrom1, DriverID, UserDefinedRef11) VALUES (7, '07/04/2026', '14:00', '15:00', "
            "'Mary', '5 Old St', 'Pat O''Neil', '" + status + "')");
        // Set before the window is constructed, which then opens reservation 7 instead of a new
        // one.
        frmEditReservations::lngReserv = 7;
        frmEditReservations w;
        QCOMPARE(w.cboStatus->currentText(), status);
        if (box == "time")
            w.txtPickupTime[0]->setText(typed);
        else if (box == "date")
            w.txtEventDate->setText(typed);
        else if (box == "from")
            w.txtPickupInfo[0]->setText(typed);
        else if (box == "driver")
            w.cboDriverID->setEditText(typed);
        else
            w.txtPassenger[0]->setEditText(typed);
        if (!chosenStatus.isEmpty())
            w.cboStatus->setEditText(chosenStatus);
        // The message is due only when the window itself replaced the status. In the last row
        // Accepted also becomes something else, but the user chose it, so nothing is said.
        const bool told = saved != status && chosenStatus.isEmpty();
        if (told)
            msgbox::QueueAnswer(vbOK);
        w.cmdSave->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Stored(7, "UserDefinedRef11"), saved);
        QCOMPARE(w.cboStatus->currentText(), saved);
        QCOMPARE(msgbox::ShownPrompts(),
            told ? QStringList { "Reservation 7 has changed since it was dispatched, so \"" + status
                       + "\" no longer holds for it: its status is now \"Order Created\". "
                         "Dispatch it again." }
                 : QStringList {});
    }

    // One click on Save in an untouched window must mark every one of these boxes in the same
    // pass, not one per attempt.
    void missingFieldsMarkedAtOnce()
    {
        frmEditReservations w;
        w.cmdSave->click();
        QCOMPARE(w.result(), 0);
        QVERIFY(w.lblErrors->isVisibleTo(&w));
        const QColor red(255, 0, 0);
        QCOMPARE(frmEditReservations::BackColor(w.txtEventDate), red);
        QCOMPARE(frmEditReservations::BackColor(w.txtPickupTime[0]), red);
        QCOMPARE(frmEditReservations::BackColor(w.txtPickupTime[5]), red);
        QCOMPARE(frmEditReservations::BackColor(w.Text1[1]), red);
        QCOMPARE(w.txtAccountID->text(), QString("N/A"));
        QCOMPARE(w.cboDriverID->currentText(), QString("-- Driver --"));
    }
};

TAVELLE_TEST_MAIN(TestEditorSave)
#include "tst_editorsave.moc"
