#include "../fleet/fleetfixture.h"
#include "globals.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modLocalDatabase.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QStringList Column(const QString& sql, int column = 1)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    QStringList cells;
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r)
            cells << table.Value(r, column);
    return cells;
}

QStringList Row(const QString& sql)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    QStringList cells;
    for (int c = 1; c <= table.Columns(); ++c)
        cells << table.Value(1, c);
    return cells;
}

QString Quoted(const QString& text)
{
    return QString(text).replace("'", "''");
}

void AddAccount(const QString& account, double credit = 0)
{
    Run(QString("INSERT INTO Accounts (AccountID, LastName, AutoSendInvoice, InvoiceFormat, "
                "AccountCredit) VALUES ('%1', 'Test', '1', 0, %2)")
            .arg(Quoted(account))
            .arg(credit));
}

QString Credit(const QString& account)
{
    return Value(QString("SELECT AccountCredit FROM Accounts WHERE AccountID = '%1'").arg(Quoted(account)));
}

// A trip of the account; its gross is amount + gratuity + tax, its outstanding amount
// that and the fuel surcharge less what was paid.
struct Trip {
    int date = 20260710;
    double amount = 100;
    double gratuity = 0;
    double tax = 0;
    double fuel = 0;
    double paid = 0;
    qint32 invoice = 0;
    QString paidYN = "NIL";
    QString pickup = "09:00";
};

qint32 AddTrip(const QString& account, const Trip& t)
{
    static qint32 next = 5000;
    const qint32 number = ++next;
    const double outstanding = t.amount + t.gratuity + t.tax + t.fuel - t.paid;
    Run(QString("INSERT INTO Invoices ([Date], AccountID, PickupTime, DismissTime, Amount, Stop, "
                "Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, OtherAmount1, PaidYN, "
                "AmtPaid, AmtOutstanding, OrderNum, InvoiceNum, OrderStatus, UserDefinedAmount2) "
                "VALUES (%1, '%2', '%3', '10:00', %4, 0, 0, 0, 0, %5, 0, %6, %7, '%8', %9, %10, "
                "%11, %12, 'Not Invoiced', 0)")
            .arg(t.date)
            .arg(Quoted(account), t.pickup)
            .arg(t.amount)
            .arg(t.gratuity)
            .arg(t.tax)
            .arg(t.fuel)
            .arg(t.paidYN)
            .arg(t.paid)
            .arg(outstanding)
            .arg(number)
            .arg(t.invoice));
    return number;
}

QString InvoiceOf(qint32 orderNum)
{
    return Value(QString("SELECT InvoiceNum FROM Invoices WHERE OrderNum = %1").arg(orderNum));
}

QStringList Orders(const QString& select)
{
    return Column(select, 24);
}

QStringList Numbers(std::initializer_list<qint32> numbers)
{
    QStringList texts;
    for (qint32 n : numbers)
        texts << QString::number(n);
    return texts;
}

QWidget* MakeOptions()
{
    auto* options = new QWidget;
    (new QLineEdit("5", options))->setObjectName("txtGSTPercent");
    (new QCheckBox(options))->setObjectName("chkDoNotApplyTaxOnGratuity");
    return options;
}

void SetNoTaxOnGratuity(bool on)
{
    LoadWindow("frmOptions")->findChild<QCheckBox*>("chkDoNotApplyTaxOnGratuity")->setChecked(on);
}

} // namespace

Q_DECLARE_METATYPE(CreditFigures)

