#include "cardprocessorbook.h"

#include "cardprocessor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

namespace cardprocessor {

namespace {

// Every row names its company: one company's calls never see another's cards or sales. A
// test's own processor keeps its rows under no company ('').
constexpr const char* kSchema
    = "CREATE TABLE IF NOT EXISTS Vault (VaultID TEXT PRIMARY KEY, Company TEXT NOT NULL DEFAULT '', "
      "MaskedNumber TEXT, ExpiryYYMM TEXT, CardType TEXT, CardName TEXT);"
      "CREATE TABLE IF NOT EXISTS CardData (Code TEXT PRIMARY KEY, Company TEXT NOT NULL DEFAULT '', "
      "MaskedNumber TEXT, ExpiryYYMM TEXT, CardType TEXT, CardName TEXT, Declined INTEGER);"
      "CREATE TABLE IF NOT EXISTS Sales (Ref INTEGER PRIMARY KEY, Company TEXT NOT NULL DEFAULT '', "
      "ReceiptNum TEXT, Token TEXT, Cents INTEGER, Reversed INTEGER, ApprovalCode TEXT);"
      "CREATE INDEX IF NOT EXISTS SalesByReceipt ON Sales (Company, ReceiptNum);"
      "CREATE TABLE IF NOT EXISTS GivenBack (Ref INTEGER PRIMARY KEY, Company TEXT NOT NULL DEFAULT '', "
      "ReceiptNum TEXT, Cents INTEGER, ApprovalCode TEXT, Kind TEXT, Token TEXT);"
      "CREATE INDEX IF NOT EXISTS GivenBackByReceipt ON GivenBack (Company, ReceiptNum);"
      "CREATE TABLE IF NOT EXISTS Approvals (N INTEGER PRIMARY KEY);"
      "CREATE TABLE IF NOT EXISTS Adopted (Company TEXT NOT NULL, Digest TEXT NOT NULL, "
      "PRIMARY KEY (Company, Digest));"
      "CREATE TABLE IF NOT EXISTS Nonces (Company TEXT NOT NULL, Nonce TEXT NOT NULL, At INTEGER, "
      "PRIMARY KEY (Company, Nonce));";

// Columns a file of before lacks: added at open (another process may add one first).
struct LaterColumn {
    const char* table;
    const char* column;
    const char* type;
};
constexpr LaterColumn kLaterColumns[] = {
    { "GivenBack", "Token", "TEXT" }, // rows of before name no card
    { "Sales", "AskedCents", "INTEGER" }, // what the sale asked: a repeat is told by it
    { "Sales", "ReversalCode", "TEXT" }, // the approval of the reversal that took it back
    { "GivenBack", "Request", "TEXT" }, // the station's key of a give-back (rows of before: none)
};

bool ValidExpiryYYMM(const QString& expiry)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{2}(0[1-9]|1[0-2])\\z"));
    return pattern.match(expiry).hasMatch();
}

// "12.5", "1234.50" -> cents; nullopt when not a positive amount of whole cents (0.001
// would be charged as nothing).
std::optional<qint64> CentsOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,10})(?:\\.([0-9]{0,2}))?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 cents = match.captured(1).toLongLong() * 100
        + match.captured(2).leftJustified(2, u'0').toLongLong();
    if (cents <= 0)
        return std::nullopt;
    return cents;
}

QString AmountText(qint64 cents)
{
    return QString::number(cents / 100) + u'.'
        + QString::number(cents % 100).rightJustified(2, u'0');
}

QString Counted(const QString& prefix, qint64 n)
{
    return prefix + QString::number(n).rightJustified(6, u'0');
}

enum class Verdict { Approve, Decline, Partial, Error };

Verdict VerdictOf(const QString& masked)
{
    if (masked.endsWith(QLatin1String(kSaleDeclinedEnding)))
        return Verdict::Decline;
    if (masked.endsWith(QLatin1String(kSalePartialEnding)))
        return Verdict::Partial;
    if (masked.endsWith(QLatin1String(kSaleErrorEnding)))
        return Verdict::Error;
    return Verdict::Approve;
}

// A number as a station's vault held it, masked whatever it came as.
QString Masked(const QString& number)
{
    int digits = 0;
    for (const QChar c : number)
        digits += c.isDigit() ? 1 : 0;
    return digits > 4 ? MaskCardNumber(number) : number;
}

// A field as the book keeps and answers it: in a token's place a token whole, any other
// text (and a token's form in any other place) with its card-like digits masked.
QString CleanField(const QString& text, bool tokenPlace)
{
    static const QRegularExpression tokenForm(QStringLiteral("\\A\\s*(V|CD)[0-9]{15}\\s*\\z"));
    return tokenPlace && tokenForm.match(text).hasMatch() ? text : MaskCardDigits(text);
}

// The places of a call's arguments that hold a vault id or card data code.
bool IsTokenPlace(const QString& method, qsizetype i)
{
    if (method.startsWith(u"XCArchiveVault") || method == u"StoreCardData")
        return i == 5;
    if (method == u"XCSale")
        return i == 7 || i == 9;
    if (method == u"XCVoid" || method == u"XCReturn")
        return i == 7;
    return false;
}

// A give-back's request: the station's key of the call (XCReturn's argument after the
// amount's), by which the same call sent again is known.
constexpr qsizetype kRequestArgument = 11;

