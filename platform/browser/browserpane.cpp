#include "browserpane.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

namespace {

class Page : public QWebEnginePage {
public:
    Page(BrowserPane* pane, QObject* parent) : QWebEnginePage(parent), m_pane(pane) { }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            Q_EMIT m_pane->beforeNavigate(url);
        return true;
    }

private:
    BrowserPane* m_pane;
};

const char kProcessPathVariable[] = "QTWEBENGINE_PROCESS_PATH";
const char kNoSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";

// Where the engine looks for its helper program, in its own order.
QString EngineProcessPath()
{
    if (qEnvironmentVariableIsSet(kProcessPathVariable))
        return qEnvironmentVariable(kProcessPathVariable);
    const QString name = QStringLiteral("/QtWebEngineProcess");
    const QString installed = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name;
    if (QFileInfo(installed).isExecutable())
        return installed;
    return QCoreApplication::applicationDirPath() + name;
}

bool SandboxOff()
{
    return qEnvironmentVariableIntValue(kNoSandboxVariable) != 0
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

QString ExitText(QWebEnginePage::RenderProcessTerminationStatus status, int code)
{
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("the page's process crashed (status %1)").arg(code);
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("the page's process was killed (status %1)").arg(code);
    default:
        return QStringLiteral("the page's process ended (status %1)").arg(code);
    }
}

} // namespace

QString BrowserEngineProblem()
{
    const QString helper = EngineProcessPath();
    if (!QFileInfo(helper).isExecutable())
        return QStringLiteral("the browser engine's helper program %1 is missing").arg(helper);
    if (geteuid() == 0 && !SandboxOff())
        return QStringLiteral("the browser engine does not run as root with its sandbox");
    return {};
}

BrowserPane::BrowserPane(QWidget* parent) : BrowserControl(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The engine starts with the first view and ends the process if it cannot: ask first.
    static const QString startProblem = BrowserEngineProblem();
    if (!startProblem.isEmpty()) {
        showProblem(startProblem);
        return;
    }
    m_view = new QWebEngineView(this);
    m_view->setPage(new Page(this, m_view));
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_busy = false;
        Q_EMIT loadFinished(ok);
    });
    connect(m_view, &QWebEngineView::titleChanged, this, &BrowserControl::titleChanged);
    connect(m_view, &QWebEngineView::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
            if (status != QWebEnginePage::NormalTerminationStatus)
                showProblem(ExitText(status, code));
        });
}

QString BrowserPane::problem() const
{
    return m_problem && m_problem->isVisible() ? m_problem->property("why").toString() : QString();
}

void BrowserPane::showProblem(const QString& why)
{
    if (!m_problem) {
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("lblBrowserProblem"));
        m_problem->setAlignment(Qt::AlignCenter);
        m_problem->setWordWrap(true);
        m_problem->setMargin(24);
        layout()->addWidget(m_problem);
    }
    m_problem->setProperty("why", why);
    m_problem->setText(QStringLiteral("This page cannot be shown: %1.").arg(why));
    if (m_view)
        m_view->hide();
    m_problem->show();
    m_busy = false;
}

void BrowserPane::navigate(const QString& address)
{
    m_address = address;
    if (!m_view) {
        // As a page that failed to load, after the caller has connected to the signal.
        QTimer::singleShot(0, this, [this] { Q_EMIT loadFinished(false); });
        return;
    }
    m_busy = true;
    m_view->setUrl(QUrl(address));
}

QString BrowserPane::title() const
{
    return m_view ? m_view->title() : QString();
}

void BrowserPane::printWithDialog()
{
    if (!m_view)
        return;
    // The printer must outlive the asynchronous print, so it is freed when printing ends.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    connect(
        m_view, &QWebEngineView::printFinished, this, [printer](bool) { delete printer; },
        Qt::SingleShotConnection);
    m_view->print(printer);
}

void BrowserPane::readText(std::function<void(const QString&)> done) const
{
    if (!m_view) {
        done(m_problem ? m_problem->text() : QString());
        return;
    }
    m_view->page()->toPlainText([done = std::move(done)](const QString& text) { done(text); });
}

void InstallBrowserPane()
{
    if (geteuid() == 0 && !SandboxOff()) {
        qputenv(kNoSandboxVariable, "1");
        std::fputs("Running as root: the browser engine starts without its sandbox.\n", stderr);
    }
    SetBrowserFactory([](QWidget* parent) { return new BrowserPane(parent); });
}
