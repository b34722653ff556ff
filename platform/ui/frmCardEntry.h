#pragma once
// The local card processor's card-entry dialog: number, expiry, type and name on card.
// OK is offered only for a number that passes the check digit and an expiry MM/YY, so the
// processor is never handed a card that it must refuse.
#include "cardprocessor.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCardEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmCardEntry(
        const cardprocessor::CardEntryRequest& request, QWidget* parent = nullptr);

    // The card as typed; meaningful after OK.
    cardprocessor::EnteredCard card() const;

    QLineEdit* txtCardNumber = nullptr;
    QLineEdit* txtExpiryMonth = nullptr;
    QLineEdit* txtExpiryYear = nullptr;
    QComboBox* cboCardType = nullptr;
    QLineEdit* txtCardName = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void UpdateOK();
};

// Makes the card processor show this dialog (modal) from now on.
void InstallCardEntryDialog();
