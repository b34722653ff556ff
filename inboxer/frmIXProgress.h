#pragma once
// The only window of the download run that is seen: it stands while the mailbox is read.
#include <QWidget>

class QLabel;

class frmIXProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmIXProgress(QWidget* parent = nullptr);

    QLabel* lblMessage = nullptr;
};
