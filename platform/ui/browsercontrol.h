#pragma once
// The browser control that windows place where they show web pages. The windowed programs
// install the real browser pane (platform_browser); without it a control that only records
// its addresses stands in, so windows and their tests need no browser engine.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class BrowserControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void navigate(const QString& address) = 0;
    // A report page of the data service: as navigate, but a pane may read the page itself,
    // to show and print a long table without the engine laying out all of it.
    virtual void navigateReport(const QString& address) { navigate(address); }
    // The address asked for last (before any redirect answers).
    virtual QString locationURL() const = 0;
    virtual bool isBusy() const = 0;
    virtual QString title() const = 0;
    // The print dialog, then the page on the chosen printer.
    virtual void printWithDialog() = 0;

Q_SIGNALS:
    void beforeNavigate(const QUrl& url);
    void loadFinished(bool ok);
    void titleChanged(const QString& title);
};

// Creates the installed kind of browser control, named name, inside parent.
BrowserControl* CreateBrowserControl(QWidget* parent, const QString& name);
void SetBrowserFactory(std::function<BrowserControl*(QWidget*)> factory);
