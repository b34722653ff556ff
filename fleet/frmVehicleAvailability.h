#pragma once
// The availability board: a month by hour grid of one vehicle type's or one driver's
// bookings, on which the user picks a time range by two clicks and hands it to the
// reservation editor through the gstrBoard... values.
#include "modAvailabilityBoard.h"

#include <QDialog>

class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmVehicleAvailability : public QDialog {
    Q_OBJECT
public:
    explicit frmVehicleAvailability(QWidget* parent = nullptr);

    QComboBox* Combo1; // month
    QComboBox* Combo2; // year
    QComboBox* Combo3; // vehicle type
    QComboBox* cboDriver;
    FlexGrid* MSHFlexGrid1;
    QPushButton* cmdOK;
    QPushButton* cmdClose;
    QLineEdit* Text1; // start date
    QLineEdit* Text2; // start time
    QLineEdit* txtTODATE;
    QLineEdit* Text3; // end time
    QLabel* lblTimeFrameNEW;
    QLabel* lblTimeFrameNEW2;
    QLabel* lblSelection;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void cboDriver_Click();
    void MSHFlexGrid1_MouseDown();
    void MSHFlexGrid1_MouseUp();
    void MSHFlexGrid1_Click();
    void cmdOK_Click();
    void cmdClose_Click();

    // "A" while a start click is next to be handled.
    QString PickState() const { return strPickState; }
    int MonthDays() const { return intMonthDays; }

    // The title bar's close and Escape are the Cancel button: the editor takes no answer.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void SetUpGrid();
    void LayOutMonth();
    void ChooserChanged();
    void PaintChoosers();
    void ClearBoardMarks();
    void PaintMonthBookings();
    void PaintCarryOverFromPreviousMonth();
    void PaintDayBookings();
    void HighlightDayRow(int row, const QString& mode);
    void StartClick(int row, int col);
    void EndClick(int row, int col);
    void SetSummaryCaption();

    int ChosenMonth() const;
    int ChosenYear() const;
    QString ChoiceOf(BoardChooser chooser) const;
    // Runs one statement and paints each booking through paint(pickup, dismiss, eventDate).
    template <class Paint> void ForEachBooking(const QString& sql, Paint paint);
    void Mark(int row, int fromCol, int toCol, const QString& mark);

    BoardChooser intPaintMode = BoardChooser::VehicleType;
    int intMonthDays = 0;
    QString strPickState;
    int varStartRow = 0, varStartCol = 0;
    bool m_startOnBooking = false; // the start cell held a booking before its mark
    int varEndRow = 0, intEndCol = 0;
    QString strStartAmPm, strEndAmPm;
    int m_pressRow = 0, m_pressCol = -1;
    bool m_activated = false;
    bool m_bookingsUnread = false; // a paint got no answer: hours may show free that are not
    bool m_unreadTold = false;
};
