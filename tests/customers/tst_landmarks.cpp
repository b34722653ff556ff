/*
 * Drives the landmark browser and editor windows against a data service and checks what they put
 * in the grid, in the global variables and in the PassPickupLocation table. initTestCase stores
 * two landmarks and one passenger, and the later tests share them. Qt Test runs the slots in
 * declared order, which matters here: the browser test expects record 203 to be a passenger, and
 * editorSavesTheLandmarkValues later turns it into a landmark. The windows take their input from
 * globals such as gstrPickMode and gstrEditRecordID, so each test sets these before it builds its
 * window.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "customerwindows.h"
#include "frmAddPointsOfInterest.h"
#include "frmBrowsePointsOfInterest.h"
#include "globals.h"
#include "httpclient.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Reads the company's table directly, so a check does not depend on what a window displays. Result
// cells count from 1: row(1, 1) is the first column of the first row.
QueryResult LandmarkRows(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    return rows;
}

// Looks for a record number in column 1, which the browser keeps hidden. Row 0 holds the headings,
// so the search starts at 1 and a return of 0 can mean "not listed".
int LandmarkRowOf(Tessalin* grid, const QString& id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == id)
            return r;
    return 0;
}

} // namespace

// The landmark editor and browser on the real data service.
class TestLandmarks : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        RegisterCustomerWindows();
        // One structure is reused for all three records, so a field keeps its value until it is
        // set again. Record 201 is saved before any city is set, which the browser test relies on;
        // 203 inherits the address and city of 202.
        PassPickupFields f;
        f.firstName = "Harbour Hotel";
        f.address = "1 Front St";
        QCOMPARE(SavePassPickupRecord(PassPickupKind::Landmark, "201", f, false), KeyedSave::Saved);
        f.firstName = "Arena";
        f.address = "40 Bay St";
        f.city = "Toronto";
        QCOMPARE(SavePassPickupRecord(PassPickupKind::Landmark, "202", f, false), KeyedSave::Saved);
        // The first name also matches a search for "harbour", so when 203 is absent from the
        // browser it is because of its kind and not its name.
        f.firstName = "Harbour";
        f.lastName = "Passenger";
        QCOMPARE(SavePassPickupRecord(PassPickupKind::Passenger, "203", f, false), KeyedSave::Saved);
    }

    void browserSearchesWhenActivatedAndHandsBackAddressAndCity()
    {
        gstrPickMode = "SELECT";
        QPointer<frmBrowsePointsOfInterest> w = new frmBrowsePointsOfInterest;
        // Before it is activated the grid has at most its heading row, so the rows checked below
        // come from the activation.
        QCOMPARE(w->CustomGrid1->Rows() <= 1, true);
        w->txtLastName->setText("harbour");
        // The event is sent by hand because the window is not shown yet. sendEvent returns after
        // the handler has run, and the grid is read straight away, so the search must be complete
        // by then.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        Tessalin* grid = w->CustomGrid1;
        QCOMPARE(grid->TextMatrix(1, 1), QString("201"));
        QCOMPARE(LandmarkRowOf(grid, "203"), 0); // passengers never list here
        QCOMPARE(grid->ColWidth(1), 0);
        QCOMPARE(grid->TextMatrix(0, 2), QString("Place"));

        w->show();
        grid->setRow(1);
        w->CustomGrid1_DblClick();
        QCOMPARE(gstrPassengerName, QString("Harbour Hotel"));
        QCOMPARE(gstrPassengerInfo, QString("1 Front St, ")); // no city: the comma stays
        QCOMPARE(gstrPickMode, QString());
        // A closed window may have deleted itself, so the QPointer is tested for null before the
        // window is asked whether it is visible.
        QVERIFY(w.isNull() || !w->isVisible());
    }

    // The place and address columns take the room the short columns leave: a long name is
    // whole, nothing runs past the grid.
    void longPlaceIsWholeBesideEmptyRoom()
    {
        PassPickupFields f;
        f.firstName = "Northgate International Convention Centre";
        f.address = "1200 Harbourfront Boulevard West";
        QCOMPARE(SavePassPickupRecord(PassPickupKind::Landmark, "299", f, false), KeyedSave::Saved);
        gstrPickMode = "";
        frmBrowsePointsOfInterest w;
        w.txtLastName->setText("northgate");
        w.resize(900, 520);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Tessalin* grid = w.CustomGrid1;
        // Retries, because the rows need not be there at the moment the window is exposed. Record
        // 299 must be in row 1, directly below the headings.
        QTRY_COMPARE(LandmarkRowOf(grid, "299"), 1);
        const QFontMetrics metrics(grid->font());
        // Text widths depend on the font of the machine, so the columns are compared with measured
        // text and not with fixed pixel counts.
        QTRY_VERIFY2(grid->columnWidth(2) > metrics.horizontalAdvance(f.firstName)
                && grid->columnWidth(3) > metrics.horizontalAdvance(f.address),
            qPrintable(QString("%1 and %2 wide").arg(grid->columnWidth(2)).arg(grid->columnWidth(3))));
        // Adds up the visible columns only. The viewport is the area inside the frame and scroll
        // bars, so a sum no larger than its width means that no column is cut off or needs
        // scrolling.
        int widths = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            widths += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        QVERIFY(widths <= grid->viewport()->width());
        QCOMPARE(grid->ColWidth(1), 0); // the record number stays hidden
        w.close();
    }

    void closeHandsBackNothing()
    {
        gstrPickMode = "SELECT";
        // A value is put in first so that the check proves closing clears it; an empty string
        // could simply have been left from before.
        gstrPassengerInfo = "before";
        QPointer<frmBrowsePointsOfInterest> w = new frmBrowsePointsOfInterest;
        w->show();
        w->cmdClose->click();
        QCOMPARE(gstrPassengerInfo, QString());
        QCOMPARE(gstrPickMode, QString());
    }

    void editorSavesTheLandmarkValues()
    {
        // Saved over a passenger's number, the row becomes a landmark with blank
        // account and last name.
        gstrEditRecordID = "203";
        QPointer<frmAddPointsOfInterest> w = new frmAddPointsOfInterest;
        QCOMPARE(w->txtFirstName->text(), QString("Harbour"));
        w->txtContactInfo[5]->setText("4165550000");
        // Called directly in place of moving the focus. The ten typed digits are expected in the
        // table as 416-555-0000.
        w->txtContactInfo_LostFocus(5);
        w->txtContactInfo[7]->setText("desk@example.com");
        w->show();
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        const QueryResult row
            = LandmarkRows("SELECT Company, LastName, FirstName, Telephone, Email, "
                           "SearchType, UserDefinedRef3, UserDefinedRef7, Notes FROM "
                           "PassPickupLocation WHERE PassengerID = '203'");
        // Blank fields are stored as a single space, except UserDefinedRef3, which must come back
        // empty. The two are different strings to QCOMPARE, so a change in how blanks are written
        // shows up here.
        QCOMPARE(row(1, 1), QString(" "));
        QCOMPARE(row(1, 2), QString(" "));
        QCOMPARE(row(1, 3), QString("Harbour"));
        QCOMPARE(row(1, 4), QString("416-555-0000"));
        QCOMPARE(row(1, 5), QString("desk@example.com"));
        QCOMPARE(row(1, 6), QString("P"));
        QCOMPARE(row(1, 7), QString());
        QCOMPARE(row(1, 8), QString(" "));
        QCOMPARE(row(1, 9), QString(" "));
    }

    void emptyPlaceIsRefused()
    {
        gstrEditRecordID = "0";
        QPointer<frmAddPointsOfInterest> w = new frmAddPointsOfInterest;
        // With record "0" the editor already shows a new number before anything is saved. It is
        // kept here to check that the refused save stores no row, and that the second OK stores
        // the place under the same number.
        const QString id = w->txtAccountID->text();
        QVERIFY(!id.isEmpty());
        w->show();
        // Three spaces are not an empty string, so this also checks that a place made only of
        // blanks is refused.
        w->txtFirstName->setText("   ");
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFirstName->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(!PassPickupExists(id));
        // With a place and every address box empty it is stored and listed.
        w->txtFirstName->setText("Empty Place");
        w->cmdOK->click();
        QVERIFY(PassPickupExists(id));
        frmBrowsePointsOfInterest list;
        list.cmdRefresh->click();
        QVERIFY(LandmarkRowOf(list.CustomGrid1, id) > 0);
    }

    // Add, then OK: the list comes back with the new place and no warning, also when the
    // browser is activated again while the list after the save is still loading.
    void addedLandmarkListsWithoutAWarning()
    {
        gstrPickMode.clear();
        frmBrowsePointsOfInterest list;
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTimer activateMidway;
        bool activated = false;
        QObject::connect(&activateMidway, &QTimer::timeout, [&] {
            // The timer ticks every millisecond but acts once, at the first tick that finds a
            // request under way.
            if (activated || !httpclient::IsBusy())
                return;
            // Set before the event is sent, because handling the activation may run an event loop
            // in which the timer fires again.
            activated = true;
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&list, &activate);
        });
        QString id;
        // Registered before cmdAdd is clicked, since it has to act while the modal editor is open.
        // A QVERIFY that fails in here leaves only this lambda, not the test function.
        OnNextModal([&](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddPointsOfInterest*>(dialog);
            QVERIFY(editor);
            id = editor->txtAccountID->text();
            editor->txtFirstName->setText("Harbourview Pier");
            editor->cmdOK->click();
            // The desktop activates the list again as the editor closes.
            activateMidway.start(1);
        });
        msgbox::ClearShown();
        list.cmdAdd->click();
        activateMidway.stop();
        // Without this the test could pass although no activation ever met a running request.
        QVERIFY(activated);
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join("; ")));
        QVERIFY(LandmarkRowOf(list.CustomGrid1, id) > 0);
    }

    void failedSaveSaysSoAndKeepsTheWindow()
    {
        gstrEditRecordID = "202";
        QPointer<frmAddPointsOfInterest> w = new frmAddPointsOfInterest;
        w->show();
        w->txtFirstName->setText("Arena Renamed");
        const QString company = gstrCompanyID;
        // An unknown company makes the save fail. The real one is restored right after the click,
        // because LandmarkRows reads through the same global.
        gstrCompanyID = "NoSuchCompany";
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        w->cmdOK->click();
        gstrCompanyID = company;
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtFirstName->text(), QString("Arena Renamed"));
        QCOMPARE(LandmarkRows("SELECT FirstName FROM PassPickupLocation WHERE PassengerID = '202'")(
                     1, 1),
            QString("Arena"));
        // The failed save leaves the window open, so the test has to delete it.
        delete w;
    }
};

TAVELLE_TEST_MAIN(TestLandmarks)
#include "tst_landmarks.moc"
