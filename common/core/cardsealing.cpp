#include "cardsealing.h"

#include "cardseal.h"
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modTQOnline.h"
#include "recordversion.h"
#include "sqltext.h"
#include "writeunit.h"

#include <QDebug>
#include <QStringList>
#include <optional>

namespace {

// Rows of one unit: with four card columns each, well inside a unit's statements.
constexpr int kSealBatchRows = 50;

enum class CardKey { Number, Text };

// A table's card columns and the rule its readers read them by.
struct CardColumns {
    const char* table;
    const char* key;
    CardKey keyKind;
    QStringList columns;
    QString (*read)(const QString& stored);
};

const QList<CardColumns>& CardTables()
{
    static const QList<CardColumns> tables = {
        { "Reservations", "ID", CardKey::Number, { QStringLiteral("UserDefinedRef15") },
            &ReadReservationCardField },
        { "Invoices", "OrderNum", CardKey::Number, { QStringLiteral("UserDefinedRef15") },
            &ReadReservationCardField },
        { "ARReceipts", "ReceiptNum", CardKey::Number,
            { QStringLiteral("CreditCardNumber"), QStringLiteral("CreditCardExpiryMMYY") },
            &ReadCardText },
        { "Accounts", "AccountID", CardKey::Text,
            { QStringLiteral("CreditCardType"), QStringLiteral("CreditCardNumber"),
                QStringLiteral("CreditCardExpiryMMYY"), QStringLiteral("CreditCardName") },
            &ReadAccountCardText },
    };
    return tables;
}

// The mail rows scrambled under the mail key: system and code.
const QList<std::pair<QString, QString>>& MailRows()
{
    static const QList<std::pair<QString, QString>> rows = {
        { QStringLiteral("SM"), QStringLiteral("Username") },
        { QStringLiteral("SM"), QStringLiteral("Password") },
        { QStringLiteral("SM"), QStringLiteral("SSL") },
        { QStringLiteral("RG"), QStringLiteral("txtFTPPswdEncrypt") },
        { QStringLiteral("RG"), QStringLiteral("txtSMSPasswordEncrypt") },
    };
    return rows;
}

const QString kMarkSystem = QStringLiteral("SE");
const QString kCardMark = QStringLiteral("CardKey");
const QString kMailMark = QStringLiteral("MailKey");

QString CodeWhere(const QString& system, const QString& code)
{
    return QStringLiteral("System = ") + SqlText(system) + QStringLiteral(" AND Code = ")
        + SqlText(code);
}

// Rows of a read; nothing without a whole answer (busy, refused, unreachable, row limit).
std::optional<QueryResult> ReadAll(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsNoAnswer() || rows.IsRowLimit())
        return std::nullopt;
    return rows;
}

// The mark's value as stored: "" when there is none; nothing without an answer.
std::optional<QString> ReadMark(const QString& code)
{
    const auto rows = ReadAll(QStringLiteral("SELECT Description1 FROM UserDefinedCodes WHERE ")
        + CodeWhere(kMarkSystem, code));
    if (!rows)
        return std::nullopt;
    return rows->HasRows() ? rows->Value(1, 1) : QString();
}

// The mark replaced, guarded by its value as read ("" for none).
void ReplaceMark(WriteUnit& unit, const QString& code, const QString& read, const QString& value)
{
    const QString where = CodeWhere(kMarkSystem, code);
    if (read.isEmpty())
        guardNone(unit, QStringLiteral("UserDefinedCodes"), where, code + QStringLiteral(" none"));
    else
        unit.guard(QStringLiteral("SELECT Code FROM UserDefinedCodes WHERE ") + where
                + QStringLiteral(" AND Description1 = ") + SqlText(read),
            1, code + QStringLiteral(" as read"));
    unit.add(QStringLiteral("DELETE FROM UserDefinedCodes WHERE ") + where);
    unit.add(QStringLiteral("INSERT INTO UserDefinedCodes (System, Code, Description1, "
                            "Description2) VALUES (")
        + SqlText(kMarkSystem) + QStringLiteral(", ") + SqlText(code) + QStringLiteral(", ")
        + SqlText(value) + QStringLiteral(", 'Tavelle')"));
}

// The row's key as a condition; a row without a key is one of those with none.
QString KeyIs(const CardColumns& table, const QString& key)
{
    const QString column = QString::fromLatin1(table.key);
    if (key.isEmpty())
        return column + QStringLiteral(" IS NULL");
    return column + QStringLiteral(" = ")
        + (table.keyKind == CardKey::Number ? key : SqlText(key));
}

