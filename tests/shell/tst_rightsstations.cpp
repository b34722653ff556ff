#include "boxscreen.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "frmMenus.h"
#include "globals.h"
#include "installation.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "testenv.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

void RightsMessages()
{
    gastrMessages.clear();
    for (int number = 0; number <= 400; ++number)
        gastrMessages.append(QString("message %1").arg(number));
}

// The users window on CLERK, as read now.
std::unique_ptr<frmMenus> ClerkRights()
{
    auto window = std::make_unique<frmMenus>();
    window->Form_Load();
    window->Combo1->activated(window->Combo1->findText("CLERK"));
    return window;
}

void Mark(frmMenus& window, qint16 menuId, bool given)
{
    const qsizetype i = window.menuIds.indexOf(menuId);
    if (i >= 0)
        window.List1->item(int(i))->setCheckState(given ? Qt::Checked : Qt::Unchecked);
}

// Accept as the administrator clicks it: "saved", or what the window said.
QString Accept(frmMenus& window)
{
    msgbox::ClearShown();
    msgbox::QueueAnswer(vbOK);
    window.cmdAccept->click();
    const QStringList shown = msgbox::ShownPrompts();
    while (msgbox::PendingAnswers() > 0)
        MsgBox(QString());
    return shown.value(0).startsWith("message 236") ? QString("saved")
                                                    : "refused " + shown.join(" | ");
}

// The other station: "give <menu id>" opens its users window on CLERK, gives that right and
// accepts, answering "saved" or what it was told.
int RunRightsStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    RightsMessages();
    return ServeStation([](const QString& line) -> QString {
        const QString user = line.section(' ', 1);
        if (line.startsWith("remake ")) {
            // Deleted from this station's list and added again: another row of the same id.
            const WriteTold deleted = DeleteUserWithRights(user, "x");
            const WriteTold added = AddUserWithoutRights(user, "y");
            return deleted.written() && added.written() ? QString("saved")
                                                        : "refused " + deleted.told + added.told;
        }
        if (line.startsWith("add ")) {
            const WriteTold added = AddUserWithoutRights(user, "z");
            return added.written() ? QString("saved") : "refused " + added.told;
        }
        if (!line.startsWith("give "))
            return "unknown " + line;
        auto window = ClerkRights();
        Mark(*window, qint16(line.section(' ', 1).toInt()), true);
        return Accept(*window);
    });
}

} // namespace

// Two administrators' users windows on one user's rights: a right given on one station is
// never taken back by the other's older window.
class TestRightsStations : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;

    void Exec(const QString& sql)
    {
        const QString reply = ExecuteOnlineSQL(gstrCompanyID, sql);
        QVERIFY2(reply.startsWith("OK"), qPrintable(sql + " -> " + reply));
    }

    // CLERK without a right but entry 4's, as a new user gets them, on a small catalogue.
    void PrepareClerk()
    {
        Exec("DELETE FROM Menus");
        Exec("DELETE FROM UserMaster");
        Exec("DELETE FROM UserSecurity");
        for (const char* row : { "(1, 'Reservations', ' ', 'Y')", "(2, 'Customers', ' ', 'Y')",
                 "(3, 'Reports', 'Revenue', 'Y')", "(4, 'Options', 'Preferences', 'Y')" })
            Exec(QString("INSERT INTO Menus VALUES %1").arg(row));
        Exec("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Exec("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        for (int id = 1; id <= 3; ++id)
            Exec(QString("INSERT INTO UserSecurity VALUES ('CLERK', %1, 'N')").arg(id));
    }

    static QString Stored()
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            "SELECT MenuID & AccessYN FROM UserSecurity WHERE UserID = 'CLERK' ORDER BY MenuID",
            rows);
        QStringList stored;
        for (int r = 1; rows.HasRows() && r <= rows.Rows(); ++r)
            stored << rows(r, 1);
        return stored.join(",");
    }

