#pragma once
// Shows one online report page; its opener sets strReportFileNameGenUse and shows it modally.
#include <QDialog>

class BrowserControl;
class QLabel;

class frmGeneralReport : public QDialog {
    Q_OBJECT
public:
    explicit frmGeneralReport(QWidget* parent = nullptr);

    // The unsigned report address.
    QString strReportFileNameGenUse;

    BrowserControl* WebBrowser1() const { return m_browser; }

protected:
    bool event(QEvent* event) override;

private:
    void Form_Activate();

    BrowserControl* m_browser = nullptr;
    QLabel* m_wait = nullptr;
};
