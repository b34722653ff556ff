#pragma once
// The program's own browser window, in which the drivers' map opens: one page under an
// address box, a refresh that builds the map address afresh, and a close button. The
// caller stores the address in gstrBrowserURL and shows the window modally.
#include <QDialog>
#include <QString>
#include <QTimer>

class BrowserControl;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class frmWebBrowser : public QDialog {
    Q_OBJECT
public:
    explicit frmWebBrowser(QWidget* parent = nullptr);

    QString StartingAddress;

    QWidget* picAddress = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    BrowserControl* brwWebBrowser = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer timTimer;

    void cmdRefresh_Click();
    void cmdClose_Click();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void NavigateTo(const QString& address);
    void timTimer_Timer();
    void ShowPageTitle();
};
