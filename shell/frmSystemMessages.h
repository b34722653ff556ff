#pragma once
// The board of start-up notices: six checks on the company database, listed in one
// read-only text each time the window becomes active. Its check box decides, per user,
// whether the main window shows it at start-up.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QLocale>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What the six checks found.
struct SystemNotices {
    int webOrders = 0;
    int openInvoices = 0;
    int todayReservations = 0;
    int failedEmails = 0;
    QList<QStringList> vehicleService; // Description, ServiceDate, ServiceType
    QStringList unpaidDrivers;
};

// The statements of the checks. Dates are month first whatever the locale.
QString WebOrdersSQL();
QString OpenInvoicesSQL();
// The whole of today, so a reservation whose event date carries a time still counts.
QString TodayReservationsSQL(const QDate& today);
QString FailedEmailSQL();
QString VehicleServiceSQL();
// Drivers with trips last month and no payables row created last month.
QString UnpaidDriversSQL(const QDate& today);

// Runs the checks on gstrCompanyID; a count that cannot be read counts as 0.
SystemNotices GatherSystemNotices(const QDate& today);
// The notice text, CR LF line breaks; "" when no check found anything.
QString SystemMessagesText(const SystemNotices& notices, const QDate& today,
    const QString& appDateFormat, const QLocale& locale = QLocale());
// The stored per-user setting: missing, empty or a number equal to 1 means show.
bool ShowsSystemMessages(const QString& stored);

class frmSystemMessages : public QDialog {
    Q_OBJECT

public:
    explicit frmSystemMessages(QWidget* parent = nullptr);

    // Rebuilds the text and sets the check box.
    void Form_Activate();
    // Builds the text before the window is shown, so start-up can tell whether there is
    // anything to show; the showing then does not build it again.
    void BuildBeforeShowing();
    void cmdClose_Click();
    // The text as built, with its CR LF breaks.
    QString NoticeText() const { return m_text; }

    QLabel* lblHeading = nullptr;
    QPlainTextEdit* txtMessages = nullptr;
    QCheckBox* chkSystemMessages = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
    bool m_builtOnShow = false;
    bool m_builtBeforeShow = false;
};
