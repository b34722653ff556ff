/*
 * Turns two dates into the address of an online report and opens the general report window on it.
 * Dates come in by typing or through the calendar buttons, and the event filter rewrites typed
 * text when a box loses the focus. The click handler then reads both boxes as text, stores the
 * finished address in the report window and only then shows it.
 */
#include "frmSimpleRevenue.h"

#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmGeneralReport.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modOnlineReports.h"
#include "modSimpleRevenue.h"
#include "translateform.h"
#include "windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmSimpleRevenue::frmSimpleRevenue(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSimpleRevenue"));
    setWindowTitle(QStringLiteral("Simple Revenue"));
    txtDateFrom = NewBox(this, "txtDateFrom");
    txtDateTo = NewBox(this, "txtDateTo");
    cmdDateFrom = NewButton(this, "cmdDateFrom", QStringLiteral("..."));
    cmdDateTo = NewButton(this, "cmdDateTo", QStringLiteral("..."));
    cmdRevenue2 = NewButton(this, "cmdRevenue2", QStringLiteral("Calculate &Revenue"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* dates = new QGridLayout;
    dates->addWidget(NewLabel(this, "Label3", QStringLiteral("Dates")), 0, 0);
    dates->addWidget(txtDateFrom, 0, 1);
    dates->addWidget(cmdDateFrom, 0, 2);
    dates->addWidget(NewLabel(this, "Label4", QStringLiteral("- To -")), 0, 3);
    dates->addWidget(txtDateTo, 0, 4);
    dates->addWidget(cmdDateTo, 0, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(ButtonRow({ cmdRevenue2, cmdClose }));

    // Without this the boxes' events would not reach eventFilter and typed dates would stay as
    // entered.
    for (QLineEdit* box : { txtDateFrom, txtDateTo })
        box->installEventFilter(this);
    connect(cmdDateFrom, &QPushButton::clicked, this, [this] { PickDateInto(txtDateFrom); });
    connect(cmdDateTo, &QPushButton::clicked, this, [this] { PickDateInto(txtDateTo); });
    connect(cmdRevenue2, &QPushButton::clicked, this, &frmSimpleRevenue::cmdRevenue2_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, gstrLanguage);
}

// Sees the event before the box does. It passes on the base class's answer instead of true,
// because true would swallow the event and the box would never handle its own loss of focus.
bool frmSimpleRevenue::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setText(ParseDateInput(box->text()));
    return QDialog::eventFilter(watched, event);
}

void frmSimpleRevenue::cmdRevenue2_Click()
{
    const QString name = QStringLiteral("frmGeneralReport");
    // Loading and showing are separate steps, so the address can be set in between. If the window
    // cannot be had under this type, the click does nothing.
    auto* report = qobject_cast<frmGeneralReport*>(LoadWindow(name));
    if (!report)
        return;
    report->strReportFileNameGenUse = OnlineReportBase()
        + SimpleRevenueRequest(txtDateFrom->text(), txtDateTo->text(), gstrLanguage);
    ShowWindow(name, ShowMode::Modal);
}