// Invoice numbers stamped on trips, the credit line, the balances, cancellation and the
// batch selections, through the real data service.
class TestInvoiceStamping : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        SetMessages({ { 21, "Warning" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" },
            { 228, "Invoiced" }, { 323, "The invoice has paid trips." }, { 327, "Account Credit" },
            { 328, "Credit applied" } });
        RegisterWindow("frmOptions", MakeOptions);
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(9, 0)); });
    }
    void init()
    {
        msgbox::ClearShown();
        SetNoTaxOnGratuity(false);
    }

    void creditLineInCents_data()
    {
        QTest::addColumn<CreditFigures>("figures");
        QTest::addColumn<QList<qint64>>("line"); // gross, base, gratuity, tax, total
        QTest::addColumn<double>("gratuityPercent");
        QTest::newRow("credit below the open total") << CreditFigures { 50, 80, 0, 5, false }
                                                     << QList<qint64> { -5000, -4762, 0, -238, -4762 } << 0.0;
        QTest::newRow("credit above the open total") << CreditFigures { 100, 80, 0, 5, false }
                                                     << QList<qint64> { -8000, -7619, 0, -381, -7619 } << 0.0;
        QTest::newRow("no tax on gratuity") << CreditFigures { 100, 80, 10, 5, true }
                                            << QList<qint64> { -8000, -6667, -1000, -333, -7000 } << 15.0;
        QTest::newRow("credit equal to the open gratuity")
            << CreditFigures { 10, 80, 10, 5, true } << QList<qint64> { -1000, 0, -1000, 0, 0 } << 0.0;
        QTest::newRow("a Single credit in cents") << CreditFigures { 0.1f, 80, 0, 0, false }
                                                  << QList<qint64> { -10, -10, 0, 0, -10 } << 0.0;
        QTest::newRow("an odd tax") << CreditFigures { 33.33, 500, 0, 13.5, false }
                                    << QList<qint64> { -3333, -2937, 0, -396, -2937 } << 0.0;
        QTest::newRow("no credit") << CreditFigures { 0, 80, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        QTest::newRow("nothing open") << CreditFigures { 40, 0, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        QTest::newRow("an open total below 0")
            << CreditFigures { 40, -20, 0, 5, false } << QList<qint64> { 0, 0, 0, 0, 0 } << 0.0;
        QTest::newRow("an open total of exactly 1")
            << CreditFigures { 40, 1, 0, 0, false } << QList<qint64> { -100, -100, 0, 0, -100 } << 0.0;
    }
    void creditLineInCents()
    {
        QFETCH(CreditFigures, figures);
        QFETCH(QList<qint64>, line);
        QFETCH(double, gratuityPercent);
        const CreditLine l = ComputeCreditLine(figures);
        QCOMPARE((QList<qint64> { l.gross, l.base, l.gratuity, l.tax, l.total }), line);
        QCOMPARE(l.base + l.gratuity + l.tax, l.gross);
        QCOMPARE(l.gratuityPercent, gratuityPercent);
    }

    void stampTakesOpenUnpaidTripsOfTheRange()
    {
        const QString account = "O'NEIL";
        AddAccount(account);
        AddAccount("OTHER");
        const qint32 open = AddTrip(account, { .date = 20260705, .pickup = "14:00" });
        const qint32 early = AddTrip(account, { .date = 20260705, .pickup = "08:00" });
        const qint32 partial = AddTrip(account, { .date = 20260710, .paid = 20, .paidYN = "PARTIAL" });
        const qint32 full = AddTrip(account, { .date = 20260712, .paid = 100, .paidYN = "FULL" });
        const qint32 onTwelve = AddTrip(account, { .date = 20260715, .invoice = 12 });
        const qint32 later = AddTrip(account, { .date = 20260801 });
        const qint32 other = AddTrip("OTHER", { .date = 20260710 });

        // Number 0 stamps nothing and lists the open trips still owing, by date and time.
        const QString listing = PrepareInvoiceOrders(0, account, "07/01/2026", "07/31/2026", "Printed", "Invoice");
        QVERIFY(listing.startsWith("SELECT [Date], PickupTime, DismissTime, LocationFrom, LocationTo, "
                                   "AmtPaid, AmtOutstanding, "));
        QCOMPARE(Orders(listing), Numbers({ early, open, partial }));
        QCOMPARE(Value(QString("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 0 AND AccountID = '%1'")
                           .arg(Quoted(account))),
            "5");

        // The statement: every trip of the range, whatever its state; nothing stamped.
        const QString statement = PrepareInvoiceOrders(0, account, "07/01/2026", "07/31/2026", "Invoiced", "Statement");
        QCOMPARE(Orders(statement), Numbers({ early, open, partial, full, onTwelve }));
        QCOMPARE(Column(statement, 9), QStringList({ "0", "0", "0", "0", "12" }));

        QString error;
        const QString invoice = PrepareInvoiceOrders(13, account, "07/01/2026", "07/31/2026", "Invoiced", "Invoice", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Orders(invoice), Numbers({ early, open, partial }));
        QCOMPARE(Column(invoice).size(), 3);
        QCOMPARE(Row(invoice).size(), 59);
        for (qint32 n : { early, open, partial })
            QCOMPARE(Row(QString("SELECT InvoiceNum, OrderStatus, UserDefinedAmount2 FROM Invoices "
                                 "WHERE OrderNum = %1").arg(n)),
                QStringList({ "13", "Invoiced", "20260803" }));
        QCOMPARE(InvoiceOf(full), "0");
        QCOMPARE(InvoiceOf(onTwelve), "12");
        QCOMPARE(InvoiceOf(later), "0");
        QCOMPARE(InvoiceOf(other), "0");
        QVERIFY(InvoiceNumberExists(13));
        QVERIFY(!InvoiceNumberExists(14));
    }
};

TAVELLE_TEST_MAIN(TestInvoiceStamping)
#include "tst_invoicestamping.moc"
