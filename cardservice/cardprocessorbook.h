#pragma once
// The card processor's own record: the vault, the entered cards' data, the sales, voids and
// returns, for every company in one SQLite file. The office's processor service keeps one;
// a test may run one in its own process (cardprocessor::UseLocalBook). Never a full card
// number: the cards are held masked ("XXXX XXXX XXXX 1111"). The rules of the stand-in
// are those of platform/core's cardprocessor.h, whose client the stations hold.
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "cardprocessor.h"
#include "sqlitedb.h"

namespace cardprocessor {

// What an old station vault handed to the book gave: rows taken, rows the book held already,
// rows left out; one line for each taken or left out (masked); error: nothing was taken.
struct AdoptReport {
    int taken = 0;
    int held = 0;
    int skipped = 0;
    bool already = false; // the same rows were taken before
    QStringList lines;
    QString error;
};

enum class NonceVerdict { New, Seen, TooOld, NotRecorded };

// The longest a call waits for another program's write on the file, before it is told the
// record is busy (nothing done).
inline constexpr int kMostBusyMs = 250;

class Book {
public:
    // The file is made on first use, 0600.
    explicit Book(QString file);
    // One call of a company: the method and its arguments as the interface orders them (as
    // cardprocessor::Calls() records them), or "StoreCardData" (masked number, expiry YYMM,
    // type, name, "1" when declined, the code the station gave it) after a card entry. A
    // call too short for its method, an unknown method, any text: a failure, never a crash.
    // Card-like digits of any argument but a token are masked before anything is kept.
    Reply handle(const QString& company, const QString& method, const QStringList& arguments);
    // The rows of a station's vault of before the office processor (StationVaultRows),
    // under a company: the operator's command, never a station's call.
    AdoptReport adopt(const QString& company, const QString& rows);
    // The file open (WAL, 0600) and its tables made; else false with the reason.
    bool open(QString& error);
    // A company's request nonce of a request made at time (seconds since 1970) whose clock may
    // be skewSeconds off: new the first time, seen after, as long as a request of its time
    // could be taken; too old when its time is past what the record keeps (it could be one
    // forgotten); not recorded when the record could not be read or written (busy).
    NonceVerdict takeNonce(const QString& company, const QString& nonce, qint64 time, qint64 skewSeconds);

private:
    static int whileBusy(void* book, int count);
    void startCall();

    QString m_file;
    SqliteDb m_db;
    QElapsedTimer m_busyUntil;
    qint64 m_busyFor = 0;
    qint64 m_latestNonce = 0; // the latest request time whose nonce was taken
};

// A company id the processor takes: 1 to 64 letters, digits, "-" and "_", and nothing a
// card number could be read in (it is kept in every row of the company).
bool IsCompanyId(const QString& company);

// The rows of a station's vault file of before the office processor, as "Adopt" takes them;
// empty when the file holds none; nullopt when it cannot be read whole.
std::optional<QString> StationVaultRows(const QString& file);

} // namespace cardprocessor
