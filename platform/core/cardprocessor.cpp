/*
 * Carries the stations' card calls to a card processor, over a socket or to a handler inside this
 * process. Calls of the card interface are recorded with card-like arguments masked; one send
 * function then delivers the cards typed since the last call, followed by the call itself. Two
 * internal exceptions keep a call that was not sent apart from one whose answer never came,
 * because a money call of the second kind must not pass for one that did nothing. The state lies
 * in function-level statics, so the setters act on every client of the process.
 */
#include "cardprocessor.h"

#include "httpclient.h"
#include "installation.h"
#include "programfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QtEndian>
#include <deque>

// Drops the separators and puts a blank after every fourth character, also after a last full
// group: 1234-5678 becomes "1234 5678 " with a blank at its end. Other characters, letters
// included, are kept and counted.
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

// This and the accessors like it hold their static inside the function, so it is built at first
// use and does not depend on the order in which other statics start.
CardEntryPresenter& Presenter()
{
    static CardEntryPresenter presenter;
    return presenter;
}

// An entry of nullopt is an answer too, that of a dialog left without a card; only an empty queue
// passes the question on to the presenter.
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

// Takes ASCII digits only; MaskCardDigits is the one that folds digits of other scripts.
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
    // The whole text must be digits and separators, so a connection text with its letters and bars
    // is recorded as it stands, and so is a number of fewer than 12 digits.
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

// A reply larger than any the processor gives is no reply.
constexpr qint64 kMostReplyBytes = 1 << 20;

struct Address {
    QString host;
    quint16 port = 0;
};

// "IP|<address>|<port>" with a numeric port; nullopt for any other text.
std::optional<Address> AddressOf(const QString& connection)
{
    const QStringList parts = connection.split(u'|');
    if (parts.size() != 3 || parts.at(0).trimmed().compare(u"IP", Qt::CaseInsensitive) != 0
        || parts.at(1).trimmed().isEmpty())
        return std::nullopt;
    // The range is checked on the int, before the cast to quint16 could turn 65536 into 0.
    bool numeric = false;
    const int port = parts.at(2).trimmed().toInt(&numeric);
    if (!numeric || port <= 0 || port >= 65536)
        return std::nullopt;
    return Address { parts.at(1).trimmed(), quint16(port) };
}

QString UnreachableText(const QString& connection)
{
    return QStringLiteral("Cannot reach the card processor at ") + connection;
}

// A call that could not be sent: nothing was done.
struct NotSent {
    QString text;
};
// A call sent whose answer never came: what the processor did is not known.
struct NoAnswer {
    QString text;
};

// Chooses the way of every call: empty sends it over the socket, a name hands it to the handler of
// SetLocalBook.
QString& LocalBookFile()
{
    static QString file;
    return file;
}

LocalBook& LocalBookHandler()
{
    static LocalBook book;
    return book;
}

// The book of this process (tests), on its file.
Reply LocalCall(const QString& file, const QString& method, const QStringList& arguments)
{
    if (!LocalBookHandler())
        throw NotSent { QStringLiteral("No card processor runs in this program") };
    return LocalBookHandler()(file, method, arguments);
}

OfficeSource& Source()
{
    static OfficeSource source;
    return source;
}

// Cards entered and not yet given to the processor: the StoreCardData arguments.
QList<QStringList>& PendingCards()
{
    // Shared by all clients: whichever sends next delivers them, oldest first.
    static QList<QStringList> cards;
    return cards;
}


// A station's vault of before the office processor stays where it is: only the office's
// operator takes it in (cardservice --adopt), so that no station writes the record. Told once.
void TellStationVault()
{
    // Stays false while there is no such file, so each later call over the socket looks again
    // until the warning has been given.
    static bool told = false;
    if (told || !QFile::exists(VaultFile()))
        return;
    told = true;
    qWarning("card processor: this station's vault of before the office's processor (%s) is not "
             "taken in by a station: the office's operator takes it in with cardservice --data "
             "DIR --adopt FILE --company ID",
        qPrintable(VaultFile()));
}

// Tells of the latest send only: cleared when a send begins, set when it ends with nothing done. A
// lost answer or a failure told by the processor leaves it false.
bool& NotSentFlag()
{
    static bool flag = false;
    return flag;
}

