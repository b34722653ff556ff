// The aging report over a real data service: 100,000 open invoiced trips of 2,000 accounts,
// from the Run Report click to the filled grid (summary and order view), next to the
// service's own time to return the order view's rows.
#include "benchmemory.h"
#include "benchstats.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmARAging.h"
#include "globals.h"
#include "installation.h"
#include "modARAging.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

const int kTrips = 100000;
const int kAccounts = 2000;

struct Company {
    DataServiceFixture service;
    bool ready = false;
    Company()
    {
        // The service refuses longer replies than these.
        installation::SetValue("DataService", "RowLimit", "200000");
        installation::SetValue("DataService", "MaxReplyBytes", QString::number(512 * 1024 * 1024));
        if (!service.start())
            return;
        gstrCompanyID = service.createCompany();
        gstrLanguage = "English";
        OpenLocalDatabases();
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(8, 0)); });
        for (int start = 0; start < kAccounts; start += 500) {
            QString sql = "INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN) VALUES ";
            for (int a = start; a < start + 500; ++a)
                sql += QString("%1('ACC%2', 'Lee', 'Ann', 'Y')").arg(a == start ? "" : ",").arg(a, 4, 10, QChar('0'));
            if (!ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK||"))
                return;
        }
        for (int start = 0; start < kTrips; start += 500) {
            QString sql = "INSERT INTO Invoices ([Date], AccountID, PickupTime, DismissTime, Amount, "
                          "Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, "
                          "OtherAmount1, PaidYN, AmtPaid, AmtOutstanding, OrderNum, InvoiceNum, "
                          "OrderStatus, UserDefinedAmount2) VALUES ";
            for (int i = start; i < start + 500; ++i) {
                const QDate invoiced = QDate(2026, 8, 3).addDays(-(i % 200));
                sql += QString("%1(20260701, 'ACC%2', '09:00', '10:00', %3, 0, 0, 0, 0, 10, 0, 5, 0, "
                               "'NIL', 0, %4, %5, %6, 'Invoiced', %7)")
                           .arg(i == start ? "" : ",")
                           .arg(i % kAccounts, 4, 10, QChar('0'))
                           .arg(100 + i % 50)
                           .arg(115 + i % 50)
                           .arg(i + 1)
                           .arg(1000 + i / 5)
                           .arg(invoiced.toString("yyyyMMdd"));
            }
            if (!ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK||"))
                return;
        }
        ready = true;
    }
};

Company& TheCompany()
{
    static Company company;
    return company;
}

void ServiceRowsOnly(benchmark::State& state)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    const QString sql = AgingSQL(AgingView::ByOrder, QString());
    for (auto _ : state) {
        QueryResult result;
        GetOnlineRecords(gstrCompanyID, sql, result);
        if (result.Rows() != kTrips)
            state.SkipWithError("not every row came back");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ServiceRowsOnly)->Unit(benchmark::kMillisecond);

void RunReport(benchmark::State& state, QRadioButton* frmARAging::*option, int rows)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    frmARAging window;
    (window.*option)->setChecked(true);
    for (auto _ : state) {
        window.Toolbar1_ButtonClick(1);
        if (window.grdARAging->Rows() != rows)
            state.SkipWithError("not every line was listed");
    }
}

void SummaryToGrid(benchmark::State& state)
{
    // The heading row and one line per account.
    RunReport(state, &frmARAging::optSummary, kAccounts + 1);
}
BENCHMARK(SummaryToGrid)->Unit(benchmark::kMillisecond);

void OrderViewToGrid(benchmark::State& state)
{
    // The heading row, one line per trip and the empty last row.
    RunReport(state, &frmARAging::optOrder, kTrips + 2);
}
BENCHMARK(OrderViewToGrid)->Unit(benchmark::kMillisecond);

// Print, from the click to the print dialog: the lines stored for the report in the local
// file, the report laid out; the dialog is closed as soon as it shows.
void PrintUntilDialog(benchmark::State& state, QRadioButton* frmARAging::*option)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    frmARAging window;
    (window.*option)->setChecked(true);
    window.Toolbar1_ButtonClick(1);
    QElapsedTimer clock;
    double untilDialog = -1;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            untilDialog = double(clock.nsecsElapsed()) / 1e6;
            dialog->reject();
        }
    });
    std::vector<double> times;
    for (auto _ : state) {
        untilDialog = -1;
        poll.start();
        clock.start();
        window.Toolbar1_ButtonClick(2);
        poll.stop();
        if (untilDialog < 0)
            state.SkipWithError("no print dialog");
        times.push_back(untilDialog);
    }
    state.counters["until_dialog_ms"] = benchstats::Median(times);
    state.counters["lines"] = window.grdARAging->Rows();
}

void SummaryPrint(benchmark::State& state)
{
    PrintUntilDialog(state, &frmARAging::optSummary);
}
BENCHMARK(SummaryPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

void OrderViewPrint(benchmark::State& state)
{
    PrintUntilDialog(state, &frmARAging::optOrder);
}
BENCHMARK(OrderViewPrint)->Unit(benchmark::kMillisecond)->Iterations(2);

// Print, after the print dialog: the lines stored, the report laid out and printed into a
// PDF file (Qt's PDF output, as "Print to File" gives), with the window's progress.
void PrintToPdf(benchmark::State& state, QRadioButton* frmARAging::*option)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    frmARAging window;
    (window.*option)->setChecked(true);
    window.Toolbar1_ButtonClick(1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("aging.pdf"));
    std::vector<double> times;
    double peak = 0;
    double before = 0;
    for (auto _ : state) {
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        benchmemory::ResetPeak();
        before = std::max(before, benchmemory::StatusMb(QStringLiteral("self"), "VmRSS"));
        QElapsedTimer clock;
        clock.start();
        window.PrintAgingReportTo(printer);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        peak = std::max(peak, benchmemory::PeakMb());
        if (!QFileInfo::exists(pdf))
            state.SkipWithError("no PDF written");
    }
    state.counters["print_ms"] = benchstats::Median(times);
    state.counters["peak_MB"] = peak; // the process's largest size during the print
    state.counters["before_MB"] = before; // its size as the print began
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / 1e6;
    state.counters["lines"] = window.grdARAging->Rows();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished(60000);
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            state.counters["pages"] = line.mid(6).trimmed().toDouble();
}

void SummaryPrintToPdf(benchmark::State& state)
{
    PrintToPdf(state, &frmARAging::optSummary);
}
BENCHMARK(SummaryPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void OrderViewPrintToPdf(benchmark::State& state)
{
    PrintToPdf(state, &frmARAging::optOrder);
}
// One print: its size as it began is then the window's with the lines listed, no report kept.
BENCHMARK(OrderViewPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    testenv::Init();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
