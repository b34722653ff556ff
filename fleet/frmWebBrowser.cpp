/*
 * Drives a dialog in which page loads go through NavigateTo, which also starts a polling timer
 * that keeps the title on "Working..." until the control is idle. The page title arrives by three
 * routes, the timer, loadFinished and titleChanged, and each ends in ShowPageTitle. The address
 * comes in through the global gstrBrowserURL, which is read when the form loads, read again on
 * refresh and emptied in done().
 */
#include "frmWebBrowser.h"

#include "browsercontrol.h"
#include "commandregistry.h"
#include "formcontrols.h"
#include "globals.h"
#include "modOnlineReports.h"
#include "translateform.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmWebBrowser::frmWebBrowser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(QStringLiteral("Working..."));

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    lblAddress = NewLabel(picAddress, "lblAddress", QStringLiteral("&Address:"));
    cboAddress = NewCombo(picAddress, "cboAddress", true);
    // Typed addresses are opened but not added to the list, which holds just the address the
    // window started with.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    lblAddress->setBuddy(cboAddress);
    brwWebBrowser = CreateBrowserControl(this, QStringLiteral("brwWebBrowser"));
    cmdRefresh = NewButton(this, "cmdRefresh", QStringLiteral("Refresh"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("Close"));
    timTimer.setInterval(5);

    auto* addressColumn = new QVBoxLayout(picAddress);
    addressColumn->setContentsMargins(0, 0, 0, 0);
    addressColumn->addWidget(lblAddress);
    addressColumn->addWidget(cboAddress);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(picAddress);
    outer->addWidget(brwWebBrowser, 1);
    outer->addLayout(ButtonRow({ cmdRefresh, cmdClose }));
    resize(1000, 700);

    cboAddress->installEventFilter(this);
    connect(cboAddress, &QComboBox::activated, this,
        [this](int index) { NavigateTo(cboAddress->itemText(index)); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmWebBrowser::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWebBrowser::cmdClose_Click);
    connect(&timTimer, &QTimer::timeout, this, &frmWebBrowser::timTimer_Timer);
    connect(brwWebBrowser, &BrowserControl::loadFinished, this, &frmWebBrowser::ShowPageTitle);
    // The engine may learn the title after the load has finished.
    connect(brwWebBrowser, &BrowserControl::titleChanged, this, [this] {
        if (!brwWebBrowser->isBusy())
            ShowPageTitle();
    });
    // Comes last because it may navigate at once, and the timer and browser signals must be
    // connected by then.
    Form_Load();
}

void frmWebBrowser::Form_Load()
{
    StartingAddress = gstrBrowserURL;
    // With an empty address nothing is loaded and the timer stays off, so the title is not
    // replaced by a page title here.
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(StartingAddress);
        NavigateTo(StartingAddress);
    }
    TranslateForm(this, gstrLanguage);
}

void frmWebBrowser::NavigateTo(const QString& address)
{
    timTimer.start();
    brwWebBrowser->navigate(address);
}

// Polls every 5 ms. The first tick that finds the control idle stops the timer, and the next
// NavigateTo starts it again.
void frmWebBrowser::timTimer_Timer()
{
    if (brwWebBrowser->isBusy()) {
        setWindowTitle(QStringLiteral("Working..."));
        return;
    }
    timTimer.stop();
    ShowPageTitle();
}

void frmWebBrowser::ShowPageTitle()
{
    setWindowTitle(brwWebBrowser->title());
}

bool frmWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboAddress && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NavigateTo(cboAddress->currentText());
            // Consuming the key keeps Enter from reaching the dialog, which would press its
            // default button if it has one.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The choice rests on StartingAddress, not on what the user has since typed in the box.
void frmWebBrowser::cmdRefresh_Click()
{
    // A page of the program folder (the user guide) is only shown again.
    if (StartingAddress.startsWith(QLatin1String("file:"))) {
        NavigateTo(StartingAddress);
        return;
    }
    // The map code sees this window open and only stores the new address.
    RunCommand(QStringLiteral("GetGPSCoordinates"));
    // Must follow the command, since it picks up the address that the command stored.
    StartingAddress = gstrBrowserURL;
    cboAddress->setEditText(StartingAddress);
    NavigateTo(StartingAddress);
}

void frmWebBrowser::cmdClose_Click()
{
    close();
}

// The global is emptied before the base call ends the modal loop, so the caller already finds it
// blank.
void frmWebBrowser::done(int result)
{
    // However the window closes (button, title bar, Escape).
    gstrBrowserURL.clear();
    QDialog::done(result);
}
