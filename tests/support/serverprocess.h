#pragma once
// The test servers that run as programs of their own (SMTP, FTP) print their port first.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts the program, its standard error going to the test's, and returns the first line
// it prints, trimmed; empty, with a qWarning naming the server, when it does not start or
// print within ten seconds.
QByteArray StartServerProcess(
    QProcess& process, const QString& program, const QStringList& arguments, const char* server);

// A self-signed certificate for localhost and 127.0.0.1 (PEM), made by openssl for the
// servers that speak TLS; false, with a qWarning, when openssl fails.
bool MakeTestCertificate(const QString& certFile, const QString& keyFile);
