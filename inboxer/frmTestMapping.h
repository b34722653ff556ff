#pragma once
// "Mapping Test": a pasted reservation e-mail cut with the saved headings and mapping as the
// download would, each mapped field's value shown; on request a test reservation from it.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Tessalin;

class frmTestMapping : public QWidget {
    Q_OBJECT
public:
    explicit frmTestMapping(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    Tessalin* CustomGrid1 = nullptr;
    QCheckBox* chkCreateReservation = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdSAVE = nullptr;
    QPushButton* cmdClose = nullptr;

    void SetUpTestGrid();
    void cmdRun_Click();
    void cmdSAVE_Click();
    void cmdClose_Click();
    void CreateTestReservation();

private:
    void Form_Load();
};
