#include "cardprocessor.h"

#include "programfolder.h"
#include "sqlitedb.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <deque>

QString FormatCardNumber(const QString& text)
{
    QString digits = text;
    for (const QChar separator : { u' ', u'-', u'/', u'\\', u'.' })
        digits.remove(separator);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 4);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        grouped.append(digits.at(i));
        if (i % 4 == 3)
            grouped.append(u' ');
    }
    return grouped;
}

namespace cardprocessor {

namespace {

CardEntryPresenter& Presenter()
{
    static CardEntryPresenter presenter;
    return presenter;
}

std::deque<std::optional<EnteredCard>>& Queue()
{
    static std::deque<std::optional<EnteredCard>> queue;
    return queue;
}

QList<Call>& Record()
{
    static QList<Call> calls;
    return calls;
}

QString DigitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

// A recorded argument never shows a card number, whichever argument carried it.
QString MaskedArgument(const QString& text)
{
    static const QRegularExpression cardLike(QStringLiteral("^[0-9 ./\\\\-]+$"));
    const QString digits = DigitsOf(text);
    if (digits.size() >= 12 && cardLike.match(text).hasMatch())
        return MaskCardNumber(digits);
    return text;
}

QString Flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void Log(const QString& method, const QStringList& arguments)
{
    Call call { method, {} };
    for (const QString& argument : arguments)
        call.arguments.append(MaskedArgument(argument));
    Record().append(call);
}

bool ReachableConnection(const QString& connection)
{
    const QStringList parts = connection.split(u'|');
    if (parts.size() != 3 || parts.at(0).trimmed().compare(u"IP", Qt::CaseInsensitive) != 0
        || parts.at(1).trimmed().isEmpty())
        return false;
    bool numeric = false;
    const int port = parts.at(2).trimmed().toInt(&numeric);
    return numeric && port > 0 && port < 65536;
}

QString UnreachableText(const QString& connection)
{
    return QStringLiteral("Cannot reach the card processor at ") + connection;
}

bool ValidExpiryYYMM(const QString& expiry)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{2}(0[1-9]|1[0-2])$"));
    return pattern.match(expiry).hasMatch();
}

QString NewId(const QString& prefix)
{
    QString id = prefix;
    for (int i = 0; i < 15; ++i)
        id.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return id;
}

// The vault file, its tables created on first use.
bool OpenVault(SqliteDb& db)
{
    if (!db.open(VaultFile()))
        return false;
    // Several stations reach one processor.
    sqlite3_busy_timeout(db.handle(), 10000);
    if (!db.exec("CREATE TABLE IF NOT EXISTS Vault (VaultID TEXT PRIMARY KEY, "
                 "MaskedNumber TEXT, ExpiryYYMM TEXT, CardType TEXT, CardName TEXT);"
                 "CREATE TABLE IF NOT EXISTS CardData (Code TEXT PRIMARY KEY, "
                 "MaskedNumber TEXT, ExpiryYYMM TEXT, CardType TEXT, CardName TEXT, "
                 "Declined INTEGER);"
                 "CREATE TABLE IF NOT EXISTS Sales (Ref INTEGER PRIMARY KEY, "
                 "ReceiptNum TEXT, Token TEXT, Cents INTEGER, Reversed INTEGER);"
                 "CREATE TABLE IF NOT EXISTS GivenBack (Ref INTEGER PRIMARY KEY, "
                 "ReceiptNum TEXT, Cents INTEGER, ApprovalCode TEXT, Kind TEXT);"))
        return false;
    // A vault of before the record of approvals gets the column.
    if (!SqliteStatement(db.handle(), "SELECT ApprovalCode FROM Sales LIMIT 0").isValid())
        return db.exec("ALTER TABLE Sales ADD COLUMN ApprovalCode TEXT");
    return true;
}

// The masked number held for a token: a vault entry first, then card data.
std::optional<QString> MaskedOfToken(SqliteDb& db, const QString& token)
{
    for (const char* sql : { "SELECT MaskedNumber FROM Vault WHERE VaultID = ?1",
             "SELECT MaskedNumber FROM CardData WHERE Code = ?1" }) {
        SqliteStatement statement(db.handle(), sql);
        statement.bind(1, token.trimmed());
        if (statement.step() == SQLITE_ROW)
            return statement.text(0);
    }
    return std::nullopt;
}

// "12.5", "1234.50" -> cents; nullopt when not a positive amount.
std::optional<qint64> CentsOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return qRound64(value * 100);
}

