/*
 * Saves, prints and voids a payment against the state in which its window loaded it. Each write is
 * a unit whose first statement changes the header only while its change count and status are still
 * the loaded ones; if that touches no row, nothing else of the unit is written. CommitPaymentUnit
 * sends the unit, words the result and steps the count in the record, so the record can serve as
 * the loaded state of the next write. A printed mark that got no answer is kept in the station's
 * settings, and SettleUnansweredPrint later asks about it and takes it back if it was written.
 */
#include "modPaymentRecord.h"

#include "globals.h"
#include "installation.h"
#include "modInvoicesStaging.h"
#include "modPayables.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"

#include <optional>

namespace {

// A loaded record holds an empty text for both NULL and '', and "= ''" alone would miss NULL, so
// an empty status tests for both.
QString StatusIs(const QString& status)
{
    return status.isEmpty() ? QStringLiteral("(PaymentStatus IS NULL OR PaymentStatus = '')")
                            : QStringLiteral("PaymentStatus = ") + SqlText(status);
}

// A header changed by a station of an older program keeps its count; its status still tells.
QString CountIs(int count)
{
    // A row whose count is NULL matches a loaded count of 0.
    return QStringLiteral("Nz(ChangeCount, 0) = ") + QString::number(count);
}

// How a payment's unit is told when it did not go through.
struct Words {
    QString what; // "payment 7"
    QString done; // "saved"
    QString before; // said first, as the window's context
    QString afterNoAnswer;
    QString changedAfter; // said after a change on another station
};

// Sends the unit and turns its outcome into what the window needs. With askAgain an unanswered
// unit is asked after by its id for as long as the callback says yes; without it, no answer is
// final here.
PaymentWrite CommitPaymentUnit(WriteUnit& unit, PaymentRecord& payment, const Words& words,
    const std::function<bool()>& askAgain = {})
{
    WriteUnit::Outcome outcome = askAgain ? unit.commitOrAsk() : unit.commit();
    // ask() inquires about the unit already sent instead of sending it anew, so repeating it
    // cannot write the payment twice.
    while (outcome == WriteUnit::Outcome::NoAnswer && askAgain && askAgain())
        outcome = unit.ask();
    PaymentWrite out;
    out.written = outcome == WriteUnit::Outcome::Done;
    out.changed = outcome == WriteUnit::Outcome::GuardFailed;
    if (out.written) {
        // The record follows the row it has just written: 4 becomes 5, and a new payment goes from
        // -1 to 0. After a failure the count stays, because it is not known to have moved.
        ++payment.changeCount;
        return out;
    }
    out.told = words.before + UnitOutcomeText(unit, words.what, words.done, words.afterNoAnswer);
    if (out.changed && !words.changedAfter.isEmpty())
        out.told += u' ' + words.changedAfter;
    return out;
}

QString ShownAgain()
{
    return QStringLiteral("It is shown again as it is stored now.");
}

} // namespace

// Payment 7 loaded with count 3 matches only while the row still has 3 and the same status.
// Another window's save leaves 4, so a write based on the older state finds no row.
QString PaymentUnchangedCondition(const PaymentRecord& loaded)
{
    return QStringLiteral("PaymentID = ") + QString::number(loaded.paymentId)
        + QStringLiteral(" AND ") + CountIs(loaded.changeCount) + QStringLiteral(" AND ")
        + StatusIs(loaded.status);
}

