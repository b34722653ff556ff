#include "frmModifyNN.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "globals.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

QString gstrNextNumberMode;

namespace {

// Invoice numbers are 32-bit whole numbers.
constexpr qint64 kLargestNextNumber = 2147483647;

} // namespace

frmModifyNN::frmModifyNN(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifyNN"));
    setWindowTitle(QStringLiteral("Modify Next Number"));
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("Invoice Number"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Account ID"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    options->addWidget(Option1);
    options->addWidget(Option2);
    layout->addWidget(Frame1);
    Label1 = new QLabel(QStringLiteral("Enter a new value:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    txtNextNumber = new QLineEdit(this);
    txtNextNumber->setObjectName(QStringLiteral("txtNextNumber"));
    layout->addWidget(txtNextNumber);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The option chosen is the counter edited: its current number is read at once.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_account)
            ReadCounter(false);
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_account)
            ReadCounter(true);
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmModifyNN::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    new DiscardGuard(this);
}

void frmModifyNN::Form_Load()
{
    const bool account = gstrNextNumberMode != u"INVOICE";
    m_account = !account;
    (account ? Option2 : Option1)->setChecked(true);
    if (m_account != account)
        ReadCounter(account);
    TranslateForm(this, gstrLanguage);
}

void frmModifyNN::ReadCounter(bool account)
{
    m_account = account;
    m_current.clear();
    txtNextNumber->clear();
    GetOnlineRecords(gstrCompanyID,
        m_account ? QStringLiteral("SELECT NextNum from NextNumber WHERE Type = 'AccountNum'")
                  : QStringLiteral("SELECT NextNum from NextNumber WHERE Type = 'InvoiceNum'"),
        gastrQueryResult);
    // Without the current number any lower one would pass the check below it.
    cmdOK->setEnabled(!gastrQueryResult.IsNoAnswer());
    if (gastrQueryResult.IsNoAnswer())
        MsgBox(QStringLiteral("The number could not be read: ") + OnlineFailureReason(),
            vbOKOnly | vbExclamation, MessageText(21));
    if (gastrQueryResult.HasRows()) {
        m_current = gastrQueryResult.Value(1, 1);
        txtNextNumber->setText(m_current);
    }
    DiscardGuard::MarkSaved(this);
}

void frmModifyNN::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmModifyNN::cmdOK_Click()
{
    const QString caption = m_account ? Option2->text() : Option1->text();
    if (!CheckWholeNumberBox(txtNextNumber, caption, 1, kLargestNextNumber))
        return;
    QString error;
    const CounterSet set = SetNextNumber(txtNextNumber->text(), m_current, m_account, &error);
    if (set == CounterSet::Lower) {
        MsgBox(MessageText(240), vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    if (set == CounterSet::Failed) {
        // Saying the number changed when it did not would let two invoices share one.
        MsgBox(error, vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    if (set == CounterSet::TakenPast) {
        const QString typed = txtNextNumber->text();
        ReadCounter(m_account);
        // Taken by an invoice run or a new account of any station, this one too.
        MsgBox(QStringLiteral("The number was not changed: numbers past %1 were taken since "
                              "this window read the counter (by an invoice run or a new "
                              "account, on this station or another), and the next one is now "
                              "%2. Type a number from %2 on.")
                   .arg(typed, m_current),
            vbOKOnly | vbExclamation, MessageText(21));
        txtNextNumber->setText(typed);
        return;
    }
    MsgBox(MessageText(241), vbOKOnly | vbInformation, MessageText(218));
    accept();
}
