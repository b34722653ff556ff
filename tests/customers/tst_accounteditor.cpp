/*
 * Runs the account editor on a real company database and checks, after each click, what the window
 * shows, which message boxes came up and what the tables hold. OpenEditor hands mode and account
 * over in the gstrAccount globals and shows the window without a modal loop, so a test can click
 * and look in turn. Answers to message boxes are queued before the click that raises them. Other
 * stations are played by direct SQL, and lost replies by a proxy in front of the service. The
 * database and the options window are shared by the tests, so rows stay from one to the next,
 * while init resets the numbering option, the reservation number and the recorded messages.
 */
#include "Tessalin.h"
#include "boxscreen.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "accounteditorsupport.h"
#include "discardcheck.h"
#include "faultproxy.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddAccountEmails.h"
#include "frmAddPassPickupLoc.h"
#include "modaldriver.h"
#include "globals.h"
#include "installation.h"
#include "modAccounts.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// The check box is found by the object name AccountEditorOptions gives it, so frmOptions has to be
// registered first and the two names must agree. Call it before the editor opens, because the
// number is offered at opening.
void SetAutoNumbering(bool on)
{
    LoadWindow("frmOptions")->findChild<QCheckBox*>("chkAutoAccount")->setChecked(on);
}

// Lets a test tell a number that was only offered from one that a save has used up.
QString AccountCounter()
{
    return Value("SELECT NextNum FROM NextNumber WHERE Type = 'AccountNum'");
}

// Apostrophes are doubled so that an id such as E'1 makes a valid SQL literal. It counts instead
// of just looking for the row, so an account stored twice would show as 2.
int AccountRows(const QString& id)
{
    return Value(
        "SELECT COUNT(*) FROM Accounts WHERE AccountID = '" + QString(id).replace("'", "''") + "'")
        .toInt();
}

// Writes the row past the editor, as another station might. credit goes into the statement
// unquoted and must be a number. The fixed 5 in UserDefinedAmount2 is what the edit test later
// expects in txtContactInfo[15].
void AddEditorAccount(const QString& id, const QString& active, const QString& credit = "0")
{
    Run("INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN, AccountCredit, "
        "UserDefinedAmount2, CreditCardNumber, CCVaultAccountID) VALUES ('"
        + QString(id).replace("'", "''") + "', 'Acme', 'Smith', '" + active + "', " + credit
        + ", 5, '', 'X')");
}

// The editor as a caller opens it, shown without a modal loop.
QPointer<frmAddAccount> OpenEditor(const QString& mode, const QString& id = {})
{
    // These globals are the editor's arguments and have to be set before it is created. The names
    // are filled for mode U only, and match the Acme Smith that AddEditorAccount stores.
    gstrAccountEditMode = mode;
    gstrAccountID = id;
    gstrAccountFirstName = mode == "U" ? "Acme" : "";
    gstrAccountLastName = mode == "U" ? "Smith" : "";
    QPointer<frmAddAccount> w = new frmAddAccount;
    w->show();
    return w;
}

// A closed editor may be deleted or merely hidden. QPointer turns null on deletion, so the null
// test has to come before the call through the pointer.
bool Closed(const QPointer<frmAddAccount>& w)
{
    return w.isNull() || !w->isVisible();
}

// The editor marks a refused field by its background, so the test compares the palette's Base
// colour with pure red.
bool IsRedBox(QLineEdit* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

} // namespace

