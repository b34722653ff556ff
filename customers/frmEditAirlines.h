#pragma once
// "Edit Airlines": the reference list that the reservation editor offers in its flight
// box; its rows are written by modAirlines.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tessalin;

class frmEditAirlines : public QDialog {
    Q_OBJECT
public:
    explicit frmEditAirlines(QWidget* parent = nullptr);

    Tessalin* CustomGrid1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtAirline = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtCode = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void CustomGrid1_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

private:
    // Tells a list that did not come back, unless the caller has told a failure already.
    void LoadAirlines(bool tellFailure = true);
    // Deletes the rows of oldName, then inserts the boxes' airline; a step that was not
    // carried out is shown.
    void ReplaceAirline(const QString& oldName, bool rename);
    QString SelectedName() const;
};
