#include "frmCheckUpdates.h"

#include "ansi.h"
#include "frmOptions.h"
#include "ftpaccounts.h"
#include "globals.h"
#include "httpclient.h"
#include "launcher.h"
#include "makersignature.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modDateFunctions.h"
#include "modGetSystemInfo.h"
#include "modMessages.h"
#include "modUpdate.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programtitle.h"
#include "translateform.h"
#include "usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kListPath = QStringLiteral("/Kp/Downloads/TavelleQuorvikOnlineCurrentVersion.txt");
const QString kRemoteFolder = QStringLiteral("Kp/Downloads/");

void SaveLastAutoUpdate()
{
    SaveSetting(kProgramTitle, QStringLiteral("Settings"), QStringLiteral("LastAutoUpdate"),
        LastAutoUpdateText(Today()));
}

bool VersionLogSuppressed()
{
    auto* box = Options().findChild<QCheckBox*>(QStringLiteral("chkSuppressVersionLog"));
    return box && box->isChecked();
}

} // namespace

frmCheckUpdates::frmCheckUpdates(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCheckUpdates"));
    setWindowTitle(QStringLiteral("Check for Updates"));
    auto* layout = new QVBoxLayout(this);
    lblStatus = new QLabel(QStringLiteral("Checking for Updates..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &frmCheckUpdates::Timer1_Timer);
    m_askedByUser = blnAskedByUser;
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, [this] {
        Timer2->stop();
        CheckForUpdates();
    });
    Form_Load();
}

void frmCheckUpdates::Form_Load()
{
    TranslateForm(this, gstrLanguage);
}

void frmCheckUpdates::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is loaded once: each showing is its own check, from the menu or at start-up.
    m_askedByUser = blnAskedByUser;
    Timer1->start();
    Timer2->start();
}

void frmCheckUpdates::Timer1_Timer()
{
    if (ProgressBar1->value() >= 100)
        m_step = -10;
    else if (ProgressBar1->value() <= 0)
        m_step = 10;
    ProgressBar1->setValue(qBound(0, ProgressBar1->value() + m_step, 100));
}

QString frmCheckUpdates::InstallerPath(int number)
{
    return programfolder::Path(QStringLiteral("Temp Files/TQUpg%1.exe").arg(number));
}

QString frmCheckUpdates::ScriptPath()
{
    return programfolder::Path(QStringLiteral("Temp Files/TQUpg.sh"));
}

void frmCheckUpdates::CheckForUpdates()
{
    const QString versionFile = programfolder::Path(QStringLiteral("TQ.ver"));
    QFile::remove(versionFile);
    for (int n = 0; n <= 9; ++n) {
        QFile::remove(InstallerPath(n));
        QFile::remove(InstallerPath(n) + QStringLiteral(".sig"));
    }

    FtpSession ftp;
    if (!ftp.Connect(UpdateFtpAccount())) {
        // The next start checks again: LastAutoUpdate stays as it was.
        Timer1->stop();
        TellUnreachable(UpdateFtpAccount().host);
        reject();
        return;
    }

    const QString own = OwnVersionText(ProgramVersion());
    const httpclient::Response list = httpclient::Get(UpdateWebBase() + kListPath);
    const bool listUnreachable = list.outcome == httpclient::Outcome::Failed;
    if (listUnreachable)
        TellUnreachable(UpdateWebBase());
    const QString listText = list.outcome == httpclient::Outcome::Ok && list.status == 200
        ? ansi::Decode(list.body)
        : QString();
    QFile stored(versionFile);
    if (stored.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        stored.write(ansi::Encode(listText + QLatin1Char('\n')));
        stored.close();
    }
    QStringList lines;
    if (stored.open(QIODevice::ReadOnly)) {
        lines = ansi::Decode(stored.readAll()).split(QLatin1Char('\n'));
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        stored.close();
    }
    const VersionListCheck check = ReadVersionList(lines, own);

    if (CompareVersions(check.latest, own) <= 0 || check.installers.isEmpty()) {
        if (m_askedByUser && !listUnreachable)
            MsgBox(listText.trimmed().isEmpty()
                    ? QStringLiteral("The update server at %1 has no list of versions.")
                          .arg(UpdateWebBase())
                    : QStringLiteral("Tavelle is up to date: version %1 is the newest.").arg(own),
                vbOKOnly | vbInformation, kProgramTitle);
        Finish();
        return;
    }
    if (MsgBox(MessageText(107), vbYesNo | vbQuestion, MessageText(108)) != vbYes) {
        Finish();
        return;
    }

    lblStatus->setText(MessageText(109));
    QDir().mkpath(programfolder::Path(QStringLiteral("Temp Files")));
    QStringList downloaded;
    for (int n = 0; n < check.installers.size(); ++n) {
        const QString target = InstallerPath(n);
        ftp.GetFile(kRemoteFolder + check.installers[n], target);
        ftp.GetFile(kRemoteFolder + check.installers[n] + QStringLiteral(".sig"),
            target + QStringLiteral(".sig"));
        downloaded << target;
        QCoreApplication::processEvents();
    }

    // An installer runs only with the maker's signature; one bad file stops the update.
    bool allSigned = true;
    for (const QString& installer : downloaded)
        allSigned = allSigned && VerifyInstallerSignature(installer);
    if (!allSigned) {
        for (const QString& installer : downloaded) {
            QFile::remove(installer);
            QFile::remove(installer + QStringLiteral(".sig"));
        }
        MsgBox(QStringLiteral("The update was not installed: a downloaded file does not carry "
                              "the maker's signature."),
            vbOKOnly | vbExclamation, kProgramTitle);
        Finish();
        return;
    }

    lblStatus->setText(QStringLiteral("Installing..."));
    Timer1->stop();
    SaveLastAutoUpdate();

    for (const QString& installer : downloaded)
        QFile(installer).setPermissions(QFile(installer).permissions() | QFileDevice::ExeOwner);
    QFile script(ScriptPath());
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const QString& line :
            UpdateScriptLines(downloaded, programfolder::Executable(QStringLiteral("tavelle"))))
            script.write((line + QLatin1Char('\n')).toUtf8());
        script.close();
    }
    ftp.Close();

    if (!VersionLogSuppressed())
        OpenUrlInBrowser(UpdateWebBase() + QStringLiteral("/Kp/getversionlog.asp?VersionFrom=")
            + QString::fromLatin1(QUrl::toPercentEncoding(own)) + QStringLiteral("&VersionTo=")
            + QString::fromLatin1(QUrl::toPercentEncoding(check.latest)));
    launcher::Start(QStringLiteral("/bin/sh"), { ScriptPath() }, programfolder::Path());
    EndProgram();
}

void frmCheckUpdates::TellUnreachable(const QString& address)
{
    if (m_askedByUser)
        MsgBox(QStringLiteral("The update server at %1 cannot be reached.").arg(address),
            vbOKOnly | vbExclamation, kProgramTitle);
}

void frmCheckUpdates::Finish()
{
    Timer1->stop();
    SaveLastAutoUpdate();
    accept();
}
