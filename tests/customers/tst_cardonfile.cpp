/*
 * Tests the card group of the account editor, together with the text helpers behind it, against a
 * card processor whose card entries are queued by the test. A small widget registered as
 * frmOptions supplies the processor setting, which has to be chosen before an editor is opened.
 * Cases usually store an account, open the editor on it through the account globals, work its
 * boxes or buttons, and then read the boxes, the message boxes or the Accounts row. Message texts
 * are numbered, so a check on "message 18" shows exactly which message came up.
 */
#include "cardonfileframe.h"
#include "cardprocessor.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "customerwindows.h"
#include "directwrite.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "globals.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The boxes are looked up by object name, so these names must match those the code asks for. The
// widget itself has no parent; the two boxes belong to it and are deleted with it.
QWidget* CardOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    (new QLineEdit("IP|127.0.0.1|26", options))->setObjectName("txtXChargeLocalTran");
    return options;
}

// Needs frmOptions registered beforehand, since the found box is used unchecked. The combo is not
// editable, so a name that is not among its items leaves the choice as it was.
void SetCardProcessor(const QString& name)
{
    LoadWindow("frmOptions")->findChild<QComboBox*>("cboMerchantProcessor")->setCurrentText(name);
}

// The card columns as the frame reads them (each save seals them afresh), and the vault's.
QString CardColumns(const QString& id)
{
    // One query returns the five columns joined with '|'. The first four are unsealed so that two
    // saves of the same card compare equal; the vault id, the fifth, is taken as stored. A '|'
    // inside a value would shift the columns after it.
    QStringList columns = Value("SELECT CreditCardType & '|' & CreditCardNumber & '|' & "
                                "CreditCardExpiryMMYY & '|' & CreditCardName & '|' & "
                                "CCVaultAccountID FROM Accounts WHERE AccountID = '"
        + id + "'").split('|');
    for (int c = 0; c < 4 && c < columns.size(); ++c)
        columns[c] = UnprotectCardText(columns[c]);
    return columns.join('|');
}

// A card put into the vault as the card-entry dialog and a save put it there.
QString VaultEntry(const QString& number)
{
    // The card must be queued before the dialog call that consumes it. The dialog fills data, and
    // that, not the number, is what goes on to the vault. An empty result means that the vault
    // reported an error.
    auto tran = CreateCardTransaction(kXChargeProgId);
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { number, "06", "27", "Visa", "J" });
    QString data, masked, month, year, u11, u12, u18, u19, u20, vaultId, error, type = "Visa";
    bool entered = false;
    tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "J", u18, u19, u20, entered);
    // The vault takes the year first: June 2027 is 2706 here, but 0627 in the account and in the
    // editor's box.
    QString expiry = "2706";
    tran->XCArchiveVaultAdd(1, "IP|127.0.0.1|26", "Saving", true, false, data, expiry, " ",
        "USEEXISTING", vaultId, error);
    return error.isEmpty() ? vaultId : QString();
}

// The account is saved with empty AccountCardFields, and the vault id is then written straight
// into its row. With an empty vaultId that second step is skipped, leaving an account without a
// vault card.
void SaveCard(const QString& id, const QString& number, const QString& vaultId)
{
    AccountFields a;
    a.accountId = id;
    a.firstName = "Acme";
    a.cardType = "Visa";
    a.cardNumber = number;
    a.cardExpiryMMYY = "0627";
    a.cardName = "J Smith";
    a.autoSendInvoice = "0";
    AccountCardFields card;
    QVERIFY(SaveAccount(a, card).written());
    if (!vaultId.isEmpty())
        QCOMPARE(ExecuteOnlineSQL(gstrCompanyID,
                     "UPDATE Accounts SET CCVaultAccountID = '" + vaultId + "' WHERE AccountID = '"
                         + id + "'")
                     .left(4),
            QString("OK||"));
}

QPointer<frmAddAccount> OpenCardEditor(const QString& mode, const QString& id = {})
{
    // The editor takes its mode and account from these globals, so they are set before it is
    // constructed. "Acme" matches the first name SaveCard stores. The QPointer turns null if the
    // window deletes itself on closing, which is why callers test isNull() before isVisible().
    gstrAccountEditMode = mode;
    gstrAccountID = id;
    gstrAccountFirstName = mode == "U" ? "Acme" : "";
    gstrAccountLastName.clear();
    QPointer<frmAddAccount> w = new frmAddAccount;
    w->show();
    return w;
}

