#pragma once
// A real FTP server on loopback for transfer tests: Debian's pyftpdlib (ftpserver.py),
// started by the test. It serves root() to a read-only and a writable account:
//
//     FtpServerFixture ftp;
//     QVERIFY(ftp.start());
//     FtpSession session;
//     QVERIFY(session.Connect(ftp.writer()));
//
// A file whose name ends in ".cut" breaks off halfway through a download. The destructor
// stops the server.
#include "ftpsession.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class FtpServerFixture {
public:
    FtpServerFixture() = default;
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    // False, with a qWarning, when the server does not come up.
    bool start();
    quint16 port() const { return m_port; }
    // The served folder.
    QString root() const { return m_root.path(); }
    // A file under root(), with its folders created.
    QString path(const QString& relative) const;
    FtpAccount reader() const;
    FtpAccount writer() const;

private:
    QString host() const;
    QProcess m_process;
    QTemporaryDir m_root;
    quint16 m_port = 0;
};
