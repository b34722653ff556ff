#pragma once
// Asks what becomes of the part of a sale above the open amount: credit on the account,
// a card surcharge, or no transaction. The answer lands in gstrOverageReason.
#include <QDialog>
#include <QString>

// The overpayment dialog's choice for a surplus: "ACCOUNTCREDIT", "CCSURCHARGE", "CANCEL",
// or empty (the surplus stands only on the receipt); the payment terminal empties it.
extern QString gstrOverageReason;

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmOverageReason : public QDialog {
    Q_OBJECT
public:
    explicit frmOverageReason(QWidget* parent = nullptr);
    // Cash has no card to surcharge: only the account credit is offered.
    void OfferCreditOnly();

    QLabel* lblOverageNotification;
    QGroupBox* Frame1;
    QRadioButton* optOverageExplanation[2];
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};
