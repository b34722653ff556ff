#pragma once
// What the passenger and the landmark lists share: the filter tabs over the grid, the
// button column beside them and the hidden viewer that takes the address book to the
// printer. The windows build their own filter tab into SSTab1, then lay out.
#include "seenrow.h"

#include <QDialog>
#include <QList>

class ColumnFit;
class QFrame;
class QPushButton;
class QTabWidget;
class ReportViewer;
class Tessalin;

class PassPickupBrowser : public QDialog {
    Q_OBJECT
public:
    QTabWidget* SSTab1;
    QFrame* frameButtons;
    QPushButton* cmdRefresh;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    Tessalin* CustomGrid1;
    ReportViewer* CRViewer1;

    // The statement of the last search; Print lists its rows.
    QString LastSearchSQL() const { return m_lastSql; }

    void cmdRefresh_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

protected:
    explicit PassPickupBrowser(QWidget* parent);
    void LayOut(int width, int height);
    // The grid's font size and row height from the options.
    void ApplyGridOptions();
    // Runs the search into the grid and keeps it as the last search; the column widths
    // (twips) once it holds a row.
    void LoadGrid(const QString& sql, const QList<int>& widths);
    // The window's own search with its filters, through LoadGrid.
    virtual void Search() = 0;
    // The grid's row as listed, for its Delete (the record number in column 1).
    virtual SeenRow ListedRow(int row) const = 0;

private:
    QString m_lastSql;
    ColumnFit* m_columnFit = nullptr;
};
