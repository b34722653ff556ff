#include "Tessalin.h"
#include "bookscheck.h"
#include "boxscreen.h"
#include "faultproxy.h"
#include "flexgrid.h"
#include "frmBrowseReservations.h"
#include "frmDataEntry.h"
#include "frmEdit.h"
#include "httpclient.h"
#include "installation.h"
#include "modCommissionPayable.h"
#include "modConfirmStatus.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modReservations.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "tripeditorfixture.h"
#include "triprows.h"
#include "tripselection.h"
#include "tripwindows.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <memory>

namespace {

constexpr qint32 kListedJob = 5101;
const QString kListedDriver = "Jo Smith";

// The texts of the reservation list's actions, beside the trip editor's.
void LoadListMessages()
{
    LoadTripEditorOptions();
    gastrMessages[0] = "This reservation already has a trip. Settle it again?";
    gastrMessages[4] = "Delete this reservation?";
    gastrMessages[6] = "The reservation was deleted.";
    gastrMessages[23] = "Reservations";
}

int ListedRowOf(const Tessalin* grid, qint32 id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == QString::number(id))
            return r;
    return 0;
}

// The trip editor that the list's Settle opens, saved at once with the tag in its notes;
// what it showed is kept for the answer.
QString gSettleTag;
QStringList gSettleShown;
bool gSettleSaved = false;
int gEditorsOpened = 0;

// Saves once the editor shows in its own modal loop (not in a reply's wait of its set-up),
// then closes it.
void SaveShownEditor(frmEdit* editor)
{
    if (!editor->isVisible() || httpclient::IsBusy()) {
        QTimer::singleShot(5, editor, [editor] { SaveShownEditor(editor); });
        return;
    }
    editor->txtNotes->setText(gSettleTag);
    editor->txtFrom->setText(gSettleTag + " from");
    if (editor->cmdEdit->isEnabled())
        editor->cmdEdit_Click();
    gSettleSaved = !editor->isVisible();
    gSettleShown = msgbox::ShownPrompts();
    if (editor->isVisible())
        editor->reject();
}

void RegisterSavingTripEditor()
{
    RegisterWindow("frmEdit", [] {
        ++gEditorsOpened;
        auto* editor = new frmEdit;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, editor, [editor] { SaveShownEditor(editor); });
        return static_cast<QWidget*>(editor);
    });
}

// Settle on the list's row of id as a clerk clicks it: "settled" when the trip editor saved
// without a word, else what was shown.
QString SettleFromList(frmBrowseReservations& list, qint32 id, const QString& tag)
{
    const int r = ListedRowOf(list.CustomGrid1, id);
    if (r <= 0)
        return "not listed";
    list.CustomGrid1->setRow(r);
    list.CustomGrid1_Click();
    msgbox::ClearShown();
    gSettleTag = tag;
    gSettleSaved = false;
    gSettleShown.clear();
    list.SettleReservation();
    const QStringList shown = gSettleShown.isEmpty() ? msgbox::ShownPrompts() : gSettleShown;
    return gSettleSaved && shown.isEmpty() ? QString("settled") : "refused " + shown.join(" | ");
}

std::unique_ptr<frmBrowseReservations> ListedReservations()
{
    auto list = std::make_unique<frmBrowseReservations>();
    list->txtFilterEventDate->setText("05/01/2026");
    list->txtFilterEventDateTO->setText("05/31/2026");
    list->chkShowConvertedReserv->setChecked(true);
    list->RefreshReservationGrid();
    return list;
}

