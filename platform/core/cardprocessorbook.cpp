/*
 * Carries out the card processor's calls on one SQLite file: cards in the vault, card data codes,
 * sales, and what was voided or returned. Book::handle opens the file on first use, and a BookCall
 * made for that one call picks the method by name and reads its arguments by index. A refusal
 * comes back as a value in the JSON reply; a thrown Failed ends the call and becomes the reply's
 * failure text. Calls that write several rows hold a Recorded, so an exception rolls all of them
 * back. StationVaultRows works the other way: it reads a station's old file into the JSON text
 * that the Adopt call takes in.
 */
#include "cardprocessorbook.h"

#include "cardprocessor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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
      "PRIMARY KEY (Company, Digest));";

// Checks the form only, not whether the card has run out. "2812" passes as December 2028; "2813"
// fails for its month, and so does "1228", a month and year the wrong way round.
bool ValidExpiryYYMM(const QString& expiry)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{2}(0[1-9]|1[0-2])$"));
    return pattern.match(expiry).hasMatch();
}

// "12.5", "1234.50" -> cents; nullopt when not a positive amount.
std::optional<qint64> CentsOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value > 0) || value > 1e12)
        return std::nullopt;
    // Rounded, not cut: 0.29 * 100 is 28.999999999999996 as a double, which a plain cast would
    // make 28 cents.
    return qRound64(value * 100);
}

// Needs cents that are not negative. 3000 gives "30.00" and 5 gives "0.05", the padding keeping
// the zero.
QString AmountText(qint64 cents)
{
    return QString::number(cents / 100) + u'.'
        + QString::number(cents % 100).rightJustified(2, u'0');
}

QString Counted(const QString& prefix, qint64 n)
{
    // Pads to six digits but never cuts: 1 with "A" gives "A000001", and 1234567 keeps all seven
    // digits.
    return prefix + QString::number(n).rightJustified(6, u'0');
}

enum class Verdict { Approve, Decline, Partial, Error };

// Looks at the end of the text, so the masked form must close with its last four digits and no
// blank after them: "XXXX XXXX XXXX 0051" is Partial, the same text with a trailing blank would be
// approved.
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
    // An already masked number has at most four digits and goes through unchanged; a full one has
    // more and is masked here, before it can reach the book.
    return digits > 4 ? MaskCardNumber(number) : number;
}

// A failure of the processor itself; the call is answered with it.
struct Failed {
    QString text;
};

// One transaction: the writes of one call stand or fall together.
class Recorded {
public:
    Recorded(SqliteDb& db, const char* failure) : m_db(db)
    {
        // IMMEDIATE takes SQLite's write lock at the start, so a call that cannot write fails
        // before it has changed a row. When this throws, the destructor does not run, and there is
        // no transaction to roll back.
        if (!m_db.exec("BEGIN IMMEDIATE"))
            throw Failed { QString::fromLatin1(failure) };
    }
    ~Recorded()
    {
        // Runs on every way out without a commit: an early return, a Failed on its way up to
        // Book::handle, or a COMMIT that did not succeed, since m_done is set after it.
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

// A row of Vault or CardData. A vault entry has no declined mark, so there it stays false.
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
            return adopt();
        // Names are matched exactly. The unknown one is cut to 40 characters, so a long text sent
        // as a method does not fill the message.
        throw Failed { QStringLiteral("The card processor knows no call ") + method.left(40) };
    }

private:
    // The argument at i of a call that must have at least count.
    QString arg(int i, int count = 0) const
    {
        // Indexes count from 0, while the positions documented in cardprocessor.h count from 1:
        // the sale's token, position 8, is arg(7). The count lets the first read check the whole
        // call: arg(7, 19) refuses a sale of fewer than 19 arguments before anything is written.
        if (m_args.size() < std::max(i + 1, count))
            throw Failed { QStringLiteral("The card processor was sent an incomplete call") };
        return m_args.at(i);
    }

