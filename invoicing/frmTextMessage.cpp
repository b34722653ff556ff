/*
 * Edits the parts of the e-invoice message: a greeting, a body and the signature lines. Boxes and
 * SetBoxes carry the text between the widgets and one EmailMessageBoxes value, which is what gets
 * read, written and compared. The copy in m_saved is the measure of whether anything changed, and
 * reject uses it to decide whether to ask before closing.
 */
#include "frmTextMessage.h"

#include "formcontrols.h"
#include "globals.h"
#include "msgbox.h"
#include "translateform.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmTextMessage::frmTextMessage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTextMessage"));
    setWindowTitle(QStringLiteral("e-Invoice Message Definition"));
    Text1 = NewBox(this, "Text1");
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMinimumHeight(140);
    // Makes seven boxes, Text3 to Text9, held as signature[0] to signature[6]. Boxes and SetBoxes
    // keep them at positions 2 to 8, after the greeting at 0 and the body at 1.
    for (int box = 3; box <= 9; ++box)
        signature << NewBox(this, QByteArray("Text" + QByteArray::number(box)).constData());
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdDefault = NewButton(this, "cmdDefault", QStringLiteral("&Defaults"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Salutation / Greeting"), Text1);
    form->addRow(QStringLiteral("Message"), Text2);
    form->addRow(QStringLiteral("Signature"), signature[0]);
    for (int box = 1; box < signature.size(); ++box)
        form->addRow(QString(), signature[box]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ cmdSave, cmdDefault, cmdClose }));
    resize(560, sizeHint().height());

    connect(cmdSave, &QPushButton::clicked, this, &frmTextMessage::cmdSave_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &frmTextMessage::cmdDefault_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    SetBoxes(EmailMessageExists() ? ReadEmailMessage() : DefaultEmailMessage());
    // Taken back from the widgets rather than from the text read, so any change the widgets make
    // to it does not count as an edit.
    m_saved = Boxes();
    TranslateForm(this, gstrLanguage);
}

EmailMessageBoxes frmTextMessage::Boxes() const
{
    EmailMessageBoxes boxes;
    boxes[0] = Text1->text();
    // The editor separates lines with \n while the stored message uses \r\n; SetBoxes does the
    // reverse. The two must stay a pair, or an untouched message would differ from m_saved.
    boxes[1] = Text2->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    for (int box = 0; box < signature.size(); ++box)
        boxes[box + 2] = signature[box]->text();
    return boxes;
}

void frmTextMessage::SetBoxes(const EmailMessageBoxes& boxes)
{
    Text1->setText(boxes[0]);
    Text2->setPlainText(QString(boxes[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (int box = 0; box < signature.size(); ++box)
        signature[box]->setText(boxes[box + 2]);
}

// A failed write leaves the window open and m_saved as it was, so closing still offers to save.
void frmTextMessage::cmdSave_Click()
{
    if (!WriteEmailMessage(Boxes())) {
        MsgBox(kEmailMessageFile + QStringLiteral(" could not be written."), vbOKOnly | vbCritical,
            QStringLiteral("Error"));
        return;
    }
    m_saved = Boxes();
    // Closes through accept, which does not pass through reject, so no question follows a save.
    accept();
}

// Fills the boxes only; the file keeps its old text until Save.
void frmTextMessage::cmdDefault_Click()
{
    SetBoxes(DefaultEmailMessage());
}

// Escape and the title bar count as Close: a change, or a message never saved, is offered
// for saving first.
void frmTextMessage::reject()
{
    // Checked apart from the comparison: with no file the boxes open on the defaults and equal
    // m_saved, yet nothing is stored.
    const bool stored = EmailMessageExists();
    if (!stored || Boxes() != m_saved) {
        const VbMsgBoxResult answer = MsgBox(stored
                ? QStringLiteral("Save the changes to the e-mail message?")
                : QStringLiteral("Save this e-mail message? Without it the e-invoices go out "
                                 "without a message text."),
            vbYesNoCancel | vbQuestion, windowTitle());
        if (answer == vbCancel)
            return;
        if (answer == vbYes) {
            cmdSave_Click(); // closes once written
            return;
        }
    }
    // Reached when nothing needs saving or the answer was No. The base version is named because a
    // plain reject() would call this method again.
    QDialog::reject();
}
