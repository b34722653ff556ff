#include "Tessalin.h"
#include "boxscreen.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "accounteditorsupport.h"
#include "faultproxy.h"
#include "frmAddAccount.h"
#include "frmAddPassPickupLoc.h"
#include "frmAddPointsOfInterest.h"
#include "frmBrowsePassPickupLoc.h"
#include "globals.h"
#include "installation.h"
#include "modLocalDatabase.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>

namespace {

void CustomerStationSetUp()
{
    // The names the account list hands the editor with the account.
    gstrAccountFirstName = "Acme";
    gstrAccountLastName = "Smith";
    SetMessages({ { 17, "Protected" } });
    RegisterWindow("frmOptions", AccountEditorOptions);
    RegisterCustomerWindows();
}

// What the boxes said since the last ClearShown, one line.
QString Told()
{
    return msgbox::ShownPrompts().join(' ').simplified();
}

QString Said()
{
    return msgbox::ShownPrompts().isEmpty() ? QString("saved") : "told " + Told();
}

// The other station: this test program started with "--station host company". It reads
// "account <id> <city>", "passenger <id> <city>" and "landmark <id> <city>" (opens the
// record's editor, types the city and presses OK) and answers "saved" or "told <what>".
int RunCustomerStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    CustomerStationSetUp();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        msgbox::ClearShown();
        const QString city = w.value(2);
        if (w.value(0) == "account" || w.value(0) == "phone") {
            QPointer<frmAddAccount> editor = OpenAccount(w.value(1));
            editor->txtContactInfo[w.value(0) == "phone" ? 5 : 1]->setText(city);
            editor->cmdOK->click();
            delete editor;
            return Said();
        }
        gstrEditRecordID = w.value(1);
        if (w.value(0) == "passenger") {
            frmAddPassPickupLoc editor;
            editor.txtContactInfo[1]->setText(city);
            editor.cmdOK_Click();
            return Said();
        }
        frmAddPointsOfInterest editor;
        editor.txtContactInfo[1]->setText(city);
        editor.cmdOK_Click();
        return Said();
    });
}

// Answers every box with OK, having run before first, once: another station's step while a
// question waits.
class StepWhileAsked : public msgbox::Presenter {
public:
    explicit StepWhileAsked(std::function<void()> before) : m_before(std::move(before)) { }
    VbMsgBoxResult showMessage(const msgbox::Box&) override
    {
        if (m_before)
            std::exchange(m_before, nullptr)();
        return vbOK;
    }
    bool showInput(const msgbox::Box&, QString&) override { return true; }
    void setBusy(bool) override { }

private:
    std::function<void()> m_before;
};

} // namespace

