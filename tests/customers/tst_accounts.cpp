#include "cardseal.h"
#include "cardprocessor.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "faultproxy.h"
#include "frmAccounts.h"
#include "globals.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqltext.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The options controls that the account routines read, as the options window names them.
QWidget* AccountOptions()
{
    // The controls are children of this widget, so they live and die with it. The checkbox starts
    // unchecked, which means that a delete makes the account inactive unless a test asks for a
    // permanent one.
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    (new QLineEdit("IP|127.0.0.1|26", options))->setObjectName("txtXChargeLocalTran");
    (new QCheckBox(options))->setObjectName("chkDeleteAcct");
    (new QLineEdit("Toronto", options))->setObjectName("txtBaseCity");
    return options;
}

// findChild matches both the object name and the type T and gives null otherwise. Callers use the
// result directly, so the names must stay equal to those set in AccountOptions. A setting reaches
// the account routines only while LoadWindow hands out the same window to both.
template <typename T> T* Option(const char* name)
{
    return LoadWindow("frmOptions")->findChild<T*>(name);
}

void SetAccountProcessor(const QString& name)
{
    // The combo box is not editable, so setCurrentText selects an existing item and changes
    // nothing for a text that is not in the list. Only "(None)" and "X-Charge" take effect.
    Option<QComboBox>("cboMerchantProcessor")->setCurrentText(name);
}

// Gives a complete account that differs between tests only by key and card number. The adding flag
// is left at its default, and saves made this way both create a new row and update an existing
// one. The default card number is empty, which the vault tests count as no card.
AccountFields Fields(const QString& id, const QString& cardNumber = {})
{
    AccountFields a;
    a.accountId = id;
    a.lastName = "Smith";
    a.firstName = "Acme";
    a.address = "1 King St";
    a.city = "Toronto";
    a.gratuityPC = 15;
    a.cardType = "Visa";
    a.cardNumber = cardNumber;
    a.cardExpiryMMYY = "0627";
    a.cardName = "J Smith";
    a.autoSendInvoice = "1";
    a.invoiceFormat = 1;
    a.creditText = "0.00";
    a.discountPC = 5;
    a.sendReceipts = 1;
    return a;
}

// The account as the list shows it now: its key and the change count read with it.
SeenRow AccountAsListed(const QString& id)
{
    // Reads the version in the same query as the key, so the pair describes one state of the row.
    // Take it after the last write that the test wants to count as seen, because a later change to
    // the row makes it stale.
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        "SELECT AccountID, " + RecordVersionOfSql("Accounts", "AccountID")
            + " FROM Accounts WHERE AccountID = " + SqlText(id),
        row);
    return SeenRowOf("Accounts", { id }, row.Value(1, 2), "the account " + id);
}

QueryResult Row(const QString& id)
{
    QueryResult row;
    GetAccount(row, id);
    return row;
}

// Counts rows instead of testing for existence, so a save that inserts a second row under the same
// key shows up as 2. The key's apostrophes are doubled for the SQL text: O'Brien's becomes
// O''Brien''s. The result goes through the shared gastrQueryResult and overwrites what was there.
int AccountRowCount(const QString& id)
{
    GetOnlineRecords(gstrCompanyID,
        "SELECT COUNT(*) FROM Accounts WHERE AccountID = '" + QString(id).replace("'", "''") + "'",
        gastrQueryResult);
    return gastrQueryResult.Value(1, 1).toInt();
}

// Lists the processor calls in the order they were made, so a comparison catches extra, absent and
// swapped calls alike.
QStringList Methods()
{
    QStringList methods;
    for (const auto& call : cardprocessor::Calls())
        methods.append(call.method);
    return methods;
}

