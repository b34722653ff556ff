// The main program's memory through an afternoon of the month's end: the program's own
// windows, services and browser pane (as main() installs them) against a data service
// holding the five years' company, 50 rounds of the clerk's actions, this process's
// resident size after each round. Run under a display (Xvfb) for the xcb platform the
// program runs on; TAVELLE_HISTORY_FIXTURE names the company file (make_history_fixture).
//   bench_monthmemory [rounds] [trim|noweb|aging]
// "aging": each round only the aging window's three views (the order view's timing).
#include "ReportViewer.h"
#include "benchmemory.h"
#include "browserpane.h"
#include "dataservicefixture.h"
#include "frmARAging.h"
#include <QLineEdit>
#include "modARAging.h"
#include "frmAccounts.h"
#include "frmBrowseReservations.h"
#include "frmDataEntry.h"
#include "frmGeneralReport.h"
#include "globals.h"
#include "companystore.h"
#include "historyfixture.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modOnlineReports.h"
#include "modRegistry.h"
#include "directwrite.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "msgbox.h"
#include "printchoice.h"
#include "mdiMainMenu.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <functional>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <map>
#include <vector>
#include <algorithm>

namespace {

void Settle(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <class W> W* Open(const char* name)
{
    auto* w = qobject_cast<W*>(ShowWindow(QString::fromLatin1(name), ShowMode::Modeless));
    Settle();
    return w;
}

void Close(QWidget* w)
{
    if (w)
        w->close();
    Settle();
}

// A page of the online reports shown in the general report window until its load ends.
void ShowPage(const QString& page)
{
    auto* w = qobject_cast<frmGeneralReport*>(LoadWindow(QStringLiteral("frmGeneralReport")));
    if (!w)
        return;
    w->strReportFileNameGenUse = OnlineReportBase() + page;
    w->show();
    w->activateWindow();
    Settle(1500);
    // TAVELLE_SCREENS: the screen as the clerk sees the page, once, to compare how it is shown.
    if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
        const QString name = QDir(dir).filePath(w->windowTitle().simplified().replace(u' ', u'_') + u'-'
            + QString::number(page.size()) + QStringLiteral(".png"));
        if (!QFileInfo::exists(name))
            w->screen()->grabWindow(0).save(name);
    }
    w->close();
    Settle();
}

} // namespace