bool IsRedCardBox(QLineEdit* box)
{
    return box->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

} // namespace

// The card group of the account editor on the local card processor.
class TestCardOnFile : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({});
        // Gives each message a text naming its own number, independent of language and wording.
        for (int n = 16; n <= 23; ++n)
            gastrMessages[n] = QString("message %1").arg(n);
        RegisterWindow("frmOptions", CardOptions);
        RegisterCustomerWindows();
    }

    // Each case starts without card software; a case that needs it chooses X-Charge itself before
    // opening an editor.
    void init()
    {
        SetCardProcessor("(None)");
        lngReservationNum = 0;
        msgbox::ClearShown();
    }
    // An answer still queued means that an expected box never came up, and it would otherwise
    // answer a box of the next case.
    void cleanup() { QCOMPARE(msgbox::PendingAnswers(), 0); }

    void expiryChecksCompareAsText_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QList<int>>("messages");
        QTest::newRow("good") << "0627" << QList<int>();
        QTest::newRow("blank") << "  " << QList<int>();
        // Text order explains the single digits: "1" falls between "01" and "12" and passes as a
        // month, "5" sorts after "12", and "0" sorts before "01". In the same way "1a" comes after
        // "12", although its first character is a valid start.
        QTest::newRow("single 1") << "1" << QList<int>();
        QTest::newRow("single 5") << "5" << QList<int> { 20 };
        QTest::newRow("single 0") << "0" << QList<int> { 20, 22 };
        QTest::newRow("month 13") << "1327" << QList<int> { 20 };
        QTest::newRow("month digit and letter") << "1a27" << QList<int> { 20 };
        QTest::newRow("year letters") << "06ab" << QList<int> { 22 };
        QTest::newRow("both") << "00xx" << QList<int> { 20, 22 };
    }
    void expiryChecksCompareAsText()
    {
        QFETCH(QString, expiry);
        QFETCH(QList<int>, messages);
        QCOMPARE(ExpiryMessages(expiry), messages);
    }

    void storedCardTexts()
    {
        const QString key = CardScrambleKey();
        // Scrambled text comes back clear, and text that was never scrambled comes back unchanged,
        // so both kinds can stand in the same column.
        QCOMPARE(UnprotectCardText(ScrambleText("Visa", key)), QString("Visa"));
        QCOMPARE(UnprotectCardText("4111-1111 1111-1111"), QString("4111-1111 1111-1111"));
        QCOMPARE(UnprotectCardText(""), QString());
        // The reservation layout: the 16-digit number padded with blanks to 26 characters, then
        // the four of the expiry, 30 in all. "0627" alone is too short for it and yields neither a
        // number nor an expiry.
        const QString clear = QString("4111111111111111").leftJustified(26) + "0627";
        QCOMPARE(ReadReservationCardField(clear), clear);
        QCOMPARE(ReadReservationCardField(ScrambleText(clear, key)), clear);
        const ReservationCard parts = ReservationCardParts(clear);
        QCOMPARE(parts.number, QString("4111111111111111"));
        QCOMPARE(parts.expiry, QString("0627"));
        QCOMPARE(ReservationCardParts("0627").number, QString());
        QCOMPARE(ReservationCardParts("0627").expiry, QString());
    }

    void groupFollowsTheMerchantSetting()
    {
        // A new editor is opened for each setting. Without card software the number, expiry and
        // name boxes and the "+" button are off, while the type list and the "-" button stay
        // usable.
        for (const bool software : { false, true }) {
            SetCardProcessor(software ? "X-Charge" : "(None)");
            QPointer<frmAddAccount> w = OpenCardEditor("A");
            for (int i = 11; i <= 13; ++i)
                QCOMPARE(w->txtContactInfo[i]->isEnabled(), software);
            QCOMPARE(w->cmdAddCC->isEnabled(), software);
            QVERIFY(w->cboCCTypes->isEnabled());
            QVERIFY(w->cmdDeleteCC->isEnabled());
            if (!software)
                QCOMPARE(w->cboCCTypes->toolTip(), QString("message 16"));
            delete w;
        }
    }

    void vaultFillsNumberExpiryAndType()
    {
        SetCardProcessor("X-Charge");
        const QString vaultId = VaultEntry("4111111111111111");
        QVERIFY(!vaultId.isEmpty());
        // The account's own card number is empty, so the masked number shown below can only have
        // come from the vault.
        SaveCard("V1", "", vaultId);
        QPointer<frmAddAccount> w = OpenCardEditor("U", "V1");
        QCOMPARE(w->txtContactInfo[11]->text(), QString("XXXX XXXX XXXX 1111"));
        QCOMPARE(w->txtContactInfo[12]->text(), QString("0627"));
        QCOMPARE(w->cboCCTypes->currentText(), QString("Visa"));
        QCOMPARE(w->txtContactInfo[10]->text(), QString("Visa"));
        QCOMPARE(w->txtCCVaultAccountID->text(), vaultId);
        QVERIFY(!w->cmdAddCC->isEnabled());
        // A masked number is left as it is.
        w->txtContactInfo_LostFocus(11);
        QCOMPARE(w->txtContactInfo[11]->text(), QString("XXXX XXXX XXXX 1111"));
        QCOMPARE(msgbox::Shown().size(), 0);
        delete w;

        // Without a vault reference nothing is asked and the boxes show empty.
        SaveCard("V2", "", {});
        // V2 is stored with type Visa and expiry 0627, yet without a vault id even these stay
        // blank, and "+" is open for a new card.
        w = OpenCardEditor("U", "V2");
        QCOMPARE(w->txtContactInfo[11]->text(), QString());
        QCOMPARE(w->txtContactInfo[12]->text(), QString());
        QCOMPARE(w->cboCCTypes->currentText(), QString());
        QVERIFY(w->cmdAddCC->isEnabled());
        delete w;
    }

    // The frame says why its boxes are greyed; the type is chosen from the list; a card
    // removed with "-" can be entered again at once.
    void frameSaysAndDeleteReopensEntry()
    {
        SetCardProcessor("(None)");
        QPointer<frmAddAccount> w = OpenCardEditor("A");
        QVERIFY(!w->txtContactInfo[11]->isEnabled());
        QVERIFY(w->lblCardHint->text().startsWith("message 16 Choose it as the Merchant Processor"));
        QVERIFY(!w->cboCCTypes->isEditable());
        delete w;

        SetCardProcessor("X-Charge");
        SaveCard("V3", "", VaultEntry("4111111111111111"));
        w = OpenCardEditor("U", "V3");
        QVERIFY(!w->cmdAddCC->isEnabled());
        // While a vault card is shown "+" is off; removing the card must turn it on again without
        // reopening the editor.
        w->cmdDeleteCC->click();
        QCOMPARE(w->txtContactInfo[11]->text(), QString());
        QVERIFY(w->cmdAddCC->isEnabled());
        QVERIFY(w->lblCardHint->text().startsWith("+ enters or replaces the card"));
        delete w;
    }

    void numberIsFormattedAndChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        // Dashes are dropped and every group of four digits is followed by a blank, the last one
        // too, hence the blank at the end.
        QTest::newRow("dashes") << "4111-1111-1111-1111"
                                << "4111 1111 1111 1111 " << true;
        // Doubling every second digit, the good number sums to 30, a multiple of 10; ending in 2
        // it sums to 31 and fails. It is still regrouped, then marked red.
        QTest::newRow("bad check digit") << "4111111111111112"
                                         << "4111 1111 1111 1112 " << false;
    }
    void numberIsFormattedAndChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        SetCardProcessor("X-Charge");
        QPointer<frmAddAccount> w = OpenCardEditor("A");
        w->txtContactInfo[11]->setText(typed);
        w->txtContactInfo_LostFocus(11);
        QCOMPARE(w->txtContactInfo[11]->text(), shown);
        QCOMPARE(IsRedCardBox(w->txtContactInfo[11]), !valid);
        QCOMPARE(msgbox::ShownPrompts(), valid ? QStringList() : QStringList("message 18"));
        if (!valid)
            QCOMPARE(msgbox::Shown().first().title, QString("message 19"));
        delete w;
    }

    void expiryBoxShowsItsMessages()
    {
        SetCardProcessor("X-Charge");
        QPointer<frmAddAccount> w = OpenCardEditor("A");
        // Month 13 gives message 20 while year 99 passes. "00ab" then fails on both halves and
        // adds 20 and 22, which makes the three boxes expected below. The wrong text stays in its
        // box.
        w->txtContactInfo[12]->setText("1399");
        w->txtContactInfo_LostFocus(12);
        w->txtContactInfo[12]->setText("00ab");
        w->txtContactInfo_LostFocus(12);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "message 20", "message 20", "message 22" }));
        QCOMPARE(msgbox::Shown().last().title, QString("message 23"));
        QCOMPARE(w->txtContactInfo[12]->text(), QString("00ab"));
        delete w;
    }

    void cardEntryDialogFillsTheFrame()
    {
        SetCardProcessor("X-Charge");
        QPointer<frmAddAccount> w = OpenCardEditor("A");
        // A queued nullopt is a dialog that ends without a card: the frame must stay empty. The
        // call log is cleared first so that it holds this one dialog call.
        cardprocessor::QueueCardEntry(std::nullopt);
        cardprocessor::ClearCalls();
        w->cmdAddCC->click();
        QCOMPARE(w->txtContactInfo[11]->text(), QString());
        // The dialog's title says what happens: a card is kept, nothing is bought.
        const QList<cardprocessor::Call> calls = cardprocessor::Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().method, QString("CardEntryDialog"));
        QCOMPARE(calls.first().arguments.value(1), QString("Card to Keep on File"));
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { "5555555555554444", "09", "28", "Mastercard", "A" });
        w->cmdAddCC->click();
        QCOMPARE(w->txtContactInfo[11]->text(), QString("XXXX XXXX XXXX 4444"));
        QCOMPARE(w->txtContactInfo[12]->text(), QString("0928"));
        QVERIFY(!w->txtSwipeCode->text().isEmpty());
        // The editor keeps the processor object of the dialog after the click, because the save
        // below still needs it.
        QVERIFY(w->XCTran);

        // Saved, the card goes to the vault through the dialog's own object.
        w->txtAccountID->setText("NEWCARD");
        w->txtFirstName->setText("Acme");
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        const QString vaultId
            = Value("SELECT CCVaultAccountID FROM Accounts WHERE AccountID = 'NEWCARD'");
        // An account without a vault card holds "X" in this column, as the refusal case shows, so
        // the length tells a real vault id from that mark.
        QVERIFY(vaultId.size() > 10);
    }

    // The vault refuses the card: the editor says so, and the account is saved without it.
    void vaultRefusalIsShownByTheEditor()
    {
        SetCardProcessor("X-Charge");
        QPointer<frmAddAccount> w = OpenCardEditor("A");
        // The dialog accepts this number, and the refusal comes only when the save hands the card
        // to the vault.
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { "4000000000000002", "09", "28", "Visa", "A" });
        w->cmdAddCC->click();
        w->txtAccountID->setText("REFUSED");
        w->txtFirstName->setText("Acme");
        // Cleared after the card entry, so the single box counted below is the one the save
        // raised.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().startsWith("Card declined"),
            qPrintable(msgbox::ShownPrompts().first()));
        QCOMPARE(msgbox::Shown().first().buttons & vbCritical, int(vbCritical));
        QCOMPARE(Value("SELECT CCVaultAccountID FROM Accounts WHERE AccountID = 'REFUSED'"),
            QString("X"));
    }

    void placeholderWithoutCardSoftwareKeepsTheStoredCard()
    {
        SaveCard("P1", "4111111111111111", {});
        // Read before the editor opens. The editor shows a placeholder for the number and blanks
        // for expiry and name, and saving must not write those over the stored card.
        const QString stored = CardColumns("P1");
        QPointer<frmAddAccount> w = OpenCardEditor("U", "P1");
        QCOMPARE(w->txtContactInfo[11]->text(), QString("message 17"));
        QCOMPARE(w->txtContactInfo[12]->text(), QString());
        QCOMPARE(w->txtContactInfo[13]->text(), QString());
        QCOMPARE(w->cboCCTypes->currentText(), QString("Visa"));
        w->cmdOK->click();
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(CardColumns("P1"), stored);

        // Delete empties the card, and the save stores it so.
        w = OpenCardEditor("U", "P1");
        w->cmdDeleteCC->click();
        w->cmdOK->click();
        // Sections 1 to 3 are number, expiry and name; two bars with nothing around them mean that
        // all three are empty. Type and vault id are not compared.
        QCOMPARE(CardColumns("P1").section('|', 1, 3), QString("||"));
    }
};

TAVELLE_TEST_MAIN(TestCardOnFile)
#include "tst_cardonfile.moc"
