#include "modChequePrintPayment.h"

#include "globals.h"
#include "modPayables.h"
#include "modTQOnline.h"
#include "money.h"
#include "queryresult.h"
#include "vbruntime.h"

PaymentChequeOutcome ReadPaymentCheque(int paymentId, ChequeTexts& texts)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT PayeeName, Amount, PaymentDate, Notes, V.Company, V.FirstName, "
                       "V.LastName, V.SearchType FROM PaymentsHeader as PH LEFT OUTER JOIN "
                       "VendorMaster as V ON PH.Payee = V.VendorID WHERE PaymentID = %1")
            .arg(paymentId),
        row);
    if (NoOnlineAnswer() || LastOnlineStatus() != OnlineStatus::Done)
        return { false,
            NoOnlineAnswer()
                ? ServiceUnreachableText()
                : QStringLiteral("The payment could not be read: ") + LastOnlineError() };
    if (row.IsNoRows())
        return { false,
            QStringLiteral("Payment %1 was not found, so no cheque was printed.").arg(paymentId) };
    // Made out to the payee's vendor row as it stands, also for a payment written before
    // the cheque name was stored.
    texts.payee = row(1, 5).isEmpty() && row(1, 6).isEmpty() && row(1, 7).isEmpty()
        ? row(1, 1)
        : ChequePayeeName(row(1, 5), row(1, 6), row(1, 7), row(1, 8));
    // The figures as the payment window shows them; the words are said of the same cents.
    texts.amount = money::FormattedText(row(1, 2));
    // The service answers dates month first, a time of day after a blank.
    const QString date = row(1, 3).section(u' ', 0, 0);
    texts.date = FormatChequeDate(date, ChequeDateFormatSetting(), QStringLiteral("MM/DD/YYYY"));
    texts.memo = row(1, 4);
    return { true, {} };
}

ChequePrintOutcome PrintChequeOfPayment(int paymentId)
{
    ChequeTexts texts;
    if (PaymentChequeOutcome read = ReadPaymentCheque(paymentId, texts); !read)
        return { false, 0, read.told };
    return PrintCheque(ChequeLayoutInUse(), texts);
}

ChequePrintOutcome PrintChequeOfPayment(int paymentId, QPrinter& printer)
{
    ChequeTexts texts;
    if (PaymentChequeOutcome read = ReadPaymentCheque(paymentId, texts); !read)
        return { false, 0, read.told };
    return PrintCheque(printer, ChequeLayoutInUse(), texts);
}
