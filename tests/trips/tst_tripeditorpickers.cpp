#include "frmEdit.h"
#include "modInvoices.h"
#include "tripeditorfixture.h"
#include "tripwindows.h"
#include "windowcheck.h"

#include <QLineEdit>
#include <QPushButton>

class TestTripEditorPickers : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartTripEditorCompany(service));
        RegisterTripWindows();
        RegisterWindow("frmAccounts", [] { return new PlacedPickerDouble; });
    }

    // The account list opens by the account box wherever the editor stands, whole on the
    // screen: above the box at the screen's foot, moved left at its right edge.
    void accountListOpensByItsBox_data() { AddPickerPlaceRows(); }
    void accountListOpensByItsBox()
    {
        QFETCH(QPoint, boxAt);
        QFETCH(bool, below);
        gstrTripEditMode = "A";
        frmEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        MoveBoxTo(editor.txtAccountID, boxAt);
        const QString before = editor.txtAccountID->text();
        PlacedPickerDouble::shownAt = {};
        editor.cmdShowAcct->click();
        const QString fault = PickerNotByItsBox(editor.txtAccountID,
            QRect(PlacedPickerDouble::shownAt, PlacedPickerDouble::kSize), below);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(editor.txtAccountID->text(), before); // closed without a pick
    }
};

TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestTripEditorPickers)
#include "tst_tripeditorpickers.moc"
