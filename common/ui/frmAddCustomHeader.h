#pragma once
// "Add Custom Header": adds a row to the lvwCustomHeaders list of the sender window that
// owns the dialog.
#include <QDialog>

class QLineEdit;
class QPushButton;

class frmAddCustomHeader : public QDialog {
    Q_OBJECT
public:
    explicit frmAddCustomHeader(QWidget* owner);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtValue = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
};