// The header statement has to come first, since PaymentSaveUnit makes it the guard. Behind it the
// ledger lines are replaced as a whole, and a void frees the trips.
QStringList SavePaymentSQL(const PaymentRecord& payment, const PaymentRecord* loaded)
{
    const QString n = QString::number(payment.paymentId);
    // A changed payment gets the loaded count plus one, a new one 0; CommitPaymentUnit brings the
    // record to the same number.
    const int count = loaded ? loaded->changeCount + 1 : 0;
    // One list serves both the UPDATE and the INSERT, so a column added here is written by both.
    // Amounts and cheque numbers are typed text, of which the leading number is stored.
    const QList<std::pair<QString, QString>> header {
        { QStringLiteral("Payee"), SqlText(payment.payeeId) },
        { QStringLiteral("Amount"), SqlNumber(LeadingNumber(payment.amount)) },
        { QStringLiteral("PaymentDate"), SqlText(payment.chequeDate) },
        { QStringLiteral("Notes"), SqlText(payment.notes) },
        { QStringLiteral("PaymentStatus"), SqlText(payment.status) },
        { QStringLiteral("ChequeNumber"), SqlNumber(LeadingNumber(payment.chequeNumber)) },
        { QStringLiteral("PayeeName"), SqlText(payment.payeeName) },
        { QStringLiteral("ChangeCount"), QString::number(count) },
    };
    QStringList sql;
    if (loaded) {
        QStringList set;
        for (const auto& [column, value] : header)
            set << column + QStringLiteral(" = ") + value;
        sql << QStringLiteral("UPDATE PaymentsHeader SET ") + set.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ") + PaymentUnchangedCondition(*loaded);
    } else {
        QStringList columns { QStringLiteral("PaymentID") };
        QStringList values { n };
        for (const auto& [column, value] : header) {
            columns << column;
            values << value;
        }
        // If another payment has taken the number meanwhile, the SELECT yields no row and nothing
        // is inserted. The guard, which expects 1 row, then fails instead of overwriting that
        // payment.
        sql << QStringLiteral("INSERT INTO PaymentsHeader (") + columns.join(QStringLiteral(", "))
                + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", "))
                + QStringLiteral(
                    " WHERE NOT EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ")
                + n + QLatin1Char(')');
    }
    // Runs for a new payment too, so lines left under the number are not mixed with its own.
    sql << QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n;
    int number = 0;
    for (const PaymentLine& line : payment.lines) {
        // Counted before empty lines are skipped, so a line keeps its place: with the second of
        // three empty, 1 and 3 are stored.
        ++number;
        if (line.amount.trimmed().isEmpty())
            continue;
        sql << QStringLiteral("INSERT INTO APLedger (DocumentNumber, VendorInvoice, Description, "
                              "GrossAmt, Payee, Status, DateCreated, PaymentID) VALUES (")
                + QString::number(number) + QStringLiteral(", ") + SqlText(line.vendorInvoice)
                + QStringLiteral(", ") + SqlText(line.description) + QStringLiteral(", ")
                + SqlNumber(LeadingNumber(line.amount)) + QStringLiteral(", ")
                + SqlText(payment.payeeId) + QStringLiteral(", 'A', ") + SqlText(payment.chequeDate)
                + QStringLiteral(", ") + n + QLatin1Char(')');
    }
    // In the same unit as the status, so a payment is not stored as voided while its trips still
    // count as paid.
    if (payment.status == QLatin1String(kPaymentVoided))
        sql << ReleaseTripsSQL(payment.paymentId);
    return sql;
}

// Voiding is tested first because a printed payment can be voided as well. Without a void, a
// printed payment stays printed when it is saved again.
QString SavedPaymentStatus(const PaymentRecord* loaded, bool voiding, const QString& openStatus)
{
    if (voiding)
        return QString::fromLatin1(kPaymentVoided);
    if (loaded && loaded->status == QLatin1String(kPaymentPrinted))
        return loaded->status;
    return openStatus;
}

