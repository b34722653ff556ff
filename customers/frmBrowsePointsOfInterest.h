#pragma once
// The landmark list, searched each time it becomes the active window. With gstrPickMode
// "SELECT" a double-click hands back the place in gstrPassengerName and "address, city"
// in gstrPassengerInfo; Close hands back an empty gstrPassengerInfo.
#include "passpickupbrowser.h"

class QLineEdit;
class QPushButton;

class frmBrowsePointsOfInterest : public PassPickupBrowser {
    Q_OBJECT
public:
    explicit frmBrowsePointsOfInterest(QWidget* parent = nullptr);

    QLineEdit* txtLastName;
    QLineEdit* txtAddressFilter;

    void SearchLandmarks();
    void Form_Activate();
    void cmdAdd_Click();
    void cmdClose_Click();
    void CustomGrid1_DblClick();

protected:
    bool event(QEvent* event) override;
    void Search() override { SearchLandmarks(); }
    SeenRow ListedRow(int row) const override;

private:
    void Form_Load();
};
