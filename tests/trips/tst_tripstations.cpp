#include "bookscheck.h"
#include "boxscreen.h"
#include "faultproxy.h"
#include "flexgrid.h"
#include "frmDataEntry.h"
#include "frmEdit.h"
#include "installation.h"
#include "killedsave.h"
#include "modInvoices.h"
#include "modReservations.h"
#include "msgbox.h"
#include "sqlitedb.h"
#include "stationprocess.h"
#include "tripeditorfixture.h"
#include "triprows.h"
#include "tripselection.h"
#include "tripwindows.h"
#include "vbruntime.h"

#include <QLineEdit>
#include <memory>

namespace {

constexpr qint32 kStationReservation = 4101;

// The other station: this test program started with "--station host company". "open U<trip>"
// opens a stored trip in a trip editor it keeps, "open R<reservation>" the trip that settles
// the reservation; it answers "opened <trip number shown> <notes>|<from>|<paid>". "save <tag>"
// types the tag into the notes and the pickup place, 10.00 more than it opened with as the
// amount paid (money booked on the trip), saves and answers "saved", or "refused <what the
// editor said>"; "note <tag>" the same with the amount paid as opened.
int RunTripStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    LoadTripEditorOptions();
    RegisterTripWindows();
    std::unique_ptr<frmEdit> kept;
    QString paidOpened;
    return ServeStation([&kept, &paidOpened](const QString& line) -> QString {
        const QString what = line.section(' ', 1);
        msgbox::ClearShown();
        if (line.startsWith("open ")) {
            const QString number = what.mid(1);
            TripListSelection::selectedTripText = [number] { return number; };
            gstrTripEditMode = what.startsWith('U') ? QString("U") : what;
            kept = std::make_unique<frmEdit>();
            kept->show();
            paidOpened = kept->txtAmtPaid->text();
            return QString("opened %1 %2|%3|%4")
                .arg(kept->txtOrderNum->text(), kept->txtNotes->text(), kept->txtFrom->text(),
                    kept->txtAmtPaid->text());
        }
        kept->txtNotes->setText(what);
        kept->txtFrom->setText(what + " from");
        kept->txtAmtPaid->setText(
            QString::number(vb::Val(paidOpened) + (line.startsWith("note ") ? 0 : 10)));
        kept->cmdEdit_Click();
        return msgbox::Shown().isEmpty() && !kept->isVisible()
            ? QString("saved")
            : "refused " + msgbox::ShownPrompts().join(" | ");
    });
}

// Every trip (notes, pickup place, paid) and the reservation's link ("trip" for the one
// trip stored), converted mark and status.
QString StationTripState()
{
    QueryResult trips;
    GetOnlineRecords(gstrCompanyID,
        "SELECT OrderNum, Notes, LocationFrom, AmtPaid FROM Invoices ORDER BY OrderNum", trips);
    QStringList state;
    for (int r = 1; trips.HasRows() && r <= trips.Rows(); ++r)
        state << trips.Value(r, 2) + ":" + trips.Value(r, 3) + ":" + trips.Value(r, 4);
    QStringList link = FirstRowCells(QString("SELECT RelatedOrderNum, ConvertedToOrderYN, "
                                             "UserDefinedRef11 FROM Reservations WHERE ID = %1")
                                         .arg(kStationReservation));
    if (trips.HasRows() && trips.Rows() == 1 && link.value(0) == trips.Value(1, 1))
        link[0] = "trip";
    state << link.join(":");
    return state.join(" / ");
}

} // namespace