QString AmountText(qint64 cents)
{
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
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

qint64 NextApproval(SqliteDb& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS Approvals (N INTEGER PRIMARY KEY);"
            "INSERT INTO Approvals DEFAULT VALUES;");
    SqliteStatement statement(db.handle(), "SELECT max(N) FROM Approvals");
    statement.step();
    return statement.integer(0);
}

// An approved call: the next approval code and the processor's word for what it did.
void Approve(SqliteDb& db, const QString& word, QString& result, QString& approvalCode,
    bool& approved)
{
    approvalCode = Counted(QStringLiteral("A"), NextApproval(db));
    result = word;
    approved = true;
}

// A sale taken back by a reversal or a void; unrecorded, it could be taken back twice.
void MarkReversed(SqliteDb& db, qint64 ref)
{
    SqliteStatement mark(db.handle(), "UPDATE Sales SET Reversed = 1 WHERE Ref = ?1");
    mark.bind(1, ref);
    if (mark.step() != SQLITE_DONE)
        throw ProcessorError("The card processor cannot record the reversal");
}

// A void or return, kept for the lookup by receipt number.
void RecordGivenBack(SqliteDb& db, const QString& receiptNum, qint64 cents, const QString& code,
    const char* kind)
{
    SqliteStatement row(db.handle(),
        "INSERT INTO GivenBack (ReceiptNum, Cents, ApprovalCode, Kind) VALUES (?1, ?2, ?3, ?4)");
    row.bind(1, receiptNum.trimmed());
    row.bind(2, cents);
    row.bind(3, code);
    row.bind(4, QString::fromLatin1(kind));
    if (row.step() != SQLITE_DONE)
        throw ProcessorError("The card processor cannot record what it gave back");
}

