#include "frmModifyNN.h"

#include "discardguard.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "sqltext.h"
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

QString NextNumberUpdate(const QString& newValue, const QString& currentValue, bool account)
{
    const double next = vb::Val(newValue);
    if (next < vb::Val(currentValue))
        return {};
    return QStringLiteral("UPDATE NextNumber SET NextNum = ") + SqlNumber(next)
        + (account ? QStringLiteral(" WHERE Type = 'AccountNum'")
                   : QStringLiteral(" WHERE Type = 'InvoiceNum'"));
}

frmModifyNN::frmModifyNN(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifyNN"));
    setWindowTitle(QStringLiteral("Form1"));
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

    connect(cmdOK, &QPushButton::clicked, this, &frmModifyNN::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    new DiscardGuard(this);
}

void frmModifyNN::Form_Load()
{
    m_account = gstrNextNumberMode != u"INVOICE";
    (m_account ? Option2 : Option1)->setChecked(true);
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
    TranslateForm(this, gstrLanguage);
}

void frmModifyNN::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmModifyNN::cmdOK_Click()
{
    // The counter the menu chose, whichever option button is selected now.
    const QString statement = NextNumberUpdate(txtNextNumber->text(), m_current, m_account);
    if (statement.isEmpty()) {
        MsgBox(MessageText(240), vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    ExecuteOnlineSQL(gstrCompanyID, statement);
    if (LastOnlineStatus() != OnlineStatus::Done) {
        // Saying the number changed when it did not would let two invoices share one.
        MsgBox(QStringLiteral("The number could not be changed: ") + LastOnlineError(),
            vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    MsgBox(MessageText(241), vbOKOnly | vbInformation, MessageText(218));
    accept();
}
