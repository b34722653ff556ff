/*
 * Turns an account's credit into one negative trip line set against the trips of a run that still
 * owe. The figures are read, the line is computed from them and made a trip row; then one write
 * unit lowers the balance, checks the open total again and inserts the row. The reads share the
 * program-wide gastrQueryResult, so values are copied out before the next read. From the line
 * onward amounts are negative, and the statements that lower the balance count on that sign. A
 * simulated run stops before the write unit.
 */
#include "modAccountCredit.h"

#include "creditlinebooks.h"
#include "globals.h"
#include "modInvoices.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modRegions.h"
#include "modTQOnline.h"
#include "money.h"
#include "optionboxes.h"
#include "sqltext.h"
#include "tripcolumns.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <QVariantList>
#include <algorithm>

namespace {

using money::Amount;
using money::Cents;

// One read into the program-wide current result; false when it did not come back.
bool Read(const QString& sql)
{
    // LastOnlineStatus speaks of the latest request, so it is asked directly after the read. A
    // result that hit the row limit counts as not read.
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    return LastOnlineStatus() == OnlineStatus::Done && !gastrQueryResult.IsRowLimit();
}

} // namespace

CreditLine ComputeCreditLine(const CreditFigures& f)
{
    CreditLine line;
    line.noTaxOnGratuity = f.noTaxOnGratuity;
    // Only the percent carried on the line is rounded (12.5 gives 12); the factor further down
    // uses the exact one.
    line.taxPercent = vb::CInt(vb::RoundHalfEven(f.taxPercent)).value_or(0);
    const qint64 credit = Cents(float(f.credit));
    const qint64 open = Cents(f.openTotal);
    const qint64 applied = std::min(credit, open);
    // A credit never charges: no open total (or a negative one) leaves the credit alone.
    if (applied <= 0)
        return line;
    line.gross = -applied;
    const double factor = 1 + f.taxPercent / 100;
    if (f.noTaxOnGratuity) {
        // The open gratuity carries no tax here, so it leaves the gross before the division.
        // Credit 66.50 against 200.00 open with gratuity 10.00 at 13 percent: gratuity -1000, base
        // (1000 - 6650) / 1.13 = -5000, tax -650, total -5650, gratuity percent 10 / -50 * -100 =
        // 20.
        const qint64 gratuity = Cents(f.openGratuity);
        line.gratuity = -gratuity;
        const double base = Amount(gratuity + line.gross) / factor;
        line.base = Cents(base);
        line.tax = line.gross - line.gratuity - line.base;
        line.total = line.base + line.tax;
        // A base of 0 (the credit equals the open gratuity) has no gratuity percent.
        line.gratuityPercent = line.base == 0 ? 0 : Amount(gratuity) / base * -100;
    } else {
        line.base = Cents(Amount(line.gross) / factor);
        line.tax = line.gross - line.base;
        line.total = line.base;
    }
    return line;
}

TripRow CreditLineRow(const CreditLine& line, const QString& accountId, int dateNumber)
{
    TripRow row = SystemTripRow();
    row.Date = dateNumber;
    row.AccountID = accountId;
    row.PickupTime = row.DismissTime = QStringLiteral("00:00");
    row.Amount = float(Amount(line.base));
    row.Gratuity = float(Amount(line.gratuity));
    row.TotalAmount = float(Amount(line.total));
    row.LocationFrom = MessageText(327);
    row.LocationTo = MessageText(328);
    row.PaidYN = QStringLiteral("NIL");
    row.AmtPaid = QStringLiteral("0");
    // The whole gross stands as a negative outstanding amount with nothing paid, so a sum over
    // AmtOutstanding falls by the applied credit: gross -5650 owes -56.50.
    row.AmtOutstanding = money::PlainText(line.gross);
    row.Region = line.noTaxOnGratuity ? QString::fromLatin1(kDefaultRegion) : QString();
    row.RegionRate = money::PlainText(line.base);
    row.GratuityPC = vb::CStr(line.gratuityPercent);
    row.UserDefinedAmount4 = line.taxPercent;
    row.TaxAmount = money::PlainText(line.tax);
    row.OtherAmount1 = row.OtherAmount2 = QStringLiteral("0");
    return row;
}

QString AccountCreditSQL(const QString& accountId)
{
    return QStringLiteral("SELECT AccountCredit FROM Accounts WHERE AccountID = ")
        + SqlText(accountId);
}