// One transaction of the vault: the writes of one call stand or fall together.
class Recorded {
public:
    Recorded(SqliteDb& db, const char* failure) : m_db(db)
    {
        if (!m_db.exec("BEGIN IMMEDIATE"))
            throw ProcessorError(failure);
    }
    ~Recorded()
    {
        if (!m_done)
            m_db.exec("ROLLBACK");
    }
    void commit()
    {
        if (!m_db.exec("COMMIT"))
            throw ProcessorError("The card processor cannot record the call");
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

std::optional<StoredCard> ReadCard(SqliteDb& db, const char* sql, const QString& key)
{
    SqliteStatement statement(db.handle(), sql);
    if (!statement.isValid())
        return std::nullopt;
    statement.bind(1, key);
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    StoredCard card { statement.text(0), statement.text(1), statement.text(2), statement.text(3),
        statement.columnCount() > 4 && statement.integer(4) != 0 };
    return card;
}

class LocalCardProcessor final : public CardTransaction {
public:
    bool XCArchiveVaultDelete(qint32 window, const QString& connection, QString& prompt,
        bool showProgress, bool keepOpen, QString& vaultId, QString&, QString&, QString&,
        QString&) override
    {
        Log(QStringLiteral("XCArchiveVaultDelete"),
            { QString::number(window), connection, prompt, Flag(showProgress), Flag(keepOpen),
                vaultId });
        if (!ReachableConnection(connection))
            return false;
        SqliteDb db;
        if (!OpenVault(db))
            return false;
        SqliteStatement statement(db.handle(), "DELETE FROM Vault WHERE VaultID = ?1");
        statement.bind(1, vaultId.trimmed());
        return statement.step() == SQLITE_DONE;
    }

    void XCArchiveVaultUpdate(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, QString& vaultId, QString& expiryYYMM,
        const QString& today, QString&, QString&, QString&, QString& error) override
    {
        Log(QStringLiteral("XCArchiveVaultUpdate"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                vaultId, expiryYYMM, today });
        SqliteDb db;
        if (!Open(db, connection, error))
            return;
        if (!ValidExpiryYYMM(expiryYYMM)) {
            error = QStringLiteral("Invalid expiry date");
            return;
        }
        SqliteStatement statement(
            db.handle(), "UPDATE Vault SET ExpiryYYMM = ?2 WHERE VaultID = ?1");
        statement.bind(1, vaultId.trimmed());
        statement.bind(2, expiryYYMM);
        if (statement.step() != SQLITE_DONE)
            error = QStringLiteral("The card vault cannot be written");
        else if (db.changes() == 0)
            error = QStringLiteral("No card in the vault under ") + vaultId.trimmed();
    }

    void XCArchiveVaultAdd(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& cardData, QString& expiryYYMM,
        const QString& arg8, const QString& arg9, QString& vaultId, QString& error) override
    {
        Log(QStringLiteral("XCArchiveVaultAdd"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                cardData, expiryYYMM, arg8, arg9 });
        SqliteDb db;
        if (!Open(db, connection, error))
            return;
        const auto card = ReadCard(db,
            "SELECT MaskedNumber, ExpiryYYMM, CardType, CardName, Declined FROM CardData "
            "WHERE Code = ?1",
            cardData.trimmed());
        if (!card) {
            error = QStringLiteral("No card data: enter the card first");
            return;
        }
        if (card->declined) {
            error = QStringLiteral("Card declined");
            return;
        }
        const QString expiry = expiryYYMM.trimmed().isEmpty() ? card->expiry : expiryYYMM;
        if (!ValidExpiryYYMM(expiry)) {
            error = QStringLiteral("Invalid expiry date");
            return;
        }
        const QString id = NewId(QStringLiteral("V"));
        SqliteStatement statement(db.handle(),
            "INSERT INTO Vault (VaultID, MaskedNumber, ExpiryYYMM, CardType, CardName) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        statement.bind(1, id);
        statement.bind(2, card->masked);
        statement.bind(3, expiry);
        statement.bind(4, card->type);
        statement.bind(5, card->name);
        if (statement.step() != SQLITE_DONE) {
            error = QStringLiteral("The card vault cannot be written");
            return;
        }
        expiryYYMM = expiry;
        vaultId = id;
    }

    void XCArchiveVaultQuery(qint32& window, const QString& connection, QString& prompt,
        bool& showProgress, bool keepOpen, QString& vaultId, const QString& arg7, QString&,
        QString& cardNumber, QString& expiryYYMM, QString& cardType, QString&,
        QString& error) override
    {
        Log(QStringLiteral("XCArchiveVaultQuery"),
            { QString::number(window), connection, prompt, Flag(showProgress), Flag(keepOpen),
                vaultId, arg7 });
        SqliteDb db;
        if (!Open(db, connection, error))
            return;
        const auto card = ReadCard(db,
            "SELECT MaskedNumber, ExpiryYYMM, CardType, CardName FROM Vault WHERE VaultID = ?1",
            vaultId.trimmed());
        if (!card) {
            error = QStringLiteral("No card in the vault under ") + vaultId.trimmed();
            return;
        }
        cardNumber = card->masked;
        expiryYYMM = card->expiry;
        cardType = card->type;
    }

    void CardEntryDialog(qint32 window, const QString& title, int arg3, int arg4, int arg5,
        bool arg6, bool arg7, bool arg8, bool arg9, QString& cardData, QString&, QString&,
        QString& cardNumber, QString& cardType, QString& expiryMonth, QString& expiryYear,
        const QString& cardName, QString&, QString&, QString&, bool& entered) override
    {
        Log(QStringLiteral("CardEntryDialog"),
            { QString::number(window), title, QString::number(arg3), QString::number(arg4),
                QString::number(arg5), Flag(arg6), Flag(arg7), Flag(arg8), Flag(arg9), cardType,
                cardName });
        entered = false;
        std::optional<EnteredCard> answer;
        if (!Queue().empty()) {
            answer = Queue().front();
            Queue().pop_front();
        } else if (Presenter()) {
            answer = Presenter()({ window, title, cardType, cardName });
        }
        if (!answer)
            return;
        const QString digits = DigitsOf(answer->number);
        const bool monthOk = QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2])$"))
                                 .match(answer->expiryMonth)
                                 .hasMatch();
        const bool yearOk
            = QRegularExpression(QStringLiteral("^[0-9]{2}$")).match(answer->expiryYear).hasMatch();
        if (digits.size() < 12 || digits.size() > 19 || !HasValidCheckDigit(digits) || !monthOk
            || !yearOk)
            return;
        SqliteDb db;
        if (!OpenVault(db))
            return;
        const QString code = NewId(QStringLiteral("CD"));
        SqliteStatement statement(db.handle(),
            "INSERT INTO CardData (Code, MaskedNumber, ExpiryYYMM, CardType, CardName, "
            "Declined) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        statement.bind(1, code);
        statement.bind(2, MaskCardNumber(digits));
        statement.bind(3, answer->expiryYear + answer->expiryMonth);
        statement.bind(4, answer->type);
        statement.bind(5, answer->name);
        statement.bind(6, digits.endsWith(QLatin1String(kDeclinedCardEnding)) ? 1 : 0);
        if (statement.step() != SQLITE_DONE)
            return;
        cardData = code;
        cardNumber = MaskCardNumber(digits);
        expiryMonth = answer->expiryMonth;
        expiryYear = answer->expiryYear;
        cardType = answer->type;
        entered = true;
    }

    void XCSale(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& cardData,
        const QString& amount, const QString& arg12, const QString& arg13, const QString& arg14,
        const QString& merchantAccount, const QString& accountType, int arg17, bool arg18,
        bool arg19, QString& result, QString& approvalCode, QString&, QString&,
        QString& reference, QString& approvedAmount, QString&, bool& approved) override
    {
        Log(QStringLiteral("XCSale"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                clerk, receiptNum, token, expiryYYMM, cardData, amount, arg12, arg13, arg14,
                merchantAccount, accountType, QString::number(arg17), Flag(arg18),
                Flag(arg19) });
        approved = false;
        SqliteDb db;
        const QString card = token.trimmed().isEmpty() ? cardData : token;
        const auto verdict = Decide(db, connection, card, amount, result);
        if (!verdict)
            return;
        qint64 cents = *CentsOf(amount);
        if (*verdict == Verdict::Decline) {
            result = QStringLiteral("Card declined");
            return;
        }
        if (*verdict == Verdict::Partial)
            cents = std::min(cents, kSalePartialLimitCents);
        // The sale and its approval are recorded together: the record is what a lookup tells.
        Recorded recorded(db, "The card processor cannot record the sale");
        QString code;
        bool ok = false;
        Approve(db, QStringLiteral("APPROVED"), result, code, ok);
        SqliteStatement statement(db.handle(),
            "INSERT INTO Sales (ReceiptNum, Token, Cents, Reversed, ApprovalCode) VALUES (?1, "
            "?2, ?3, 0, ?4)");
        statement.bind(1, receiptNum.trimmed());
        statement.bind(2, card.trimmed());
        statement.bind(3, cents);
        statement.bind(4, code);
        if (statement.step() != SQLITE_DONE)
            throw ProcessorError("The card processor cannot record the sale");
        reference = Counted(QStringLiteral("T"), sqlite3_last_insert_rowid(db.handle()));
        recorded.commit();
        approvedAmount = AmountText(cents);
        approvalCode = code;
        approved = ok;
    }

    void XCReversal(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& arg8, const QString& arg9, const QString& arg10, const QString& reference,
        const QString& amount, const QString& arg13, const QString& accountType, QString& result,
        QString& approvalCode, QString&, bool& approved) override
    {
        Log(QStringLiteral("XCReversal"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                clerk, receiptNum, arg8, arg9, arg10, reference, amount, arg13, accountType });
        approved = false;
        SqliteDb db;
        if (!Open(db, connection, result))
            return;
        const auto cents = CentsOf(amount);
        bool numeric = false;
        const qint64 ref = reference.trimmed().mid(1).toLongLong(&numeric);
        SqliteStatement sale(
            db.handle(), "SELECT Cents FROM Sales WHERE Ref = ?1 AND Reversed = 0");
        sale.bind(1, numeric ? ref : -1);
        if (sale.step() != SQLITE_ROW) {
            result = QStringLiteral("No standing sale under ") + reference;
            return;
        }
        if (!cents || *cents > sale.integer(0)) {
            result = QStringLiteral("Amount above the sale");
            return;
        }
        MarkReversed(db, ref);
        Approve(db, QStringLiteral("REVERSED"), result, approvalCode, approved);
    }

    void XCVoid(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& arg10,
        const QString& amount, QString& result, QString& approvalCode, bool& approved) override
    {
        TakeBack(TakeBackKind::Void,
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen), clerk,
                receiptNum, token, expiryYYMM, arg10, amount },
            result, approvalCode, approved);
    }

