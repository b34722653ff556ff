#include "companystatements.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "msgbox.h"
#include "reservationwindows.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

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

// The other station: this test program started with "--station host company". For each
// "new <first name> <opened offline 0|1>" it opens a new reservation in its own editor (with
// the service out of its reach while the editor opens, when offline), types it, saves it and
// answers "saved <number> <number shown at opening>" or "refused <the editor's error line>".
int RunReservationStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    ReservationStationSetUp();
    return ServeStation([&host](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        const bool offline = w.value(2) == "1";
        msgbox::ClearShown();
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

} // namespace

// Two stations saving new reservations at the same moment through the real data service:
// each reservation gets a number of its own, whether the editor took it as it opened or,
// opened without the service, on Save; none is written over, none lost, no number skipped.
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
};

TAVELLE_TEST_MAIN_WITH_STATION(TestReservationRace, RunReservationStation)

#include "tst_reservationrace.moc"
