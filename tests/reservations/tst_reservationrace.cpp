#include "companystatements.h"
#include "faultproxy.h"
#include "killedsave.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modReservations.h"
#include "msgbox.h"
#include "reservationwindows.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <memory>

namespace {

void ReservationStationSetUp()
{
    SetMessages({ { 148, "-- Driver --" }, { 151, "Order Created" }, { 153, "Reservation # " },
        { 157, "-- Vehicle --" } });
    gstrUserID = "DISPATCH1";
    SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
    RegisterWindow("frmOptions", [] { return new QWidget; });
    LoadWindow("frmOptions");
    RegisterReservationWindows();
}

// The bill-to name and the four trips' addresses as the editor shows them.
QString ShownTexts(const frmEditReservations& editor)
{
    QStringList texts { editor.Text1[1]->text() };
    for (int k = 0; k < 8; ++k)
        texts << editor.txtPickupInfo[k]->text();
    return texts.join('|');
}

// The other station: this test program started with "--station host company". For each
// "new <first name> <opened offline 0|1>" it opens a new reservation in its own editor (with
// the service out of its reach while the editor opens, when offline), types it, saves it and
// answers "saved <number> <number shown at opening>" or "refused <the editor's error line>".
// "open <number>" opens that reservation (0: a new one) in an editor it keeps and answers
// "opened <number> <shown texts>"; "save <tag>" types a day, a pickup, a driver and the tag's
// name and addresses into it, saves and answers "saved" or "refused <the editor's error line>".
int RunReservationStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    ReservationStationSetUp();
    std::unique_ptr<frmEditReservations> kept;
    return ServeStation([&host, &kept](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        msgbox::ClearShown();
        if (w.value(0) == "open") {
            frmEditReservations::lngReserv = w.value(1).toInt();
            kept = std::make_unique<frmEditReservations>();
            return QString("opened %1 %2").arg(kept->CurrentReservID()).arg(ShownTexts(*kept));
        }
        if (w.value(0) == "save") {
            kept->txtEventDate->setText("07/04/2026");
            kept->txtPickupTime[0]->setText("09:00");
            // A driver, so that the save's schedule checks ask the service too.
            kept->cboDriverID->setEditText("Pat O'Neil");
            kept->Text1[1]->setText("Mary " + w.value(1));
            for (int k = 0; k < 8; ++k)
                kept->txtPickupInfo[k]->setText(QString("%1 address %2").arg(w.value(1)).arg(k + 1));
            kept->cmdSave->click();
            return kept->result() == QDialog::Accepted
                ? QString("saved")
                : "refused " + kept->lblErrors->text().simplified();
        }
        const bool offline = w.value(2) == "1";
        frmEditReservations::lngReserv = 0;
        if (offline)
            installation::SetValue("Installation", "ServiceHost", "127.0.0.1:1");
        frmEditReservations editor;
        installation::SetValue("Installation", "ServiceHost", host);
        const qint32 opened = editor.CurrentReservID();
        editor.txtEventDate->setText("03/20/2026");
        editor.txtPickupTime[0]->setText("09:30");
        editor.Text1[1]->setText(w.value(1));
        editor.cmdSave->click();
        if (editor.result() != QDialog::Accepted)
            return "refused " + editor.lblErrors->text().simplified();
        return QString("saved %1 %2").arg(editor.CurrentReservID()).arg(opened);
    });
}

int ReservationCounter()
{
    return Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReservationNum'").toInt();
}

// The stored columns of a reservation but its number, empty when there is none.
QStringList StoredColumns(qint32 id)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, "SELECT * FROM Reservations WHERE ID = " + QString::number(id),
        rows);
    QStringList cells;
    for (int c = 2; rows.HasRows() && c <= rows.Columns(); ++c)
        cells << rows.Value(1, c);
    return cells;
}

} // namespace