// The pinned certificate of the processor, as CardProcessorFingerprint gives it: hex pairs
// without separators, lower case; empty when none is set.
QByteArray PinnedFingerprint()
{
    // Brought to the form that toHex() gives a digest, as the two are compared byte for byte:
    // "AB:0F" becomes "ab0f".
    QByteArray pin = installation::Setting(QStringLiteral("CardProcessorFingerprint")).toLatin1().toLower();
    pin.replace(':', QByteArray());
    pin.replace(' ', QByteArray());
    return pin;
}

// One call over the connection: a frame of four bytes of length, then its JSON.
Reply SendToService(const Address& to, const QString& connection, const QString& method,
    const QStringList& arguments)
{
    // Asked anew for each call, so another company opened meanwhile counts from the next call on.
    // Without a source the office is empty and the call ends in the throw below.
    const Office office = Source() ? Source()() : Office {};
    if (office.company.isEmpty())
        throw NotSent { QStringLiteral("The card processor is asked for no company: open the "
                                       "company first") };
    const qint64 time = QDateTime::currentSecsSinceEpoch();
    // Two 64-bit numbers, each padded to 16 hex digits, so the length is always 32. As the sign
    // covers it, two equal calls in the same second still carry different signs.
    const QString nonce = QString::fromLatin1(
        QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0')
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0'));
    // The sign is made from the very values that stand in the other fields; a field altered here
    // but not in RequestSign's arguments would no longer match it. The time goes as a double,
    // which holds whole seconds exactly.
    const QByteArray body = QJsonDocument(QJsonObject {
        { "company", office.company },
        { "time", double(time) },
        { "nonce", nonce },
        { "sign", RequestSign(office.cardKey, office.company, method, time, nonce, arguments) },
        { "method", method },
        { "args", QJsonArray::fromStringList(arguments) },
    }).toJson(QJsonDocument::Compact);
    const QByteArray frame = Frame(body);

    // Another computer's processor is spoken to over TLS, its certificate the one pinned;
    // this computer's in plain frames unless a pin is set.
    const QByteArray pin = PinnedFingerprint();
    // Null when the host is a name. A name other than localhost therefore counts as another
    // computer, even if it resolves to this one, and needs a pin.
    const QHostAddress literal(to.host);
    const bool local = to.host.compare(u"localhost", Qt::CaseInsensitive) == 0
        || (!literal.isNull() && literal.isLoopback());
    if (!local && pin.isEmpty())
        throw NotSent { QStringLiteral("The card processor at ") + connection
            + QStringLiteral(" is on another computer and its certificate is not pinned: set "
                             "CardProcessorFingerprint in installation.ini ([Installation]) to the "
                             "fingerprint the processor printed at its start") };
    QSslSocket socket;
    // With this mode the handshake succeeds with any certificate, so the comparison with the pin
    // must stay ahead of the first write.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone); // the pin below is the check
    // Captures by reference, so the error string is read when the exception is made and not here.
    const auto unreachable = [&] {
        return NotSent { UnreachableText(connection) + QStringLiteral(": ") + socket.errorString()
            + QStringLiteral(". Start the office's card processor, or correct Payment Software IP "
                             "in Options, Credit Card Processing.") };
    };
    if (pin.isEmpty())
        socket.connectToHost(to.host, to.port);
    else
        socket.connectToHostEncrypted(to.host, to.port);
    if (!socket.waitForConnected(httpclient::ConnectTimeoutMs()))
        throw unreachable();
    // The connection standing does not mean that the handshake is done; the peer's certificate can
    // be read only after the second wait.
    if (!pin.isEmpty()) {
        if (!socket.waitForEncrypted(httpclient::ConnectTimeoutMs()))
            throw unreachable();
        if (socket.peerCertificate().digest(QCryptographicHash::Sha256).toHex() != pin)
            throw NotSent { QStringLiteral("The card processor at ") + connection
                + QStringLiteral(" is not the office's: its certificate is not the one pinned in "
                                 "CardProcessorFingerprint. Nothing was sent.") };
    }
    socket.write(frame);
    // One clock for the whole answer, not one per read: were the limit 30 seconds and 12 gone, the
    // next wait would last 18 at most, however the bytes trickle in.
    QElapsedTimer waited;
    waited.start();
    const qint64 limit = httpclient::TotalTimeoutMs();
    QByteArray received;
    // -1 until the length has arrived. The loop then runs to the body's length plus the four bytes
    // before it: a body of 10 is complete at 14.
    qint64 expected = -1;
    while (expected < 0 || received.size() < expected + 4) {
        if (socket.bytesAvailable() == 0) {
            const qint64 left = limit - waited.elapsed();
            if (left <= 0 || !socket.waitForReadyRead(int(left)))
                break;
        }
        received.append(socket.readAll());
        // The four length bytes may themselves come in pieces, so nothing is read from them before
        // all are there.
        if (expected < 0 && received.size() >= 4) {
            expected = qFromBigEndian<quint32>(received.constData());
            // The prefix can announce nearly 4 GiB; reading stops here instead of gathering that
            // much.
            if (expected > kMostReplyBytes)
                break;
        }
    }
    // The frame was already handed to the socket, so the processor may have acted on it. That
    // makes this NoAnswer and not NotSent.
    if (expected < 0 || received.size() < expected + 4)
        throw NoAnswer { QStringLiteral("The card processor at ") + connection
            + QStringLiteral(" stopped before it answered (") + socket.errorString()
            + QStringLiteral("); what it did is asked again before anything is booked") };
    const QJsonObject answer = QJsonDocument::fromJson(received.mid(4, expected)).object();
    // A refusal means that the call was not carried out, so it is reported like one that never
    // left.
    if (answer.contains(u"refused"))
        throw NotSent { QStringLiteral("The card processor refused this station: ")
            + answer.value(u"refused").toString() };
    return { answer.value(u"values").toObject(), answer.value(u"failure").toString() };
}

// The one card transaction of the stations: the dialog and the masking here, every record
// in the processor's book, the office's service or (tests) one in this process.
class ProcessorClient final : public CardTransaction {
public:
    // False stands for a call that brought no values as well as for an ok that is false or absent;
    // LastCallNotSent tells whether the call went unsent.
    bool XCArchiveVaultDelete(qint32 window, const QString& connection, QString& prompt,
        bool showProgress, bool keepOpen, QString& vaultId, QString&, QString&, QString&,
        QString&) override
    {
        QString error;
        const auto values = call(QStringLiteral("XCArchiveVaultDelete"),
            { QString::number(window), connection, prompt, Flag(showProgress), Flag(keepOpen),
                vaultId },
            error);
        return values && values->value(u"ok").toBool();
    }

    // The error comes from call() when there are no values, otherwise from the answer, where an
    // absent text reads as empty and so clears the caller's error.
    void XCArchiveVaultUpdate(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, QString& vaultId, QString& expiryYYMM,
        const QString& today, QString&, QString&, QString&, QString& error) override
    {
        if (const auto values = call(QStringLiteral("XCArchiveVaultUpdate"),
                { QString::number(window), connection, title, Flag(showProgress),
                    Flag(keepOpen), vaultId, expiryYYMM, today },
                error))
            error = text(*values, "error");
    }

    void XCArchiveVaultAdd(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& cardData, QString& expiryYYMM,
        const QString& arg8, const QString& arg9, QString& vaultId, QString& error) override
    {
        const auto values = call(QStringLiteral("XCArchiveVaultAdd"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                cardData, expiryYYMM, arg8, arg9 },
            error);
        if (!values)
            return;
        error = text(*values, "error");
        // On an error the caller's expiry and vault id keep the values they came with.
        if (error.isEmpty()) {
            expiryYYMM = text(*values, "expiryYYMM");
            vaultId = text(*values, "vaultId");
        }
    }

    void XCArchiveVaultQuery(qint32& window, const QString& connection, QString& prompt,
        bool& showProgress, bool keepOpen, QString& vaultId, const QString& arg7, QString&,
        QString& cardNumber, QString& expiryYYMM, QString& cardType, QString&,
        QString& error) override
    {
        const auto values = call(QStringLiteral("XCArchiveVaultQuery"),
            { QString::number(window), connection, prompt, Flag(showProgress), Flag(keepOpen),
                vaultId, arg7 },
            error);
        if (!values)
            return;
        error = text(*values, "error");
        // As with the add, the card outputs are written only when the answer carries no error.
        if (error.isEmpty()) {
            cardNumber = text(*values, "cardNumber");
            expiryYYMM = text(*values, "expiryYYMM");
            cardType = text(*values, "cardType");
        }
    }

    void CardEntryDialog(qint32 window, const QString& title, int arg3, int arg4, int arg5,
        bool arg6, bool arg7, bool arg8, bool arg9, QString& cardData, QString&, QString&,
        QString& cardNumber, QString& cardType, QString& expiryMonth, QString& expiryYear,
        const QString& cardName, QString&, QString&, QString&, bool& entered) override
    {
        // Recorded before the outputs are set, so cardType appears as the caller gave it and no
        // typed card data is in the record.
        Log(QStringLiteral("CardEntryDialog"),
            { QString::number(window), title, QString::number(arg3), QString::number(arg4),
                QString::number(arg5), Flag(arg6), Flag(arg7), Flag(arg8), Flag(arg9), cardType,
                cardName });
        entered = false;
        std::optional<EnteredCard> answer;
        // A queued answer goes before the presenter and is used up by one dialog. With neither of
        // them the dialog ends as not entered.
        if (!Queue().empty()) {
            answer = Queue().front();
            Queue().pop_front();
        } else if (Presenter()) {
            answer = Presenter()({ window, title, cardType, cardName });
        }
        if (!answer)
            return;
        // A card that fails the checks ends like a dialog left without one: entered stays false
        // and the other outputs are untouched.
        const std::optional<QString> kept = keep(*answer);
        if (!kept)
            return;
        const QString code = *kept;
        const QString digits = DigitsOf(answer->number);
        // The caller gets the code under which the card is held, and the masked number; later
        // calls name the card by that code.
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
        approved = false;
        const auto values = money(QStringLiteral("XCSale"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                clerk, receiptNum, token, expiryYYMM, cardData, amount, arg12, arg13, arg14,
                merchantAccount, accountType, QString::number(arg17), Flag(arg18),
                Flag(arg19) },
            result, approvalCode, approved);
        // A declined sale leaves the reference and the approved amount as the caller had them; its
        // text is in result.
        if (values && approved) {
            reference = text(*values, "reference");
            approvedAmount = text(*values, "approvedAmount");
        }
    }

    void XCReversal(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& arg8, const QString& arg9, const QString& arg10, const QString& reference,
        const QString& amount, const QString& arg13, const QString& accountType, QString& result,
        QString& approvalCode, QString&, bool& approved) override
    {
        money(QStringLiteral("XCReversal"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen),
                clerk, receiptNum, arg8, arg9, arg10, reference, amount, arg13, accountType },
            result, approvalCode, approved);
    }

    void XCVoid(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& arg10,
        const QString& amount, QString& result, QString& approvalCode, bool& approved) override
    {
        money(QStringLiteral("XCVoid"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen), clerk,
                receiptNum, token, expiryYYMM, arg10, amount },
            result, approvalCode, approved);
    }

    void XCReturn(qint32 window, const QString& connection, const QString& title, bool showProgress,
        bool keepOpen, const QString& clerk, const QString& receiptNum, const QString& token,
        const QString& expiryYYMM, const QString& arg10, const QString& amount, QString& result,
        QString& approvalCode, bool& approved) override
    {
        // A return is known by its own request: another of the same amount on the receipt is
        // a new one, this one sent again the same.
        money(QStringLiteral("XCReturn"),
            { QString::number(window), connection, title, Flag(showProgress), Flag(keepOpen), clerk,
                receiptNum, token, expiryYYMM, arg10, amount },
            result, approvalCode, approved, NewRequestKey());
    }

    Outcome XCLookup(const QString& connection, const QString& receiptNum) override
    {
        Outcome out;
        // Without values the reason is already in out.result and the other fields keep their
        // defaults.
        const auto values = call(QStringLiteral("XCLookup"), { connection, receiptNum }, out.result);
        if (!values)
            return out;
        out.answered = values->value(u"answered").toBool();
        out.seen = values->value(u"seen").toBool();
        // The amounts come as text in cents; an absent or non-numeric text gives 0, so they mean
        // something only together with answered and seen.
        out.chargedCents = text(*values, "chargedCents").toLongLong();
        out.givenBackCents = text(*values, "givenBackCents").toLongLong();
        out.saleCode = text(*values, "saleCode");
        out.saleToken = text(*values, "saleToken");
        out.givenBackCode = text(*values, "givenBackCode");
        if (!out.answered)
            out.result = text(*values, "error");
        return out;
    }

    // A card as typed: checked as the dialog checks it, then held masked for the processor
    // under a new card data code; nullopt when it is no card.
    static std::optional<QString> keep(const EnteredCard& card)
    {
        const QString digits = DigitsOf(card.number);
        const bool monthOk = QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2])$"))
                                 .match(card.expiryMonth)
                                 .hasMatch();
        const bool yearOk
            = QRegularExpression(QStringLiteral("^[0-9]{2}$")).match(card.expiryYear).hasMatch();
        // Length, check digit and expiry form are checked, but not whether the expiry has passed.
        if (digits.size() < 12 || digits.size() > 19 || !HasValidCheckDigit(digits) || !monthOk
            || !yearOk)
            return std::nullopt;
        // The full number stays here: the processor is given the masked card only, with the
        // next call that names its address (the dialog is given none).
        const QString code = NewCardId(QStringLiteral("CD"));
        // The order is that of the StoreCardData arguments. The expiry is turned to year before
        // month, so month 05 of year 27 goes as "2705". Type and name are masked too, in case a
        // number was typed there. The flag for the declining ending is worked out from the full
        // digits while they are at hand.
        PendingCards().append({ MaskCardNumber(digits), card.expiryYear + card.expiryMonth,
            MaskCardDigits(card.type), MaskCardDigits(card.name),
            digits.endsWith(QLatin1String(kDeclinedCardEnding)) ? QStringLiteral("1")
                                                                 : QStringLiteral("0"),
            code });
        // A processor in this process needs no address: the card goes in at once.
        if (!LocalBookFile().isEmpty()) {
            QString error;
            // The address only has to pass AddressOf, since a local book opens no connection. The
            // empty method delivers the pending cards and nothing else.
            if (!send(QStringLiteral("IP|127.0.0.1|1"), {}, {}, error))
                return std::nullopt;
        }
        return code;
    }

