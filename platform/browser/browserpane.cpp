#include "browserpane.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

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

} // namespace

BrowserPane::BrowserPane(QWidget* parent) : BrowserControl(parent), m_view(new QWebEngineView(this))
{
    m_view->setPage(new Page(this, m_view));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_busy = false;
        Q_EMIT loadFinished(ok);
    });
    connect(m_view, &QWebEngineView::titleChanged, this, &BrowserControl::titleChanged);
}

void BrowserPane::navigate(const QString& address)
{
    m_address = address;
    m_busy = true;
    m_view->setUrl(QUrl(address));
}

QString BrowserPane::title() const
{
    return m_view->title();
}

void BrowserPane::printWithDialog()
{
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
    m_view->page()->toPlainText([done = std::move(done)](const QString& text) { done(text); });
}

void InstallBrowserPane()
{
    SetBrowserFactory([](QWidget* parent) { return new BrowserPane(parent); });
}
