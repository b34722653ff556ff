// A cash payment that overpays an invoice (its surplus booked as account credit) and the
// void of that receipt, through the program's own booking functions against a real data
// service: the time of each action and the requests it sends (requests counter), so that
// what the books' guards add is seen per action. SignedCardSale: a sale on a card on file
// through the office's card processor, as a station sends it (its own connection, the call
// signed under the company's card key).
#include "cardprocessor.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmOverageReason.h"
#include "globals.h"
#include "modInvoicePayments.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "modTQOnline.h"
#include "processorfixture.h"
#include "testenv.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

struct Company {
    DataServiceFixture service;
    bool ready = false;
    qint32 next = 0;
    Company()
    {
        if (!service.start())
            return;
        gstrCompanyID = service.createCompany();
        gstrLanguage = "English";
        OpenLocalDatabases();
        ready = ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, AccountCredit) "
            "VALUES ('BENCH', 'Lee', 'Ann', 'Y', 0)")
                    .startsWith("OK||");
    }
    // A fresh invoice of one trip of 82.58.
    qint32 invoice()
    {
        const qint32 n = 5000 + ++next;
        ExecuteOnlineSQL(gstrCompanyID,
            QString("INSERT INTO Invoices ([Date], AccountID, PickupTime, DismissTime, Amount, "
                    "Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, "
                    "OtherAmount1, PaidYN, AmtPaid, AmtOutstanding, OrderNum, InvoiceNum, "
                    "OrderStatus, UserDefinedAmount2) VALUES (20260701, 'BENCH', '09:00', "
                    "'10:00', 82.58, 0, 0, 0, 0, 0, 0, 0, 0, 'NIL', 0, 82.58, %1, %1, "
                    "'Invoiced', 20260731)")
                .arg(n));
        return n;
    }
    int requests() const
    {
        int n = 0;
        for (const char* action : { "SEL", "SIN", "EXE", "UNI", "UNQ" })
            n += service.loggedRequests(gstrCompanyID, action);
        return n;
    }
};

Company& TheCompany()
{
    static Company company;
    return company;
}

qint32 Pay(qint32 invoice)
{
    gstrOverageReason = "ACCOUNTCREDIT";
    qint32 receipt = 0;
    ApplyInvoicePayment(invoice, "Cash", 100.0, receipt, " ", " ");
    return receipt;
}

// Each iteration times act on a fresh invoice (prepared by ready, untimed) and counts its
// requests.
void Measure(benchmark::State& state, const std::function<qint32(qint32)>& ready,
    const std::function<void(qint32, qint32)>& act)
{
    Company& company = TheCompany();
    if (!company.ready) {
        state.SkipWithError("no data service");
        return;
    }
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint32 invoice = company.invoice();
        const qint32 receipt = ready(invoice);
        const int before = company.requests();
        state.ResumeTiming();
        act(invoice, receipt);
        state.PauseTiming();
        requests += company.requests() - before;
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
}

void CashPaymentWithCredit(benchmark::State& state)
{
    Measure(state, [](qint32) { return 0; }, [](qint32 invoice, qint32) { Pay(invoice); });
}

void VoidWithCredit(benchmark::State& state)
{
    Measure(state, Pay, [](qint32 invoice, qint32 receipt) {
        VoidInvoicePayment(invoice, "Cash", 100.0, receipt);
    });
}

// The invoice run of an account with 20.00 of credit and one open trip of 82.58: its reads,
// the unit that takes the number, writes the credit line and stamps the trip with the books'
// guards, the document's reads and the document rendered (its time is in the figure).
void InvoiceRunWithCredit(benchmark::State& state)
{
    Company& company = TheCompany();
    if (!company.ready) {
        state.SkipWithError("no data service");
        return;
    }
    static int account = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QString("RUN%1").arg(++account);
        ExecuteOnlineSQL(gstrCompanyID,
            QString("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, "
                    "AccountCredit) VALUES ('%1', 'Lee', 'Ann', 'Y', 20)")
                .arg(id));
        ExecuteOnlineSQL(gstrCompanyID,
            QString("INSERT INTO Invoices ([Date], AccountID, PickupTime, DismissTime, Amount, "
                    "Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, "
                    "OtherAmount1, PaidYN, AmtPaid, AmtOutstanding, OrderNum, InvoiceNum, "
                    "OrderStatus, UserDefinedAmount2) VALUES (20260710, '%1', '09:00', "
                    "'10:00', 82.58, 0, 0, 0, 0, 0, 0, 0, 0, 'NIL', 0, 82.58, %2, 0, '', 0)")
                .arg(id)
                .arg(900000 + account));
        InvoiceRunInput in;
        in.kind = "I";
        in.accountId = id;
        in.fromText = "07/01/2026";
        in.toText = "07/31/2026";
        const int before = company.requests();
        state.ResumeTiming();
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        state.PauseTiming();
        requests += company.requests() - before;
        if (result.number <= 0) {
            state.SkipWithError(qPrintable("no invoice made: " + result.failure));
            return;
        }
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
}

// A signed card sale at the office's processor on loopback, as a station makes it: the
// connection, the signed frame, the nonce and the sale in the processor's book, the answer.
void SignedCardSale(benchmark::State& state)
{
    static ProcessorFixture processor;
    if (!processor.isRunning() && !processor.start()) {
        state.SkipWithError("no card processor");
        return;
    }
    UseOfficeProcessor("BENCHCARD");
    const auto tran = CreateCardTransaction(kXChargeProgId);
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { "4111111111111111", "06", "29", "Visa", "B" });
    QString data, u11, u12, masked, type, month, year, u18, u19, u20, expiry, id, error;
    bool entered = false;
    tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "B", u18, u19, u20, entered);
    tran->XCArchiveVaultAdd(1, processor.connection(), "Saving", true, false, data, expiry, " ",
        "USEEXISTING", id, error);
    if (id.isEmpty()) {
        state.SkipWithError(qPrintable("no card on file: " + error));
        return;
    }
    static int receipt = 0;
    for (auto _ : state) {
        QString result, code, u22, u23, reference, amount, u26;
        bool approved = false;
        tran->XCSale(1, processor.connection(), "Sale", true, false, "clerk",
            QString::number(700000 + ++receipt), id, "2906", QString(), "12.50", {}, {}, {}, "M1",
            "Visa", 0, false, false, result, code, u22, u23, reference, amount, u26, approved);
        if (!approved) {
            state.SkipWithError(qPrintable("not approved: " + result));
            return;
        }
    }
    cardprocessor::ClearCalls();
}

} // namespace

BENCHMARK(SignedCardSale)->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceRunWithCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(CashPaymentWithCredit)->Unit(benchmark::kMillisecond);
BENCHMARK(VoidWithCredit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    testenv::Init();
    // The invoice run lays out its document, which needs the fonts of a screen, none shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