// The other station: "list" reads its reservation list; "settle <id> <tag>" settles that
// row from it; "open U<trip>" opens a stored trip in a trip editor, "save <tag>" types the
// tag and 10.00 more paid than it opened with and saves it ("note <tag>": paid as opened);
// "payable" puts the driver's commissions on a payable; "answer <id> <status>" takes in the
// driver's answer.
int RunListStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    LoadListMessages();
    LoadReservationStatuses();
    RegisterTripWindows();
    RegisterSavingTripEditor();
    std::unique_ptr<frmBrowseReservations> list;
    std::unique_ptr<frmEdit> kept;
    QString paidOpened;
    return ServeStation([&](const QString& line) -> QString {
        const QStringList words = line.split(' ');
        msgbox::ClearShown();
        if (line == "list") {
            list = ListedReservations();
            return QString("listed %1").arg(list->CustomGrid1->Rows() - 1);
        }
        if (words.value(0) == "settle")
            return list ? SettleFromList(*list, words.value(1).toInt(), words.value(2))
                        : QString("no list");
        if (words.value(0) == "open") {
            const QString number = words.value(1).mid(1);
            TripListSelection::selectedTripText = [number] { return number; };
            gstrTripEditMode = "U";
            kept = std::make_unique<frmEdit>();
            kept->show();
            paidOpened = kept->txtAmtPaid->text();
            return "opened " + kept->txtOrderNum->text();
        }
        if (words.value(0) == "save" || words.value(0) == "note") {
            kept->txtNotes->setText(words.value(1));
            kept->txtAmtPaid->setText(
                QString::number(vb::Val(paidOpened) + (words.value(0) == "save" ? 10 : 0)));
            kept->cmdEdit_Click();
            return msgbox::Shown().isEmpty() && !kept->isVisible()
                ? QString("saved")
                : "refused " + msgbox::ShownPrompts().join(" | ");
        }
        if (line == "payable") {
            const CommissionOutcome made = WriteCommissionPayable(
                { kListedDriver, "05/01/2026", "05/31/2026" }, "MM/DD/YYYY", QDate(2026, 6, 1), "Open");
            return made.kind == CommissionOutcome::Created ? QString("payable %1").arg(made.paymentId)
                                                           : "refused " + made.error;
        }
        if (words.value(0) == "answer") {
            ConfirmationAnswer answer;
            answer.reservationId = words.value(1).toInt();
            answer.status = words.mid(2).join(' ');
            const WriteUnit unit = WriteUnit::sendOne(ConfirmationStatusStatement(answer));
            return unit.outcome() == WriteUnit::Outcome::Done ? QString("answered")
                                                              : QString("not answered");
        }
        return "unknown " + line;
    });
}

QString CellOf(const QString& sql)
{
    return FirstRowCells(sql).value(0);
}

// Trips that name the job in their notes' tag, and the trip the reservation names.
int TripsStored()
{
    return CellOf("SELECT Count(*) FROM Invoices").toInt();
}

} // namespace