int main(int argc, char** argv)
{
    // Under a display, the platform the program runs on: the tests' offscreen one draws the
    // engine's shared context through the system's GL driver, which the program never loads.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    testenv::Init();
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const bool trim = argc > 2 && std::string(argv[2]).find("trim") != std::string::npos;
    // "noweb": without the two online report pages, to tell the browser engine's share.
    const bool web = !(argc > 2 && std::string(argv[2]).find("noweb") != std::string::npos);
    const bool agingOnly = argc > 2 && std::string(argv[2]).find("aging") != std::string::npos;
    installation::SetValue("DataService", "RowLimit", "32767");
    // The company's long replies (20,000 accounts' cards, 17.8 MB) within the service's limit.
    installation::SetValue("DataService", "MaxReplyBytes", QString::number(256 * 1024 * 1024));
    DataServiceFixture service;
    if (!service.start())
        return 1;
    gstrCompanyID = service.createCompany();
    gstrLanguage = "English";
    // The station's company, as the options window reads it at the program's start.
    installation::SetValue("Station", "CompanyID", gstrCompanyID);
    SetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"), gstrCompanyID);
    const std::string file
        = (service.dataDir() + u'/' + gstrCompanyID + QStringLiteral(".db")).toStdString();
    historyfixture::FillOrCopy(file);
    {
        // July invoiced too, one invoice per account, as after the month's batch: about
        // 40,000 open trips.
        std::string error;
        const auto conn = OpenServiceConnection(file, 10000, false, &error);
        if (!conn
            || sqlite3_exec(conn->db,
                   "UPDATE Invoices SET InvoiceNum = 5000000 + (SELECT A.rowid FROM Accounts A "
                   "WHERE A.AccountID = Invoices.AccountID), UserDefinedAmount2 = 20260801, "
                   "OrderStatus = 'Invoiced' WHERE Date BETWEEN 20260701 AND 20260731 AND "
                   "InvoiceNum = 0",
                   nullptr, nullptr, nullptr)
                != SQLITE_OK)
            return 1;
    }
    // The office's options name its company, as they do once it was set up.
    if (!ExecuteOnlineSQL(gstrCompanyID,
            QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, Description1) VALUES "
                           "('RG', 'txtCompanyHashID', '%1')")
                .arg(gstrCompanyID))
             .startsWith(QStringLiteral("OK||")))
        return 1;
    OpenLocalDatabases();
    SetClock([] { return QDateTime(historyfixture::kToday, QTime(17, 0)); });
    InstallPrintDialog();
    InstallBrowserPane();
    RegisterShellWindows();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    // The clerk's answers: every print dialog to a PDF file, every export to a file.
    std::map<std::string, std::vector<double>> times;
    QElapsedTimer action;
    QTimer printer;
    printer.setInterval(5);
    QObject::connect(&printer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            times["customers print, until its dialog"].push_back(action.elapsed() / 1000.0);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            dialog->done(QDialog::Accepted);
        }
    });
    printer.start();
    ReportViewer::setExportPrompt([&](QWidget*) {
        times["customers export, until its dialog"].push_back(action.elapsed() / 1000.0);
        return dir.filePath(QStringLiteral("export.pdf"));
    });
    const auto timed = [&](const char* name, const std::function<void()>& run) {
        action.restart();
        run();
        times[name].push_back(action.elapsed() / 1000.0);
    };

    {
        QueryResult count;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT Count(*) FROM Invoices WHERE InvoiceNum > 0 AND AmtOutstanding <> 0"), count);
        std::printf("open trips: %s\n", qPrintable(count(1, 1)));
    }
    std::printf("round rss_mb seconds\n");
    std::printf("0 %.1f 0\n", benchmemory::StatusMb(QStringLiteral("self"), "VmRSS"));
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer took;
        took.start();
        if (auto* aging = Open<frmARAging>("frmARAging")) {
            aging->optSummary->setChecked(true);
            timed("aging summary, Run Report", [&] { aging->Toolbar1_ButtonClick(1); });
            aging->optDetail->setChecked(true);
            timed("aging by invoice, Run Report", [&] { aging->Toolbar1_ButtonClick(1); });
            aging->optOrder->setChecked(true);
            timed("aging by order, Run Report", [&] { aging->Toolbar1_ButtonClick(1); });
            Close(aging);
        }
        if (agingOnly) {
            std::printf("%d %.1f %.1f\n", round,
                benchmemory::StatusMb(QStringLiteral("self"), "VmRSS"), took.elapsed() / 1000.0);
            continue;
        }
        if (auto* list = Open<frmBrowseReservations>("frmBrowseReservations")) {
            list->txtFilterEventDate->setText(QStringLiteral("08/01/2025"));
            list->txtFilterEventDateTO->setText(QStringLiteral("07/31/2026"));
            timed("reservations over a year", [&] { list->RefreshReservationGrid(); });
            Close(list);
        }
        timed("trip history opens", [&] { Close(Open<frmDataEntry>("frmDataEntry")); });
        if (auto* accounts = Open<frmAccounts>("frmAccounts")) {
            timed("customers print, to its PDF", [&] { accounts->cmdPrint2_Click(); });
            timed("customers export, to its PDF", [&] { accounts->cmdExport_Click(); });
            Close(accounts);
        }
        if (web)
            timed("simple revenue (page shown 1.5 s)", [&] {
            ShowPage(SimpleRevenueReportPage(20260701, 20260731, gstrLanguage));
        });
        if (web)
            timed("financial snapshot (page shown 1.5 s)",
            [&] { ShowPage(SnapshotReportPage(QStringLiteral("2026"), gstrLanguage)); });
        // Cancel on the snapshot's year box: the year sent empty, which the service refuses.
        if (web)
            timed("financial snapshot, year cancelled (page shown 1.5 s)",
                [&] { ShowPage(SnapshotReportPage(QString(), gstrLanguage)); });
        msgbox::ClearShown();
        // "trim": the heap the round freed given back, to tell what is held from what is free.
        if (trim)
            malloc_trim(0);
        std::printf("%d %.1f %.1f\n", round, benchmemory::StatusMb(QStringLiteral("self"), "VmRSS"),
            took.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    // The browser engine's helper processes this run started: none where every page was
    // shown by the pane's own text view.
    int engines = 0;
    for (const QFileInfo& proc : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs)) {
        QFile comm(proc.filePath() + QStringLiteral("/comm"));
        QFile stat(proc.filePath() + QStringLiteral("/stat"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QtWebEngineProc")
            && stat.open(QIODevice::ReadOnly)
            && stat.readAll().split(' ').value(3).toLongLong() == QCoreApplication::applicationPid())
            ++engines;
    }
    std::printf("browser engine processes: %d\n", engines);
    for (auto& [name, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("%s: median %.3f s, least %.3f s, most %.3f s\n", name.c_str(),
            values[values.size() / 2], values.front(), values.back());
    }
    return 0;
}
