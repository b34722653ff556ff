#pragma once
// HTTP GETs on libcurl, one at a time or a few side by side, for the data service client
// and the maker's pages.
// The caller's thread waits for the reply but keeps its windows painting: it processes
// every event except user input, so a dead network never freezes the program and no
// click starts a second request. The user agent is ServiceUserAgent; redirects are
// followed; the proxy comes from the environment (http_proxy, https_proxy, no_proxy).
// Time-outs are [Installation] ServiceConnectTimeout and ServiceTimeout, in seconds.
// The office's data service (the host of ServiceHost) is asked over plain HTTP on this
// computer's loopback only; on another computer over HTTPS, its public key the one pinned in
// DataServicePin ("sha256//...", libcurl's CURLOPT_PINNEDPUBLICKEY: the pin is the check, its
// own certificate is signed by no authority), the connection kept for the next request.
// Otherwise the request fails, saying why, and nothing is sent.
#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QStringList>

#include <vector>

namespace httpclient {

enum class Outcome {
    Ok, // a reply came, whatever its HTTP status
    Failed, // nothing read: no connection, no name, time-out
    Busy, // refused: another request of this thread is still waiting
};

struct Response {
    Outcome outcome = Outcome::Failed;
    int status = 0; // the HTTP status of the final reply; 0 without a reply
    QByteArray body; // the body as received, also of an error page
    QByteArray contentType; // the reply's Content-Type, as sent
    QString error; // why nothing was read
    bool sent = false; // whether the request left the station (not when refused at connect)
    // Refused by this station's own rules for the data service (plain HTTP off loopback, no
    // pin, another certificate): error says what to set.
    bool refusedHere = false;
    // The reply began and was broken off before its end (the peer closed or failed midway).
    bool cutShort = false;
};

// How the characters of an address beyond ASCII travel: Windows-1252 to the peers of old
// (the maker's pages), UTF-8 to the data service's statement page, which the request tells
// so, and to the SMS gateway, whose values are percent-escaped UTF-8.
enum class AddressText { Windows1252, Utf8 };

// Fetches the address. An HTTP error page is a reply like any other.
Response Get(const QString& address);
// The same with its own time-out for the whole transfer, in milliseconds.
Response Get(const QString& address, int totalMs, AddressText text = AddressText::Windows1252);
// The addresses fetched side by side, one transfer each, waited for together; the
// responses in the addresses' order.
std::vector<Response> GetTogether(
    const QStringList& addresses, int totalMs, AddressText text = AddressText::Windows1252);

// The body as text: UTF-8 where the Content-Type names that charset, else Windows-1252.
QString BodyText(const Response& response);
// Whether the Content-Type names UTF-8, so BodyText is QString::fromUtf8 of the body.
bool IsUtf8Body(const Response& response);

// Whether a request of this thread is waiting for its reply.
bool IsBusy();
// While an earlier request of this thread waits, lets events of these kinds through (the
// windows paint), for at most the total time-out of a request.
void WaitWhileBusy(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Whether a connection to the address's host and port can be opened now (within the
// connect time-out); nothing is sent.
bool CheckConnection(const QString& address);

// The address as bytes curl accepts: characters that may not stand in an address (the
// space, quotes, "<", ">", "[", "]", "|", controls, bytes above 127 in the text's form)
// after the host are percent-escaped. "%" stays, so escapes already made are kept.
QByteArray TransportAddress(
    const QString& address, AddressText text = AddressText::Windows1252);

// The time-outs in milliseconds, from the installation settings.
int ConnectTimeoutMs();
int TotalTimeoutMs();

} // namespace httpclient
