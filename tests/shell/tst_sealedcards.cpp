#include "bookscheck.h"
#include "cardonfileframe.h"
#include "cardseal.h"
#include "cardsealing.h"
#include "companystatements.h"
#include "faultproxy.h"
#include "frmARReceipts.h"
#include "globals.h"
#include "installation.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modInvoicePayments.h"
#include "modInvoiceRun.h"
#include "modInvoices.h"
#include "modLocalDatabase.h"
#include "modReservations.h"
#include "modStoredSettings.h"
#include "optionsstub.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "stationprocess.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What every office had before its keys were its own, and the keys its first start made.
const QString kShippedCardKey = QStringLiteral("TavelleCardKey16");
const QString kShippedMailKey = QStringLiteral("TavelleMailKey16");
const QString kOfficeCardKey = QStringLiteral("q7V2lm9XkR4pT8wZ3nB6yH1cE5sJ");
const QString kOfficeMailKey = QStringLiteral("M4xK8tQ2vL7pR9zW3bN6jH5dG1aF");

void UseOfficeKeys()
{
    installation::SetValue("Installation", "CardScrambleKey", kOfficeCardKey);
    installation::SetValue("Installation", "CardScrambleKeyPrevious", kShippedCardKey);
    installation::SetValue("Installation", "MailScrambleKey", kOfficeMailKey);
    installation::SetValue("Installation", "MailScrambleKeyPrevious", kShippedMailKey);
}

// The digits of a text in any spelling: each decimal digit of any script, in order.
QString DigitsOf(const QString& text)
{
    QString digits;
    for (QChar ch : text)
        if (ch.isDigit())
            digits += QChar(u'0' + ch.digitValue());
    return digits;
}

// The card numbers a text gives away: its digits as they stand, and as the shift under the
// shipped key, or under the office's own key, gives them back.
QStringList NumbersIn(const QString& text, const QStringList& numbers)
{
    QStringList found;
    for (const QString& spelling : { text, UnscrambleText(text, kShippedCardKey),
             UnscrambleText(text, kOfficeCardKey) }) {
        const QString digits = DigitsOf(spelling);
        for (const QString& number : numbers)
            if (digits.contains(number) && !found.contains(number))
                found << number;
    }
    return found;
}

// Every cell of every table of the file, as a stranger holding it reads them with plain SQL:
// cell(table, column, text) for each; false when the file does not open.
template <typename Cell> bool EachCell(const QString& file, Cell&& cell)
{
    SqliteDb db;
    if (!db.open(file, SQLITE_OPEN_READONLY))
        return false;
    QStringList tables;
    SqliteStatement names(db.handle(), "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.step() == SQLITE_ROW)
        tables << names.text(0);
    for (const QString& table : tables) {
        SqliteStatement all(db.handle(), QString("SELECT * FROM \"%1\"").arg(table).toStdString());
        while (all.step() == SQLITE_ROW)
            for (int c = 0; c < all.columnCount(); ++c)
                cell(table, all.columnName(c), all.text(c));
    }
    return true;
}

// The card numbers a stranger reads in the file, where.
QStringList CardsInFile(const QString& file, const QStringList& numbers)
{
    QStringList found;
    const bool opened
        = EachCell(file, [&](const QString& table, const QString& column, const QString& text) {
              for (const QString& number : NumbersIn(text, numbers))
                  found << table + "." + column + ": " + number;
          });
    return opened ? found : QStringList { "the file " + file + " does not open" };
}

// The cells of the file that give a card away, as they are stored.
QStringList CardCellsInFile(const QString& file, const QStringList& numbers)
{
    QStringList cells;
    EachCell(file, [&](const QString&, const QString&, const QString& text) {
        if (!NumbersIn(text, numbers).isEmpty())
            cells << text;
    });
    return cells;
}

// The same of the file's bytes as they lie on disk, its journal beside it.
QStringList CardsInBytes(const QString& file, const QStringList& numbers)
{
    QStringList found;
    for (const QString& path : { file, file + "-wal" }) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QString& text : { QString::fromUtf8(bytes), QString::fromLatin1(bytes) })
            for (const QString& number : NumbersIn(text, numbers))
                found << path + ": " + number;
    }
    return found;
}