namespace {

// The open trips of the run's invoice: what the credit line is measured against.
QString OpenTripsOfRun(const QString& accountId, int fromDate, int toDate, InvoiceNumber invoiceNum)
{
    // Used by the measuring read and by the check in OpenTotalHoldsSQL, so both sum the same
    // trips. Both dates belong to the range.
    return QStringLiteral(" FROM Invoices, Accounts WHERE Invoices.AccountID = ")
        + SqlText(accountId)
        + QStringLiteral(" AND Date >= %1 AND Date <= %2").arg(fromDate).arg(toDate)
        + QStringLiteral(
            " AND Invoices.AccountID = Accounts.AccountID AND Invoices.AmtOutstanding <> 0 "
            "AND Invoices.InvoiceNum = ")
        + QString::number(invoiceNum);
}

QString OpenGrossSelect()
{
    return QStringLiteral("SELECT SUM(") + TripGrossWithoutSurchargeSql()
        + QStringLiteral(") AS [CREDITAMT]");
}

} // namespace

QString OpenTotalSQL(const QString& accountId, int fromDate, int toDate, InvoiceNumber invoiceNum)
{
    // MeasureAccountCredit reads these by position: the open total in column 1, the gratuity in
    // column 2.
    return OpenGrossSelect() + QStringLiteral(", SUM(Gratuity) as [TOTGRAT]")
        + OpenTripsOfRun(accountId, fromDate, toDate, invoiceNum);
}

QString LowerAccountCreditSQL(const QString& accountId, qint64 grossCents)
{
    // grossCents is the line's negative gross, so adding it lowers the balance: -5650 takes 56.50
    // off. The change is relative, so an amount another station added in the meantime is kept.
    return QStringLiteral("UPDATE Accounts SET AccountCredit = AccountCredit + ")
        + money::PlainText(grossCents) + QStringLiteral(" WHERE AccountID = ") + SqlText(accountId);
}

QString TakeAccountCreditSQL(const QString& accountId, qint64 grossCents)
{
    // The limit lies one cent under the applied amount: -5650 asks for more than 56.49.
    // AccountCredit is a Single, and a comparison with the exact amount could miss by a binary
    // fraction. With too little credit no row is updated, and the guard for one row fails the
    // unit.
    return LowerAccountCreditSQL(accountId, grossCents)
        + QStringLiteral(" AND AccountCredit > %1").arg(money::PlainText(-grossCents - 1));
}

QString OpenTotalHoldsSQL(const QString& accountId, int fromDate, int toDate,
    InvoiceNumber invoiceNum, qint64 openCents)
{
    const QString total = QStringLiteral("(") + OpenGrossSelect()
        + OpenTripsOfRun(accountId, fromDate, toDate, invoiceNum) + QStringLiteral(")");
    // A sum over no trips is Null and is compared as 0. The half cent absorbs floating-point
    // noise: measured 200.00 still holds at 200.001 but not at 199.99.
    return QStringLiteral("SELECT AccountID FROM Accounts WHERE AccountID = ") + SqlText(accountId)
        + QStringLiteral(" AND Abs(IIf(%1 Is Null, 0, %1) - %2) < 0.005")
              .arg(total, money::PlainText(openCents));
}

CreditResult PlanCreditLine(const CreditFigures& figures, const QString& accountId, int fromDate)
{
    CreditResult result;
    result.openCents = Cents(figures.openTotal);
    result.line = ComputeCreditLine(figures);
    // Without an amount to apply the row stays a default TripRow, so callers test line.gross
    // before they use it.
    if (result.line.gross != 0)
        result.row = CreditLineRow(result.line, accountId, fromDate);
    return result;
}

CreditResult MeasureAccountCredit(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate)
{
    const DateRange range = InvoiceDateRange(fromDate, toDate);
    CreditResult result;
    auto fail = [&](const QString& what) {
        result.outcome = CreditOutcome::Failed;
        result.error = what + QStringLiteral(": ") + OnlineFailureReason();
        return result;
    };
    if (!Read(AccountCreditSQL(accountId)))
        return fail(QStringLiteral("The account credit could not be read"));
    CreditFigures figures;
    // Copied out before the second read overwrites gastrQueryResult. A credit of 0 cents ends here
    // with outcome Nothing, and the open trips are not read.
    figures.credit = float(vb::Val(gastrQueryResult.Value(1, 1)));
    if (Cents(figures.credit) == 0)
        return result;
    if (!Read(OpenTotalSQL(accountId, range.from, range.to, invoiceNum)))
        return fail(QStringLiteral("The open trips could not be totalled"));
    figures.openTotal = vb::Val(gastrQueryResult.Value(1, 1));
    figures.openGratuity = vb::Val(gastrQueryResult.Value(1, 2));
    figures.taxPercent = vb::Val(option::GstPercent());
    figures.noTaxOnGratuity = option::DoNotApplyTaxOnGratuity();
    return PlanCreditLine(figures, accountId, range.from);
}