// The rows whose card columns are not sealed under the office's key (older rows, and rows
// sealed under the key it replaced).
QString NotSealedWhere(const CardColumns& table, const QString& start)
{
    QStringList any;
    for (const QString& column : table.columns)
        any << QStringLiteral("(%1 <> '' AND Left(%1, %2) <> %3)")
                   .arg(column)
                   .arg(start.size())
                   .arg(SqlText(start));
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Each row's key, then its card columns.
using CardRows = QList<QStringList>;

std::optional<CardRows> ReadCardRows(const CardColumns& table, const QString& where, int top)
{
    const auto rows = ReadAll(QStringLiteral("SELECT %1%2, %3 FROM %4 WHERE %5 ORDER BY %2")
            .arg(top > 0 ? QStringLiteral("TOP %1 ").arg(top) : QString(),
                QString::fromLatin1(table.key), table.columns.join(QStringLiteral(", ")),
                QString::fromLatin1(table.table), where));
    if (!rows)
        return std::nullopt;
    CardRows out;
    for (int r = 1; rows->HasRows() && r <= rows->Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= table.columns.size() + 1; ++c)
            cells << rows->Value(r, c);
        out << cells;
    }
    return out;
}

// The next rows of a table to seal after the key last (none: from the first), every row of
// the last key among them; nothing without an answer.
std::optional<CardRows> NextCardRows(
    const CardColumns& table, const QString& start, const std::optional<QString>& last)
{
    const QString notSealed = NotSealedWhere(table, start);
    // A text key's order is the service's collation: its rows are read at once.
    if (table.keyKind == CardKey::Text)
        return last ? std::optional<CardRows>(CardRows {}) : ReadCardRows(table, notSealed, 0);
    const QString key = QString::fromLatin1(table.key);
    const QString after = !last ? QString()
        : last->isEmpty()       ? key + QStringLiteral(" IS NOT NULL AND ")
                                : key + QStringLiteral(" > ") + *last + QStringLiteral(" AND ");
    std::optional<CardRows> rows = ReadCardRows(table, after + notSealed, kSealBatchRows);
    if (!rows || rows->size() < kSealBatchRows)
        return rows;
    // Keys need not be unique: the rows of the page's last key are read whole.
    const QString lastKey = rows->last().first();
    const std::optional<CardRows> tied
        = ReadCardRows(table, KeyIs(table, lastKey) + QStringLiteral(" AND ") + notSealed, 0);
    if (!tied)
        return std::nullopt;
    rows->removeIf([&](const QStringList& cells) { return cells.first() == lastKey; });
    *rows += *tied;
    return rows;
}

struct CardPass {
    bool answered = true;
    QString why;
    int statements = 0; // columns found to seal
    int sealed = 0; // columns written
    int unopened = 0;
};

// The row's card columns that need writing, each written sealed only where it still holds
// the text read.
void AddRowStatements(
    WriteUnit& unit, const CardColumns& table, const QStringList& cells, const QString& start,
    CardPass& pass)
{
    for (int c = 0; c < table.columns.size(); ++c) {
        const QString stored = cells.value(c + 1);
        if (stored.isEmpty() || stored.startsWith(start))
            continue;
        const QString clear = table.read(stored);
        // Sealed under a key this office holds neither now nor before: left as it is.
        if (cardseal::IsSealed(stored) && clear.isEmpty()) {
            ++pass.unopened;
            continue;
        }
        const QString& column = table.columns[c];
        unit.add(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 AND %2 = %5")
                     .arg(QString::fromLatin1(table.table), column,
                         SqlText(ProtectCardText(clear)), KeyIs(table, cells.first()),
                         SqlText(stored)));
        ++pass.statements;
    }
}

// One pass over a table's rows not sealed under the office's key.
CardPass SealCardRows(const CardColumns& table, const QString& start)
{
    CardPass pass;
    std::optional<QString> last;
    for (;;) {
        const std::optional<CardRows> rows = NextCardRows(table, start, last);
        if (!rows) {
            pass.answered = false;
            pass.why = QStringLiteral("the %1 could not be read: %2")
                           .arg(QString::fromLatin1(table.table), OnlineFailureReason());
            return pass;
        }
        if (rows->isEmpty())
            return pass;
        for (qsizetype first = 0; first < rows->size(); first += kSealBatchRows) {
            WriteUnit unit;
            for (qsizetype r = first; r < first + kSealBatchRows && r < rows->size(); ++r)
                AddRowStatements(unit, table, rows->at(r), start, pass);
            if (unit.count() == 0)
                continue;
            if (unit.commitOrAsk() != WriteUnit::Outcome::Done) {
                pass.answered = false;
                pass.why = QStringLiteral("the %1 could not be written: %2")
                               .arg(QString::fromLatin1(table.table),
                                   unit.error().isEmpty() ? OnlineFailureReason() : unit.error());
                return pass;
            }
            for (int k = 1; k <= unit.count(); ++k)
                pass.sealed += unit.rows(k);
        }
        last = table.keyKind == CardKey::Text ? QString() : rows->last().first();
    }
}

// The unit sent with the mark of the key last: true when written, or when another
// station's run wrote the mark of this key first (and this unit nothing).
bool CommitWithMark(WriteUnit& unit, const QString& code, const QString& markRead,
    const QString& key, const QString& failure, CompanySealing& result)
{
    ReplaceMark(unit, code, markRead, cardseal::KeyMark(key));
    const WriteUnit::Outcome outcome = unit.commitOrAsk();
    if (outcome == WriteUnit::Outcome::Done)
        return true;
    if (outcome == WriteUnit::Outcome::GuardFailed) {
        const std::optional<QString> now = ReadMark(code);
        if (now && *now == cardseal::KeyMark(key))
            return true;
    }
    result.why = failure + QStringLiteral(": ")
        + (unit.error().isEmpty() ? OnlineFailureReason() : unit.error());
    return false;
}