private:
    static QString text(const QJsonObject& values, const char* key)
    {
        return values.value(QLatin1String(key)).toString();
    }

    // The call recorded, then made; nullopt with the error text when it could not be.
    static std::optional<QJsonObject> call(
        const QString& method, const QStringList& arguments, QString& error)
    {
        // Recorded before sending, so calls that fail are in the record as well.
        Log(method, arguments);
        // XCLookup has its connection first, the other calls after the window. An index past the
        // end gives an empty text, which send() turns away as unreachable.
        return send(arguments.value(method == u"XCLookup" ? 0 : 1), method, arguments, error);
    }

    // Sends the cards entered since, then the call (none when method is empty).
    static std::optional<QJsonObject> send(const QString& connection, const QString& method,
        const QStringList& arguments, QString& error, bool moneyCall = false)
    {
        // Cleared first, so that an earlier call's outcome is not taken for this one's.
        NotSentFlag() = false;
        const std::optional<Address> address = AddressOf(connection);
        if (!address) {
            error = UnreachableText(connection);
            NotSentFlag() = true;
            return std::nullopt;
        }
        const QString local = LocalBookFile();
        // One way for cards and calls alike, so a card and the call that names it reach the same
        // processor.
        const auto transport = [&](const QString& m, const QStringList& a) {
            return local.isEmpty() ? SendToService(*address, connection, m, a)
                                   : LocalCall(local, m, a);
        };
        Reply reply;
        try {
            if (local.isEmpty())
                TellStationVault();
            // The cards go ahead of the call because it may name one of them by its code. A card
            // leaves the list only once an answer came, refusing or not; if the transport throws,
            // it stays first and goes out again, under the same code, with the next call.
            while (!PendingCards().isEmpty()) {
                const Reply stored = transport(QStringLiteral("StoreCardData"), PendingCards().first());
                // Not kept: a later call naming that card is told there is no such card.
                if (!stored.failure.isEmpty() || stored.values.contains(u"error"))
                    qWarning("card processor: the card entered is not kept: %s",
                        qPrintable(stored.failure + stored.values.value(u"error").toString()));
                PendingCards().removeFirst();
            }
            if (method.isEmpty())
                return QJsonObject {};
            reply = transport(method, arguments);
            // Busy means the call was not taken up, so it joins the unsent ones through the
            // handler below.
            if (reply.busy)
                throw NotSent { QStringLiteral("The card processor refused this station: ") + reply.failure };
        } catch (const NotSent& failed) {
            error = failed.text;
            NotSentFlag() = true;
            return std::nullopt;
        } catch (const NoAnswer& failed) {
            // For money a lost answer must not look like an ordinary error return: the exception
            // makes the caller find out what happened before it books. Other calls just hand back
            // the text.
            if (moneyCall)
                throw ProcessorError(failed.text.toStdString());
            error = failed.text;
            return std::nullopt;
        }
        // A failure reported by the processor is thrown for every method, so callers must be ready
        // for ProcessorError besides an error text.
        if (!reply.failure.isEmpty())
            throw ProcessorError(reply.failure.toStdString());
        return reply.values;
    }

    // A sale, reversal, void or return: what the processor answered, its approval.
    // The key of a request, sent after its arguments (the record of calls shows the
    // interface's): letters only, so that no masking of card-like digits touches it.
    static QString NewRequestKey()
    {
        // 26 letters drawn from 26 give about 122 random bits, so two returns practically never
        // share a key.
        QString key;
        for (int i = 0; i < 26; ++i)
            key.append(QChar(u'a' + QRandomGenerator::system()->bounded(26)));
        return key;
    }

    static std::optional<QJsonObject> money(const QString& method, const QStringList& arguments,
        QString& result, QString& approvalCode, bool& approved, const QString& request = {})
    {
        Log(method, arguments);
        approved = false;
        // result takes the error text when the call brought no values. The request key goes last,
        // after the recorded arguments, so the positions of the others do not shift.
        const auto values = send(arguments.value(1), method,
            request.isEmpty() ? arguments : arguments + QStringList { request }, result, true);
        if (!values)
            return values;
        result = text(*values, "result");
        // An absent approved reads as false. The approval code is written only on approval,
        // whereas result holds the processor's text either way.
        approved = values->value(u"approved").toBool();
        if (approved)
            approvalCode = text(*values, "approvalCode");
        return values;
    }
};

