/*
 * Checks how a commission payable is written, listed and deleted, against a data service that is
 * started once and shared by the whole class. Before each test, init() calls ResetPayables() and
 * adds the same six trips, so expected totals and stamps can be worked out from that one set. A
 * test calls the module, mostly through Create(), then reads the ledger, the payment header and
 * the trips' stamps back with SQL, because these three have to agree. Refusals and triggers set up
 * in the service are taken away within the test, before the next one uses the service.
 */
#include "directwrite.h"
#include "globals.h"
#include "modCommissionPayable.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modPayables.h"
#include "modPaymentRecord.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "testenv.h"

#include <QtTest>

namespace {

// The apostrophe would end an SQL string literal early if the name went into a statement
// unescaped, so a payment that reads back as Ann O'Able also proves the quoting.
const QString kDriver = "Ann O'Able";

// Today is fixed at 15 December 2026, so stored dates do not depend on the day of the run. Both
// dates must be written in the order that format names: 01/11/2026 is 1 November only with
// DD/MM/YYYY.
CommissionOutcome Create(const QString& from, const QString& to, const char* format = "MM/DD/YYYY")
{
    return WriteCommissionPayable(
        { kDriver, from, to }, QString::fromLatin1(format), QDate(2026, 12, 15), "Open");
}

} // namespace