// Two stations saving new reservations at the same moment through the real data service:
// each reservation gets a number of its own, whether the editor took it as it opened or,
// opened without the service, on Save; none is written over, none lost, no number skipped.
// A station switched off after any request of its save leaves the reservation whole.
class TestReservationRace : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess first, second;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        ReservationStationSetUp();
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
    }

    void twoStationsSaveNewReservationsAtOnce_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("numbered as the editor opens") << false;
        QTest::newRow("numbered on Save") << true;
    }
    void twoStationsSaveNewReservationsAtOnce()
    {
        QFETCH(bool, offline);
        Run("DELETE FROM Reservations");
        // The number that the next reservation of either station takes.
        const int start = std::max(ReservationCounter(), 1);
        const int rounds = 12;
        for (int round = 0; round < rounds; ++round) {
            const QStringList names { QString("First%1").arg(round),
                QString("Second%1").arg(round) };
            first.send(QString("new %1 %2").arg(names[0]).arg(int(offline)));
            second.send(QString("new %1 %2").arg(names[1]).arg(int(offline)));
            const QStringList answers { first.answer(), second.answer() };
            for (int k = 0; k < 2; ++k) {
                const QStringList a = answers[k].split(' ');
                QVERIFY2(a.value(0) == "saved", qPrintable(answers.join(" / ")));
                // Offline, the editor opened without a number and took it on Save.
                QCOMPARE(a.value(2), offline ? QString("0") : a.value(1));
                // Each station's reservation stands under the number its editor showed.
                QCOMPARE(Value("SELECT txtFirstName FROM Reservations WHERE ID = " + a.value(1)),
                    names[k]);
            }
        }
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, "SELECT ID FROM Reservations", rows);
        QCOMPARE(rows.Rows(), 2 * rounds);
        QSet<int> numbers;
        for (int r = 1; r <= rows.Rows(); ++r)
            numbers.insert(rows.Value(r, 1).toInt());
        // Every number taken went to a reservation: the counter moved by exactly as many.
        QCOMPARE(numbers.size(), 2 * rounds);
        QCOMPARE(ReservationCounter(), start + 2 * rounds);
        for (int n = start; n < start + 2 * rounds; ++n)
            QVERIFY2(
                numbers.contains(n), qPrintable(QString("number %1 has no reservation").arg(n)));
    }

    // A station saves a reservation and is killed right after each request of the save in
    // turn. The reservation stays as it was or as saved, never a part; another station opens
    // it as stored and saves over it.
    void stationKilledAfterEachRequestOfItsSave_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("stored reservation") << true;
        QTest::newRow("new reservation") << false;
    }
    void stationKilledAfterEachRequestOfItsSave()
    {
        QFETCH(bool, existing);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        StationProcess station;
        QStringList saved;
        KilledSave rounds(proxy, station, gstrCompanyID);
        while (rounds.next()) {
            Run("DELETE FROM Reservations");
            qint32 id = 0;
            if (existing) {
                ReservationRow row;
                row.ID = id = 90;
                row.EventDate = "07/04/2026";
                row.txtPickupTime1 = "09:00";
                row.txtFirstName = "Old";
                row.txtAddressFrom1 = "Old from";
                const WriteTold saved = SaveReservation(row);
                QVERIFY2(saved.written(), qPrintable(saved.told));
            }
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send(QString("open %1").arg(id));
            const QStringList opened = station.answer().split(' ');
            QCOMPARE(opened.value(0), QString("opened"));
            id = opened.value(1).toInt();
            QVERIFY(id > 0);
            const QStringList before = StoredColumns(id);
            // Round 0 saves whole: the row as saved, for the rounds cut off after it.
            const QString answer = rounds.save("save New");
            const QString where =
                QString("killed after request %1: %2").arg(rounds.round()).arg(answer);
            const QStringList cut = StoredColumns(id);
            if (rounds.whole())
                QCOMPARE(answer, QString("saved"));
            if (rounds.first()) {
                QCOMPARE(cut.value(1), QString("Mary New"));
                saved = cut;
            }
            QVERIFY2(cut == before || cut == saved, qPrintable(where + "; " + cut.join('|')));
            // A station started anew opens the reservation as stored and saves over it (a new
            // one never stored: it saves a new one).
            QVERIFY(station.start(proxy.host(), gstrCompanyID));
            station.send(QString("open %1").arg(cut.isEmpty() ? 0 : id));
            const QString reopened = station.answer();
            if (!cut.isEmpty())
                QCOMPARE(reopened.section(' ', 2), cut == before
                        ? QString("Old|Old from|||||||")
                        : QString("Mary New|New address 1|New address 2|New address 3|"
                                  "New address 4|New address 5|New address 6|New address 7|"
                                  "New address 8"));
            station.send("save Again");
            QCOMPARE(station.answer(), QString("saved"));
            QCOMPARE(StoredColumns(reopened.section(' ', 1, 1).toInt()).value(1),
                QString("Mary Again"));
            QCOMPARE(Value("SELECT COUNT(*) FROM Reservations"), QString("1"));
        }
        QVERIFY2(rounds.ranToEnd(), "the save never ran to its end");
        // Rounds 0 and the last ran whole; the schedule check and the unit at least were cut.
        QVERIFY(rounds.cutRounds() >= 2);
        qInfo("killed after each of %d requests", rounds.cutRounds());
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestReservationRace, RunReservationStation)

#include "tst_reservationrace.moc"
