#pragma once
// "Add Attachment": adds a row to the lvwAttachments list of the sender window that owns
// the dialog (the invoice sender, the dispatch mailer).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmAddAttachment : public QDialog {
    Q_OBJECT
public:
    explicit frmAddAttachment(QWidget* owner);

    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cmbType = nullptr;
    QComboBox* cmbEncoding = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdBrowse_Click();
    void cmdOK_Click();
};
