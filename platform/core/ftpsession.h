#pragma once
// FTP for every program: the updater's and the web-import set-up's downloads from the maker,
// the invoice upload and its delete on the company's server. One session is one login;
// transfers are binary, in active mode, as the servers of the system expect.
#include <QByteArray>
#include <QString>

// host is "host" or "host:port" (default port 21).
struct FtpAccount {
    QString host;
    QString user;
    QString password;
};

class FtpSession {
public:
    FtpSession() = default;
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Logs in; false when the server cannot be reached or refuses the account.
    bool Connect(const FtpAccount& account);
    // Remote paths are relative to the login folder, "/" between their parts. A path with
    // a line break or NUL is refused, so no path can add a command of its own.

    // Fetches a remote file into localPath, replacing it only once the whole file has
    // arrived: a failed transfer leaves localPath as it was.
    bool GetFile(const QString& remotePath, const QString& localPath);
    // Stores a local file under remotePath, replacing a remote file of that name.
    bool PutFile(const QString& localPath, const QString& remotePath);
    bool DeleteFile(const QString& remotePath);
    // Creates one folder (its parent must exist); false when it exists already.
    bool MakeDirectory(const QString& remotePath);
    void Close();
    bool isConnected() const { return m_curl != nullptr; }

private:
    QByteArray address(const QString& remotePath) const;
    bool command(const QByteArray& line);
    void* m_curl = nullptr;
    FtpAccount m_account;
};
