#pragma once
// Raises the next invoice number or the next account id; never lowers one.
#include <QDialog>
#include <QString>

// Set by the main window's command before the editor opens: "INVOICE" or "ACCOUNTID".
extern QString gstrNextNumberMode;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmModifyNN : public QDialog {
    Q_OBJECT

public:
    explicit frmModifyNN(QWidget* parent = nullptr);

    // Chooses the counter of gstrNextNumberMode and reads it; runs at every showing. The
    // option buttons choose the counter edited.
    void Form_Load();
    void cmdOK_Click();

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtNextNumber = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the counter into the box; account: the account-id counter.
    void ReadCounter(bool account);
    QString m_current;
    bool m_account = false;
};
