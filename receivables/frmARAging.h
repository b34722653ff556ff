#pragma once
// "Accounts Receivable Aging Report By Customer": what the customers owe on invoiced trips
// and for how long, by account, invoice or trip, and its printing through ARAging.rpt.
#include "flexgrid.h"
#include "modARAging.h"

#include <QList>
#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolBar;
class ReportViewer;

class frmARAging : public QWidget {
    Q_OBJECT
public:
    explicit frmARAging(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optSummary = nullptr;
    QRadioButton* optDetail = nullptr;
    QRadioButton* optOrder = nullptr;
    QLineEdit* txtAccountID = nullptr;
    QPushButton* cmdAccount = nullptr;
    QLabel* lblLOD = nullptr;
    MSHFlexGrid* grdARAging = nullptr;
    ReportViewer* CRViewer = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // Run Report, Print, Close

    void BuildAgingSummary();
    void BuildAgingByInvoice();
    void BuildAgingByOrder();
    void RefreshAging();
    // Stores the grid into ARAging and loads the report into CRViewer, then prints it.
    void PrintAgingReport();
    // What follows the print dialog: the report stored, laid out and printed on the chosen
    // printer, with its progress.
    void PrintAgingReportTo(QPrinter& printer);
    // The first half of the print: stored and shown, not yet sent to a printer.
    void ShowAgingReport();
    static void StyleAgingHeaders(MSHFlexGrid* grid, int lastCol);

    void cmdAccount_Click();
    void Toolbar1_ButtonClick(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A cell whose text the column cuts shows the whole text as its tooltip.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AgingView SelectedView() const;
    void SetUpGrid(AgingView view);
    // Reads the view's rows; false (the user told) when no whole reply came.
    bool ReadRows(AgingView view, QList<AgingRow>& rows);
    void ShowLines(QList<QStringList> lines);
    // The columns fitted to the grid's width: each wants its set-up width and its texts
    // (the name up to about 48 characters); spare room goes to all in proportion. Short of
    // room, the columns give up what they want beyond their least (every heading whole, the
    // other texts whole), the others first, then the name, which is then elided with the
    // whole name in its tooltip.
    void SpreadColumns();
    // A heading's bold text in the wider of the header's and the grid's fonts.
    int HeadingWidth(int col) const;
    QList<int> m_baseWidths; // what each column wants
    QList<int> m_leastWidths; // what each column must keep
    bool m_sized = false;
    // The view the grid was last built as: its total, whatever option is chosen since.
    AgingView m_builtView = AgingView::Summary;
};
