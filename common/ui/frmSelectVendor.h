#pragma once
// The record picker: vehicles ("VEH"), employee drivers ("E") or every driver and
// vendor (empty) in a searchable list grid, by gstrPickType. The pick goes back in
// gstrPickedVendor: the vehicle code, or the person as "First Last"; "" after Cancel.
#include <QDialog>
#include <QString>

// The record picker's hand-over: the list kind ("VEH", "E" or empty) and the pick.
extern QString gstrPickType;
extern QString gstrPickedVendor;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tessalin;

// The one way to pick a driver or vehicle: sets gstrPickType and shows a fresh registered
// "frmSelectVendor" modally; the pick, "" after Cancel. "frmSelectVendor" is registered
// as common_ui loads.
QString PickVendor(const QString& pickType);
// The pick into an editable list or a text box; after Cancel the box keeps its text. True
// after a pick. Either way the box's window is brought back to the front.
bool PickVendorInto(const QString& pickType, QComboBox* box);
bool PickVendorInto(const QString& pickType, QLineEdit* box);

// The list's statement for a pick type.
QString SelectVendorQuery(const QString& pickType);
// Whether a row stays visible for the search text: its columns 1..5 joined contain it,
// case aside; an empty search keeps every row.
bool SelectVendorRowMatches(const QStringList& columns, const QString& searchText);

class frmSelectVendor : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectVendor(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txtSearchText;
    Tessalin* CustomGrid1;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

    void txtSearchText_Change();
    void CustomGrid1_DblClick();
    void cmdOK_Click();
    void cmdClose_Click();

private:
    void Form_Load();
    void pickCurrentRow();
};
