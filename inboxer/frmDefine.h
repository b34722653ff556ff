#pragma once
// "Define Email Fields": the headings of the reservation e-mail in mail order. The list box
// is the working copy; SAVE rewrites ClientHeadings from it.
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmDefine : public QWidget {
    Q_OBJECT
public:
    explicit frmDefine(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtADD = nullptr;
    QListWidget* lstClientFields = nullptr;
    QPushButton* cmdADD = nullptr;
    QPushButton* cmdDELETE = nullptr;
    QPushButton* cmdUP = nullptr;
    QPushButton* cmdDOWN = nullptr;
    QPushButton* cmdSave = nullptr;

    void cmdADD_Click();
    void cmdDELETE_Click();
    void cmdUP_Click();
    void cmdDOWN_Click();
    void cmdSave_Click();

private:
    void Form_Load();
    void move(int by);
};
