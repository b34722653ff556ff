#pragma once
// "Region Rates": the list of billing regions, with add, update, delete and the group
// update of every rate. Opened modally from the toolbar, the trips list and the trip editor.
#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class Tessalin;

class frmLocations : public QDialog {
    Q_OBJECT
public:
    explicit frmLocations(QWidget* parent = nullptr);

    // "A" while frmAddLocation adds a region, "U" while it updates the current row's.
    QString strLocEditMode;

    Tessalin* CustomGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdGroupUpdate = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdFetch = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditAdd = nullptr;
    QAction* mnuEditUpdate = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuEditExit = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;

    void Form_Load();
    void cmdFetch_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdGroupUpdate_Click();
    void cmdClose_Click();
    void mnuHelpContents_Click();
};
