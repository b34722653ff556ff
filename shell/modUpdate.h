#pragma once
// The auto-updater's rules: the version list, version order, the maker's web server and
// signing key, and the script that runs the installers once the program has ended. The
// downloads go through FtpSession (ftpsession.h) with UpdateFtpAccount (ftpaccounts.h),
// and each installer through VerifyInstallerSignature (makersignature.h).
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

// The maker's web server for the version list and history page: ServiceScheme and
// UpdateWebHost, or ServiceHost when that is empty.
QString UpdateWebBase();
