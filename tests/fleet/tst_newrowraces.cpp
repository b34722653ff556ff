#include "companystatements.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "fleetwindows.h"
#include "frmAddVehicle.h"
#include "frmBrowseVehicles.h"
#include "globals.h"
#include "keyedsave.h"
#include "modAccountEmails.h"
#include "modAccounts.h"
#include "modFailedEmail.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modRegions.h"
#include "msgbox.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

// One save of a new row, as its module (or window) makes it, with the row another station
// stores under the same key between the save's read and its insert.
struct NewRowRace {
    const char* name;
    QString other; // the other station's insert
    QString rows; // the count of the key's rows
    QString otherValue; // a column the other station wrote
    QString kept; // its value, which must stay
    // Its save; calls arm just before the requests of the save.
    std::function<KeyedSave(const std::function<void()>& arm)> save;
};

AccountFields TypedAccount(const QString& id, bool adding)
{
    AccountFields a;
    a.accountId = id;
    a.firstName = "Typed";
    a.autoSendInvoice = "0";
    a.creditText = "0";
    a.adding = adding;
    return a;
}

KeyedSave AccountSave(const QString& id, bool adding)
{
    AccountCardFields card;
    AccountLost lost = AccountLost::None;
    if (SaveAccount(TypedAccount(id, adding), card, &lost).written())
        return KeyedSave::Saved;
    return lost == AccountLost::Taken ? KeyedSave::Taken : KeyedSave::Failed;
}

KeyedSave PassengerSave(const QString& id, bool adding)
{
    PassPickupFields f;
    f.firstName = "Typed";
    return SavePassPickupRecord(PassPickupKind::Passenger, id, f, adding);
}

// The vehicle editor's OK on a new vehicle: Taken when it stays open and tells it.
KeyedSave VehicleKeyedSave(const QString& id, const std::function<void()>& arm)
{
    frmBrowseVehicles::strVehicleNumber = "0";
    frmAddVehicle editor; // takes a number of its own
    editor.txtVehicleID->setText(id);
    editor.txtVehicleDescription->setText("Typed");
    msgbox::ClearShown();
    arm();
    editor.cmdOK->click();
    if (editor.result() == QDialog::Accepted)
        return KeyedSave::Saved;
    const bool told = !msgbox::ShownPrompts().isEmpty()
        && msgbox::ShownPrompts().first().contains("another station stored one under");
    // What was typed stays for another OK.
    return told && editor.txtVehicleDescription->text() == "Typed" ? KeyedSave::Taken
                                                                     : KeyedSave::Failed;
}

