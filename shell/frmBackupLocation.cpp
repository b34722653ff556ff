/*
 * Lets the user pick a folder and copies the live database into it, or a backup back over the live
 * file. Each showing runs Form_Load, which lists the volumes and recalls the last file used;
 * double clicks then lead to ShowFolder, which rewrites txtBackupRestore. Backup and Restore both
 * work out their paths from that box and from the database location in the Options window. Once
 * the database copy has gone through, they store the path, clear the menu marks and close; an
 * earlier return leaves the dialog open.
 */
#include "frmBackupLocation.h"

#include "frmOptions.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "modBackup.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "programfolder.h"
#include "translateform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The same names are used below the program folder and below the backup folder, so Restore looks
// where Backup wrote. Renaming one here cuts off the documents in existing backups.
const QStringList kDocumentFolders { QStringLiteral("Saved Invoices"),
    QStringLiteral("Saved Statements") };

// Finds a menu action by object name in whichever top-level window holds it, so no main window
// class is needed here. Null when no window has it, which callers must check.
QAction* MenuItem(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* action = window->findChild<QAction*>(name))
            return action;
    return nullptr;
}

void PathNotFound(int number, const QString& description)
{
    MsgBox(QStringLiteral("%1 - %2: BACKUP/RESTORE Path could not be found!")
               .arg(number)
               .arg(description),
        vbOKOnly | vbCritical, QStringLiteral("BACKUP/RESTORE PATH NOT FOUND"));
}

// Reads what the Options box holds at this moment; an empty string when the box is not found.
QString DatabaseLocation()
{
    auto* box = Options().findChild<QLineEdit*>(QStringLiteral("txtLocationDB"));
    return box ? box->text() : QString();
}

} // namespace

