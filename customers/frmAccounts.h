#pragma once
// "Customers": the account list. With gstrEditMode "EDIT" it maintains the accounts (a
// double-click edits); otherwise it is the account picker, whose double-click hands the
// row's AccountID back in gstrAccountID and closes. Closing unloads it and empties
// gstrEditMode, so the next opening is a picker unless the opener says "EDIT" again.
#include "seenrow.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>

// Set by the main window's commands before the list opens: "EDIT" maintains, else it picks;
// the picker's answer (and the account the account editor opens on).
extern QString gstrEditMode;
extern QString gstrAccountID;

class FlexGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class ColumnFit;
class QStatusBar;
class QToolButton;
class ReportViewer;

// The three filter boxes and the inactive switch as Find reads them.
struct AccountListFilters {
    QString accountId;
    QString firstName;
    QString lastName;
    bool showInactive = false;
};

// The list's statement: each non-empty filter as a prefix (LIKE 'text%'), inactive
// accounts left out unless shown, ordered by FirstName, LastName.
QString AccountListSQL(const AccountListFilters& filters);

// The list's Delete of the account as listed: asks, deletes (or, without the options'
// delete, inactivates) it, offers inactivation when trips or reservations name it, and tells
// a failure (changed since it was listed, refused, not known). True when the account was
// deleted or made inactive.
bool AskAndDeleteAccount(const SeenRow& row);
// Whether a returned row is listed: every non-empty filter must occur in its column, case
// aside, and unless inactive accounts are shown ActiveYN must be exactly "Y".
bool AccountRowListed(const AccountListFilters& filters, const QString& accountId,
    const QString& firstName, const QString& lastName, const QString& activeYN);
// Widths in twips of grid columns 1 to 4 for a grid row height and gsngGridScale.
QList<int> AccountGridWidths(int rowHeight, float gridScale);
// The statement of the customer report: every account, every column.
QString AccountsReportSQL();

class frmAccounts : public QDialog {
    Q_OBJECT
public:
    explicit frmAccounts(QWidget* parent = nullptr);
    ~frmAccounts() override;

    QLineEdit* txtAccountIDFilter;
    QLineEdit* txtFirstNameFilter;
    QLineEdit* txtLastNameFilter;
    QComboBox* cboPassengers;
    QToolButton* cmdPassenger;
    QCheckBox* chkShowInactive;
    QPushButton* cmdFetch;
    FlexGrid* grdAccounts;
    QLabel* lblMessage;
    QStatusBar* StatusBar1;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdDisable;
    QPushButton* cmdGetMap;
    QPushButton* cmdPrint2;
    QPushButton* cmdExport;
    QPushButton* cmdClose;
    ReportViewer* CRViewer;
    QMenu* mnuEdit;
    QAction* mnuEditAdd;
    QAction* mnuEditUpdate;
    QAction* mnuEditDelete;
    QAction* mnuEditExit;

    // Stages every account and the report's labels for the customer report; the statement
    // used, or "" when the accounts could not be read (the user has been told).
    QString GetAccountsForReport();

    void Form_Activate();
    void cmdFetch_Click();
    void chkShowInactive_Click();
    void cmdPassenger_Click();
    void cboPassengers_Click();
    void cboPassengers_LostFocus();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdDisable_Click();
    void cmdGetMap_Click();
    void cmdPrint2_Click();
    void cmdExport_Click();
    void cmdClose_Click();
    void grdAccounts_Click();
    void grdAccounts_DblClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the frame at the top left of the room the main window gave.
    void PlaceInWorkArea(const QRect& room);
    void Form_Load();
    void layOutButtons();
    void placeBody(int gridWidth, int gridHeight);
    void fitBodyInto(const QSize& inner);
    // Shows a window of this folder or a later one modally; false when it is not there.
    bool showModalChild(const QString& name);
    // The row as the list read it, for an action on it.
    SeenRow SeenAccountRow(int row) const;

    int m_gridRowHeight = 300;
    bool m_headed = false; // the grid has its headings (a fetch was answered or tried)
    int m_gridHeight = 400; // the grid's height before a small room takes from it
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    ColumnFit* m_columnFit = nullptr;
};
