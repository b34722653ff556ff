#include "ftpaccounts.h"

#include "installation.h"
#include "modCreditCardPayment.h"

FtpAccount UpdateFtpAccount()
{
    FtpAccount account;
    account.host = installation::Setting(QStringLiteral("UpdateFtpHost")).trimmed();
    account.user = installation::Setting(QStringLiteral("UpdateFtpUser"));
    // A password set before the installation made its own mail key is still scrambled under
    // the key it had then, which UpdateFtpPasswordKey names.
    const bool underPrevious = installation::Setting(QStringLiteral("UpdateFtpPasswordKey"))
        == QLatin1String("MailScrambleKeyPrevious");
    account.password = UnscrambleText(installation::Setting(QStringLiteral("UpdateFtpPassword")),
        underPrevious ? installation::PreviousScrambleKey(QStringLiteral("MailScrambleKey"))
                      : MailScrambleKey());
    return account;
}
