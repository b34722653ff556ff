/*
 * Runs the invoicing code against one live data service and reads the tables back to see what was
 * written. The database is filled as the tests go and is not emptied between them, so the tests
 * keep apart by account names, date ranges and invoice numbers. Options and the clock are fixed in
 * the fixture, since the credit line and the stamp depend on them. Interference comes from
 * database triggers, refused writes, a service cut off after a given number of requests, and a
 * proxy that loses replies or lets another station write first. The order of the slots matters:
 * the last one stops the service for good.
 */
#include "faultproxy.h"
#include "globals.h"
#include "invoicingfixture.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modBatchInvoices.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modLocalDatabase.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "requestcut.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The listing's column order is part of what is tested: the trip number is read by position, index
// 24 counted from 0. Adding or moving a column before it breaks each comparison made through this
// helper.
QStringList Orders(const QString& select)
{
    return Column(select, 24);
}

// Column returns cell text, so the expected trip numbers are turned into text as well and the two
// lists compare directly, order included.
QStringList Numbers(std::initializer_list<qint32> numbers)
{
    QStringList texts;
    for (qint32 n : numbers)
        texts << QString::number(n);
    return texts;
}

QWidget* StampingOptions()
{
    auto* options = new QWidget;
    (new QLineEdit("5", options))->setObjectName("txtGSTPercent");
    (new QCheckBox(options))->setObjectName("chkDoNotApplyTaxOnGratuity");
    return options;
}

// The result of findChild is used unchecked, so the window must already be registered under this
// name, and the check box must carry the name given in StampingOptions.
void SetNoTaxOnGratuity(bool on)
{
    LoadWindow("frmOptions")->findChild<QCheckBox*>("chkDoNotApplyTaxOnGratuity")->setChecked(on);
}

} // namespace

// Makes the struct known to Qt's meta-type system, which the data column of creditLineInCents uses
// to carry it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CreditFigures)