bool& Installed()
{
    static bool installed = true;
    return installed;
}

} // namespace

// Same checks and same pending list as the dialog, but without a dialog and without an entry in
// the record.
std::optional<QString> KeepTypedCard(const EnteredCard& card)
{
    return ProcessorClient::keep(card);
}

// Speaks of the latest send of the whole process, so ask right after the call in question; keeping
// a card with a local book is a send too.
bool LastCallNotSent()
{
    return NotSentFlag();
}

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

// Returns a copy, so calls made later do not change a list already fetched.
QList<Call> Calls()
{
    return Record();
}

// Also drops dialog answers not yet used; the presenter and the cards waiting for the processor
// stay.
void ClearCalls()
{
    Record().clear();
    Queue().clear();
}

void SetLocalBook(LocalBook book)
{
    LocalBookHandler() = std::move(book);
}

void UseLocalBook(const QString& file)
{
    LocalBookFile() = file;
}

void SetOfficeSource(OfficeSource source)
{
    Source() = std::move(source);
}

QString VaultFile()
{
    return programfolder::Path(QStringLiteral("CardVault.db"));
}

// Masks each run of 12 or more digits inside a longer text and leaves the rest alone: "ref 1234
// 5678 9012 x" becomes "ref XXXX XXXX 9012 x". A run has no upper length, so two numbers with a
// single blank between them are masked as one.
QString MaskCardDigits(const QString& text)
{
    // A digit of any script (full-width too) counts by its value; up to three blanks or
    // punctuation marks may stand between two digits of one run; a letter ends it.
    QString out;
    qsizetype from = 0; // text before this is in out
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i; // one past the run's last digit
        QString digits;
        for (qsizetype j = i; j < text.size();) {
            if (text.at(j).isDigit()) {
                digits.append(QChar(u'0' + text.at(j).digitValue()));
                end = ++j;
                continue;
            }
            // Looks over at most three separators. Unless a digit follows, the run ends at its
            // last digit and the separators remain ordinary text.
            qsizetype gap = j;
            while (gap < text.size() && gap - j < 3 && (text.at(gap).isSpace() || text.at(gap).isPunct()))
                ++gap;
            if (gap == j || gap >= text.size() || !text.at(gap).isDigit())
                break;
            j = gap;
        }
        // Goes on right after the last digit. The run holds at least one, so the scan always
        // advances.
        i = end;
        // A short run needs no copying: from has not moved, so the next piece copied takes it
        // along.
        if (digits.size() < 12)
            continue;
        out += text.mid(from, start - from);
        out += MaskCardNumber(digits);
        from = end;
    }
    // A masked run ends past position 0, so 0 means that nothing was masked and the text goes back
    // unchanged.
    return from == 0 ? text : out + text.mid(from);
}