CreditResult ApplyAccountCredit(InvoiceNumber invoiceNum, const QString& accountId,
    const QString& fromDate, const QString& toDate, bool simulate)
{
    const DateRange range = InvoiceDateRange(fromDate, toDate);
    // Another run that takes the same credit first leaves this one a smaller credit (or
    // none): measured again, a few times at most.
    for (int attempt = 0;; ++attempt) {
        CreditResult result = MeasureAccountCredit(invoiceNum, accountId, fromDate, toDate);
        if (result.outcome == CreditOutcome::Failed || result.line.gross == 0)
            return result;
        if (simulate) {
            result.outcome = CreditOutcome::Simulated;
            return result;
        }

        // The credit taken and its line go as one unit, only while the account still holds
        // the credit: two runs at once never turn one credit into two lines, and a line never
        // stands without its balance change, nor the change without its line.
        qint32 orderNum = 0;
        try {
            // The number goes into the insert's text, so it is drawn before the unit is built;
            // each new attempt draws another.
            orderNum = NextOrderNum();
        } catch (const VbError& e) {
            result.outcome = CreditOutcome::Failed;
            result.error = QStringLiteral("No credit line was added: ") + e.description();
            return result;
        }
        WriteUnit unit;
        // Stands ahead of the line's statements: openBefore refers to the open net as it was
        // before the insert, which the guard after the insert needs.
        const int openBefore = unit.add(OpenNetSQL(accountId));
        AddCreditLineStatements(
            unit, result, accountId, range, invoiceNum, QString::number(orderNum));
        unit.guard(CreditLinesHoldSQL(OpenNetSQL(accountId), openBefore), 1,
            QStringLiteral("the credit lines of account %1 within what is open").arg(accountId));
        const WriteUnit::Outcome outcome = unit.commitOrAsk();
        // Measured again on what the other station left.
        if (outcome == WriteUnit::Outcome::GuardFailed && attempt < 3)
            continue;
        // A guard that still fails on the fourth attempt (attempt 3) ends here too.
        if (outcome != WriteUnit::Outcome::Done) {
            result.outcome = CreditOutcome::Failed;
            result.error = UnitOutcomeText(unit,
                QStringLiteral("the credit line of account %1").arg(accountId),
                QStringLiteral("added"),
                QStringLiteral("Look at the account's credit before the next run."));
            return result;
        }
        result.orderNum = orderNum;
        result.outcome = CreditOutcome::Applied;
        return result;
    }
}

int AddCreditLineStatements(WriteUnit& unit, const CreditResult& measured,
    const QString& accountId, const DateRange& range, InvoiceNumber invoiceNum,
    const QString& orderNumSql)
{
    const int first = unit.guard(TakeAccountCreditSQL(accountId, measured.line.gross), 1,
        QStringLiteral("the credit of account %1 as measured").arg(accountId));
    // Checked before the insert, because the new line is dated inside the range and outstanding,
    // and could itself change the sum being compared.
    unit.guard(OpenTotalHoldsSQL(accountId, range.from, range.to, invoiceNum, measured.openCents),
        1, QStringLiteral("the open total of account %1 as measured").arg(accountId));
    unit.add(TripInsertSQL(measured.row, orderNumSql));
    return first;
}

void StageCreditLine(SqliteDb& db, const TripRow& row, qint32 orderNum, InvoiceNumber invoiceNum)
{
    const auto number = [](const QString& text) { return vb::Val(text); };
    const auto single = [](float value) { return double(value); };
    // The order must follow LocalInvoiceColumns one for one: the assertion below compares only the
    // counts, so two swapped values would pass it. Amounts the row keeps as text are staged as
    // numbers.
    QVariantList values = { QString::number(row.Date), row.PickupTime, row.DismissTime,
        row.LocationFrom, row.LocationTo, number(row.AmtPaid), number(row.AmtOutstanding),
        row.PaidYN, invoiceNum, row.OrderStatus, row.AccountID, single(row.Amount),
        single(row.Stop), single(row.Waiting), single(row.Toll), single(row.PhoneUse),
        single(row.Gratuity), single(row.MiscAmount), single(row.TotalAmount), row.Passenger,
        orderNum, row.Region, number(row.GratuityPC), number(row.RegionRate), int(row.FlatRateYN),
        row.Notes, row.VehicleID, row.DriverID, row.DriverCommission, row.AmtEndorsed,
        row.UserDefinedAmount1, row.UserDefinedAmount2, row.UserDefinedAmount3,
        row.UserDefinedAmount4, row.UserDefinedAmount5, row.UserDefinedRef1, row.UserDefinedRef2,
        row.UserDefinedRef3, row.UserDefinedRef4, row.UserDefinedRef5, row.UserDefinedRef6,
        row.UserDefinedRef7, row.UserDefinedRef8, row.UserDefinedRef9, row.UserDefinedRef10,
        row.UserDefinedRef11, row.UserDefinedRef12, row.UserDefinedRef13, row.UserDefinedRef14,
        ProtectTripCard(row.CardNumber, row.CardExpiry), row.OrderedBy, number(row.TaxAmount),
        number(row.OtherAmount1), number(row.OtherAmount2) };
    Q_ASSERT(values.size() == LocalInvoiceColumns().size());
    CreateStagingTables(db);
    InsertLocalInvoiceRow(db, values);
}
