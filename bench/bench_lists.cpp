// The daily lists at five years, through their real windows: Customers as it opens, Trip
// History as it opens, one account's five years of trips, a year's reservations. Each from
// the clerk's click until the window has its rows, against a data service holding the
// company (row limit 32,767, as shipped). Run under a display (Xvfb) for the xcb platform the
// program runs on; TAVELLE_HISTORY_FIXTURE names the company file (make_history_fixture).
//   bench_lists [rounds]
// Built against older trees as well, so it uses only what they had.
#include "dataservicefixture.h"
#include "directwrite.h"
#include "frmAccounts.h"
#include "frmBrowseReservations.h"
#include "flexgrid.h"
#include "frmDataEntry.h"
#include "Tessalin.h"

#include <QCheckBox>
#include "globals.h"
#include "historyfixture.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

void Settle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window shown as the main window's command shows it; its first list is read as it opens.
QWidget* Opened(const char* name)
{
    QWidget* w = ShowWindow(QString::fromLatin1(name), ShowMode::Modeless);
    QApplication::processEvents();
    return w;
}

void Close(QWidget* w)
{
    if (w)
        w->close();
    Settle();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    testenv::Init();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 8;
    installation::SetValue("DataService", "RowLimit", "32767");
    installation::SetValue("DataService", "MaxReplyBytes", QString::number(256 * 1024 * 1024));
    DataServiceFixture service;
    if (!service.start())
        return 1;
    gstrCompanyID = service.createCompany();
    gstrLanguage = "English";
    installation::SetValue("Station", "CompanyID", gstrCompanyID);
    SetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"), gstrCompanyID);
    historyfixture::FillOrCopy(
        (service.dataDir() + u'/' + gstrCompanyID + QStringLiteral(".db")).toStdString());
    // The office's options name its company, as they do once it was set up.
    if (!ExecuteOnlineSQL(gstrCompanyID,
            QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, Description1) VALUES "
                           "('RG', 'txtCompanyHashID', '%1')")
                .arg(gstrCompanyID))
             .startsWith(QStringLiteral("OK||")))
        return 1;
    OpenLocalDatabases();
    SetClock([] { return QDateTime(historyfixture::kToday, QTime(17, 0)); });
    RegisterShellWindows();

    std::map<std::string, std::vector<double>> times;
    QElapsedTimer action;
    const auto timed = [&](const char* name, const std::function<void()>& run) {
        action.restart();
        run();
        times[name].push_back(action.elapsed() / 1000.0);
    };
    for (int round = 1; round <= rounds; ++round) {
        QWidget* accounts = nullptr;
        timed("customers opens", [&] { accounts = Opened("frmAccounts"); });
        if (auto* list = qobject_cast<frmAccounts*>(accounts); list && round == 1)
            std::printf("customers listed: %d\n", list->grdAccounts->Rows() - 1);
        Close(accounts);
        frmDataEntry* trips = nullptr;
        timed("trip history opens", [&] { trips = qobject_cast<frmDataEntry*>(Opened("frmDataEntry")); });
        if (trips) {
            trips->txtFilterDate->setText(QStringLiteral("08/01/2021"));
            trips->txtFilterDateTO->setText(QStringLiteral("07/31/2026"));
            trips->txtFilterAcctID->setText(historyfixture::kCorporate);
            if (round == 1)
                std::printf("trip history listed: %d\n", trips->Grid1->Rows() - 1);
            timed("one account's trips (CORP0001, five years)", [&] { trips->cmdFetch_Click(); });
            if (round == 1)
                std::printf("account's trips listed: %d\n", trips->Grid1->Rows() - 1);
        }
        Close(trips);
        if (auto* list = qobject_cast<frmBrowseReservations*>(Opened("frmBrowseReservations"))) {
            list->txtFilterEventDate->setText(QStringLiteral("08/01/2025"));
            list->txtFilterEventDateTO->setText(QStringLiteral("07/31/2026"));
            // The year's trips were booked too: the converted ones are listed with them.
            list->chkShowConvertedReserv->setChecked(true);
            timed("reservations over a year", [&] { list->RefreshReservationGrid(); });
            if (round == 1)
                std::printf("reservations listed: %d\n", list->CustomGrid1->Rows() - 1);
            Close(list);
        }
        for (const QString& prompt : msgbox::ShownPrompts())
            std::printf("said: %s\n", qPrintable(prompt));
        msgbox::ClearShown();
        std::printf("round %d\n", round);
        std::fflush(stdout);
    }
    for (auto& [name, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("%s: median %.3f s, least %.3f s, most %.3f s\n", name.c_str(),
            values[values.size() / 2], values.front(), values.back());
    }
    return 0;
}
