/*
 * Takes six browse windows in turn through one cycle: load with the data service running, refresh
 * with it stopped, refresh again after a restart. Lists() describes each window through lambdas
 * that cast a plain QWidget back to its class, so the single test body works for all of them. The
 * windows share the company database filled in initTestCase and the process-wide record of message
 * boxes, which is cleared before each outage.
 */
#include "Tessalin.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "flexgrid.h"
#include "frmAccounts.h"
#include "frmBrowsePassPickupLoc.h"
#include "frmBrowsePointsOfInterest.h"
#include "frmBrowseReservations.h"
#include "frmEditAirlines.h"
#include "frmLocations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QWidget* OfflineOptionsWindow()
{
    // gstrCompanyID is read when the window is built, not when this factory is registered.
    return NewOptionsStub({ { "txtFontSize", "10" }, { "txtGridRowHeight", "300" },
                              { "txtLocationDB", gstrCompanyID }, { "txtCurrencySymbol", "$" },
                              { "txtCompanyHashID", "" } },
        { "chkSuppressRealtimeDispatchGet" });
}

// One landed list: how it is opened and refreshed, what it shows and where it says why.
struct List {
    const char* name;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> refresh;
    std::function<int(QWidget*)> rows;
    std::function<QString(QWidget*)> said; // empty: a message box
};

// An unchecked cast: the widget must come from the open function of the same List entry.
template <class W> W* As(QWidget* w)
{
    return static_cast<W*>(w);
}

QList<List> Lists()
{
    // One row is taken off for the heading, so Rows() of 2 means 1 record.
    const auto gridRows = [](const GridView* grid) { return grid->Rows() - 1; };
    return {
        { "accounts", [] { return new frmAccounts; },
            [](QWidget* w) { As<frmAccounts>(w)->cmdFetch_Click(); },
            [=](QWidget* w) { return gridRows(As<frmAccounts>(w)->grdAccounts); },
            [](QWidget* w) {
                auto* label = As<frmAccounts>(w)->lblMessage;
                // A hidden label counts as saying nothing, whatever text it still holds.
                // isVisibleTo(w) gives the right answer without showing the window, which
                // isVisible() would not.
                return label->isVisibleTo(w) ? label->text() : QString();
            } },
        { "passengers", [] { return new frmBrowsePassPickupLoc; },
            [](QWidget* w) { As<frmBrowsePassPickupLoc>(w)->cmdRefresh_Click(); },
            [=](QWidget* w) { return gridRows(As<frmBrowsePassPickupLoc>(w)->CustomGrid1); }, {} },
        { "landmarks", [] { return new frmBrowsePointsOfInterest; },
            [](QWidget* w) { As<frmBrowsePointsOfInterest>(w)->cmdRefresh_Click(); },
            [=](QWidget* w) { return gridRows(As<frmBrowsePointsOfInterest>(w)->CustomGrid1); },
            {} },
        { "regions", [] { return new frmLocations; },
            [](QWidget* w) { As<frmLocations>(w)->cmdFetch_Click(); },
            [=](QWidget* w) { return gridRows(As<frmLocations>(w)->CustomGrid1); },
            [](QWidget* w) { return As<frmLocations>(w)->StatusBar1->currentMessage(); } },
        { "airlines", [] { return new frmEditAirlines; },
            [](QWidget* w) { As<frmEditAirlines>(w)->Form_Load(); },
            [=](QWidget* w) { return gridRows(As<frmEditAirlines>(w)->CustomGrid1); }, {} },
        { "reservations",
            [] {
                auto* list = new frmBrowseReservations;
                // With both bounds cleared, the reservation of 3/10/2026 is listed whatever range
                // the window starts with.
                list->txtFilterEventDate->clear();
                list->txtFilterEventDateTO->clear();
                return list;
            },
            [](QWidget* w) { As<frmBrowseReservations>(w)->RefreshReservationGrid(); },
            [=](QWidget* w) { return gridRows(As<frmBrowseReservations>(w)->CustomGrid1); },
            [](QWidget* w) { return As<frmBrowseReservations>(w)->PanelText(1); } },
    };
}

} // namespace

// Every landed list with the data service stopped and started again.
class TestListsOffline : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({ { 13, "Records:" }, { 21, "Warning" } });
        // The clock stands on the event date of the reservation inserted below, so the result does
        // not depend on the day of the run.
        SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
        RegisterWindow("frmOptions", OfflineOptionsWindow);
        Run("INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) "
            "VALUES ('A1', 'Ann', 'Lee', 'Y')");
        Run("INSERT INTO PassPickupLocation (PassengerID, FirstName, LastName, SearchType) "
            "VALUES ('301', 'Pat', 'Rider', ' ')");
        Run("INSERT INTO PassPickupLocation (PassengerID, FirstName, LastName, SearchType) "
            "VALUES ('302', 'Arena', '', 'P')");
        Run("INSERT INTO AirlineMaster VALUES ('North Air', 'NA')");
        Run("INSERT INTO Reservations (ID, EventDate, AccountID) VALUES (5, #3/10/2026#, 'A1')");
    }

    void listsKeepTheirRowsAndSaySo()
    {
        for (const List& list : Lists()) {
            // Each pass owns its window, so it is destroyed before the next one opens, also when a
            // check fails and returns early.
            const std::unique_ptr<QWidget> window(list.open());
            list.refresh(window.get());
            const int rows = list.rows(window.get());
            // Without at least one record, the comparisons below would also pass for a list that
            // the outage had emptied.
            QVERIFY2(rows >= 1, list.name);

            service.stop();
            msgbox::ClearShown();
            msgbox::QueueAnswer(vbOK);
            list.refresh(window.get());
            QVERIFY2(list.rows(window.get()) == rows, list.name);
            // value(0) yields an empty string when no box came up, so the comparison below fails
            // with a readable difference.
            const QString said
                = list.said ? list.said(window.get()) : msgbox::ShownPrompts().value(0);
            QCOMPARE(said, "The data service at http://" + service.host() + " cannot be reached.");
            if (!list.said) {
                // A second failure in a row is not asked again (the list may load on each
                // activation, and the box closing activates it).
                list.refresh(window.get());
                QCOMPARE(msgbox::Shown().size(), 1);
            }

            // The old data directory is passed in so that the restarted service serves the rows
            // inserted in initTestCase.
            QVERIFY(service.start(service.dataDir()));
            list.refresh(window.get());
            QVERIFY2(list.rows(window.get()) == rows, list.name);
            // The complaint must vanish from the window after a good refresh; a message box leaves
            // nothing behind to look at.
            if (list.said)
                QVERIFY2(!list.said(window.get()).contains("cannot be reached"), list.name);
        }
    }
};

TAVELLE_TEST_MAIN(TestListsOffline)
#include "tst_listsoffline.moc"