    // Every statement of a call goes through here and must keep ?1 for the company, which is bound
    // at once; callers bind from 2 on. A statement that left Company out of its condition would
    // reach other companies' rows.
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
        // Columns count from 0, parameters from 1. The column order must be number, expiry, type,
        // name; the fifth, Declined, is read when the query selects it, as the one on CardData
        // does.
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

    // For statements that give no rows. Whatever else the step returns, such as a busy file or a
    // broken constraint, is thrown, which makes the caller's Recorded roll back.
    void done(SqliteStatement& statement, const char* failure) const
    {
        if (statement.step() != SQLITE_DONE)
            throw Failed { QString::fromLatin1(failure) };
    }

    // Call it inside a Recorded, so that a number is kept only with the record it approves. One
    // count serves all companies and all kinds of approval. The row id has to be read before the
    // next insert on this connection, which would replace it.
    QString nextApproval()
    {
        if (!m_db.exec("INSERT INTO Approvals DEFAULT VALUES"))
            throw Failed { QStringLiteral("The card processor cannot record the approval") };
        return Counted(QStringLiteral("A"), sqlite3_last_insert_rowid(m_db.handle()));
    }

    // The approved key is set nowhere else: a refused sale, reversal, void or return answers with
    // a result message alone.
    static QJsonObject approval(const QString& word, const QString& code)
    {
        return { { "result", word }, { "approvalCode", code }, { "approved", true } };
    }

