#pragma once
// The splash window: product and version while the main window starts; hides itself after
// 3000 ms, at a key press or a click on either frame.
#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QDialog {
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QTimer* Timer1 = nullptr;

    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideSplash();
};
