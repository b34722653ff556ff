#pragma once
// Login passwords as stored in UserMaster, shared by the stations and the data service
// (which folds duplicate users by whether they still hold a shipped password).
#include <QString>
#include <QStringList>

// The stored form of a login password: "pbkdf2$<iterations>$<salt hex>$<hash hex>",
// PBKDF2-HMAC-SHA256 with a fresh random salt each time.
QString HashPassword(const QString& password);
// True when the typed password hashes to the stored form; never for an empty password
// or a stored value of another form.
bool VerifyPassword(const QString& password, const QString& stored);

// The administrator passwords an installation starts with (the initial password and the
// first-run marker, as shipped and as configured): a stored one was never changed.
QStringList ShippedAdminPasswords();
bool HoldsShippedPassword(const QString& stored);
// True for a typed password that every installation is shipped with (the first
// administrator password and the first-run marker as shipped, which the README names): a
// login with it is made to change it, and no one may choose it. An office's own first
// password, made at random by its first start, is not one.
bool IsShippedPassword(const QString& password);
