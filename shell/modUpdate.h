#pragma once
// The auto-updater's rules and transports: the version list, version order, the maker's
// FTP download account, the detached signatures of the installers and the script that
// runs them once the program has ended.
#include <QDate>
#include <QString>
#include <QStringList>

// "2.05.00.07" for major 2, minor 5, revision 7.
QString OwnVersionText(int major, int minor, int revision);
// The own version of a build version text such as "2016.1.0.13" (major.minor.build.revision).
QString OwnVersionText(const QString& buildVersion);

// Orders versions field by field as numbers, so "10.00.00.00" follows "9.99.00.99";
// a missing field counts as 0. Negative, 0 or positive.
int CompareVersions(const QString& a, const QString& b);

struct VersionListCheck {
    QString latest = QStringLiteral("0000.00.00.00");
    QStringList installers; // file names of the versions newer than the own one, in list order
};
// Reads the list's lines as pairs (version, installer). Empty lines at the end, as a
// trailing line break leaves them, are not a pair.
VersionListCheck ReadVersionList(const QStringList& lines, const QString& ownVersion);

// The script that finishes an update: a pause while the program ends, each installer in
// turn, then the program again. Paths are quoted for the POSIX shell.
QStringList UpdateScriptLines(const QStringList& installerPaths, const QString& programPath);
QString ShellQuote(const QString& text);

// "M/D/YYYY" without leading zeros, as LastAutoUpdate holds it.
QString LastAutoUpdateText(const QDate& day);

// True only when signatureFile holds a valid Ed25519 signature of file's bytes under the
// public key, given as 64 hexadecimal digits of the raw 32-byte key.
bool VerifyInstallerSignature(
    const QString& file, const QString& signatureFile, const QString& publicKeyHex);

// The maker's download account, from the installation settings: UpdateFtpHost (host or
// host:port, default port 21), UpdateFtpUser, UpdateFtpPassword (scrambled under
// MailScrambleKey).
struct FtpAccount {
    QString host;
    QString user;
    QString password;
};
FtpAccount UpdateFtpAccount();
// The maker's web server for the version list and history page: ServiceScheme and
// UpdateWebHost, or ServiceHost when that is empty.
QString UpdateWebBase();
// The public key installers must be signed with: UpdatePublicKey.
QString UpdatePublicKey();

// One FTP session with the download account: binary transfers in active mode, as the
// maker's server expects.
class FtpSession {
public:
    FtpSession() = default;
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Logs in; false when the server cannot be reached or refuses the account.
    bool Connect(const FtpAccount& account);
    // Fetches a remote path (relative to the login folder) into localPath, replacing it.
    // False, and no local file left behind, on failure.
    bool GetFile(const QString& remotePath, const QString& localPath);
    void Close();
    bool isConnected() const { return m_curl != nullptr; }

private:
    QByteArray address(const QString& remotePath) const;
    void* m_curl = nullptr;
    FtpAccount m_account;
};