private Q_SLOTS:
    void initTestCase()
    {
        installation::SetValue("Installation", "PasswordIterations", 1000);
        QVERIFY(m_service.start());
        gstrCompanyID = m_service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        RightsMessages();
    }

    // Station 2 gives Customers; this window, read before, gives Reports: refused with what
    // changed there, its own mark kept on the rights as stored now; accepted again, both.
    void aRightGivenElsewhereIsNotTakenBack()
    {
        PrepareClerk();
        auto mine = ClerkRights();
        StationProcess station;
        QVERIFY(station.start(m_service, gstrCompanyID));
        station.send("give 2");
        QCOMPARE(station.answer(), QString("saved"));
        QCOMPARE(Stored(), QString("1N,2Y,3N,4Y"));

        Mark(*mine, 3, true);
        const QString told = Accept(*mine);
        QVERIFY2(told.startsWith("refused The rights of user CLERK were not saved: another "
                                 "station changed them")
                && told.contains("Changed there: Customers given."),
            qPrintable(told));
        QCOMPARE(Stored(), QString("1N,2Y,3N,4Y"));
        QVERIFY(mine->isVisible() || mine->result() != QDialog::Accepted);
        QCOMPARE(mine->List1->item(1)->checkState(), Qt::Checked);
        QCOMPARE(mine->List1->item(2)->checkState(), Qt::Checked);
        SaveBoxScreen(mine.get(), "users-rightschangedelsewhere");
        mine->Combo1->activated(mine->Combo1->findText("CLERK"));
        Mark(*mine, 3, true);
        QCOMPARE(Accept(*mine), QString("saved"));
        QCOMPARE(Stored(), QString("1N,2Y,3Y,4Y"));
    }

    // Station 2's Accept with the service stopped at each of its requests in turn, then this
    // older window's: written or refused, a right that stands is never taken back unseen.
    // A user that station 2 deleted and made again since this list was read is another user:
    // this window's Delete writes nothing, says so and reads the list again.
    void aUserMadeAgainElsewhereIsNotDeletedFromAnOlderList()
    {
        PrepareClerk();
        auto mine = ClerkRights();
        QCOMPARE(mine->Combo1->currentText(), QString("CLERK"));
        StationProcess station;
        QVERIFY(station.start(m_service, gstrCompanyID));
        station.send("remake CLERK");
        QCOMPARE(station.answer(), QString("saved"));

        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        mine->cmdDeleteUser->click();
        const QStringList shown = msgbox::ShownPrompts();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].startsWith("User CLERK was not deleted") && shown[1].contains("made again"),
            qPrintable(shown[1]));
        SaveBoxScreen(mine.get(), "users-deletemadeagainelsewhere");
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, "SELECT Password FROM UserMaster WHERE UserID = 'CLERK'", rows);
        QCOMPARE(rows.Value(1, 1), QString("y"));
        // Read again, the list's Delete is guarded by the user as it is now.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        mine->Combo1->activated(mine->Combo1->findText("CLERK"));
        mine->cmdDeleteUser->click();
        QVERIFY2(msgbox::ShownPrompts().value(1).startsWith("message 237"),
            qPrintable(msgbox::ShownPrompts().join('\n')));
        GetOnlineRecords(gstrCompanyID, "SELECT Count(*) FROM UserMaster WHERE UserID = 'CLERK'", rows);
        QCOMPARE(rows.Value(1, 1), QString("0"));
    }

    // Two stations add a user of one id: the later add is told in the system's words, and
    // nothing of it is written.
    void aUserAddedElsewhereFirstIsToldInPlainWords()
    {
        PrepareClerk();
        StationProcess station;
        QVERIFY(station.start(m_service, gstrCompanyID));
        station.send("add NEWBIE");
        QCOMPARE(station.answer(), QString("saved"));
        const WriteTold mine = AddUserWithoutRights("NEWBIE", "w");
        QCOMPARE(mine.outcome, WriteUnit::Outcome::GuardFailed);
        QVERIFY2(mine.told.contains("another station added a user NEWBIE first")
                && !mine.told.contains("UNIQUE"),
            qPrintable(mine.told));
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, "SELECT Password FROM UserMaster WHERE UserID = 'NEWBIE'", rows);
        QCOMPARE(rows.Value(1, 1), QString("z"));
    }

    void rightsFromTwoStationsWithTheServiceStoppedAtEachRequest()
    {
        FaultProxy proxy(m_service);
        QVERIFY(proxy.start());
        StationProcess station;
        QVERIFY(station.start(proxy.host(), gstrCompanyID));
        int cut = 0;
        for (int k = 1; k < 20; ++k) {
            PrepareClerk();
            auto mine = ClerkRights();
            proxy.failAt(k, FaultProxy::Point::ReplyLost, m_service.processId(), gstrCompanyID);
            station.send("give 2");
            const QString theirs = station.answer();
            const bool met = proxy.failed();
            proxy.disarm();
            if (met) {
                ++cut;
                QVERIFY(m_service.restart());
            }
            const QString before = Stored();
            Mark(*mine, 3, true);
            const QString told = Accept(*mine);
            const QString after = Stored();
            const QString where = QString("stopped at request %1: theirs %2; before %3, mine %4, "
                                          "after %5")
                                      .arg(k)
                                      .arg(theirs, before, told, after);
            QVERIFY2(before == "1N,2Y,3N,4Y" || before == "1N,2N,3N", qPrintable(where));
            if (before == "1N,2Y,3N,4Y") {
                QVERIFY2(told.contains("Changed there: Customers given."), qPrintable(where));
                QCOMPARE(after, before);
                QCOMPARE(Accept(*mine), QString("saved"));
                QCOMPARE(Stored(), QString("1N,2Y,3Y,4Y"));
            } else {
                QVERIFY2(told == "saved", qPrintable(where));
                QCOMPARE(after, QString("1N,2N,3Y,4Y"));
            }
            if (!met)
                break;
        }
        QVERIFY(cut >= 2);
        qInfo("the other station's rights stopped at each of %d requests", cut);
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestRightsStations, RunRightsStation)
#include "tst_rightsstations.moc"
