// The options frame and the comment of the invoicing window.
#include "formcontrols.h"
#include "frmInvoice.h"
#include "modDateFunctions.h"
#include "modInvoiceList.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "vberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Only creates and places the controls; their signals are wired in ConnectOptions, which needs
// these pointers and so has to run after this.
void frmInvoice::BuildOptions()
{
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    chkAutoEmailInvoice
        = NewCheck(Frame3, "chkAutoEmailInvoice", QStringLiteral("Auto Email Invoice"));
    chkSimulateOnly = NewCheck(Frame3, "chkSimulateOnly", QStringLiteral("Simulate Only"));
    chkDisplay = NewCheck(Frame3, "chkDisplay", QStringLiteral("Display Document"));
    chkSuppressPrint = NewCheck(Frame3, "chkSuppressPrint", QStringLiteral("Suppress Print"));
    chkUsePastInvoiceNo
        = NewCheck(Frame3, "chkUsePastInvoiceNo", QStringLiteral("Use A Past Invoice Number"));
    chkUsePastInvoiceNo->setToolTip(
        QStringLiteral("Only UNUSED invoice numbers can be chosen.  Unused invoices occur due to "
                       "cancellation/voids of invoices."));
    cboPastInvoiceNumbers = NewCombo(Frame3, "cboPastInvoiceNumbers", false);
    cboPastInvoiceNumbers->setMinimumWidth(110);
    // Stays hidden until chkUsePastInvoiceNo_Click fills and shows it.
    cboPastInvoiceNumbers->hide();
    auto* grid = new QGridLayout(Frame3);
    grid->addWidget(chkAutoEmailInvoice, 0, 0);
    grid->addWidget(chkSimulateOnly, 1, 0);
    grid->addWidget(chkDisplay, 0, 1);
    grid->addWidget(chkSuppressPrint, 1, 1);
    grid->addWidget(chkUsePastInvoiceNo, 0, 2);
    grid->addWidget(cboPastInvoiceNumbers, 1, 2);
}

// The toggled signal also fires when code changes a tick, so the restores in
// CreateInvoiceOrStatement and ShowRunNumber run these handlers too. The combo uses activated,
// which answers to the user's pick alone: clearing or filling the list in code leaves the number
// box as it is.
void frmInvoice::ConnectOptions()
{
    connect(chkSimulateOnly, &QCheckBox::toggled, this, &frmInvoice::chkSimulateOnly_Click);
    connect(chkUsePastInvoiceNo, &QCheckBox::toggled, this, &frmInvoice::chkUsePastInvoiceNo_Click);
    connect(cboPastInvoiceNumbers, &QComboBox::activated, this,
        &frmInvoice::cboPastInvoiceNumbers_Click);
    connect(txtAdditionalComments, &QPlainTextEdit::textChanged, this,
        &frmInvoice::txtAdditionalComments_Change);
    connect(cmdSaveComment, &QPushButton::clicked, this, &frmInvoice::cmdSaveComment_Click);
    connect(chkPreviousComments, &QCheckBox::toggled, this, &frmInvoice::chkPreviousComments_Click);
}

// A simulated run mails nothing, so Auto Email is cleared and locked while Simulate Only is
// ticked. CreateInvoiceOrStatement restores Simulate Only before Auto Email, since this handler
// would otherwise overwrite the restored tick.
void frmInvoice::chkSimulateOnly_Click()
{
    if (chkSimulateOnly->isChecked()) {
        // The tick is read before it is cleared. With Auto Email on, 1 is kept here, the box goes
        // off, and unticking Simulate Only brings it back on. Setting Simulate Only to the state
        // it already has sends no signal, so the kept 1 is not replaced by 0.
        intAutoEmailBeforeSimulate = chkAutoEmailInvoice->isChecked() ? 1 : 0;
        chkAutoEmailInvoice->setChecked(false);
        chkAutoEmailInvoice->setEnabled(false);
    } else {
        chkAutoEmailInvoice->setChecked(intAutoEmailBeforeSimulate != 0);
        chkAutoEmailInvoice->setEnabled(true);
    }
}

void frmInvoice::chkUsePastInvoiceNo_Click()
{
    // Cleared on a tick and on an untick, so no number from the other mode stays in view.
    // ShowRunNumber therefore unticks the box first and writes the run's number afterwards; the
    // other way round the number would be wiped here.
    txtNewInvoiceNum->clear();
    if (!chkUsePastInvoiceNo->isChecked()) {
        cboPastInvoiceNumbers->hide();
        return;
    }
    // The list is read anew at each tick, so numbers are not doubled and those used since drop
    // out.
    cboPastInvoiceNumbers->clear();
    bool answered = false;
    const QList<InvoiceNumber> unused = UnusedPastInvoiceNumbers(Today(), &answered);
    // The flag tells a failed read from a list that is truly empty. After the message the combo is
    // still shown with whatever came back.
    if (!answered) {
        MsgBox(QStringLiteral("The unused invoice numbers could not be read: ")
                + OnlineFailureReason(),
            vbOKOnly | vbExclamation, MessageText(21));
    }
    for (const InvoiceNumber n : unused)
        cboPastInvoiceNumbers->addItem(QString::number(n));
    // No number counts as chosen until the user picks one.
    cboPastInvoiceNumbers->setCurrentIndex(-1);
    // While the box is ticked and nothing is picked, PastNumberMissing holds and
    // CreateInvoiceOrStatement stops with a message.
    cboPastInvoiceNumbers->show();
}

// This copy is for show: RunInputOf takes pastNumber from the combo itself and reads this box
// separately as shownNumber.
void frmInvoice::cboPastInvoiceNumbers_Click()
{
    txtNewInvoiceNum->setText(cboPastInvoiceNumbers->currentText());
}

// Runs for text set by code as well as for typing, so a comment brought in by
// chkPreviousComments_Click can be saved at once.
void frmInvoice::txtAdditionalComments_Change()
{
    cmdSaveComment->setEnabled(true);
}

// The button goes grey only after a save that reports success; on false or a VbError it stays
// enabled and the user can try again.
void frmInvoice::cmdSaveComment_Click()
{
    try {
        if (SaveInvoiceComment(txtAdditionalComments->toPlainText()))
            cmdSaveComment->setEnabled(false);
    } catch (const VbError& e) {
        MsgBox(e.displayText(), vbOKOnly | vbCritical, MessageText(21));
    }
}

void frmInvoice::chkPreviousComments_Click()
{
    if (!chkPreviousComments->isChecked())
        return;
    // With no earlier comment the text stays as it is; otherwise the earlier one replaces all that
    // is in the box. Unticking does not bring the replaced text back.
    if (const std::optional<QString> comment = LastInvoiceComment())
        txtAdditionalComments->setPlainText(*comment);
}
