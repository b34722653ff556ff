/*
 * Collects notices from the company database and shows them as one text, with a box that stores
 * whether they appear at start-up. GatherSystemNotices runs the statements one after another
 * through the shared gastrQueryResult and copies the answers into a SystemNotices;
 * SystemMessagesText turns that into text without touching the database. The window rebuilds the
 * text when it is activated, and two flags keep one opening from running the queries twice.
 */
#include "frmSystemMessages.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "programtitle.h"
#include "sqltext.h"
#include "translateform.h"
#include "usersettings.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSetting = QStringLiteral("SystemMessages");
const QString kBreak = QStringLiteral("\r\n");

// Going to day 1 before stepping back avoids a day the shorter month lacks. 15 January 2024 gives
// 1 December 2023.
QDate FirstOfPreviousMonth(const QDate& today)
{
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// A failed query, an empty result and a row limit all read as 0, so such a check leaves no notice
// and no error. Rows and columns of the result count from 1.
int ReadCount(const QString& sql)
{
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsNoRows()
        || gastrQueryResult.IsRowLimit())
        return 0;
    const auto count = vb::CLng(vb::Val(gastrQueryResult.Value(1, 1)));
    return count.value_or(0);
}

// The rows of a list query; none when it failed or found nothing.
QList<QStringList> ReadRows(const QString& sql, int columns)
{
    QList<QStringList> rows;
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsNoRows()
        || gastrQueryResult.IsRowLimit())
        return rows;
    // The cells are copied out because the next query reuses gastrQueryResult.
    for (int r = 1; r <= gastrQueryResult.Rows(); ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << gastrQueryResult.Value(r, c);
        rows << row;
    }
    return rows;
}

// With count 3 and message 278 the line is "~ ", text 277, "3" and text 278, parted by spaces.
QString CountNotice(int count, int message)
{
    return QStringLiteral("~ ") + MessageText(277) + u' ' + QString::number(count) + u' '
        + MessageText(message);
}

} // namespace

QString WebOrdersSQL()
{
    return QStringLiteral(
        "SELECT COUNT(*) as WebOrders FROM Reservations WHERE UserDefinedRef6 = 'Y'");
}

QString OpenInvoicesSQL()
{
    return QStringLiteral("SELECT COUNT(*) as OpenInvoices FROM Invoices WHERE InvoiceNum = 0");
}

QString TodayReservationsSQL(const QDate& today)
{
    // The upper bound is the next day and is excluded: for 5 March, 23:59 on the 5th counts and
    // midnight of the 6th does not.
    return QStringLiteral("SELECT COUNT(*) as DayReserv FROM Reservations WHERE EventDate >= %1 "
                          "AND EventDate < %2")
        .arg(SqlDate(today), SqlDate(today.addDays(1)));
}

QString FailedEmailSQL()
{
    return QStringLiteral("SELECT COUNT(*) as FailedEmail FROM FailedEmail");
}

// The join gives one row per service record, so a vehicle with none is absent. NULL needs its own
// test, since in SQL a comparison of NULL with 0 is not true.
QString VehicleServiceSQL()
{
    // A vehicle set inactive (Status 0) is out of the fleet: it is due for nothing.
    return QStringLiteral("SELECT Description, ServiceDate, ServiceType FROM VehicleMaster, "
                          "VehicleServiceHistory WHERE Vehicle = VehicleID AND (VehicleMaster.Status IS NULL "
                          "OR VehicleMaster.Status <> 0) ORDER BY Description");
}

QString UnpaidDriversSQL(const QDate& today)
{
    // For 10 March 2024 the range is 20240201 to 20240229: a month forward and a day back finds
    // the last day whatever the month's length. BETWEEN includes both ends.
    const QDate first = FirstOfPreviousMonth(today);
    const QDate last = first.addMonths(1).addDays(-1);
    // Paid is what last month's trips carry: a commission payable made in this month for them
    // pays them, and a ledger line of last month for older trips does not.
    return QStringLiteral(
        "SELECT DISTINCT FirstName & ' ' & LastName AS DriverName FROM VendorMaster "
        "WHERE EXISTS (SELECT OrderNum FROM Invoices WHERE Invoices.DriverID = "
        "VendorMaster.FirstName & ' ' & VendorMaster.LastName AND Invoices.[Date] BETWEEN %1 AND "
        "%2 AND (Invoices.CommissionPaymentID = 0 OR Invoices.CommissionPaymentID IS NULL)) "
        "ORDER BY FirstName & ' ' & LastName")
        .arg(first.toString(QStringLiteral("yyyyMMdd")), last.toString(QStringLiteral("yyyyMMdd")));
}

SystemNotices GatherSystemNotices(const QDate& today)
{
    SystemNotices notices;
    notices.webOrders = ReadCount(WebOrdersSQL());
    notices.openInvoices = ReadCount(OpenInvoicesSQL());
    notices.todayReservations = ReadCount(TodayReservationsSQL(today));
    notices.failedEmails = ReadCount(FailedEmailSQL());
    notices.vehicleService = ReadRows(VehicleServiceSQL(), 3);
    // ReadRows was asked for one column, so each row holds exactly the driver's name.
    for (const QStringList& row : ReadRows(UnpaidDriversSQL(today), 1))
        notices.unpaidDrivers << row.first();
    return notices;
}

