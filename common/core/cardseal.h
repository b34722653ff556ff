#pragma once
// The sealed form of a card's number, expiry and the other card columns: AES-256-GCM under a
// key derived from the office's card key (HKDF-SHA256), a fresh random nonce each time, so a
// row read without the office's key gives nothing of the card away, and a changed row does
// not open. The stored text is kSealPrefix, the key's mark (KeyMark, so the rows sealed
// under another key are found by their first characters), and base64 of nonce, sealed
// text and tag.
//
// The prefix starts with a character that no scrambled text can hold (the scrambler writes
// Windows-1252 characters only), so an older, scrambled row is never taken for a sealed one.
#include <QString>
#include <optional>

namespace cardseal {

inline const QString kSealPrefix = QStringLiteral("\u25C6" "1");

bool IsSealed(QStringView stored);
// What every value sealed under the key starts with.
QString SealedStart(const QString& officeKey);

// The sealed form of clear under the office's key; empty when the key is empty or no random
// nonce could be had (nothing is ever stored in the clear in its place).
QString Seal(const QString& clear, const QString& officeKey);
// The clear text back; nothing when stored is not sealed, was changed, or was sealed under
// another key.
std::optional<QString> Open(const QString& stored, const QString& officeKey);

// A short, one-way mark of a key (8 hexadecimal digits): the company's record of it tells a
// later start whether its rows need sealing again; empty for an empty key.
QString KeyMark(const QString& officeKey);

} // namespace cardseal
