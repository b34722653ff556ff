// The reservation list over a real data service: 10,000 reservations of one month, from
// the click on Find to the painted grid (the drivers' answers not pulled), next to parsing
// the same reply alone. Goal: the refresh within a small multiple of the parse.
#include "Tessalin.h"
#include "benchreply.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmBrowseReservations.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the reservation window's refresh and, separately, the parsing of the reply to the same
// query. Both benchmarks share one lazily built Company, whose constructor starts the service,
// inserts the rows and sets up what the window needs. Its ready flag turns true only at the end of
// that setup, and each benchmark checks it before creating a window. PrepareMonth gives both the
// same date filter, so the two figures concern the same rows.
const int kRows = 10000;

struct Company {
    DataServiceFixture service;
    bool ready = false;
    Company()
    {
        // The service refuses longer lists than its row limit.
        installation::SetValue("DataService", "RowLimit", "20000");
        // An early return here or after a failed insert leaves ready false, and the benchmarks
        // then report an error instead of timing an incomplete list.
        if (!service.start())
            return;
        gstrCompanyID = service.createCompany();
        gstrLanguage = "English";
        LoadMessages();
        LoadReservationStatuses();
        // Pins the clock to the first day of the month that the rows and the filter cover,
        // whatever day the bench runs.
        SetClock([] { return QDateTime(QDate(2026, 5, 1), QTime(8, 0)); });
        const char* statuses[] = { "Order Created", "Dispatched", "Accepted", "On Route" };
        // Sends 20 INSERT statements of 500 rows each, so no single request carries all 10,000.
        for (int start = 0; start < kRows; start += 500) {
            QString sql = "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, DriverID, "
                          "cboVehicleType, AccountID, txtAddressFrom1, txtAddressTo1, "
                          "txtPassenger1, txtFirstName, txtLastName, RelatedOrderNum, "
                          "UserDefinedRef6, UserDefinedRef10, UserDefinedRef11) VALUES ";
            // The values follow from i by remainders. For i = 1234 the row has ID 1235, day 5,
            // time 10:34, Driver 34, ACC34, status Accepted and N as its flag. Days run from 1 to
            // 30, so every row falls inside the filter of 1 to 31 May.
            for (int i = start; i < start + 500; ++i)
                sql += QString("%1(%2, #05/%3/2026#, '%4:%5', 'Driver %6', 'Sedan', 'ACC%7', "
                               "'%8 Main Street', 'Airport', 'Passenger %9', 'Ann', 'Lee', 0, "
                               "'%10', ' ', '%11')")
                           .arg(i == start ? "" : ",")
                           .arg(i + 1)
                           .arg(i % 30 + 1)
                           .arg(i % 24, 2, 10, QChar('0'))
                           .arg(i % 60, 2, 10, QChar('0'))
                           .arg(i % 40)
                           .arg(i % 300)
                           .arg(i)
                           .arg(i)
                           .arg(i % 9 == 0 ? "Y" : "N")
                           .arg(statuses[i % 4]);
            if (!ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK||"))
                return;
        }
        // The factory builds a small window under the name frmOptions with just the ticked
        // checkbox. The checkbox is a child of the window and is deleted with it.
        RegisterWindow("frmOptions", [] {
            auto* options = new QWidget;
            auto* suppress = new QCheckBox(options);
            suppress->setObjectName("chkSuppressRealtimeDispatchGet");
            suppress->setChecked(true);
            return options;
        });
        ready = true;
    }
};

Company& TheCompany()
{
    // Built on the first call, which both benchmarks make before their timed work, so the inserts
    // are not in the figures. A failed setup is not tried again.
    static Company company;
    return company;
}

void PrepareMonth(frmBrowseReservations& list)
{
    list.txtFilterEventDate->setText("05/01/2026");
    list.txtFilterEventDateTO->setText("05/31/2026");
}

void ParseOnly(benchmark::State& state)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    frmBrowseReservations list;
    PrepareMonth(list);
    // The statement is built from the window's own filters, so a change to PrepareMonth carries
    // over to this benchmark too.
    const QString sql = ReservationListSQL(list.Filters(), "MM/DD/YYYY");
    ParseReplyRepeatedly(state, sql, kRows);
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void RefreshToPaintedGrid(benchmark::State& state)
{
    if (!TheCompany().ready) {
        state.SkipWithError("no data service");
        return;
    }
    frmBrowseReservations list;
    PrepareMonth(list);
    list.resize(1200, 700);
    // The window must be visible, because Qt's repaint does nothing on a hidden widget.
    list.show();
    for (auto _ : state) {
        list.ToolbarButton(5)->trigger();
        // repaint draws at once, where update would only queue the drawing for the event loop,
        // which this loop does not run.
        list.CustomGrid1->repaint();
        // The grid counts one row more than the reservations, so a full list gives 10,001.
        if (list.CustomGrid1->Rows() != kRows + 1)
            state.SkipWithError("not every row was listed");
    }
}
BENCHMARK(RefreshToPaintedGrid)->Unit(benchmark::kMillisecond);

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