// The card columns of every table sealed, then the card mark written: true when done.
bool SealCards(const QString& markRead, CompanySealing& result)
{
    const QString key = CardScrambleKey();
    const QString start = cardseal::SealedStart(key);
    // A later pass finds the rows an older program wrote meanwhile; done when one finds
    // none left but those sealed under a key this office lacks.
    constexpr int kPasses = 3;
    int found = 1;
    for (int round = 0; round < kPasses && found > 0; ++round) {
        found = 0;
        result.unopened = 0;
        for (const CardColumns& table : CardTables()) {
            const CardPass pass = SealCardRows(table, start);
            result.columnsSealed += pass.sealed;
            result.unopened += pass.unopened;
            found += pass.statements;
            if (!pass.answered) {
                result.why = pass.why;
                return false;
            }
        }
    }
    if (found > 0) {
        result.why = QStringLiteral("%1 card fields were still not sealed after %2 passes")
                         .arg(found)
                         .arg(kPasses);
        return false;
    }
    WriteUnit unit;
    return CommitWithMark(unit, kCardMark, markRead, key,
        QStringLiteral("the company's card mark could not be written"), result);
}

// The mail rows scrambled again under the mail key, with the mark, in one unit.
bool RescrambleMail(const QString& markRead, CompanySealing& result)
{
    const QString key = MailScrambleKey();
    const QString previous = LegacyMailScrambleKey();
    // The rows are under the key the mark names; a company without a mark was written
    // under the key the office's replaced (or under this one, when there was none).
    const bool fromPrevious = markRead.isEmpty() || markRead == cardseal::KeyMark(previous);
    WriteUnit unit;
    if (fromPrevious && previous != key) {
        QStringList codes;
        for (const auto& [system, code] : MailRows())
            codes << SqlText(code);
        const auto rows = ReadAll(QStringLiteral("SELECT System, Code, Description1 FROM "
                                                 "UserDefinedCodes WHERE (System = 'SM' OR "
                                                 "System = 'RG') AND Code IN (")
            + codes.join(QStringLiteral(", ")) + QLatin1Char(')'));
        if (!rows) {
            result.why = QStringLiteral("the mail settings could not be read: %1")
                             .arg(OnlineFailureReason());
            return false;
        }
        for (int r = 1; rows->HasRows() && r <= rows->Rows(); ++r) {
            const QString system = rows->Value(r, 1);
            const QString code = rows->Value(r, 2);
            const QString stored = rows->Value(r, 3);
            if (!MailRows().contains({ system, code }) || stored.isEmpty())
                continue;
            unit.add(QStringLiteral("UPDATE UserDefinedCodes SET Description1 = ")
                + SqlText(ScrambleText(UnscrambleText(stored, previous), key))
                + QStringLiteral(" WHERE ") + CodeWhere(system, code)
                + QStringLiteral(" AND Description1 = ") + SqlText(stored));
        }
    }
    // Under a key the office does not hold: nothing can be read, nothing is changed.
    if (!fromPrevious) {
        qWarning().noquote() << "The company's mail passwords are scrambled under a key this "
                                "office does not hold: they are left as they are.";
        return true;
    }
    const bool changed = unit.count() > 0;
    if (!CommitWithMark(unit, kMailMark, markRead, key,
            QStringLiteral("the mail passwords could not be written again"), result))
        return false;
    result.passwordsChanged = changed && unit.outcome() == WriteUnit::Outcome::Done;
    return true;
}

} // namespace

CompanySealing SealCompanySecrets()
{
    CompanySealing result;
    if (gstrCompanyID.isEmpty() || CardScrambleKey().isEmpty() || MailScrambleKey().isEmpty()) {
        result.why = QStringLiteral("no company or no office keys");
        return result;
    }
    const std::optional<QString> cardMark = ReadMark(kCardMark);
    const std::optional<QString> mailMark = ReadMark(kMailMark);
    if (!cardMark || !mailMark) {
        result.why = QStringLiteral("the company's key marks could not be read: %1")
                         .arg(OnlineFailureReason());
        return result;
    }
    const bool cardsDone = *cardMark == cardseal::KeyMark(CardScrambleKey());
    const bool mailDone = *mailMark == cardseal::KeyMark(MailScrambleKey());
    if (cardsDone && mailDone) {
        result.outcome = CompanySealing::Outcome::AlreadySealed;
        return result;
    }
    if ((!mailDone && !RescrambleMail(*mailMark, result))
        || (!cardsDone && !SealCards(*cardMark, result))) {
        // The next start goes on from where this one stopped.
        qWarning().noquote() << "The company's cards are not all sealed yet:" << result.why;
        return result;
    }
    result.outcome = CompanySealing::Outcome::Sealed;
    return result;
}