// A station switched off right after any request of its trip save leaves the trip, and the
// reservation that it settles, as they were or as saved: never a part, never a payment
// twice. Another station then opens what is stored and saves over it.
class TestTripStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // A reservation to settle, and for a rewrite the stored trip (its editor's opening).
    QString Prepare(bool settling, const QString& paid = "50")
    {
        TripExec("DELETE FROM Invoices");
        TripExec("DELETE FROM Reservations");
        ReservationRow r;
        r.ID = kStationReservation;
        r.EventDate = "05/03/2026";
        r.AccountID = "ACME";
        r.txtPickupTime1 = "09:00";
        r.FinalDismiss = "11:00";
        r.UserDefinedRef3 = "A Region";
        r.UserDefinedRef4 = "50";
        const WriteTold saved = SaveReservation(r);
        [&] { QVERIFY2(saved.written(), qPrintable(saved.told)); }();
        if (settling)
            return QString("R%1").arg(kStationReservation);
        TripRow row;
        row.Date = 20260503;
        row.AccountID = "ACME";
        row.PickupTime = "09:00";
        row.DismissTime = "11:00";
        row.Region = "A Region";
        row.RegionRate = "50";
        row.AmtPaid = paid;
        row.Notes = "Old";
        row.LocationFrom = "Old from";
        row.CardNumber = "4111111111111111";
        row.CardExpiry = "0927";
        QString error;
        const qint32 number = SaveOrderRecord("ADD", 0, row, &error);
        [&] { QVERIFY2(number > 0, qPrintable(error)); }();
        return QString("U%1").arg(number);
    }

    // This station's own editor on a stored trip ("U<n>"), as the trips list opens it.
    static std::unique_ptr<frmEdit> OpenHere(const QString& opening)
    {
        const QString number = opening.mid(1);
        TripListSelection::selectedTripText = [number] { return number; };
        gstrTripEditMode = "U";
        auto editor = std::make_unique<frmEdit>();
        editor->show();
        return editor;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartTripEditorCompany(service)); }

    // Two editors on one trip: the other station saves first; this one's save is refused
    // with what changed, keeps what was typed, and loads the stored trip when asked.
    void aSecondEditorIsToldWhatChanged()
    {
        const QString opening = Prepare(false);
        // Open, so that the editor lets it be saved.
        TripExec("UPDATE Invoices SET AmtOutstanding = 52 WHERE OrderNum = " + opening.mid(1));
        auto mine = OpenHere(opening);
        QCOMPARE(mine->txtNotes->text(), QString("Old"));
        QVERIFY(mine->cmdEdit->isEnabled());
        StationProcess station;
        QVERIFY(station.start(service, gstrCompanyID));
        station.send("open " + opening);
        QVERIFY(station.answer().startsWith("opened"));
        station.send("note Theirs");
        QCOMPARE(station.answer(), QString("saved"));

        mine->txtAmount[3]->setText("12.00"); // the toll
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbNo);
        mine->cmdEdit_Click();
        const QString told = msgbox::ShownPrompts().join(" | ");
        // The card, sealed afresh by their save, is the same card: not named.
        QVERIFY2(told.contains("changed on another station") && told.contains("Notes (now \"Theirs\")")
                && told.contains("From (now \"Theirs from\")") && !told.contains("Card"),
            qPrintable(told));
        QCOMPARE(StationTripState().section(" / ", 0, 0), QString("Theirs:Theirs from:50"));
        SaveBoxScreen(mine.get(), "tripeditor-changedelsewhere");
        QVERIFY(mine->isVisible());
        QCOMPARE(mine->txtAmount[3]->text(), QString("12.00"));
        QCOMPARE(mine->txtNotes->text(), QString("Old"));

        // Asked again, the clerk loads the stored trip and saves the toll on it.
        msgbox::QueueAnswer(vbYes);
        mine->cmdEdit_Click();
        QCOMPARE(mine->txtNotes->text(), QString("Theirs"));
        mine->txtAmount[3]->setText("12.00");
        msgbox::ClearShown();
        mine->cmdEdit_Click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join(" | ")));
        QCOMPARE(StationTripState().section(" / ", 0, 0), QString("Theirs:Theirs from:50"));
        QCOMPARE(FirstRowCells("SELECT Toll FROM Invoices").value(0), QString("12"));
    }

    // The trips list shows an open trip; another station then takes a payment on it (its
    // editor) or invoices it: this list's Delete leaves it and says why.
    void aTripPaidOrInvoicedElsewhereIsNotDeleted_data()
    {
        QTest::addColumn<bool>("paying");
        QTest::newRow("paid on another station") << true;
        QTest::newRow("invoiced on another station") << false;
    }
    void aTripPaidOrInvoicedElsewhereIsNotDeleted()
    {
        QFETCH(bool, paying);
        const QString opening = Prepare(false, "0");
        const QString number = opening.mid(1);
        frmDataEntry list;
        list.txtFilterDate->setText("05/01/2026");
        list.txtFilterDateTO->setText("05/31/2026");
        list.cmdFetch_Click();
        int row = 0;
        for (int r = 1; r < list.Grid1->Rows(); ++r)
            if (list.Grid1->TextMatrix(r, 1) == number)
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(list.Grid1->TextMatrix(row, 11).toDouble(), 0.0);
        if (paying) {
            StationProcess station;
            QVERIFY(station.start(service, gstrCompanyID));
            station.send("open " + opening);
            QVERIFY(station.answer().startsWith("opened"));
            station.send("save Paid");
            QCOMPARE(station.answer(), QString("saved"));
        } else {
            TripExec("UPDATE Invoices SET InvoiceNum = 3100 WHERE OrderNum = " + number);
        }
        list.Grid1->setRow(row);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        list.DeleteSelectedTrip();
        const QString told = msgbox::ShownPrompts().join(" | ");
        QCOMPARE(FirstRowCells("SELECT Count(*) FROM Invoices WHERE OrderNum = " + number),
            QStringList { "1" });
        QVERIFY2(told.contains("was not deleted: it was changed on another station since the "
                               "list was read (now ")
                && told.contains(paying ? "paid 10.00" : "invoice 3100"),
            qPrintable(told));
        if (paying)
            SaveBoxScreen(&list, "triplist-deleterefused");
    }

    // The other station's add that settles a reservation, the service stopped at each
    // request of it in turn with its reply lost, and its record of the unit pruned before
    // the service is back; this station adds a trip of its own meanwhile. The editor's next
    // Save, as typed or changed, sends the add again: one trip each, the reservation settled
    // by the other station's, and its trip holding what was saved last.
    void anAddSentAgainAfterItsRecordWasPruned_data()
    {
        QTest::addColumn<QString>("again"); // the notes of the second Save
        QTest::newRow("saved again as typed") << "First";
        QTest::newRow("changed before saving again") << "Second";
    }
    void anAddSentAgainAfterItsRecordWasPruned()
    {
        QFETCH(QString, again);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        QVERIFY(station.start(proxy.host(), gstrCompanyID));
        int rounds = 0;
        for (int k = 1; k < 40; ++k) {
            const QString opening = Prepare(true);
            if (QTest::currentTestFailed())
                return;
            station.send("open " + opening);
            QVERIFY(station.answer().startsWith("opened"));
            proxy.failAt(k, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID);
            station.send("save First");
            const QString told = station.answer();
            const bool met = proxy.failed();
            proxy.disarm();
            QString where = QString("reply lost at request %1: %2").arg(k).arg(told);
            // Told saved, the editor closed: nothing is sent again.
            const bool sendsAgain = met && told != "saved";
            if (met) {
                ++rounds;
                {
                    SqliteDb db;
                    QVERIFY(db.open(service.dataDir() + "/" + gstrCompanyID + ".db"));
                    QVERIFY(db.exec("DELETE FROM WriteUnits"));
                }
                QVERIFY(service.restart());
                // This station's own add, under the next number.
                TripRow mine;
                mine.Date = 20260503;
                mine.AccountID = "ACME";
                mine.PickupTime = "14:00";
                mine.Notes = "Mine";
                mine.LocationFrom = "Mine from";
                QString error;
                QVERIFY2(SaveOrderRecord("ADD", 0, mine, &error) > 0, qPrintable(error));
                if (sendsAgain) {
                    station.send("save " + again);
                    const QString second = station.answer();
                    where += "; saved again: " + second;
                    QVERIFY2(second == "saved", qPrintable(where + "; " + StationTripState()));
                }
            }
            const QString notes = sendsAgain ? again : QString("First");
            const QStringList theirs = FirstRowCells(
                "SELECT Count(*), Max(OrderNum) FROM Invoices WHERE Notes <> 'Mine'");
            where += "; " + StationTripState();
            QVERIFY2(theirs.value(0) == "1", qPrintable(where));
            QCOMPARE(FirstRowCells("SELECT Notes & ':' & LocationFrom FROM Invoices WHERE Notes "
                                   "<> 'Mine'")
                         .value(0),
                notes + ":" + notes + " from");
            QCOMPARE(FirstRowCells(QString("SELECT RelatedOrderNum & ':' & ConvertedToOrderYN FROM "
                                           "Reservations WHERE ID = %1")
                                       .arg(kStationReservation))
                         .value(0),
                theirs.value(1) + ":Y");
            QCOMPARE(FirstRowCells("SELECT Count(*) FROM Invoices WHERE Notes = 'Mine'").value(0),
                QString(met ? "1" : "0"));
            const QString faults = BooksFaults();
            QVERIFY2(faults.isEmpty(), qPrintable(where + ": " + faults));
            if (!met)
                break;
        }
        QVERIFY(rounds >= 2);
        qInfo("the add's reply lost at each of %d requests", rounds);
    }

    void stationKilledAfterEachRequestOfItsSave_data()
    {
        QTest::addColumn<bool>("settling");
        QTest::newRow("rewrite of a stored trip") << false;
        QTest::newRow("trip that settles a reservation") << true;
    }
    void stationKilledAfterEachRequestOfItsSave()
    {
        QFETCH(bool, settling);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        // What the trip holds paid once saved: 10.00 taken now, on the 50.00 of a stored trip.
        const QString paid = settling ? "10" : "60";
        QString saved;
        KilledSave rounds(proxy, station, gstrCompanyID);
        while (rounds.next()) {
            const QString opening = Prepare(settling);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send("open " + opening);
            QVERIFY(station.answer().startsWith("opened"));
            const QString before = StationTripState();
            // Round 0 saves whole: the state as saved, for the rounds cut off after it.
            const QString answer = rounds.save("save New");
            const QString cut = StationTripState();
            const QString where =
                QString("killed after request %1: %2; %3").arg(rounds.round()).arg(answer, cut);
            if (rounds.whole())
                QCOMPARE(answer, QString("saved"));
            if (rounds.first()) {
                QCOMPARE(cut, "New:New from:" + paid + " / "
                        + (settling ? "trip:Y:Converted to Trip" : "0:N:Order Created"));
                saved = cut;
            }
            QVERIFY2(cut == before || cut == saved, qPrintable(where));
            // A station started anew opens what is stored and saves over it, taking 10.00
            // more: on the stored trip (its payment counted once), else the reservation again.
            const bool untouched = cut == before;
            const QString number = FirstRowCells("SELECT Max(OrderNum) FROM Invoices").value(0);
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send("open " + (settling && untouched ? opening : "U" + number));
            QCOMPARE(station.answer().section(' ', 2),
                untouched ? (settling ? QString("||") : QString("Old|Old from|50.00"))
                          : "New|New from|" + paid + ".00");
            station.send("save Again");
            QCOMPARE(station.answer(), QString("saved"));
            QCOMPARE(StationTripState().section(" / ", 0, 0),
                "Again:Again from:" + (untouched ? paid : QString::number(paid.toInt() + 10)));
        }
        QVERIFY2(rounds.ranToEnd(), "the save never ran to its end");
        // Rounds 0 and the last ran whole; at least two requests of the save were cut.
        QVERIFY(rounds.cutRounds() >= 2);
        qInfo("killed after each of %d requests", rounds.cutRounds());
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestTripStations, RunTripStation)
#include "tst_tripstations.moc"