    void XCReturn(qint32 window, const QString& connection, const QString& title, bool showProgress,
        bool keepOpen, const QString& clerk, const QString& receiptNum, const QString& token,
        const QString& expiryYYMM, const QString& arg10, const QString& amount, QString& result,
        QString& approvalCode, bool& approved) override
    {
        TakeBack(TakeBackKind::Return,
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen), clerk,
                receiptNum, token, expiryYYMM, arg10, amount },
            result, approvalCode, approved);
    }

private:
    enum class TakeBackKind { Void, Return };
    // The body of a void and a return, whose arguments (as the interface orders them) are
    // logged alike: a void marks the receipt's sale on the card reversed (one not reversed yet,
    // of at least the amount); a return pays the card back and needs no sale.
    static void TakeBack(TakeBackKind kind, const QStringList& arguments, QString& result,
        QString& approvalCode, bool& approved)
    {
        Log(kind == TakeBackKind::Void ? QStringLiteral("XCVoid") : QStringLiteral("XCReturn"),
            arguments);
        approved = false;
        const QString& connection = arguments[1];
        const QString& receiptNum = arguments[6];
        const QString& token = arguments[7];
        const QString& amount = arguments[10];
        SqliteDb db;
        const auto verdict = Decide(db, connection, token, amount, result);
        if (!verdict)
            return;
        if (kind == TakeBackKind::Return) {
            if (*verdict == Verdict::Decline) {
                result = QStringLiteral("Card declined");
                return;
            }
            Recorded recorded(db, "The card processor cannot record the return");
            Approve(db, QStringLiteral("RETURNED"), result, approvalCode, approved);
            RecordGivenBack(db, receiptNum, *CentsOf(amount), approvalCode, "RETURN");
            recorded.commit();
            return;
        }
        SqliteStatement sale(db.handle(),
            "SELECT Ref FROM Sales WHERE ReceiptNum = ?1 AND Token = ?2 AND Reversed = 0 "
            "AND Cents >= ?3 ORDER BY Ref LIMIT 1");
        sale.bind(1, receiptNum.trimmed());
        sale.bind(2, token.trimmed());
        sale.bind(3, *CentsOf(amount));
        if (*verdict == Verdict::Decline || sale.step() != SQLITE_ROW) {
            result = QStringLiteral("No sale to void");
            return;
        }
        const qint64 ref = sale.integer(0);
        sale.reset();
        Recorded recorded(db, "The card processor cannot record the void");
        MarkReversed(db, ref);
        Approve(db, QStringLiteral("VOIDED"), result, approvalCode, approved);
        RecordGivenBack(db, receiptNum, *CentsOf(amount), approvalCode, "VOID");
        recorded.commit();
    }

