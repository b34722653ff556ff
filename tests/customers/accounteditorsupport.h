#pragma once
// The account editor's surroundings in tests: the options window as it reads it (the card
// processor, its address, the automatic account numbers, the font size and the location
// database), and the editor opened on an account as the account list opens it.
#include "frmAccounts.h"
#include "frmAddAccount.h"

#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

inline QWidget* AccountEditorOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    (new QLineEdit("IP|127.0.0.1|26", options))->setObjectName("txtXChargeLocalTran");
    (new QCheckBox(options))->setObjectName("chkAutoAccount");
    (new QLineEdit("10", options))->setObjectName("txtFontSize");
    (new QLineEdit(options))->setObjectName("txtLocationDB");
    return options;
}

inline QPointer<frmAddAccount> OpenAccount(const QString& id)
{
    gstrAccountEditMode = "U";
    gstrAccountID = id;
    QPointer<frmAddAccount> w = new frmAddAccount;
    w->show();
    return w;
}