// A failure of the processor itself; the call is answered with it. Busy: nothing was done,
// another program held the file's write.
struct Failed {
    QString text;
    bool busy = false;
};

bool IsBusy(SqliteDb& db)
{
    const int code = sqlite3_errcode(db.handle()) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// One transaction: the writes of one call stand or fall together.
class Recorded {
public:
    Recorded(SqliteDb& db, const char* failure) : m_db(db)
    {
        if (!m_db.exec("BEGIN IMMEDIATE"))
            throw Failed { QString::fromLatin1(failure), IsBusy(m_db) };
    }
    ~Recorded()
    {
        if (!m_done)
            m_db.exec("ROLLBACK");
    }
    void commit()
    {
        if (!m_db.exec("COMMIT"))
            throw Failed { QStringLiteral("The card processor cannot record the call") };
        m_done = true;
    }

private:
    SqliteDb& m_db;
    bool m_done = false;
};

struct StoredCard {
    QString masked;
    QString expiry;
    QString type;
    QString name;
    bool declined = false;
};

// The work of one company's call on the open file.
class BookCall {
public:
    BookCall(SqliteDb& db, const QString& company, const QStringList& arguments)
        : m_db(db), m_company(company), m_args(arguments)
    {
    }

    QJsonObject run(const QString& method)
    {
        if (method == u"XCArchiveVaultDelete")
            return vaultDelete();
        if (method == u"XCArchiveVaultUpdate")
            return vaultUpdate();
        if (method == u"XCArchiveVaultAdd")
            return vaultAdd();
        if (method == u"XCArchiveVaultQuery")
            return vaultQuery();
        if (method == u"StoreCardData")
            return storeCardData();
        if (method == u"XCSale")
            return sale();
        if (method == u"XCReversal")
            return reversal();
        if (method == u"XCVoid" || method == u"XCReturn")
            return takeBack(method == u"XCVoid");
        if (method == u"XCLookup")
            return lookup();
        if (method == u"Adopt")
            throw Failed { QStringLiteral("The card processor takes a station's old vault from "
                                          "its operator only (cardservice --adopt FILE)") };
        throw Failed { QStringLiteral("The card processor knows no call ") + method.left(40) };
    }

private:
    // The argument at i of a call that must have at least count.
    QString arg(int i, int count = 0) const
    {
        if (m_args.size() < std::max(i + 1, count))
            throw Failed { QStringLiteral("The card processor was sent an incomplete call") };
        return m_args.at(i);
    }

    SqliteStatement prepared(const char* sql) const
    {
        SqliteStatement statement(m_db.handle(), sql);
        if (!statement.isValid())
            throw Failed { QStringLiteral("The card vault cannot be read") };
        statement.bind(1, m_company);
        return statement;
    }

    std::optional<StoredCard> readCard(const char* sql, const QString& key) const
    {
        SqliteStatement statement = prepared(sql);
        statement.bind(2, key);
        if (statement.step() != SQLITE_ROW)
            return std::nullopt;
        return StoredCard { statement.text(0), statement.text(1), statement.text(2),
            statement.text(3), statement.columnCount() > 4 && statement.integer(4) != 0 };
    }

    // The masked number held for a token: a vault entry first, then card data.
    std::optional<QString> maskedOfToken(const QString& token) const
    {
        for (const char* sql : { "SELECT MaskedNumber FROM Vault WHERE Company = ?1 AND VaultID = ?2",
                 "SELECT MaskedNumber FROM CardData WHERE Company = ?1 AND Code = ?2" }) {
            SqliteStatement statement = prepared(sql);
            statement.bind(2, token.trimmed());
            if (statement.step() == SQLITE_ROW)
                return statement.text(0);
        }
        return std::nullopt;
    }

    void done(SqliteStatement& statement, const char* failure) const
    {
        if (statement.step() != SQLITE_DONE)
            throw Failed { QString::fromLatin1(failure) };
    }

    QString nextApproval()
    {
        if (!m_db.exec("INSERT INTO Approvals DEFAULT VALUES"))
            throw Failed { QStringLiteral("The card processor cannot record the approval") };
        return Counted(QStringLiteral("A"), sqlite3_last_insert_rowid(m_db.handle()));
    }

    static QJsonObject approval(const QString& word, const QString& code)
    {
        return { { "result", word }, { "approvalCode", code }, { "approved", true } };
    }

    QJsonObject vaultDelete()
    {
        SqliteStatement statement
            = prepared("DELETE FROM Vault WHERE Company = ?1 AND VaultID = ?2");
        statement.bind(2, arg(5).trimmed());
        return { { "ok", statement.step() == SQLITE_DONE } };
    }

    QJsonObject vaultUpdate()
    {
        const QString id = arg(5, 8).trimmed();
        const QString expiry = arg(6);
        if (!ValidExpiryYYMM(expiry))
            return { { "error", "Invalid expiry date" } };
        SqliteStatement statement = prepared(
            "UPDATE Vault SET ExpiryYYMM = ?3 WHERE Company = ?1 AND VaultID = ?2");
        statement.bind(2, id);
        statement.bind(3, expiry);
        if (statement.step() != SQLITE_DONE)
            return { { "error", "The card vault cannot be written" } };
        if (m_db.changes() == 0)
            return { { "error", QStringLiteral("No card in the vault under ") + id } };
        return {};
    }

    QJsonObject vaultAdd()
    {
        const auto card = readCard("SELECT MaskedNumber, ExpiryYYMM, CardType, CardName, "
                                   "Declined FROM CardData WHERE Company = ?1 AND Code = ?2",
            arg(5, 9).trimmed());
        if (!card)
            return { { "error", "No card data: enter the card first" } };
        if (card->declined)
            return { { "error", "Card declined" } };
        const QString expiry = arg(6).trimmed().isEmpty() ? card->expiry : arg(6);
        if (!ValidExpiryYYMM(expiry))
            return { { "error", "Invalid expiry date" } };
        const QString id = NewCardId(QStringLiteral("V"));
        SqliteStatement statement = prepared("INSERT INTO Vault (Company, VaultID, MaskedNumber, "
                                             "ExpiryYYMM, CardType, CardName) VALUES (?1, ?2, "
                                             "?3, ?4, ?5, ?6)");
        statement.bind(2, id);
        statement.bind(3, card->masked);
        statement.bind(4, expiry);
        statement.bind(5, card->type);
        statement.bind(6, card->name);
        if (statement.step() != SQLITE_DONE)
            return { { "error", "The card vault cannot be written" } };
        return { { "vaultId", id }, { "expiryYYMM", expiry } };
    }

    QJsonObject vaultQuery()
    {
        const QString id = arg(5, 7).trimmed();
        const auto card = readCard("SELECT MaskedNumber, ExpiryYYMM, CardType, CardName FROM "
                                   "Vault WHERE Company = ?1 AND VaultID = ?2",
            id);
        if (!card)
            return { { "error", QStringLiteral("No card in the vault under ") + id } };
        return { { "cardNumber", card->masked }, { "expiryYYMM", card->expiry },
            { "cardType", card->type } };
    }

    // A card the station's dialog took: only its masked form comes here.
    QJsonObject storeCardData()
    {
        static const QRegularExpression masked(QStringLiteral("\\A(XXXX )*X{0,4}[0-9]{0,4}\\z"));
        const QString number = arg(0, 6);
        if (!masked.match(number).hasMatch() || !ValidExpiryYYMM(arg(1)))
            return { { "error", "The card data is not a masked card" } };
        const QString code = arg(5);
        static const QRegularExpression codeForm(QStringLiteral("\\ACD[0-9]{15}\\z"));
        if (!codeForm.match(code).hasMatch())
            return { { "error", "The card data is not a masked card" } };
        // A code held already (this company's card sent again, or another company's) is
        // answered alike: the answer tells no one whose codes exist.
        SqliteStatement statement = prepared("INSERT OR IGNORE INTO CardData (Company, Code, "
                                             "MaskedNumber, ExpiryYYMM, CardType, CardName, "
                                             "Declined) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        statement.bind(2, code);
        statement.bind(3, number);
        statement.bind(4, arg(1));
        statement.bind(5, arg(2).left(40));
        statement.bind(6, arg(3).left(100));
        statement.bind(7, arg(4) == u"1" ? 1 : 0);
        if (statement.step() != SQLITE_DONE)
            return { { "error", "The card vault cannot be written" } };
        return { { "cardData", code } };
    }

    // The card's verdict; nullopt (with the result message) for a call that cannot go on.
    std::optional<Verdict> decide(const QString& token, const QString& amount, QJsonObject& out)
    {
        const auto masked = maskedOfToken(token);
        if (!masked) {
            out = { { "result", QStringLiteral("No card under ") + token.trimmed() } };
            return std::nullopt;
        }
        const Verdict verdict = VerdictOf(*masked);
        if (verdict == Verdict::Error)
            throw Failed { QStringLiteral("The card processor failed") };
        if (!CentsOf(amount)) {
            out = { { "result", "Invalid amount" } };
            return std::nullopt;
        }
        return verdict;
    }

    // The first outcome of a sale under the receipt, when this call repeats it; a refusal when
    // the receipt holds another, or held one that was taken back; nullopt when it holds none.
    std::optional<QJsonObject> saleOfReceipt(const QString& receiptNum, const QString& token, qint64 cents)
    {
        SqliteStatement held = prepared("SELECT Ref, Token, AskedCents, Cents, ApprovalCode, "
                                        "Reversed FROM Sales WHERE Company = ?1 AND ReceiptNum = "
                                        "?2 ORDER BY Ref LIMIT 1");
        held.bind(2, receiptNum);
        if (held.step() != SQLITE_ROW)
            return std::nullopt;
        // Charged once and taken back: the receipt is spent, whatever the call.
        if (held.integer(5) != 0)
            return QJsonObject { { "result",
                QStringLiteral("The sale of receipt %1 was voided: a new sale takes a new receipt "
                               "number")
                    .arg(receiptNum) } };
        const qint64 asked = held.columnType(2) == SQLITE_NULL ? held.integer(3) : held.integer(2);
        if (held.text(1) != token || asked != cents)
            return QJsonObject { { "result",
                QStringLiteral("Receipt %1 holds another sale: a new sale takes a new receipt number")
                    .arg(receiptNum) } };
        QJsonObject out = approval(QStringLiteral("APPROVED"), held.text(4));
        out.insert("reference", Counted(QStringLiteral("T"), held.integer(0)));
        out.insert("approvedAmount", AmountText(held.integer(3)));
        return out;
    }

    // A sale is applied once per receipt: the same call again (a lost answer, a frame sent
    // twice) is told its first outcome.
    QJsonObject sale()
    {
        const QString token = (arg(7, 19).trimmed().isEmpty() ? arg(9) : arg(7)).trimmed();
        const QString receiptNum = arg(6).trimmed();
        const auto cents = CentsOf(arg(10));
        if (receiptNum.isEmpty())
            return { { "result", "A sale names its receipt number" } };
        if (!cents)
            return { { "result", "Invalid amount" } };
        // The check and the sale in one transaction: two stations' calls never both charge.
        Recorded recorded(m_db, "The card processor cannot record the sale");
        if (auto repeated = saleOfReceipt(receiptNum, token, *cents))
            return *repeated;
        QJsonObject out;
        const auto verdict = decide(token, arg(10), out);
        if (!verdict)
            return out;
        if (*verdict == Verdict::Decline)
            return { { "result", "Card declined" } };
        const qint64 taken
            = *verdict == Verdict::Partial ? std::min(*cents, kSalePartialLimitCents) : *cents;
        const QString code = nextApproval();
        SqliteStatement statement = prepared("INSERT INTO Sales (Company, ReceiptNum, Token, "
                                             "Cents, Reversed, ApprovalCode, AskedCents) VALUES "
                                             "(?1, ?2, ?3, ?4, 0, ?5, ?6)");
        statement.bind(2, receiptNum);
        statement.bind(3, token);
        statement.bind(4, taken);
        statement.bind(5, code);
        statement.bind(6, *cents);
        done(statement, "The card processor cannot record the sale");
        out = approval(QStringLiteral("APPROVED"), code);
        out.insert("reference", Counted(QStringLiteral("T"), sqlite3_last_insert_rowid(m_db.handle())));
        out.insert("approvedAmount", AmountText(taken));
        recorded.commit();
        return out;
    }

    // A sum of cents of the receipt (?2) on the card (?3).
    qint64 centsOf(const char* sql, const QString& receiptNum, const QString& token) const
    {
        SqliteStatement sum = prepared(sql);
        sum.bind(2, receiptNum);
        sum.bind(3, token);
        if (sum.step() != SQLITE_ROW)
            throw Failed { QStringLiteral("The card vault cannot be read") };
        return sum.integer(0);
    }

    // What was given back of a receipt's sales on a card: its voids and returns (a row of
    // before that names no card counts for every card).
    qint64 givenBack(const QString& receiptNum, const QString& token) const
    {
        return centsOf("SELECT COALESCE(SUM(Cents), 0) FROM GivenBack WHERE Company = ?1 AND "
                       "ReceiptNum = ?2 AND (Token = ?3 OR Token IS NULL)",
            receiptNum, token);
    }

    // A whole sale taken back (a void, a reversal) only while nothing of it was given back:
    // else the answer says what stands, for a return.
    std::optional<QJsonObject> partlyGivenBack(
        const QString& receiptNum, const QString& token, qint64 sold, const char* what) const
    {
        const qint64 back = givenBack(receiptNum, token);
        if (back <= 0)
            return std::nullopt;
        return QJsonObject { { "result",
            QStringLiteral("Receipt %1 was given back %2 already: a %3 takes back the whole sale; "
                           "at most %4 stands for a return")
                .arg(receiptNum, AmountText(back), QLatin1String(what),
                    AmountText(std::max<qint64>(0, sold - back))) } };
    }

    // The sale of the reference, exactly its amount; again, its first outcome.
    QJsonObject reversal()
    {
        const QString reference = arg(10, 14).trimmed();
        const QString receiptNum = arg(6).trimmed();
        const auto cents = CentsOf(arg(11));
        bool numeric = false;
        const qint64 ref = reference.startsWith(u'T') ? reference.mid(1).toLongLong(&numeric) : -1;
        Recorded recorded(m_db, "The card processor cannot record the reversal");
        SqliteStatement sale = prepared("SELECT Cents, Reversed, ReversalCode, ReceiptNum, Token "
                                        "FROM Sales WHERE Company = ?1 AND Ref = ?2");
        sale.bind(2, numeric ? ref : -1);
        if (sale.step() != SQLITE_ROW || (!receiptNum.isEmpty() && sale.text(3) != receiptNum))
            return { { "result", QStringLiteral("No standing sale under ") + reference } };
        if (!cents || *cents != sale.integer(0))
            return { { "result",
                QStringLiteral("The sale under %1 is of %2: a reversal takes back the whole sale")
                    .arg(reference, AmountText(sale.integer(0))) } };
        if (sale.integer(1) != 0) {
            if (!sale.text(2).isEmpty())
                return approval(QStringLiteral("REVERSED"), sale.text(2));
            return { { "result", QStringLiteral("No standing sale under ") + reference } };
        }
        if (auto refused = partlyGivenBack(sale.text(3), sale.text(4), sale.integer(0), "reversal"))
            return *refused;
        const QString code = nextApproval();
        SqliteStatement mark = prepared("UPDATE Sales SET Reversed = 1, ReversalCode = ?3 WHERE "
                                        "Company = ?1 AND Ref = ?2 AND Reversed = 0");
        mark.bind(2, ref);
        mark.bind(3, code);
        done(mark, "The card processor cannot record the reversal");
        if (m_db.changes() != 1)
            throw Failed { QStringLiteral("The card processor cannot record the reversal") };
        recorded.commit();
        return approval(QStringLiteral("REVERSED"), code);
    }

    // What stands of a receipt's sales on a card: charged and not taken back, less what was
    // given back of them.
    qint64 standing(const QString& receiptNum, const QString& token) const
    {
        return centsOf("SELECT COALESCE(SUM(Cents), 0) FROM Sales WHERE Company = ?1 AND "
                       "ReceiptNum = ?2 AND Token = ?3 AND Reversed = 0",
                   receiptNum, token)
            - centsOf("SELECT COALESCE(SUM(Cents), 0) FROM GivenBack WHERE Company = ?1 AND "
                      "ReceiptNum = ?2 AND Kind = 'RETURN' AND (Token = ?3 OR Token IS NULL)",
                receiptNum, token);
    }

    // The first outcome of a give-back this call repeats: a return by its request (the
    // station's key of the call), a void by its sale, a return of a station that sends no
    // key by its receipt, card and amount; a refusal when the key names another give-back.
    std::optional<QJsonObject> earlierGiveBack(const QString& receiptNum, const QString& token,
        qint64 cents, const QString& kind, const QString& request) const
    {
        const QString word = kind == u"VOID" ? QStringLiteral("VOIDED") : QStringLiteral("RETURNED");
        if (!request.isEmpty()) {
            SqliteStatement earlier = prepared("SELECT ReceiptNum, Token, Cents, Kind, ApprovalCode "
                                               "FROM GivenBack WHERE Company = ?1 AND Request = ?2");
            earlier.bind(2, request);
            if (earlier.step() != SQLITE_ROW)
                return std::nullopt;
            if (earlier.text(0) != receiptNum || earlier.text(1) != token
                || earlier.integer(2) != cents || earlier.text(3) != kind)
                return QJsonObject { { "result",
                    QStringLiteral("The request of this give-back was sent for another one: "
                                   "nothing was given back") } };
            return approval(word, earlier.text(4));
        }
        if (kind == u"RETURN" && m_args.size() > kRequestArgument)
            return std::nullopt; // a key sent empty: every call is new
        SqliteStatement earlier = prepared("SELECT ApprovalCode FROM GivenBack WHERE Company = ?1 "
                                           "AND ReceiptNum = ?2 AND Kind = ?3 AND Token = ?4 AND "
                                           "Cents = ?5 ORDER BY Ref LIMIT 1");
        earlier.bind(2, receiptNum);
        earlier.bind(3, kind);
        earlier.bind(4, token);
        earlier.bind(5, cents);
        if (earlier.step() == SQLITE_ROW)
            return approval(word, earlier.text(0));
        return std::nullopt;
    }

    // One rule for what goes back: never more than was charged and not yet given back. A void
    // takes back exactly the standing sale of the receipt, card and amount it names, and only
    // while nothing of it was given back; a return pays back at most what stands of the
    // receipt's sales on the card, as often as something stands. Each is applied once: the
    // same request again is told its first outcome.
    QJsonObject takeBack(bool isVoid)
    {
        const QString receiptNum = arg(6, 11).trimmed();
        const QString token = arg(7).trimmed();
        const QString request = m_args.value(kRequestArgument).trimmed();
        const QString kind = isVoid ? QStringLiteral("VOID") : QStringLiteral("RETURN");
        const QString word = isVoid ? QStringLiteral("VOIDED") : QStringLiteral("RETURNED");
        const auto cents = CentsOf(arg(10));
        if (!cents)
            return { { "result", "Invalid amount" } };
        static const QRegularExpression requestForm(QStringLiteral("\\A[A-Za-z0-9_-]{0,64}\\z"));
        if (!requestForm.match(request).hasMatch())
            return { { "result", "The give-back's request is not one the card processor knows" } };
        Recorded recorded(m_db,
            isVoid ? "The card processor cannot record the void"
                   : "The card processor cannot record the return");
        if (auto repeated = earlierGiveBack(receiptNum, token, *cents, kind, request))
            return *repeated;
        QJsonObject out;
        const auto verdict = decide(token, arg(10), out);
        if (!verdict)
            return out;
        if (*verdict == Verdict::Decline)
            return { { "result", isVoid ? "No sale to void" : "Card declined" } };
        if (isVoid) {
            SqliteStatement sale = prepared("SELECT Ref FROM Sales WHERE Company = ?1 AND "
                                            "ReceiptNum = ?2 AND Token = ?3 AND Reversed = 0 "
                                            "AND Cents = ?4 ORDER BY Ref LIMIT 1");
            sale.bind(2, receiptNum);
            sale.bind(3, token);
            sale.bind(4, *cents);
            if (sale.step() != SQLITE_ROW)
                return { { "result", "No sale to void" } };
            const qint64 ref = sale.integer(0);
            if (auto refused = partlyGivenBack(receiptNum, token, *cents, "void"))
                return *refused;
            SqliteStatement mark = prepared(
                "UPDATE Sales SET Reversed = 1 WHERE Company = ?1 AND Ref = ?2 AND Reversed = 0");
            mark.bind(2, ref);
            done(mark, "The card processor cannot record the void");
            if (m_db.changes() != 1)
                return { { "result", "No sale to void" } };
        } else {
            const qint64 stands = standing(receiptNum, token);
            if (stands <= 0)
                return { { "result",
                    QStringLiteral("No sale on this card stands under receipt ") + receiptNum } };
            if (*cents > stands)
                return { { "result",
                    QStringLiteral("At most %1 stands of receipt %2 on this card")
                        .arg(AmountText(stands), receiptNum) } };
        }
        const QString code = nextApproval();
        // The card paid back is on record too: the receipt alone would not say which card
        // it went to.
        SqliteStatement row = prepared("INSERT INTO GivenBack (Company, ReceiptNum, Cents, "
                                       "ApprovalCode, Kind, Token, Request) VALUES (?1, ?2, ?3, "
                                       "?4, ?5, ?6, ?7)");
        row.bind(2, receiptNum);
        row.bind(3, *cents);
        row.bind(4, code);
        row.bind(5, kind);
        row.bind(6, token);
        if (request.isEmpty())
            sqlite3_bind_null(row.handle(), 7);
        else
            row.bind(7, request);
        done(row, "The card processor cannot record what it gave back");
        recorded.commit();
        return approval(word, code);
    }

    QJsonObject lookup()
    {
        const QString receiptNum = arg(1).trimmed();
        bool seen = false;
        qint64 charged = 0;
        qint64 givenBack = 0;
        QJsonObject out;
        SqliteStatement sales = prepared("SELECT Cents, Reversed, ApprovalCode, Token FROM Sales "
                                         "WHERE Company = ?1 AND ReceiptNum = ?2 ORDER BY Ref");
        sales.bind(2, receiptNum);
        while (sales.step() == SQLITE_ROW) {
            seen = true;
            if (sales.integer(1) == 0) {
                charged += sales.integer(0);
                out.insert("saleCode", sales.text(2));
                out.insert("saleToken", sales.text(3));
            }
        }
        SqliteStatement back = prepared("SELECT Cents, ApprovalCode FROM GivenBack WHERE "
                                        "Company = ?1 AND ReceiptNum = ?2 ORDER BY Ref");
        back.bind(2, receiptNum);
        while (back.step() == SQLITE_ROW) {
            seen = true;
            givenBack += back.integer(0);
            out.insert("givenBackCode", back.text(1));
        }
        out.insert("answered", true);
        out.insert("seen", seen);
        out.insert("chargedCents", QString::number(charged));
        out.insert("givenBackCents", QString::number(givenBack));
        return out;
    }

public:
    // A station's vault of before the office processor, taken in once: a row the book holds
    // already (the same file again, or the rows written otherwise) changes nothing, and a
    // sale under a receipt that holds another is left out and told.
    AdoptReport adopt(const QString& rowsText)
    {
        AdoptReport report;
        const QJsonDocument document = QJsonDocument::fromJson(rowsText.toUtf8());
        if (!document.isArray()) {
            report.error = QStringLiteral("The station's vault rows cannot be read");
            return report;
        }
        Recorded recorded(m_db, "The card processor cannot take the station's vault in");
        const QByteArray canonical = QJsonDocument(document.array()).toJson(QJsonDocument::Compact);
        SqliteStatement seen = prepared("INSERT OR IGNORE INTO Adopted (Company, Digest) VALUES (?1, ?2)");
        seen.bind(2, QString::fromLatin1(QCryptographicHash::hash(canonical, QCryptographicHash::Sha256).toHex()));
        done(seen, "The card processor cannot take the station's vault in");
        if (m_db.changes() == 0) {
            report.already = true;
            return report;
        }
        for (const QJsonValue& value : document.array()) {
            const QJsonObject row = value.toObject();
            const QString kind = row.value("t").toString();
            const auto text = [&row](const char* key) {
                const bool token = qstrcmp(key, "id") == 0 || qstrcmp(key, "token") == 0;
                return CleanField(row.value(key).toString(), token).trimmed();
            };
            const auto flag = [&row](const char* key) { return row.value(key).toDouble() != 0 ? 1 : 0; };
            const qint64 cents = qint64(row.value("cents").toDouble());
            const bool card = kind == u"vault" || kind == u"card";
            const QString key = text(card ? "id" : "receipt");
            // A row without its key would be no one's card or sale.
            if ((!card && kind != u"sale" && kind != u"back") || key.isEmpty()
                || (!card && cents <= 0)) {
                ++report.skipped;
                continue;
            }
            std::optional<SqliteStatement> statement;
            if (card) {
                statement.emplace(prepared(kind == u"vault"
                        ? "INSERT OR IGNORE INTO Vault (Company, VaultID, MaskedNumber, "
                          "ExpiryYYMM, CardType, CardName) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                        : "INSERT OR IGNORE INTO CardData (Company, Code, MaskedNumber, "
                          "ExpiryYYMM, CardType, CardName, Declined) VALUES (?1, ?2, ?3, ?4, ?5, "
                          "?6, ?7)"));
                statement->bind(2, key);
                statement->bind(3, Masked(text("masked")));
                statement->bind(4, text("expiry"));
                statement->bind(5, text("type"));
                statement->bind(6, text("name"));
                if (kind == u"card")
                    statement->bind(7, flag("declined"));
            } else if (kind == u"sale") {
                SqliteStatement held = prepared("SELECT Token, Cents, ApprovalCode FROM Sales "
                                                "WHERE Company = ?1 AND ReceiptNum = ?2");
                held.bind(2, key);
                if (held.step() == SQLITE_ROW) {
                    const bool same = held.text(0) == text("token") && held.integer(1) == cents
                        && held.text(2) == text("code");
                    if (!same)
                        report.lines.append(QStringLiteral("left out: sale of %1 under receipt %2, "
                                                           "which holds another sale")
                                                .arg(AmountText(cents), key));
                    ++(same ? report.held : report.skipped);
                    continue;
                }
                statement.emplace(prepared("INSERT INTO Sales (Company, ReceiptNum, Token, Cents, "
                                     "Reversed, ApprovalCode, AskedCents) VALUES (?1, ?2, ?3, ?4, "
                                     "?5, ?6, ?4)"));
                statement->bind(2, key);
                statement->bind(3, text("token"));
                statement->bind(4, cents);
                statement->bind(5, flag("reversed"));
                statement->bind(6, text("code"));
            } else {
                SqliteStatement held = prepared("SELECT 1 FROM GivenBack WHERE Company = ?1 AND "
                                                "ReceiptNum = ?2 AND Cents = ?3 AND ApprovalCode = ?4");
                held.bind(2, key);
                held.bind(3, cents);
                held.bind(4, text("code"));
                if (held.step() == SQLITE_ROW) {
                    ++report.held;
                    continue;
                }
                statement.emplace(prepared("INSERT INTO GivenBack (Company, ReceiptNum, Cents, "
                                     "ApprovalCode, Kind) VALUES (?1, ?2, ?3, ?4, ?5)"));
                statement->bind(2, key);
                statement->bind(3, cents);
                statement->bind(4, text("code"));
                statement->bind(5, text("kind") == u"VOID" ? QStringLiteral("VOID") : QStringLiteral("RETURN"));
            }
            done(*statement, "The card processor cannot take the station's vault in");
            if (m_db.changes() == 0) {
                ++report.held;
                continue;
            }
            const QString what = kind == u"vault" ? QStringLiteral("card on file %1 %2")
                : kind == u"card"                 ? QStringLiteral("entered card %1 %2")
                : kind == u"sale"                 ? QStringLiteral("sale under receipt %1 of %2")
                                                  : QStringLiteral("given back under receipt %1: %2");
            report.lines.append(QStringLiteral("taken: ")
                + what.arg(key, card ? Masked(text("masked")) : AmountText(cents)));
            ++report.taken;
        }
        recorded.commit();
        return report;
    }

private:
    SqliteDb& m_db;
    const QString& m_company;
    const QStringList& m_args;
};

} // namespace

bool IsCompanyId(const QString& company)
{
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
    return form.match(company).hasMatch() && MaskCardDigits(company) == company;
}

Book::Book(QString file) : m_file(std::move(file)) { }

bool Book::open(QString& error)
{
    if (m_db.isOpen())
        return true;
    if (!m_db.open(m_file)) {
        error = QStringLiteral("The card vault cannot be opened");
        return false;
    }
    // Only this user reads the vault, however the file was found.
    for (const char* suffix : { "", "-wal", "-shm" })
        if (QFile::exists(m_file + QLatin1String(suffix)))
            QFile::setPermissions(m_file + QLatin1String(suffix), QFile::ReadOwner | QFile::WriteOwner);
    // Readers (an operator's sqlite3 backup) never hold a sale up, nor a sale a reader; a
    // call waits little for another process's write (an operator's transaction), it is the
    // station's clerk who waits, and every station behind: past kMostBusyMs a call is told
    // the record is busy, nothing done.
    m_busyUntil.start();
    m_busyFor = 2000; // the tables made at the first start
    sqlite3_busy_handler(m_db.handle(), &Book::whileBusy, this);
    const auto hasColumn = [this](const LaterColumn& c) {
        return SqliteStatement(m_db.handle(),
            QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(QLatin1String(c.column), QLatin1String(c.table)).toStdString())
            .isValid();
    };
    bool made = m_db.exec("PRAGMA journal_mode=WAL") && m_db.exec(kSchema);
    for (const LaterColumn& c : kLaterColumns)
        made = made
            && (hasColumn(c)
                || m_db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                 .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type))
                                 .toStdString())
                || hasColumn(c));
    // After the later columns: a give-back is known by its request; nonces are forgotten
    // by their time.
    made = made
        && m_db.exec("CREATE UNIQUE INDEX IF NOT EXISTS GivenBackByRequest ON GivenBack "
                     "(Company, Request) WHERE Request IS NOT NULL;"
                     "CREATE INDEX IF NOT EXISTS NoncesByAt ON Nonces (At);");
    if (made) {
        SqliteStatement latest(m_db.handle(), "SELECT MAX(At) FROM Nonces");
        made = latest.step() == SQLITE_ROW;
        if (made && latest.columnType(0) != SQLITE_NULL)
            m_latestNonce = latest.integer(0);
    }
    if (!made) {
        m_db.close();
        error = QStringLiteral("The card vault cannot be opened");
        return false;
    }
    for (const char* suffix : { "-wal", "-shm" })
        if (QFile::exists(m_file + QLatin1String(suffix)))
            QFile::setPermissions(m_file + QLatin1String(suffix), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

int Book::whileBusy(void* book, int)
{
    const Book& self = *static_cast<Book*>(book);
    if (self.m_busyUntil.elapsed() >= self.m_busyFor)
        return 0;
    sqlite3_sleep(5);
    return 1;
}

void Book::startCall()
{
    m_busyUntil.start();
    m_busyFor = kMostBusyMs;
}

NonceVerdict Book::takeNonce(const QString& company, const QString& nonce, qint64 time, qint64 skewSeconds)
{
    QString error;
    if (!open(error))
        return NonceVerdict::NotRecorded;
    startCall();
    // A nonce is kept while a request of its time could still be taken: within the window
    // of the latest request time seen, which only grows, whatever the clock did. Older ones
    // are forgotten a few at a time by their index, and a request older than what may have
    // been forgotten is refused.
    const qint64 floor = m_latestNonce - 2 * skewSeconds;
    if (m_latestNonce != 0 && time < floor)
        return NonceVerdict::TooOld;
    try {
        Recorded recorded(m_db, "");
        SqliteStatement statement(m_db.handle(), "INSERT OR IGNORE INTO Nonces (Company, Nonce, At) VALUES (?1, ?2, ?3)");
        statement.bind(1, company);
        statement.bind(2, nonce);
        statement.bind(3, time);
        if (statement.step() != SQLITE_DONE)
            return NonceVerdict::NotRecorded;
        if (m_db.changes() != 1)
            return NonceVerdict::Seen;
        SqliteStatement old(m_db.handle(), "DELETE FROM Nonces WHERE rowid IN (SELECT rowid FROM "
                                           "Nonces WHERE At < ?1 LIMIT 64)");
        old.bind(1, floor);
        if (old.step() != SQLITE_DONE)
            return NonceVerdict::NotRecorded;
        recorded.commit();
    } catch (const Failed&) {
        return NonceVerdict::NotRecorded;
    }
    m_latestNonce = std::max(m_latestNonce, time);
    return NonceVerdict::New;
}

AdoptReport Book::adopt(const QString& company, const QString& rows)
{
    AdoptReport report;
    if (!open(report.error))
        return report;
    const QStringList none;
    try {
        return BookCall(m_db, company, none).adopt(rows);
    } catch (const Failed& failed) {
        report = {};
        report.error = failed.text;
    }
    return report;
}

Reply Book::handle(const QString& company, const QString& rawMethod, const QStringList& rawArguments)
{
    // No card number is kept or echoed from any field: a token keeps its digits.
    QStringList arguments;
    arguments.reserve(rawArguments.size());
    const QString method = MaskCardDigits(rawMethod);
    for (qsizetype i = 0; i < rawArguments.size(); ++i)
        arguments.append(CleanField(rawArguments.at(i), IsTokenPlace(method, i)));
    if (method == u"StoreCardData" && arguments.value(0) != rawArguments.value(0)) {
        Reply refused;
        refused.values = { { "error", "The card data is not a masked card" } };
        return refused;
    }
    Reply reply;
    QString error;
    if (!open(error)) {
        // As the vault calls told it before: the error out argument, the result of a sale.
        reply.values = { { "error", error }, { "result", error }, { "ok", false } };
        return reply;
    }
    startCall();
    try {
        reply.values = BookCall(m_db, company, arguments).run(method);
    } catch (const Failed& failed) {
        reply.failure = failed.busy ? QStringLiteral("the card processor's record is busy (another "
                                                     "program writes it): nothing was done; try again")
                                    : failed.text;
        reply.busy = failed.busy;
    }
    return reply;
}

std::optional<QString> StationVaultRows(const QString& file)
{
    if (!QFile::exists(file))
        return QString();
    SqliteDb db;
    if (!db.open(file, SQLITE_OPEN_READONLY))
        return std::nullopt;
    QJsonArray rows;
    // A table the file lacks holds nothing; one that cannot be read keeps the file.
    const auto read = [&db, &rows](const char* kind, const char* table,
                          std::initializer_list<const char*> queries, const QStringList& keys) {
        SqliteStatement exists(db.handle(), "SELECT 1 FROM sqlite_master WHERE name = ?1");
        exists.bind(1, std::string_view(table));
        if (exists.step() != SQLITE_ROW)
            return true;
        for (const char* sql : queries) {
            SqliteStatement statement(db.handle(), sql);
            if (!statement.isValid())
                continue;
            int rc = SQLITE_ROW;
            while ((rc = statement.step()) == SQLITE_ROW) {
                QJsonObject row { { "t", QString::fromLatin1(kind) } };
                for (int i = 0; i < keys.size(); ++i) {
                    if (statement.columnType(i) == SQLITE_INTEGER)
                        row.insert(keys.at(i), double(statement.integer(i)));
                    else
                        row.insert(keys.at(i), statement.text(i));
                }
                rows.append(row);
            }
            return rc == SQLITE_DONE;
        }
        return false;
    };
    const bool whole
        = read("vault", "Vault",
              { "SELECT VaultID, MaskedNumber, ExpiryYYMM, CardType, CardName FROM Vault" },
              { "id", "masked", "expiry", "type", "name" })
        && read("card", "CardData",
            { "SELECT Code, MaskedNumber, ExpiryYYMM, CardType, CardName, Declined <> 0 FROM "
              "CardData" },
            { "id", "masked", "expiry", "type", "name", "declined" })
        // A vault of before the record of approvals has no ApprovalCode.
        && read("sale", "Sales",
            { "SELECT ReceiptNum, Token, Cents, Reversed <> 0, ApprovalCode FROM Sales",
                "SELECT ReceiptNum, Token, Cents, Reversed <> 0, '' FROM Sales" },
            { "receipt", "token", "cents", "reversed", "code" })
        && read("back", "GivenBack",
            { "SELECT ReceiptNum, Cents, ApprovalCode, Kind FROM GivenBack" },
            { "receipt", "cents", "code", "kind" });
    if (!whole)
        return std::nullopt;
    if (rows.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

} // namespace cardprocessor
