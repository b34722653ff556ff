#include "browserpane.h"

#include "pagetable.h"
#include "printdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {

class Page : public QWebEnginePage {
public:
    Page(std::function<void(const QUrl&)> navigating, QObject* parent)
        : QWebEnginePage(parent), m_navigating(std::move(navigating))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            m_navigating(url);
        return true;
    }

private:
    std::function<void(const QUrl&)> m_navigating;
};

// Rows laid out between two turns of the event loop: a few pages.
constexpr int kPrintRowsAStep = 200;
// Rows of a long report table shown at a time: a view's memory and its layout's time grow
// with the rows it is given.
constexpr qsizetype kScreenRows = 500;
// A report page up to this size is kept as it came, to be shown so; a longer one only when
// it is one table, by its rows. The engine shows content it is given only up to 2 MB once
// percent-encoded, which can triple a page's punctuation: a longer page it fetches itself.
constexpr qsizetype kWholePageBytes = 600 * 1024;

// The page's server not reached at all: said in the pane's words, not by starting the engine
// for its own error page. An abort of ours and an answer with an error status are not that.
bool Unreached(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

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

// The charset the reply's Content-Type names; empty when it names none.
QByteArray CharsetOf(const QNetworkReply* reply)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    return at < 0 ? QByteArray() : type.mid(at + 8).section(u';', 0, 0).trimmed().toLatin1();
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
    m_engineCanStart = true;
    m_rowsBar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_rowsBar);
    bar->setContentsMargins(6, 2, 6, 2);
    m_rowsShown = new QLabel(m_rowsBar);
    m_rowsShown->setObjectName(QStringLiteral("lblReportRows"));
    m_previousRows = new QPushButton(QStringLiteral("Previous Rows"), m_rowsBar);
    m_previousRows->setObjectName(QStringLiteral("cmdPreviousRows"));
    m_nextRows = new QPushButton(QStringLiteral("Next Rows"), m_rowsBar);
    m_nextRows->setObjectName(QStringLiteral("cmdNextRows"));
    bar->addWidget(m_rowsShown, 1);
    bar->addWidget(m_previousRows);
    bar->addWidget(m_nextRows);
    m_rowsBar->hide();
    layout->addWidget(m_rowsBar);
    connect(m_previousRows, &QPushButton::clicked, this, [this] { showRows(m_firstRow - kScreenRows); });
    connect(m_nextRows, &QPushButton::clicked, this, [this] { showRows(m_firstRow + kScreenRows); });
    // The report pages are plain HTML: Qt's own text view lays them out, with a small part
    // of the memory the engine takes to start (some 90 MB in this process).
    m_rowsView = new QTextBrowser(this);
    m_rowsView->setObjectName(QStringLiteral("txtReportRows"));
    m_rowsView->setOpenLinks(false);
    m_rowsView->hide();
    layout->addWidget(m_rowsView, 1);
}

QWebEngineView* BrowserPane::engineView()
{
    if (!m_engineCanStart)
        return nullptr;
    if (m_rowsView)
        m_rowsView->hide();
    if (m_view) {
        if (problem().isEmpty()) // the sentence of a page's ended process stays in its place
            m_view->show();
        return m_view;
    }
    m_view = new QWebEngineView(this);
    m_view->setPage(new Page(
        [this](const QUrl& url) {
            // A page this pane put in itself (it goes in as a data address) or the address it
            // handed to the engine: its address was told when it was asked for.
            if (url.scheme() == QLatin1String("data")
                || (std::exchange(m_ownLoad, false) && url == QUrl(m_address)))
                return;
            dropRead();
            forgetTable();
            Q_EMIT beforeNavigate(url);
        },
        m_view));
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_rowsView), m_view, 1);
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
    return m_view;
}

QString BrowserPane::problem() const
{
    return m_problem && m_problem->isVisibleTo(this) ? m_problem->property("why").toString()
                                                      : QString();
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
    if (m_rowsView)
        m_rowsView->hide();
    m_problem->show();
    m_busy = false;
}

void BrowserPane::showUnreached(const QNetworkReply& reply)
{
    // The address's host and port only: a report's query holds its signature.
    // Report pages come from the data service: it is named, not only its address.
    showProblem(QStringLiteral("the data service at %1 cannot be reached (%2)")
                    .arg(reply.url().adjusted(QUrl::RemoveUserInfo).authority(), reply.errorString()));
    m_problem->setProperty("unreached", true);
    Q_EMIT loadFinished(false);
}

void BrowserPane::hideUnreached()
{
    if (m_problem && m_problem->property("unreached").toBool()) {
        m_problem->setProperty("unreached", false);
        m_problem->hide();
    }
}