namespace {

// The save's statements as one unit, the first guarding the payment as this window loaded it.
WriteUnit PaymentSaveUnit(PaymentRecord& payment, const PaymentRecord* loaded)
{
    // A new payment starts at -1, so the step after a successful write gives 0, the count its
    // INSERT stored.
    payment.changeCount = loaded ? loaded->changeCount : -1;
    const QStringList statements = SavePaymentSQL(payment, loaded);
    WriteUnit unit;
    // Exactly 1 header row must be written. With 0 the payment is no longer as loaded, or its
    // number is taken, and the lines below are not touched.
    unit.guard(statements.first(), 1,
        QStringLiteral("payment %1 saved, printed, voided or deleted since this window opened it")
            .arg(payment.paymentId));
    for (const QString& sql : statements.mid(1))
        unit.add(sql);
    return unit;
}

PaymentWrite WritePaymentAsking(PaymentRecord& payment, const PaymentRecord* loaded,
    const Words& words, const std::function<bool()>& askAgain)
{
    // Tested before the unit is built, so a refusal sends nothing; it reports neither written nor
    // changed, only the reason.
    if (const QString why = PayeeRefusal(payment); !why.isEmpty())
        return { false, false, words.before + why };
    WriteUnit unit = PaymentSaveUnit(payment, loaded);
    return CommitPaymentUnit(unit, payment, words, askAgain);
}

} // namespace

QString PayeeRefusal(const PaymentRecord& payment)
{
    // A void is let through without a payee, so a payment that lacks one can still be cancelled. A
    // name of blanks counts as no name.
    if (payment.status == QLatin1String(kPaymentVoided) || !vb::Trim(payment.payeeName).isEmpty())
        return {};
    return QStringLiteral("Payment %1 has no payee, so nothing was saved. Choose the payee (the "
                          "\"...\" button beside Payee) or type the name first.")
        .arg(payment.paymentId);
}

// The plain save passes no callback, so an unanswered save is told at once and not kept in the
// settings; the clerk has to look at the payment again.
PaymentWrite WritePayment(PaymentRecord& payment, const PaymentRecord* loaded)
{
    Words words;
    words.what = QStringLiteral("payment %1").arg(payment.paymentId);
    words.done = QStringLiteral("saved");
    words.afterNoAnswer = QStringLiteral("Look at the payment again once the data service "
                                         "answers, before saving it again.");
    words.changedAfter = ShownAgain();
    return WritePaymentAsking(payment, loaded, words, {});
}

namespace {

// A print whose mark got no answer, even asked by its id while the clerk said so: kept in
// the station's own settings, with what the mark replaced, until the service tells whether
// the mark stands; so a station closed meanwhile still asks when it starts again, and no
// payment stays marked printed for good without a cheque.
struct UnansweredPrint {
    WriteUnit unit;
    PaymentRecord marked; // as the mark would have left it
    QString status, chequeNumber; // as it was before the mark
};

const QLatin1String kUnansweredPrints("UnansweredPrints");

// The company is part of the key, so payment 7 of two companies used at one station stays two
// entries.
QString UnansweredPrintKey(int paymentId)
{
    return gstrCompanyID + u'_' + QString::number(paymentId);
}

// The position of the six texts is their only label: unit id, count, marked status, marked cheque
// number, then the status and cheque number from before. FindUnansweredPrint reads them in this
// order, so change both together.
void KeepUnansweredPrint(const UnansweredPrint& print)
{
    installation::SetValue(kUnansweredPrints, UnansweredPrintKey(print.marked.paymentId),
        QStringList { print.unit.id(), QString::number(print.marked.changeCount),
            print.marked.status, print.marked.chequeNumber, print.status, print.chequeNumber });
}

std::optional<UnansweredPrint> FindUnansweredPrint(int paymentId)
{
    const QStringList kept
        = installation::Value(kUnansweredPrints, UnansweredPrintKey(paymentId)).toStringList();
    // A missing or forgotten entry reads as an empty list and counts as nothing kept.
    if (kept.size() != 6)
        return std::nullopt;
    // The unit is rebuilt from its id, enough to ask about it. The marked record gets back only
    // its number, count, status and cheque number: enough to take the mark back, but not to save
    // the payment, whose payee, amount and lines are empty here.
    UnansweredPrint print { WriteUnit::Sent(kept[0]), {}, kept[4], kept[5] };
    print.marked.paymentId = paymentId;
    print.marked.changeCount = kept[1].toInt();
    print.marked.status = kept[2];
    print.marked.chequeNumber = kept[3];
    return print;
}

// An empty value takes the entry's place, which FindUnansweredPrint reads as nothing kept.
void ForgetUnansweredPrint(int paymentId)
{
    installation::SetValue(kUnansweredPrints, UnansweredPrintKey(paymentId), QVariant());
}

} // namespace

