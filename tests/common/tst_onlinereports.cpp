/*
 * Starts a data service, fills one company with a small set of trips, services, receipts and
 * payments, and checks the reports from two sides. The window tests drive the forms and compare
 * the signed address left in gstrBrowserURL, using the id ABC123. The page tests fetch the same
 * kinds of address over HTTP for the company in m_id and look for exact pieces of HTML. Qt Test
 * runs the slots in the order they are declared and all share one database, so the totals expected
 * near the end rest on the rows inserted in initTestCase and on later tests either removing their
 * rows or keeping them out of the months checked.
 */
#include "browsercontrol.h"
#include "dataservicefixture.h"
#include "frmGeneralReport.h"
#include "frmReportSelect.h"
#include "globals.h"
#include "modMD5.h"
#include "modOnlineReports.h"
#include "msgbox.h"
#include "officescripts.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QScopeGuard>
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

// The signed report addresses, the windows that open them, and the pages behind them.
class TestOnlineReports : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    // Id of the company created in initTestCase, whose rows the pages show. It is separate from
    // gstrCompanyID, which the windows put into their addresses.
    QString m_id;

    // Returns the raw reply of the service. The callers compare it with "OK||1", the answer
    // expected when one row is written.
    QByteArray exe(const QString& sql) { return m_service.request(m_id, "EXE", sql); }
    QString base() const { return "http://" + m_service.host() + "/Kp/t4v3113qu0rv1k0n11n3/"; }
    // Signs the address with the same SignedReportAddress that is tested here and returns the body
    // alone. The status is dropped, so a refused page shows up in the caller as missing text,
    // which is why the callers print the whole body on failure.
    QByteArray page(const QString& afterBase, const QString& id)
    {
        // The trailing underscore is needed because "signed" is a C++ keyword.
        const QString signed_ = SignedReportAddress(afterBase, id);
        const auto reply = m_service.get(("/Kp/t4v3113qu0rv1k0n11n3/" + signed_).toLatin1());
        return reply.body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip every test, so nothing runs against a
        // service that did not start or a company that was not created.
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        QVERIFY(!m_id.isEmpty());
        // The forms take their id and language from these globals. The expected addresses below
        // repeat them as id=ABC123 and LNG=English.
        gstrCompanyID = "ABC123";
        gstrLanguage = "English";
        // The trips are dated in the current year so that they fall within the last three years
        // covered by the reports without a period, whenever the tests run.
        const int year = QDate::currentDate().year();
        // The last name holds markup characters on purpose: the customer page must show them
        // escaped, as "&lt;b&gt;Smith &amp; Co&lt;/b&gt;".
        QCOMPARE(exe("INSERT INTO Accounts (AccountID, FirstName, LastName) VALUES "
                     "('A1', 'Ann', '<b>Smith & Co</b>')"),
            QByteArray("OK||1"));
        // The invoices below carry the name "Dan Driver" in DriverID, not D1. The driver page is
        // expected to show D1 beside that name, so the first and last name here must join to the
        // same text.
        QCOMPARE(exe("INSERT INTO VendorMaster (VendorID, FirstName, LastName) VALUES "
                     "('D1', 'Dan', 'Driver')"),
            QByteArray("OK||1"));
        // Two trips in March make 150.50 and one in April 20.00, together 170.50, each with a
        // commission of 10. Dates are stored as numbers, so month 3 of 2026 becomes 20260315. Only
        // the first pair names its type; the other braces take theirs from it.
        for (const auto& [month, amount] : { std::pair { 3, 100.5 }, { 3, 50.0 }, { 4, 20.0 } })
            QCOMPARE(exe(QString("INSERT INTO Invoices (Date, AccountID, DriverID, VehicleID, "
                                 "Amount, TotalAmount, DriverCommission) VALUES "
                                 "(%1, 'A1', 'Dan Driver', 'V1', %2, %2, 10)")
                             .arg(year * 10000 + month * 100 + 15)
                             .arg(amount)),
                QByteArray("OK||1"));
        // A vehicle with its code and one whose record is gone, each serviced.
        QCOMPARE(exe("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('1', 'SED1')"),
            QByteArray("OK||1"));
        // The pages show SED1 for vehicle 1 and fall back to the bare number for vehicle 9, which
        // has no master record.
        for (const char* vehicle : { "1", "9" })
            QCOMPARE(exe(QString("INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo, "
                                 "ServiceDate, ServiceType, Details, Status, GrossAmount) VALUES "
                                 "('%1', 1, '12/01/2026', 'Other', 'Brakes', 'Closed', 80)")
                             .arg(vehicle)),
                QByteArray("OK||1"));
        // Receipts of May: one standing, one voided by a void, one by the older mark.
        for (const char* voided : { " ", "VOIDED", "Y" })
            QCOMPARE(exe(QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, "
                                 "Amount, ApprovalCode, Voided, CreditCardNumber, "
                                 "CreditCardExpiryMMYY) VALUES (700, 1000, '05/10/%1', %2, 'A', "
                                 "'%3', ' ', ' ')")
                             .arg(year)
                             .arg(voided[0] == ' ' ? 70 : 30)
                             .arg(voided)),
                QByteArray("OK||1"));
    }

    // Of the 190.65 in ledger lines only the 25.00 of payment 7 may reach the last figure of the
    // June row. These rows are not removed afterwards; they stay in June, away from the March,
    // April and May figures checked later.
    void snapshotCountsLinesOfStandingPayments()
    {
        // June: a 25.00 line of payment 7, a 20.00 line whose payment was deleted, and a
        // 145.65 line of payment 9, whose cheque was voided (its commissions then paid anew).
        const int year = QDate::currentDate().year();
        QCOMPARE(exe("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentStatus) VALUES "
                     "(7, 'D1', 25, 'Open')"),
            QByteArray("OK||1"));
        QCOMPARE(exe("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentStatus) VALUES "
                     "(9, 'D1', 145.65, 'Voided')"),
            QByteArray("OK||1"));
        // Payment 8 gets no header row, which is how a deleted payment looks here. All three lines
        // have the same status 'A', so only the header can tell a standing payment from the
        // others.
        for (const auto& [payment, amount] :
            { std::pair { 7, 25.0 }, { 8, 20.0 }, { 9, 145.65 } })
            QCOMPARE(
                exe(QString("INSERT INTO APLedger (DocumentNumber, GrossAmt, Payee, Status, "
                            "DateCreated, PaymentID) VALUES (1, %1, 'D1', 'A', '06/10/%2', %3)")
                        .arg(amount)
                        .arg(year)
                        .arg(payment)),
                QByteArray("OK||1"));
        // And a card sale of June never answered by the processor: no receipt.
        QCOMPARE(
            exe(QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                        "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY, "
                        "PendingBooking) VALUES (701, 1001, '06/11/%1', 40, '', ' ', ' ', ' ', "
                        "'SALE:N')")
                    .arg(year)),
            QByteArray("OK||1"));
        const QString body
            = QString::fromLatin1(page(SnapshotReportPage(QString::number(year), "English"), m_id));
        // The fourth figure is the receipts. It must stay 0.00 although a row of 40 exists in
        // June, because that row has an empty approval code and a pending booking.
        QVERIFY2(body.contains("<td>06</td><td align=\"right\">0.00</td>"
                               "<td align=\"right\">0.00</td><td align=\"right\">0.00</td>"
                               "<td align=\"right\">0.00</td><td align=\"right\">25.00</td>"),
            qPrintable(body));
    }

    // A month's invoice of two trips with tolls, gratuity, tax and a surcharge, paid by one
    // receipt, and a trip of the month not yet invoiced: the simple revenue's columns add up
    // to its total, the snapshot's invoiced figure is the invoice's total and what the
    // receipt took, its revenue and taxes those of every trip of the month.
    void revenueFiguresMatchTheInvoicesAndReceipts()
    {
        // Five years back keeps these trips out of the current year's snapshot and the three-year
        // reports, and gives a snapshot year that holds no other rows.
        const int year = QDate::currentDate().year() - 5;
        // In cents: invoice, amount, stop, toll, gratuity, surcharge, tax, paid.
        struct Charges {
            int invoice;
            // Whole cents keep the sums exact, where adding doubles could miss a comparison by a
            // rounding error.
            qint64 amount, stop, toll, gratuity, fuel, tax, paid;
        };
        // The trips gross 138.25, 63.00 and 44.00. The third has invoice number 0, which marks it
        // as not yet invoiced, and nothing paid.
        const Charges trips[] = { { 702, 10000, 500, 1225, 1500, 0, 600, 13825 },
            { 702, 5000, 0, 0, 750, 300, 250, 6300 }, { 0, 4000, 0, 400, 0, 0, 0, 0 } };
        // Pads the cents to two digits: 1225 becomes "12.25" and 5 becomes "0.05". It holds for
        // amounts of zero or more, as the remainder of a negative number would carry its own sign.
        const auto text = [](qint64 cents) {
            return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
        };
        // The last arg call fills %3 to %9 in order, so its arguments must keep the order of the
        // columns. %3 is used for both Amount and TotalAmount: TotalAmount leaves out tolls,
        // gratuity and tax, and the reports reach the expected figures only by adding the separate
        // charges.
        for (const Charges& c : trips)
            QCOMPARE(exe(QString("INSERT INTO Invoices (Date, AccountID, DriverID, InvoiceNum, "
                                 "Amount, Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, "
                                 "OtherAmount1, TaxAmount, TotalAmount, AmtPaid, AmtOutstanding) "
                                 "VALUES (%1, 'A9', 'Old Driver', %2, %3, %4, 0, %5, 0, %6, 0, "
                                 "%7, %8, %3, %9, 0)")
                             .arg(year * 10000 + 715)
                             .arg(c.invoice)
                             .arg(text(c.amount), text(c.stop), text(c.toll), text(c.gratuity),
                                 text(c.fuel), text(c.tax), text(c.paid))),
                QByteArray("OK||1"));
        QCOMPARE(exe(QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, "
                             "ApprovalCode, Voided, CreditCardNumber, CreditCardExpiryMMYY) "
                             "VALUES (702, 1002, '07/20/%1', 201.25, 'A', ' ', ' ', ' ')")
                         .arg(year)),
            QByteArray("OK||1"));
        // Runs on every way out, including the early return of a failed check. Without it the
        // simple revenue from 1900 to 9999 in revenuePages would count six trips instead of three.
        const auto restore = qScopeGuard([this] {
            exe("DELETE FROM Invoices WHERE AccountID = 'A9'");
            exe("DELETE FROM ARReceipts WHERE InvoiceNum = 702");
        });
        // What the invoice bills: the gross of each of its trips (138.25 + 63.00).
        qint64 invoiceCents = 0, monthCents = 0, taxCents = 0;
        // The trip without an invoice counts towards the month and its taxes but not towards the
        // invoice: 245.25 for the month against 201.25 invoiced.
        for (const Charges& c : trips) {
            const qint64 gross = c.amount + c.stop + c.toll + c.gratuity + c.fuel + c.tax;
            monthCents += gross;
            taxCents += c.tax;
            if (c.invoice == 702)
                invoiceCents += gross;
        }
        // Checks the test's own figures against the receipt of 201.25 before the pages are
        // compared with them.
        QCOMPARE(invoiceCents, 20125);
        // Joins the cells without a gap, so a match proves the order of the columns and that
        // nothing stands between them, not just that the amounts occur somewhere.
        const auto cells = [](const QStringList& values) {
            QString row;
            for (const QString& v : values)
                row += "<td align=\"right\">" + v + "</td>";
            return row;
        };
        // The range runs from the first to the last day of July, around the trips of the 15th. The
        // closing 44.00 equals the month's 245.25 less the 201.25 paid.
        const QString simple = QString::fromLatin1(
            page(SimpleRevenueReportPage(year * 10000 + 701, year * 10000 + 731, "English"), m_id));
        // Amount, tolls, other charges (stop and surcharge), gratuity and taxes: the total.
        QVERIFY2(simple.contains("<td>3</td>"
                + cells({ "190.00", "16.25", "8.00", "22.50", "8.50", text(monthCents), "44.00" })),
            qPrintable(simple));
        QCOMPARE(19000 + 1625 + 800 + 2250 + 850, monthCents);
        const QString snapshot
            = QString::fromLatin1(page(SnapshotReportPage(QString::number(year), "English"), m_id));
        // Revenue is shown without taxes: 245.25 less 8.50 gives 236.75. The invoiced and received
        // columns both show 201.25, and the last is 0.00 as no payment was made in that year.
        QVERIFY2(snapshot.contains("<td>07</td>"
                + cells({ text(monthCents - taxCents), text(taxCents), text(invoiceCents),
                    "201.25", "0.00" })),
            qPrintable(snapshot));
    }

    void chooserSendsSignedAddresses_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("page");
        QTest::newRow("month") << "Option1"
                               << "RPT_Revenue.asp?axn=MONTH&LNG=English";
        QTest::newRow("customer") << "Option2"
                                  << "RPT_Revenue.asp?axn=CUST&LNG=English";
        QTest::newRow("driver") << "Option3"
                                << "RPT_Revenue.asp?axn=DRV&LNG=English";
        QTest::newRow("vehicle") << "Option4"
                                 << "RPT_Revenue.asp?axn=VEH&LNG=English";
    }
    void chooserSendsSignedAddresses()
    {
        QFETCH(QString, option);
        QFETCH(QString, page);
        frmReportSelect form;
        form.findChild<QRadioButton*>(option)->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        // The signature depends on the company id alone, so the same one is expected whichever
        // report is chosen.
        const QString expected = base() + page + "&id=ABC123&md5=" + RequestSignature("ABC123");
        QCOMPARE(gstrBrowserURL, expected);
        // Checks the browser control as well as the global, since the global alone would not show
        // that the window went to the address.
        QCOMPARE(form.WebBrowser1()->locationURL(), expected);
        // An MD5 digest written in hex has 32 characters.
        QCOMPARE(RequestSignature("ABC123").size(), 32);
    }

    // Revenue by Driver for the last three years as before, or for the month or the year of
    // the date chosen.
    void driverRevenueForAPeriod_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("page");
        // The date must have no effect here: with period 0 the address carries neither dFrom nor
        // dTo.
        QTest::newRow("last three years") << 0 << QDate(2026, 2, 10) << "RPT_Revenue.asp?axn=DRV&LNG=English";
        // February of a leap year, so the last day has to be worked out as the 29th.
        QTest::newRow("a month") << 1 << QDate(2024, 2, 10)
                                 << "RPT_Revenue.asp?axn=DRV&dFrom=20240201&dTo=20240229&LNG=English";
        QTest::newRow("a year") << 2 << QDate(2025, 7, 31)
                                << "RPT_Revenue.asp?axn=DRV&dFrom=20250101&dTo=20251231&LNG=English";
    }
    void driverRevenueForAPeriod()
    {
        QFETCH(int, period);
        QFETCH(QDate, date);
        QFETCH(QString, page);
        frmReportSelect form;
        // Starts from another report, so that the switch to Option3 made by choosing a period can
        // be seen.
        form.findChild<QRadioButton*>("Option1")->setChecked(true);
        auto* periods = form.findChild<QComboBox*>("cboDriverPeriod");
        auto* day = form.findChild<QDateEdit*>("dtpDriverPeriod");
        QVERIFY(periods && day);
        QVERIFY(!day->isEnabled());
        periods->setCurrentIndex(period);
        day->setDate(date);
        // A period chosen is one of the driver's report.
        QCOMPARE(form.findChild<QRadioButton*>("Option3")->isChecked(), period != 0);
        QCOMPARE(day->isEnabled(), period != 0);
        // Needed for period 0, where Option1 is still checked and cmdGO would open the revenue by
        // month.
        form.findChild<QRadioButton*>("Option3")->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        QCOMPARE(gstrBrowserURL, base() + page + "&id=ABC123&md5=" + RequestSignature("ABC123"));
    }

    void snapshotAsksForTheYear_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("year");
        QTest::newRow("2024") << "2024"
                              << "2024";
        // An empty answer does not stop the request; the address goes out with an empty year.
        QTest::newRow("cancel") << ""
                                << "";
        // Left as it is, the ampersand would end the year and begin another parameter, so it must
        // arrive as %26.
        QTest::newRow("escaped") << "20&24"
                                 << "20%2624";
    }
    void snapshotAsksForTheYear()
    {
        QFETCH(QString, answer);
        QFETCH(QString, year);
        frmReportSelect form;
        form.findChild<QRadioButton*>("Option5")->setChecked(true);
        msgbox::ClearShown();
        // The answer has to be queued before the button is pressed, because the box is asked and
        // answered inside that call. Clearing the list first makes the last box shown the one from
        // this test.
        msgbox::QueueInput(answer);
        form.Toolbar1_ButtonClick(1);
        const auto box = msgbox::Shown().last();
        QCOMPARE(box.prompt, "Please specify the year to run the snapshot: ");
        QCOMPARE(box.title, "Snapshot Year");
        QCOMPARE(box.defaultText, QString::number(QDate::currentDate().year()));
        QCOMPARE(gstrBrowserURL,
            base() + "RPT_Snapshot.asp?year=" + year
                + "&LNG=English&id=ABC123&md5=" + RequestSignature("ABC123"));
    }

    void simpleRevenueLeavesPrintDisabledUntilAnotherReport()
    {
        frmReportSelect form;
        form.findChild<QRadioButton*>("Option0")->setChecked(true);
        form.Toolbar1_ButtonClick(1);
        // Button 2 follows the report last opened, so it is checked after each click on button 1
        // and not after the option alone.
        QVERIFY(!form.ToolbarButton(2)->isEnabled());
        form.findChild<QRadioButton*>("Option2")->setChecked(true);
        form.Toolbar1_ButtonClick(1);
        QVERIFY(form.ToolbarButton(2)->isEnabled());
    }

    void generalReportRequestsAgainOnEachActivation()
    {
        frmGeneralReport form;
        // Given without id and signature. The form adds them at each request, and the address
        // expected at the end holds them once even after the second request.
        form.strReportFileNameGenUse
            = base() + SimpleRevenueReportPage(20240101, 20241231, "English");
        int navigations = 0;
        // Connected before the window is shown, as the first activation already causes a
        // navigation that must be counted.
        connect(form.WebBrowser1(), &BrowserControl::beforeNavigate, &form, [&] { ++navigations; });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(navigations, 1);
        // A second window takes the activation away, so that going back to the form is a new
        // activation.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(navigations, 2);
        QCOMPARE(gstrBrowserURL,
            base()
                + "RPT_Revenue.asp?axn=SIMPREV&dFrom=20240101&dTo=20241231&LNG=English&id=ABC123"
                  "&md5="
                + RequestSignature("ABC123"));
    }

    // The window is named by the report it shows, never by the program alone.
    void generalReportTakesThePageTitle()
    {
        frmGeneralReport form;
        QCOMPARE(form.windowTitle(), QString("Report"));
        // The signal is emitted by hand, so no page has to load. A blank title afterwards must
        // leave the earlier one standing.
        emit form.WebBrowser1()->titleChanged("Vehicle Maintenance History");
        QCOMPARE(form.windowTitle(), QString("Vehicle Maintenance History"));
        emit form.WebBrowser1()->titleChanged(" ");
        QCOMPARE(form.windowTitle(), QString("Vehicle Maintenance History"));
    }

    void revenuePages_data()
    {
        QTest::addColumn<QString>("afterBase");
        QTest::addColumn<QStringList>("expected");
        const QString y = QString::number(QDate::currentDate().year());
        QTest::newRow("month")
            << RevenueReportPage("MONTH", "English")
            << QStringList { "<title>Revenue by Month</title>",
                   "<td>" + y + "</td><td>03</td><td>2</td><td align=\"right\">150.50</td>",
                   "<td>04</td><td>1</td><td align=\"right\">20.00</td>" };
        QTest::newRow("customer escaped")
            << RevenueReportPage("CUST", "English")
            << QStringList { "<td>Ann &lt;b&gt;Smith &amp; Co&lt;/b&gt;</td><td>3</td>" };
        QTest::newRow("driver") << RevenueReportPage("DRV", "English")
                                << QStringList { "<td>D1</td><td>Dan Driver</td><td>3</td>"
                                                 "<td align=\"right\">170.50</td>"
                                                 "<td align=\"right\">30.00</td>" };
        // A range that is exactly one month is titled 03/year, and one that is exactly a year by
        // the year alone. March holds two of the three trips, hence 150.50 and a commission of
        // 20.00.
        QTest::newRow("driver, a month") << DriverRevenueReportPage(y.toInt() * 10000 + 301,
            y.toInt() * 10000 + 331, "English")
                                         << QStringList { "<title>Revenue by Driver, 03/" + y + "</title>",
                                                "<h1>Revenue by Driver, 03/" + y + "</h1>",
                                                "<td>D1</td><td>Dan Driver</td><td>2</td>"
                                                "<td align=\"right\">150.50</td>"
                                                "<td align=\"right\">20.00</td>" };
        QTest::newRow("driver, a year") << DriverRevenueReportPage(y.toInt() * 10000 + 101,
            y.toInt() * 10000 + 1231, "English")
                                        << QStringList { "<title>Revenue by Driver, " + y + "</title>",
                                               "<td>D1</td><td>Dan Driver</td><td>3</td>"
                                               "<td align=\"right\">170.50</td>" };
        // With no trips the table keeps a single row that spans its five columns.
        QTest::newRow("driver, a year without trips")
            << DriverRevenueReportPage(20000101, 20001231, "English")
            << QStringList { "<title>Revenue by Driver, 2000</title>", "<td colspan=\"5\">No data</td>" };
        // A range that is neither a whole month nor a year shows both dates. It ends on the 15th,
        // the day of the April trip, so the count of 1 also proves that the last day is included.
        QTest::newRow("driver, some days") << DriverRevenueReportPage(y.toInt() * 10000 + 401,
            y.toInt() * 10000 + 415, "English")
                                           << QStringList { "Revenue by Driver, 04/01/" + y + " to 04/15/" + y,
                                                  "<td>D1</td><td>Dan Driver</td><td>1</td>" };
        QTest::newRow("simple revenue in range") << SimpleRevenueReportPage(19000101, 99991231,
            "English") << QStringList { "<td>3</td><td align=\"right\">170.50</td>" };
        // Unlike the driver report, an empty range still gives a row of figures, all at zero.
        QTest::newRow("simple revenue outside") << SimpleRevenueReportPage(19000101, 19001231,
            "English") << QStringList { "<td>0</td><td align=\"right\">0.00</td>" };
        QTest::newRow("vehicle service history")
            << RevenueReportPage("MAINTHIST", "English")
            << QStringList { "<title>Vehicle Maintenance History</title>",
                   "<td>SED1</td><td>12/01/2026</td>", "<td>9</td><td>12/01/2026</td>" };
        QTest::newRow("vehicle expenses")
            << RevenueReportPage("VEHEXP", "English")
            << QStringList { "<td>SED1</td><td>1</td><td align=\"right\">80.00</td>",
                   "<td>9</td><td>1</td>" };
        // May had receipts of 70, 30 and 30. Only the 70.00 counts, as the other two carry the
        // marks VOIDED and Y.
        QTest::newRow("snapshot") << SnapshotReportPage(y, "English")
                                  << QStringList { "<title>Financial Snapshot</title>",
                                         "<td>03</td><td align=\"right\">150.50</td>",
                                         "<td>05</td><td align=\"right\">0.00</td>"
                                         "<td align=\"right\">0.00</td><td align=\"right\">"
                                         "0.00</td><td align=\"right\">70.00</td>" };
    }
    void revenuePages()
    {
        QFETCH(QString, afterBase);
        QFETCH(QStringList, expected);
        // The texts looked for are plain ASCII, so reading the UTF-8 page as Latin-1 does not
        // affect the match.
        const QString body = QString::fromLatin1(page(afterBase, m_id));
        for (const QString& text : expected)
            QVERIFY2(body.contains(text), qPrintable(body));
    }

    // A name in any script shows on the page as the office stored it, in the UTF-8 that the
    // page and its header declare.
    void namesInEveryScriptShowAsStored_data() { AddOfficeScriptRows(); }
    void namesInEveryScriptShowAsStored()
    {
        QFETCH(QString, text);
        const QString update
            = "UPDATE VendorMaster SET Company = '" + text + "' WHERE VendorID = 'D1'";
        // Built by hand instead of through exe() so that it carries cs=utf-8, matching the UTF-8
        // bytes that toPercentEncoding writes. Each row overwrites the company name of the one
        // before.
        const QByteArray write = "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id="
            + m_id.toLatin1() + "&md5=" + DataServiceFixture::signature(m_id).toLatin1()
            + "&axn=EXE&cs=utf-8&q=" + QUrl::toPercentEncoding(update);
        QCOMPARE(m_service.get(write).body, QByteArray("OK||1"));
        const QString report = SignedReportAddress(RevenueReportPage("VENDINFO", "English"), m_id);
        const auto reply = m_service.get(("/Kp/t4v3113qu0rv1k0n11n3/" + report).toLatin1());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(reply.body.contains("<meta charset=\"utf-8\">"));
        // Decoded as UTF-8, unlike in the other page tests, because these names go beyond Latin-1.
        QVERIFY2(QString::fromUtf8(reply.body).contains("<td>D1</td><td>" + text + "</td>"),
            reply.body.constData());
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QByteArray path = "/Kp/t4v3113qu0rv1k0n11n3/";
        QTest::newRow("wrong signature") << path + "RPT_Revenue.asp?axn=MONTH&LNG=English&id="
                + m_id.toLatin1() + "&md5=0123456789abcdef0123456789abcdef"
                                         << 403;
        QTest::newRow("no signature")
            << path + "RPT_Snapshot.asp?year=2024&id=" + m_id.toLatin1() << 403;
        // The signature is the right one for NOPE1, so the refusal comes from the missing company:
        // 404 and not 403.
        QTest::newRow("unknown company") << path + "RPT_Revenue.asp?axn=MONTH&id=NOPE1&md5="
                + DataServiceFixture::signature("NOPE1").toLatin1()
                                         << 404;
        // From here on the company and signature are right, so the 400 can only come from the
        // report's own parameters.
        QTest::newRow("unknown report") << path + "RPT_Revenue.asp?axn=DROP&id=" + m_id.toLatin1()
                + "&md5=" + DataServiceFixture::signature(m_id).toLatin1()
                                        << 400;
        QTest::newRow("driver period not a date number")
            << path + "RPT_Revenue.asp?axn=DRV&dFrom=2024&dTo=20241231&id=" + m_id.toLatin1()
                + "&md5=" + DataServiceFixture::signature(m_id).toLatin1()
            << 400;
        // A period needs both ends; with one alone the page is refused instead of falling back to
        // the last three years.
        QTest::newRow("driver period without its end")
            << path + "RPT_Revenue.asp?axn=DRV&dFrom=20240101&id=" + m_id.toLatin1()
                + "&md5=" + DataServiceFixture::signature(m_id).toLatin1()
            << 400;
        QTest::newRow("snapshot year not a number") << path + "RPT_Snapshot.asp?year=20'24&id="
                + m_id.toLatin1() + "&md5=" + DataServiceFixture::signature(m_id).toLatin1()
                                                    << 400;
    }
    void refusals()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        const auto reply = m_service.get(target);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(reply.body.contains("<title>Report not available</title>"));
        // A refusal is an HTML page too, so the absence of a table shows that no report rows came
        // with it.
        QVERIFY(!reply.body.contains("<table"));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included below it for the
// test to link.
TAVELLE_TEST_MAIN(TestOnlineReports)
#include "tst_onlinereports.moc"