void BrowserPane::navigate(const QString& address)
{
    hideUnreached();
    m_address = address;
    if (!m_engineCanStart) {
        // As a page that failed to load, after the caller has connected to the signal.
        QTimer::singleShot(0, this, [this] { Q_EMIT loadFinished(false); });
        return;
    }
    dropRead();
    forgetTable();
    m_busy = true;
    engineView()->setUrl(QUrl(address));
}

void BrowserPane::navigateReport(const QString& address)
{
    if (!m_engineCanStart)
        return navigate(address);
    hideUnreached();
    m_address = address;
    dropRead();
    forgetTable();
    m_busy = true;
    Q_EMIT beforeNavigate(QUrl(address));
    // One manager a page, ended with its reply: its thread goes with it, and with the
    // thread the heap the allocator kept for it (some 18 MB for the rest of the run).
    auto* network = new QNetworkAccessManager(this);
    QNetworkReply* reply = network->get(QNetworkRequest(QUrl(address)));
    connect(reply, &QObject::destroyed, network, &QObject::deleteLater);
    m_reply = reply;
    struct Read {
        PageTableReader table;
        std::optional<QStringDecoder> decoder;
        QByteArray page; // as it came, while it is short
        bool whole = true;
    };
    auto read = std::make_shared<Read>();
    // What the engine makes of the address itself: a page that is neither short nor one
    // table, or its own page for a failed connection.
    const auto engineShows = [this, address] {
        m_ownLoad = true;
        engineView()->setUrl(QUrl(address));
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, read] {
        const QByteArray bytes = reply->readAll();
        if (read->whole) {
            read->page += bytes;
            if (read->page.size() > kWholePageBytes) {
                read->whole = false;
                read->page = QByteArray();
            }
        }
        if (!read->decoder) {
            const QByteArray charset = CharsetOf(reply);
            read->decoder.emplace(charset.isEmpty() ? "UTF-8" : charset.constData());
            if (!read->decoder->isValid())
                read->decoder.emplace(QStringDecoder::Utf8);
        }
        if (read->table.maybeTable())
            read->table.feed(QString((*read->decoder)(bytes)));
        else if (!read->whole)
            reply->abort(); // neither kept nor a table: the engine reads it
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, read, engineShows] {
        reply->deleteLater();
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (Unreached(reply->error()))
            return showUnreached(*reply);
        // A page the server answered with an error status (the service's refusal of a report
        // it cannot give) is shown as any short page is: the engine only when it needs it.
        const bool answered
            = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
        if (reply->error() != QNetworkReply::NoError && !answered)
            return engineShows();
        if (!type.startsWith(QLatin1String("text/html")))
            return engineShows();
        std::optional<PageTable> table = read->table.finish();
        if (answered && reply->error() != QNetworkReply::NoError)
            table.reset();
        if (table && (!read->whole || table->rows.size() > kScreenRows)) {
            m_table = std::move(table);
            return showRows(0);
        }
        if (!read->whole)
            return engineShows();
        m_table = std::move(table);
        // A page of text and tables (the service's report pages) is laid out by the text
        // view as well: the engine is started only for a page that needs it.
        const QByteArray charset = CharsetOf(reply);
        QStringDecoder decoder = charset.isEmpty() ? QStringDecoder::decoderForHtml(read->page)
                                                   : QStringDecoder(charset.constData());
        if (decoder.isValid()) {
            const QString html = decoder(read->page);
            if (!decoder.hasError() && PlainPage(html)) {
                m_firstRow = 0;
                return showInText(html);
            }
        }
        engineView()->setContent(read->page, type, reply->url());
    });
}

void BrowserPane::dropRead()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->abort();
    }
}

void BrowserPane::forgetTable()
{
    m_table.reset();
    if (m_rowsBar)
        m_rowsBar->hide();
}

void BrowserPane::showRows(qsizetype first)
{
    if (!m_table)
        return;
    const qsizetype total = m_table->rows.size();
    m_firstRow = std::clamp<qsizetype>(first, 0, std::max<qsizetype>(0, total - 1));
    const qsizetype last = std::min(total, m_firstRow + kScreenRows);
    const QLocale here;
    m_rowsShown->setText(QStringLiteral("Rows %1 to %2 of %3 are shown. Print prints them all.")
                             .arg(here.toString(m_firstRow + 1), here.toString(last), here.toString(total)));
    m_previousRows->setEnabled(m_firstRow > 0);
    m_nextRows->setEnabled(last < total);
    m_rowsBar->show();
    showInText(PageTableHtml(*m_table, m_firstRow, kScreenRows));
}

