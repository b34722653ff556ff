/*
 * Shows tips from a text file one at a time and remembers the number of the last one. The
 * constructor reads that number and then loads the file, and LoadTips steps on to the next tip, so
 * each opening continues where the last ended. NextTip and PreviousTip move the 1-based currentTip
 * round the list and leave the drawing to DisplayCurrentTip. Both ways of closing store the
 * number.
 */
#include "frmTip.h"

#include "globals.h"
#include "programfolder.h"
#include "programtitle.h"
#include "translateform.h"
#include "usersettings.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
} // namespace

frmTip::frmTip(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lblTipCaption = new QLabel(this);
    lblTipCaption->setObjectName(QStringLiteral("lblTipCaption"));
    txtTipContent = new QPlainTextEdit(this);
    txtTipContent->setObjectName(QStringLiteral("txtTipContent"));
    txtTipContent->setReadOnly(true);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    chkDontShowAgain = new QCheckBox(QStringLiteral("Don't show this again"), this);
    chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    cmdPrev = new QPushButton(QStringLiteral("Previous Tip"), this);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdNext = new QPushButton(QStringLiteral("Next Tip"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(lblTipCaption);
    layout->addWidget(txtTipContent);
    layout->addWidget(lblCount);
    auto* row = new QHBoxLayout;
    row->addWidget(chkDontShowAgain);
    row->addStretch();
    row->addWidget(cmdPrev);
    row->addWidget(cmdNext);
    row->addWidget(cmdClose);
    layout->addLayout(row);

    // The setting and the box have opposite senses: "True" leaves the box clear, and any other
    // stored value ticks it.
    chkDontShowAgain->setChecked(GetSetting(kProgramTitle, kSettingsSection,
                                     QStringLiteral("Show Tips at Startup"), QStringLiteral("True"))
        != u"True");
    // The choice is saved at the click, not at closing. The clicked signal is not sent by
    // setChecked, so the line above writes nothing back.
    connect(chkDontShowAgain, &QCheckBox::clicked, this, [](bool ticked) {
        SaveSetting(kProgramTitle, kSettingsSection, QStringLiteral("Show Tips at Startup"),
            ticked ? QStringLiteral("False") : QStringLiteral("True"));
    });
    connect(cmdNext, &QPushButton::clicked, this, &frmTip::NextTip);
    connect(cmdPrev, &QPushButton::clicked, this, &frmTip::PreviousTip);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    bool ok = false;
    // "Last Tip" is the tip shown last: a first start shows tip 1.
    currentTip = GetSetting(
        kProgramTitle, kSettingsSection, QStringLiteral("Last Tip"), QStringLiteral("0"))
                     .toInt(&ok);
    if (!ok)
        currentTip = 0;
    // Must follow the reading of currentTip, because LoadTips advances it: a stored 4 opens on tip
    // 5.
    m_loaded = LoadTips(programfolder::Path(QStringLiteral("TipoftheDay.txt")));
    TranslateForm(this, gstrLanguage);
}

bool frmTip::LoadTips(const QString& sFile)
{
    if (sFile.isEmpty() || !QFile::exists(sFile))
        return false;
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reached only once the file is open, so a failed load leaves the earlier tips in place.
    tips.clear();
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // The file is not opened in text mode, so CR LF endings arrive whole and both characters
        // are cut off. Blank lines are then dropped and take no tip number.
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            tips.append(line);
    }
    // Runs for an empty list too: currentTip becomes 1 and the "Invalid Entry" text appears, while
    // the load still counts as done.
    NextTip();
    return true;
}

void frmTip::NextTip()
{
    // With 12 tips, 12 goes to 13 and back to 1. A stored number beyond the end of a shortened
    // file also lands on 1.
    if (++currentTip > tips.size())
        currentTip = 1;
    DisplayCurrentTip();
}

void frmTip::PreviousTip()
{
    // From tip 1 of 12 this goes to 0 and then to 12. The lower limit of 1 serves an empty list.
    if (--currentTip < 1)
        currentTip = qMax<int>(1, tips.size());
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // A line is "caption;text". Fields after the second are not shown, so the text itself cannot
    // hold a semicolon.
    const QStringList fields = currentTip >= 1 && currentTip <= tips.size()
        ? tips[currentTip - 1].split(u';')
        : QStringList();
    if (fields.size() < 2) {
        lblTipCaption->setText(QStringLiteral("Invalid Entry"));
        txtTipContent->setPlainText(QStringLiteral("Something is corrupt in your ")
            + programfolder::Path(QStringLiteral("TipoftheDay.txt"))
            + QStringLiteral(" data file."));
        return;
    }
    lblTipCaption->setText(fields[0]);
    // A backslash followed by n in the file stands for a line break, as each tip occupies a single
    // line.
    txtTipContent->setPlainText(
        QString(fields[1]).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    lblCount->setText(
        QString::number(currentTip) + QStringLiteral(" of ") + QString::number(tips.size()));
}

void frmTip::showEvent(QShowEvent* event)
{
    // The close is queued for the event loop, so the showing finishes before the window goes.
    QDialog::showEvent(event);
    // Without a tips file the window does not appear.
    if (!m_loaded)
        QTimer::singleShot(0, this, &QWidget::close);
}

void frmTip::saveLastTip()
{
    SaveSetting(
        kProgramTitle, kSettingsSection, QStringLiteral("Last Tip"), QString::number(currentTip));
}

// The Close button comes through here and the title bar through closeEvent. Both store the same
// number, so saving twice changes nothing.
void frmTip::done(int result)
{
    saveLastTip();
    QDialog::done(result);
}

void frmTip::closeEvent(QCloseEvent* event)
{
    saveLastTip();
    QDialog::closeEvent(event);
}