// A card entered through the dialog, as the editor's card button leaves it.
AccountCardFields EnteredCard(const QString& number, const QString& vaultId = "X")
{
    // The default reference "X" stands for a card with no vault entry yet. Callers that check
    // Methods() clear the recorded calls after this function, so that the list holds just what the
    // save itself did.
    AccountCardFields card;
    card.vaultId = vaultId;
    card.expiryMMYY = "0627";
    card.windowHandle = 9;
    card.xcTran = CreateCardTransaction(kXChargeProgId);
    // The entry has to be queued before the dialog call below, which takes its answer from the
    // queue. Month 06 and year 27 agree with the expiry 0627 set above.
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { number, "06", "27", "Visa", "J" });
    QString cardNumber, month, year, u11, u12, u18, u19, u20, type = "Visa";
    bool entered = false;
    // The dialog fills swipeCode in the returned card. That code is what a later vault add sends
    // in place of a card number, so the tests compare the two.
    card.xcTran->CardEntryDialog(9, "Credit Card Purchase Information", 0, 0, 0, true, true, true,
        true, card.swipeCode, u11, u12, cardNumber, type, month, year, "J", u18, u19, u20, entered);
    return card;
}

} // namespace

// The account row and its save and delete, against a real company database.
class TestAccounts : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    // Runs once, before the first init. The window must be registered here because init already
    // looks up its controls. The message texts matter too: 314 is expected in vaultError, 315 as
    // an argument of the vault delete, and 202 as the title of the delete question.
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({
            { 21, "Warning" },
            { 202, "Please Confirm" },
            { 314, "The card was not saved in the vault." },
            { 315, "Removing the card" },
            { 316, "Delete account" },
        });
        RegisterWindow("frmOptions", AccountOptions);
    }

    // Runs before each test function and again before each data row, so a row cannot inherit the
    // processor, the delete option or the prompts of the one before it.
    void init()
    {
        SetAccountProcessor("(None)");
        Option<QCheckBox>("chkDeleteAcct")->setChecked(false);
        cardprocessor::ClearCalls();
        msgbox::ClearShown();
    }

    // An answer left in the queue means that an expected question was never asked. It would also
    // answer the first question of the next test, so the count must be back at zero.
    void cleanup() { QCOMPARE(msgbox::PendingAnswers(), 0); }

    // The credit is typed text and is stored as the number it starts with: "12.5abc" gives 12.5,
    // while "a12" starts with a letter and gives 0.
    void newAccountRow_data()
    {
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero") << "0.00"
                              << "0";
        QTest::newRow("number then letters") << "12.5abc"
                                             << "12.5";
        QTest::newRow("letter first") << "a12"
                                      << "0";
    }
    // Each save seals the card afresh: the account as an editor loaded it still names the
    // same card after another save of that card, so a later save is not refused for it.
    void sameCardSavedAgainIsNoChange()
    {
        AccountFields a = Fields("SEALED", "4111 1111 1111 1111");
        a.adding = true;
        AccountCardFields card;
        QVERIFY(SaveAccount(a, card).written());
        QueryResult row;
        GetAccountWithVersion(row, "SEALED");
        // The version is read along with the row, and the comparison is made on AccountCells, the
        // form in which an editor holds a loaded account. The raw column 15 does differ after the
        // second save, which the test checks separately.
        const QStringList loaded = AccountCells(row);
        const QString stored = Row("SEALED")(1, 15);
        a.adding = false;
        QVERIFY(SaveAccount(a, card).written());
        QVERIFY(Row("SEALED")(1, 15) != stored);
        GetAccountWithVersion(row, "SEALED");
        QCOMPARE(AccountCells(row), loaded);
    }

    void newAccountRow()
    {
        QFETCH(QString, credit);
        QFETCH(QString, stored);
        // The data tag makes the key, for example "NEW-zero", so each data row creates an account
        // of its own instead of updating the previous one.
        const QString id = "NEW-" + QString(QTest::currentDataTag());
        // The trailing blank is deliberate: the number read back at the end must equal the typed
        // text, blank included.
        AccountFields a = Fields(id, "4111 1111 1111 1111 ");
        a.creditText = credit;
        AccountCardFields card;
        // A full-length reference is put in first so that the check for "X" further down proves a
        // replacement and not just an untouched default.
        card.vaultId = "V123456789012345";
        QVERIFY(SaveAccount(a, card).written());
        const QueryResult row = Row(id);
        QCOMPARE(row.Columns(), 27);
        QCOMPARE(row(1, 1), id);
        QCOMPARE(row(1, 11), QString("15"));
        QCOMPARE(row(1, 12), QString("Y"));
        QCOMPARE(row(1, 18), QString("0"));
        QCOMPARE(row(1, 19), QString("5"));
        QCOMPARE(row(1, 21), QString("N/A"));
        QCOMPARE(row(1, 24), QString("1"));
        QCOMPARE(row(1, 25), QString("1"));
        QCOMPARE(row(1, 26), stored);
        // "(None)": no vault call, and 'X' whatever the editor held.
        QCOMPARE(row(1, 27), QString("X"));
        QCOMPARE(card.vaultId, QString("X"));
        QVERIFY(cardprocessor::Calls().isEmpty());
        // The card columns are sealed under the card key.
        QVERIFY(cardseal::IsSealed(row(1, 15)));
        QVERIFY(!row(1, 15).contains(a.cardNumber));
        QCOMPARE(ReadCardText(row(1, 15)), a.cardNumber);
        QCOMPARE(ReadCardText(row(1, 14)), QString("Visa"));
    }

    void updateKeepsInactiveAndFixedColumns()
    {
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("INACT"), card).written());
        // Sets three columns behind the module's back. The next save must leave ActiveYN and
        // UserDefinedRef1 alone, columns 12 and 21, but writes CCVaultAccountID, column 27, back
        // to "X" because the processor is "(None)".
        Run("UPDATE Accounts SET ActiveYN = 'N', UserDefinedRef1 = 'kept', "
            "CCVaultAccountID = 'V999999999999999' WHERE AccountID = 'INACT'");
        AccountFields changed = Fields("INACT");
        changed.firstName = "Acme Renamed";
        QVERIFY(SaveAccount(changed, card).written());
        QCOMPARE(AccountRowCount("INACT"), 1);
        const QueryResult row = Row("INACT");
        QCOMPARE(row(1, 3), QString("Acme Renamed"));
        QCOMPARE(row(1, 12), QString("N"));
        QCOMPARE(row(1, 21), QString("kept"));
        QCOMPARE(row(1, 27), QString("X"));
    }

    // Apostrophes appear in the key as well as in the values, so the insert, the look-up and the
    // update all have to quote them. If the update's condition missed the key, the second save
    // would not change the one row to L'Atelier.
    void apostrophesSurvive()
    {
        const QString id = "O'Brien's";
        AccountFields a = Fields(id);
        a.lastName = "D'Arcy";
        a.address = "1 Queen's Quay";
        AccountCardFields card;
        QVERIFY(SaveAccount(a, card).written());
        QString name;
        QVERIFY(AccountExists(id, name, true));
        QCOMPARE(name, QString("D'Arcy, Acme"));
        a.firstName = "L'Atelier";
        QVERIFY(SaveAccount(a, card).written());
        QCOMPARE(AccountRowCount(id), 1);
        const QueryResult row = Row(id);
        QCOMPARE(row(1, 1), id);
        QCOMPARE(row(1, 3), QString("L'Atelier"));
        QCOMPARE(row(1, 4), QString("1 Queen's Quay"));
    }

    // The display name is "last, first", and a last name that is empty or only blanks drops out
    // together with its comma.
    void displayNames_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("display");
        QTest::newRow("both") << "Smith"
                              << "Acme"
                              << "Smith, Acme";
        QTest::newRow("blank last name") << "  "
                                         << "Acme"
                                         << "Acme";
        QTest::newRow("empty last name") << ""
                                         << "Acme"
                                         << "Acme";
    }
    void displayNames()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, display);
        // The data rows share one key, so the first creates the account and the later ones update
        // it. This also shows that a save can blank a last name that was stored before.
        AccountFields a = Fields("NAMES");
        a.lastName = last;
        a.firstName = first;
        AccountCardFields card;
        QVERIFY(SaveAccount(a, card).written());
        QString name = "unchanged";
        QVERIFY(AccountExists("NAMES", name, false));
        QCOMPARE(name, display);
    }

    void activeOnlyAndMissingAccounts()
    {
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("SLEEPY"), card).written());
        Run("UPDATE Accounts SET ActiveYN = 'N' WHERE AccountID = 'SLEEPY'");
        // The marker text shows that a failed look-up leaves the caller's name as it was. With the
        // last argument true, an inactive account counts as not found; with false, the same
        // account is found.
        QString name = "unchanged";
        QVERIFY(!AccountExists("SLEEPY", name, true));
        QVERIFY(!AccountExists("NO SUCH", name, false));
        QCOMPARE(name, QString("unchanged"));
        QVERIFY(AccountExists("SLEEPY", name, false));
        QueryResult row;
        GetAccount(row, "NO SUCH");
        QVERIFY(row.IsNoRows());
    }

    // Each row gives the options, the answers in the order they are used, and the expected result.
    // "done" is true both for a removed row and for one made inactive, so the row count and the
    // ActiveYN value tell the two apart.
    void deleteAccount_data()
    {
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("question");
        using L = QList<int>;
        const QString del = "Delete account GONE?";
        const QString inactive = "Make account GONE inactive?";
        QTest::newRow("no") << true << false << L { vbNo } << false << 1 << "Y" << del;
        QTest::newRow("inactivate")
            << false << false << L { vbYes } << true << 1 << "N" << inactive;
        QTest::newRow("inactivate, declined")
            << false << false << L { vbNo } << false << 1 << "Y" << inactive;
        QTest::newRow("delete") << true << false << L { vbYes } << true << 0 << "" << del;
        // Yes to the delete question, then a refusal because of the reservation, then yes to the
        // offer of making it inactive: the result is true, one row stays and ActiveYN is N. The
        // first question is still the one about deleting.
        QTest::newRow("referenced, inactivate instead")
            << true << true << L { vbYes, vbYes } << true << 1 << "N" << del;
        QTest::newRow("referenced, declined")
            << true << true << L { vbYes, vbNo } << false << 1 << "Y" << del;
    }
    void deleteAccount()
    {
        QFETCH(bool, permanent);
        QFETCH(bool, referenced);
        QFETCH(QList<int>, answers);
        QFETCH(bool, done);
        QFETCH(int, rows);
        QFETCH(QString, active);
        QFETCH(QString, question);
        // Reservations and invoices refer to accounts and would turn a plain delete into a
        // refusal, so leftovers from other tests and from the previous data row are cleared before
        // GONE is saved again.
        Run("DELETE FROM Reservations");
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Accounts WHERE AccountID = 'GONE'");
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("GONE"), card).written());
        if (referenced)
            Run("INSERT INTO Reservations (ID, AccountID) VALUES (7, 'GONE')");
        Option<QCheckBox>("chkDeleteAcct")->setChecked(permanent);
        for (int answer : answers)
            msgbox::QueueAnswer(VbMsgBoxResult(answer));
        QCOMPARE(AskAndDeleteAccount(AccountAsListed("GONE")), done);
        QCOMPARE(msgbox::ShownPrompts().first(), question);
        QCOMPARE(msgbox::Shown().first().title, QString("Please Confirm"));
        // One prompt for each queued answer, so a further notice or a repeated question fails the
        // test.
        QCOMPARE(msgbox::Shown().size(), answers.size());
        QCOMPARE(AccountRowCount("GONE"), rows);
        // After a real delete there is no row to read, and the cell then compares equal to the
        // empty text given in the data.
        QCOMPARE(Row("GONE")(1, 12), active);
    }

    void deleteWithTripsIsRefused()
    {
        Run("DELETE FROM Invoices");
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("TRIPS"), card).written());
        // An invoice blocks the delete just as the reservation does in deleteAccount. The first
        // queued answer accepts the delete and the second declines the offer that follows, so the
        // account stays as it was.
        Run("INSERT INTO Invoices (OrderNum, AccountID, Amount) VALUES (5, 'TRIPS', 100)");
        Option<QCheckBox>("chkDeleteAcct")->setChecked(true);
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbNo);
        QVERIFY(!AskAndDeleteAccount(AccountAsListed("TRIPS")));
        QCOMPARE(AccountRowCount("TRIPS"), 1);
        QVERIFY(msgbox::ShownPrompts().last().contains("still has trips or reservations"));
    }

    // The module asks nothing and shows nothing: it answers, and the window asks and tells.
    void deleteAnswersWithoutAsking()
    {
        Run("DELETE FROM Invoices");
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("QUIET"), card).written());
        Run("INSERT INTO Invoices (OrderNum, AccountID, Amount) VALUES (5, 'QUIET', 100)");
        msgbox::ClearShown();
        // With true the invoice makes the call answer Referred and nothing is written. With false
        // the same account is made inactive in spite of the invoice. Once the invoice is gone,
        // true removes the row, even though the account is inactive by then.
        QCOMPARE(DeleteAccount(AccountAsListed("QUIET"), true).kind, AccountDelete::Referred);
        QCOMPARE(AccountRowCount("QUIET"), 1);
        QCOMPARE(Row("QUIET")(1, 12), QString("Y"));
        QCOMPARE(DeleteAccount(AccountAsListed("QUIET"), false).kind, AccountDelete::Done);
        QCOMPARE(Row("QUIET")(1, 12), QString("N"));
        Run("DELETE FROM Invoices");
        QCOMPARE(DeleteAccount(AccountAsListed("QUIET"), true).kind, AccountDelete::Done);
        QCOMPARE(AccountRowCount("QUIET"), 0);
        // The company is switched to one that does not exist to provoke a failure, and switched
        // back before the comparisons. A failed comparison leaves the function at once, and the
        // tests after it would then run against the wrong company.
        const QString id = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany1";
        const AccountDelete lost = DeleteAccount(AccountAsListed("QUIET"), true);
        gstrCompanyID = id;
        QCOMPARE(lost.kind, AccountDelete::Failed);
        QVERIFY2(lost.message.contains("was not deleted"), qPrintable(lost.message));
        QCOMPARE(msgbox::Shown().size(), 0);
    }

    // A trip of the account stored on another station after the count: the delete's unit
    // is guarded, so the account stays and inactivation is offered.
    void aTripAddedMeanwhileKeepsTheAccount()
    {
        Run("DELETE FROM Invoices");
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("LATE"), card).written());
        Option<QCheckBox>("chkDeleteAcct")->setChecked(true);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // The trip is stored from the proxy's callback and not before the delete starts, so the
        // count made first still finds none. A plain insert up front would only repeat the case of
        // deleteWithTripsIsRefused.
        proxy.otherFirstAt(1, [this] {
            OperatorStatement(service, gstrCompanyID,
                "INSERT INTO Invoices (OrderNum, AccountID, Amount) VALUES (6, 'LATE', 80)");
        }, gstrCompanyID, "UNI");
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbNo);
        QVERIFY(!AskAndDeleteAccount(AccountAsListed("LATE")));
        QVERIFY(proxy.failed());
        QCOMPARE(AccountRowCount("LATE"), 1);
        // The other station's invoice has to survive along with the account it names.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE AccountID = 'LATE'"), QString("1"));
        QVERIFY2(msgbox::ShownPrompts().last().contains("still has trips or reservations"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));
    }

    // Saved on another station after the list was read: neither the delete nor the
    // inactivation (from the list or after the delete was refused) writes over it, and the
    // clerk is told it changed since it was listed.
    void anAccountChangedSinceListedIsKept_data()
    {
        QTest::addColumn<bool>("permanent");
        QTest::newRow("delete") << true;
        QTest::newRow("made inactive") << false;
    }
    void anAccountChangedSinceListedIsKept()
    {
        QFETCH(bool, permanent);
        Run("DELETE FROM Invoices");
        Run("DELETE FROM Reservations");
        Run("DELETE FROM Accounts WHERE AccountID = 'SEEN'");
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("SEEN"), card).written());
        // Must be read before the rename below, since it plays the list that is out of date.
        // Validity is checked so that the refusal comes from the changed version and not from an
        // empty row.
        const SeenRow listed = AccountAsListed("SEEN");
        QVERIFY(listed.isValid());
        Run("UPDATE Accounts SET LastName = 'Renamed' WHERE AccountID = 'SEEN'");
        Option<QCheckBox>("chkDeleteAcct")->setChecked(permanent);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        QVERIFY(!AskAndDeleteAccount(listed));
        QCOMPARE(AccountRowCount("SEEN"), 1);
        QCOMPARE(Row("SEEN")(1, 12), QString("Y"));
        QVERIFY2(msgbox::ShownPrompts().last().contains("changed or deleted on another station "
                                                        "since it was listed"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));

        // The list's Disable of the row as listed: refused the same way; of the row read again,
        // written, and the row then holds its new count for the next action.
        SeenRow stale = listed;
        QCOMPARE(SeenRowActionOf(SetAccountActive(stale, false), stale, "made inactive")
                     .changedSinceListed,
            true);
        QCOMPARE(Row("SEEN")(1, 12), QString("Y"));
        SeenRow fresh = AccountAsListed("SEEN");
        QVERIFY(SeenRowActionOf(SetAccountActive(fresh, false), fresh, "made inactive").written());
        QCOMPARE(Row("SEEN")(1, 12), QString("N"));
        // The row is not read again between the two actions. The second one is accepted only
        // because the first left the new version in it.
        QVERIFY(SeenRowActionOf(SetAccountActive(fresh, true), fresh, "made active").written());
        QCOMPARE(Row("SEEN")(1, 12), QString("Y"));
    }

    void unansweredServiceWritesNothing()
    {
        const QString id = gstrCompanyID;
        // No company of this name exists, so the save, the listing and the delete all go
        // unanswered. Both queued answers must be used, the first for the question and the second
        // for the notice of the failure. The real name is put back before the count, which would
        // otherwise ask the wrong company.
        gstrCompanyID = "NoSuchCompany1";
        AccountCardFields card;
        QVERIFY(!SaveAccount(Fields("LOST"), card).written());
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        QVERIFY(!AskAndDeleteAccount(AccountAsListed("LOST")));
        gstrCompanyID = id;
        QCOMPARE(AccountRowCount("LOST"), 0);
    }

    // --- the card vault, with the local card processor ---

    void newAccountCardIsAddedToTheVault()
    {
        SetAccountProcessor("X-Charge");
        AccountCardFields card = EnteredCard("4111111111111111");
        cardprocessor::ClearCalls();
        QVERIFY(SaveAccount(Fields("VAULT1", "XXXX XXXX XXXX 1111"), card).written());
        QCOMPARE(Methods(), QStringList({ "XCArchiveVaultAdd" }));
        const auto add = cardprocessor::Calls().first().arguments;
        // The expiry goes out as year and month: 0627 in the card becomes 2706 here. The swipe
        // code from the dialog takes the place of the card number, and the account's masked number
        // is not among these arguments.
        QCOMPARE(add.mid(0, 9),
            QStringList({ "9", "IP|127.0.0.1|26", "Saving Credit Card Info...", "True", "False",
                card.swipeCode, "2706", " ", "USEEXISTING" }));
        const QString stored = Row("VAULT1")(1, 27);
        // A vault reference is longer than ten characters, which tells it from the "X" stored when
        // there is none.
        QVERIFY2(stored.size() > 10, qPrintable(stored));
        QCOMPARE(card.vaultId, stored);
        // Read back through the look-up: masked number, expiry as MMYY.
        QString number, expiry, type;
        qint32 handle = 0;
        QueryCardVault(stored, number, expiry, type, handle, 0);
        QCOMPARE(number, QString("XXXX XXXX XXXX 1111"));
        QCOMPARE(expiry, QString("0627"));
        QCOMPARE(type, QString("Visa"));
        QCOMPARE(GetAccountCardDisplay("VAULT1"), QString("XXXX XXXX XXXX 1111"));
    }

    // Ten characters or fewer count as no card, and blanks are counted: "4111 11111" has nine
    // digits and one blank. The delete is sent even when the reference is just "X".
    void shortNumberDeletesFromTheVault_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("vaultId");
        QTest::newRow("empty, no reference") << ""
                                             << "X";
        QTest::newRow("ten characters, blank included") << "4111 11111"
                                                        << "V000000000000001";
    }
    void shortNumberDeletesFromTheVault()
    {
        QFETCH(QString, number);
        QFETCH(QString, vaultId);
        SetAccountProcessor("X-Charge");
        // The first save creates the account, so the second is an update. Its own processor calls
        // are cleared before the part under test.
        AccountCardFields card;
        QVERIFY(SaveAccount(Fields("SHORT"), card).written());
        cardprocessor::ClearCalls();
        card.vaultId = vaultId;
        QVERIFY(SaveAccount(Fields("SHORT", number), card).written());
        QCOMPARE(Methods(), QStringList({ "XCArchiveVaultDelete" }));
        QCOMPARE(cardprocessor::Calls().first().arguments.mid(2, 4),
            QStringList({ "Removing the card", "True", "False", vaultId }));
        QCOMPARE(Row("SHORT")(1, 27), QString("X"));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // An account that already exists tries an update of its vault entry first, even with the
    // reference "X". As that matches no entry, the update fails and an add follows, whose new
    // reference is stored. The clerk sees no message, because the card was saved in the end.
    void failedUpdateIsFollowedByANewEntry()
    {
        SetAccountProcessor("X-Charge");
        AccountCardFields first;
        QVERIFY(SaveAccount(Fields("EXISTING"), first).written());
        QCOMPARE(Row("EXISTING")(1, 27), QString("X"));
        AccountCardFields card = EnteredCard("5555555555554444", "X");
        cardprocessor::ClearCalls();
        QVERIFY(SaveAccount(Fields("EXISTING", "XXXX XXXX XXXX 4444"), card).written());
        QCOMPARE(Methods(), QStringList({ "XCArchiveVaultUpdate", "XCArchiveVaultAdd" }));
        const auto calls = cardprocessor::Calls();
        QCOMPARE(calls[0].arguments.mid(2, 5),
            QStringList({ "Saving Credit Card Info...", "True", "False", "X", "2706" }));
        QCOMPARE(calls[1].arguments.at(2), QString("Saving New Credit Card Info..."));
        QCOMPARE(calls[1].arguments.at(5), card.swipeCode);
        const QString stored = Row("EXISTING")(1, 27);
        QVERIFY(stored.size() > 10);
        QVERIFY(msgbox::Shown().isEmpty());

        // A later save with the same card updates the entry it now has.
        cardprocessor::ClearCalls();
        // No transaction and no swipe code are given here: the stored reference is enough to
        // update the entry. The expiry comes from this object, so the vault ends with 0129
        // although the account fields still say 0627.
        AccountCardFields again;
        again.vaultId = stored;
        again.expiryMMYY = "0129";
        QVERIFY(SaveAccount(Fields("EXISTING", "XXXX XXXX XXXX 4444"), again).written());
        QCOMPARE(Methods(), QStringList({ "XCArchiveVaultUpdate" }));
        QCOMPARE(Row("EXISTING")(1, 27), stored);
        QString number, expiry, type;
        qint32 handle = 0;
        QueryCardVault(stored, number, expiry, type, handle, 1);
        QCOMPARE(expiry, QString("0129"));
    }

    void vaultFailuresAreShownAndSaveGoesOn_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("vaultId");
        QTest::addColumn<QString>("stored");
        // The declined test card fails the update's replacement too: the old reference stays.
        QTest::newRow("update and add fail") << true << "V000000000000009"
                                             << "V000000000000009";
        QTest::newRow("first add fails") << false << "X"
                                         << "X";
    }
    // The existing account is first saved without a card, so that the second save takes the path
    // of an update followed by an add. For the new account only the add is tried.
    void vaultFailuresAreShownAndSaveGoesOn()
    {
        QFETCH(bool, exists);
        QFETCH(QString, vaultId);
        QFETCH(QString, stored);
        SetAccountProcessor("X-Charge");
        const QString id = exists ? "FAIL-OLD" : "FAIL-NEW";
        if (exists) {
            AccountCardFields plain;
            QVERIFY(SaveAccount(Fields(id), plain).written());
        }
        AccountCardFields card = EnteredCard("4000000000000002", vaultId);
        msgbox::ClearShown();
        // written() is true although the vault declined the card: the result speaks for the
        // account row, and the vault's failure travels separately in card.vaultError.
        QVERIFY(SaveAccount(Fields(id, "XXXX XXXX XXXX 0002"), card).written());
        // Left for the editor to show: the module shows nothing.
        QCOMPARE(card.vaultError, QString("Card declined: The card was not saved in the vault."));
        QCOMPARE(msgbox::Shown().size(), 0);
        QCOMPARE(Row(id)(1, 27), stored);
        // The next save that reaches the vault clears it.
        SetAccountProcessor("(None)");
        // The same card object is used again, still holding the error. With "(None)" no vault call
        // is made, and the save empties the error all the same.
        QVERIFY(SaveAccount(Fields(id), card).written());
        QCOMPARE(card.vaultError, QString());
    }

    void vaultFailureReadsAsSentences_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("told");
        QTest::newRow("processor's word") << "Card declined"
                                          << "Card declined: The card was not saved in the vault.";
        QTest::newRow("refused before sending")
            << "The card processor at IP|127.0.0.1|26 is not the office's: its certificate is "
               "not the one pinned in CardProcessorFingerprint. Nothing was sent."
            << "The card was not saved in the vault. The card processor at IP|127.0.0.1|26 is "
               "not the office's: its certificate is not the one pinned in "
               "CardProcessorFingerprint. Nothing was sent.";
    }
    // A reason without a closing full stop is put in front with a colon, as in "Card declined: The
    // card was not saved in the vault." A reason that is already made of full sentences follows
    // the message instead, so that a full stop never meets a colon.
    void vaultFailureReadsAsSentences()
    {
        QFETCH(QString, why);
        QFETCH(QString, told);
        QCOMPARE(VaultFailureText(why), told);
        QVERIFY(!told.contains(".:"));
    }

    void typedNumberWithoutDialogHasNoCard()
    {
        SetAccountProcessor("X-Charge");
        // The number has sixteen characters, so it counts as a card and an add is tried. There is
        // no dialog data to send, so the add fails, the error is left in the card and the account
        // is stored with "X".
        AccountCardFields card; // no xcTran, no card data
        QVERIFY(SaveAccount(Fields("TYPED", "4111111111111111"), card).written());
        QCOMPARE(Methods(), QStringList({ "XCArchiveVaultAdd" }));
        QVERIFY(!card.vaultError.isEmpty());
        QCOMPARE(Row("TYPED")(1, 27), QString("X"));
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included at the end of the same file. Without that include the slots could not be found and the
// program would not link.
TAVELLE_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
