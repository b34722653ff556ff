/*
 * Makes a payment receipt from an HTML template, as a page and as plain text.
 * ReadPaymentReceiptTemplate loads the template as one long line, FillPaymentReceipt puts escaped
 * values in place of its percent marks, and PaymentReceiptText reduces a filled page to text
 * lines, undoing that escaping.
 */
#include "modPaymentReceipt.h"

#include "money.h"

#include <QFile>
#include <QRegularExpression>
#include <utility>
#include <QStringList>

namespace {

// Without this, a name holding an ampersand or angle bracket would be read as HTML, and
// PaymentReceiptText would drop parts of it as tags.
QString E(const QString& value)
{
    return value.toHtmlEscaped();
}

const QString kBr = QStringLiteral("<br>");

} // namespace

// html is a copy, so the caller's template can be filled again. A mark the template lacks is
// passed over.
QString FillPaymentReceipt(QString html, const PaymentReceiptInput& in)
{
    auto put = [&html](const char* placeholder, const QString& value) {
        html.replace(QLatin1String(placeholder), value);
    };
    const bool two = in.kind == PaymentReceiptInput::TwoCard;
    put("%DESCRIPTION%", E(in.description));
    // Must run before the single-number put further down, which then finds no mark left. The two
    // lines stand beside the two amounts paid.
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
    // A card box with no number in it (the card software gave none) says nothing.
    if (in.card && in.cardText.contains(QRegularExpression(QStringLiteral("\\d"))))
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
        // Worked out in whole cents: a total of 100.00 with 30.00 on the second card leaves 7000
        // cents for the first.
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

// The order matters: style, script and title go with their contents, line and cell ends become
// breaks and blanks before the remaining tags are dropped, and entities are decoded last, so that
// a decoded angle bracket is not removed as a tag.
QString PaymentReceiptText(const QString& html)
{
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/tr|/div|/h[1-6]|/table)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cells(QStringLiteral("</t[dh]>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("<(style|script|title)\\b.*?</\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(head);
    text.replace(breaks, QStringLiteral("\n"));
    text.replace(cells, QStringLiteral(" "));
    text.remove(tags);
    // What FillPaymentReceipt escapes, and the template's blanks; &amp; last.
    static const std::pair<const char*, const char*> entities[] = { { "&lt;", "<" },
        { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" }, { "&nbsp;", " " }, { "&amp;", "&" } };
    // Decoding the ampersand earlier would decode twice: a typed &lt; is escaped to &amp;lt; and
    // must come back as typed.
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Runs of blanks shrink to one and empty lines are dropped, so a row with cells A and B
        // gives the line A B.
        const QString kept = line.simplified();
        if (!kept.isEmpty())
            lines << kept;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// An unreadable file gives nullopt, an empty one an empty text.
std::optional<QString> ReadPaymentReceiptTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n')).join(QString());
}
