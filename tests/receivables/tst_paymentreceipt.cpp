/*
 * Checks how receipt placeholders are filled, without a database or a window. Each data row names
 * a kind of payment, a snippet of template and the text expected; the test starts from one shared
 * card receipt, alters it for that kind and compares the filled snippet. A last test fills the
 * real template from the program folder.
 */
#include "modPaymentReceipt.h"
#include "programfolder.h"
#include "testenv.h"

#include <QFile>

namespace {

PaymentReceiptInput Base()
{
    PaymentReceiptInput in;
    in.description = "Receipt";
    in.caption = "Card Payment";
    in.cardText = "Visa - XXXX XXXX XXXX 1111";
    in.invoiceNumber = "901";
    in.receiptNumber = "1005";
    in.receiptDate = "12/15/2026";
    in.amount = "50.00";
    in.companyName = "Limo & Co";
    // The ampersands here and in the company name give the "escaped" row something to escape; the
    // apostrophe must come through unchanged.
    in.account = PaymentReceiptAccount{"Pat O'Neil & Sons", "1 Main", "Toronto", "555", "ACC1"};
    return in;
}

} // namespace

// The receipt template's placeholders.
class TestPaymentReceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // The first card's share is the total less the second card's: 50.00 - 20.00 gives 30,
        // expected without decimals, while 20.00 stays as entered.
        QTest::newRow("split card sale: paid")
            << "two" << "%AMOUNTPAID%|%AMOUNTTOTAL%" << "30<br>20.00|50.00";
        QTest::newRow("split card sale: invoice twice") << "two" << "%INVOICENUMBER%" << "901<br>901";
        QTest::newRow("split card sale: method")
            << "two" << "%PAYMENTMETHOD%"
            << "Card Payment<br>Visa - XXXX XXXX XXXX 1111<br>MasterCard - XXXX XXXX XXXX 4444";
        // cardText is still set from Base(), yet only the caption may appear as the method.
        QTest::newRow("cash void") << "cashvoid" << "%AMOUNTPAID%|%AMOUNTTOTAL%|%PAYMENTMETHOD%"
                                   << "(50.00)|(50.00)|Cash Void";
        QTest::newRow("escaped") << "other" << "%CUSTOMERNAME%|%COMPANYNAME%"
                                 << "Pat O'Neil &amp; Sons|Limo &amp; Co";
        QTest::newRow("lower case kept, twice replaced")
            << "other" << "%accountid%|%ACCOUNTID%%ACCOUNTID%" << "%accountid%|ACC1ACC1";
        // Without an account the placeholder stays in the text rather than turning blank.
        QTest::newRow("no account row") << "noaccount" << "%CUSTOMERNAME%" << "%CUSTOMERNAME%";
    }
    void placeholders()
    {
        QFETCH(QString, kind);
        QFETCH(QString, html);
        QFETCH(QString, expected);
        PaymentReceiptInput in = Base();
        in.card = true;
        if (kind == "two") {
            in.kind = PaymentReceiptInput::TwoCard;
            in.secondAmount = "20.00";
            in.secondType = "MasterCard";
            in.secondMasked = "XXXX XXXX XXXX 4444";
        } else if (kind == "cashvoid") {
            in.kind = PaymentReceiptInput::Void;
            in.card = false;
            in.caption = "Cash Void";
        } else if (kind == "noaccount") {
            in.account.reset();
        }
        QCOMPARE(FillPaymentReceipt(html, in), expected);
    }

    void shippedTemplateUsesEveryPlaceholder()
    {
        const auto html = ReadPaymentReceiptTemplate(programfolder::Path("English-PaymentReceipt.htm"));
        // A failed check returns here, so the dereference below never meets an empty result.
        QVERIFY(html);
        QVERIFY(!html->contains('\n'));
        const QString filled = FillPaymentReceipt(*html, Base());
        // Only capitals between percent signs count as left over, so a width such as 100% does not
        // fail the test.
        QVERIFY2(!filled.contains(QRegularExpression("%[A-Z]+%")), qPrintable(filled));
    }
};

TAVELLE_TEST_MAIN(TestPaymentReceipt)
#include "tst_paymentreceipt.moc"
