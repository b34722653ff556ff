#pragma once
// "Failed Emails": the queue of customer mails that could not be sent; the office corrects
// an address, deletes a row or sends the mail again.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStatusBar;
class Tessalin;

class frmFailedEmails : public QDialog {
    Q_OBJECT
public:
    explicit frmFailedEmails(QWidget* parent = nullptr);

    Tessalin* CustomGrid1 = nullptr;
    QLineEdit* txtEmailEdit = nullptr;
    QLineEdit* txtAttachmentEdit = nullptr;
    QPushButton* cmdResend = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void RefreshGrid();
    void CustomGrid1_Click();
    void txtEmailEdit_LostFocus();
    void cmdDelete_Click();
    void cmdResend_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current row when it is a listed mail, else 0.
    int UsableRow() const;
};
