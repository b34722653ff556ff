/*
 * Offers two ways to treat a surplus and, before OK or Cancel closes the dialog, leaves the answer
 * as a code in a global that outlives it.
 */
#include "frmOverageReason.h"

#include "formcontrols.h"
#include "modMessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString gstrOverageReason;

frmOverageReason::frmOverageReason(QWidget* parent)
    : QDialog(parent), lblOverageNotification(NewLabel(this, "lblOverageNotification", MessageText(99))),
      Frame1(new QGroupBox(this)), cmdOK(NewButton(this, "cmdOK", QStringLiteral("OK"))),
      cmdCancel(NewButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmOverageReason"));
    setWindowTitle(MessageText(100));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblOverageNotification->setWordWrap(true);
    const char* captions[] = {"Accrue as credit to Account Balance", "Re-Calculate as Credit Card Surcharge"};
    auto* options = new QVBoxLayout(Frame1);
    // The index ties caption to meaning: cmdOK_Click reads 0 as the account credit and 1 as the
    // surcharge, so the captions cannot be reordered alone. Sharing Frame1 as parent makes the two
    // buttons exclude each other.
    for (int i = 0; i < 2; ++i) {
        optOverageExplanation[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        optOverageExplanation[i]->setObjectName(QStringLiteral("optOverageExplanation_%1").arg(i));
        options->addWidget(optOverageExplanation[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblOverageNotification);
    layout->addWidget(Frame1);
    layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
    connect(cmdOK, &QPushButton::clicked, this, &frmOverageReason::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOverageReason::cmdCancel_Click);
}

// Neither option starts checked and a hidden one cannot be clicked, so if this runs before the
// dialog is shown, OK yields ACCOUNTCREDIT or leaves the choice alone.
void frmOverageReason::OfferCreditOnly()
{
    optOverageExplanation[1]->setChecked(false);
    optOverageExplanation[1]->hide();
}

void frmOverageReason::cmdOK_Click()
{
    // With neither option the choice stays as it was, so no surplus is booked.
    if (optOverageExplanation[0]->isChecked())
        gstrOverageReason = QStringLiteral("ACCOUNTCREDIT");
    else if (optOverageExplanation[1]->isChecked())
        gstrOverageReason = QStringLiteral("CCSURCHARGE");
    accept();
}

// Cancel needs a code of its own, since an empty choice already means that no surplus is booked.
void frmOverageReason::cmdCancel_Click()
{
    gstrOverageReason = QStringLiteral("CANCEL");
    reject();
}
