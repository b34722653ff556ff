#include "companystatements.h"
#include "faultproxy.h"
#include "frmAccounts.h"
#include "installation.h"
#include "modAccounts.h"
#include "modInvoices.h"
#include "modReservations.h"
#include "msgbox.h"
#include "recordversion.h"
#include "sqltext.h"
#include "stationprocess.h"
#include "tripeditorfixture.h"

#include <QCheckBox>

namespace accountstations {

// The account as the accounts list shows it now, with the count read with it.
SeenRow AccountListedNow(const QString& id)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        "SELECT " + RecordVersionSql("Accounts", id)
            + " FROM Accounts WHERE AccountID = " + SqlText(id),
        row);
    return SeenRowOf("Accounts", { id }, row.Value(1, 1), "the account " + id);
}

// The other station: this test program started with "--station host company". "trip
// <account> <dir>" and "reservation <account> <number> <dir>" wait for <dir>/go, store a
// trip or a reservation of the account through the program's own saves, write <dir>/done
// and answer "saved", or "refused <the error>".
int RunAccountStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    LoadTripEditorOptions();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        const QString account = w.value(1);
        AwaitFile(w.last() + "/go");
        QString error;
        bool saved = false;
        if (w.value(0) == "trip") {
            TripRow row;
            row.Date = 20260503;
            row.AccountID = account;
            row.PickupTime = "09:00";
            row.DismissTime = "11:00";
            row.Region = "A Region";
            row.RegionRate = "50";
            saved = SaveOrderRecord("ADD", 0, row, &error) > 0;
        } else if (w.value(0) == "reservation") {
            ReservationRow r;
            r.ID = w.value(2).toInt();
            r.EventDate = "05/03/2026";
            r.AccountID = account;
            r.txtPickupTime1 = "09:00";
            r.FinalDismiss = "11:00";
            r.UserDefinedRef3 = "A Region";
            r.UserDefinedRef4 = "50";
            const WriteTold told = SaveReservation(r);
            saved = told.written();
            error = told.told;
        } else {
            error = "unknown command " + line;
        }
        if (!testenv::WriteFile(w.last() + "/done", "done"))
            return "error the barrier cannot be written";
        return saved ? QString("saved") : "refused " + error;
    });
}

} // namespace accountstations

// The permanent delete of an account on this station while another station stores a trip
// or a reservation of it, before each request of the delete in turn: the account stays
// (inactivation is offered), and what the other station stored still names it.
class TestAccountStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess other;
    int nextAccount = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QWidget* options = StartTripEditorCompany(service);
        QVERIFY(options);
        auto* permanent = new QCheckBox(options);
        permanent->setObjectName("chkDeleteAcct");
        permanent->setChecked(true);
        SetMessages({ { 202, "Please Confirm" }, { 316, "Delete account" } });
        QVERIFY(other.start(service, gstrCompanyID));
    }

    void anAccountDeletedWhileAnotherStationUsesIt_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a trip stored meanwhile") << "trip";
        QTest::newRow("a reservation stored meanwhile") << "reservation";
    }
    void anAccountDeletedWhileAnotherStationUsesIt()
    {
        QFETCH(QString, what);
        const QString table = what == "trip" ? "Invoices" : "Reservations";
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        int rounds = 0;
        for (int k = 1; k < 10; ++k) {
            const QString account = QString("GONE%1").arg(++nextAccount);
            TripExec(QString("INSERT INTO Accounts (AccountID, LastName) VALUES ('%1', 'Gone')")
                         .arg(account));
            DrainAnswers();
            msgbox::QueueAnswer(vbYes); // delete it
            msgbox::QueueAnswer(vbNo); // not made inactive either
            bool deleted = false;
            const SeenRow listed = accountstations::AccountListedNow(account);
            const HeldWrite write = StationWriteBeforeRequest(proxy, other, k, gstrCompanyID,
                what == "trip" ? "trip " + account
                               : QString("reservation %1 %2").arg(account).arg(6000 + nextAccount),
                [&] { deleted = AskAndDeleteAccount(listed); });
            const bool met = write.first;
            const QString there = write.answer;
            const QString where = QString("round %1: here %2; there %3")
                                      .arg(k)
                                      .arg(msgbox::ShownPrompts().join(" | "), there);
            const QString accounts
                = Value(QString("SELECT Count(*) FROM Accounts WHERE AccountID = '%1'").arg(account));
            if (!met) {
                // The delete was over before the other station's save: the account is gone,
                // and what the save then did is the other station's own matter.
                QVERIFY2(deleted && accounts == "0", qPrintable(where));
                break;
            }
            QVERIFY2(there == "saved", qPrintable(where));
            const QString stored
                = Value(QString("SELECT Count(*) FROM %1 WHERE AccountID = '%2'").arg(table, account));
            QVERIFY2(stored == "1", qPrintable(where + ": " + stored + " stored"));
            QVERIFY2(!deleted && accounts == "1", qPrintable(where + ": " + accounts + " accounts"));
            QVERIFY2(msgbox::ShownPrompts().value(1).contains("still has trips or reservations"),
                qPrintable(where));
            QCOMPARE(msgbox::PendingAnswers(), 0);
            ++rounds;
        }
        DrainAnswers();
        QCOMPARE(rounds, 3);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestAccountStations, accountstations::RunAccountStation)
#include "tst_accountstations.moc"
