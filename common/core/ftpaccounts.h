#pragma once
// The FTP accounts that the installation settings hold.
#include "ftpsession.h"

// The maker's download account of the updater and the web-import set-up: UpdateFtpHost
// (host or host:port), UpdateFtpUser, UpdateFtpPassword (scrambled under MailScrambleKey).
FtpAccount UpdateFtpAccount();