    // The vault calls change the file with a single statement each, which SQLite commits by
    // itself, so they use no Recorded. A DELETE that finds no row also ends in SQLITE_DONE, so an
    // id that is not there still gives ok; false means the delete did not go through.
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
        // SQLite counts the rows matched, even where the new expiry equals the old one, so 0 means
        // that this company has no such entry.
        if (m_db.changes() == 0)
            return { { "error", QStringLiteral("No card in the vault under ") + id } };
        return {};
    }

    // Copies the card held under a card data code into a new vault entry. The code's row stays, so
    // a sale can still use it as a token, and adding the same code again makes a second entry with
    // another id.
    QJsonObject vaultAdd()
    {
        const auto card = readCard("SELECT MaskedNumber, ExpiryYYMM, CardType, CardName, "
                                   "Declined FROM CardData WHERE Company = ?1 AND Code = ?2",
            arg(5, 9).trimmed());
        if (!card)
            return { { "error", "No card data: enter the card first" } };
        if (card->declined)
            return { { "error", "Card declined" } };
        // A blank expiry takes the one entered with the card. Either way it is checked again
        // below, before the entry is written.
        const QString expiry = arg(6).trimmed().isEmpty() ? card->expiry : arg(6);
        if (!ValidExpiryYYMM(expiry))
            return { { "error", "Invalid expiry date" } };
        // Nothing checks here that the id is free. VaultID is the primary key over all companies,
        // so a repeated id would make the insert fail rather than replace someone's card.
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
        // Digits may stand only in the last group, at most four of them: "XXXX XXXX XXXX 1111"
        // passes, while "4111 1111 1111 1111" fails at its first blank. This is what keeps a full
        // number out of CardData.
        static const QRegularExpression masked(QStringLiteral("^(XXXX )*X{0,4}[0-9]{0,4}$"));
        const QString number = arg(0, 6);
        if (!masked.match(number).hasMatch() || !ValidExpiryYYMM(arg(1)))
            return { { "error", "The card data is not a masked card" } };
        // The code is made by the sender, in the form NewCardId gives for "CD". As the table's key
        // it can be stored once: a second insert under it fails and leaves the first card as it
        // was.
        const QString code = arg(5);
        static const QRegularExpression codeForm(QStringLiteral("^CD[0-9]{15}$"));
        if (!codeForm.match(code).hasMatch())
            return { { "error", "The card data is not a masked card" } };
        SqliteStatement statement = prepared("INSERT INTO CardData (Company, Code, MaskedNumber, "
                                             "ExpiryYYMM, CardType, CardName, Declined) VALUES "
                                             "(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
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

    QJsonObject sale()
    {
        // The token comes from position 8, or from the card data at position 10 when that is
        // blank. The one chosen is stored with the sale, and a void must name the same one.
        const QString token = arg(7, 19).trimmed().isEmpty() ? arg(9) : arg(7);
        QJsonObject out;
        const auto verdict = decide(token, arg(10), out);
        if (!verdict)
            return out;
        qint64 cents = *CentsOf(arg(10));
        if (*verdict == Verdict::Decline)
            return { { "result", "Card declined" } };
        // An amount of 45.00 is recorded and answered as 30.00, one of 12.50 stays whole. The
        // caller has to read approvedAmount, since the result says APPROVED in both cases.
        if (*verdict == Verdict::Partial)
            cents = std::min(cents, kSalePartialLimitCents);
        // The sale and its approval are recorded together: the record is what a lookup tells.
        Recorded recorded(m_db, "The card processor cannot record the sale");
        const QString code = nextApproval();
        SqliteStatement statement = prepared("INSERT INTO Sales (Company, ReceiptNum, Token, "
                                             "Cents, Reversed, ApprovalCode) VALUES (?1, ?2, ?3, "
                                             "?4, 0, ?5)");
        statement.bind(2, arg(6).trimmed());
        statement.bind(3, token.trimmed());
        statement.bind(4, cents);
        statement.bind(5, code);
        done(statement, "The card processor cannot record the sale");
        out = approval(QStringLiteral("APPROVED"), code);
        // Here the last row id is the sale's Ref, as the Sales insert came after the approval's.
        // The two counts run apart: a sale can have approval A000007 and reference T000003.
        // reversal() turns the reference back into this Ref.
        out.insert("reference", Counted(QStringLiteral("T"), sqlite3_last_insert_rowid(m_db.handle())));
        out.insert("approvedAmount", AmountText(cents));
        // Committed before the answer leaves: if the commit throws, the station gets a failure and
        // no approval code for a sale that is not on record.
        recorded.commit();
        return out;
    }

    // A sale taken back by a reversal or a void; unrecorded, it could be taken back twice.
    void markReversed(qint64 ref)
    {
        SqliteStatement mark = prepared("UPDATE Sales SET Reversed = 1 WHERE Company = ?1 AND Ref = ?2");
        mark.bind(2, ref);
        done(mark, "The card processor cannot record the reversal");
    }

    QJsonObject reversal()
    {
        const QString reference = arg(10, 14);
        const auto cents = CentsOf(arg(11));
        bool numeric = false;
        // Drops the leading letter and reads the rest: "T000012" becomes Ref 12. Text that is no
        // number is looked up as -1, which no sale has, and so ends as no standing sale.
        const qint64 ref = reference.trimmed().mid(1).toLongLong(&numeric);
        SqliteStatement sale = prepared(
            "SELECT Cents FROM Sales WHERE Company = ?1 AND Ref = ?2 AND Reversed = 0");
        sale.bind(2, numeric ? ref : -1);
        if (sale.step() != SQLITE_ROW)
            return { { "result", QStringLiteral("No standing sale under ") + reference } };
        // An amount that cannot be read gets this answer too. The sale is looked up first, so an
        // unknown or already reversed reference is reported before the amount matters.
        if (!cents || *cents > sale.integer(0))
            return { { "result", "Amount above the sale" } };
        Recorded recorded(m_db, "The card processor cannot record the reversal");
        markReversed(ref);
        const QJsonObject out = approval(QStringLiteral("REVERSED"), nextApproval());
        recorded.commit();
        return out;
    }

    // A void marks the receipt's sale on the card reversed (one not reversed yet, of at least
    // the amount); a return pays the card back and needs no sale.
    QJsonObject takeBack(bool isVoid)
    {
        const QString receiptNum = arg(6, 11).trimmed();
        const QString token = arg(7);
        QJsonObject out;
        const auto verdict = decide(token, arg(10), out);
        if (!verdict)
            return out;
        const qint64 cents = *CentsOf(arg(10));
        // Stays -1 for a return, which marks no sale; a void replaces it with the sale found
        // below.
        qint64 ref = -1;
        if (isVoid) {
            // Tokens are compared as text, not by the card behind them: a sale charged to a card
            // data code is not found under the vault id of the same card. If several sales fit,
            // the oldest is taken.
            SqliteStatement sale = prepared("SELECT Ref FROM Sales WHERE Company = ?1 AND "
                                            "ReceiptNum = ?2 AND Token = ?3 AND Reversed = 0 "
                                            "AND Cents >= ?4 ORDER BY Ref LIMIT 1");
            sale.bind(2, receiptNum);
            sale.bind(3, token.trimmed());
            sale.bind(4, cents);
            if (*verdict == Verdict::Decline || sale.step() != SQLITE_ROW)
                return { { "result", "No sale to void" } };
            ref = sale.integer(0);
        } else if (*verdict == Verdict::Decline) {
            return { { "result", "Card declined" } };
        }
        Recorded recorded(m_db,
            isVoid ? "The card processor cannot record the void"
                   : "The card processor cannot record the return");
        // The mark on the sale and the GivenBack row belong to one transaction. With the mark
        // alone a lookup would lose the money given back; with the row alone the sale could be
        // voided again.
        if (isVoid)
            markReversed(ref);
        const QString code = nextApproval();
        // The card paid back is on record too: a return needs no sale, so the receipt alone
        // would not say which card it went to.
        SqliteStatement row = prepared("INSERT INTO GivenBack (Company, ReceiptNum, Cents, "
                                       "ApprovalCode, Kind, Token) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        row.bind(2, receiptNum);
        row.bind(3, cents);
        row.bind(4, code);
        row.bind(5, isVoid ? QStringLiteral("VOID") : QStringLiteral("RETURN"));
        row.bind(6, token.trimmed());
        done(row, "The card processor cannot record what it gave back");
        recorded.commit();
        return approval(isVoid ? QStringLiteral("VOIDED") : QStringLiteral("RETURNED"), code);
    }

    // Adds up what is on record under a receipt. The two sums must not simply be subtracted: a
    // sale of 50.00 gives 5000 charged and 0 given back; after its void 0 and 5000; after a return
    // of 20.00 instead, 5000 and 2000. A reversal writes no GivenBack row, so it shows as 0 and 0
    // with seen still true.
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
                // Each standing sale overwrites the one before, so with several the code and token
                // are those of the newest, while the cents are the sum of all. With none standing,
                // the two keys are absent.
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
        // Sent as text, as a JSON number is read as a double, which is exact only up to 2^53.
        out.insert("chargedCents", QString::number(charged));
        out.insert("givenBackCents", QString::number(givenBack));
        return out;
    }

    // A station's vault of before the office processor, taken in once: the same rows sent
    // again (the station stopped before it removed its file) change nothing.
    QJsonObject adopt()
    {
        const QByteArray rows = arg(0).toUtf8();
        const QJsonDocument document = QJsonDocument::fromJson(rows);
        if (!document.isArray())
            return { { "error", "The station's vault rows cannot be read" } };
        Recorded recorded(m_db, "The card processor cannot take the station's vault in");
        // The digest of the exact text marks these rows as taken in. It is written first but in
        // the same transaction, so a failure further down removes it too and the rows can be sent
        // again. Sales and returns depend on it: they carry no key of their own that would stop a
        // second insert.
        SqliteStatement seen = prepared("INSERT OR IGNORE INTO Adopted (Company, Digest) VALUES (?1, ?2)");
        seen.bind(2, QString::fromLatin1(QCryptographicHash::hash(rows, QCryptographicHash::Sha256).toHex()));
        done(seen, "The card processor cannot take the station's vault in");
        // An ignored insert changes no row, so 0 means this very text was taken in before. The
        // open transaction holds nothing then and is rolled back.
        if (m_db.changes() == 0)
            return { { "adopted", 0 } };
        int adopted = 0;
        for (const QJsonValue& value : document.array()) {
            const QJsonObject row = value.toObject();
            const QString kind = row.value("t").toString();
            const auto text = [&row](const char* key) { return row.value(key).toString(); };
            // A key that is absent or not a number counts as 0, so such a sale is taken in as
            // standing and such a card as not declined.
            const auto flag = [&row](const char* key) { return row.value(key).toDouble() != 0 ? 1 : 0; };
            const auto cents = [&row] { return qint64(row.value("cents").toDouble()); };
            // The kind picks the statement, and the binds below must follow its parameter order.
            // An unknown kind gives nullptr and the row is skipped. Vault and card rows ignore an
            // id that is already in the book, whose row stays as it is.
            const char* sql = kind == u"vault"
                ? "INSERT OR IGNORE INTO Vault (Company, VaultID, MaskedNumber, ExpiryYYMM, "
                  "CardType, CardName) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                : kind == u"card"
                ? "INSERT OR IGNORE INTO CardData (Company, Code, MaskedNumber, ExpiryYYMM, "
                  "CardType, CardName, Declined) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                : kind == u"sale"
                ? "INSERT INTO Sales (Company, ReceiptNum, Token, Cents, Reversed, ApprovalCode) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                : kind == u"back" ? "INSERT INTO GivenBack (Company, ReceiptNum, Cents, "
                                    "ApprovalCode, Kind) VALUES (?1, ?2, ?3, ?4, ?5)"
                                  : nullptr;
            // A row without its key would be no one's card or sale.
            if (!sql || text(kind == u"vault" || kind == u"card" ? "id" : "receipt").isEmpty())
                continue;
            SqliteStatement statement = prepared(sql);
            if (kind == u"vault" || kind == u"card") {
                statement.bind(2, text("id"));
                statement.bind(3, Masked(text("masked")));
                statement.bind(4, text("expiry"));
                statement.bind(5, text("type"));
                statement.bind(6, text("name"));
                if (kind == u"card")
                    statement.bind(7, flag("declined"));
            } else if (kind == u"sale") {
                statement.bind(2, text("receipt"));
                statement.bind(3, text("token"));
                statement.bind(4, cents());
                statement.bind(5, flag("reversed"));
                statement.bind(6, text("code"));
            } else {
                statement.bind(2, text("receipt"));
                statement.bind(3, cents());
                statement.bind(4, text("code"));
                statement.bind(5, text("kind"));
            }
            done(statement, "The card processor cannot take the station's vault in");
            // Adds 0 for an ignored row, so the total counts the rows really added, not the rows
            // sent.
            adopted += m_db.changes();
        }
        recorded.commit();
        return { { "adopted", adopted } };
    }

    // All three are references to what Book::handle was given or owns, so a BookCall must not
    // outlive the call it was made for.
    SqliteDb& m_db;
    const QString& m_company;
    const QStringList& m_args;
};

} // namespace

// Gives for example "V" and 15 digits, leading zeros included, so every id of a prefix has the
// same length; storeCardData checks for exactly this form. The digits are random and not compared
// with ids in use.
QString NewCardId(const QString& prefix)
{
    QString id = prefix;
    for (int i = 0; i < 15; ++i)
        id.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return id;
}

// Keeps the path alone; the file is not touched until the first call.
Book::Book(QString file) : m_file(std::move(file)) { }

bool Book::open(QString& error)
{
    if (m_db.isOpen())
        return true;
    // Has to be asked before the open, which may create the file. Only a new file gets its
    // permissions narrowed to the owner; an existing one keeps what it has.
    const bool fresh = !QFile::exists(m_file);
    if (!m_db.open(m_file)) {
        error = QStringLiteral("The card vault cannot be opened");
        return false;
    }
    if (fresh)
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    // Several processes may hold one file (a test's stations).
    sqlite3_busy_timeout(m_db.handle(), 10000);
    // A file of before the card paid back was recorded gets the column; its rows name none.
    // Another process opening the same old file may add it first.
    const auto tokenOfGivenBack = [this] {
        return SqliteStatement(m_db.handle(), "SELECT Token FROM GivenBack LIMIT 0").isValid();
    };
    // The schema runs first, so that the table exists when its column is tested. CREATE TABLE IF
    // NOT EXISTS leaves an old table as it was, hence the ALTER. Should that fail, the column is
    // tested once more, because another process may have just added it.
    if (!m_db.exec(kSchema)
        || (!tokenOfGivenBack() && !m_db.exec("ALTER TABLE GivenBack ADD COLUMN Token TEXT")
            && !tokenOfGivenBack())) {
        // Without the close, the next call would find the file open, skip the schema and work on
        // tables that may not be there. Closed, it tries the whole opening again.
        m_db.close();
        error = QStringLiteral("The card vault cannot be opened");
        return false;
    }
    return true;
}

Reply Book::handle(const QString& company, const QString& method, const QStringList& arguments)
{
    Reply reply;
    QString error;
    if (!open(error)) {
        // As the vault calls told it before: the error out argument, the result of a sale.
        reply.values = { { "error", error }, { "result", error }, { "ok", false } };
        return reply;
    }
    // By the time a Failed arrives here, unwinding has destroyed the call's Recorded and rolled
    // its writes back, so the connection is ready for the next call.
    try {
        reply.values = BookCall(m_db, company, arguments).run(method);
    } catch (const Failed& failed) {
        reply.failure = failed.text;
    }
    return reply;
}

// Three outcomes to tell apart: nullopt when the file is there but could not be read whole, an
// empty text when there is nothing to hand over, and otherwise a JSON array in which each row
// names its kind under "t".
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
        // The queries run from the newest table form to the oldest. One that names a column the
        // table lacks does not compile and the next is tried; the first that compiles decides the
        // result. If none does, the table counts as unreadable.
        for (const char* sql : queries) {
            SqliteStatement statement(db.handle(), sql);
            if (!statement.isValid())
                continue;
            int rc = SQLITE_ROW;
            while ((rc = statement.step()) == SQLITE_ROW) {
                QJsonObject row { { "t", QString::fromLatin1(kind) } };
                // Keys are matched to columns by position, so each key list below must follow its
                // SELECT. Integers stay numbers because adopt() reads cents and flags as numbers
                // and everything else as text.
                for (int i = 0; i < keys.size(); ++i) {
                    if (statement.columnType(i) == SQLITE_INTEGER)
                        row.insert(keys.at(i), double(statement.integer(i)));
                    else
                        row.insert(keys.at(i), statement.text(i));
                }
                rows.append(row);
            }
            // Another code than SQLITE_DONE means that the reading broke off midway; the rows
            // gathered so far must not pass for the whole table.
            return rc == SQLITE_DONE;
        }
        return false;
    };
    // One table that fails stops the rest and drops everything read, so a station's rows are given
    // whole or not at all.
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
    // adopt() knows rows sent again by the digest of this text. Changing the keys, the order of
    // the tables or the format would make rows already taken in look new, and their sales would be
    // added a second time.
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

QByteArray Frame(const QByteArray& body)
{
    // The length counts the body without these four bytes: a body of 300 bytes is preceded by 00
    // 00 01 2C, an empty one by four zero bytes.
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

} // namespace cardprocessor
