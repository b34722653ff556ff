#pragma once
// TLS of the mail connections (SMTP out, POP3 in): required, with the server checked
// against the system's CAs and the company's own CA of [Installation] MailCAFile.
#include <curl/curl.h>

void RequireMailTls(CURL* curl);
