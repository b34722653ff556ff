#pragma once
// "Reservations": the dispatcher's working list. The filters narrow the rows that the list
// grid fetches itself; the toolbar opens the reservation editor on a new, existing or
// copied reservation, deletes, settles through the trip editor, dispatches one job to its
// driver through the dispatch program, prints run sheets and greet signs and starts the
// web reservation import.
#include "modReservationList.h"
#include "seenrow.h"

#include <QString>
#include <QWidget>

// The reservation list's hand-over: the reservation being copied while the editor that
// copies it is open (else 0), and "R" + a reservation number for the trip editor to settle.
extern qint32 glngCopyReservationID;
extern QString gstrTripEditMode;

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class Tessalin;

class frmBrowseReservations : public QWidget {
    Q_OBJECT
public:
    explicit frmBrowseReservations(QWidget* parent = nullptr);

    // The reservation handed to the reservation editor (0 = new) and to the trip editor;
    // static, so a window that opens the editor without the list sets it too.
    static inline qint32 lngReserv = 0;
    // The reservation whose greet sign the sign window prints.
    static inline QString strGreetSignReservNo;

    QToolBar* Toolbar1;
    QTabWidget* SSTab1;
    QLineEdit* txtAccountID;
    QPushButton* cmdAccountID;
    QLineEdit* txtFilterEventDate;
    QPushButton* cmdCalendar;
    QLineEdit* txtFilterEventDateTO;
    QPushButton* cmdCalendarTO;
    QComboBox* cboVehicles;
    QComboBox* cboDrivers;
    QPushButton* cmdSelectVendor;
    QComboBox* cboPassengers;
    QPushButton* cmdPassengers;
    QLineEdit* txtAddressFilter;
    QPushButton* cmdAddress;
    QComboBox* cboStatus;
    QLineEdit* txtFilterReservNo;
    QLineEdit* txtFilterRelOrdNum;
    QGroupBox* Frame1;
    QCheckBox* chkShowCancelled;
    QCheckBox* chkShowWebReservations;
    QCheckBox* chkShowConvertedReserv;
    QPushButton* cmdGetDriverResponse;
    Tessalin* CustomGrid1;
    QStatusBar* StatusBar1;

    // The toolbar button at a position 1 to 15 (nullptr for the gap and the separators).
    QAction* ToolbarButton(int position) const;
    // Text of status panel 1 or 2.
    QString PanelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The filters as the statement reads them, and the statement of the last refresh.
    ReservationListFilters Filters() const;
    QString LastSQL() const { return m_lastSql; }
    bool RowClicked() const { return blnRowClicked; }

    void RefreshReservationGrid();
    void FormatPickupColumn();
    void Toolbar1_ButtonClick(int position);
    void cmdGetDriverResponse_Click();
    void cmdAccountID_Click();
    void cmdCalendar_Click();
    void cmdCalendarTO_Click();
    void cmdSelectVendor_Click();
    void cmdPassengers_Click();
    void cmdAddress_Click();
    void txtFilterEventDate_LostFocus();
    void txtFilterEventDateTO_LostFocus();
    void cboPassengers_Change();
    void SSTab1_Click();
    void CustomGrid1_Click();
    void CustomGrid1_DblClick();

    void NewReservation();
    void EditSelectedReservation();
    void CopySelectedReservation();
    void DeleteSelectedReservation();
    // A refused action on row r told against the row as stored now (words kept when it
    // cannot be read again).
    void TellRefusalAsStored(int r, const QString& done, QString& words);
    void SettleReservation();
    void DispatchSelectedReservation();
    void PrintGreetSignForSelected();
    void PrintRunSheets();
    void DownloadWebReservations();
    // The import has ended: the list shows what it brought in.
    void WebImportFinished(int exitStatus);
    // Pellmark of Dispatch Now has ended: the list shows the job's new status.
    void DispatchFinished(qint32 reservation, int exitStatus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void buildToolbar();
    void pickPassenger(bool address);
    // The current row R when a row is selected (R > 0 and a reservation number), else 0.
    int selectedRow() const;
    // Row r as listed: the reservation, its count and the trip it named.
    SeenRow listedRow(int r) const;
    void openReservationEditor();

    bool blnRowClicked = false;
    QString strPassengerText;
    QString m_lastSql;
    QList<QAction*> m_buttons; // by position - 1
    QLabel* m_panels[2] = {};
    bool m_importRunning = false;
    qint32 m_importAbove = -1; // the last reservation number before the import; -1 unread
    qint64 m_importLogStart = 0; // where the import's lines begin in Inboxer.log
    // The grid row of a reservation number; 0 when it is not listed.
    int GridRowOfReservation(qint32 id) const;
};