bool Sqlite3Backup(const QString& file, const QString& copy)
{
    QProcess tool;
    tool.start("sqlite3", { file, ".backup '" + copy + "'" });
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit
        && tool.exitCode() == 0;
}

// Every amount of the company's money tables, in one text.
QString Money()
{
    QStringList all;
    for (const char* sql :
        { "SELECT OrderNum, Amount, Gratuity, TotalAmount, AmtPaid, AmtOutstanding, PaidYN, "
          "InvoiceNum FROM Invoices ORDER BY OrderNum",
            "SELECT ReceiptNum, InvoiceNum, Amount, ApprovalCode, Voided, CreditBooked FROM "
            "ARReceipts ORDER BY ReceiptNum",
            "SELECT AccountID, AccountCredit FROM Accounts ORDER BY AccountID" })
        all += books::Lines(sql);
    return all.join('\n');
}

int Requests(const DataServiceFixture& service, const char* action)
{
    return service.loggedRequests(gstrCompanyID, action);
}

QString Scrambled(const QString& clear, const QString& key = kShippedCardKey)
{
    return SqlText(ScrambleText(clear, key));
}

// A company as the programs before this one left it: every card under the shipped key.
void WriteOlderRows(int reservations, int trips)
{
    for (int k = 0; k < reservations; ++k)
        Run(QString("INSERT INTO Reservations (ID, txtLastName, UserDefinedRef15) VALUES (%1, "
                    "'Old', %2)")
                .arg(900 + k)
                .arg(Scrambled(ReservationCardClear("4111111111111111", "0927"))));
    for (int k = 0; k < trips; ++k)
        Run(QString("INSERT INTO Invoices ([Date], AccountID, OrderNum, InvoiceNum, Amount, "
                    "TotalAmount, AmtPaid, AmtOutstanding, PaidYN, UserDefinedRef15) VALUES "
                    "(20260710, 'OLDACC', %1, 77, 100, 100, %2, %3, 'PART', %4)")
                .arg(9000 + k)
                .arg(k == 0 ? 40 : 0)
                .arg(k == 0 ? 60 : 100)
                .arg(Scrambled(ReservationCardClear("378282246310005", "0328"))));
}

} // namespace

// Card numbers as a stranger finds them: the company's file and its backup read whole, with
// plain SQL and as bytes, after the office took cards everywhere it takes them; and an older
// company's rows sealed at the first start, its money as it was.
class TestSealedCards : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    QWidget* options = nullptr;

    QString companyFile() const { return service.dataDir() + "/" + gstrCompanyID + ".db"; }

