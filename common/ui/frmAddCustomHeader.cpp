/*
 * Takes a header name and value and appends them as a two-column row to a tree found by object
 * name under the parent window. The parent is therefore the only link to the caller, and Cancel
 * leaves the tree untouched.
 */
#include "frmAddCustomHeader.h"

#include "formcontrols.h"
#include "msgbox.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

frmAddCustomHeader::frmAddCustomHeader(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAddCustomHeader"));
    setWindowTitle(QStringLiteral("Add Custom Header"));
    txtName = NewBox(this, "txtName");
    txtValue = NewBox(this, "txtValue");
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Value"), txtValue);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ cmdOK, cmdCancel }));
    resize(380, sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmAddCustomHeader::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddCustomHeader::cmdOK_Click()
{
    // A name of spaces counts as blank, but a name that passes goes into the row untrimmed. An
    // empty value is accepted.
    if (txtName->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Can't add blank header"), vbOKOnly, QStringLiteral("Error"));
        return;
    }
    if (auto* list = parentWidget() ? parentWidget()->findChild<QTreeWidget*>(
                                          QStringLiteral("lvwCustomHeaders"))
                                    : nullptr)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList { txtName->text(), txtValue->text() }));
    // Reached even when no parent or matching tree was found; the dialog then closes with no row
    // added.
    accept();
}
