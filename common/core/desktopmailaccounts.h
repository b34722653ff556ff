#pragma once
// The mail accounts the desktop mail program registered for the user, read from the
// registry (the profile's account store, else the older account manager), for the mail
// windows to copy an account's settings from. Missing keys or values add nothing.
#include <QList>
#include <QString>

struct DesktopMailAccount {
    QString accountName;
    QString displayName;
    QString email;
    QString smtpServer;
    QString auth; // as stored: 0 or 1 in the profile store, the secure-connection flag in the older one
    QString userName;
    QString port;
    QString ssl;
};

QList<DesktopMailAccount> DesktopMailAccounts();
