#pragma once
// The main window: start-up, menus and toolbar, shut-down. Business windows of later
// folders open by name through the window registry; their procedures through the command
// registry, so the shell runs before they exist.
#include "modMessages.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

class QAction;
class QTimer;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;

// The language a stored setting gives: "English" for a failure value or a text that
// sorts before "A".
QString StartupLanguage(const QString& stored);
// " - v.<major>.<revision>" of a version text such as "2016.1.0.13".
QString VersionCaptionSuffix(const QString& version);
// The program's version of four parts: the application's as set, else the built one.
QString ProgramVersion();
// Whether LastAutoUpdate ("M/D/YYYY", empty when never checked) calls for the update window.
bool UpdateCheckDue(const QString& lastAutoUpdate, const QDate& today);
// The start window of cboStartupForm's text and the toolbar button it needs; empty when none.
struct StartWindow {
    QString window;
    int button = 0;
};
StartWindow StartWindowFor(const QString& startupForm);
// A PDF reader named by the installation setting or known to the desktop.
bool PdfReaderRegistered();
// Removes "Temp Files/TMP*" of the program folder; failures are passed over.
void DeleteTempFiles();

// The signed-later address of an online report of the Reports button ("MAINTHIST", ...).
QString OnlineReportAddress(const QString& action);
// The zip arguments of the support-files archive: the files of folder, without program
// files, libraries, help files, archives, report templates and bitmaps.
QStringList SupportArchiveArguments(const QString& archive, const QString& folder);

// A translatable main-menu key and the object name of the item it captions.
struct MainMenuItem {
    const char* menu;
    const char* index;
    const char* name;
};
const QList<MainMenuItem>& MainMenuItems();
// Puts translated captions on the main window's menus and items by their keys.
void ApplyMainMenuCaptions(QWidget* mainWindow, const QList<MenuCaption>& captions);

// The shell's windows and commands by name; colleagues' registrations are called here too.
void RegisterShellWindows();

// Unloads every other window and ends the program; deletes nothing.
void EndApplication();

class mdiMainMenu : public QMainWindow {
    Q_OBJECT

public:
    explicit mdiMainMenu(QWidget* parent = nullptr);

    // The load sequence; false when the program ends (a load failure or no PDF reader).
    bool MDIForm_Load();
    // The first-activation sequence; runs once.
    void MDIForm_Activate();
    // 1 when the user did not confirm; otherwise the program ends.
    int ConfirmExit();

    // Steps of the first activation as they ran, for tests and the log.
    QStringList activationSteps;
    QString MDIFormDoOnce;

    // The last support-files archive; the zip is not watched, the timer only runs.
    QString strLocalFile;
    QTimer* tmrPollZip = nullptr;
    void mnuSupportSendfiles_Click();

    QMdiArea* mdiArea = nullptr;
    QToolBar* Toolbar1 = nullptr;
    // Toolbar buttons by index 1..16 (placeholders too).
    QAction* button(int index) const;
    QToolButton* buttonWidget(int index) const;
    // A drop-down entry of a button, numbered from 1.
    QAction* entry(int buttonIndex, int entryIndex) const;

    // Command handlers, named as the menu items.
    void toolbarClick(int index);
    void dropDownClick(int buttonIndex, int entryIndex);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void OpenOwned(const QString& name);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
        std::function<void()> run, bool hidden = false);

    QList<QAction*> m_buttons;
    QList<QList<QAction*>> m_entries;
    bool m_exiting = false;
};
