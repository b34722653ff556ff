#pragma once
// The browser pane on Qt WebEngine: the real browser control of the windowed programs.
#include "browsercontrol.h"

class QWebEngineView;

class BrowserPane : public BrowserControl {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr);

    void navigate(const QString& address) override;
    QString locationURL() const override { return m_address; }
    bool isBusy() const override { return m_busy; }
    QString title() const override;
    void printWithDialog() override;

    QWebEngineView* view() const { return m_view; }
    // The page's text; calls back on the user-interface thread when it is read.
    void readText(std::function<void(const QString&)> done) const;

private:
    QWebEngineView* m_view;
    QString m_address;
    bool m_busy = false;
};

// Makes every browser control created from now on a BrowserPane.
void InstallBrowserPane();
