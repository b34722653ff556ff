// The availability board over a real data service: 2,000 bookings of one vehicle type in
// one month, from a chooser change (clear, both queries, the cells written one by one)
// to the painted grid, next to parsing the month's reply alone.
#include "benchreply.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "flexgrid.h"
#include "frmEditReservations.h"
#include "frmVehicleAvailability.h"
#include "globals.h"
#include "modAvailabilityBoard.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "testenv.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// The fill below writes whole batches of 500, so this has to stay a multiple of 500: 2,100 would
// insert 2,500 rows.
const int kBookings = 2000;

struct Company {
    DataServiceFixture service;
    // Set only after the last batch is accepted; an early return leaves it false and both
    // benchmarks skip.
    bool ready = false;
    Company()
    {
        if (!service.start())
            return;
        gstrCompanyID = service.createCompany();
        gstrLanguage = "English";
        LoadMessages();
        SetClock([] { return QDateTime(QDate(2026, 5, 1), QTime(8, 0)); });
        for (int start = 0; start < kBookings; start += 500) {
            QString sql = "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                          "cboVehicleType, DriverID, UserDefinedRef10) VALUES ";
            // Days run 1 to 31, so each booking falls in January 2026, the month ParseOnly asks
            // for. For i = 22 the row is ID 23 on 01/23/2026, 22:00 to 01:30, Driver 22: the
            // dismissal hour wraps past midnight.
            for (int i = start; i < start + 500; ++i)
                sql += QString("%1(%2, #01/%3/2026#, '%4:00', '%5:30', 'Sedan', 'Driver %6', "
                               "'')")
                           .arg(i == start ? "" : ",")
                           .arg(i + 1)
                           .arg(i % 31 + 1)
                           .arg(i % 24, 2, 10, QChar('0'))
                           .arg((i + 3) % 24, 2, 10, QChar('0'))
                           .arg(i % 40);
            if (!ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK||"))
                return;
        }
        ready = true;
    }
};

Company& TheCompany()
{
    // Built on first use, once main has its QApplication, and shared by both benchmarks; a failed
    // setup is not tried again.
    static Company company;
    return company;
}

void ParseOnly(benchmark::State& state)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    const QString sql = BoardMonthSQL(
        BoardChooser::VehicleType, "Sedan", QDate(2026, 1, 1), QDate(2026, 1, 31));
    ParseReplyRepeatedly(state, sql, kBookings);
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void PaintMonth(benchmark::State& state)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    // Has to match the vehicle type the bookings were inserted with.
    gstrBoardVehicleType = "Sedan";
    frmVehicleAvailability board;
    // Qt's repaint() does nothing on a hidden widget, so the window is shown first, outside the
    // timed loop.
    board.show();
    for (auto _ : state) {
        board.Combo3_Click();
        // repaint() paints before it returns, which keeps the painting inside the measured time;
        // update() would only queue it.
        board.MSHFlexGrid1->repaint();
        if (board.MSHFlexGrid1->TextMatrix(2, 5) != QLatin1String("l"))
            state.SkipWithError("the month was not painted");
    }
}
BENCHMARK(PaintMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    testenv::Init();
    // Qt reads the platform when the application object is constructed, so this comes before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