// The account editor on a real company database: opening modes, checks and saving.
class TestAccountEditor : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({
            { 17, "Protected" },
        });
        // Registered before any test runs, since SetAutoNumbering loads the options window by this
        // name.
        RegisterWindow("frmOptions", AccountEditorOptions);
        RegisterCustomerWindows();
        // The counter starts at 1; ids 1 and 2 are taken, so the next free one is 3.
        AddEditorAccount("1", "Y");
        // Stored as inactive so that duplicateIdIsRefused can show that an inactive account still
        // holds its id.
        AddEditorAccount("2", "N");
    }

    void init()
    {
        // The options window outlives a test, so a box ticked by one test would otherwise lock the
        // ID box in the next.
        SetAutoNumbering(false);
        // With a reservation number left over, the next add would start with that reservation's
        // bill-to instead of empty boxes.
        lngReservationNum = 0;
        msgbox::ClearShown();
    }

    // An answer still queued means that an expected box never came up. Left in the queue, it would
    // answer some box of a later test.
    void cleanup() { QCOMPARE(msgbox::PendingAnswers(), 0); }

    // The first editor is cancelled and the second saved. The counter stands at 1 and ids 1 and 2
    // are taken, so both offer 3. Cancel leaves the counter at 1, and the save stores account 3
    // and moves the counter to 2, one step on and not up to the id used.
    void automaticNumberIsTakenOnlyBySave()
    {
        SetAutoNumbering(true);
        gstrAccountID = "stale";
        QPointer<frmAddAccount> w = OpenEditor("A", "stale");
        QCOMPARE(w->txtAccountID->text(), QString("3"));
        QVERIFY(!w->txtAccountID->isEnabled());
        w->cmdCancel->click();
        QVERIFY(Closed(w));
        // Cancel empties the global, so the caller is not left with the stale id as if it were the
        // new account.
        QCOMPARE(gstrAccountID, QString());
        QCOMPARE(AccountCounter(), QString("1"));

        w = OpenEditor("A");
        QCOMPARE(w->txtAccountID->text(), QString("3"));
        w->txtFirstName->setText("Globex");
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QCOMPARE(gstrAccountID, QString("3"));
        QCOMPARE(AccountRows("3"), 1);
        QCOMPARE(AccountCounter(), QString("2"));
        QCOMPARE(msgbox::Shown().size(), 0);
    }

    void duplicateIdIsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("active") << "1";
        QTest::newRow("inactive") << "2";
    }
    // Numbering is off after init, so the ID box can be typed in. Both rows expect the same
    // message, because the id is taken whether its account is active or not.
    void duplicateIdIsRefused()
    {
        QFETCH(QString, id);
        QPointer<frmAddAccount> w = OpenEditor("A");
        QVERIFY(w->txtAccountID->isEnabled());
        w->txtAccountID->setText(id);
        w->txtFirstName->setText("Initech");
        w->cmdOK->click();
        QVERIFY(!Closed(w));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList("Account ID either already exists, or \nan inactive account currently "
                        "exists. \nPlease change."));
        // The stored row must be untouched: still Acme and not Initech, and still active or
        // inactive as before, so the refused add neither overwrites nor revives the account.
        QCOMPARE(Value("SELECT FirstName FROM Accounts WHERE AccountID = '" + id + "'"),
            QString("Acme"));
        QCOMPARE(Value("SELECT ActiveYN FROM Accounts WHERE AccountID = '" + id + "'"),
            id == "1" ? QString("Y") : QString("N"));
        // Refused by the insert itself; what was typed stays for another id.
        QCOMPARE(w->txtFirstName->text(), QString("Initech"));
        QCOMPARE(AccountRows(id), 1);
        // A refused save leaves the window open, so the test has to delete it itself.
        delete w;
    }

    // There are two kinds of refusal. A forbidden character raises a box and turns the ID red,
    // while an empty or blank field only turns red, which is why those rows expect no prompts.
    void idChecks_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("idRed");
        QTest::addColumn<bool>("nameRed");
        const QStringList slash { "The following characters are not permitted in the account "
                                  "ID: / \\" };
        QTest::newRow("slash") << "A/1"
                               << "Acme" << slash << true << false;
        QTest::newRow("backslash") << "B\\2"
                                   << "Acme" << slash << true << false;
        QTest::newRow("empty id") << ""
                                  << "Acme" << QStringList() << true << false;
        QTest::newRow("blank id") << "   "
                                  << "Acme" << QStringList() << true << false;
        // The id is valid here, so the red must be on the name box alone.
        QTest::newRow("blank name") << "NEW1"
                                    << "   " << QStringList() << false << true;
    }
    void idChecks()
    {
        QFETCH(QString, id);
        QFETCH(QString, firstName);
        QFETCH(QStringList, prompts);
        QFETCH(bool, idRed);
        QFETCH(bool, nameRed);
        QPointer<frmAddAccount> w = OpenEditor("A");
        w->txtAccountID->setText(id);
        w->txtFirstName->setText(firstName);
        w->cmdOK->click();
        QVERIFY(!Closed(w));
        QCOMPARE(msgbox::ShownPrompts(), prompts);
        if (!prompts.isEmpty())
            QCOMPARE(msgbox::Shown().first().title, QString("ERROR"));
        QCOMPARE(IsRedBox(w->txtAccountID), idRed);
        QCOMPARE(IsRedBox(w->txtFirstName), nameRed);
        // A refused add leaves nothing behind, neither a row nor an id in the global that the
        // caller could take for a new account.
        QCOMPARE(AccountRows(id), 0);
        QCOMPARE(gstrAccountID, QString());
        delete w;
    }

    // Both rows are needed. 12.5 lies between 12 and 13 and goes to the even 12, where rounding
    // halves up would give 13. 13.5 goes to the even 14, where cutting off the fraction would give
    // 13.
    void discountIsRoundedHalvesToEven_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("12.5") << "12.5"
                              << "12";
        QTest::newRow("13.5") << "13.5"
                              << "14";
    }
    void discountIsRoundedHalvesToEven()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The expected result makes the id, D12 or D14, so the second row does not run into the
        // account stored by the first.
        const QString id = "D" + stored;
        QPointer<frmAddAccount> w = OpenEditor("A");
        w->txtAccountID->setText(id);
        w->txtFirstName->setText("Hooli");
        // Box 15 is the one saved to UserDefinedAmount2, the column read back below.
        w->txtContactInfo[15]->setText(typed);
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QCOMPARE(Value("SELECT UserDefinedAmount2 FROM Accounts WHERE AccountID = '" + id + "'"),
            stored);
    }

    // The id has an apostrophe so that loading, saving and reading back all have to quote it
    // correctly. The account is inactive, which a save must not change.
    void editShowsTheRowAndKeepsTheCallersId()
    {
        AddEditorAccount("E'1", "N", "0");
        QPointer<frmAddAccount> w = OpenEditor("U", "E'1");
        QCOMPARE(w->txtAccountCredit->text(), QString("0.00"));
        QCOMPARE(w->txtContactInfo[15]->text(), QString("5"));
        QVERIFY(!w->txtAccountID->isEnabled());
        w->txtAccountCredit->setText("12.5");
        // setText moves no focus, so the handler is called directly. It brings the credit to two
        // decimals, 12.5 to 12.50, and the one below puts the dashes into a telephone number of
        // ten digits.
        w->txtAccountCredit_LostFocus();
        QCOMPARE(w->txtAccountCredit->text(), QString("12.50"));
        w->txtContactInfo[5]->setText("4165551234");
        w->txtContactInfo_LostFocus(5);
        QCOMPARE(w->txtContactInfo[5]->text(), QString("416-555-1234"));
        w->cmdOK->click();
        QVERIFY(Closed(w));
        // After an edit the global still names the account, unlike after a cancelled add, which
        // empties it.
        QCOMPARE(gstrAccountID, QString("E'1"));
        QCOMPARE(AccountRows("E'1"), 1);
        // The credit is stored as the number 12.5 and not as the formatted 12.50, while the
        // telephone number keeps its dashes.
        QCOMPARE(Value("SELECT AccountCredit & '|' & Telephone & '|' & ActiveYN FROM Accounts "
                       "WHERE AccountID = 'E''1'"),
            QString("12.5|416-555-1234|N"));
    }

    // What the editor filled in while it opened (from requests its show makes) is no typed
    // work: a click that changes nothing leaves Escape without a question.
    void escapeAfterOpeningAsksNothing()
    {
        AddEditorAccount("OPEN1", "Y", "7");
        QPointer<frmAddAccount> w = OpenEditor("U", "OPEN1");
        // Waiting runs the event loop, so requests started by show get their turn before the
        // clicks and the Escape.
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QCOMPARE(w->txtAccountCredit->text(), QString("7.00"));
        // Two clicks bring the box back to where it was. The editor must compare values and not
        // merely note that something was clicked.
        w->chkAutoSendYN->click();
        w->chkAutoSendYN->click();
        QVERIFY(!EscapeAsks(w.data()));
        QVERIFY(Closed(w));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // Credit booked on the account while the editor is open (a payment's overpayment) stays:
    // a save adds only the change typed, and nothing when the box was left alone.
    void creditBookedMeanwhileIsKept_data()
    {
        // Each row loads a credit of 10, to which 20 is then added in the database, making 30.
        // Leaving the box alone keeps 30, typing 15 is a change of +5 and gives 35, and typing 0
        // is a change of -10 and gives 20.
        QTest::addColumn<QString>("typed"); // empty: the box left as loaded
        QTest::addColumn<QString>("stored");
        QTest::newRow("box left alone") << ""
                                        << "30";
        QTest::newRow("credit raised by 5") << "15"
                                            << "35";
        QTest::newRow("credit cleared") << "0"
                                        << "20";
    }
    void creditBookedMeanwhileIsKept()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Eight letters of the tag are enough to keep the ids apart: "box left", "credit r" and
        // "credit c".
        const QString id = "CR-" + QString(QTest::currentDataTag()).left(8);
        AddEditorAccount(id, "Y", "10");
        QPointer<frmAddAccount> w = OpenEditor("U", id);
        QCOMPARE(w->txtAccountCredit->text(), QString("10.00"));
        // Must run after the editor has loaded its 10. Booked earlier, the 20 would be part of
        // what the editor read and there would be nothing to reconcile.
        Run("UPDATE Accounts SET AccountCredit = AccountCredit + 20 WHERE AccountID = '" + id
            + "'");
        if (!typed.isEmpty())
            w->txtAccountCredit->setText(typed);
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QCOMPARE(
            Value("SELECT AccountCredit FROM Accounts WHERE AccountID = '" + id + "'"), stored);
    }

    // Another station saves or deletes the account while this editor is open on it: nothing
    // is written over that, the clerk is told what changed and loads it (Yes) or keeps what
    // was typed (No), which the next OK then writes over it; a deleted account is told and
    // not stored again.
    void aSecondEditorIsToldWhatChanged_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("other"); // the other station's statement
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told"); // how the message begins
        QTest::addColumn<QString>("cityShown"); // after the answer
        const QString city = "UPDATE Accounts SET City = 'Elsewhere' WHERE AccountID = '%1'";
        const QString changed
            = "Account %1 was changed on another station since you opened it: City (now "
              "\"Elsewhere\").";
        // Each row has an account of its own, since the first two leave theirs changed. %1 in the
        // statement and in the message is replaced by the id in the test. The answer also tells
        // the cases apart, as vbOK occurs in the deleted row only.
        QTest::newRow("Yes loads it") << "VER1" << city << int(vbYes) << changed << "Elsewhere";
        QTest::newRow("No keeps what was typed") << "VER2" << city << int(vbNo) << changed << "Typed";
        QTest::newRow("deleted") << "VER3" << "DELETE FROM Accounts WHERE AccountID = '%1'"
                                 << int(vbOK) << "Account %1 was deleted on another station"
                                 << "Typed";
    }
    void aSecondEditorIsToldWhatChanged()
    {
        QFETCH(QString, id);
        QFETCH(QString, other);
        QFETCH(int, answer);
        QFETCH(QString, told);
        QFETCH(QString, cityShown);
        AddEditorAccount(id, "Y");
        QPointer<frmAddAccount> w = OpenEditor("U", id);
        // A failing QVERIFY returns at once, often with the window still open, so the guard
        // deletes it on every way out. If the window is gone already, the QPointer is null and the
        // delete does nothing.
        const auto close = qScopeGuard([&] { delete w; });
        Run(other.arg(id));
        // Box 1 is the City, the same field the other station writes, so the typed text and the
        // stored one really compete.
        w->txtContactInfo[1]->setText("Typed");
        msgbox::ClearShown();
        // The box is answered inside the click below, so the answer has to be waiting before it.
        msgbox::QueueAnswer(VbMsgBoxResult(answer));
        w->cmdOK->click();
        QVERIFY(!Closed(w));
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown()[0].prompt.startsWith(told.arg(id)),
            qPrintable(msgbox::Shown()[0].prompt));
        QCOMPARE(w->txtContactInfo[1]->text(), cityShown);
        const QString stored = "SELECT City FROM Accounts WHERE AccountID = '" + id + "'";
        // The deleted account must not come back, so its count stays 0 and the test ends there.
        // The other two still have their one row.
        QCOMPARE(AccountRows(id), answer == vbOK ? 0 : 1);
        if (answer == vbOK)
            return;
        // Whatever the answer, the first OK has written nothing: the other station's city is still
        // stored, even where the editor goes on showing Typed.
        QCOMPARE(Value(stored), QString("Elsewhere"));
        // Either way the next OK saves what the editor shows, knowingly.
        msgbox::ClearShown();
        // After Yes the city shown equals the stored one, so a second field is changed to prove
        // that this OK really writes.
        w->txtContactInfo[5]->setText("555-0100");
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(Value("SELECT Telephone FROM Accounts WHERE AccountID = '" + id + "'"),
            QString("555-0100"));
        // After Yes this is still Elsewhere. After No the clerk's Typed has now replaced it.
        QCOMPARE(Value(stored), cityShown);
    }

    // An add whose reply was lost after its INSERT ran: what is stored is read back and
    // told, at once or, when that read got no answer either, at the next OK; never "already
    // exists" for the window's own account.
    void addWithoutItsReplySaysWhatIsStored_data()
    {
        // The entries are pieces of SQL that pick out the requests whose replies get lost. With
        // only the insert's reply lost, one OK is enough. With the read back lost too, the first
        // OK can only say that it does not know, and the second tells the outcome.
        QTest::addColumn<QStringList>("losing");
        QTest::addColumn<QStringList>("prompts"); // how each message begins
        QTest::newRow("the insert's reply")
            << QStringList { "INSERT INTO Accounts" }
            << QStringList { "The answer to the save was lost, but account " };
        QTest::newRow("and the read back")
            << QStringList { "INSERT INTO Accounts", "COUNT(*) AS Cnt FROM Accounts" }
            << QStringList { "It is not known whether account NEW-", "was stored by the last OK" };
    }
    void addWithoutItsReplySaysWhatIsStored()
    {
        QFETCH(QStringList, losing);
        QFETCH(QStringList, prompts);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QPointer<frmAddAccount> w = OpenEditor("A");
        // Cutting at 12 characters keeps the ids of the two rows apart and drops the tail of the
        // tag, with the apostrophe of "insert's".
        const QString id = QString("NEW-%1").arg(QTest::currentDataTag()).left(12);
        w->txtAccountID->setText(id);
        w->txtFirstName->setText("Initech");
        proxy.loseReplies(losing);
        msgbox::ClearShown();
        // One click for each expected message. The loop also ends when the window closes, and the
        // count of messages below then catches a window that closed too early.
        for (int i = 0; i < prompts.size() && !Closed(w); ++i)
            w->cmdOK->click();
        QStringList shown;
        for (const auto& box : msgbox::Shown())
            shown << box.prompt;
        QVERIFY2(Closed(w), qPrintable(shown.join(" | ")));
        QCOMPARE(msgbox::Shown().size(), prompts.size());
        for (int i = 0; i < prompts.size(); ++i)
            QVERIFY2(msgbox::Shown()[i].prompt.contains(prompts[i]),
                qPrintable(msgbox::Shown()[i].prompt));
        // Nothing left to lose proves that the named requests were sent and their replies dropped.
        // Otherwise the test could pass without any fault having happened.
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        // Exactly one row: the second OK must find the stored account and not insert it again.
        QCOMPARE(AccountRows(id), 1);
        QCOMPARE(gstrAccountID, id);
        msgbox::ClearShown();
    }

    // A save whose reply was lost after its UPDATE ran: the next OK asks the service about it
    // by its id, so saving again adds the change typed once. While the service cannot tell,
    // no save goes out. A credit booked on another station after the lost save is kept: as
    // what that save left is not known then, the clerk is asked (not told what changed), and
    // No then OK saves over it, the credit still added once.
    void saveWithoutItsReplyAddsTheCreditOnce_data()
    {
        QTest::addColumn<QStringList>("prompts"); // what each failed OK tells, after its start
        QTest::addColumn<QString>("booked"); // by another station before the last OK
        QTest::addColumn<QString>("stored");
        const QString notSaved = "no answer came from the data service";
        const QString noAnswer = "the last save got no answer";
        // The account starts at 0 and 50 is typed. Since the lost UPDATE did run, 50 is already
        // stored, and an OK that added the change again would make 100. With 20 booked in between
        // the right sum is 70, where a second adding would give 120.
        QTest::newRow("the update's reply") << QStringList { notSaved } << "" << "50";
        QTest::newRow("and the answer of the next OK")
            << QStringList { notSaved, noAnswer } << "" << "50";
        QTest::newRow("a credit booked meanwhile") << QStringList { notSaved } << "20" << "70";
    }
    void saveWithoutItsReplyAddsTheCreditOnce()
    {
        QFETCH(QStringList, prompts);
        QFETCH(QString, booked);
        QFETCH(QString, stored);
        // Besides keeping the ids apart, the cut at 12 drops the apostrophe of "update's", which
        // matters because the id goes into the statements below without quoting.
        const QString id = QString("LOST-%1").arg(QTest::currentDataTag()).left(12);
        AddEditorAccount(id, "Y", "0");
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QPointer<frmAddAccount> w = OpenEditor("U", id);
        QCOMPARE(w->txtAccountCredit->text(), QString("0.00"));
        w->txtAccountCredit->setText("50.00");
        proxy.loseReplies({ "UPDATE Accounts" });
        const QString credit = "SELECT AccountCredit FROM Accounts WHERE AccountID = '" + id + "'";
        for (const QString& prompt : prompts) {
            w->cmdOK->click();
            QVERIFY(!Closed(w));
            QCOMPARE(msgbox::Shown().size(), 1);
            // Never told as not saved: whether it was is not known.
            const QString told = msgbox::Shown().first().prompt;
            QVERIFY2(told.startsWith("It is not known whether account " + id + " was saved: ")
                    && told.contains(prompt),
                qPrintable(told));
            if (prompt == prompts.constLast())
                SaveBoxScreen(w, QString("account-savenotknown-%1").arg(prompts.size()));
            msgbox::ClearShown();
            // The credit is 50 after the first failed OK and must still be 50 after each further
            // one: while the outcome is unknown, no second UPDATE may go out.
            QCOMPARE(Value(credit), QString("50"));
        }
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        // From here on replies get through again, so the next OK can find out what became of the
        // lost save.
        proxy.loseReplies({});
        if (!booked.isEmpty()) {
            Run("UPDATE Accounts SET AccountCredit = AccountCredit + " + booked
                + " WHERE AccountID = '" + id + "'");
            msgbox::QueueAnswer(vbNo);
            w->cmdOK->click();
            QVERIFY(!Closed(w));
            QCOMPARE(msgbox::Shown().size(), 1);
            QVERIFY2(msgbox::Shown().first().prompt.startsWith(
                         "Account " + id + " was saved on another station since you opened it."),
                qPrintable(msgbox::Shown().first().prompt));
            msgbox::ClearShown();
            // The No itself writes nothing. 50 from the lost save and 20 booked elsewhere already
            // make 70, and the last OK must leave it at that.
            QCOMPARE(Value(credit), stored);
        }
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QVERIFY(msgbox::Shown().isEmpty());
        QCOMPARE(Value(credit), stored);
    }

    // A save the service refused ran nothing: the next one adds the whole change typed, to
    // what another station booked meanwhile.
    void refusedSaveKeepsTheChangeRelative()
    {
        AddEditorAccount("REFUSED1", "Y", "0");
        QPointer<frmAddAccount> w = OpenEditor("U", "REFUSED1");
        w->txtAccountCredit->setText("50.00");
        {
            // The refusal lasts as long as this object, so the inner block ends it before the
            // second OK.
            RefusedWrites refused(service, "UPDATE", "Accounts", "locked");
            w->cmdOK->click();
        }
        QVERIFY(!Closed(w));
        QCOMPARE(msgbox::Shown().size(), 1);
        // Booked between the refused save and the next one. The credit is then 20, and adding the
        // typed change of 50 gives 70. Writing the typed 50 as it stands would lose the 20.
        Run("UPDATE Accounts SET AccountCredit = AccountCredit + 20 WHERE AccountID = 'REFUSED1'");
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QCOMPARE(Value("SELECT AccountCredit FROM Accounts WHERE AccountID = 'REFUSED1'"),
            QString("70"));
    }

    void travellersOfTheAccountAreListedAndDeleted()
    {
        AddEditorAccount("T'1", "Y");
        // Only two of the four rows belong in the list: 503 is under another company, and the last
        // has the record number 0. The doubled apostrophes are for SQL, the account being T'1.
        for (const QString row : { "'501', 'T''1', 'Zeta', 'Ann'", "'502', 'T''1', 'Adams', 'Bo'",
                 "'503', 'OTHER', 'Adams', 'Cy'", "'0', 'T''1', 'Null', 'Row'" })
            Run("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName) "
                "VALUES ("
                + row + ")");
        QPointer<frmAddAccount> w = OpenEditor("U", "T'1");
        Tessalin* grid = w->CustomGrid1;
        // Row 0 is the heading, so two travellers make three rows. They come by last name, Adams
        // (502) before Zeta (501), although 501 was inserted first.
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(grid->TextMatrix(1, 1), QString("502"));
        QCOMPARE(grid->TextMatrix(2, 1), QString("501"));
        QCOMPARE(grid->ColWidth(1), 0); // the record number stays hidden

        // The delete works on the current row, here 502, and asks first, so the OK is queued ahead
        // of the click.
        grid->setRow(1);
        msgbox::QueueAnswer(vbOK);
        w->cmdDelete->click();
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, 1), QString("501"));
        QCOMPARE(Value("SELECT COUNT(*) FROM PassPickupLocation WHERE PassengerID = '502'"),
            QString("0"));
        delete w;
    }

    // Customers > Add, a traveller and an alternate e-mail added on the tabs, Cancel: what
    // the tabs wrote under the unsaved account's number is taken back, so the next account
    // given that number opens with empty tabs. An account of the number stored meanwhile
    // keeps them, told.
    void aCancelledNewAccountTakesBackWhatItsTabsWrote_data()
    {
        QTest::addColumn<bool>("storedMeanwhile");
        QTest::newRow("cancelled") << false;
        QTest::newRow("an account of the number stored meanwhile") << true;
    }
    void aCancelledNewAccountTakesBackWhatItsTabsWrote()
    {
        QFETCH(bool, storedMeanwhile);
        SetAutoNumbering(true);
        QPointer<frmAddAccount> w = OpenEditor("A");
        const QString id = w->txtAccountID->text();
        // Has to be set up before the click, which does not return until the traveller's dialog
        // has closed.
        OnNextModal([](QDialog* d) {
            auto* editor = qobject_cast<frmAddPassPickupLoc*>(d);
            QVERIFY(editor);
            editor->txtLastName->setText("Vale");
            editor->txtFirstName->setText("Ida");
            editor->cmdOK->click();
        });
        w->cmdAdd->click();
        QCOMPARE(w->CustomGrid1->Rows(), 2);
        OnNextModal([](QDialog* d) {
            auto* editor = qobject_cast<frmAddAccountEmails*>(d);
            QVERIFY(editor);
            editor->txtEmail->setText("ida@vale.test");
            editor->cmdOK->click();
        });
        w->cmdAddEMail->click();
        QCOMPARE(w->CustomGrid2->Rows(), 2);
        // Adds up the rows of both tables under the number: one traveller and one e-mail make 2,
        // and a full clean-up makes 0.
        const QString rowsOfTheId = "SELECT (SELECT COUNT(*) FROM PassPickupLocation WHERE "
                                    "Company = '" + id + "') + (SELECT COUNT(*) FROM "
                                    "AccountEmails WHERE AccountID = '" + id + "')";
        QCOMPARE(Value(rowsOfTheId), QString("2"));
        if (storedMeanwhile) {
            // Stands for another station that has stored an account under the number this editor
            // was offered. The rows may now belong to that account, so Cancel must leave them and
            // say so in a box, for which the OK is queued.
            AddEditorAccount(id, "Y");
            msgbox::QueueAnswer(vbOK);
        } else {
            SaveWindowScreen(w, "newaccount-tabrows-beforecancel");
        }
        w->cmdCancel->click();
        QVERIFY(Closed(w));
        QCOMPARE(Value(rowsOfTheId), QString(storedMeanwhile ? "2" : "0"));
        if (storedMeanwhile) {
            QCOMPARE(msgbox::Shown().size(), 1);
            QVERIFY2(msgbox::ShownPrompts().constFirst().contains("an account " + id + " is stored now"),
                qPrintable(msgbox::ShownPrompts().join('\n')));
            SaveBoxScreen(nullptr, "newaccount-cancel-storedmeanwhile");
            // Kept rows are removed by hand, or they would turn up in a later editor that is
            // offered the same number.
            Run("DELETE FROM PassPickupLocation WHERE Company = '" + id + "'");
            Run("DELETE FROM AccountEmails WHERE AccountID = '" + id + "'");
            Run("DELETE FROM Accounts WHERE AccountID = '" + id + "'");
            return;
        }
        QCOMPARE(msgbox::Shown().size(), 0);
        w = OpenEditor("A");
        // The cancelled add did not use the number up, so it is offered again, which is what would
        // bring leftover rows to light. A grid without data rows and one with a single blank row
        // both count as empty.
        QCOMPARE(w->txtAccountID->text(), id);
        QVERIFY(w->CustomGrid1->Rows() < 2 || w->CustomGrid1->TextMatrix(1, 1).isEmpty());
        QVERIFY(w->CustomGrid2->Rows() < 2 || w->CustomGrid2->TextMatrix(1, 1).isEmpty());
        w->cmdCancel->click();
    }

    // A new account's number cannot be read with the service stopped: said in words, with
    // no counter's internal name, and the ID box is offered for typing.
    void noNumberOfferedIsSaidInWords()
    {
        SetAutoNumbering(true);
        // The service is down just while the editor opens. It is started again on the same data
        // directory before anything is checked, because a failing check leaves the function and
        // would leave later tests without a service.
        service.stop();
        QPointer<frmAddAccount> w = OpenEditor("A");
        QVERIFY(service.start(service.dataDir()));
        QVERIFY(!msgbox::ShownPrompts().isEmpty());
        const QString told = msgbox::ShownPrompts().first();
        QVERIFY2(told.startsWith("No account number was offered, so type the new account's ID. ")
                && told.contains("cannot be reached") && !told.contains("AccountNum")
                && !told.contains(".."),
            qPrintable(told));
        QVERIFY(w->txtAccountID->isEnabled());
        delete w;
    }

    // An unknown company id makes the save fail while the editor is already open. The real id is
    // put back straight after the click, before a failing check could return and leave the wrong
    // one for later tests.
    void failedSaveKeepsTheWindowOpen()
    {
        QPointer<frmAddAccount> w = OpenEditor("A");
        w->txtAccountID->setText("LOST1");
        w->txtFirstName->setText("Umbrella");
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        w->cmdOK->click();
        gstrCompanyID = company;
        QVERIFY(!Closed(w));
        QCOMPARE(gstrAccountID, QString());
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::Shown().first().prompt.startsWith("The account was not saved"));
        QCOMPARE(w->txtFirstName->text(), QString("Umbrella"));
        // With the service back the same window saves.
        w->cmdOK->click();
        QVERIFY(Closed(w));
        QCOMPARE(AccountRows("LOST1"), 1);
    }

    void addFromReservationCopiesItsBillTo()
    {
        Run("INSERT INTO Reservations (ID, txtFirstName, txtLastName, txtBillToAddress, "
            "txtBillToCity, txtBillToProvince, txtBillToZip, txtBillToPhone, txtBillToFax, "
            "txtBillToEmail, UserDefinedRef2, UserDefinedRef15) VALUES (77, 'Ann', 'Lee', "
            "'5 King St', 'Ottawa', 'ON', 'K1A', '613-555-0101', '613-555-0102', 'ann@x.com', "
            "'12B', '4111111111111111          0627')");
        // The editor picks up the reservation at opening, so the row and this number must both be
        // there before. init sets the number back to 0 for the next test.
        lngReservationNum = 77;
        QPointer<frmAddAccount> w = OpenEditor("A");
        QCOMPARE(w->txtFirstName->text(), QString("Ann"));
        QCOMPARE(w->txtLastName->text(), QString("Lee"));
        // These are boxes 0 to 7 in order. Boxes 4 and 7 get nothing from the reservation and must
        // stay empty.
        const QStringList expected { "5 King St", "Ottawa", "ON", "K1A", "", "613-555-0101",
            "613-555-0102", "" };
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(w->txtContactInfo[i]->text(), expected[i]);
        QCOMPARE(w->txtContactInfo[9]->text(), QString("ann@x.com"));
        QCOMPARE(w->txtContactInfo[14]->text(), QString("12B"));
        // UserDefinedRef15 holds two values in one text: what stands before the blanks goes to box
        // 11, and the last four characters to box 12.
        QCOMPARE(w->txtContactInfo[11]->text(), QString("4111111111111111"));
        QCOMPARE(w->txtContactInfo[12]->text(), QString("0627"));
        // addItems leaves the first entry, "(None)", selected in the options window, and the test
        // does not change it.
        QVERIFY(!w->txtContactInfo[11]->isEnabled()); // no card software
        delete w;
    }
};

TAVELLE_TEST_MAIN(TestAccountEditor)
#include "tst_accounteditor.moc"
