#include "mailtls.h"

#include "installation.h"

void RequireMailTls(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile
        = installation::Value(QStringLiteral("Installation"), QStringLiteral("MailCAFile"))
              .toString()
              .toLocal8Bit();
    // The company's own CA comes on top of the system's, not in their place; curl keeps
    // copies of both names.
    if (!caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
}