private Q_SLOTS:
    void initTestCase()
    {
        UseOfficeKeys();
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        gstrUserID = "ADMIN";
        gstrLanguage = "English";
        SetMessages({ { 21, "Warning" }, { 148, "(no driver)" }, { 157, "(no vehicle)" },
            { 228, "Invoiced" }, { 231, "Invoice" }, { 232, "Customer" },
            { 326, "Order Created" }, { 327, "Account Credit" },
            { 328, "Credit applied to account" } });
        RegisterWindow("frmOptions", [] {
            return NewOptionsStub({ { "txtGSTPercent", "0" }, { "txtTitle", "Palvern Limousine" },
                                      { "txtCurrencySymbol", " $" }, { "txtNumPagesPrint", "1" },
                                      { "txtLogo", "" } },
                {});
        });
        options = LoadWindow("frmOptions");
    }

    // A card booking, a card on file, the trip of that card, its invoice and a card receipt
    // of it: no cell of the file or of its backup holds a number of those cards, as it
    // stands, in any spelling, or as the shift under the shipped key or the office's gives
    // it back. The office itself reads each card where it read it.
    void aStrangerReadsNoCard()
    {
        const QStringList numbers = { "4111111111111111", "5555555555554444", "378282246310005",
            "6011111111111117" };
        ReservationRow booking;
        booking.ID = 501;
        booking.txtLastName = "Brien";
        booking.EventDate = "7/4/2026";
        booking.CardNumber = "4111 1111 1111 1111";
        booking.CardExpiry = "0927";
        const WriteTold saved = SaveReservation(booking);
        QVERIFY2(saved.written(), qPrintable(saved.told));

        AccountFields account;
        account.accountId = "CARDS";
        account.adding = true;
        account.lastName = "Doe";
        account.firstName = "Pat";
        account.cardType = "MasterCard";
        account.cardNumber = "5555-5555-5555-4444";
        account.cardExpiryMMYY = "1128";
        account.cardName = "Pat Doe";
        account.autoSendInvoice = "0";
        account.creditText = "0.00";
        AccountCardFields card;
        QVERIFY(SaveAccount(account, card).written());

        TripRow trip;
        trip.Date = 20260710;
        trip.AccountID = "CARDS";
        trip.PickupTime = "09:00";
        trip.DismissTime = "10:00";
        trip.Amount = 100;
        trip.TotalAmount = 100;
        trip.AmtPaid = "0";
        trip.AmtOutstanding = "100";
        trip.TaxAmount = trip.OtherAmount1 = trip.OtherAmount2 = "0";
        trip.CardNumber = "378282246310005";
        trip.CardExpiry = "0328";
        QString error;
        const qint32 order = SaveOrderRecord("ADD", 0, trip, &error);
        QVERIFY2(order > 0, qPrintable(error));

        InvoiceRunInput run;
        run.kind = "I";
        run.accountId = "CARDS";
        run.fromText = "07/01/2026";
        run.toText = "07/31/2026";
        const InvoiceRunResult invoice = RunInvoiceOrStatement(run);
        QVERIFY2(invoice.number > 0, qPrintable(invoice.failure));

        qint32 receipt = 0;
        ApplyInvoicePayment(invoice.number, "APP77", 40.0, receipt, "6011 1111 1111 1117", "0129");
        QVERIFY(receipt > 0);

        QTemporaryDir dir;
        const QString copy = dir.filePath("company-backup.db");
        QVERIFY(Sqlite3Backup(companyFile(), copy));
        for (const QString& file : { companyFile(), copy }) {
            const QStringList found = CardsInFile(file, numbers) + CardsInBytes(file, numbers);
            QVERIFY2(found.isEmpty(), qPrintable(found.join("; ")));
        }

        // The office reads them as before: the editors' boxes, the card on file, the receipt.
        ReservationRow loaded;
        QVERIFY(LoadReservation(501, loaded));
        QCOMPARE(loaded.CardNumber, QString("4111 1111 1111 1111"));
        QCOMPARE(loaded.CardExpiry, QString("0927"));
        const QStringList cardOnFile = books::Lines("SELECT CreditCardType, CreditCardNumber, "
                                                    "CreditCardExpiryMMYY FROM Accounts WHERE "
                                                    "AccountID = 'CARDS'")
                                           .value(0)
                                           .split(' ');
        QCOMPARE(cardOnFile.size(), 3);
        QCOMPARE(UnprotectCardText(cardOnFile[0]), QString("MasterCard"));
        QCOMPARE(UnprotectCardText(cardOnFile[1]), QString("5555-5555-5555-4444"));
        QCOMPARE(UnprotectCardText(cardOnFile[2]), QString("1128"));
        const TripCard tripCard = ReadTripCard(
            Value(QString("SELECT UserDefinedRef15 FROM Invoices WHERE OrderNum = %1").arg(order)));
        QCOMPARE(tripCard.number, QString("378282246310005"));
        QCOMPARE(tripCard.expiry, QString("0328"));
        QCOMPARE(MaskedReceiptCard(Value(
                     QString("SELECT CreditCardNumber FROM ARReceipts WHERE ReceiptNum = %1")
                         .arg(receipt))),
            QString("**** **** **** 1117"));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
    }

    // An older company: its cards under the shipped key (a clear row among them) and its
    // mail passwords under the shipped mail key. The first start seals every card and
    // scrambles the passwords under the office's mail key, its money as it was; a later
    // start only reads the marks.
    void anUpgradedCompanyIsSealedOnce()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        const QStringList numbers = { "4111111111111111", "4012888888881881", "378282246310005",
            "6011111111111117", "5105105105105100" };
        WriteOlderRows(1, 1);
        Run("INSERT INTO Reservations (ID, txtLastName, UserDefinedRef15) VALUES (950, 'Clear', "
            "'4012888888881881          1226')");
        Run("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, ApprovalCode, "
            "Voided, CreditCardNumber, CreditCardExpiryMMYY) VALUES (77, 1000, 46203, 40, "
            "'APP1', ' ', "
            + Scrambled("6011111111111117") + ", " + Scrambled("0129") + ")");
        // A cash receipt of older programs: the blank scrambled, the key's own letter.
        Run("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, ApprovalCode, "
            "Voided, CreditCardNumber, CreditCardExpiryMMYY) VALUES (78, 1001, 46203, 0, 'Cash', "
            "' ', "
            + Scrambled(" ") + ", " + Scrambled(" ") + ")");
        Run("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, AccountCredit, "
            "CreditCardType, CreditCardNumber, CreditCardExpiryMMYY, CreditCardName, "
            "CCVaultAccountID) VALUES ('OLDACC', 'Old', 'Account', 'Y', 12.5, "
            + Scrambled("MasterCard") + ", " + Scrambled("5105 1051 0510 5100") + ", "
            + Scrambled("0730") + ", " + Scrambled("O. Account") + ", 'X')");
        Run("INSERT INTO UserDefinedCodes VALUES ('SM', 'Password', "
            + Scrambled("s3cret'pw", kShippedMailKey) + ", 'SMTP')");
        Run("INSERT INTO UserDefinedCodes VALUES ('RG', 'txtSMSPasswordEncrypt', "
            + Scrambled("gate&way", kShippedMailKey) + ", '')");
        const QString moneyBefore = Money();
        const QString booksBefore = BooksFaults();
        // What the programs before left: every card read back under the shipped key.
        QCOMPARE(CardsInFile(companyFile(), numbers).size(), 5);
        const QStringList olderCells = CardCellsInFile(companyFile(), numbers);
        QVERIFY(!olderCells.isEmpty());

        const CompanySealing sealed = SealCompanySecrets();
        QCOMPARE(int(sealed.outcome), int(CompanySealing::Outcome::Sealed));
        QVERIFY(sealed.passwordsChanged);
        // 2 reservations, a trip, 4 receipt columns (the cash blanks stored empty), 4 of
        // the account.
        QCOMPARE(sealed.columnsSealed, 11);
        QCOMPARE(sealed.unopened, 0);
        QCOMPARE(Money(), moneyBefore);
        QCOMPARE(BooksFaults(), booksBefore);
        QTemporaryDir dir;
        const QString copy = dir.filePath("upgraded-backup.db");
        QVERIFY(Sqlite3Backup(companyFile(), copy));
        for (const QString& file : { companyFile(), copy }) {
            const QStringList found = CardsInFile(file, numbers);
            QVERIFY2(found.isEmpty(), qPrintable(found.join("; ")));
        }
        // The older texts are gone from the file's bytes too, its free space included, once
        // the service has written its journal back (as it does when it stops).
        QVERIFY(service.restart());
        QFile stored(companyFile());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        for (const QString& cell : olderCells)
            QVERIFY2(!bytes.contains(cell.toUtf8()), qPrintable("still in the file: " + cell));

        QCOMPARE(ReadReservationCardField(Value("SELECT UserDefinedRef15 FROM Reservations "
                                                "WHERE ID = 900")),
            ReservationCardClear("4111111111111111", "0927"));
        QCOMPARE(ReadReservationCardField(Value("SELECT UserDefinedRef15 FROM Reservations "
                                                "WHERE ID = 950")),
            QString("4012888888881881          1226"));
        QCOMPARE(ReadTripCard(Value("SELECT UserDefinedRef15 FROM Invoices WHERE OrderNum = "
                                    "9000"))
                     .number,
            QString("378282246310005"));
        QCOMPARE(MaskedReceiptCard(Value("SELECT CreditCardNumber FROM ARReceipts WHERE "
                                         "ReceiptNum = 1000")),
            QString("**** **** **** 1117"));
        QCOMPARE(ReadCardText(Value("SELECT CreditCardExpiryMMYY FROM ARReceipts WHERE "
                                    "ReceiptNum = 1000")),
            QString("0129"));
        QCOMPARE(Value("SELECT CreditCardNumber FROM ARReceipts WHERE ReceiptNum = 1001"),
            QString());
        QCOMPARE(UnprotectCardText(Value("SELECT CreditCardNumber FROM Accounts WHERE AccountID "
                                         "= 'OLDACC'")),
            QString("5105 1051 0510 5100"));
        QCOMPARE(GetAccountCardDisplay("OLDACC"), QString("####"));
        SmtpSettings smtp;
        QVERIFY(LoadSmtpSettings(smtp));
        QCOMPARE(smtp.password, QString("s3cret'pw"));
        QCOMPARE(UnscrambleText(Value("SELECT Description1 FROM UserDefinedCodes WHERE Code = "
                                      "'txtSMSPasswordEncrypt'"),
                     kOfficeMailKey),
            QString("gate&way"));

        // A later start: the marks read, nothing written.
        const int units = Requests(service, "UNI");
        QCOMPARE(int(SealCompanySecrets().outcome), int(CompanySealing::Outcome::AlreadySealed));
        QCOMPARE(Requests(service, "UNI"), units);
        gstrCompanyID = company;
    }

    // The service killed at each of the run's units, its reply lost: the next start goes on
    // from there; every card sealed once (its count raised by one), the mail password
    // scrambled once, the money as it was.
    void theServiceKilledAtEachUnit()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        const auto changes = [] {
            return Value("SELECT Sum(ChangeCount) FROM RecordVersions WHERE TableName = "
                         "'Reservations'")
                .toInt();
        };
        int before = 0;
        QString moneyBefore;
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        const int rounds = EveryRequest(proxy, service, FaultProxy::Point::ReplyLost,
            gstrCompanyID, "UNI",
            [&](int) {
                Run("DELETE FROM Reservations");
                Run("DELETE FROM Invoices");
                Run("DELETE FROM UserDefinedCodes WHERE System = 'SE' OR System = 'SM'");
                Run("INSERT INTO UserDefinedCodes VALUES ('SM', 'Password', "
                    + Scrambled("s3cret", kShippedMailKey) + ", 'SMTP')");
                WriteOlderRows(60, 0);
                before = changes();
                moneyBefore = Money();
                // Stopped where the service was killed (the last round runs whole).
                SealCompanySecrets();
            },
            [&](int) {
                const CompanySealing again = SealCompanySecrets();
                QVERIFY2(again.outcome != CompanySealing::Outcome::NotDone, qPrintable(again.why));
                QCOMPARE(Value("SELECT Count(*) FROM Reservations WHERE Left(UserDefinedRef15, 1) "
                               "<> '"
                               + cardseal::kSealPrefix.left(1) + "'"),
                    QString("0"));
                QCOMPARE(changes() - before, 60);
                QCOMPARE(Money(), moneyBefore);
                QCOMPARE(UnscrambleText(Value("SELECT Description1 FROM UserDefinedCodes WHERE "
                                              "System = 'SM' AND Code = 'Password'"),
                             kOfficeMailKey),
                    QString("s3cret"));
                QCOMPARE(Value("SELECT Count(*) FROM UserDefinedCodes WHERE System = 'SE'"),
                    QString("2"));
            });
        QCOMPARE(rounds, 4); // the mail, two units of reservations, the card mark
        gstrCompanyID = company;
    }

    // Two stations starting at once on an older company of more rows than a unit holds:
    // every card sealed, each row written once (its change count raised by one), the mark
    // written once, the money as it was.
    void twoStationsSealAtOnce()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = service.createCompany();
        QVERIFY(!gstrCompanyID.isEmpty());
        WriteOlderRows(130, 70);
        const QString moneyBefore = Money();
        const auto counts = [] {
            return books::Lines("SELECT TableName, Sum(ChangeCount), Count(*) FROM RecordVersions "
                                "WHERE TableName IN ('Reservations', 'Invoices') GROUP BY "
                                "TableName ORDER BY TableName");
        };
        const QStringList before = counts();
        QCOMPARE(before.size(), 2);
        StationProcess first;
        StationProcess second;
        QVERIFY(first.start(service, gstrCompanyID));
        QVERIFY(second.start(service, gstrCompanyID));
        first.send("seal");
        second.send("seal");
        const QStringList answers = { first.answer(), second.answer() };
        QVERIFY2(answers.contains("Sealed"), qPrintable(answers.join(", ")));
        for (const QString& answer : answers)
            QVERIFY2(answer == "Sealed" || answer == "AlreadySealed", qPrintable(answer));
        QCOMPARE(Value("SELECT Count(*) FROM Reservations WHERE Left(UserDefinedRef15, 1) <> '"
                       + cardseal::kSealPrefix.left(1) + "'"),
            QString("0"));
        QCOMPARE(Value("SELECT Count(*) FROM Invoices WHERE Left(UserDefinedRef15, 1) <> '"
                       + cardseal::kSealPrefix.left(1) + "'"),
            QString("0"));
        QCOMPARE(Value("SELECT Count(*) FROM UserDefinedCodes WHERE System = 'SE' AND Code = "
                       "'CardKey'"),
            QString("1"));
        // Each row rewritten once: the counts went up by the rows, 130 and 70.
        const QStringList after = counts();
        QCOMPARE(after.size(), 2);
        const QStringList b0 = before[0].split(' '), b1 = before[1].split(' ');
        const QStringList a0 = after[0].split(' '), a1 = after[1].split(' ');
        QCOMPARE(a0[1].toInt() - b0[1].toInt(), 70); // Invoices
        QCOMPARE(a1[1].toInt() - b1[1].toInt(), 130); // Reservations
        QCOMPARE(Money(), moneyBefore);
        QCOMPARE(ReadReservationCardField(Value("SELECT UserDefinedRef15 FROM Reservations WHERE "
                                                "ID = 1029")),
            ReservationCardClear("4111111111111111", "0927"));
        gstrCompanyID = company;
    }
};

namespace {

// A station starting: "seal" runs what its start runs after the login.
int RunSealingStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    UseOfficeKeys();
    gstrCompanyID = company;
    return ServeStation([](const QString&) {
        switch (SealCompanySecrets().outcome) {
        case CompanySealing::Outcome::Sealed:
            return QStringLiteral("Sealed");
        case CompanySealing::Outcome::AlreadySealed:
            return QStringLiteral("AlreadySealed");
        default:
            return QStringLiteral("NotDone");
        }
    });
}

} // namespace

TAVELLE_TEST_MAIN_WITH_STATION(TestSealedCards, RunSealingStation)
#include "tst_sealedcards.moc"