// Invoice numbers stamped on trips, the credit line, the balances, cancellation and the
// batch selections, through the real data service.
class TestInvoiceStamping : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    // Runs once before the tests. The company must be up before anything reads or writes trips,
    // and the options window must be registered before init first touches it.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        // Message texts are looked up by number, and the tests compare the results word for word:
        // 323 is the refusal of a paid invoice, 21 its title, while 327 and 328 become the two
        // location texts of a credit line.
        SetMessages({ { 21, "Warning" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" },
            { 228, "Invoiced" }, { 323, "The invoice has paid trips." }, { 327, "Account Credit" },
            { 328, "Credit applied" } });
        RegisterWindow("frmOptions", StampingOptions);
        // A fixed clock makes the stamp date predictable: trips stamped in these tests carry
        // 20260803.
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(9, 0)); });
    }
    // Qt Test calls this before each data row too, so a row that ticks the gratuity option or
    // shows a message leaves nothing behind for the next one.
    void init()
    {
        msgbox::ClearShown();
        SetNoTaxOnGratuity(false);
    }

    // The figures are the credit, the open total, the gratuity within it, the tax percent and the
    // no-tax-on-gratuity switch. The expected line is in whole cents and negative, because it
    // takes money off the invoice.
    void creditLineInCents_data()
    {
        QTest::addColumn<CreditFigures>("figures");
        QTest::addColumn<QList<qint64>>("line"); // gross, base, gratuity, tax, total
        QTest::addColumn<double>("gratuityPercent");
        // Tax is contained in the credit, not added to it: 50.00 / 1.05 = 47.62 of base, which
        // leaves 2.38 of tax.
        QTest::newRow("credit below the open total")
            << CreditFigures { 50, 80, 0, 5, false }
            << QList<qint64> { -5000, -4762, 0, -238, -4762 } << 0.0;
        // The line is capped at what is open: of a credit of 100 only 80.00 is used, split into
        // 76.19 and 3.81.
        QTest::newRow("credit above the open total")
            << CreditFigures { 100, 80, 0, 5, false }
            << QList<qint64> { -8000, -7619, 0, -381, -7619 } << 0.0;
        // The gratuity is taken out before the tax is split off: 80 - 10 = 70, and 70 / 1.05 =
        // 66.67 with 3.33 of tax. The gratuity percent is 10 / 66.67, rounded to 15. In this mode
        // the total is 70.00, base plus tax, while in the rows without gratuity it equals the
        // base.
        QTest::newRow("no tax on gratuity")
            << CreditFigures { 100, 80, 10, 5, true }
            << QList<qint64> { -8000, -6667, -1000, -333, -7000 } << 15.0;
        // The gratuity uses up the whole credit, so base and tax are 0. The percent must then come
        // out as 0 and not as a division by a base of 0.
        QTest::newRow("credit equal to the open gratuity")
            << CreditFigures { 10, 80, 10, 5, true } << QList<qint64> { -1000, 0, -1000, 0, 0 }
            << 0.0;
        // A float 0.1 is slightly more than 0.1 once widened to double; it must still count as
        // exactly 10 cents.
        QTest::newRow("a Single credit in cents") << CreditFigures { 0.1f, 80, 0, 0, false }
                                                  << QList<qint64> { -10, -10, 0, 0, -10 } << 0.0;
        // 33.33 / 1.135 is 29.3656, so the base rounds to 29.37 and the tax is 3.96. Together they
        // give back 33.33 with no cent lost.
        QTest::newRow("an odd tax") << CreditFigures { 33.33, 500, 0, 13.5, false }
                                    << QList<qint64> { -3333, -2937, 0, -396, -2937 } << 0.0;
        QTest::newRow("no credit")
            << CreditFigures { 0, 80, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        QTest::newRow("nothing open")
            << CreditFigures { 40, 0, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        // A negative open total, as left by an earlier credit line larger than the trips, must not
        // turn into a charge: the line stays 0.
        QTest::newRow("an open total below 0")
            << CreditFigures { 40, -20, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        // The smallest whole amount still gets a line, which guards the edge between nothing open
        // and something open.
        QTest::newRow("an open total of exactly 1")
            << CreditFigures { 40, 1, 0, 0, false } << QList<qint64> { -100, -100, 0, 0, -100 }
            << 0.0;
    }
    void creditLineInCents()
    {
        QFETCH(CreditFigures, figures);
        QFETCH(QList<qint64>, line);
        QFETCH(double, gratuityPercent);
        const CreditLine l = ComputeCreditLine(figures);
        QCOMPARE((QList<qint64> { l.gross, l.base, l.gratuity, l.tax, l.total }), line);
        // Holds for each row: the parts add up to the gross to the cent, because they are
        // integers. Rounding base and tax separately could break it.
        QCOMPARE(l.base + l.gratuity + l.tax, l.gross);
        QCOMPARE(l.gratuityPercent, gratuityPercent);
    }

    // One trip for each reason to be taken or left out: open, partly paid, fully paid, already on
    // invoice 12, after the range, and on another account. The apostrophe in the account name
    // checks that it is quoted inside the SQL.
    void stampTakesOpenUnpaidTripsOfTheRange()
    {
        const QString account = "O'NEIL";
        AddAccount(account);
        AddAccount("OTHER");
        const qint32 open = AddTrip(account, { .date = 20260705, .pickup = "14:00" });
        // Created after the 14:00 trip but earlier in the day, so creation order and pickup order
        // differ and the sort by time shows.
        const qint32 early = AddTrip(account, { .date = 20260705, .pickup = "08:00" });
        const qint32 partial
            = AddTrip(account, { .date = 20260710, .paid = 20, .paidYN = "PARTIAL" });
        const qint32 full = AddTrip(account, { .date = 20260712, .paid = 100, .paidYN = "FULL" });
        const qint32 onTwelve = AddTrip(account, { .date = 20260715, .invoice = 12 });
        const qint32 later = AddTrip(account, { .date = 20260801 });
        const qint32 other = AddTrip("OTHER", { .date = 20260710 });

        // Number 0 stamps nothing and lists the open trips still owing, by date and time.
        const QString listing
            = PrepareInvoiceOrders(0, account, "07/01/2026", "07/31/2026", "Printed", "Invoice");
        QVERIFY(
            listing.startsWith("SELECT [Date], PickupTime, DismissTime, LocationFrom, LocationTo, "
                               "AmtPaid, AmtOutstanding, "));
        QCOMPARE(Orders(listing), Numbers({ early, open, partial }));
        // Five trips still carry number 0: the open, early, partial, full and later ones. The
        // sixth trip of the account has had 12 from the start.
        QCOMPARE(
            Value(QString("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 0 AND AccountID = '%1'")
                      .arg(Quoted(account))),
            "5");

        // The statement: every trip of the range, whatever its state; nothing stamped.
        const QString statement
            = PrepareInvoiceOrders(0, account, "07/01/2026", "07/31/2026", "Invoiced", "Statement");
        QCOMPARE(Orders(statement), Numbers({ early, open, partial, full, onTwelve }));
        // Column 9 of the listing is the invoice number; only the last trip has one, its own 12,
        // so the statement changed nothing.
        QCOMPARE(Column(statement, 9), QStringList({ "0", "0", "0", "0", "12" }));

        QString error;
        // With a real number the call writes first and then returns a SELECT for the stamped
        // trips. Failure is reported through the error text alone, so it is checked before the
        // rows are.
        const QString invoice = PrepareInvoiceOrders(
            13, account, "07/01/2026", "07/31/2026", "Invoiced", "Invoice", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Orders(invoice), Numbers({ early, open, partial }));
        QCOMPARE(Column(invoice).size(), 3);
        QCOMPARE(Row(invoice).size(), 59);
        // Stamping sets three fields together: the number, the status passed in, and the day of
        // the fixed clock as yyyymmdd.
        for (qint32 n : { early, open, partial })
            QCOMPARE(Row(QString("SELECT InvoiceNum, OrderStatus, UserDefinedAmount2 FROM Invoices "
                                 "WHERE OrderNum = %1")
                             .arg(n)),
                QStringList({ "13", "Invoiced", "20260803" }));
        // The fully paid trip, the one on another invoice, the one a day past the range and the
        // other account's trip keep the numbers they had.
        QCOMPARE(InvoiceOf(full), "0");
        QCOMPARE(InvoiceOf(onTwelve), "12");
        QCOMPARE(InvoiceOf(later), "0");
        QCOMPARE(InvoiceOf(other), "0");
        QVERIFY(InvoiceNumberExists(13));
        QVERIFY(!InvoiceNumberExists(14));
    }

    // The same arithmetic as in creditLineInCents, this time read back from the stored line, with
    // the balance left on the account: 50 of 80 open leaves 0, 100 of 80 leaves 20.
    void creditLineAgainstTheOpenTrips_data()
    {
        QTest::addColumn<double>("credit");
        QTest::addColumn<bool>("noTaxOnGratuity");
        QTest::addColumn<QStringList>("line"); // Amount, Gratuity, TotalAmount, TaxAmount,
                                               // AmtOutstanding, GratuityPC, Region, RegionRate
        QTest::addColumn<QString>("balance");
        QTest::newRow("credit smaller")
            << 50.0 << false
            << QStringList { "-47.62", "0", "-47.62", "-2.38", "-50", "0", "", "-47.62" } << "0";
        QTest::newRow("credit larger")
            << 100.0 << false
            << QStringList { "-76.19", "0", "-76.19", "-3.81", "-80", "0", "", "-76.19" } << "20";
        QTest::newRow("no tax on gratuity")
            << 100.0 << true
            << QStringList { "-66.67", "-10", "-70", "-3.33", "-80", "15", "1 - Default", "-66.67" }
            << "20";
    }
    void creditLineAgainstTheOpenTrips()
    {
        QFETCH(double, credit);
        QFETCH(bool, noTaxOnGratuity);
        QFETCH(QStringList, line);
        QFETCH(QString, balance);
        // The row's tag goes into the account name, so the trips and credit of one row never count
        // in another.
        const QString account = QString("CR %1").arg(QTest::currentDataTag());
        AddAccount(account, credit);
        // 80 open in the range: 70 and 10 of gratuity; the fuel surcharge is not credited.
        AddTrip(account, { .date = 20260710, .amount = 70, .gratuity = 10, .fuel = 4 });
        // These three trips must not raise the open total: one is paid, one already invoiced, one
        // after the range. If one did count, a credit of 100 would leave less than the expected
        // 20.
        AddTrip(account, { .date = 20260711, .amount = 30, .paid = 30, .paidYN = "FULL" });
        AddTrip(account, { .date = 20260720, .invoice = 9 });
        AddTrip(account, { .date = 20260810 });
        SetNoTaxOnGratuity(noTaxOnGratuity);

        const CreditResult result = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026");
        QVERIFY2(result.outcome == CreditOutcome::Applied, qPrintable(result.error));
        QVERIFY(result.orderNum > 0);
        const QString where = QString(" FROM Invoices WHERE OrderNum = %1").arg(result.orderNum);
        QCOMPARE(Row("SELECT Amount, Gratuity, TotalAmount, TaxAmount, AmtOutstanding, GratuityPC, "
                     "Region, RegionRate"
                     + where),
            line);
        // The line is dated on the first day of the range at 00:00, which puts it ahead of the
        // trips in a listing sorted by date and time. Its invoice number is 0, so the next invoice
        // picks it up like an open trip.
        QCOMPARE(Row("SELECT [Date], PickupTime, LocationFrom, LocationTo, PaidYN, AmtPaid, "
                     "VehicleID, DriverID, FlatRateYN, UserDefinedAmount4, InvoiceNum, Passenger"
                     + where),
            QStringList({ "20260701", "00:00", "Account Credit", "Credit applied", "NIL", "0",
                "", "", "1", "5", "0", "" }));
        QCOMPARE(Credit(account), balance);

        // The invoice that follows stamps the line and lists it first; each row's account
        // has a number of its own.
        static int number = 20;
        // Static, so it lives on from row to row and gives 21, 22 and 23. It must stay clear of
        // the numbers other tests count without naming an account, which start at 31 in
        // cancellation.
        ++number;
        const QString select = PrepareInvoiceOrders(
            number, account, "07/01/2026", "07/31/2026", "Invoiced", "Invoice");
        QCOMPARE(Orders(select).value(0), QString::number(result.orderNum));
        QCOMPARE(InvoiceOf(result.orderNum), QString::number(number));
        // Once invoiced, nothing is open to take the rest of a credit.
        QCOMPARE(ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026").outcome,
            CreditOutcome::Nothing);
        QCOMPARE(Credit(account), balance);
    }

    // A trip outside the range and an unknown account both give Nothing rather than Failed, and
    // neither the trips nor the balance change.
    void creditWithNothingToApplyWritesNothing()
    {
        AddAccount("NO TRIPS", 40);
        AddTrip("NO TRIPS", { .date = 20260901 });
        const int before = Value("SELECT COUNT(*) FROM Invoices").toInt();
        QCOMPARE(ApplyAccountCredit(0, "NO TRIPS", "07/01/2026", "07/31/2026").outcome,
            CreditOutcome::Nothing);
        QCOMPARE(ApplyAccountCredit(0, "NO SUCH ACCOUNT", "", "").outcome, CreditOutcome::Nothing);
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices").toInt(), before);
        QCOMPARE(Credit("NO TRIPS"), "40");
    }

    // Balance and line stand or fall together, tried from both sides: first the insert of the line
    // is refused, then the change of the balance. The service's own error text must reach the
    // caller.
    void rejectedLineLeavesTheBalance()
    {
        AddAccount("REFUSED", 50);
        AddTrip("REFUSED", { .date = 20260710 });
        {
            RefusedWrites refused(service, "INSERT", "Invoices", "disk full");
            const CreditResult result
                = ApplyAccountCredit(0, "REFUSED", "07/01/2026", "07/31/2026");
            QCOMPARE(result.outcome, CreditOutcome::Failed);
            QVERIFY2(result.error.contains("disk full"), qPrintable(result.error));
        }
        // The line refused: the credit taken for it went back to the account.
        QCOMPARE(Credit("REFUSED"), "50");
        {
            // The balance change refused: no line is written.
            RefusedWrites refused(service, "UPDATE", "Accounts", "locked");
            const CreditResult result
                = ApplyAccountCredit(0, "REFUSED", "07/01/2026", "07/31/2026");
            QCOMPARE(result.outcome, CreditOutcome::Failed);
            QVERIFY2(result.error.contains("locked"), qPrintable(result.error));
            QCOMPARE(result.orderNum, 0);
        }
        QCOMPARE(Credit("REFUSED"), "50");
        // Only the trip itself is there, so neither failed run left a credit line.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE AccountID = 'REFUSED'"), "1");
    }

    // A credit already taken by another run (the balance lowered after this run read it) is
    // measured again: no second line.
    void creditTakenElsewhereIsMeasuredAgain()
    {
        AddAccount("TAKEN", 50);
        AddTrip("TAKEN", { .date = 20260710 });
        // The other run's balance change lands between this run's read and its own: with
        // the line's trip number, taken on its own before the unit.
        RunAsOperator(service,
            "CREATE TRIGGER taken_elsewhere AFTER UPDATE ON NextNumber WHEN NEW.Type = "
            "'OrderNum' BEGIN UPDATE Accounts SET AccountCredit = 0 WHERE AccountID = 'TAKEN'; "
            "END");
        const CreditResult result = ApplyAccountCredit(0, "TAKEN", "07/01/2026", "07/31/2026");
        RunAsOperator(service, "DROP TRIGGER taken_elsewhere");
        QCOMPARE(result.outcome, CreditOutcome::Nothing);
        QCOMPARE(Credit("TAKEN"), "0");
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE AccountID = 'TAKEN'"), "1");
    }

    // A credit run cut off after any of its requests: the balance is lowered with its line
    // or not at all; the next run applies what is left, so the credit counts once.
    void creditCutOffAtEveryRequest_data()
    {
        QTest::addColumn<int>("answered");
        AddAccount("CUT COUNTED", 50);
        AddTrip("CUT COUNTED", { .date = 20260710 });
        const int before = CompanyRequestCount(service, gstrCompanyID);
        QCOMPARE(ApplyAccountCredit(0, "CUT COUNTED", "07/01/2026", "07/31/2026").outcome,
            CreditOutcome::Applied);
        const int requests = CompanyRequestCount(service, gstrCompanyID) - before;
        QVERIFY(requests >= 3);
        for (int k = 0; k < requests; ++k)
            QTest::addRow("killed after %d", k) << k;
    }
    void creditCutOffAtEveryRequest()
    {
        QFETCH(int, answered);
        const QString account = QString("CUT %1").arg(answered);
        AddAccount(account, 50);
        AddTrip(account, { .date = 20260710 });
        CreditResult result;
        {
            RequestCut cut(service, gstrCompanyID, answered);
            result = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026");
            QVERIFY(cut.killed() || result.outcome == CreditOutcome::Applied);
        }
        // The cut may have stopped the service. It is started again on the same data directory, so
        // the checks below see what was really stored.
        if (!service.isRunning())
            QVERIFY(service.start(service.dataDir()));
        const QString lines = QString("SELECT COUNT(*) FROM Invoices WHERE AccountID = '%1' AND "
                                      "LocationFrom = 'Account Credit'")
                                  .arg(account);
        // Number of credit lines and balance in one text. Only 0:50, nothing done, and 1:0, all
        // done, are allowed; 1:50 would give the credit twice and 0:0 would lose it.
        const QString state = Value(lines) + ":" + Credit(account);
        QVERIFY2(state == "0:50" || state == "1:0", qPrintable(state + " " + result.error));
        // Failed when no answer said whether it was written: then it may be either.
        if (result.outcome == CreditOutcome::Applied)
            QCOMPARE(state, QString("1:0"));
        else
            QVERIFY(result.outcome == CreditOutcome::Failed && !result.error.isEmpty());
        // The second run has to finish the job or leave it alone: from 0:50 it applies the credit,
        // from 1:0 it finds a balance of 0. Both end at 1:0.
        const CreditOutcome next = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026").outcome;
        QCOMPARE(next, state == "0:50" ? CreditOutcome::Applied : CreditOutcome::Nothing);
        QCOMPARE(Value(lines) + ":" + Credit(account), QString("1:0"));
    }

    // Another station lowers the trip from 100.00 to 30.00 after the credit of 80.00 was
    // measured, before the unit arrives: the line is measured again, never larger than what
    // is open, and the account keeps the rest of its credit.
    void creditLineNeverLargerThanWhatIsOpen_data()
    {
        QTest::addColumn<int>("request"); // the unit request the other station comes before
        QTest::newRow("before the first unit") << 1;
        QTest::newRow("before the second unit") << 2;
    }
    void creditLineNeverLargerThanWhatIsOpen()
    {
        QFETCH(int, request);
        const QString account = QString("STALE %1").arg(request);
        AddAccount(account, 80);
        const qint32 trip = AddTrip(account, { .date = 20260710 });
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The callback runs just before the chosen unit request goes on, when the line has been
        // measured against 100.00 but not yet written.
        proxy.otherFirstAt(request,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    QString("UPDATE Invoices SET Amount = 30, AmtOutstanding = 30 WHERE "
                            "OrderNum = %1")
                        .arg(trip));
            },
            gstrCompanyID, "UNI");
        const CreditResult result = ApplyAccountCredit(0, account, "07/01/2026", "07/31/2026");
        // Tells whether the other station's change took place at all: a run that needs just one
        // unit never reaches the second. The expected values below follow from it, and it is read
        // before the proxy is disarmed.
        const bool lowered = proxy.failed();
        proxy.disarm();
        QVERIFY2(result.outcome == CreditOutcome::Applied, qPrintable(result.error));
        const QString open = QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE AccountID = "
                                     "'%1' AND InvoiceNum = 0")
                                 .arg(account);
        // Allows half a cent for the rounding of a floating-point sum. Lowered, the open amounts
        // are 30 - 30 = 0; otherwise 100 - 80 = 20.
        QVERIFY(Value(open).toDouble() > -0.005);
        QCOMPARE(Value(QString("SELECT AmtOutstanding FROM Invoices WHERE OrderNum = %1")
                           .arg(result.orderNum)),
            lowered ? "-30" : "-80");
        // Of the credit of 80, a line of 30 leaves 50, while a line of 80 leaves nothing.
        QCOMPARE(Credit(account), lowered ? "50" : "0");
    }

    // A simulated run returns the finished row instead of writing it. The row is then added to the
    // local copy of the trips, so a preview can show the credit while service and balance stay as
    // they were.
    void simulationWritesNothingAndStagesTheLine()
    {
        AddAccount("SIMULATED", 50);
        AddTrip("SIMULATED", { .date = 20260710 });
        const int before = Value("SELECT COUNT(*) FROM Invoices").toInt();
        const CreditResult result
            = ApplyAccountCredit(0, "SIMULATED", "07/01/2026", "07/31/2026", true);
        QCOMPARE(result.outcome, CreditOutcome::Simulated);
        QCOMPARE(result.line.gross, -5000);
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices").toInt(), before);
        QCOMPARE(Credit("SIMULATED"), "50");

        QueryResult trips;
        GetOnlineRecords(gstrCompanyID,
            PrepareInvoiceOrders(0, "SIMULATED", "07/01/2026", "07/31/2026", "Printed", "Invoice"),
            trips);
        MirrorInvoiceRows(trips, *gdbInvoice);
        StageCreditLine(*gdbInvoice, result.row);
        // Sorted by amount owed, the credit of -50 comes before the trip of 100, and the end after
        // two steps proves that the local table holds nothing else.
        SqliteStatement st(gdbInvoice->handle(),
            "SELECT Date, AccountID, AmtOutstanding, Amount, TaxAmount, LocationFrom FROM Invoices "
            "ORDER BY AmtOutstanding");
        QCOMPARE(st.step(), SQLITE_ROW);
        QCOMPARE(st.text(0), "20260701");
        QCOMPARE(st.text(1), "SIMULATED");
        QCOMPARE(st.real(2), -50.0);
        // The amount has passed through single precision, so it is compared with the float widened
        // to double. A plain -47.62 differs too much for QCOMPARE to accept.
        QCOMPARE(st.real(3), double(-47.62f));
        QCOMPARE(st.real(4), -2.38);
        QCOMPARE(st.text(5), "Account Credit");
        QCOMPARE(st.step(), SQLITE_ROW);
        QCOMPARE(st.real(2), 100.0);
        QCOMPARE(st.step(), SQLITE_DONE);
    }

    // The two balances treat the end date differently: the current one includes the last day of
    // the period, the previous one stops before it. An account without trips gives 0 for both.
    void balancesOfAMonth()
    {
        const QString account = "BAL'ANCE";
        AddAccount(account);
        QCOMPARE(GetCurrAR(20260701, 20260731, account), 0.0);
        QCOMPARE(GetPrevAR(20260701, 20260731, account), 0.0);
        // Current: not invoiced in the period, paid or not, with the fuel surcharge.
        AddTrip(account, { .date = 20260701, .amount = 100, .tax = 5, .fuel = 2.5 });
        AddTrip(account,
            { .date = 20260731, .amount = 40.1, .gratuity = 6, .paid = 46.1, .paidYN = "FULL" });
        AddTrip(account, { .date = 20260801, .amount = 999 });
        // Previous: still owed on invoiced trips before the period's end.
        AddTrip(account,
            { .date = 20260615, .amount = 70, .paid = 20, .invoice = 4, .paidYN = "PARTIAL" });
        AddTrip(account, { .date = 20260720, .amount = 30, .invoice = 5 });
        AddTrip(account, { .date = 20260730, .amount = 0.3, .invoice = 5 });
        AddTrip(account, { .date = 20260731, .amount = 500, .invoice = 6 });
        AddTrip("SOMEONE ELSE", { .date = 20260710, .amount = 1000, .invoice = 7 });
        bool ok = false;
        // 100 + 5 + 2.50 = 107.50 and 40.10 + 6 = 46.10 make 153.60. The paid trip counts in full;
        // the 999 of August 1 does not.
        QCOMPARE(GetCurrAR(20260701, 20260731, account, &ok), 153.6);
        QVERIFY(ok);
        // 70 - 20 = 50, plus 30 and 0.30, makes 80.30. The 500 dated on the end date itself is
        // left out, and so is the other account's 1000.
        QCOMPARE(GetPrevAR(20260701, 20260731, account, &ok), 80.3);
        QVERIFY(ok);
        // The start date does not matter here: the June trip already counted with a start of July
        // 1, and a start in 1900 gives the same sum.
        QCOMPARE(GetPrevAR(19000101, 20260731, account), 80.3);
    }

    // The previous balance read alone, before an invoice and for the whole batch is what
    // every invoiced trip before the period's end still owes: the paid ones add nothing, a
    // credit line takes off, an account whose trips are all paid owes nothing.
    void previousBalancesAgreeWithEveryTripsSum_data()
    {
        QTest::addColumn<QList<double>>("owing"); // each an invoiced trip's amount less paid
        QTest::newRow("paid and owing") << QList<double> { 0, 45.5, 0, 12.25, 0 };
        QTest::newRow("every trip paid") << QList<double> { 0, 0, 0 };
        QTest::newRow("a credit line") << QList<double> { 80, -30.1, 0 };
        QTest::newRow("owing nothing in sum") << QList<double> { 20, -20 };
    }
    void previousBalancesAgreeWithEveryTripsSum()
    {
        QFETCH(QList<double>, owing);
        const QString account = QStringLiteral("PREV ") + QTest::currentDataTag();
        AddAccount(account);
        for (qsizetype i = 0; i < owing.size(); ++i) {
            // Turns the amount owing into a trip: 45.5 becomes 100 with 54.5 paid, 0 becomes 100
            // fully paid, and a negative value becomes an unpaid credit of that amount.
            const double amount = owing[i] < 0 ? owing[i] : 100;
            const double paid = owing[i] < 0 ? 0 : amount - owing[i];
            AddTrip(account,
                { .date = 20260601 + int(i),
                    .amount = amount,
                    .paid = paid,
                    .invoice = qint32(900 + i),
                    .paidYN = owing[i] == 0 ? "FULL" : "NIL" });
        }
        // The month's open trip that puts the account in the batch, and an invoice of the
        // month left out of the balance before it.
        AddTrip(account, { .date = 20260710, .amount = 50 });
        AddTrip(account, { .date = 20260711, .amount = 7, .invoice = 999 });
        // The reference figure is a plain sum over all invoiced trips of the account, written out
        // here so that the three reads are measured against something independent of them. For the
        // first row it is 45.5 + 12.25 + 7 = 64.75.
        const auto everyTrip = [&account](const QString& more) {
            return vb::Val(Value(QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE "
                                         "AccountID = '%1' AND [Date] < 20260731 AND InvoiceNum "
                                         "<> 0%2")
                                     .arg(Quoted(account), more)));
        };
        bool ok = false;
        QCOMPARE(GetPrevAR(20260701, 20260731, account, &ok), everyTrip({}));
        QVERIFY(ok);
        // Leaves out invoice 999 and its 7, so the first row expects 57.75. The open trip of 50
        // counts in neither, because its number is 0.
        QCOMPARE(GetPrevARBeforeInvoice(999, 20260731, account, &ok),
            everyTrip(QStringLiteral(" AND InvoiceNum <> 999")));
        QVERIFY(ok);
        QString error;
        const QList<BatchAccount> batch
            = ReadBatchAccounts(InvoiceDateRange("07/01/2026", "07/31/2026"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The batch covers every account with work in the range, including those of earlier tests,
        // so this row's account is searched for and not expected at a fixed place.
        const auto listed = std::find_if(batch.begin(), batch.end(),
            [&account](const BatchAccount& a) { return a.accountId == account; });
        QVERIFY(listed != batch.end());
        QCOMPARE(listed->previous, everyTrip({}));
    }

    // One trip that owes nothing blocks the whole invoice: 32 has a paid trip beside an open one,
    // and 33 has a trip with an amount of 0. Invoice 31 is only partly paid and has no receipt on
    // file, so it may go.
    void cancellation()
    {
        AddAccount("CANCEL");
        const qint32 partly
            = AddTrip("CANCEL", { .amount = 50, .paid = 10, .invoice = 31, .paidYN = "PARTIAL" });
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260720, OrderStatus = 'Invoiced' "
                    "WHERE OrderNum = %1")
                .arg(partly));
        AddTrip("CANCEL", { .amount = 50, .paid = 50, .invoice = 32, .paidYN = "FULL" });
        AddTrip("CANCEL", { .amount = 0, .invoice = 33 });
        AddTrip("CANCEL", { .amount = 20, .invoice = 32 });

        for (int refused : { 32, 33 }) {
            msgbox::ClearShown();
            QCOMPARE(CancelInvoiceNumber(refused), CancelOutcome::Paid);
            QCOMPARE(msgbox::Shown().size(), 1);
            QCOMPARE(msgbox::Shown().first().prompt, "The invoice has paid trips.");
            QCOMPARE(msgbox::Shown().first().title, "Warning");
            // A refused cancellation releases none of the trips, not even the open one on invoice
            // 32.
            QCOMPARE(
                Value(QString("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = %1").arg(refused)),
                refused == 32 ? "2" : "1");
        }
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(31), CancelOutcome::Cancelled);
        QVERIFY(msgbox::Shown().isEmpty());
        // Cancelling clears the number and the stamp date only. The status stays Invoiced and the
        // 40 still owed, 50 less 10 paid, is untouched.
        QCOMPARE(Row(QString("SELECT InvoiceNum, UserDefinedAmount2, OrderStatus, AmtOutstanding "
                             "FROM Invoices WHERE OrderNum = %1")
                         .arg(partly)),
            QStringList({ "0", "0", "Invoiced", "40" }));
        QVERIFY(!InvoiceNumberExists(31));
        QCOMPARE(CancelInvoiceNumber(31), CancelOutcome::Cancelled); // no trip carries it: nothing to release
    }

    // Money received on the invoice (170.00 of 220.00, its trip still open): the number is
    // not released, and the clerk is told the account and the receipts; a receipt booked on
    // another station between the reads and the release keeps it too. Voided, it cancels.
    void anInvoiceWithMoneyReceivedIsNotCancelled()
    {
        AddAccount("CANCEL PAID");
        const qint32 trip = AddTrip("CANCEL PAID",
            { .amount = 220, .paid = 170, .invoice = 61, .paidYN = "PARTIAL" });
        Run("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, Amount, ApprovalCode, Voided, "
            "PendingBooking) VALUES (61, 1001, 170, 'Cash', ' ', '')");
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(61), CancelOutcome::Received);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList("Invoice 61 of account CANCEL PAID was not cancelled: money was received "
                        "on it (receipt 1001 (170.00)). Void the receipts in Receive Payments "
                        "first; cancelled, they would stand on an invoice no trip carries."));
        QCOMPARE(Value(QString("SELECT InvoiceNum FROM Invoices WHERE OrderNum = %1").arg(trip)),
            "61");

        AddTrip("CANCEL PAID", { .amount = 40, .invoice = 62 });
        // The proxy is set up just before this cancellation, so request 1 is its first unit. The
        // receipt arrives after the reads found none, and only a check made together with the
        // release can notice it.
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.otherFirstAt(1,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    "INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, Amount, ApprovalCode, "
                    "Voided, PendingBooking) VALUES (62, 1002, 15, 'Cash', ' ', '')");
            },
            gstrCompanyID, "UNI");
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(62), CancelOutcome::Received);
        QVERIFY(proxy.failed());
        QVERIFY2(msgbox::ShownPrompts().value(0).contains("receipt 1002 (15.00)"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 62"), "1");

        // A voided receipt no longer holds the invoice, so the same call that was refused above
        // now succeeds.
        Run("UPDATE ARReceipts SET Voided = 'VOIDED' WHERE ReceiptNum = 1002");
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(62), CancelOutcome::Cancelled);
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 62"), "0");
    }

    // A payment settling a trip of the invoice between the release's count and its update
    // (another station's, before the update reaches the service): the number stays on the
    // trips and the user is told they are paid.
    void releaseMeetsAPaymentMadeAfterItsCount()
    {
        AddAccount("CANCEL LATE");
        const qint32 settled = AddTrip("CANCEL LATE", { .amount = 50, .invoice = 36 });
        AddTrip("CANCEL LATE", { .amount = 20, .invoice = 36 });
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.otherFirstAt(1,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    QString("UPDATE Invoices SET AmtPaid = 50, AmtOutstanding = 0, PaidYN = "
                            "'FULL' WHERE OrderNum = %1")
                        .arg(settled));
            },
            gstrCompanyID, "UNI");
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(36), CancelOutcome::Paid);
        QVERIFY(proxy.failed());
        QCOMPARE(msgbox::ShownPrompts(), QStringList("The invoice has paid trips."));
        // Both trips keep number 36, the one still open as well: the release takes all trips of an
        // invoice or none.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 36"), "2");
    }

    // The release's answer lost: asked by its id, a release the service wrote is told as
    // done (the documents then go); with every answer lost it is told as not known, with
    // what to do, and the caller keeps the documents.
    void releaseWhoseAnswerWasLost()
    {
        AddAccount("CANCEL LOST");
        AddTrip("CANCEL LOST", { .amount = 40, .invoice = 37 });
        AddTrip("CANCEL LOST", { .amount = 25, .invoice = 38 });
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // The service carries out the unit but its reply is dropped. The caller must find out
            // what happened instead of reporting a failure, and the clerk sees no message.
            proxy.failAt(1, FaultProxy::Point::ReplyLost, 0, gstrCompanyID, "UNI");
            msgbox::ClearShown();
            QCOMPARE(CancelInvoiceNumber(37), CancelOutcome::Cancelled);
            QVERIFY(proxy.failed());
            QCOMPARE(msgbox::ShownPrompts(), QStringList());
        }
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // Here each reply to the release is lost, chosen by the text of its statement, so asking
        // again does not help either.
        proxy.loseReplies({ "UPDATE Invoices SET InvoiceNum = 0" });
        msgbox::ClearShown();
        QCOMPARE(CancelInvoiceNumber(38), CancelOutcome::NotKnown);
        const QStringList told = msgbox::ShownPrompts();
        QVERIFY2(told.size() == 1
                && told[0].contains("it is not known whether the cancellation of invoice 38 was "
                                    "written")
                && told[0].contains("cancel it again"),
            qPrintable(told.join(" | ")));
        // Both releases were in fact written. NotKnown describes what the caller could learn, not
        // what the database holds.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum IN (37, 38)"), "0");
    }

    // Open means neither invoiced nor paid, active means any trip in the range. The accounts are
    // never created, because the selections read the trips alone. The exact lists hold only while
    // no other test puts a trip in December 2025.
    void accountSelections()
    {
        AddTrip("SEL OPEN", { .date = 20251205 });
        AddTrip("SEL PAID", { .date = 20251206, .paid = 100, .paidYN = "FULL" });
        AddTrip("SEL INVOICED", { .date = 20251207, .invoice = 40 });
        AddTrip("SEL LATER", { .date = 20260105 });
        QStringList open = Column(AccountsWithOpenOrdersSQL("12/01/2025", "12/31/2025"));
        QStringList active = Column(AccountsWithActivitySQL("12/01/2025", "12/31/2025"));
        // The selections promise no order, so both lists are sorted before they are compared.
        open.sort();
        active.sort();
        QCOMPARE(open, QStringList({ "SEL OPEN" }));
        QCOMPARE(active, QStringList({ "SEL INVOICED", "SEL OPEN", "SEL PAID" }));
        // Without dates the range is unlimited and takes in accounts of other tests, so only one
        // name is looked for. Empty dates become 0 and 99991231.
        QVERIFY(Column(AccountsWithOpenOrdersSQL("", "")).contains("SEL LATER"));
        QCOMPARE(AccountsWithActivitySQL("", ""),
            "SELECT Distinct(AccountID) FROM Invoices WHERE Date >= 0 AND Date <= 99991231");
    }

    // Last: the service goes away.
    void withoutTheService()
    {
        AddAccount("GONE", 50);
        AddTrip("GONE", { .date = 20260710, .invoice = 50 });
        service.stop();
        QCOMPARE(ApplyAccountCredit(0, "GONE", "", "").outcome, CreditOutcome::Failed);
        QString error;
        PrepareInvoiceOrders(51, "GONE", "", "", "Invoiced", "Invoice", &error);
        QVERIFY(!error.isEmpty());
        // Starts as true so that the call has to set it to false; the same goes for answered
        // below. The number 50 does exist, so the false from InvoiceNumberExists means something
        // only together with that flag.
        bool ok = true;
        GetPrevAR(0, 99991231, "GONE", &ok);
        QVERIFY(!ok);
        bool answered = true;
        QVERIFY(!InvoiceNumberExists(50, &answered));
        QVERIFY(!answered);
        msgbox::ClearShown();
        // Unlike a lost reply, a service that cannot be reached at all is reported as
        // NotCancelled, with one message to the user.
        QCOMPARE(CancelInvoiceNumber(50), CancelOutcome::NotCancelled);
        QCOMPARE(msgbox::Shown().size(), 1);
    }
};

// The include of the .moc file has to follow, because a class with Q_OBJECT defined in a .cpp file
// needs its generated code compiled into the same unit.
TAVELLE_TEST_MAIN(TestInvoiceStamping)
#include "tst_invoicestamping.moc"