void BrowserPane::showInText(const QString& html)
{
    const QString before = title();
    if (m_view)
        m_view->hide();
    if (m_problem) // the text view needs no page's process: an ended one's sentence goes
        m_problem->hide();
    m_rowsView->setHtml(html);
    m_rowsView->show();
    m_busy = false;
    if (title() != before)
        Q_EMIT titleChanged(title());
    Q_EMIT loadFinished(true);
}

QString BrowserPane::title() const
{
    if (m_rowsView && m_rowsView->isVisibleTo(this))
        return m_rowsView->documentTitle();
    return m_view ? m_view->title() : QString();
}

void BrowserPane::printWithDialog()
{
    if (!m_engineCanStart)
        return;
    // A pane that shows why it has no page says so before any printer is asked for.
    if (m_problem && m_problem->isVisibleTo(this)) {
        QMessageBox::warning(this, QStringLiteral("Print"),
            QStringLiteral("There is nothing to print. ") + m_problem->text());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Print to File proposes the page's own name ("Revenue by Driver.pdf").
    printer.setDocName(title());
    if (!ExecPrintDialog(printer, this, QString()))
        return;
    connect(
        this, &BrowserPane::printFinished, this,
        [this](bool ok, const QString& why) {
            if (!ok && !why.isEmpty())
                QMessageBox::warning(this, QStringLiteral("Print"), why);
        },
        Qt::SingleShotConnection);
    printTo(printer);
}

// A page that is one table (the report pages) is laid out here, a few pages at a time, onto
// the chosen page: text, with the memory of its rows, however many pages it makes. Any other
// page goes out as the engine's own PDF laid out for the chosen page. To a real printer the
// file is spooled through the print system as it is.
void BrowserPane::printTo(const QPrinter& printer)
{
    if (m_problem && m_problem->property("unreached").toBool() && m_problem->isVisibleTo(this)) {
        Q_EMIT printFinished(false, m_problem->text());
        return;
    }
    if (!m_engineCanStart || m_printing) {
        Q_EMIT printFinished(false, m_engineCanStart ? QStringLiteral("A print of this page is under way.")
                                                     : problem());
        return;
    }
    m_printing = true;
    const bool toFile
        = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    auto spool = toFile ? std::shared_ptr<QTemporaryDir>() : std::make_shared<QTemporaryDir>();
    if (spool && !spool->isValid()) {
        m_printing = false;
        Q_EMIT printFinished(false, QStringLiteral("No folder for the print file: %1").arg(spool->errorString()));
        return;
    }
    const QString file = toFile ? printer.outputFileName() : spool->filePath(QStringLiteral("page.pdf"));
    const QString printerName = printer.printerName();
    const int copies = std::max(1, printer.copyCount());
    const QString pageTitle = title();
    const QPageLayout layout = printer.pageLayout();
    const QPageRanges ranges = printer.pageRanges();

    QPointer<QProgressDialog> progress = new QProgressDialog(
        QStringLiteral("Laying out the pages of \"%1\"...").arg(pageTitle), QStringLiteral("Cancel"), 0, 0, this);
    progress->setObjectName(QStringLiteral("dlgPrintProgress"));
    progress->setWindowTitle(QStringLiteral("Print"));
    progress->setMinimumDuration(500);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    auto cancelled = std::make_shared<bool>(false);
    connect(progress, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });

    const auto finish = [this, progress](bool ok, const QString& why) {
        m_printing = false;
        if (progress)
            progress->close();
        Q_EMIT printFinished(ok, why);
    };
    // The file is written: done, or handed to the print system.
    const auto send = [=, this] {
        if (*cancelled) {
            QFile::remove(file); // a cancelled print leaves nothing behind
            return finish(false, QString());
        }
        if (toFile)
            return finish(true, QString());
        if (progress) {
            progress->setRange(0, 0);
            progress->setLabelText(QStringLiteral("Sending \"%1\" to %2...").arg(pageTitle, printerName));
        }
        auto* lp = new QProcess(this);
        connect(progress, &QProgressDialog::canceled, lp, &QProcess::kill);
        connect(lp, &QProcess::finished, this, [=, this](int code, QProcess::ExitStatus status) {
            const QString said = QString::fromLocal8Bit(lp->readAllStandardError()).trimmed();
            lp->deleteLater();
            const bool sent = status == QProcess::NormalExit && code == 0;
            (void)spool; // the file lives until the print system has its copy
            finish(sent,
                sent || *cancelled ? QString()
                                   : QStringLiteral("The printer %1 did not take the page: %2")
                                         .arg(printerName, said.isEmpty() ? QStringLiteral("no answer") : said));
        });
        connect(lp, &QProcess::errorOccurred, this, [=, this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            lp->deleteLater();
            finish(false, QStringLiteral("The print system's lp program could not be started."));
        });
        QStringList arguments;
        if (!printerName.isEmpty())
            arguments << QStringLiteral("-d") << printerName;
        arguments << QStringLiteral("-n") << QString::number(copies) << QStringLiteral("-t")
                  << (pageTitle.isEmpty() ? QStringLiteral("Report") : pageTitle)
                  << QStringLiteral("--") << file;
        lp->start(QStringLiteral("lp"), arguments);
    };
    const auto enginePrint = [=, this] {
        connect(
            m_view->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [=](const QString&, bool ok) {
                if (!ok && !*cancelled)
                    return finish(false, QStringLiteral("The page could not be laid out for printing to %1.").arg(file));
                send();
            },
            Qt::SingleShotConnection);
        m_view->page()->printToPdf(file, layout, ranges);
    };
    const auto tablePrint = [=, this](PageTable table) {
        auto job = std::make_shared<PageTablePrint>(std::move(table), file, layout, ranges);
        QString why;
        if (!job->start(&why))
            return finish(false, why);
        if (progress)
            progress->setRange(0, std::max(1, job->rowCount()));
        // One step of rows at a time, the window painted and Cancel heard between them.
        auto step = std::make_shared<std::function<void()>>();
        *step = [=, this, weak = std::weak_ptr<std::function<void()>>(step)] {
            if (*cancelled) {
                job->abandon();
                return finish(false, QString());
            }
            const bool more = job->printRows(kPrintRowsAStep);
            if (progress) {
                progress->setValue(job->rowsDone());
                progress->setLabelText(QStringLiteral("Printing \"%1\": page %2...")
                                           .arg(pageTitle)
                                           .arg(job->pagesWritten()));
            }
            if (more) {
                if (const auto next = weak.lock())
                    QTimer::singleShot(0, this, [next] { (*next)(); });
                return;
            }
            QString failed;
            if (!job->finish(&failed))
                return finish(false, failed);
            send();
        };
        QTimer::singleShot(0, this, [step] { (*step)(); });
    };
    if (m_table) { // read as it came, not laid out by the engine
        QTimer::singleShot(0, this, [=, table = *m_table] {
            if (*cancelled)
                return finish(false, QString());
            tablePrint(table);
        });
        return;
    }
    if (m_rowsView->isVisibleTo(this)) { // a plain page the text view shows: its document
        QTimer::singleShot(0, this, [=, this, document = std::shared_ptr<QTextDocument>(m_rowsView->document()->clone())] {
            if (*cancelled)
                return finish(false, QString());
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(file);
            pdf.setPageLayout(layout);
            pdf.setPageRanges(ranges);
            QFile::remove(file); // what is there after the print is this print's
            document->print(&pdf);
            if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
                return finish(false, QStringLiteral("The page could not be laid out for printing to %1.").arg(file));
            send();
        });
        return;
    }
    engineView()->page()->toHtml([=, self = QPointer<BrowserPane>(this)](const QString& html) {
        if (!self)
            return;
        if (*cancelled)
            return finish(false, QString());
        if (std::optional<PageTable> table = PageTableFromHtml(html))
            tablePrint(std::move(*table));
        else
            enginePrint();
    });
}