// Two stations on one company's customers through the real data service: the other station
// is a process of its own, saving through the same editors.
class TestCustomerStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess other;

    static void AddAccount(const QString& id)
    {
        // Every column as the editor writes it, so another station's save changes only the city.
        Run("INSERT INTO Accounts (AccountID, FirstName, LastName, City, ActiveYN, GratuityPC, "
            "AccountCredit, UserDefinedAmount2, UserDefinedAmount3, AutoSendInvoice, "
            "InvoiceFormat, CreditCardNumber, CCVaultAccountID) VALUES ('"
            + id + "', 'Acme', 'Smith', 'Halifax', 'Y', 0, 0, 5, 0, '0', 0, '', 'X')");
    }

    static QString Stored(const QString& column, const QString& table, const QString& where)
    {
        return Value("SELECT " + column + " FROM " + table + " WHERE " + where);
    }

    static void AddPassPickup(PassPickupKind kind, const QString& id)
    {
        PassPickupFields f;
        f.lastName = "Ruiz";
        f.firstName = kind == PassPickupKind::Landmark ? "Harbour Hotel" : "Dana";
        f.address = "1 Front St";
        f.city = "Halifax";
        QCOMPARE(SavePassPickupRecord(kind, id, f, true), KeyedSave::Saved);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        CustomerStationSetUp();
        QVERIFY(other.start(service, gstrCompanyID));
    }

    void init() { msgbox::ClearShown(); }

    void cleanup()
    {
        msgbox::SetPresenter(nullptr);
        // Answers a failed case left would answer the next case's boxes.
        const int pending = msgbox::PendingAnswers();
        while (msgbox::PendingAnswers() > 0)
            MsgBox(QString());
        QCOMPARE(pending, 0);
    }

    // Another station saves the account while this editor is open on it: nothing is written
    // over that, the clerk is told what changed and loads it (Yes) or keeps what was typed
    // (No), which the next OK then writes over it, knowingly.
    void anAccountSavedOnAnotherStationIsTold_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("cityShown"); // after the answer
        QTest::newRow("Yes loads it") << int(vbYes) << "Elsewhere";
        QTest::newRow("No keeps what was typed") << int(vbNo) << "Typed";
    }
    void anAccountSavedOnAnotherStationIsTold()
    {
        QFETCH(int, answer);
        QFETCH(QString, cityShown);
        const QString id = answer == vbYes ? "ST-YES" : "ST-NO";
        AddAccount(id);
        QPointer<frmAddAccount> w = OpenAccount(id);
        const auto close = qScopeGuard([&] { delete w; });
        other.send("account " + id + " Elsewhere");
        QCOMPARE(other.answer(), QString("saved"));
        w->txtContactInfo[1]->setText("Typed");
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QVERIFY2(Told().startsWith("Account " + id + " was changed on another station since you "
                                                     "opened it: City (now \"Elsewhere\")."),
            qPrintable(Told()));
        const QString where = "AccountID = '" + id + "'";
        QCOMPARE(Stored("City", "Accounts", where), QString("Elsewhere"));
        QCOMPARE(w->txtContactInfo[1]->text(), cityShown);
        msgbox::ClearShown();
        w->cmdOK->click();
        QCOMPARE(Told(), QString());
        QCOMPARE(Stored("City", "Accounts", where), cityShown);
    }

    // The other station changed the telephone, this clerk the city; told, No: the editor
    // shows the other station's telephone with this clerk's city, and the next OK writes
    // both, the telephone never blanked or set back.
    void noAfterAChangeElsewhereKeepsTheOtherStationsValues()
    {
        const QString id = "ST-PHONE";
        AddAccount(id);
        QPointer<frmAddAccount> w = OpenAccount(id);
        const auto close = qScopeGuard([&] { delete w; });
        const QString phoneBefore = w->txtContactInfo[5]->text();
        other.send("phone " + id + " 905-555-0177");
        QCOMPARE(other.answer(), QString("saved"));
        const QString where = "AccountID = '" + id + "'";
        const QString phoneStored = Stored("Telephone", "Accounts", where);
        QVERIFY(phoneStored != phoneBefore);
        w->txtContactInfo[1]->setText("Typed");
        msgbox::QueueAnswer(vbNo);
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtContactInfo[5]->text(), phoneStored);
        QCOMPARE(w->txtContactInfo[1]->text(), QString("Typed"));
        SaveBoxScreen(w, "account-changedelsewhere-question");
        SaveWindowScreen(w, "account-changedelsewhere-afterno");
        msgbox::ClearShown();
        w->cmdOK->click();
        QCOMPARE(Told(), QString());
        QCOMPARE(Stored("City", "Accounts", where), QString("Typed"));
        QCOMPARE(Stored("Telephone", "Accounts", where), phoneStored);
    }

    // An account save whose answer never came: until the service can say by the unit's id
    // whether it was written, nothing more is saved; once it can, the save it wrote counts
    // as this window's (its credit change is not added again), and a change another station
    // made since is told, never written over. (What changed is not named: what the lost save
    // left is not known once another station has written over it.)
    void aLostAccountSaveIsAskedAboutByItsId_data()
    {
        QTest::addColumn<QStringList>("losing");
        QTest::addColumn<bool>("stillLostAtTheNextOk");
        QTest::newRow("the save's answer and the read after it")
            << QStringList { "UPDATE Accounts", "AccountID, AccountCredit" } << false;
        QTest::newRow("no answer at the next OK either")
            << QStringList { "UPDATE Accounts" } << true;
    }
    void aLostAccountSaveIsAskedAboutByItsId()
    {
        QFETCH(QStringList, losing);
        QFETCH(bool, stillLostAtTheNextOk);
        const QString id = stillLostAtTheNextOk ? "LOST2" : "LOST1";
        const QString where = "AccountID = '" + id + "'";
        AddAccount(id);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QPointer<frmAddAccount> w = OpenAccount(id);
        const auto close = qScopeGuard([&] { delete w; });
        w->txtAccountCredit->setText("50.00");
        proxy.loseReplies(losing);
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QVERIFY2(Told().startsWith("It is not known whether account " + id + " was saved: "),
            qPrintable(Told()));
        QCOMPARE(Stored("AccountCredit", "Accounts", where), QString("50"));
        if (stillLostAtTheNextOk) {
            msgbox::ClearShown();
            w->cmdOK->click();
            QVERIFY(w->isVisible());
            QVERIFY2(Told().contains("cannot say yet whether it was written"), qPrintable(Told()));
        }
        proxy.loseReplies({});
        // The other station, meanwhile.
        other.send("account " + id + " Elsewhere");
        QCOMPARE(other.answer(), QString("saved"));

        msgbox::ClearShown();
        msgbox::QueueAnswer(vbNo);
        w->cmdOK->click();
        QVERIFY(w->isVisible());
        QVERIFY2(Told().startsWith(
                     "Account " + id + " was saved on another station since you opened it."),
            qPrintable(Told()));
        QCOMPARE(Stored("City", "Accounts", where), QString("Elsewhere"));
        QCOMPARE(Stored("AccountCredit", "Accounts", where), QString("50"));
        // No, then OK: what this clerk changed is written over it, knowingly, the credit
        // once; the city the other station changed, and this clerk did not, stays.
        QCOMPARE(w->txtContactInfo[1]->text(), QString("Elsewhere"));
        msgbox::ClearShown();
        w->cmdOK->click();
        QCOMPARE(Told(), QString());
        QCOMPARE(Stored("City", "Accounts", where), QString("Elsewhere"));
        QCOMPARE(Stored("AccountCredit", "Accounts", where), QString("50"));
    }

    // Another station saves or deletes a passenger or landmark while its editor is open
    // here: nothing is written over that; the clerk is told what changed, loads it (Yes) or
    // keeps what was typed (No, which the next OK writes over it); a deleted one is told.
    void aPassengerOrLandmarkSavedElsewhereIsTold_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("landmark");
        QTest::addColumn<bool>("deleted"); // else saved, its city changed
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("cityShown"); // after the answer
        QTest::newRow("passenger, Yes") << "701" << false << false << int(vbYes) << "Elsewhere";
        QTest::newRow("passenger, No") << "702" << false << false << int(vbNo) << "Typed";
        QTest::newRow("passenger deleted") << "703" << false << true << int(vbOK) << "Typed";
        QTest::newRow("landmark, Yes") << "711" << true << false << int(vbYes) << "Elsewhere";
        QTest::newRow("landmark, No") << "712" << true << false << int(vbNo) << "Typed";
        QTest::newRow("landmark deleted") << "713" << true << true << int(vbOK) << "Typed";
    }
    void aPassengerOrLandmarkSavedElsewhereIsTold()
    {
        QFETCH(QString, id);
        QFETCH(bool, landmark);
        QFETCH(bool, deleted);
        QFETCH(int, answer);
        QFETCH(QString, cityShown);
        const PassPickupKind kind = landmark ? PassPickupKind::Landmark : PassPickupKind::Passenger;
        AddPassPickup(kind, id);
        gstrEditRecordID = id;
        std::unique_ptr<QDialog> editor;
        QLineEdit* city = nullptr;
        if (landmark) {
            auto* e = new frmAddPointsOfInterest;
            city = e->txtContactInfo[1];
            editor.reset(e);
        } else {
            auto* e = new frmAddPassPickupLoc;
            city = e->txtContactInfo[1];
            editor.reset(e);
        }
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(city->text(), QString("Halifax"));
        const QString where = "PassengerID = '" + id + "'";
        if (deleted)
            Run("DELETE FROM PassPickupLocation WHERE " + where);
        else {
            other.send((landmark ? "landmark " : "passenger ") + id + " Elsewhere");
            QCOMPARE(other.answer(), QString("saved"));
        }
        city->setText("Typed");
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        const auto ok = [&] {
            if (landmark)
                static_cast<frmAddPointsOfInterest*>(editor.get())->cmdOK_Click();
            else
                static_cast<frmAddPassPickupLoc*>(editor.get())->cmdOK_Click();
        };
        ok();
        QVERIFY(editor->result() != QDialog::Accepted);
        const QString what = landmark ? "Landmark Harbour Hotel" : "Passenger Ruiz, Dana";
        QVERIFY2(Told().startsWith(what
                     + (deleted ? QString(" was deleted on another station")
                                : QString(" was changed on another station since you opened "
                                          "it: City (now \"Elsewhere\")."))),
            qPrintable(Told()));
        QCOMPARE(city->text(), cityShown);
        if (deleted) {
            QCOMPARE(Value("SELECT Count(*) FROM PassPickupLocation WHERE " + where), QString("0"));
            return;
        }
        QCOMPARE(Stored("City", "PassPickupLocation", where), QString("Elsewhere"));
        msgbox::ClearShown();
        ok();
        QCOMPARE(Told(), QString());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(Stored("City", "PassPickupLocation", where), cityShown);
    }

    // The list's Delete takes the passenger as listed: saved on another station while the
    // question waits, it is kept, and the clerk is told.
    void aPassengerSavedWhileTheDeleteQuestionWaitsIsKept()
    {
        AddPassPickup(PassPickupKind::Passenger, "790");
        Run("UPDATE PassPickupLocation SET Company = 'DELQ' WHERE PassengerID = '790'");
        // The list reads the company the options name.
        LoadWindow("frmOptions")->findChild<QLineEdit*>("txtLocationDB")->setText(gstrCompanyID);
        frmBrowsePassPickupLoc list;
        list.txtAccountID->setText("DELQ");
        list.cmdRefresh->click();
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 1), QString("790"));
        list.CustomGrid1->setRow(1);
        QString answered;
        StepWhileAsked presenter([&] {
            other.send("passenger 790 Elsewhere");
            answered = other.answer();
        });
        msgbox::SetPresenter(&presenter);
        list.cmdDelete->click();
        QCOMPARE(answered, QString("saved"));
        QCOMPARE(Stored("City", "PassPickupLocation", "PassengerID = '790'"), QString("Elsewhere"));
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY2(msgbox::Shown()[1].prompt.startsWith(
                     "The passenger Ruiz, Dana was not deleted: it was changed or deleted on "
                     "another station since it was listed"),
            qPrintable(msgbox::Shown()[1].prompt));
    }

    // Saved on another station after the list was read, before its Delete: kept, though the
    // passenger is read nowhere between the question and the delete.
    void aPassengerChangedSinceListedIsKept()
    {
        AddPassPickup(PassPickupKind::Passenger, "791");
        Run("UPDATE PassPickupLocation SET Company = 'DELR' WHERE PassengerID = '791'");
        LoadWindow("frmOptions")->findChild<QLineEdit*>("txtLocationDB")->setText(gstrCompanyID);
        frmBrowsePassPickupLoc list;
        list.txtAccountID->setText("DELR");
        list.cmdRefresh->click();
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 1), QString("791"));
        list.CustomGrid1->setRow(1);
        other.send("passenger 791 Elsewhere");
        QCOMPARE(other.answer(), QString("saved"));
        msgbox::QueueAnswer(vbOK);
        list.cmdDelete->click();
        QCOMPARE(Stored("City", "PassPickupLocation", "PassengerID = '791'"), QString("Elsewhere"));
        QCOMPARE(msgbox::Shown().size(), 2);
        QVERIFY2(msgbox::Shown()[1].prompt.contains("since it was listed"),
            qPrintable(msgbox::Shown()[1].prompt));
        // Read again, the list deletes it as it now stands.
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 1), QString("791"));
        list.CustomGrid1->setRow(1);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        list.cmdDelete->click();
        QCOMPARE(msgbox::Shown().size(), 1);
        QCOMPARE(Value("SELECT Count(*) FROM PassPickupLocation WHERE PassengerID = '791'"),
            QString("0"));
    }
};

TAVELLE_TEST_MAIN_WITH_STATION(TestCustomerStations, RunCustomerStation)

#include "tst_customerstations.moc"