// Actions taken from a list read before another station changed the row: settle, delete
// and dispatch a reservation, delete a trip. Each is guarded by the row as listed.
class TestListedStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    void PrepareJob(qint32 trip = 0)
    {
        TripExec("DELETE FROM Invoices");
        TripExec("DELETE FROM Reservations");
        TripExec("DELETE FROM ARReceipts");
        TripExec("DELETE FROM APLedger");
        TripExec("DELETE FROM PaymentsHeader");
        TripExec(QString("INSERT INTO Reservations (ID, EventDate, AccountID, txtPickupTime1, "
                         "FinalDismiss, DriverID, UserDefinedRef3, UserDefinedRef4, "
                         "RelatedOrderNum, ConvertedToOrderYN, UserDefinedRef10, UserDefinedRef11) "
                         "VALUES (%1, #05/03/2026#, 'ACME', '09:00', '11:00', '%2', 'A Region', "
                         "'50', %3, 'N', ' ', 'Order Created')")
                     .arg(kListedJob)
                     .arg(kListedDriver)
                     .arg(trip));
    }

    // An open trip of the driver: 250.00 with a commission of 25.50.
    qint32 AddOpenTrip()
    {
        TripRow row;
        row.Date = 20260503;
        row.AccountID = "ACME";
        row.PickupTime = "09:00";
        row.DismissTime = "11:00";
        row.Region = "A Region";
        row.RegionRate = "250";
        row.Amount = 250;
        row.TotalAmount = 250;
        row.AmtOutstanding = "250";
        row.AmtPaid = "0";
        row.DriverID = kListedDriver;
        row.DriverCommission = 25.5;
        row.Notes = "Listed";
        QString error;
        const qint32 number = SaveOrderRecord("ADD", 0, row, &error);
        [&] { QVERIFY2(number > 0, qPrintable(error)); }();
        return number;
    }

    static std::unique_ptr<frmDataEntry> ListedTrips()
    {
        auto list = std::make_unique<frmDataEntry>();
        list->txtFilterDate->setText("05/01/2026");
        list->txtFilterDateTO->setText("05/31/2026");
        list->cmdFetch_Click();
        return list;
    }

    static int TripRowOf(const frmDataEntry& list, qint32 trip)
    {
        for (int r = 1; r < list.Grid1->Rows(); ++r)
            if (list.Grid1->TextMatrix(r, 1) == QString::number(trip))
                return r;
        return 0;
    }

    // A reservation list's Delete on the job, answered Yes: what it told (panel 1).
    static QString DeleteFromList(frmBrowseReservations& list)
    {
        const int r = ListedRowOf(list.CustomGrid1, kListedJob);
        if (r <= 0)
            return "not listed";
        list.CustomGrid1->setRow(r);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list.DeleteSelectedReservation();
        return list.PanelText(1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartTripEditorCompany(service));
        LoadListMessages();
        LoadReservationStatuses();
        RegisterTripWindows();
        RegisterSavingTripEditor();
        TripExec("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) VALUES "
                 "('17', 'Jo', 'Smith', 'E')");
    }

    void cleanup() { DrainAnswers(); }

    // Station 2 settles the job; this station's list, read before, still shows it open:
    // its Settle adds no second trip and says the job was settled meanwhile.
    void aJobSettledElsewhereIsNotSettledAgain()
    {
        PrepareJob();
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("list");
        QCOMPARE(station.answer(), QString("listed 1"));
        auto mine = ListedReservations();
        QCOMPARE(mine->CustomGrid1->TextMatrix(1, 12), QString("0"));
        station.send(QString("settle %1 Theirs").arg(kListedJob));
        QCOMPARE(station.answer(), QString("settled"));

        const QString told = SettleFromList(*mine, kListedJob, "Mine");
        // Told by the list, which names what changed; no trip editor opens.
        QVERIFY2(told.startsWith("refused Reservation ") && told.contains("was not settled: since "
                                                                          "it was listed, on another station, ")
                && told.contains("Trip # (now"),
            qPrintable(told));
        QVERIFY(gSettleShown.isEmpty());
        QCOMPARE(TripsStored(), 1);
        QCOMPARE(CellOf(QString("SELECT I.Notes FROM Invoices AS I, Reservations AS R WHERE "
                                "R.RelatedOrderNum = I.OrderNum AND R.ID = %1")
                            .arg(kListedJob)),
            QString("Theirs"));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
    }

    // The job answered by its driver on station 2 since this list was read: its Settle says
    // so at once and adds nothing; read again, the job is settled.
    void aJobAnsweredElsewhereIsSettledFromAListReadAgain()
    {
        PrepareJob();
        auto mine = ListedReservations();
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send(QString("answer %1 Driver's Accepted").arg(kListedJob));
        QCOMPARE(station.answer(), QString("answered"));
        const QString told = SettleFromList(*mine, kListedJob, "Mine");
        QVERIFY2(told.startsWith("refused")
                && told.contains("Status (now \"Driver's Accepted\")"),
            qPrintable(told));
        QVERIFY(gSettleShown.isEmpty());
        QCOMPARE(TripsStored(), 0);
        mine->RefreshReservationGrid();
        QCOMPARE(SettleFromList(*mine, kListedJob, "Mine"), QString("settled"));
        QCOMPARE(TripsStored(), 1);
    }

    // Both lists read the open job; station 2 settles it, with the service stopped at each
    // of the requests of both stations' settles in turn. After each round, each clerk
    // settles again from a list read anew: never two trips for the job.
    void settlesFromTwoListsWithTheServiceStoppedAtEachRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        QVERIFY(station.start(proxy.host(), gstrCompanyID));
        int cut = 0;
        for (int k = 1; k < 80; ++k) {
            PrepareJob();
            station.send("list");
            QCOMPARE(station.answer(), QString("listed 1"));
            auto mine = ListedReservations();
            // Each request of both settles in turn, reads and writes alike.
            proxy.failAt(k, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID);
            station.send(QString("settle %1 Theirs").arg(kListedJob));
            QString where = QString("stopped at request %1: theirs %2").arg(k).arg(station.answer());
            where += "; mine " + SettleFromList(*mine, kListedJob, "Mine");
            const bool met = proxy.failed();
            proxy.disarm();
            if (met) {
                ++cut;
                QVERIFY(service.restart());
            }
            QVERIFY2(TripsStored() <= 1, qPrintable(where));
            // Each clerk settles again from a list read anew: one trip, the job naming it.
            station.send("list");
            QVERIFY(station.answer().startsWith("listed"));
            station.send(QString("settle %1 Again").arg(kListedJob));
            where += "; theirs again " + station.answer();
            mine = ListedReservations();
            where += "; mine again " + SettleFromList(*mine, kListedJob, "Mine again");
            QVERIFY2(TripsStored() == 1, qPrintable(where));
            QCOMPARE(CellOf(QString("SELECT Count(*) FROM Invoices AS I, Reservations AS R "
                                    "WHERE R.RelatedOrderNum = I.OrderNum AND R.ID = %1")
                                .arg(kListedJob)),
                QString("1"));
            QVERIFY2(BooksFaults().isEmpty(), qPrintable(where + ": " + BooksFaults()));
            if (!met)
                break;
        }
        QVERIFY(cut >= 4);
        qInfo("settled from two lists, the service stopped at each of %d requests", cut);
    }

    // A trip listed open, then changed on station 2 (a payment taken, its fare settled in
    // its editor, its commission put on the driver's payable): this list's Delete keeps
    // it and says what it holds now.
    void aTripChangedElsewhereIsNotDeletedFromAnOlderList_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        QTest::newRow("paid") << "save Paid" << "paid 10.00";
        QTest::newRow("settled in its editor") << "note Settled" << "(now paid 0.00, total ";
        QTest::newRow("commission on a payable") << "payable" << "its commission on payable";
    }
    void aTripChangedElsewhereIsNotDeletedFromAnOlderList()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        PrepareJob();
        const qint32 trip = AddOpenTrip();
        auto list = ListedTrips();
        const int row = TripRowOf(*list, trip);
        QVERIFY(row > 0);
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        if (meanwhile != "payable") {
            station.send(QString("open U%1").arg(trip));
            QVERIFY(station.answer().startsWith("opened"));
        }
        station.send(meanwhile);
        const QString theirs = station.answer();
        QVERIFY2(theirs.startsWith("saved") || theirs.startsWith("payable"), qPrintable(theirs));

        list->Grid1->setRow(row);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list->DeleteSelectedTrip();
        const QString shown = msgbox::ShownPrompts().join(" | ");
        QCOMPARE(CellOf("SELECT Count(*) FROM Invoices WHERE OrderNum = " + QString::number(trip)),
            QString("1"));
        QVERIFY2(shown.contains(QString("Trip %1 was not deleted: it was changed on another "
                                        "station since the list was read")
                                    .arg(trip))
                && shown.contains(told),
            qPrintable(shown));
        QCOMPARE(TripRowOf(*list, trip), row);
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
        if (meanwhile == "payable")
            SaveBoxScreen(list.get(), "triplist-changedsincelisted");
    }

    // The list's Delete of an open trip with the service stopped at each of its requests:
    // gone and told so, or kept and told so, or told that it is not known; never told "not
    // deleted" of a trip that is gone.
    void aTripDeleteWithTheServiceStoppedAtEachRequest()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        std::unique_ptr<frmDataEntry> list;
        qint32 trip = 0;
        QString shown;
        // The delete alone is cut, at each of its requests in turn.
        int cut = 0;
        for (int k = 1; k < 10; ++k) {
            PrepareJob();
            trip = AddOpenTrip();
            TripExec(QString("UPDATE Reservations SET RelatedOrderNum = %1 WHERE ID = %2")
                         .arg(trip)
                         .arg(kListedJob));
            list = ListedTrips();
            list->Grid1->setRow(TripRowOf(*list, trip));
            msgbox::ClearShown();
            msgbox::QueueAnswer(vbYes);
            proxy.failAt(k, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID);
            list->DeleteSelectedTrip();
            const bool met = proxy.failed();
            proxy.disarm();
            shown = msgbox::ShownPrompts().join(" | ");
            DrainAnswers();
            if (!met)
                break;
            ++cut;
            QVERIFY(service.restart());
            const bool gone = CellOf("SELECT Count(*) FROM Invoices").toInt() == 0;
            const QString where = QString("stopped at request %1, %2: %3")
                                      .arg(k)
                                      .arg(gone ? "gone" : "kept", shown);
            QVERIFY2(!(gone && shown.contains("was not deleted")), qPrintable(where));
            QVERIFY2(gone || shown.contains("not known") || shown.contains("was not deleted"),
                qPrintable(where));
            QVERIFY2(TripRowOf(*list, trip) > 0, qPrintable(where));
            // Gone, the reservation settles it no more: all or nothing.
            QCOMPARE(CellOf(QString("SELECT RelatedOrderNum FROM Reservations WHERE ID = %1")
                                .arg(kListedJob)),
                gone ? QString("0") : QString::number(trip));
            QVERIFY2(BooksFaults().isEmpty(), qPrintable(where + ": " + BooksFaults()));
        }
        QVERIFY(cut >= 1);
        qInfo("a trip delete stopped at each of %d requests", cut);
    }

    // The job listed open, then settled, answered by its driver or changed on station 2:
    // this list's Delete keeps it, and the trip keeps its reservation.
    void aJobChangedElsewhereIsNotDeletedFromAnOlderList_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        // What changed is named, with the value stored now.
        QTest::newRow("settled") << "settle" << "since it was listed, on another station, Status (now";
        QTest::newRow("answered by its driver") << "answer" << "since it was listed, on another station, Status (now \"Driver's Accepted\")";
    }
    void aJobChangedElsewhereIsNotDeletedFromAnOlderList()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        PrepareJob();
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("list");
        QCOMPARE(station.answer(), QString("listed 1"));
        auto mine = ListedReservations();
        station.send(meanwhile == "settle" ? QString("settle %1 Theirs").arg(kListedJob)
                                           : QString("answer %1 Driver's Accepted").arg(kListedJob));
        const QString theirs = station.answer();
        QVERIFY2(theirs == "settled" || theirs == "answered", qPrintable(theirs));

        const QString panel = DeleteFromList(*mine);
        QVERIFY2(panel.startsWith(QString("Reservation %1 was not deleted: ").arg(kListedJob))
                && panel.contains(told),
            qPrintable(panel));
        QCOMPARE(CellOf(QString("SELECT Count(*) FROM Reservations WHERE ID = %1").arg(kListedJob)),
            QString("1"));
        QVERIFY(ListedRowOf(mine->CustomGrid1, kListedJob) > 0);
        if (meanwhile == "settle")
            SaveBoxScreen(mine.get(), "reservationlist-deletesettledelsewhere");
        if (meanwhile == "settle")
            QCOMPARE(CellOf(QString("SELECT Count(*) FROM Invoices AS I, Reservations AS R "
                                    "WHERE R.RelatedOrderNum = I.OrderNum AND R.ID = %1")
                                .arg(kListedJob)),
                QString("1"));
    }

    // The job's delete with every answer of it lost: the job is gone, and the clerk is told
    // that it is not known, never that it was not deleted; the row stays listed.
    void aJobDeleteWhoseAnswerIsLostIsToldNotKnown()
    {
        PrepareJob();
        auto mine = ListedReservations();
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.loseReplies({ "DELETE FROM Reservations" });
        const QString panel = DeleteFromList(*mine);
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        QCOMPARE(CellOf(QString("SELECT Count(*) FROM Reservations WHERE ID = %1").arg(kListedJob)),
            QString("0"));
        QVERIFY2(panel.contains("it is not known whether reservation 5101 was deleted")
                && !panel.contains("was not deleted"),
            qPrintable(panel));
        QVERIFY(ListedRowOf(mine->CustomGrid1, kListedJob) > 0);
    }

    // Dispatch Now on the job listed open, settled on station 2 since: nothing is sent.
    void aJobSettledElsewhereIsNotDispatchedFromAnOlderList()
    {
        PrepareJob();
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("list");
        QCOMPARE(station.answer(), QString("listed 1"));
        auto mine = ListedReservations();
        station.send(QString("settle %1 Theirs").arg(kListedJob));
        QCOMPARE(station.answer(), QString("settled"));
        mine->CustomGrid1->setRow(ListedRowOf(mine->CustomGrid1, kListedJob));
        msgbox::ClearShown();
        mine->DispatchSelectedReservation();
        QVERIFY2(mine->PanelText(2).contains("was not dispatched: since it was listed, on "
                                             "another station, ")
                && mine->PanelText(2).contains("Trip # (now"),
            qPrintable(mine->PanelText(2)));
        SaveWindowScreen(mine.get(), "reservationlist-dispatchsettledelsewhere");
    }

    // Settle with the service stopped: said at once, and no empty trip editor opens.
    void aSettleWithTheServiceStoppedOpensNoTripEditor()
    {
        PrepareJob();
        auto mine = ListedReservations();
        service.stop();
        gEditorsOpened = 0;
        const QString told = SettleFromList(*mine, kListedJob, "Mine");
        SaveBoxScreen(mine.get(), "reservationlist-settle-servicestopped");
        QVERIFY(service.start(service.dataDir()));
        QCOMPARE(gEditorsOpened, 0);
        QVERIFY2(told.startsWith(QString("refused Reservation %1 was not settled, and no trip was "
                                         "opened: ").arg(kListedJob)),
            qPrintable(told));
        QCOMPARE(TripsStored(), 0);
    }

    // The list's Delete with the service stopped: no send reached it, so the clerk is told it
    // was not deleted, never that it is not known.
    void aJobDeleteNeverSentIsToldNotSent()
    {
        PrepareJob();
        auto mine = ListedReservations();
        service.stop();
        const QString panel = DeleteFromList(*mine);
        SaveWindowScreen(mine.get(), "reservationlist-delete-servicestopped");
        QVERIFY(service.start(service.dataDir()));
        QVERIFY2(panel.startsWith(QString("Reservation %1 was not deleted: the data service never "
                                          "received it").arg(kListedJob))
                && !panel.contains("not known"),
            qPrintable(panel));
        QCOMPARE(CellOf(QString("SELECT Count(*) FROM Reservations WHERE ID = %1").arg(kListedJob)),
            QString("1"));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestListedStations, RunListStation)
#include "tst_listedstations.moc"
