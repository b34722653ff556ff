/*
 * Fills and saves one e-mail recipient of an account, with its input handed over in globals. The
 * constructor runs Form_Load, which reads gstrEditRecordID, gstrEditEmailAccountID and
 * gstrEditEmailAddress, so an opener has to set them before building the dialog. A loaded row
 * leaves its count in m_version, and cmdOK_Click hands that to SaveAccountEmail, or a null pointer
 * when nothing was loaded. The KeyedSave answer then decides whether the dialog closes, reloads or
 * stays open with the typed text.
 */
#include "frmAddAccountEmails.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "globals.h"
#include "modAccountEmails.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "translateform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString gstrEditEmailAddress;
QString gstrEditEmailAccountID;

frmAddAccountEmails::frmAddAccountEmails(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddAccountEmails"));
    setWindowTitle(QStringLiteral("Edit Account Emails"));
    // Qt deletes the dialog once it closes, so it has to be created with new, and its boxes cannot
    // be read afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    txtEmail = NewBox(this, "txtEmail");
    txtName = NewBox(this, "txtName");
    txtCompany = NewBox(this, "txtCompany");
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Email"), txtEmail);
    fields->addRow(QStringLiteral("Name"), txtName);
    fields->addRow(QStringLiteral("Parent Company Account ID"), txtCompany);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddAccountEmails::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddAccountEmails::cmdCancel_Click);
    Form_Load();
    new DiscardGuard(this);
}

void frmAddAccountEmails::Form_Load()
{
    // Just the exact text "0" means new; an empty gstrEditRecordID, which Cancel leaves behind,
    // goes the edit way.
    if (gstrEditRecordID != QLatin1String("0")) {
        QueryResult row;
        GetOnlineRecords(
            gstrCompanyID, AccountEmailLoadSQL(gstrEditEmailAccountID, gstrEditEmailAddress), row);
        if (!row.IsNoRows()) {
            txtEmail->setText(row(1, 1));
            txtName->setText(row(1, 2));
            txtCompany->setText(row(1, 3));
            m_loadedAddress = row(1, 1);
            m_loadedName = row(1, 2);
            // The key comes from the stored row, not from the boxes, so it keeps naming the loaded
            // recipient after the user types another address.
            m_version = KeyedVersion { QStringLiteral("AccountEmails"),
                RecordKey(row(1, 3), row(1, 1)), ReadRecordVersion(row(1, 4)) };
        } else {
            // The row is gone (or did not come back): what was handed over stays editable,
            // and OK stores it afresh.
            txtEmail->setText(gstrEditEmailAddress);
            txtCompany->setText(gstrEditEmailAccountID);
        }
    } else {
        txtEmail->clear();
        txtName->clear();
    }
    TranslateForm(this, gstrLanguage);
}

void frmAddAccountEmails::cmdOK_Click()
{
    // The typed recipient stays on screen instead of vanishing with a lost write.
    switch (SaveAccountEmail(txtCompany->text(), txtEmail->text(), txtName->text(),
        m_version ? &*m_version : nullptr)) {
    case KeyedSave::Saved:
        break;
    case KeyedSave::Changed: {
        const LostSave lost = AccountEmailLostSave(txtCompany->text(), m_loadedAddress, m_loadedName);
        if (LoadStoredAfterLostSave(lost, m_version ? &*m_version : nullptr)) {
            // Form_Load queries with the globals again, so they must still name this recipient
            // while the dialog is open. A row that is found also renews m_version, and the next OK
            // is then checked against the newer count.
            Form_Load();
            DiscardGuard::MarkSaved(this);
        }
        return;
    }
    case KeyedSave::Taken:
        MsgBox(TakenElsewhereText(QStringLiteral("The recipient"), txtEmail->text(), SaveOverNextText()),
            vbOKOnly | vbExclamation);
        return;
    case KeyedSave::Failed:
        MsgBox(QStringLiteral("The recipient could not be saved: %1").arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation);
        return;
    case KeyedSave::NotKnown:
        MsgBox(KeyedSaveFailureText(QStringLiteral("The recipient"),
                   m_version ? &*m_version : nullptr, KeyedSave::NotKnown),
            vbOKOnly | vbExclamation);
        return;
    }
    // Reached by Saved alone; the other answers return above and leave the dialog open.
    accept();
}

void frmAddAccountEmails::cmdCancel_Click()
{
    gstrEditRecordID.clear();
    reject();
}
