#pragma once
// AES-256-GCM of a short text under a 32-byte key: a fresh random nonce each time, the sealed
// form nonce, text and tag in one byte array. What the stored passwords and the sealed card
// columns are made of.
#include <QByteArray>
#include <optional>

namespace aesgcm {

inline constexpr int kKeyBytes = 32;

// The sealed form of clear; nothing when the key is not 32 bytes or no nonce could be had.
std::optional<QByteArray> Seal(const QByteArray& key, const QByteArray& clear);
// The clear bytes back; nothing when sealed was cut, changed or sealed under another key.
std::optional<QByteArray> Open(const QByteArray& key, const QByteArray& sealed);

} // namespace aesgcm