frmBackupLocation::frmBackupLocation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupLocation"));
    auto* layout = new QGridLayout(this);
    lblAction = new QLabel(this);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setHeaderLabels(
        { QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified") });
    lvw->setRootIsDecorated(false);
    txtBackupRestore = new QLineEdit(this);
    txtBackupRestore->setObjectName(QStringLiteral("txtBackupRestore"));
    txtBackupRestore->setReadOnly(true);
    chkIncludeInvoicePDFs
        = new QCheckBox(QStringLiteral("Include Past Invoice/Statement Files"), this);
    chkIncludeInvoicePDFs->setObjectName(QStringLiteral("chkIncludeInvoicePDFs"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addWidget(Label2, 0, 0);
    layout->addWidget(lvw, 1, 0);
    layout->addWidget(lblAction, 2, 0);
    layout->addWidget(txtBackupRestore, 3, 0);
    layout->addWidget(chkIncludeInvoicePDFs, 4, 0);
    layout->addLayout(buttons, 5, 0);

    // The lambda drops the signal's arguments, since lvw_DblClick takes the current item itself.
    connect(lvw, &QTreeWidget::itemDoubleClicked, this, [this] { lvw_DblClick(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmBackupLocation::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBackupLocation::cmdCancel_Click);
    // The lambda captures nothing, so it stays valid after this dialog is gone.
    SetLocalDbNotice([](const QString& text, const QString& title) {
        MsgBox(text, vbOKOnly | vbExclamation, title);
    });
}

// A missing action counts as unchecked, and either means restore. The mark on the Restore item is
// not consulted, so the Backup mark has to be set before the dialog is shown.
bool frmBackupLocation::IsBackupMode()
{
    QAction* backup = MenuItem(QStringLiteral("mnuDatabaseBackup"));
    return backup && backup->isChecked();
}

void frmBackupLocation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Loading again then would throw away the folder the user had walked to.
    if (!event->spontaneous())
        Form_Load();
}

void frmBackupLocation::Form_Load()
{
    // An empty path lists the volumes alone and switches OK off; the remembered file below decides
    // whether it comes on again.
    ShowFolder(QString());
    const bool backup = IsBackupMode();
    // Each mode has four messages in a row: backup uses 68 for the title, 69 for lblAction, 70 for
    // Label2 and 71 for the OK button; restore uses 72 to 75 likewise.
    const int first = backup ? 68 : 72;
    setWindowTitle(MessageText(first));
    lblAction->setText(MessageText(first + 1));
    Label2->setText(MessageText(first + 2));
    cmdOK->setText(MessageText(first + 3));
    const QString last = GetStoredSetting(ProgramKeyPath(),
        backup ? QStringLiteral("txtBackupLoc") : QStringLiteral("txtRestoreLoc"));
    QString trimmed = last;
    while (trimmed.startsWith(QLatin1Char(' ')))
        trimmed.remove(0, 1);
    // The remembered path is offered only if its file is still there, in backup mode as well.
    // Otherwise the user has to choose a folder before OK becomes available.
    if (last == QLatin1String("Error") || trimmed.isEmpty() || !QFileInfo(last).isFile()) {
        txtBackupRestore->clear();
        cmdOK->setEnabled(false);
    } else {
        txtBackupRestore->setText(last);
        cmdOK->setEnabled(true);
    }
    TranslateForm(this, gstrLanguage);
}

QStringList frmBackupLocation::VolumeEntries()
{
    QStringList entries;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        // A volume without a name falls back on its display name, so the brackets are not left
        // empty.
        QString name = volume.name();
        if (name.isEmpty())
            name = volume.displayName();
        entries << volume.rootPath() + QStringLiteral(" [") + name + QLatin1Char(']');
    }
    entries.sort();
    return entries;
}

// Refills the list for one folder, or for the volumes alone when the path is empty. In that case
// the path box and the title keep what they had.
void frmBackupLocation::ShowFolder(const QString& requested)
{
    lvw->clear();
    const auto add = [this](const QString& text, const QString& key, int image) {
        auto* item = new QTreeWidgetItem(lvw, { text });
        item->setData(0, KeyRole, key);
        item->setData(0, ImageRole, image);
        item->setIcon(
            0, style()->standardIcon(image == 1 ? QStyle::SP_DriveHDIcon : QStyle::SP_DirIcon));
    };
    if (requested.isEmpty()) {
        cmdOK->setEnabled(false);
    } else {
        QString path = requested;
        // The key of a volume is its whole label, so the name is cut off again: "/media/usb
        // [STICK]" is cut at position 11 and trimmed to "/media/usb".
        if (path.contains(QLatin1Char('[')))
            path = path.left(path.indexOf(QLatin1Char('['))).trimmed();
        setWindowTitle(path);
        const QFileInfoList folders = QDir(path).entryInfoList(
            QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        // Carries the parent folder as its key, so going up takes the same route through
        // lvw_DblClick as going down.
        add(QStringLiteral(". ."), ParentFolder(path), 2);
        for (const QFileInfo& folder : folders)
            add(folder.fileName(), folder.absoluteFilePath(), 2);
        txtBackupRestore->setText(BackupFileIn(path));
        // A backup may create its file, so any folder will do; a restore needs the file to exist.
        // The box must be filled first, as the test reads it.
        cmdOK->setEnabled(IsBackupMode() || QFileInfo(txtBackupRestore->text()).isFile());
    }
    // Added in both cases, below any folders, so the user can change volume from any depth.
    for (const QString& volume : VolumeEntries())
        add(volume, volume, 1);
}

void frmBackupLocation::lvw_DblClick()
{
    QTreeWidgetItem* item = lvw->currentItem();
    if (!item)
        return;
    // ShowFolder deletes the item when it clears the list; toString has made a separate string by
    // then, so the path survives.
    ShowFolder(item->data(0, KeyRole).toString());
}

// IsBackupMode reads one of these marks, so they may be cleared only when the mode is no longer
// needed.
void frmBackupLocation::ClearMarks()
{
    for (const QString& name :
        { QStringLiteral("mnuDatabaseBackup"), QStringLiteral("mnuDatabaseRestore") })
        if (QAction* item = MenuItem(name))
            item->setChecked(false);
}

void frmBackupLocation::cmdCancel_Click()
{
    ClearMarks();
    reject();
}

void frmBackupLocation::cmdOK_Click()
{
    if (IsBackupMode())
        Backup();
    else
        Restore();
}

// The bases are joined to the folder names without a separator, so each must end in one. Failures
// are gathered and shown in a single message at the end; one bad folder or file does not stop the
// rest.
void frmBackupLocation::CopyDocuments(const QString& sourceBase, const QString& targetBase)
{
    QStringList failed;
    for (const QString& folder : kDocumentFolders) {
        const QString target = targetBase + folder;
        // mkpath also succeeds when the folder is already there, so repeated backups into one
        // place pass.
        if (!QDir().mkpath(target)) {
            failed << target;
            continue;
        }
        for (const QString& name : CopyNewerFiles(sourceBase + folder, target).failed)
            failed << folder + QLatin1Char('/') + name;
    }
    if (!failed.isEmpty())
        MsgBox(QStringLiteral("These documents could not be copied:\n")
                + failed.join(QLatin1Char('\n')),
            vbOKOnly | vbExclamation, MessageText(21));
}

void frmBackupLocation::Backup()
{
    BackupPaths paths;
    if (!WorkOutBackupPaths(DatabaseLocation(), txtBackupRestore->text(), paths)) {
        PathNotFound(5, QStringLiteral("Invalid procedure call or argument"));
        return;
    }
    // ZipBackupArchive takes the file to pack from this member, so it must be set before that
    // call.
    m_databasePath = paths.databasePath;
    // Returning here skips the archive, the stored path and the clearing of the marks, so the user
    // can choose another folder and try again.
    if (!CopyDatabase(paths.databasePath, paths.backupFile, QStringLiteral("B")))
        return;
    // Packs the live database, not the copy just made, under a name worked out from the database
    // folder and today's date.
    ZipBackupArchive(FirstArchiveName(paths.databaseFolder, Today()));
    if (chkIncludeInvoicePDFs->isChecked())
        CopyDocuments(programfolder::Path() + QLatin1Char('/'), paths.backupFolder);
    SaveStoredSetting(ProgramKeyPath(), QStringLiteral("txtBackupLoc"), paths.backupFile);
    // Decides only about the message: the path is stored already, and the window closes either
    // way.
    if (VerifyCopy(paths.backupFile, paths.databasePath))
        MsgBox(QStringLiteral("Database has been backed up to ") + paths.backupFile, vbOKOnly,
            QStringLiteral("Saved"));
    ClearMarks();
    accept();
}

void frmBackupLocation::Restore()
{
    BackupPaths paths;
    if (!WorkOutBackupPaths(DatabaseLocation(), txtBackupRestore->text(), paths)) {
        PathNotFound(5, QStringLiteral("Invalid procedure call or argument"));
        return;
    }
    const int backupRows = CountBackupRows(paths.backupFile);
    // Age is judged by row counts, not by file dates. With 120 live rows against 100 in the backup
    // the question comes up, as it does with equal counts; with 90 against 100 it does not.
    // Without a live file nothing is asked, and any answer but Yes leaves everything untouched.
    if (QFileInfo(paths.databasePath).isFile() && CountBackupRows(paths.databasePath) >= backupRows
        && MsgBox(QStringLiteral("The backup database is OLDER than the current database.  Are you "
                                 "sure you want to overwrite?"),
               vbYesNo | vbExclamation, QStringLiteral("*** WARNING: Date Discrepancy ***"))
            != vbYes)
        return;
    if (chkIncludeInvoicePDFs->isChecked())
        CopyDocuments(paths.backupFolder, programfolder::Path() + QLatin1Char('/'));
    // A failed copy has put the live file back and said why; nothing was restored.
    if (!CopyDatabase(paths.backupFile, paths.databasePath, QStringLiteral("R")))
        return;
    if (VerifyCopy(paths.backupFile, paths.databasePath)) {
        MsgBox(QStringLiteral("Database has been restored from backup"), vbOKOnly,
            QStringLiteral("Restored"));
        // gdbInvoice is shared by the program, so it has to be opened on the file that has just
        // been replaced.
        gdbInvoice = OpenLocalDatabase(paths.databasePath);
    }
    // Kept apart from txtBackupLoc, so each mode recalls its own last file.
    SaveStoredSetting(ProgramKeyPath(), QStringLiteral("txtRestoreLoc"), paths.backupFile);
    ClearMarks();
    accept();
}

// Returns nothing, so a failure here ends in a message and Backup carries on: the plain copy of
// the database already exists by then.
void frmBackupLocation::ZipBackupArchive(const QString& archivePath)
{
    const QString folder = QFileInfo(archivePath).path();
    if (!QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("Cannot create the folder ") + folder, vbOKOnly, MessageText(21));
        return;
    }
    // A missing or blank setting falls back on "zip". Another program named here must understand
    // the same -q and -j arguments, followed by the archive and the file.
    QString program = installation::Setting(QStringLiteral("BackupZipProgram")).trimmed();
    if (program.isEmpty())
        program = QStringLiteral("zip");
    // -j: the archive holds the live file under its own name, not its folders.
    if (!launcher::Start(program,
            { QStringLiteral("-q"), QStringLiteral("-j"), FreeArchiveName(archivePath),
                m_databasePath },
            folder))
        MsgBox(QStringLiteral("The zip program could not be started: ") + program, vbOKOnly,
            MessageText(21));
}
