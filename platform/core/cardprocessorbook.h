#pragma once
// The card processor's own record: the vault, the entered cards' data, the sales, voids and
// returns, for every company in one SQLite file. The office's processor service keeps one;
// a test may run one in its own process (cardprocessor::UseLocalBook). Never a full card
// number: the cards are held masked ("XXXX XXXX XXXX 1111"). The rules of the stand-in
// are those of cardprocessor.h.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "sqlitedb.h"

namespace cardprocessor {

// What one call gave back: the values of its out arguments by name, or (failure not
// empty) a run-time failure of the processor, which the station raises as ProcessorError.
struct Reply {
    QJsonObject values;
    QString failure;
};

class Book {
public:
    // The file is made on first use, 0600.
    explicit Book(QString file);
    // One call of a company: the method and its arguments as the interface orders them (as
    // cardprocessor::Calls() records them), or "StoreCardData" (masked number, expiry YYMM,
    // type, name, "1" when declined, the code the station gave it) after a card entry, or "Adopt" (one JSON array text
    // of the rows of a station's vault of before the office processor). A call too short
    // for its method, an unknown method, any text: a failure, never a crash.
    Reply handle(const QString& company, const QString& method, const QStringList& arguments);
    // The file open and its tables made; else false with the reason.
    bool open(QString& error);

private:
    QString m_file;
    SqliteDb m_db;
};

// A new vault id ("V") or card data code ("CD"): the prefix and 15 random digits.
QString NewCardId(const QString& prefix);

// The rows of a station's vault file of before the office processor, as "Adopt" takes them;
// empty when the file holds none; nullopt when it cannot be read whole.
std::optional<QString> StationVaultRows(const QString& file);

// A message as the office processor's connection carries it: four bytes of its length (big
// endian), then the message.
QByteArray Frame(const QByteArray& body);

} // namespace cardprocessor
