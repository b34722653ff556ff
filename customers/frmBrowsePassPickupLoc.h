#pragma once
// The passenger list: maintenance (search, add, edit, delete, print the address book) or,
// with gstrPickMode "SELECT", a picker whose double-click hands back the passenger in
// gstrPassengerName ("Last, First"), gstrPassengerInfo (address) and gstrPassengerID.
// Closing unloads it, so each opening starts with empty filters.
#include "passpickupbrowser.h"

class QLineEdit;
class QPushButton;

class frmBrowsePassPickupLoc : public PassPickupBrowser {
    Q_OBJECT
public:
    explicit frmBrowsePassPickupLoc(QWidget* parent = nullptr);

    QLineEdit* txtLastName;
    QLineEdit* txtAccountID;
    QPushButton* cmdAccounts;
    QLineEdit* txtAddressFilter;
    QLineEdit* txtPhone;

    void SearchPassengers();
    void cmdAccounts_Click();
    void cmdAdd_Click();
    void cmdClose_Click();
    void CustomGrid1_DblClick();

protected:
    void Search() override { SearchPassengers(); }
    SeenRow ListedRow(int row) const override;

private:
    void Form_Load();
};
