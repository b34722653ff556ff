#include "frmInvoice.h"
#include "globals.h"
#include "installation.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "modDateFunctions.h"
#include "modInvoiceList.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QDate kToday(2026, 8, 3);

void StationSetUp()
{
    gstrLanguage = "English";
    SetMessages({ { 21, "Warning" }, { 137, "The account does not exist." }, { 148, "(no driver)" },
        { 157, "(no vehicle)" }, { 228, "Invoiced" }, { 231, "Invoice" }, { 232, "Customer" },
        { 327, "Account Credit" }, { 328, "Credit applied to account" } });
    SetClock([] { return QDateTime(kToday, QTime(9, 0)); });
}

// The other station: this test program started with "--station host company". For each
// account it reads it runs Create Invoice in its own invoicing window and answers
// "done <invoice number>", "refused <what it was told>", or "empty" when the search
// listed no open trip.
int RunStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    StationSetUp();
    if (!OpenLocalDatabases())
        return 1;
    RegisterWindow("frmOptions", [] {
        return NewOptionsStub(
            { { "txtGridRowHeight", "300" }, { "txtFontSize", "10" }, { "txtGSTPercent", "5" },
                { "txtTitle", "Palvern Limousine" }, { "txtCurrencySymbol", "$" },
                { "txtNumPagesPrint", "1" }, { "txtFTPServer", "" }, { "txtLogo", "" } },
            {});
    });
    LoadWindow("frmOptions");
    RegisterInvoicingWindows();
    return ServeStation([](const QString& account) -> QString {
        msgbox::ClearShown();
        auto* w = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        w->txtAccountID->setText(account);
        w->txtDateFrom->setText("07/01/2026");
        w->txtDateTo->setText("07/31/2026");
        w->cmdFetch->click();
        QString answer;
        if (!w->cmdPrepareInvoice->isEnabled()) {
            // The other station invoiced the trips before this one listed them.
            answer = "empty";
        } else {
            w->chkSuppressPrint->setChecked(true);
            w->chkDisplay->setChecked(false);
            w->chkAutoEmailInvoice->setChecked(false);
            w->cmdPrepareInvoice->click();
            const QStringList told = msgbox::ShownPrompts();
            answer = told.isEmpty() ? "done " + w->txtNewInvoiceNum->text()
                                    : "refused " + told.join(' ').simplified();
        }
        UnloadWindow("frmInvoice");
        return answer;
    });
}

} // namespace

// Two stations invoicing one account at the same moment, through the real data service:
// every open trip lands on one invoice once, the credit is applied once, and no invoice
// number is spent on an invoice without trips.
class TestInvoiceRace : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess first, second;

    static int Counter()
    {
        return Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'").toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        StationSetUp();
        Run("UPDATE NextNumber SET NextNum = 2000 WHERE Type = 'InvoiceNum'");
        // The office's last invoice before the test: a number spent on nothing is then a gap
        // above it, as it is in any company with history.
        AddAccount("HISTORY", 0, "0");
        AddTrip("HISTORY", { .date = 20260601, .invoice = 1999 });
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
    }

    void twoRunsOfOneAccountAtOnce()
    {
        for (int round = 0; round < 8; ++round) {
            const QString account = QString("BOTH%1").arg(round);
            AddAccount(account, 30, "0");
            for (int day : { 5, 12, 19 })
                AddTrip(account, { .date = 20260700 + day, .amount = 20.0 * day });
            const int start = Counter();
            first.send(account);
            second.send(account);
            const QStringList answers { first.answer(), second.answer() };
            const QString a = Quoted(account);
            const QStringList done = answers.filter(QRegularExpression("^done \\d+$"));
            QVERIFY2(!done.isEmpty()
                    && answers.filter(QRegularExpression("^(done|refused) |^empty$")).size() == 2,
                qPrintable(answers.join(" / ")));

            // Every trip, the credit line included, is on an invoice.
            QCOMPARE(
                Value(QString(
                    "SELECT Count(*) FROM Invoices WHERE AccountID = '%1' AND (InvoiceNum < 1 OR "
                    "InvoiceNum IS NULL)")
                          .arg(a)),
                "0");
            QCOMPARE(Value(QString(
                         "SELECT Count(*) FROM Invoices WHERE AccountID = '%1' AND LocationFrom = "
                         "'Account Credit'")
                               .arg(a)),
                "1");
            QCOMPARE(Credit(account).toDouble(), 0.0);
            // A document that was written names an invoice with trips.
            for (const QString& answer : done)
                QVERIFY(Value("SELECT Count(*) FROM Invoices WHERE InvoiceNum = " + answer.mid(5))
                            .toInt()
                    > 0);
            // A number taken and not used is free for a past invoice.
            const QList<qint32> free = UnusedPastInvoiceNumbers(kToday);
            for (int n = start; n < Counter(); ++n)
                QVERIFY2(
                    Value(QString("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1").arg(n))
                                .toInt()
                            > 0
                        || free.contains(n),
                    qPrintable(QString("round %1: number %2 has no trips (%3)")
                                   .arg(round)
                                   .arg(n)
                                   .arg(answers.join(" / "))));
        }
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestInvoiceRace, RunStation)

#include "tst_invoicerace.moc"
