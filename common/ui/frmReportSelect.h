#pragma once
// "Report Selection": picks one of the maker's online reports and shows it.
#include <QWidget>

class BrowserControl;
class QLabel;
class QRadioButton;
class QToolBar;
class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;

class frmReportSelect : public QWidget {
    Q_OBJECT
public:
    explicit frmReportSelect(QWidget* parent = nullptr);

    BrowserControl* WebBrowser1() const { return m_browser; }
    // The toolbar's buttons 1 to 3: Go, Print, Close.
    QAction* ToolbarButton(int index) const;
    // The revenue by driver's period: the last three years, the month or the year of the date.
    QComboBox* cboDriverPeriod = nullptr;
    QDateEdit* dtpDriverPeriod = nullptr;
    // The page of the revenue by driver for the period chosen.
    QString DriverRevenuePage() const;

public Q_SLOTS:
    void cmdGO_Click();
    void Toolbar1_ButtonClick(int index);
    // Closes the window with its frame in the main window.
    void CloseWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* driverPeriodRow(QWidget* frame);

    bool m_sized = false;
    QRadioButton* m_options[6] {};
    BrowserControl* m_browser = nullptr;
    QLabel* m_status = nullptr;
    QToolBar* m_toolbar = nullptr;
};