// To be called before the payment is shown, saved or printed here again. Without a kept entry it
// returns at once and sends nothing. A first value of false means the matter is still open and the
// entry stays for the next call.
PrintSettled SettleUnansweredPrint(int paymentId)
{
    std::optional<UnansweredPrint> kept = FindUnansweredPrint(paymentId);
    if (!kept)
        return {};
    const QString chequeNumber = kept->marked.chequeNumber;
    switch (kept->unit.ask()) {
    case WriteUnit::Outcome::Done: {
        // The mark stands, and no cheque of it was printed: it is taken back.
        PaymentRecord marked = kept->marked;
        const PaymentWrite back = UnmarkPrintedPayment(marked, kept->status, kept->chequeNumber);
        // The mark may still stand, so the entry is kept and the next call tries again.
        if (!back.written && !back.changed)
            return { false, back.told };
        ForgetUnansweredPrint(paymentId);
        // Another station has changed the payment since the mark, so the row is no longer the one
        // this station marked. Its state is left alone, and the entry is dropped because it could
        // not match any more.
        if (back.changed)
            return { true, back.told };
        return { true,
            QStringLiteral("Payment %1 had been marked printed with cheque number %2 while the "
                           "data service did not answer, and no cheque was printed: the mark is "
                           "taken back. Print it as usual.")
                .arg(paymentId)
                .arg(chequeNumber) };
    }
    case WriteUnit::Outcome::NoAnswer:
        return { false,
            QStringLiteral("It is still not known whether payment %1 was marked printed with "
                           "cheque number %2 (no cheque was printed): %3. Nothing is printed or "
                           "saved until the data service answers; it is asked again then.")
                .arg(paymentId)
                .arg(chequeNumber)
                .arg(kept->unit.error()) };
    default: // the service holds no such unit: the mark was never written
        ForgetUnansweredPrint(paymentId);
        return {};
    }
}

// Marks the payment before the cheque is printed, so that two stations cannot both print it. Print
// only when written is true; the messages here state that no cheque exists.
PaymentWrite WritePrintedPayment(PaymentRecord& payment, const PaymentRecord* loaded,
    qint64 chequeNumber, const QString& statusBefore, const std::function<bool()>& askAgain)
{
    // The values from before are needed to take the mark back. A payment not stored yet had no
    // cheque number, hence "0". The old status comes as an argument because the record's own is
    // overwritten next.
    const QString chequeBefore = loaded ? loaded->chequeNumber : QStringLiteral("0");
    payment.status = QString::fromLatin1(kPaymentPrinted);
    payment.chequeNumber = QString::number(chequeNumber);
    Words words;
    words.what = QStringLiteral("payment %1").arg(payment.paymentId);
    words.done = QStringLiteral("marked printed with cheque number %1").arg(chequeNumber);
    words.before = QStringLiteral("No cheque was printed. ");
    words.afterNoAnswer = QStringLiteral("This station asks the data service again before the "
                                         "payment is shown, saved or printed here, and takes the "
                                         "mark back if it stands.");
    words.changedAfter = ShownAgain();
    WriteUnit unit = PaymentSaveUnit(payment, loaded);
    const PaymentWrite outcome = CommitPaymentUnit(unit, payment, words, askAgain);
    // Only an unanswered mark is kept. After a failed guard nothing was written, so there is
    // nothing to take back.
    if (unit.outcome() == WriteUnit::Outcome::NoAnswer) {
        PaymentRecord marked = payment;
        // The count the row has if the mark did arrive: 3 becomes 4, and a new payment gets 0. The
        // record's own count was not stepped without an answer, and taking the mark back matches
        // on this number.
        marked.changeCount = (loaded ? loaded->changeCount : -1) + 1;
        KeepUnansweredPrint({ unit, marked, statusBefore, chequeBefore });
    }
    return outcome;
}

