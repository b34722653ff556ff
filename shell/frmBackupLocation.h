#pragma once
// The backup and restore window: the user walks the mounted volumes and their folders to
// the folder of the backup file; OK copies the live database there (backup) or copies the
// backup over the live database (restore). The main menu's check marks on "Database
// Backup" and "Database Restore" say which.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmBackupLocation : public QDialog {
    Q_OBJECT

public:
    explicit frmBackupLocation(QWidget* parent = nullptr);

    QTreeWidget* lvw;
    QLabel* lblAction;
    QLabel* Label2;
    QLineEdit* txtBackupRestore;
    QCheckBox* chkIncludeInvoicePDFs;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Key and image of a list entry (image 1 a volume, 2 a folder).
    static constexpr int KeyRole = 0x0100;
    static constexpr int ImageRole = 0x0101;

    void ShowFolder(const QString& path);
    void ZipBackupArchive(const QString& archivePath);
    void lvw_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Backup when the menu's "Database Backup" carries its check mark.
    static bool IsBackupMode();
    // The mounted volumes as the list shows them: "<mount point> [<name>]".
    static QStringList VolumeEntries();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Backup();
    void Restore();
    void ClearMarks();
    void CopyDocuments(const QString& sourceBase, const QString& targetBase);
    QString m_databasePath;
};
