#pragma once
// The wait box shown while a saved invoice is sent again.
#include <QDialog>

class QLabel;

class frmResendInvoice : public QDialog {
    Q_OBJECT
public:
    explicit frmResendInvoice(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};
