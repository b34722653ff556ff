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

// The statement that sets the counter, or "" when the new value is lower than the
// current one (both read as VB's Val reads them). account: the account-id counter.
QString NextNumberUpdate(const QString& newValue, const QString& currentValue, bool account);

class frmModifyNN : public QDialog {
    Q_OBJECT

public:
    explicit frmModifyNN(QWidget* parent = nullptr);

    // Reads the counter chosen by gstrNextNumberMode; runs at every showing.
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
    QString m_current;
    bool m_account = false;
};
