// Revenue by Customer of the five years' office printed to PDF through the report pane, as
// the Reports window prints it: the page's load and its print timed, the largest memory of
// this process and of the engine's processes, the file's size, pages and whether its text
// holds an account's name. Run offscreen: QT_QPA_PLATFORM=offscreen bench_reportprint;
// with --whole the engine is given the whole page, as the report windows did before they
// read their pages themselves.
#include "benchmemory.h"
#include "benchservice.h"
#include "browserpane.h"
#include "historyfixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using benchmemory::PeakMb;
using benchmemory::ResetPeak;
using benchmemory::StatusMb;

// The processes below this one but the data service: the engine's.
QStringList EngineProcesses(pid_t service)
{
    QHash<QString, QString> parents;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, QString::fromLatin1(fields[1]));
    }
    const QString self = QString::number(getpid());
    const QString serviceId = QString::number(service);
    QStringList below;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        QString up = it.value();
        for (int depth = 0; depth < 6 && !up.isEmpty() && up != self; ++depth)
            up = parents.value(up);
        if (up == self && it.key() != serviceId)
            below << it.key();
    }
    return below;
}

double LargestOf(const QStringList& pids)
{
    double largest = 0;
    for (const QString& pid : pids)
        largest = std::max(largest, PeakMb(pid));
    return largest;
}

// Each process's largest size added up: more than they ever held at one moment.
double SumOf(const QStringList& pids)
{
    double sum = 0;
    for (const QString& pid : pids)
        sum += PeakMb(pid);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    // As the programs start; QT_XCB_GL_INTEGRATION=xcb_glx gives the start with Qt's OpenGL.
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    const bool whole = app.arguments().contains(QStringLiteral("--whole"));
    InstallBrowserPane();
    benchservice::ServiceProcess service("bench-reportprint", "RowLimit=2000000\n");
    benchservice::Client client(service.port);
    const std::string id(client.get("/Kp/GtUnqCmpHsh.asp"));
    client.get(benchservice::NoticeTarget(id));
    QElapsedTimer clock;
    clock.start();
    historyfixture::FillOrCopy(service.dir + "/data/" + id + ".db");
    std::printf("fixture: %.1f s\n", clock.elapsed() / 1000.0);
    const QString servicePid = QString::number(service.pid);
    ResetPeak(QStringLiteral("self"));
    ResetPeak(servicePid);

    const std::string signedText = benchservice::kPrefix + id + benchservice::kSuffix;
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(signedText), QCryptographicHash::Md5).toHex());
    const QString address = QStringLiteral("http://127.0.0.1:%1/Kp/t4v3113qu0rv1k0n11n3/"
                                           "RPT_Revenue.asp?axn=CUST&LNG=English&id=%2&md5=%3")
                                .arg(service.port)
                                .arg(QString::fromStdString(id), md5);
    BrowserPane pane;
    pane.resize(1280, 800);
    pane.show();
    QSignalSpy loaded(&pane, &BrowserControl::loadFinished);
    clock.restart();
    if (whole)
        pane.navigate(address);
    else
        pane.navigateReport(address); // as the report windows open their pages
    if (!loaded.wait(600000) || !loaded.first().first().toBool()) {
        std::fprintf(stderr, "the page did not load: %s\n", qPrintable(pane.problem()));
        return 1;
    }
    const double loadS = clock.elapsed() / 1000.0;
    // Each process's largest size while the page loaded, then counted again for the print.
    const double loadSelf = PeakMb(QStringLiteral("self"));
    const double loadService = PeakMb(servicePid);
    const double loadEngine = LargestOf(EngineProcesses(service.pid));
    const double loadEngines = SumOf(EngineProcesses(service.pid));
    const double beforePrint = StatusMb(QStringLiteral("self"), "VmRSS");
    ResetPeak(QStringLiteral("self"));
    ResetPeak(servicePid);
    for (const QString& pid : EngineProcesses(service.pid))
        ResetPeak(pid);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("revenue.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QSignalSpy printed(&pane, &BrowserPane::printFinished);
    clock.restart();
    pane.printTo(printer);
    if (!printed.wait(1200000) || !printed.first().first().toBool()) {
        std::fprintf(stderr, "the print did not finish\n");
        return 1;
    }
    const double printS = clock.elapsed() / 1000.0;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    text.waitForFinished(120000);
    const QByteArray words = text.readAllStandardOutput();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished(60000);
    QByteArray pages;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            pages = line.mid(6).trimmed();
    std::printf("load %.1f s, print %.1f s, %s pages, %.1f MB, text finds %s: %s\n"
                "largest memory while loading: this process %.0f MB, the data service %.0f MB, "
                "the engine's largest process %.0f MB, its processes together %.0f MB\n"
                "largest memory while printing: this process %.0f MB (%.0f MB before), the data "
                "service %.0f MB, the engine's largest process %.0f MB, its processes together %.0f MB\n",
        loadS, printS, pages.constData(), QFileInfo(pdf).size() / 1e6,
        qPrintable(historyfixture::kCorporate), words.contains("Northwind Holdings") ? "yes" : "no",
        loadSelf, loadService, loadEngine, loadEngines, PeakMb(QStringLiteral("self")), beforePrint,
        PeakMb(servicePid), LargestOf(EngineProcesses(service.pid)), SumOf(EngineProcesses(service.pid)));
    return 0;
}
