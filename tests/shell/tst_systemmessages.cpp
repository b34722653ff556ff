/*
 * Fills one company with rows on both sides of each limit the notices use, leaves a second one
 * empty, and compares the window's text with the exact result. A fixed clock and a day-first date
 * format make that text repeatable. The tests share the service, the two companies and the stored
 * check box setting, so a test that changes the data has to put it back. The remaining tests cover
 * the month arithmetic, the setting and the rebuild when the window is activated.
 */
#include "boxscreen.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmSystemMessages.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "programkeys.h"
#include "testenv.h"
#include "usersettings.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// The default "(missing)" keeps a setting that was not found apart from one stored as "0" or "1".
QString Stored()
{
    return GetSetting(kSettingsTitle, "Settings", "SystemMessages", "(missing)");
}

} // namespace

class TestSystemMessages : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;
    QString m_full; // a company with something for every check
    QString m_empty;

    // Runs one statement against the full company. A failed check leaves only this helper, so the
    // caller goes on with its next statement while the test is already marked as failed.
    void Exec(const QString& sql)
    {
        const QString reply = ExecuteOnlineSQL(m_full, sql);
        QVERIFY2(reply.startsWith("OK"), qPrintable(sql + " -> " + reply));
    }

    // The caller gets a window without a parent and has to delete it, unless its Close button does
    // so.
    frmSystemMessages* Shown()
    {
        auto* window = new frmSystemMessages;
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_full = m_service.createCompany();
        m_empty = m_service.createCompany();
        QVERIFY(!m_full.isEmpty() && !m_empty.isEmpty());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The list needs its full length first, since assigning to an index past the end of a
        // QStringList is not allowed.
        gastrMessages = QStringList(300, QString());
        gastrMessages[277] = "You have";
        gastrMessages[278] = "new web reservations.";
        gastrMessages[279] = "trips not yet invoiced as of";
        gastrMessages[280] = "reservations for today.";
        gastrMessages[281] = "failed e-mails waiting to be resent.";
        gastrMessages[282] = "Vehicles due for service";
        gastrMessages[283] = "Drivers not yet paid for";
        // Today is 18 March 2026 for the whole run, which makes February the month whose drivers
        // are checked for payment.
        SetClock([] { return QDateTime(QDate(2026, 3, 18), QTime(10, 0)); });
        // Day first on screen; the statements stay month first.
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });

        // Web orders: two; today: one at midnight and one with a time of day.
        Exec("INSERT INTO Reservations (ID, UserDefinedRef6, EventDate) "
             "VALUES (1, 'Y', #03/18/2026 09:15:00#)");
        // Dated after today, so it counts as a web reservation but not as one for today.
        Exec("INSERT INTO Reservations (ID, UserDefinedRef6, EventDate) "
             "VALUES (2, 'Y', #03/20/2026#)");
        Exec("INSERT INTO Reservations (ID, UserDefinedRef6, EventDate) "
             "VALUES (3, 'N', #03/18/2026#)");
        // One minute before midnight of the day before, so it falls just outside today. Rows 1 and
        // 3 make the two reservations for today.
        Exec("INSERT INTO Reservations (ID, UserDefinedRef6, EventDate) "
             "VALUES (4, '', #03/17/2026 23:59:00#)");
        // A lower-case 'y' counts too, which brings the web reservations to three: rows 1, 2 and
        // 5.
        Exec("INSERT INTO Reservations (ID, UserDefinedRef6, EventDate) "
             "VALUES (5, 'y', #03/19/2026#)");
        // Trips: two not invoiced; an empty invoice number is not "not invoiced".
        // February's trips carry their commission payable (the last column) once paid: Bob's
        // was made on 1 March, which pays February all the same; Ann's and Pat's carry none.
        const char* trips[][4] = { { "20260210", "Ann Lee", "0", "0" },
            { "20260228", "Bob Ray", "7", "3" }, { "20260201", "Dan Fox", "7", "1" },
            { "20260227", "Eve Gray", "7", "2" }, { "20260131", "Cy Dee", "0", "0" },
            { "20260301", "Fay Hu", "NULL", "0" }, { "20260210", "Ann Lee", "8", "0" },
            { "20260214", "Pat O''Neil", "9", "NULL" } };
        // Orders are numbered in list order. Those with invoice number 0 are 1 (Ann) and 5 (Cy),
        // which gives the expected two; order 6 has NULL and is not counted.
        int order = 1;
        for (const auto& trip : trips)
            Exec(QString("INSERT INTO Invoices (OrderNum, [Date], DriverID, InvoiceNum, "
                         "CommissionPaymentID) VALUES (%1, %2, '%3', %4, %5)")
                     .arg(order++)
                     .arg(trip[0], trip[1], trip[2], trip[3]));
        // First and last name joined by a space match the DriverID of the trips. The doubled quote
        // is SQL's escape and reads back as O'Neil.
        const char* vendors[][3]
            = { { "ANN", "Ann", "Lee" }, { "BOB", "Bob", "Ray" }, { "CY", "Cy", "Dee" },
                  { "DAN", "Dan", "Fox" }, { "EVE", "Eve", "Gray" }, { "FAY", "Fay", "Hu" },
                  { "PAT", "Pat", "O''Neil" } };
        for (const auto& vendor : vendors)
            Exec(QString("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) "
                         "VALUES ('%1', '%2', '%3', 'E')")
                     .arg(vendor[0], vendor[1], vendor[2]));
        // Paid on the first day, late on the last day, and in March; Ann's line of February
        // paid January's trips, not February's.
        Exec("INSERT INTO APLedger (DocumentNumber, Payee, DateCreated) "
             "VALUES (5, 'ANN', #02/05/2026#)");
        // Document numbers 1, 2 and 3 are the payment numbers on the February trips of Dan, Eve
        // and Bob. Number 5, Ann's, is on no trip, so she stays unpaid.
        Exec("INSERT INTO APLedger (DocumentNumber, Payee, DateCreated) "
             "VALUES (1, 'DAN', #02/01/2026#)");
        Exec("INSERT INTO APLedger (DocumentNumber, Payee, DateCreated) "
             "VALUES (2, 'EVE', #02/28/2026 17:30:00#)");
        Exec("INSERT INTO APLedger (DocumentNumber, Payee, DateCreated) "
             "VALUES (3, 'BOB', #03/01/2026#)");
        // A ledger line without a payee must not disturb the list of unpaid drivers.
        Exec("INSERT INTO APLedger (DocumentNumber, Payee, DateCreated) "
             "VALUES (4, NULL, #02/10/2026#)");
        Exec("INSERT INTO FailedEmail (MessageType, EmailAddress) VALUES ('INV', 'a@b.c')");
        // V1 and V2 are added without a Status and are still expected in the list, as is V4 with
        // Status 1.
        Exec("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('V1', 'Lincoln Town Car')");
        Exec("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('V2', 'Cadillac Escalade')");
        Exec("INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo, ServiceDate, ServiceType) "
             "VALUES ('V1', 1, #02/14/2026#, 'Oil change')");
        Exec("INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo, ServiceDate, ServiceType) "
             "VALUES ('V2', 1, #03/02/2026#, 'Brakes')");
        // Set inactive: not listed.
        Exec("INSERT INTO VehicleMaster (Vehicle, Description, Status) VALUES ('V3', 'Old Sedan', 0)");
        Exec("INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo, ServiceDate, ServiceType) "
             "VALUES ('V3', 1, #02/20/2026#, 'Tyres')");
        Exec("INSERT INTO VehicleMaster (Vehicle, Description, Status) VALUES ('V4', 'Active Van', 1)");
        Exec("INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo, ServiceDate, ServiceType) "
             "VALUES ('V4', 1, #02/21/2026#, 'Wipers')");
    }

    // Runs before each test, because nothingToSay() switches to another company.
    void init() { gstrCompanyID = m_full; }

    void noticeText()
    {
        QPointer<frmSystemMessages> window = Shown();
        // The vehicles come in order of description, not of number or date. Ann has two unpaid
        // February trips but is named once, and Pat's NULL payment number counts as unpaid just as
        // 0 does.
        const QString expected = "~ You have 3 new web reservations.\r\n\r\n"
                                 "~ You have 2 trips not yet invoiced as of 18/03/2026\r\n\r\n"
                                 "~ You have 2 reservations for today.\r\n\r\n"
                                 "~ You have 1 failed e-mails waiting to be resent.\r\n\r\n"
                                 "~ Vehicles due for service: \r\n"
                                 "\t * Active Van\t21/02/2026\tWipers\r\n"
                                 "\t * Cadillac Escalade\t02/03/2026\tBrakes\r\n"
                                 "\t * Lincoln Town Car\t14/02/2026\tOil change\r\n\r\n\r\n"
                                 "~ Drivers not yet paid for FEBRUARY: \r\n"
                                 "\t* Ann Lee\r\n"
                                 "\t* Pat O'Neil\r\n";
        QCOMPARE(window->NoticeText(), expected);
        // The text widget hands its line ends back as a bare line feed, so the expected text is
        // converted before the comparison.
        QCOMPARE(window->txtMessages->toPlainText(), QString(expected).replace("\r\n", "\n"));
        QVERIFY(window->txtMessages->isReadOnly());
        SaveWindowScreen(window, "systemmessages-unpaiddrivers");
        delete window;
    }

    void nothingToSay_data()
    {
        QTest::addColumn<QString>("company");
        QTest::newRow("empty tables") << "empty";
        // With a company the service does not know, the window must stay empty instead of showing
        // an error as its text.
        QTest::newRow("unknown company") << "nosuchcompany";
    }
    void nothingToSay()
    {
        QFETCH(QString, company);
        gstrCompanyID = company == "empty" ? m_empty : company;
        QPointer<frmSystemMessages> window = Shown();
        QCOMPARE(window->NoticeText(), QString());
        QCOMPARE(window->txtMessages->toPlainText(), QString());
        delete window;
    }

    void previousMonthAcrossTheYear()
    {
        // The month before January lies in the previous year: 5 January 2026 has to give 1 to 31
        // December 2025, written as the year-month-day numbers that the trips use.
        const QString sql = UnpaidDriversSQL(QDate(2026, 1, 5));
        QVERIFY(sql.contains("BETWEEN 20251201 AND 20251231"));
        SystemNotices notices;
        notices.unpaidDrivers = { "Ann Lee" };
        // February has no 31st, so going back one month from 31 March must still land in February
        // and not slip back into March.
        QVERIFY(SystemMessagesText(notices, QDate(2026, 3, 31), "MM/DD/YYYY")
                    .startsWith("~ Drivers not yet paid for FEBRUARY: \r\n"));
    }

    void checkBoxFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shows");
        // Only an empty setting or one equal to the number 1 shows the messages. "1.0" passes, so
        // the value is compared as a number and not as text.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("one as decimal") << "1.0" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("two") << "2" << false;
        QTest::newRow("word") << "yes" << false;
    }
    void checkBoxFollowsTheSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shows);
        // The rule is tried on its own first and then through the window, so a failure tells which
        // of the two is wrong.
        QCOMPARE(ShowsSystemMessages(stored), shows);
        SaveSetting(kSettingsTitle, "Settings", "SystemMessages", stored);
        QPointer<frmSystemMessages> window = Shown();
        QCOMPARE(window->chkSystemMessages->isChecked(), shows);
        delete window;
    }

    void closeStoresTheSetting()
    {
        SaveSetting(kSettingsTitle, "Settings", "SystemMessages", "1");
        QPointer<frmSystemMessages> window = Shown();
        window->chkSystemMessages->setChecked(false);
        window->close(); // not the Close button: nothing is stored
        QCOMPARE(Stored(), QString("1"));

        window = Shown();
        window->chkSystemMessages->setChecked(false);
        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        // The window is not gone the moment the click returns, so the check lets events run until
        // the guarded pointer turns null.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(Stored(), QString("0"));

        window = Shown();
        // The box must come up cleared from the stored "0". Ticking it again then proves that both
        // states are written.
        QVERIFY(!window->chkSystemMessages->isChecked());
        window->chkSystemMessages->setChecked(true);
        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        QCOMPARE(Stored(), QString("1"));
    }

    void returningToTheWindowRebuildsTheText()
    {
        QPointer<frmSystemMessages> window = Shown();
        QVERIFY(window->NoticeText().contains("You have 1 failed e-mails"));
        Exec("INSERT INTO FailedEmail (MessageType, EmailAddress) VALUES ('INV', 'd@e.f')");
        // Events passed to sendEvent() are handled before it returns and are not taken over, so
        // one event on the stack can be sent twice and the text checked right after.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        QApplication::sendEvent(window, &activate);
        QVERIFY(window->NoticeText().contains("You have 2 failed e-mails"));
        // The window's text counts one failed e-mail elsewhere in these tests, so the extra row
        // has to go again.
        Exec("DELETE FROM FailedEmail WHERE EmailAddress = 'd@e.f'");
        delete window;
    }
};

TAVELLE_TEST_MAIN(TestSystemMessages)
#include "tst_systemmessages.moc"
