#pragma once
// The FTP accounts that the installation settings hold.
#include "ftpsession.h"

// The maker's download account of the updater and the web-import set-up: UpdateFtpHost
// (host or host:port), UpdateFtpUser, UpdateFtpPassword (scrambled under MailScrambleKey, or
// under MailScrambleKeyPrevious where UpdateFtpPasswordKey says so: set before the
// installation made its own key).
FtpAccount UpdateFtpAccount();
