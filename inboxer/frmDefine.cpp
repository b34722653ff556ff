/*
 * Lets the user edit the ordered list of email field headings and saves it to the inboxer's
 * database. The constructor builds the widgets, connects them and then fills the list from the
 * stored headings. Adding, deleting and moving change only the list widget; nothing is stored
 * until SAVE writes all rows in their shown order.
 */
#include "frmDefine.h"

#include "formcontrols.h"
#include "inboxerwindows.h"
#include "modInboxerSettings.h"
#include "modInboxerSetup.h"
#include "msgbox.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmDefine::frmDefine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDefine"));
    setWindowTitle(QStringLiteral("Define Email Fields"));
    Label1 = new QLabel(QStringLiteral(
        "Enter ALL the field headers from the email one by one.  Please include all separator "
        "characters such as the colon, hyphen, etc (eg. Company:).  NOTE: Enter the fields as "
        "they appear in the email - first from LEFT to RIGHT, then TOP to BOTTOM."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    txtADD = NewBox(this, "txtADD");
    lstClientFields = new QListWidget(this);
    lstClientFields->setObjectName(QStringLiteral("lstClientFields"));
    cmdADD = NewButton(this, "cmdADD", QStringLiteral("ADD"));
    cmdDELETE = NewButton(this, "cmdDELETE", QStringLiteral("DELETE"));
    cmdUP = NewButton(this, "cmdUP", QStringLiteral("UP"));
    cmdDOWN = NewButton(this, "cmdDOWN", QStringLiteral("DOWN"));
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("SAVE"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdADD, cmdDELETE, cmdUP, cmdDOWN, cmdSave })
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(txtADD, 1, 0);
    layout->addWidget(lstClientFields, 2, 0);
    layout->addLayout(buttons, 1, 1, 2, 1);
    // Integer division: 500 by 433 pixels.
    setMinimumSize(7500 / 15, 6500 / 15);

    connect(cmdADD, &QPushButton::clicked, this, &frmDefine::cmdADD_Click);
    connect(txtADD, &QLineEdit::returnPressed, this, &frmDefine::cmdADD_Click);
    connect(cmdDELETE, &QPushButton::clicked, this, &frmDefine::cmdDELETE_Click);
    connect(cmdUP, &QPushButton::clicked, this, &frmDefine::cmdUP_Click);
    connect(cmdDOWN, &QPushButton::clicked, this, &frmDefine::cmdDOWN_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDefine::cmdSave_Click);
    // Comes last, since it fills the list created above.
    Form_Load();
}

void frmDefine::Form_Load()
{
    lstClientFields->addItems(ListedHeadings());
}

void frmDefine::cmdADD_Click()
{
    const QString text = txtADD->text();
    // Trimmed only for this test: a text of blanks is ignored, any other is added with its spaces
    // as typed.
    if (vb::LTrim(text).isEmpty())
        return;
    // The current item need not be selected, so both are checked. With row 2 selected the new
    // heading goes in at row 3, otherwise at the end; it is then selected itself, so headings
    // typed one after another keep their order.
    const int selected = lstClientFields->currentItem() && lstClientFields->currentItem()->isSelected()
        ? lstClientFields->currentRow()
        : -1;
    const int at = selected >= 0 ? selected + 1 : lstClientFields->count();
    lstClientFields->insertItem(at, text);
    lstClientFields->setCurrentRow(at);
    txtADD->clear();
    txtADD->setFocus();
}

void frmDefine::cmdDELETE_Click()
{
    QListWidgetItem* item = lstClientFields->currentItem();
    if (!item || !item->isSelected())
        return;
    // takeItem hands over ownership, so the item must be deleted here.
    delete lstClientFields->takeItem(lstClientFields->row(item));
    // Qt makes a neighbour current after a removal; clearing it keeps a second click from deleting
    // that one too.
    lstClientFields->clearSelection();
    lstClientFields->setCurrentRow(-1);
}

void frmDefine::move(int by)
{
    QListWidgetItem* item = lstClientFields->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = lstClientFields->row(item);
    const int to = row + by;
    if (to < 0 || to >= lstClientFields->count())
        return;
    // The item is taken out before the insert runs, so the target row needs no correction: in A,
    // B, C moving A down leaves B, C and puts A in at 1, giving B, A, C.
    lstClientFields->insertItem(to, lstClientFields->takeItem(row));
    // Selected again, so repeated clicks keep moving the same heading.
    lstClientFields->setCurrentRow(to);
}

void frmDefine::cmdUP_Click()
{
    move(-1);
}

void frmDefine::cmdDOWN_Click()
{
    move(1);
}

void frmDefine::cmdSave_Click()
{
    QStringList headings;
    for (int i = 0; i < lstClientFields->count(); ++i)
        headings << lstClientFields->item(i)->text();
    // The confirmation is shown only if SaveHeadings did not throw. After an error the list stays
    // as edited, so the user can press SAVE again.
    try {
        SaveHeadings(InboxerDb(), headings);
        TellSetupSaved(QStringLiteral("The email fields have been saved (%1).").arg(headings.size()));
    } catch (const VbError& error) {
        MsgBox(error.displayText(), vbOKOnly | vbExclamation);
    }
}
