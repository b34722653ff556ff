#pragma once
// The four steps of an order's life, each opening its window.
#include <QDialog>

class QCheckBox;
class QPushButton;

class frmOverview : public QDialog {
    Q_OBJECT

public:
    explicit frmOverview(QWidget* parent = nullptr);

    QPushButton* cmdCreateReservation = nullptr;
    QPushButton* cmdSettle = nullptr;
    QPushButton* cmdCreateInvoice = nullptr;
    QPushButton* cmdReceivePayment = nullptr;
    QPushButton* cmdWatchVideo = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkDontShowAgain = nullptr;
};