public:
    Outcome XCLookup(const QString& connection, const QString& receiptNum) override
    {
        Log(QStringLiteral("XCLookup"), { connection, receiptNum });
        Outcome out;
        SqliteDb db;
        if (!Open(db, connection, out.result))
            return out;
        SqliteStatement sales(db.handle(),
            "SELECT Cents, Reversed, ApprovalCode, Token FROM Sales WHERE ReceiptNum = ?1 ORDER "
            "BY Ref");
        sales.bind(1, receiptNum.trimmed());
        while (sales.step() == SQLITE_ROW) {
            out.seen = true;
            if (sales.integer(1) == 0) {
                out.chargedCents += sales.integer(0);
                out.saleCode = sales.text(2);
                out.saleToken = sales.text(3);
            }
        }
        SqliteStatement back(db.handle(),
            "SELECT Cents, ApprovalCode FROM GivenBack WHERE ReceiptNum = ?1 ORDER BY Ref");
        back.bind(1, receiptNum.trimmed());
        while (back.step() == SQLITE_ROW) {
            out.seen = true;
            out.givenBackCents += back.integer(0);
            out.givenBackCode = back.text(1);
        }
        out.answered = true;
        return out;
    }

private:

    // The connection reached and the vault open; else false with the message.
    static bool Open(SqliteDb& db, const QString& connection, QString& result)
    {
        if (!ReachableConnection(connection)) {
            result = UnreachableText(connection);
            return false;
        }
        if (!OpenVault(db)) {
            result = QStringLiteral("The card vault cannot be opened");
            return false;
        }
        return true;
    }

    // The card's verdict; nullopt (with the result message) for a call that cannot go on.
    static std::optional<Verdict> Decide(SqliteDb& db, const QString& connection,
        const QString& token, const QString& amount, QString& result)
    {
        if (!Open(db, connection, result))
            return std::nullopt;
        const auto masked = MaskedOfToken(db, token);
        if (!masked) {
            result = QStringLiteral("No card under ") + token.trimmed();
            return std::nullopt;
        }
        const Verdict verdict = VerdictOf(*masked);
        if (verdict == Verdict::Error)
            throw ProcessorError("The card processor failed");
        if (!CentsOf(amount)) {
            result = QStringLiteral("Invalid amount");
            return std::nullopt;
        }
        return verdict;
    }
};

