#include "modPaymentReceipt.h"

#include "money.h"

#include <QFile>
#include <QStringList>

namespace {

QString E(const QString& value)
{
    return value.toHtmlEscaped();
}

const QString kBr = QStringLiteral("<br>");

} // namespace

QString FillPaymentReceipt(QString html, const PaymentReceiptInput& in)
{
    auto put = [&html](const char* placeholder, const QString& value) {
        html.replace(QLatin1String(placeholder), value);
    };
    const bool two = in.kind == PaymentReceiptInput::TwoCard;
    put("%DESCRIPTION%", E(in.description));
    if (two)
        put("%INVOICENUMBER%", E(in.invoiceNumber) + kBr + E(in.invoiceNumber));
    put("%COMPANYNAME%", E(in.companyName));
    put("%ADDRESS%", E(in.address));
    put("%CITYPROVINCEZIP%", E(in.cityLine));
    put("%PHONE%", E(in.phone));
    put("%EMAIL%", E(in.email));
    put("%RECEIPTNUMBER%", E(in.receiptNumber));
    put("%RECEIPTDATE%", E(in.receiptDate));
    QString method = E(in.caption);
    if (in.card)
        method += kBr + E(in.cardText);
    if (two)
        method += kBr + E(in.secondType) + QStringLiteral(" - ") + E(in.secondMasked);
    put("%PAYMENTMETHOD%", method);
    put("%INVOICENUMBER%", E(in.invoiceNumber));
    QString paid = E(in.amount);
    QString total = E(in.amount);
    if (in.kind == PaymentReceiptInput::Void) {
        paid = total = QStringLiteral("(") + E(in.amount) + QStringLiteral(")");
    } else if (two) {
        const qint64 share = money::CentsOf(in.amount) - money::CentsOf(in.secondAmount);
        paid = E(money::PlainText(share)) + kBr + E(in.secondAmount);
    }
    put("%AMOUNTPAID%", paid);
    put("%AMOUNTTOTAL%", total);
    if (in.account) {
        put("%CUSTOMERNAME%", E(in.account->name));
        put("%CUSTOMERADDRESS%", E(in.account->address));
        put("%CUSTOMERCITYPROVINCEZIP%", E(in.account->city));
        put("%CUSTOMERPHONE%", E(in.account->phone));
        put("%ACCOUNTID%", E(in.account->accountId));
    }
    return html;
}

std::optional<QString> ReadPaymentReceiptTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n')).join(QString());
}
