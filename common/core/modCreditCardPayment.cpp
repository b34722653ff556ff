#include "modCreditCardPayment.h"

#include "ansi.h"
#include "cardseal.h"
#include "installation.h"
#include "vbruntime.h"

#include <QDebug>
#include <utility>

namespace {

QString Shifted(const QString& text, const QString& key, int direction)
{
    // Character by character, so that upper-casing never changes the key's length.
    QByteArray k;
    for (QChar ch : key)
        k += char(ansi::ByteOf(ch.toUpper()));
    const qsizetype length = k.size();
    if (length == 0)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Character i (counted from 1) pairs with key character (i mod L) + 1.
        const int c = ansi::ByteOf(text[i]);
        const int shift = static_cast<unsigned char>(k[(i + 1) % length]);
        out += ansi::CharOf(static_cast<unsigned char>((c + direction * shift + 256) % 256));
    }
    return out;
}

} // namespace

QString ScrambleText(const QString& text, const QString& key)
{
    return Shifted(text, key, 1);
}
QString UnscrambleText(const QString& text, const QString& key)
{
    return Shifted(text, key, -1);
}

QString CardScrambleKey()
{
    return installation::Setting(QStringLiteral("CardScrambleKey"));
}
QString MailScrambleKey()
{
    return installation::Setting(QStringLiteral("MailScrambleKey"));
}

namespace {

QString PreviousOr(const char* previous, const QString& key)
{
    const QString before = installation::Setting(QString::fromLatin1(previous));
    return before.isEmpty() ? key : before;
}

} // namespace

QString LegacyCardScrambleKey()
{
    return PreviousOr("CardScrambleKeyPrevious", CardScrambleKey());
}
QString LegacyMailScrambleKey()
{
    return PreviousOr("MailScrambleKeyPrevious", MailScrambleKey());
}

QString ProtectCardText(const QString& clear)
{
    // Blanks scrambled are the key's own characters shifted by one: no card is stored empty.
    if (clear.trimmed().isEmpty())
        return {};
    return cardseal::Seal(clear, CardScrambleKey());
}

QString ReadCardText(const QString& stored)
{
    if (!cardseal::IsSealed(stored))
        return UnscrambleText(stored, LegacyCardScrambleKey());
    if (const auto clear = cardseal::Open(stored, CardScrambleKey()))
        return *clear;
    // Sealed before the office's key replaced the one it had.
    const QString legacy = LegacyCardScrambleKey();
    if (legacy != CardScrambleKey())
        if (const auto clear = cardseal::Open(stored, legacy))
            return *clear;
    // Said once: a station whose card key is not the office's shows every card blank.
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning().noquote() << "A card field does not open under this station's "
                                "CardScrambleKey: it reads as blank. The station needs the "
                                "office's key.";
    return {};
}

QString ReadAccountCardText(const QString& stored)
{
    QString bare = stored;
    bare.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (bare.isEmpty() || vb::IsNumeric(bare))
        return stored;
    return ReadCardText(stored);
}

QString ReadReservationCardField(const QString& stored)
{
    for (QChar ch : stored)
        if (ch != QLatin1Char(' ') && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
            return ReadCardText(stored);
    return stored;
}

QString ReservationCardClear(const QString& number, const QString& expiry)
{
    return number.leftJustified(kCardNumberWidth, QLatin1Char(' '), true) + expiry;
}

QString ProtectReservationCard(const QString& clear)
{
    return ProtectCardText(clear);
}
