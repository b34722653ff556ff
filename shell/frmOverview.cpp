/*
 * Shows the order life cycle as four numbered buttons, with an explanation beside each, and opens
 * the matching window when one is clicked. The constructor does all the work: a local table
 * supplies captions, window names and rights keys, a loop turns its rows into widgets, and lambdas
 * hold the behaviour. UserMayOpen decides who may use a step. Whether the overview is wanted is
 * kept as the ShowOverview setting.
 */
#include "frmOverview.h"

#include "globals.h"
#include "installation.h"
#include "modGetSystemInfo.h"
#include "modUserRights.h"
#include "programtitle.h"
#include "translateform.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
} // namespace

frmOverview::frmOverview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOverview"));
    setWindowTitle(QStringLiteral("Tavelle Quorvik Overview"));
    // Closing deletes the dialog, so it has to be created with new, and a pointer to it is dead
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(QStringLiteral("The order life cycle occurs in 4 main steps:"), this), 0, 0, 1,
        2);
    struct Step {
        // The address of a member pointer, so that the loop can fill public fields such as
        // cmdSettle from the table.
        QPushButton** button;
        const char* name;
        const char* caption;
        const char* window;
        const char* explanation;
        QString rightsKey; // the toolbar entry that opens the same window
    };
    const Step steps[] = {
        { &cmdCreateReservation, "cmdCreateReservation", "1.  Create Reservation",
            "frmBrowseReservations",
            "A reservation becomes a billable trip only once it is settled from the reservations "
            "screen's toolbar.",
            ToolbarKey(1) },
        { &cmdSettle, "cmdSettle", "2.  Review Settled Trips ", "frmDataEntry",
            "Optional: review settled trips, or create billable trips without a reservation.",
            ToolbarKey(2) },
        { &cmdCreateInvoice, "cmdCreateInvoice", "3.  Create Invoice       ", "frmInvoice",
            "Invoices are prepared once a month.", ToolbarKey(3) },
        { &cmdReceivePayment, "cmdReceivePayment", "4.  Receive Payment  ", "frmReceivePayment",
            "Receiving the payment closes off the receivables.", DropDownKey(12, 1) },
    };
    // Row 0 holds the heading, so the steps take rows 1 to 4 and leave row at 5 for the video
    // button; the check box and Close then share row 6.
    int row = 1;
    for (const Step& step : steps) {
        auto* button = new QPushButton(QString::fromLatin1(step.caption), this);
        button->setObjectName(QString::fromLatin1(step.name));
        *step.button = button;
        const QString window = QString::fromLatin1(step.window);
        // A step is closed to whoever may not open its window from the toolbar.
        button->setEnabled(UserMayOpen(step.rightsKey));
        const QString key = step.rightsKey;
        // Both texts are captured by value because the table ends with the constructor. The right
        // is asked again on the click, since the answer may have changed after the button was
        // enabled.
        connect(button, &QPushButton::clicked, this, [window, key] {
            if (UserMayOpen(key))
                ShowWindow(window);
        });
        auto* text = new QLabel(QString::fromLatin1(step.explanation), this);
        text->setWordWrap(true);
        grid->addWidget(button, row, 0);
        grid->addWidget(text, row, 1);
        ++row;
    }
    cmdWatchVideo = new QPushButton(
        QStringLiteral("WATCH VIDEO TUTORIAL (Requires Broadband Internet)"), this);
    cmdWatchVideo->setObjectName(QStringLiteral("cmdWatchVideo"));
    chkDontShowAgain = new QCheckBox(QStringLiteral("Do not display this overview again"), this);
    chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    grid->addWidget(cmdWatchVideo, row++, 0, 1, 2);
    grid->addWidget(chkDontShowAgain, row, 0);
    grid->addWidget(cmdClose, row, 1, Qt::AlignRight);

    // The setting means show and the box means do not show: a missing setting defaults to True and
    // leaves the box clear, while a stored False ticks it.
    chkDontShowAgain->setChecked(GetSetting(kProgramTitle, kSettingsSection,
                                     QStringLiteral("ShowOverview"), QStringLiteral("True"))
        != u"True");
    // clicked reports the user's action and not setChecked, so filling the box from the setting
    // writes nothing back.
    connect(chkDontShowAgain, &QCheckBox::clicked, this, [](bool ticked) {
        SaveSetting(kProgramTitle, kSettingsSection, QStringLiteral("ShowOverview"),
            ticked ? QStringLiteral("False") : QStringLiteral("True"));
    });
    connect(cmdWatchVideo, &QPushButton::clicked, this, [] {
        OpenUrlInBrowser(installation::ServiceBase() + QStringLiteral("/Kp/VideoTutorial.asp"));
    });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    TranslateForm(this, gstrLanguage);
}
