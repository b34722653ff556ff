#pragma once
// The cipher of the stored mailbox password: AES-256-GCM under a random key of this
// installation, kept in the user's configuration folder (tavelle/cipher.key, mode 0600)
// and made on the first encipher. The stored form is base64 of nonce, text and tag, so a
// password never lies in a settings file in the clear.
#include <QString>

// The stored form of text; "" when no key could be made or read (*error says why).
QString Encipher(const QString& text, QString* error = nullptr);
// The text back; "" for an empty stored form, and "" with a logged warning for a form that
// does not decipher under this installation's key (changed, cut, another installation's).
QString Decipher(const QString& stored);

// Where the key is kept.
QString CipherKeyFile();