bool& Installed()
{
    static bool installed = true;
    return installed;
}

} // namespace

void SetInstalled(bool installed)
{
    Installed() = installed;
}

void SetCardEntryPresenter(CardEntryPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void QueueCardEntry(const std::optional<EnteredCard>& answer)
{
    Queue().push_back(answer);
}

QList<Call> Calls()
{
    return Record();
}

void ClearCalls()
{
    Record().clear();
    Queue().clear();
}

QString VaultFile()
{
    return programfolder::Path(QStringLiteral("CardVault.db"));
}

QString MaskCardNumber(const QString& number)
{
    const QString digits = DigitsOf(number);
    if (digits.size() < 5)
        return QString(digits.size(), u'X');
    QString masked;
    const qsizetype groups = (digits.size() - 4 + 3) / 4;
    for (qsizetype i = 0; i < groups; ++i)
        masked.append(QStringLiteral("XXXX "));
    return masked + digits.right(4);
}

bool HasValidCheckDigit(const QString& number)
{
    const QString digits = DigitsOf(number);
    if (digits.isEmpty())
        return false;
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int value = digits.at(i).digitValue();
        if (twice) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        twice = !twice;
    }
    return sum % 10 == 0;
}

} // namespace cardprocessor

std::shared_ptr<CardTransaction> CreateCardTransaction(const QString& progId)
{
    if (cardprocessor::Installed()
        && progId.compare(QLatin1String(kXChargeProgId), Qt::CaseInsensitive) == 0)
        return std::make_shared<cardprocessor::LocalCardProcessor>();
    return nullptr;
}

CardTransaction::Outcome CardTransaction::XCLookup(const QString&, const QString&)
{
    Outcome out;
    out.result = QStringLiteral("The card software cannot look up a transaction");
    return out;
}
