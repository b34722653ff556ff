#include "mdiInboxerSetup.h"

#include "ftpaccounts.h"
#include "ftpsession.h"
#include "inboxerglobals.h"
#include "inboxerwindows.h"
#include "modInboxerSetup.h"
#include "modInboxerStart.h"
#include "modLocalDatabase.h"
#include "msgbox.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryFile>
#include <filesystem>

mdiInboxerSetup::mdiInboxerSetup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QLatin1String(kSetupWindowName));
    setWindowTitle(QStringLiteral("TAVELLE QUORVIK - Inboxer Setup"));
    area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("area"));
    setCentralWidget(area);
    SetWindowArea(area);

    mnuTasks = menuBar()->addMenu(QStringLiteral("TASKS"));
    mnuTasks->setObjectName(QStringLiteral("mnuTasks"));
    auto step = [this](const char* name, const QString& caption, const QString& window) {
        QAction* action = mnuTasks->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [window] { ShowSetupStep(window); });
        return action;
    };
    mnuTasksDefine = step("mnuTasksDefine", QStringLiteral("STEP 1: Define Email Fields"), QStringLiteral("frmDefine"));
    mnuTasksMap = step("mnuTasksMap", QStringLiteral("STEP 2: Map Fields to Tavelle Quorvik"), QStringLiteral("frmMappings"));
    mnuTasksTest = step("mnuTasksTest", QStringLiteral("STEP 3: Test Mapping"), QStringLiteral("frmTestMapping"));
    mnuTasksDownload = mnuTasks->addAction(QStringLiteral("DOWNLOAD EMAILS"));
    mnuTasksDownload->setObjectName(QStringLiteral("mnuTasksDownload"));
    mnuTasksDownload->setVisible(false);
    connect(mnuTasksDownload, &QAction::triggered, this, &mdiInboxerSetup::mnuTasksDownload_Click);
    mnuTasksSchedule = step("mnuTasksSchedule", QStringLiteral("STEP 4: Set Download Schedule"),
        QLatin1String("frmInboxerScheduler"));
    mnuTasksPOP3 = step("mnuTasksPOP3", QStringLiteral("STEP 5: Specify POP3 Account"), QStringLiteral("frmPOPSetup"));
    mnuTasksSep = mnuTasks->addSeparator();
    mnuTasksSep->setObjectName(QStringLiteral("mnuTasksSep"));
    mnuTasksExit = mnuTasks->addAction(QStringLiteral("Exit"));
    mnuTasksExit->setObjectName(QStringLiteral("mnuTasksExit"));
    connect(mnuTasksExit, &QAction::triggered, this, &mdiInboxerSetup::mnuTasksExit_Click);
    mnuDownloadMapFile = menuBar()->addAction(QStringLiteral("DOWNLOAD MAPPING FILE"));
    mnuDownloadMapFile->setObjectName(QStringLiteral("mnuDownloadMapFile"));
    connect(mnuDownloadMapFile, &QAction::triggered, this, &mdiInboxerSetup::mnuDownloadMapFile_Click);
    // Room is left for the title bar and a panel: the set-up never reaches the edge of an
    // 800-pixel screen, and opens in its middle.
    QRect placed(QPoint(), QSize(1200, 760));
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        placed.setSize(placed.size().boundedTo(room.size() - QSize(80, 120)));
        placed.moveCenter(room.center());
    }
    resize(placed.size());
    move(placed.topLeft());
    // Where the steps say what they saved.
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // The headings editor opens with the set-up, once the set-up is shown.
    QMetaObject::invokeMethod(this, [] { ShowSetupStep(QStringLiteral("frmDefine")); }, Qt::QueuedConnection);
}

mdiInboxerSetup::~mdiInboxerSetup()
{
    SetWindowArea(nullptr);
}

void mdiInboxerSetup::EndProgram(int status)
{
    if (mEnding)
        return;
    mEnding = true;
    QMetaObject::invokeMethod(qApp, [status] {
        UnloadAllWindows();
        QCoreApplication::exit(status);
    }, Qt::QueuedConnection);
}

void mdiInboxerSetup::closeEvent(QCloseEvent* event)
{
    // Whatever the steps hold is dropped without a question.
    event->accept();
    EndProgram(0);
}

void mdiInboxerSetup::mnuTasksExit_Click()
{
    EndProgram(0);
}

void mdiInboxerSetup::mnuTasksDownload_Click()
{
    const int boxesBefore = msgbox::SuppressedCount();
    LoadWindow(QLatin1String(kDownloadWindowName));
    EndProgram(msgbox::SuppressedCount() > boxesBefore ? 1 : 0);
}

bool mdiInboxerSetup::GetFileFromUrl(const QString& remotePath, const QString& localPath, QString* error)
{
    QTemporaryFile download(localPath + QStringLiteral(".XXXXXX"));
    if (!download.open()) {
        *error = QStringLiteral("No temporary file could be made beside %1.").arg(localPath);
        return false;
    }
    download.close();
    FtpSession session;
    if (!session.Connect(UpdateFtpAccount())) {
        *error = QStringLiteral("The download server could not be reached or refused the login.");
        return false;
    }
    if (!session.GetFile(remotePath, download.fileName())) {
        *error = QStringLiteral("The mapping file could not be fetched; please check the code.");
        return false;
    }
    session.Close();
    if (!IsInboxerSettingsFile(download.fileName())) {
        *error = QStringLiteral("The file that arrived is no mapping file.");
        return false;
    }
    // The current file goes only once the new one is whole, in one rename.
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(download.fileName()).toStdString(),
        QFile::encodeName(localPath).toStdString(), failed);
    if (failed) {
        *error = QStringLiteral("%1 could not be replaced: %2")
                     .arg(localPath, QString::fromStdString(failed.message()));
        return false;
    }
    download.setAutoRemove(false);
    return true;
}

void mdiInboxerSetup::mnuDownloadMapFile_Click()
{
    const QString code = vb::Trim(InputBox(
        QStringLiteral("Please enter the code provided to you to download your custom mapping file"),
        QStringLiteral("Mapping File Download")));
    if (code.isEmpty())
        return;
    // The code goes into a path on the server: letters, digits, "_" and "-" only.
    if (!IsMappingCode(code)) {
        MsgBox(QStringLiteral("\"%1\" is not a mapping file code. A code holds letters, digits, "
                              "\"_\" and \"-\" only.").arg(code),
            vbOKOnly | vbExclamation, QLatin1String(kInboxerTitle));
        return;
    }
    gdbInboxer.reset();
    QString error;
    const bool replaced = GetFileFromUrl(MappingFileRemotePath(code), gstrInboxerPath, &error);
    if (!replaced) {
        // The settings file is as it was: open it again and stay in the set-up.
        LocalDbError openError;
        gdbInboxer = OpenLocalDatabase(gstrInboxerPath, &openError);
        MsgBox(QStringLiteral("Download Failed.\r\n\r\n%1 The current mapping file is kept.").arg(error),
            vbOKOnly | vbExclamation, QLatin1String(kInboxerTitle));
        return;
    }
    MsgBox(QStringLiteral("Download Completed.\r\n\r\nTHE INBOXER WILL AUTOMATICALLY CLOSE.  PLEASE "
                          "RE-OPEN TO REFRESH THE MAPPING FILE."),
        vbOKOnly, QLatin1String(kInboxerTitle));
    EndProgram(0);
}
