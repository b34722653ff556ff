#pragma once
// The controls the mail windows share (the e-invoice sender, the dispatch mailer): the
// SMTP account (server and port, sender, authentication, masked password, SSL) and the
// attachment and custom-header lists with their Add and Remove buttons. A window derives
// from it, so the controls are its own members with their design names.
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QString;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class MailWindowControls {
public:
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtMailFrom = nullptr;
    QComboBox* cmbAuth = nullptr; // None, Login, Plain
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkSSL = nullptr;
    QTreeWidget* lvwAttachments = nullptr;
    QTreeWidget* lvwCustomHeaders = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdAddCustomHeader = nullptr;
    QPushButton* cmdRemoveCustomHeader = nullptr;

protected:
    // Creates the controls on the window and lays them out in one column; the window
    // connects the buttons.
    QVBoxLayout* BuildMailControls(QWidget* window);
};

// Appends a line to a status box and keeps the newest line in view.
void AppendStatusLine(QPlainTextEdit* box, const QString& line);
// The mail windows' handler of a send's errors: "Error 5: description" as a line of the
// status box, and *failed (when given) set.
std::function<void(int number, const QString& description)> StatusBoxMailErrors(
    QPlainTextEdit* box, bool* failed = nullptr);
