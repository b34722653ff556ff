// Rendering staged rows to PDF through the report engine, next to writing the same
// rows as plain text lines to the same disk.
#include "modInvoicesStaging.h"
#include "programfolder.h"
#include "queryresult.h"
#include "reportengine.h"
#include "sqlitedb.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

// Compares two ways of turning one set of staged invoices into a file. main points TAVELLE_HOME at
// a temporary folder and calls Stage once, before any benchmark runs, to fill the databases. Each
// pass of either benchmark then opens its sources afresh and overwrites one output file, so the
// opening cost is part of both figures.
constexpr int kRows = 1000;

void Stage()
{
    QueryResult rows(kRows, 59);
    // Rows and columns count from 1. Row 1 gets the amount 10.25 and number 1001, row 1000 gets
    // 260 and 2000; rows 1 to 500 are East and the rest West, which gives two regions of equal
    // size.
    for (int i = 1; i <= kRows; ++i) {
        rows.SetValue(i, 1, "20250307");
        rows.SetValue(i, 22, QString::number(10 + i * 0.25));
        rows.SetValue(i, 23, QStringLiteral("Passenger %1").arg(i));
        rows.SetValue(i, 24, QString::number(1000 + i));
        rows.SetValue(i, 25, i <= kRows / 2 ? "East" : "West");
        rows.SetValue(i, 28, "0");
    }
    SqliteDb db;
    db.open(programfolder::Path("Invoice.db"));
    MirrorInvoiceRows(rows, db);
    SqliteDb labels;
    labels.open(programfolder::Path("Translation.db"));
    // Emptying the table before the insert leaves exactly one label row, even if the table already
    // existed.
    labels.exec("CREATE TABLE IF NOT EXISTS Reports (ReportID TEXT, Label1 TEXT);"
                "DELETE FROM Reports; INSERT INTO Reports VALUES ('RPT_SampleList', 'Trip List');");
}

void BM_RenderPdf(benchmark::State& state)
{
    const QString out = programfolder::Path("bench.pdf");
    for (auto _ : state) {
        QString error;
        auto rpt = report::Report::Open(programfolder::Path("SampleList.rpt"), &error);
        // The table named Reports is read from Translation.db and every other table from
        // Invoice.db, the two files Stage filled.
        for (report::DataTable& t : rpt->definition().tables)
            t.location = programfolder::Path(t.name == "Reports" ? "Translation.db" : "Invoice.db");
        if (!rpt->exportTo(out, report::ExportFormat::Pdf, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond);

void BM_WritePlainText(benchmark::State& state)
{
    const QString out = programfolder::Path("bench.txt");
    for (auto _ : state) {
        SqliteDb db;
        db.open(programfolder::Path("Invoice.db"), SQLITE_OPEN_READONLY);
        SqliteStatement st(db.handle(),
            "SELECT OrderNum, Date, Passenger, Region, TotalAmount FROM Invoices ORDER BY Region, "
            "OrderNum");
        QFile file(out);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Declared after file, so it is destroyed first and flushes its buffer while the file is
        // still open; that last write falls inside the timed pass.
        QTextStream text(&file);
        while (st.step() == SQLITE_ROW)
            text << st.text(0) << '\t' << st.text(1) << '\t' << st.text(2) << '\t' << st.text(3)
                 << '\t' << QString::number(st.real(4), 'f', 2) << '\n';
    }
}
BENCHMARK(BM_WritePlainText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("TAVELLE_HOME", home.path().toUtf8());
    // Qt reads the platform when the application object is built, so this has to come before it; a
    // platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Stage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
