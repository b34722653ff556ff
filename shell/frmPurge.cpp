/*
 * Asks for a cut-off date and an optional account, then has the trips and reservations they cover
 * deleted. The date box is the shared state: the calendar and typing both fill it, ParseDateInput
 * rewrites it when the focus leaves, and cmdPurge_Click tidies and reads it once more.
 * PurgeCutoffDay must accept the text and the user must say yes to PurgeQuestion before
 * PurgeTripsAndReservations is called; its outcome is shown in a message.
 */
#include "frmPurge.h"

#include "frmAccounts.h"
#include "frmCalendar.h"
#include "globals.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modPurge.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "translateform.h"
#include "windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Removes leading spaces but no tabs and no trailing blanks. A text of spaces alone becomes empty,
// which PurgeQuestion takes as no account given.
QString WithoutLeadingBlanks(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

} // namespace

// The sentence is built from message 259, the date and message 261; with an account, message 260
// and the id go in before the ending.
QString PurgeQuestion(const QString& cutoffText, const QString& accountId)
{
    // Message 261 begins with its word, not a blank: the id or date before it needs one.
    const QString end = QLatin1Char(' ') + MessageText(261).trimmed();
    if (accountId.isEmpty())
        return MessageText(259) + QLatin1Char(' ') + cutoffText + end;
    return MessageText(259) + QLatin1Char(' ') + cutoffText + QLatin1Char(' ') + MessageText(260)
        + QLatin1Char(' ') + accountId + end;
}

QDate PurgeCutoffDay(const QString& cutoffText)
{
    // A blank box is refused here, before the date functions get to interpret it.
    if (cutoffText.trimmed().isEmpty())
        return {};
    // The number is read as yyyyMMdd, so 20240305 becomes 5 March 2024; a number that forms no
    // such date gives an invalid day.
    const int number = DateTextToNumber(cutoffText);
    const QDate day = QDate::fromString(QString::number(number), QStringLiteral("yyyyMMdd"));
    // The date literal of the reservations must name the same day as the trips' number.
    const QDate monthFirst
        = QDate::fromString(ReformatUserDateFormat(cutoffText), QStringLiteral("MM/dd/yyyy"));
    // isValid is needed beside the comparison, because two invalid dates compare equal. If one
    // reading gave 5 March and the other 3 May, the text is refused rather than purging by two
    // different days.
    return day.isValid() && day == monthFirst ? day : QDate();
}

frmPurge::frmPurge(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPurge"));
    setWindowTitle(QStringLiteral("Database Purge"));
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    lblInstructions = label("lblInstructions",
        QStringLiteral(
            "Please select the cutoff date.  All data prior to this date will be purged.   "
            "OPTIONAL: Identify a specific account you wish to purge."));
    lblCutoffDate = label("lblCutoffDate", QStringLiteral("Cutoff Date"));
    lblAccountFilter = label("lblAccountFilter", QStringLiteral("Account ID (optional)"));
    lblWarning = label("lblWarning",
        QStringLiteral("WARNING: IT IS STRONGLY RECOMMEDED THAT YOU PERFORM A DATABASE BACKUP "
                       "BEFORE PURGING."));
    txtCutoffDate = new QLineEdit(this);
    txtCutoffDate->setObjectName(QStringLiteral("txtCutoffDate"));
    txtAccountFilter = new QLineEdit(this);
    txtAccountFilter->setObjectName(QStringLiteral("txtAccountFilter"));
    cmdCalendar = new QPushButton(this);
    cmdCalendar->setObjectName(QStringLiteral("cmdCalendar"));
    cmdCalendar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdAccounts = new QPushButton(this);
    cmdAccounts->setObjectName(QStringLiteral("cmdAccounts"));
    cmdAccounts->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    cmdPurge = new QPushButton(QStringLiteral("PURGE"), this);
    cmdPurge->setObjectName(QStringLiteral("cmdPurge"));
    cmdPurge->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInstructions, 0, 0, 1, 3);
    layout->addWidget(lblCutoffDate, 1, 0);
    layout->addWidget(txtCutoffDate, 1, 1);
    layout->addWidget(cmdCalendar, 1, 2);
    layout->addWidget(lblAccountFilter, 2, 0);
    layout->addWidget(txtAccountFilter, 2, 1);
    layout->addWidget(cmdAccounts, 2, 2);
    layout->addWidget(lblWarning, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPurge);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 4, 0, 1, 3);

    connect(cmdCalendar, &QPushButton::clicked, this, &frmPurge::cmdCalendar_Click);
    connect(cmdAccounts, &QPushButton::clicked, this, &frmPurge::cmdAccounts_Click);
    connect(cmdPurge, &QPushButton::clicked, this, &frmPurge::cmdPurge_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtCutoffDate->installEventFilter(this);
    Form_Load();
}

void frmPurge::Form_Load()
{
    TranslateForm(this, gstrLanguage);
}

bool frmPurge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCutoffDate && event->type() == QEvent::FocusOut)
        txtCutoffDate_LostFocus();
    // The event is passed on so that the line edit still does its own focus handling; returning
    // true here would swallow it.
    return QDialog::eventFilter(watched, event);
}

void frmPurge::txtCutoffDate_LostFocus()
{
    txtCutoffDate->setText(ParseDateInput(txtCutoffDate->text()));
}

void frmPurge::cmdCalendar_Click()
{
    // Closed without a pick, the calendar leaves the cut-off as it was.
    PickDateInto(txtCutoffDate);
    // Enabled even after a calendar closed without a pick, as cmdPurge_Click checks the text
    // itself.
    cmdPurge->setEnabled(true);
}

void frmPurge::cmdAccounts_Click()
{
    // Switched before PickAccount is called; a mode other than EDIT is left alone.
    if (gstrEditMode == QLatin1String("EDIT"))
        gstrEditMode = QStringLiteral("PICK");
    // An empty id means nothing was picked, and the filter entered before stays.
    if (const QString id = PickAccount(); !id.isEmpty())
        txtAccountFilter->setText(id);
}

void frmPurge::cmdPurge_Click()
{
    // A typed date that never lost the focus is read as the box would keep it.
    if (!txtCutoffDate->text().isEmpty())
        txtCutoffDate_LostFocus();
    // Read after the tidying above, which may have rewritten the box; the check and the question
    // then use the same text.
    const QString cutoffText = txtCutoffDate->text();
    const QString account = WithoutLeadingBlanks(txtAccountFilter->text());
    const QDate cutoff = PurgeCutoffDay(cutoffText);
    if (!cutoff.isValid()) {
        MsgBox(QStringLiteral("Please enter a valid cutoff date."), vbOKOnly | vbExclamation,
            MessageText(202));
        return;
    }
    if (MsgBox(PurgeQuestion(cutoffText, account), vbYesNo | vbQuestion, MessageText(202)) != vbYes)
        return;

    // The window stays open after success and failure alike; told carries the text shown for a
    // failure.
    if (const WriteTold told = PurgeTripsAndReservations(cutoff, account); told.written())
        MsgBox(MessageText(262), vbOKOnly | vbInformation, MessageText(218));
    else
        MsgBox(told.told, vbOKOnly | vbCritical, MessageText(218));
}
