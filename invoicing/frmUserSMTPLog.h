#pragma once
// The user's summary of the e-invoices of the last batch run (UserSMTP.log), shown when
// the run has mailed documents.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class frmUserSMTPLog : public QDialog {
    Q_OBJECT
public:
    explicit frmUserSMTPLog(QWidget* parent = nullptr);

    QPlainTextEdit* txtUserSMTPLog = nullptr;
    QPushButton* cmdClose = nullptr;
};