class TestCommissionPayable : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    // Qt Test runs no test function when this one fails, so a service that does not start is
    // reported once.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
    }

    // Runs before each data row too, so both rows of createsOnePayable() start at payment number 1
    // with trips 1 and 2 unpaid.
    void init()
    {
        msgbox::ClearShown();
        ResetPayables();
        UseDateFormat("MM/DD/YYYY");
        // The third argument is the day of November 2026 and the fourth the commission. Trips 1
        // and 2 are what a November payable takes: 10.5 + 5.25 = 15.75.
        AddTrip(1, kDriver, 3, 10.5);
        AddTrip(2, kDriver, 30, 5.25, "~FARMOUT~"); // counted here, left out of the report
        AddTrip(3, kDriver, 12, 40, "GONE"); // no account row: neither paid nor stamped
        AddTrip(4, kDriver, 14, 7, "ACME", 99); // paid before
        AddTrip(5, "Bob Baker", 10, 20);
        AddTrip(6, kDriver, 31, 1); // 20261131: after 20261130, before today
    }

    // The ledger line, the header and the stamps cover the same trips; a rerun finds
    // nothing, in either date order.
    void createsOnePayable_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Both rows mean 1 to 30 November 2026, so they share the expected results. Read in the
        // wrong order, 11/01/2026 would be 11 January and 30/11/2026 no date.
        QTest::newRow("month first") << "MM/DD/YYYY"
                                     << "11/01/2026"
                                     << "11/30/2026";
        QTest::newRow("day first") << "DD/MM/YYYY"
                                   << "01/11/2026"
                                   << "30/11/2026";
    }
    void createsOnePayable()
    {
        QFETCH(QString, format);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The bytes need a variable of their own: constData() points into them, and both calls of
        // Create() below use that pointer.
        const QByteArray f = format.toLatin1();
        const CommissionOutcome outcome = Create(from, to, f.constData());
        QCOMPARE(outcome.kind, CommissionOutcome::Created);
        QCOMPARE(outcome.paymentId, 1);
        QCOMPARE(outcome.totalText, QString("15.75"));
        QCOMPARE(Rows("SELECT DocumentNumber, VendorInvoice, Description, GrossAmt, Payee, Status, "
                      "DateCreated, PaymentID FROM APLedger"),
            QString("1||Commission|15.75|101|A|12/15/2026|1")); // made today, as its payment
        // The notes repeat the range as it was typed, while PaymentDate is month first in both
        // rows.
        QCOMPARE(Rows("SELECT PaymentID, Payee, Amount, PaymentDate, Notes, PaymentStatus, "
                      "ChequeNumber, PayeeName FROM PaymentsHeader"),
            QString("1|101|15.75|12/15/2026|Vendor Services %1 - %2|Open|0|Ann O'Able")
                .arg(from, to));
        // An entry is trip:payment. Trip 5 is another driver's, and trip 6 is dated past the end
        // of the range, so both stay at 0; trip 4 keeps its earlier payment 99.
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0", "4:99", "5:0", "6:0" }));

        QCOMPARE(Create(from, to, f.constData()).kind, CommissionOutcome::NothingToPay);
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("1"));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'PaymentNum'"), QString("2"));
    }

    void emptyBoxesRunToToday()
    {
        // Invoice dates are numbers in year, month, day order. An empty from date still has a
        // lower bound that leaves 19891231 out, and an empty to date ends at 20261215, which lets
        // in 20261131: 5.25 + 1 = 6.25.
        Run("UPDATE Invoices SET [Date] = 19891231 WHERE OrderNum = 1");
        const CommissionOutcome outcome = Create("", "");
        QCOMPARE(outcome.kind, CommissionOutcome::Created);
        QCOMPARE(outcome.totalText, QString("6.25")); // trips 2 and 6, not the 1989 one
        QCOMPARE(Value("SELECT Notes FROM PaymentsHeader"), QString("Vendor Services  - "));
        QCOMPARE(Value("SELECT DateCreated FROM APLedger"), QString("12/15/2026"));
    }

    // A zero total frees what was stamped and takes no rows; a negative one is paid.
    void zeroAndNegativeTotals()
    {
        // 10.5 - 10.5 = 0, so there are trips in the range but the outcome is the same as for
        // none.
        Run("UPDATE Invoices SET DriverCommission = -10.5 WHERE OrderNum = 2");
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::NothingToPay);
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
        QCOMPARE(Value("SELECT Count(*) FROM APLedger"), QString("0"));

        // 10.5 - 20 = -9.5. This call also needs the trips freed above: had they kept a stamp, it
        // would find nothing.
        Run("UPDATE Invoices SET DriverCommission = -20 WHERE OrderNum = 2");
        const CommissionOutcome outcome = Create("11/01/2026", "11/30/2026");
        QCOMPARE(outcome.kind, CommissionOutcome::Created);
        QCOMPARE(Value("SELECT Amount FROM PaymentsHeader"), QString("-9.5"));
    }

    // A refused header removes the ledger line and frees the trips: nothing is half paid.
    void refusedWriteUndoesThePayable()
    {
        // Declared outside the block because the refusal lasts only as long as the refused object,
        // and the outcome is checked after it has ended.
        CommissionOutcome outcome;
        {
            RefusedWrites refused(service, "INSERT", "PaymentsHeader", "header refused");
            outcome = Create("11/01/2026", "11/30/2026");
        }
        QCOMPARE(outcome.kind, CommissionOutcome::Failed);
        QVERIFY2(outcome.error.contains("header refused"), qPrintable(outcome.error));
        QCOMPARE(Value("SELECT Count(*) FROM APLedger"), QString("0"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
        // The next try pays them.
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::Created);
    }

    void badDatesWriteNothing()
    {
        const CommissionOutcome outcome = Create("11/01/2026", "soon");
        QCOMPARE(outcome.kind, CommissionOutcome::Failed);
        QVERIFY(outcome.error.contains("soon"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
        // The counter still stands at 1, so a refused date uses up no payment number.
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'PaymentNum'"), QString("1"));
    }

    void counterPastTheLimit()
    {
        // A next number past the limit fails the whole call with an error text, and the trips stay
        // unstamped.
        Run("UPDATE NextNumber SET NextNum = 32768 WHERE Type = 'PaymentNum'");
        const CommissionOutcome outcome = Create("11/01/2026", "11/30/2026");
        QCOMPARE(outcome.kind, CommissionOutcome::Failed);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
    }

    // Both "Show Printed" states, and the two filters together.
    void paymentList()
    {
        Run("INSERT INTO PaymentsHeader (PaymentID, Payee, PayeeName, Amount, ChequeNumber, "
            "PaymentStatus) VALUES (0, '', '', 1, 0, 'Open')");
        // Payment 8 has a status that is none of Open, Printed and Voided, and is still listed in
        // both states, as an open one is.
        const char* rows[] = { "5, '101', 'Ann O''Able', 50, 0, 'Open'",
            "6, '101', 'Ann O''Able', 60, 301, 'Printed'", "7, '102', 'Bob Baker', 70, 0, 'Voided'",
            "8, '102', 'Bob Baker', 80, 0, 'Offen'" };
        for (const char* values : rows)
            Run(QString("INSERT INTO PaymentsHeader (PaymentID, Payee, PayeeName, Amount, "
                        "ChequeNumber, PaymentStatus) VALUES (%1)")
                    .arg(values));
        // Returns the payment ids in the order the query gives them, so the comparisons check the
        // order too. Rows and columns of the result count from 1.
        const auto ids = [](int id, const QString& payee, int printed) {
            QueryResult result;
            GetOnlineRecords(gstrCompanyID, BuildPaymentListQuery(id, payee, printed), result);
            QStringList list;
            for (int r = 1; r <= result.Rows() && !result.IsNoRows(); ++r)
                list << result(r, 1);
            return list;
        };
        QCOMPARE(ids(0, "", 0), QStringList({ "0", "5", "8" }));
        // Payment 6 comes last although 7 and 8 have higher ids: it alone has a cheque number, so
        // the order is not by id alone. The payment without a payee, 0, is listed only while
        // printed is 0.
        QCOMPARE(ids(0, "", 1), QStringList({ "5", "7", "8", "6" }));
        QCOMPARE(ids(0, "Bob Baker", 1), QStringList({ "7", "8" }));
        QCOMPARE(ids(8, "Bob Baker", 0), QStringList({ "8" }));
        // Payment 5 is Ann's, so the two filters together match nothing: both must hold.
        QCOMPARE(ids(5, "Bob Baker", 0), QStringList());
        QCOMPARE(ids(0, "Nobody Known", 0), QStringList({ "0" }));
    }

    // A voided or printed payment stays; an open one goes with its lines and frees its trips.
    // The module asks and shows nothing: the window asked, and tells what it answers.
    void deletePayment()
    {
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::Created);
        Run("INSERT INTO PaymentsDetail (PaymentID) VALUES (1)");
        msgbox::ClearShown();
        for (const char* status : { "Voided", "Printed" }) {
            Run(QString("UPDATE PaymentsHeader SET PaymentStatus = '%1'").arg(status));
            const PaymentDelete kept = DeletePayment(1);
            QVERIFY(!kept.deleted);
            QCOMPARE(kept.title, MessageText(117));
            QVERIFY2(status == QString("Voided") ? kept.message == MessageText(116)
                                                 : kept.message.contains("was printed"),
                qPrintable(kept.message));
            QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("1"));
        }
        Run("UPDATE PaymentsHeader SET PaymentStatus = 'Open'");
        QCOMPARE(Value("SELECT Count(*) FROM APLedger"), QString("1"));

        QVERIFY(DeletePayment(1).deleted);
        // The boxes were cleared after Create(), so 0 shows that neither the refusals nor the
        // delete opened one.
        QCOMPARE(msgbox::Shown().size(), 0);
        for (const char* table : { "PaymentsHeader", "APLedger", "PaymentsDetail" })
            QCOMPARE(Value(QString("SELECT Count(*) FROM %1").arg(table)), QString("0"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
    }

    // Printed on another station while the delete runs: the cheque's trips stay paid and the
    // payment stays, and the user is told.
    void paymentPrintedWhileDeleted()
    {
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::Created);
        const QStringList paid = Stamps();
        // The trigger fires inside the delete, as the ledger line is about to go, and sets Printed
        // without any condition. The delete has to notice that and put back what it has already
        // undone.
        RunAsOperator(service,
            "CREATE TRIGGER printed_meanwhile BEFORE DELETE ON APLedger BEGIN UPDATE "
            "PaymentsHeader "
            "SET PaymentStatus = 'Printed' WHERE PaymentID = OLD.PaymentID; END");
        const PaymentDelete kept = DeletePayment(1);
        // Dropped before the checks, because a failed check leaves the function at once and the
        // trigger would stay in the shared service.
        RunAsOperator(service, "DROP TRIGGER printed_meanwhile");
        QVERIFY(!kept.deleted);
        QVERIFY2(kept.message.contains("printed or voided on another station"),
            qPrintable(kept.message));
        QCOMPARE(Value("SELECT PaymentStatus FROM PaymentsHeader WHERE PaymentID = 1"),
            QString("Printed"));
        QCOMPARE(Stamps(), paid);
    }

    // Another station's print lands at each step of the delete: the print is refused once
    // the delete has begun, so no printed cheque loses its lines or frees its trips.
    void printLandingAmidTheDelete_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("details") << "BEFORE DELETE ON PaymentsDetail";
        QTest::newRow("lines") << "BEFORE DELETE ON APLedger";
        QTest::newRow("trips") << "AFTER UPDATE ON Invoices";
        QTest::newRow("header") << "BEFORE DELETE ON PaymentsHeader";
    }
    void printLandingAmidTheDelete()
    {
        QFETCH(QString, event);
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::Created);
        // A SQLite trigger of this kind runs once for each deleted row, so without this line the
        // details case would never fire.
        Run("INSERT INTO PaymentsDetail (PaymentID) VALUES (1)");
        // Unlike the plain update in paymentPrintedWhileDeleted(), MarkPrintedSQL() marks only a
        // payment that may still be printed. Here it changes nothing, and the delete runs to its
        // end.
        RunAsOperator(service,
            QString("CREATE TRIGGER printed_meanwhile %1 BEGIN %2; END")
                .arg(event, MarkPrintedSQL(1, 501)));
        const PaymentDelete done = DeletePayment(1);
        RunAsOperator(service, "DROP TRIGGER printed_meanwhile");
        QVERIFY2(done.deleted, qPrintable(done.message));
        for (const char* table : { "PaymentsHeader", "APLedger", "PaymentsDetail" })
            QCOMPARE(Value(QString("SELECT Count(*) FROM %1").arg(table)), QString("0"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
    }

    // A delete the service refuses leaves the payment whole; one left "Deleting" by an older
    // station is listed, printed by no station, and finished by the next delete.
    void cutOffDeleteIsFinished()
    {
        QCOMPARE(Create("11/01/2026", "11/30/2026").kind, CommissionOutcome::Created);
        {
            RefusedWrites refused(service, "DELETE", "PaymentsHeader", "stopped");
            const PaymentDelete kept = DeletePayment(1);
            QVERIFY(!kept.deleted);
            QVERIFY2(kept.message.contains("was not deleted"), qPrintable(kept.message));
        }
        QCOMPARE(Value("SELECT Count(*) FROM APLedger"), QString("1"));
        QCOMPARE(Rows("SELECT PaymentID, PaymentStatus FROM PaymentsHeader"), QString("1|Open"));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0", "4:99", "5:0", "6:0" }));

        // Together these two statements make a delete cut off midway: the ledger line is gone, the
        // header says Deleting and the trips are still stamped.
        Run("DELETE FROM APLedger");
        Run("UPDATE PaymentsHeader SET PaymentStatus = 'Deleting'");
        QueryResult list;
        GetOnlineRecords(gstrCompanyID, BuildPaymentListQuery(0, "", 0), list);
        QCOMPARE(list(1, 1), QString("1"));
        QCOMPARE(list(1, 8), QString("Deleting"));
        // The count is of rows changed, so 0 means the mark found no payment it may print.
        QCOMPARE(ExecuteOnlineSQLCount(gstrCompanyID, MarkPrintedSQL(1, 501)), 0);

        QVERIFY(DeletePayment(1).deleted);
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0", "4:99", "5:0", "6:0" }));
    }
};

// A class with Q_OBJECT in a .cpp file needs its generated .moc included below the class.
TAVELLE_TEST_MAIN(TestCommissionPayable)
#include "tst_commissionpayable.moc"