const QList<NewRowRace>& Races()
{
    static const QList<NewRowRace> races {
        { "new account", "INSERT INTO Accounts (AccountID, FirstName) VALUES ('R1', 'Other')",
            "SELECT COUNT(*) FROM Accounts WHERE AccountID = 'R1'",
            "SELECT FirstName FROM Accounts WHERE AccountID = 'R1'", "Other",
            [](const auto& arm) {
                arm();
                return AccountSave("R1", true);
            } },
        { "account saved while gone",
            "INSERT INTO Accounts (AccountID, FirstName) VALUES ('R2', 'Other')",
            "SELECT COUNT(*) FROM Accounts WHERE AccountID = 'R2'",
            "SELECT FirstName FROM Accounts WHERE AccountID = 'R2'", "Other",
            [](const auto& arm) {
                arm();
                return AccountSave("R2", false);
            } },
        { "account recipient",
            "INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('R3', "
            "'a@x.com', 'Other')",
            "SELECT COUNT(*) FROM AccountEmails WHERE AccountID = 'R3'",
            "SELECT Name FROM AccountEmails WHERE AccountID = 'R3'", "Other",
            [](const auto& arm) {
                arm();
                return SaveAccountEmail("R3", "A@X.COM", "Typed");
            } },
        { "billing region", "INSERT INTO Locations VALUES ('R4 Region', 10, 1)",
            "SELECT COUNT(*) FROM Locations WHERE Region = 'R4 Region'",
            "SELECT RegionRate FROM Locations WHERE Region = 'R4 Region'", "10",
            [](const auto& arm) {
                arm();
                return SaveRegion("R4 Region", "99", "9");
            } },
        { "new passenger",
            "INSERT INTO PassPickupLocation (PassengerID, FirstName) VALUES ('9005', 'Other')",
            "SELECT COUNT(*) FROM PassPickupLocation WHERE PassengerID = '9005'",
            "SELECT FirstName FROM PassPickupLocation WHERE PassengerID = '9005'", "Other",
            [](const auto& arm) {
                arm();
                return PassengerSave("9005", true);
            } },
        { "passenger saved while gone",
            "INSERT INTO PassPickupLocation (PassengerID, FirstName) VALUES ('9006', 'Other')",
            "SELECT COUNT(*) FROM PassPickupLocation WHERE PassengerID = '9006'",
            "SELECT FirstName FROM PassPickupLocation WHERE PassengerID = '9006'", "Other",
            [](const auto& arm) {
                arm();
                return PassengerSave("9006", false);
            } },
        { "new vehicle", "INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('907', 'Other')",
            "SELECT COUNT(*) FROM VehicleMaster WHERE Vehicle = '907'",
            "SELECT Description FROM VehicleMaster WHERE Vehicle = '907'", "Other",
            [](const auto& arm) { return VehicleKeyedSave("907", arm); } },
    };
    return races;
}

} // namespace

// Two stations adding a row of one key at the same moment, in a table without a unique key:
// the other station's insert reaches the service between this save's read and its own
// insert. One row stays, the other station's, and this save is told (nothing written).
class TestNewRowRaces : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        RegisterFleetWindows();
    }

    void init() { msgbox::ClearShown(); }

    void theLaterInsertIsTold_data()
    {
        QTest::addColumn<int>("race");
        for (int i = 0; i < Races().size(); ++i)
            QTest::newRow(Races()[i].name) << i;
    }
    void theLaterInsertIsTold()
    {
        QFETCH(int, race);
        const NewRowRace& r = Races()[race];
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        const auto arm = [&] {
            proxy.otherFirstAt(1, [&] { OperatorStatement(service, gstrCompanyID, r.other); },
                gstrCompanyID, "UNI");
        };
        QCOMPARE(r.save(arm), KeyedSave::Taken);
        QVERIFY(proxy.failed());
        proxy.disarm();
        QCOMPARE(Value(r.rows), "1");
        QCOMPARE(Value(r.otherValue), r.kept);
    }

    // The failed-mail queue: a mail queued by another station meanwhile is queued, once.
    void aMailQueuedMeanwhileIsQueuedOnce()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        proxy.otherFirstAt(1,
            [&] {
                OperatorStatement(service, gstrCompanyID,
                    "INSERT INTO FailedEmail VALUES ('Invoice', 'o@x.com', '07/01/2026', ' ', "
                    "'R5.pdf')");
            },
            gstrCompanyID, "UNI");
        QVERIFY(LogFailedEmail("Invoice", "t@x.com", QDate(2026, 7, 2), " ", "R5.pdf").written());
        QVERIFY(proxy.failed());
        QCOMPARE(Value("SELECT COUNT(*) FROM FailedEmail WHERE AttachmentFile = 'R5.pdf'"), "1");
        // Without the other station: queued again, the one row gets the new date.
        QVERIFY(LogFailedEmail("Invoice", "t@x.com", QDate(2026, 7, 3), " ", "R5.pdf").written());
        QCOMPARE(Value("SELECT COUNT(*) FROM FailedEmail WHERE AttachmentFile = 'R5.pdf'"), "1");
        QCOMPARE(Value("SELECT AttemptDate FROM FailedEmail WHERE AttachmentFile = 'R5.pdf'"),
            "7/3/2026");
    }
};

TAVELLE_TEST_MAIN(TestNewRowRaces)

#include "tst_newrowraces.moc"