// The count goes forward, not back: a mark that made it 4 is undone with 5. A window that read the
// payment while it was marked therefore still notices the change.
QString UnmarkPrintedSQL(const PaymentRecord& marked, const QString& status, const QString& number)
{
    return QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = ") + SqlText(status)
        + QStringLiteral(", ChequeNumber = ") + SqlNumber(LeadingNumber(number))
        + QStringLiteral(", ChangeCount = ") + QString::number(marked.changeCount + 1)
        + QStringLiteral(" WHERE ") + PaymentUnchangedCondition(marked);
}

// The unit holds this one statement, so ledger lines and trips stay as the mark left them. If the
// row is no longer as marked, the guard fails and changed is set.
PaymentWrite UnmarkPrintedPayment(
    PaymentRecord& marked, const QString& status, const QString& chequeNumber)
{
    Words words;
    words.what = QStringLiteral("the printed mark of payment %1").arg(marked.paymentId);
    words.done = QStringLiteral("taken back");
    words.before = QStringLiteral("The cheque was not printed, but payment %1 may stay marked "
                                  "printed. ")
                       .arg(marked.paymentId);
    words.afterNoAnswer = QStringLiteral("Open the payment once the data service answers: "
                                         "shown Printed, print it again (no cheque of it exists).");
    const PaymentWrite outcome = [&] {
        WriteUnit unit;
        unit.guard(UnmarkPrintedSQL(marked, status, chequeNumber), 1,
            QStringLiteral("payment %1 as marked").arg(marked.paymentId));
        return CommitPaymentUnit(unit, marked, words);
    }();
    // The record takes the old values only once the row has them; the count was already stepped by
    // CommitPaymentUnit.
    if (outcome.written) {
        marked.status = status;
        marked.chequeNumber = chequeNumber;
    }
    return outcome;
}

// Needs no loaded record: the status in the WHERE decides. A second run finds the payment Printed
// and changes no row, so the number of changed rows tells whether this call made the mark.
QString MarkPrintedSQL(int paymentId, int chequeNumber)
{
    return QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = 'Printed', ChequeNumber = ")
        + QString::number(chequeNumber)
        + QStringLiteral(", ChangeCount = ChangeCount + 1 WHERE PaymentID = ")
        + QString::number(paymentId)
        + QStringLiteral(
            " AND (PaymentStatus IS NULL OR PaymentStatus NOT IN ('Printed', 'Voided', "
            "'Deleting'))");
}

// The outer join keeps a payment whose payee matches no vendor; its four vendor columns are then
// NULL, while PayeeName still comes from the header.
QString PaymentHeaderSQL(int paymentId)
{
    return QStringLiteral("SELECT PaymentID, PayeeName, PaymentDate, Notes, Amount, ChequeNumber, "
                          "PaymentStatus, Payee, V.Company, V.FirstName, V.LastName, "
                          "V.SearchType, PH.ChangeCount FROM PaymentsHeader as PH LEFT OUTER "
                          "JOIN VendorMaster as V ON PH.Payee = V.VendorID WHERE PaymentID = ")
        + QString::number(paymentId);
}

QString PaymentLinesSQL(int paymentId)
{
    return QStringLiteral("SELECT GrossAmt, Description, VendorInvoice FROM APLedger WHERE "
                          "PaymentID = ")
        + QString::number(paymentId) + QStringLiteral(" ORDER BY DocumentNumber");
}
