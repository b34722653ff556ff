#include "ftpaccounts.h"

#include "installation.h"
#include "modCreditCardPayment.h"

FtpAccount UpdateFtpAccount()
{
    FtpAccount account;
    account.host = installation::Setting(QStringLiteral("UpdateFtpHost")).trimmed();
    account.user = installation::Setting(QStringLiteral("UpdateFtpUser"));
    account.password = UnscrambleText(
        installation::Setting(QStringLiteral("UpdateFtpPassword")), MailScrambleKey());
    return account;
}
