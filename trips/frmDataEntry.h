#pragma once
// "Trips": the list of settled trips, a child window of the main window. Filters narrow the
// fetch; from the grid a trip is added, edited, copied (the editor opens on it as a new
// trip) or deleted. The editor reads the selected trip through TripListSelection, which
// this window fills while it is loaded.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class FlexGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;

class frmDataEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmDataEntry(QWidget* parent = nullptr);
    ~frmDataEntry() override;

    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // buttons 1 .. 13 at 0 .. 12
    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtFilterDate = nullptr;
    QPushButton* cmdCalendar = nullptr;
    QLineEdit* txtFilterDateTO = nullptr;
    QPushButton* cmdCalendarTO = nullptr;
    QLineEdit* txtFilterAcctID = nullptr;
    QPushButton* cmdAccounts = nullptr;
    QComboBox* cboFilterDriver = nullptr;
    QPushButton* cmdSelectVendor = nullptr;
    QComboBox* cboPassengers = nullptr;
    QPushButton* cmdPassenger = nullptr;
    QLineEdit* txtOrderNumberFilter = nullptr;
    QLineEdit* txtFilterInvoice = nullptr;
    QPushButton* cmdFetch = nullptr;
    QPushButton* cmdAdd = nullptr;
    FlexGrid* Grid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

    // The date numbers of the two date boxes ("" = open end).
    QString DateFromNumber() const { return m_dateFrom; }
    QString DateToNumber() const { return m_dateTo; }

public slots:
    void cmdFetch_Click();
    void cmdAdd_Click();
    void cmdAccounts_Click();
    void cmdCalendar_Click();
    void cmdCalendarTO_Click();
    void cmdSelectVendor_Click();
    void cmdPassenger_Click();
    void txtFilterDate_Change();
    void txtFilterDate_LostFocus();
    void txtFilterDateTO_Change();
    void txtFilterDateTO_LostFocus();
    void txtFilterInvoice_Change();
    void Grid1_DblClick();
    void Grid1_KeyPress(QChar key);
    void Toolbar1_ButtonClick(int index);
    void EditSelectedTrip();
    void CopySelectedTrip();
    void DeleteSelectedTrip();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_sized = false;
    void BuildWindow();
    void Form_Load();
    void StartSqlTool();
    void LayOutGrid();

    QString m_dateFrom;
    QString m_dateTo;
    QString m_keys; // letters of the hidden sequence typed into the grid so far
    int m_rowHeight = 300;
    bool m_listShown = false; // a fetch that got no answer keeps the list it shows
    bool m_opening = false; // the first fetch, whose default range may be narrowed
    QString m_narrowedFrom; // the from date the opening range had before it was narrowed
    QHash<QString, QString> m_listedCounts; // each listed trip's change count, by its number
};
