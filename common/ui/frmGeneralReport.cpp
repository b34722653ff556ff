/*
 * Shows a web page in an embedded browser control with Print and CLOSE buttons. The page is not
 * loaded by the constructor but by Form_Activate, which event() calls whenever the window becomes
 * active, so the address must be set before the window is shown.
 */
#include "frmGeneralReport.h"

#include "browsercontrol.h"
#include "globals.h"
#include "modOnlineReports.h"
#include "msgbox.h"
#include "translateform.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmGeneralReport::frmGeneralReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGeneralReport"));
    m_browser = CreateBrowserControl(this, QStringLiteral("WebBrowser1"));
    // The window is named by the report it shows.
    setWindowTitle(QStringLiteral("Report"));
    // The fixed title stands until the page reports one that isn't blank; a blank title leaves the
    // last one in place.
    connect(m_browser, &BrowserControl::titleChanged, this, [this](const QString& title) {
        if (!title.trimmed().isEmpty())
            setWindowTitle(title.trimmed());
    });
    m_wait = new QLabel(QStringLiteral("Please Wait..."), this);
    m_wait->setObjectName(QStringLiteral("lblPleaseWait"));
    m_wait->hide();
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    connect(print, &QPushButton::clicked, m_browser, &BrowserControl::printWithDialog);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_wait);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    resize(900, 650);

    TranslateForm(this, gstrLanguage);
}

bool frmGeneralReport::event(QEvent* event)
{
    // The base class handles the event first and its result is kept, so loading the page doesn't
    // change what is returned.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void frmGeneralReport::Form_Activate()
{
    BusyCursor busy;
    m_wait->show();
    // Lets the wait label be painted now, as this handler goes straight on to the navigation
    // without returning to the event loop.
    QApplication::processEvents();
    NavigateToOnlineReport(strReportFileNameGenUse, m_browser);
    repaint();
    m_wait->hide();
}
