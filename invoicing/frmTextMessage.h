#pragma once
// "e-Invoice Message Definition": the editor of EmailMessage.htm. Without a file it
// opens on the defaults; Close (Escape, the title bar) asks before leaving a change or a
// message never saved.
#include "modEmailMessage.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmTextMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmTextMessage(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QList<QLineEdit*> signature; // Text3 to Text9
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdClose = nullptr;

    EmailMessageBoxes Boxes() const;
    void SetBoxes(const EmailMessageBoxes& boxes);

    void cmdSave_Click();
    void cmdDefault_Click();
    // Escape and the title bar count as Close.
    void reject() override;

private:
    EmailMessageBoxes m_saved; // the boxes as read or last written
};
