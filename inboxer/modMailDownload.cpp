/*
 * Turns a parsed reservation e-mail into one INSERT for Reservations, sends it and words the
 * messages about the outcome. BuildWebReservationInsert normalizes the values and collects
 * problems without stopping at them, so its caller decides whether the statement is sent.
 * ReservationOfMessage looks for the WebMessageID that an earlier insert stored, and therefore has
 * to be asked before a new one is sent. WebOrderAccount and WebAccountOnFile then tell whether the
 * account named in the mail exists. The functions share no variables: everything passes through
 * arguments and results.
 */
#include "modMailDownload.h"

#include "modEmailNormalize.h"
#include "modEmailParser.h"
#include "modTQOnline.h"
#include "reservationcolumns.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <cmath>

namespace {

constexpr qsizetype kStatusLimit = 32000;

} // namespace

bool IsWebTimeColumn(const QString& column)
{
    return column == QLatin1String("txtPickupTime1") || column == QLatin1String("txtPickupTime2")
        || column == QLatin1String("txtPickupTime3") || column == QLatin1String("txtPickupTime4")
        || column == QLatin1String("FinalDismiss");
}

int Pop3PortOf(const QString& portText)
{
    if (!vb::IsNumeric(portText))
        return kDefaultPop3Port;
    // Decimals are cut off, not rounded: "995.9" gives 995. "0.4" becomes 0 and, like "70000",
    // falls back to the default port.
    const double whole = std::trunc(vb::Val(portText));
    if (whole == 0 || std::abs(whole) > 65535)
        return kDefaultPop3Port;
    return int(whole);
}

bool SubjectMatches(const QString& subject, const QString& keyword)
{
    const QString key = QString(keyword).remove(QLatin1String("\r\n"));
    if (key.isEmpty())
        return true;
    // A keyword of blanks only trims to an empty text, which every subject contains, so it selects
    // all messages just as an empty keyword does.
    return vb::Trim(subject).toUpper().contains(vb::Trim(key).toUpper());
}

QString AppendStatusLine(const QString& box, const QString& status, int type)
{
    const char* prefix = type == 1 ? "< " : type == 2 ? "> " : type == 4 ? "# " : type == 8 ? "! " : "? ";
    QString s = box + QLatin1String(prefix) + status + QLatin1String("\r\n");
    // The oldest characters go first, so the box keeps its newest lines, though the first one may
    // be cut in the middle. The closing line break comes after the cut, so the result can reach
    // 32002 characters.
    if (s.size() > kStatusLimit)
        s = s.right(kStatusLimit);
    return s + QLatin1String("\r\n");
}