// The prefix and 15 random digits. The letters of a prefix such as CD also keep MaskedArgument
// from taking the id for a card number.
QString NewCardId(const QString& prefix)
{
    QString id = prefix;
    for (int i = 0; i < 15; ++i)
        id.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return id;
}

// An HMAC-SHA256 in lower-case hex. The newlines keep neighbouring fields apart, so "ab" and "c"
// do not sign like "a" and "bc"; the JSON array does the same for the arguments. Whoever checks
// the sign must build these bytes exactly. The key is lower-cased first, so its letter case makes
// no difference.
QString RequestSign(const QString& signature, const QString& company, const QString& method,
    qint64 time, const QString& nonce, const QStringList& arguments)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, signature.toLower().toUtf8());
    code.addData(company.toUtf8() + '\n' + method.toUtf8() + '\n' + QByteArray::number(time) + '\n'
        + nonce.toUtf8() + '\n');
    code.addData(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(code.result().toHex());
}

bool SameSign(const QString& a, const QString& b)
{
    const QByteArray x = a.toLatin1();
    const QByteArray y = b.toLatin1();
    if (x.size() != y.size() || x.isEmpty())
        return false;
    // Gathers the differences over the full length instead of stopping at the first, so the time
    // taken does not tell where two signs part. Two empty signs were already turned away above.
    unsigned char differ = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        differ |= static_cast<unsigned char>(x[i] ^ y[i]);
    return differ == 0;
}

