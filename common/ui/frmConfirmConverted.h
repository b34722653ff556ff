#pragma once
// The wait box: shown modeless while a long step runs; the caller sets Label1.
#include <QDialog>

class QLabel;

class frmConfirmConverted : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirmConverted(QWidget* parent = nullptr);

    QLabel* Label1;
};
