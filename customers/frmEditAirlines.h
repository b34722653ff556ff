#pragma once
// "Edit Airlines": the reference list that the reservation editor offers in its flight
// box. Rows are replaced and deleted by name (AirlineMaster: Airline, Code).
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tessalin;

// Names and codes are kept free of apostrophes.
QString AirlineText(const QString& text);
QString AirlinesSQL();
QString AirlineDeleteSQL(const QString& name);
QString AirlineInsertSQL(const QString& name, const QString& code);
// Replaces the rows named oldName by one of name and code, in one unit; a rename only while
// a row of oldName is still there (Gone: changed or deleted on another station).
enum class AirlineWrite { Written, Gone, Failed };
AirlineWrite ReplaceAirlineRows(
    const QString& oldName, const QString& name, const QString& code, bool rename);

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