// The length is big-endian and does not count itself: a body of 5 bytes becomes 00 00 00 05 and
// the body, 9 bytes in all.
QByteArray Frame(const QByteArray& body)
{
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// Shows the last four digits; the hidden ones are rounded up to full groups. 16 digits give (16 -
// 4 + 3) / 4 = 3 groups, and so do 13 to 15, so the mask does not tell the exact length. Below
// five digits all are hidden, as the last four would be nearly the whole number.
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

// The Luhn check: from the right, every second digit is doubled, less 9 when above 9, and the sum
// must end in 0. For 59 that is 9 + (10 - 9) = 10, which passes. No digits at all would sum to 0,
// hence the early false.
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

// Null when card software counts as not installed or the id is another one, so callers must test
// the result. Each call makes a new client, but all of them share the record, the pending cards
// and the flags above.
std::shared_ptr<CardTransaction> CreateCardTransaction(const QString& progId)
{
    if (cardprocessor::Installed()
        && progId.compare(QLatin1String(kXChargeProgId), Qt::CaseInsensitive) == 0)
        return std::make_shared<cardprocessor::ProcessorClient>();
    return nullptr;
}

// What a card transaction without a lookup of its own answers: only the reason is set, the other
// fields keep their defaults.
CardTransaction::Outcome CardTransaction::XCLookup(const QString&, const QString&)
{
    Outcome out;
    out.result = QStringLiteral("The card software cannot look up a transaction");
    return out;
}
