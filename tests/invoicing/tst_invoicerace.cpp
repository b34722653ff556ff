#include "frmInvoice.h"
#include <QPointer>
#include "globals.h"
#include "installation.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "modDateFunctions.h"
#include "modInvoiceBatch.h"
#include "modInvoiceRun.h"
#include "modInvoiceList.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "stationprocess.h"
#include "faultproxy.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QDate kToday(2026, 8, 3);

void StationSetUp()
{
    gstrLanguage = "English";
    SetMessages({ { 21, "Warning" }, { 137, "The account does not exist." }, { 148, "(no driver)" },
        { 171, "to" }, { 202, "Please Confirm" }, { 215, "Create the documents for all accounts?" },
        { 216, "Period:" }, { 218, "Information" }, { 225, "The invoices are done." },
        { 226, "No account has open orders." },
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
    // "<account>" or "<account> <past number>": the past number chosen from the window's
    // list; a refused one is answered with whether the list still offers it. With "hold"
    // after the number, the window waits with it chosen ("chosen") for "go", so that both
    // stations have read their lists before either invoices.
    static QPointer<frmInvoice> held;
    static QString heldPast;
    const auto prepare = [](frmInvoice* w, const QString& past) {
        w->cmdPrepareInvoice->click();
        const QStringList told = msgbox::ShownPrompts();
        QString answer = told.isEmpty() ? "done " + w->txtNewInvoiceNum->text()
                                        : "refused " + told.join(' ').simplified();
        if (!told.isEmpty() && !past.isEmpty())
            answer += w->cboPastInvoiceNumbers->findText(past) < 0 ? " [no longer offered]"
                                                                    : " [still offered]";
        UnloadWindow("frmInvoice");
        return answer;
    };
    return ServeStation([prepare](const QString& command) -> QString {
        if (command == "go")
            return held ? prepare(held, heldPast) : QStringLiteral("nothing held");
        const QString account = command.section(' ', 0, 0);
        const QString past = command.section(' ', 1, 1);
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
            if (!past.isEmpty() && past != "await") {
                w->chkUsePastInvoiceNo->setChecked(true);
                const int i = w->cboPastInvoiceNumbers->findText(past);
                if (i < 0) {
                    UnloadWindow("frmInvoice");
                    return "not offered " + past;
                }
                w->cboPastInvoiceNumbers->setCurrentIndex(i);
            }
            if (past == "await") {
                // Listed; invoiced when the test's barrier (the folder after it) lets it go.
                const QString dir = command.section(' ', 2);
                AwaitFile(dir + "/go");
                const QString answer = prepare(w, {});
                (void)testenv::WriteFile(dir + "/done", "done"); // the test waits on it
                return answer;
            }
            if (command.section(' ', 2, 2) == "hold") {
                held = w;
                heldPast = past;
                return QStringLiteral("chosen");
            }
            return prepare(w, past);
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
        // This process runs batches as a station of its own.
        QVERIFY(OpenLocalDatabases());
        RegisterWindow("frmOptions", [] {
            return NewOptionsStub(
                { { "txtGridRowHeight", "300" }, { "txtFontSize", "10" }, { "txtGSTPercent", "5" },
                    { "txtTitle", "Palvern Limousine" }, { "txtCurrencySymbol", "$" },
                    { "txtNumPagesPrint", "1" }, { "txtFTPServer", "" }, { "txtLogo", "" } },
                {});
        });
        LoadWindow("frmOptions");
        RegisterInvoicingWindows();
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

    // Two stations choose one past number from their lists for two accounts at once: one
    // invoice carries it, the other station is refused, told, and offered it no more.
    void onePastNumberForTwoAccountsAtOnce()
    {
        // Invoices 1500 and 1600 of the last year leave 1501 to 1599 unused.
        AddTrip("HISTORY", { .date = 20260602, .invoice = 1500 });
        AddTrip("HISTORY", { .date = 20260603, .invoice = 1600 });
        for (int round = 0; round < 8; ++round) {
            const int past = 1501 + round;
            QStringList accounts;
            for (const char* side : { "A", "B" }) {
                accounts << QString("PAST%1%2").arg(side).arg(round);
                AddAccount(accounts.last(), 0, "0");
                AddTrip(accounts.last(), { .date = 20260710, .amount = 100 });
            }
            first.send(QString("%1 %2 hold").arg(accounts[0]).arg(past));
            second.send(QString("%1 %2 hold").arg(accounts[1]).arg(past));
            QCOMPARE(first.answer(), QString("chosen"));
            QCOMPARE(second.answer(), QString("chosen"));
            first.send("go");
            second.send("go");
            const QStringList answers { first.answer(), second.answer() };
            const QString seen = answers.join(" / ");
            // No invoice number on two accounts.
            QCOMPARE(Value(QString("SELECT Count(DISTINCT AccountID) FROM Invoices WHERE "
                                   "InvoiceNum = %1")
                               .arg(past)),
                "1");
            QCOMPARE(answers.filter(QRegularExpression(QString("^done %1$").arg(past))).size(), 1);
            const QStringList refused = answers.filter("refused ");
            QVERIFY2(refused.size() == 1, qPrintable(seen));
            QVERIFY2(refused[0].contains(QString("Invoice number %1 is on another account's").arg(past))
                    && refused[0].endsWith("[no longer offered]"),
                qPrintable(seen));
            QVERIFY(!UnusedPastInvoiceNumbers(kToday).contains(past));
            // The refused account's trip is still open to invoice.
            const int loser = answers[0].startsWith("done") ? 1 : 0;
            QCOMPARE(Value(QString("SELECT InvoiceNum FROM Invoices WHERE AccountID = '%1'")
                               .arg(accounts[loser])),
                "0");
        }
    }

    // A batch meets an account that another station invoiced after the batch read it and
    // before the batch's unit: the unit is refused whole, its accounts are run one by one,
    // measured again; the batch skips that account, says so, and invoices the others.
    void batchSkipsAnAccountInvoicedElsewhere()
    {
        for (int round = 0; round < 2; ++round) {
            QStringList accounts;
            for (int i = 1; i <= 3; ++i) {
                accounts << QString("SKIP%1%2").arg(round).arg(i);
                AddAccount(accounts.last(), 0, "0");
                AddTrip(accounts.last(), { .date = 20260715, .amount = 40.0 * i });
            }
            // Only this round's accounts are open in the period.
            Run("UPDATE Invoices SET Date = 20250101 WHERE (InvoiceNum IS NULL OR InvoiceNum < "
                "1) AND AccountID NOT LIKE 'SKIP" + QString::number(round) + "%'");
            InvoiceBatchInput input;
            input.run.fromText = "07/01/2026";
            input.run.toText = "07/31/2026";
            QTemporaryDir barrier;
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // The second station lists the middle account now and invoices it as the batch's
            // first unit reaches the service.
            second.send(accounts[1] + " await " + barrier.path());
            const QString dir = barrier.path();
            proxy.otherFirstAt(1, [dir] { LetStationWrite(dir); }, gstrCompanyID, "UNI");
            msgbox::ClearShown();
            RunInvoiceBatch("I", input, nullptr);
            QVERIFY(proxy.failed());
            const QString other = second.answer();
            QVERIFY2(other.startsWith("done "), qPrintable(other));
            const QStringList prompts = msgbox::ShownPrompts();
            QVERIFY2(prompts.size() == 1 && prompts[0].startsWith("The invoices are done.")
                    && prompts[0].contains("nothing left to invoice")
                    && prompts[0].contains(accounts[1]),
                qPrintable(prompts.join(" | ")));
            for (const QString& account : accounts)
                QCOMPARE(Value(QString("SELECT Count(*) FROM Invoices WHERE AccountID = '%1' AND "
                                       "InvoiceNum > 0")
                                   .arg(account)),
                    "1");
            QCOMPARE(Value(QString("SELECT Count(DISTINCT InvoiceNum) FROM Invoices WHERE "
                                   "AccountID LIKE 'SKIP%1%'")
                               .arg(round)),
                "3");
        }
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestInvoiceRace, RunStation)

#include "tst_invoicerace.moc"