void BrowserPane::readText(std::function<void(const QString&)> done) const
{
    if (!problem().isEmpty() || !m_engineCanStart) {
        done(m_problem ? m_problem->text() : QString());
        return;
    }
    if (m_rowsView->isVisibleTo(this)) {
        // As the engine gives a table's text: its cells by TAB, its rows by line.
        if (!m_table)
            return done(m_rowsView->toPlainText());
        QString text = m_table->title + QStringLiteral("\n\n") + m_table->headings.join(u'\t');
        const qsizetype end = std::min(m_table->rows.size(), m_firstRow + kScreenRows);
        for (qsizetype r = m_firstRow; r < end; ++r)
            text += u'\n' + m_table->rows[r].join(u'\t');
        return done(text);
    }
    if (!m_view) {
        done(QString());
        return;
    }
    m_view->page()->toPlainText([done = std::move(done)](const QString& text) { done(text); });
}

void PrepareBrowserEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION") || qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_QUICK_BACKEND", "software");
    // Qt says on every start that the context asked for was not made: it is meant not to be,
    // and a user reading the terminal should not take it for a fault.
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg
                && text.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")))
                return;
            if (next)
                next(type, context, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
}

void InstallBrowserPane()
{
    if (geteuid() == 0 && !SandboxOff()) {
        qputenv(kNoSandboxVariable, "1");
        std::fputs("Running as root: the browser engine starts without its sandbox.\n", stderr);
    }
    SetBrowserFactory([](QWidget* parent) { return new BrowserPane(parent); });
}
