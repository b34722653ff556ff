/*
 * Lets the user pick a report by radio button and loads its page into the browser control beside
 * the choices. An option's index in m_options ties together its caption, its object name and its
 * branch in cmdGO_Click, whatever its place on screen. The GO button and the first toolbar button
 * both run that method: option 0 opens a window of its own, while the others navigate m_browser to
 * an address under OnlineReportBase(). The driver report also has a period row, which
 * DriverRevenuePage turns into a page.
 */
#include "frmReportSelect.h"

#include "browsercontrol.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modOnlineReports.h"
#include "msgbox.h"
#include "translateform.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QSize kReportSelectSize(1000, 640);

} // namespace

frmReportSelect::frmReportSelect(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReportSelect"));
    setWindowTitle(QStringLiteral("Report Selection"));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    const char* tips[] = { "Go", "Print", "Close" };
    // Button numbers start at 1, in the object names and in Toolbar1_ButtonClick alike, so the
    // order of the tips must match the cases there.
    for (int i = 0; i < 3; ++i) {
        QAction* action = m_toolbar->addAction(QString::fromLatin1(tips[i]));
        action->setObjectName(QStringLiteral("Toolbar1Button%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
    }

    auto* frame = new QGroupBox(QStringLiteral("Report Type"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(frame);
    const char* captions[] = { "Simple Revenue (No Graph)", "Revenue by Month (Last 3 Yrs)",
        "Revenue By Customer (Last 3 Yrs)", "Revenue by Driver (Last 3 Yrs)",
        "Revenue by Vehicle (Last 3 Yrs)", "Financial Snapshot" };
    // The loop gives the order on screen, while captions are looked up by option number: option 0,
    // the simple revenue, comes fifth. Sharing one parent makes the radio buttons exclude each
    // other.
    for (int i : { 1, 2, 3, 4, 0, 5 }) {
        m_options[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        m_options[i]->setObjectName(QStringLiteral("Option%1").arg(i));
        frameLayout->addWidget(m_options[i]);
        // The period row goes straight under the driver option it belongs to.
        if (i == 3)
            frameLayout->addLayout(driverPeriodRow(frame));
    }
    auto* year = new QLabel(QStringLiteral("Year"), frame);
    year->setObjectName(QStringLiteral("Label1"));
    frameLayout->addWidget(year);

    auto* go = new QPushButton(QStringLiteral("GO"), this);
    go->setObjectName(QStringLiteral("cmdGO"));
    connect(go, &QPushButton::clicked, this, &frmReportSelect::cmdGO_Click);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancel, &QPushButton::clicked, this, &frmReportSelect::CloseWindow);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label2"));
    m_browser = CreateBrowserControl(this, QStringLiteral("WebBrowser1"));

    auto* side = new QVBoxLayout;
    side->addWidget(frame);
    side->addWidget(go);
    side->addWidget(cancel);
    side->addWidget(m_status);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(m_browser, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addLayout(body, 1);

    // Runs last, when all the widgets it may have to translate exist.
    TranslateForm(this, gstrLanguage);
}

// The returned layout has no parent yet; the caller adds it to the frame's layout, which takes it
// over. The two boxes already belong to the frame.
QHBoxLayout* frmReportSelect::driverPeriodRow(QWidget* frame)
{
    // The revenue by driver of the last three years, as the other revenue reports, or of
    // one month or one year, as the simple revenue and the snapshot are asked for.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    cboDriverPeriod = new QComboBox(frame);
    cboDriverPeriod->setObjectName(QStringLiteral("cboDriverPeriod"));
    cboDriverPeriod->addItems({ QStringLiteral("Last 3 Yrs"), QStringLiteral("Month"), QStringLiteral("Year") });
    dtpDriverPeriod = new QDateEdit(Today(), frame);
    dtpDriverPeriod->setObjectName(QStringLiteral("dtpDriverPeriod"));
    dtpDriverPeriod->setEnabled(false);
    // Keeps the date box in step with the period: disabled for the three-year report, shown as a
    // year for index 2 and as month and year otherwise. Choosing a month or year also selects the
    // driver option, so GO runs the report just set up.
    const auto shown = [this](int period) {
        dtpDriverPeriod->setEnabled(period != 0);
        dtpDriverPeriod->setDisplayFormat(
            period == 2 ? QStringLiteral("yyyy") : QStringLiteral("MM/yyyy"));
        if (period != 0)
            m_options[3]->setChecked(true);
    };
    // Called by hand, since the first item became current before the signal was connected.
    shown(0);
    connect(cboDriverPeriod, &QComboBox::currentIndexChanged, this, shown);
    row->addWidget(cboDriverPeriod);
    row->addWidget(dtpDriverPeriod, 1);
    return row;
}

QString frmReportSelect::DriverRevenuePage() const
{
    const QDate chosen = dtpDriverPeriod->date();
    // Packs a date into one number that reads as yyyymmdd: 5 March 2024 gives 20240000 + 300 + 5 =
    // 20240305.
    const auto number = [](const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    switch (cboDriverPeriod->currentIndex()) {
    // The day held by the date box is ignored and the whole month is used: any day in February
    // 2024 gives 20240201 to 20240229.
    case 1:
        return DriverRevenueReportPage(number(QDate(chosen.year(), chosen.month(), 1)),
            number(QDate(chosen.year(), chosen.month(), chosen.daysInMonth())), gstrLanguage);
    case 2:
        return DriverRevenueReportPage(
            number(QDate(chosen.year(), 1, 1)), number(QDate(chosen.year(), 12, 31)), gstrLanguage);
    // Covers the first entry and also an index of -1, when nothing is selected.
    default:
        return RevenueReportPage(QStringLiteral("DRV"), gstrLanguage);
    }
}

// Takes the 1-based button number and gives nullptr outside the range.
QAction* frmReportSelect::ToolbarButton(int index) const
{
    const auto actions = m_toolbar->actions();
    return index >= 1 && index <= actions.size() ? actions.at(index - 1) : nullptr;
}

void frmReportSelect::cmdGO_Click()
{
    m_status->setText(MessageText(210));
    BusyCursor busy;
    // Paints the status text at once, before the work below holds up the event loop.
    repaint();
    // Indexed by option number, with an empty slot for option 0, which has no page code.
    static const char* pages[] = { nullptr, "MONTH", "CUST", "DRV", "VEH" };
    if (m_options[0]->isChecked()) {
        ShowWindow(QStringLiteral("frmSimpleRevenue"), ShowMode::Modal);
    } else if (m_options[5]->isChecked()) {
        const QString year
            = InputBox(QStringLiteral("Please specify the year to run the snapshot: "),
                QStringLiteral("Snapshot Year"), QString::number(Today().year()));
        NavigateToOnlineReport(
            OnlineReportBase() + SnapshotReportPage(year, gstrLanguage), m_browser);
    } else if (m_options[3]->isChecked()) {
        NavigateToOnlineReport(OnlineReportBase() + DriverRevenuePage(), m_browser);
    } else {
        // With no option checked, nothing is loaded. Option 3 never gets here, as the branch above
        // takes it with its period.
        for (int i = 1; i <= 4; ++i)
            if (m_options[i]->isChecked())
                NavigateToOnlineReport(OnlineReportBase()
                        + RevenueReportPage(QString::fromLatin1(pages[i]), gstrLanguage),
                    m_browser);
    }
    m_status->setText(QStringLiteral(" "));
}

void frmReportSelect::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        // Runs first, so that Print is then set by the option checked when the report is done.
        cmdGO_Click();
        // The simple revenue report has its own window, so there is no page here to print.
        ToolbarButton(2)->setEnabled(!m_options[0]->isChecked());
        break;
    case 2:
        m_browser->printWithDialog();
        break;
    case 3:
        CloseWindow();
        break;
    }
}

void frmReportSelect::CloseWindow()
{
    // Closing only the window would leave its empty frame in the main window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void frmReportSelect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A child opens at its frame's guess, too narrow for the report's page.
    if (!m_sized) {
        // The flag limits the fitting to the first show, so a size the user gives the window later
        // survives hiding and showing it again.
        m_sized = true;
        FitChildToSize(this, kReportSelectSize);
    }
}
