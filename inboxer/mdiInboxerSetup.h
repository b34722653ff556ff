#pragma once
// "TAVELLE QUORVIK - Inboxer Setup": the frame of the set-up, whose menu opens the five
// steps, and whose "DOWNLOAD MAPPING FILE" replaces Inboxer.db with the customer's mapping
// file from the maker's FTP server. Closing it ends the program.
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;

class mdiInboxerSetup : public QMainWindow {
    Q_OBJECT
public:
    explicit mdiInboxerSetup(QWidget* parent = nullptr);
    ~mdiInboxerSetup() override;

    QMdiArea* area = nullptr;
    QMenu* mnuTasks = nullptr;
    QAction* mnuTasksDefine = nullptr;
    QAction* mnuTasksMap = nullptr;
    QAction* mnuTasksTest = nullptr;
    QAction* mnuTasksDownload = nullptr;
    QAction* mnuTasksSchedule = nullptr;
    QAction* mnuTasksPOP3 = nullptr;
    QAction* mnuTasksSep = nullptr;
    QAction* mnuTasksExit = nullptr;
    QAction* mnuDownloadMapFile = nullptr;

    void mnuTasksDownload_Click();
    void mnuTasksExit_Click();
    void mnuDownloadMapFile_Click();
    // Fetches the remote file into a temporary file beside localPath and puts it in place
    // only when it is a complete settings file. False, with the reason, otherwise.
    bool GetFileFromUrl(const QString& remotePath, const QString& localPath, QString* error);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void EndProgram(int status);
    bool mEnding = false;
};