QString BuildWebReservationInsert(const WebReservation& row, QStringList* problems)
{
    // columns and values run in parallel: whatever is added to one needs its partner in the other
    // at the same place, or the values land in the wrong columns.
    QStringList columns { QStringLiteral("ID"), QStringLiteral("UserDefinedRef1"),
        QStringLiteral("UserDefinedRef11") };
    QStringList values { QString::number(row.id), QStringLiteral("' '"),
        QStringLiteral("'Order Created'") };
    columns << QStringLiteral("UserDefinedRef3") << QStringLiteral("UserDefinedRef5")
            << QStringLiteral("DriverID") << QStringLiteral("UserDefinedRef6");
    // No driver yet: an empty text, not the editor's "-- Driver --", which a run reading the
    // column would take for a driver's name.
    values << QStringLiteral("' '") << QStringLiteral("'0'") << QStringLiteral("''")
           << QStringLiteral("'Y'");

    // Slot 0 of the mapped lists is unused. value(k) gives an empty text past the end of a list,
    // so a short list does not fail here.
    for (int k = 1; k <= row.mapped; ++k) {
        const QString column = row.columns.value(k);
        if (column.isEmpty() && row.passOverUnmapped)
            continue;
        // Only a column of the row may come from the settings file into the statement.
        if (!ReservationColumns().contains(column, Qt::CaseInsensitive))
            throw VbError(kErrorColumnRefused,
                QStringLiteral("The mapping names \"%1\", which is not a column of Reservations.")
                    .arg(column));
        QString value = row.values.value(k);
        // The parser doubled the apostrophes. They are made single before SqlText quotes the
        // value, or "O''Brien" would be stored with two.
        const QString text = vb::Trim(UndoubledEmailValue(value));
        const QString heading = row.headings.value(k);
        const bool required = IsRequiredWebColumn(column);
        // An empty required field is only noted here; the statement is still built in full.
        if (required && text.isEmpty() && problems)
            *problems << QStringLiteral("nothing under \"%1\"").arg(heading);
        if (column == QLatin1String("EventDate")) {
            bool unreadable = false;
            // A text such as "soon" still yields a date, 31 December of today's year, so the entry
            // in problems is the only sign that the date was not read. An empty text was noted
            // above and is not reported twice.
            value = NormalizeEmailDate(text, row.dateFormat, row.today, &unreadable);
            if (unreadable && !text.isEmpty() && problems)
                *problems << QStringLiteral("the date \"%1\" is not a date").arg(text);
        } else if (IsWebTimeColumn(column)) {
            bool unreadable = false;
            // An optional time left empty stays empty: "00:00" would be a job at midnight.
            value = text.isEmpty() && !required ? QString() : NormalizeEmailTime(value, &unreadable);
            // Of the time columns only txtPickupTime1 is required. Left empty it becomes "00:00",
            // and the note about the empty heading already covers it.
            if (unreadable && !text.isEmpty() && problems)
                *problems << QStringLiteral("the time \"%1\" is not a time of day").arg(text);
        } else if (column == QLatin1String("AccountID") && text.isEmpty()) {
            // WebOrderAccount reads this "N/A" as no account; the two have to keep the same text.
            value = QStringLiteral("N/A");
        }
        columns << column;
        values << SqlText(vb::Trim(UndoubledEmailValue(value).remove(QLatin1Char('\r'))));
    }
    if (!row.messageId.isEmpty()) {
        // The stored id is what ReservationOfMessage searches for, so a message without one cannot
        // be recognized in a later run.
        columns << QStringLiteral("WebMessageID");
        values << SqlText(row.messageId);
    }
    // No trip yet, as the editor writes it: settling reads 0 as none.
    if (!columns.contains(QStringLiteral("RelatedOrderNum"), Qt::CaseInsensitive)) {
        // Added only when the mapping did not supply the column; naming it twice would make the
        // INSERT fail. Case is ignored because SQL column names ignore it.
        columns << QStringLiteral("RelatedOrderNum");
        values << QStringLiteral("0");
    }
    // Both lists go into one arg call, which fills the two places in a single pass. With two calls
    // in a row, a "%2" in the mail's own text would be replaced as well.
    return QStringLiteral("INSERT INTO Reservations (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

bool IsRequiredWebColumn(const QString& column)
{
    // What the editor refuses to save without.
    return column == QLatin1String("EventDate") || column == QLatin1String("txtPickupTime1")
        || column == QLatin1String("txtFirstName");
}

QString NotImportedText(const QString& subject, int number, const QStringList& problems)
{
    return QStringLiteral("The message \"%1\" (number %2 in the mailbox) was not imported and "
                          "stays in the mailbox: %3.")
        .arg(subject)
        .arg(number)
        .arg(problems.join(QStringLiteral("; ")));
}

// With 3 messages, 2 web orders, 1 made and the keyword "Order" the text reads: The mailbox held 3
// messages, 2 with "Order" in the subject; 1 reservation made.
QString DownloadSummary(int messages, int webOrders, int made, const QString& keyword)
{
    if (messages == 0)
        return QStringLiteral("The mailbox held no message.");
    const QString selection = vb::Trim(keyword).isEmpty()
        ? QStringLiteral("all of them taken as web orders")
        : QStringLiteral("%1 with \"%2\" in the subject").arg(webOrders).arg(vb::Trim(keyword));
    return QStringLiteral("The mailbox held %1 message%2, %3; %4 reservation%5 made.")
        .arg(messages)
        .arg(messages == 1 ? QString() : QStringLiteral("s"))
        .arg(selection)
        .arg(made)
        .arg(made == 1 ? QString() : QStringLiteral("s"));
}

qint32 ReservationOfMessage(const QString& companyId, const QString& messageId)
{
    // Without an id there is nothing to compare, so the message counts as not imported.
    if (messageId.trimmed().isEmpty())
        return 0;
    QueryResult found;
    GetOnlineRecords(companyId,
        QStringLiteral("SELECT ID FROM Reservations WHERE WebMessageID = ") + SqlText(messageId),
        found);
    // No answer must not pass for "not found": a 0 here would let the same message be made into a
    // second reservation.
    if (found.IsNoAnswer())
        throw VbError(kErrorReservationNotSaved,
            QStringLiteral("Whether the message was imported before could not be read: ")
                + OnlineFailureReason());
    return found.HasRows() ? qint32(vb::Val(found.Value(1, 1))) : 0;
}

void SendWebReservationInsert(const QString& companyId, const QString& statement, const QString& what)
{
    const WriteUnit unit = WriteUnit::sendOne(statement, companyId);
    if (unit.outcome() != WriteUnit::Outcome::Done)
        throw VbError(kErrorReservationNotSaved, UnitOutcomeText(unit, what));
    // A finished unit is not enough: the insert counts as saved only when exactly one row was
    // written.
    if (unit.rows(1) != 1)
        throw VbError(kErrorReservationNotSaved,
            QStringLiteral("%1 was not saved: the data service wrote %2 rows of it.")
                .arg(what)
                .arg(unit.rows(1)));
}

QString WebOrderAccount(const WebReservation& row)
{
    // The first mapped AccountID column decides, even when its value is empty. The value is
    // cleaned as for the insert, so the later lookup compares the text that was stored.
    for (int k = 1; k <= row.mapped; ++k)
        if (row.columns.value(k).compare(QLatin1String("AccountID"), Qt::CaseInsensitive) == 0) {
            const QString account = vb::Trim(UndoubledEmailValue(row.values.value(k)).remove(QLatin1Char('\r')));
            return account == QLatin1String("N/A") ? QString() : account;
        }
    return {};
}

QString MissingAccountText(qint32 reservation, const QString& subject, const QString& account)
{
    // The number goes in first and the two mail texts together after it, so a "%3" in the subject
    // stays as it is.
    return QStringLiteral("Reservation %1 made of the message \"%2\" names the account \"%3\", "
                          "which is not on file: it cannot be invoiced under it. Open the "
                          "reservation and Save to make the account or choose one.")
        .arg(reservation)
        .arg(subject, account);
}

std::optional<bool> WebAccountOnFile(const QString& companyId, const QString& account)
{
    QueryResult found;
    GetOnlineRecords(companyId,
        QStringLiteral("SELECT AccountID FROM Accounts WHERE AccountID = ") + SqlText(account), found);
    // No answer gives nullopt, so that a failed lookup is not taken for an account that is not on
    // file.
    if (found.IsNoAnswer())
        return std::nullopt;
    return found.HasRows();
}