// Notices with nothing to report are left out entirely, so an empty result means there is nothing
// to show; StartupNoticesToShow in the main window relies on that.
QString SystemMessagesText(const SystemNotices& notices, const QDate& today,
    const QString& appDateFormat, const QLocale& locale)
{
    QString text;
    if (notices.webOrders > 0)
        text += CountNotice(notices.webOrders, 278) + kBreak + kBreak;
    if (notices.openInvoices > 0)
        text += CountNotice(notices.openInvoices, 279) + u' '
            + NormalizeDate(today.toString(QStringLiteral("MM/dd/yyyy")), appDateFormat) + kBreak
            + kBreak;
    if (notices.todayReservations > 0)
        text += CountNotice(notices.todayReservations, 280) + kBreak + kBreak;
    if (notices.failedEmails > 0)
        text += CountNotice(notices.failedEmails, 281) + kBreak + kBreak;
    if (!notices.vehicleService.isEmpty()) {
        text += QStringLiteral("~ ") + MessageText(282) + QStringLiteral(": ") + kBreak;
        for (const QStringList& row : notices.vehicleService)
            text += QStringLiteral("\t * ") + row.value(0) + u'\t'
                + NormalizeDate(row.value(1), appDateFormat) + u'\t' + row.value(2) + kBreak;
        text += kBreak + kBreak;
    }
    if (!notices.unpaidDrivers.isEmpty()) {
        // Uses the same month as UnpaidDriversSQL, so pass the date the notices were gathered
        // with. In January the heading names December.
        const int month = FirstOfPreviousMonth(today).month();
        text += QStringLiteral("~ ") + MessageText(283) + u' '
            + locale.standaloneMonthName(month, QLocale::LongFormat).toUpper()
            + QStringLiteral(": ") + kBreak;
        for (const QString& name : notices.unpaidDrivers)
            text += QStringLiteral("\t* ") + name + kBreak;
    }
    return text;
}

bool ShowsSystemMessages(const QString& stored)
{
    if (stored.isEmpty())
        return true;
    // A text that yields no number hides the board, as does any number other than 1.
    const auto number = vb::CDbl(stored);
    return number && *number == 1;
}

frmSystemMessages::frmSystemMessages(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemMessages"));
    setWindowTitle(QStringLiteral("System Messages"));
    // Closing destroys the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    lblHeading = new QLabel(QStringLiteral("* * * SYSTEM MESSAGES * * *"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setAlignment(Qt::AlignCenter);
    txtMessages = new QPlainTextEdit(this);
    txtMessages->setObjectName(QStringLiteral("txtMessages"));
    txtMessages->setReadOnly(true);
    txtMessages->setLineWrapMode(QPlainTextEdit::NoWrap);
    chkSystemMessages = new QCheckBox(QStringLiteral("Show system messages on startup"), this);
    chkSystemMessages->setObjectName(QStringLiteral("chkSystemMessages"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Keeps Enter in the dialog from pressing Close, which would also save the check box.
    cmdClose->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkSystemMessages);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(txtMessages);
    layout->addLayout(bottom);
    resize(640, 420);

    connect(cmdClose, &QPushButton::clicked, this, &frmSystemMessages::cmdClose_Click);
    TranslateForm(this, gstrLanguage);
}

void frmSystemMessages::Form_Activate()
{
    // One date serves both the queries and the text, so they agree even if midnight passes between
    // them.
    const QDate today = Today();
    m_text = SystemMessagesText(
        GatherSystemNotices(today), today, CurrentDisplayOptions().appDateFormat);
    // The box shows plain line breaks; the CR LF text is kept as built.
    QString shown = m_text;
    shown.replace(kBreak, QStringLiteral("\n"));
    txtMessages->setPlainText(shown);
    // Read again at each rebuild: a tick lasts only once cmdClose_Click has saved it.
    chkSystemMessages->setChecked(
        ShowsSystemMessages(GetSetting(kProgramTitle, kSettingsSection, kSetting)));
}

// The setting is written here and not on other ways of closing, so leaving by the title bar keeps
// the stored choice.
void frmSystemMessages::cmdClose_Click()
{
    SaveSetting(kProgramTitle, kSettingsSection, kSetting,
        chkSystemMessages->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    close();
}

void frmSystemMessages::BuildBeforeShowing()
{
    Form_Activate();
    m_builtBeforeShow = true;
}

// Traced for a board built beforehand: BuildBeforeShowing builds, this event only swaps the flags,
// the first activation clears m_builtOnShow, and the second activation builds anew. Without the
// early build, the building happens here instead.
void frmSystemMessages::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Built here as well, so the text is there even where the desktop does not activate
    // a new window; the activation that follows the showing does not build it twice.
    if (!m_builtBeforeShow)
        Form_Activate();
    m_builtBeforeShow = false;
    m_builtOnShow = true;
}

bool frmSystemMessages::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The flag is used up by one activation, so coming back to the window later refreshes the
        // notices.
        if (m_builtOnShow)
            m_builtOnShow = false;
        else
            Form_Activate();
    }
    return QDialog::event(event);
}
