#pragma once
// The browser pane on Qt WebEngine: the real browser control of the windowed programs.
// When the engine cannot start here, the pane says why in place of the page and the program
// goes on: the engine ends the whole process when it fails at its start.
#include "browsercontrol.h"
#include "pagetable.h"

#include <QPointer>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPrinter;
class QPushButton;
class QTextBrowser;
class QWebEngineView;

class BrowserPane : public BrowserControl {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr);

    void navigate(const QString& address) override;
    // Reads the page itself. A page that is one long table is shown a part of its rows at a
    // time, with steps through the rest, by the pane's own text view, and printed from the
    // rows read; a short page of text and tables only (PlainPage) is shown whole by that
    // view and printed from it. The engine is not needed for them, and is not started for
    // them. Any other page is shown by the engine as it came.
    void navigateReport(const QString& address) override;
    QString locationURL() const override { return m_address; }
    bool isBusy() const override { return m_busy; }
    QString title() const override;
    void printWithDialog() override;
    // Prints the page on the printer's page and settings (a PDF file, or a printer through
    // the print system), showing progress with a Cancel; printFinished tells the end.
    void printTo(const QPrinter& printer);

    // Null until a page needs the engine (it starts with its first view), and when it
    // cannot start (see problem()).
    QWebEngineView* view() const { return m_view; }
    // Why no page can be shown; "" while the engine works.
    QString problem() const;
    // The page's text; calls back on the user-interface thread when it is read.
    void readText(std::function<void(const QString&)> done) const;

Q_SIGNALS:
    // ok false with why "" when the user cancelled.
    void printFinished(bool ok, const QString& why);

private:
    void showProblem(const QString& why);
    // A report page whose server did not answer: the pane says so, and the next page or a
    // print goes on from there.
    void showUnreached(const QNetworkReply& reply);
    void hideUnreached();
    // The engine's view, made the first time a page needs it, shown in place of the rows.
    QWebEngineView* engineView();
    void dropRead();
    void showRows(qsizetype first);
    // Shows a page in the pane's text view, in place of the engine's.
    void showInText(const QString& html);
    void forgetTable();

    bool m_engineCanStart = false;
    QWebEngineView* m_view = nullptr;
    QTextBrowser* m_rowsView = nullptr; // a plain page or a long table's rows, without the engine
    QLabel* m_problem = nullptr;
    QString m_address;
    bool m_busy = false;
    bool m_printing = false;

    QPointer<QNetworkReply> m_reply; // the report page being read
    // The report table of the page shown, printed from here rather than read back.
    std::optional<PageTable> m_table;
    QWidget* m_rowsBar = nullptr; // the rows shown of a long table, and the steps
    QLabel* m_rowsShown = nullptr;
    QPushButton* m_previousRows = nullptr;
    QPushButton* m_nextRows = nullptr;
    qsizetype m_firstRow = 0;
    bool m_ownLoad = false; // the engine was handed m_address after it was told
};

// Before the program's application is made: the engine shares its drawing contexts, and it
// draws its pages in software, as it does offscreen, so that Qt makes no OpenGL context at
// the start. That context loads the system's GL driver for the whole run, on a machine
// without a GPU a software one of some 60 MB, for nothing a report or a form page needs. A
// user who chose how Qt draws (QT_XCB_GL_INTEGRATION, QT_QUICK_BACKEND) keeps the choice.
void PrepareBrowserEngine();

// Makes every browser control created from now on a BrowserPane. Run as root, the engine is
// started without its sandbox (it refuses to start otherwise), and a line on standard error
// says so.
void InstallBrowserPane();

// Why the engine cannot start in this process, "" when it can: its helper program is missing,
// or it would run as root with its sandbox.
QString BrowserEngineProblem();
