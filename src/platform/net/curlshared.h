// What the libcurl clients of this folder share: the one-time library set-up,
// the wiping of buffers that held a secret, one exchange with a server under
// verified TLS, and the failures every client names alike.
#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// libcurl is opened the first time a client of this folder calls it, not when
// the program starts: it brings a dozen shared libraries (TLS, LDAP, SSH ...)
// that a program sending nothing never needs. The clients call it by its own
// names; these stand in for them (curlshared.cpp). Without the library every
// exchange fails as one for which no handle can be made.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#undef curl_share_setopt
#define curl_global_init net::detail::lazyCurlGlobalInit
#define curl_easy_init net::detail::lazyCurlEasyInit
#define curl_easy_setopt net::detail::lazyCurlEasySetopt
#define curl_easy_perform net::detail::lazyCurlEasyPerform
#define curl_easy_cleanup net::detail::lazyCurlEasyCleanup
#define curl_easy_getinfo net::detail::lazyCurlEasyGetinfo
#define curl_easy_strerror net::detail::lazyCurlEasyStrerror
#define curl_share_init net::detail::lazyCurlShareInit
#define curl_share_setopt net::detail::lazyCurlShareSetopt
#define curl_share_cleanup net::detail::lazyCurlShareCleanup
#define curl_slist_append net::detail::lazyCurlSlistAppend
#define curl_slist_free_all net::detail::lazyCurlSlistFreeAll

namespace net::detail {

CURLcode lazyCurlGlobalInit(long flags);
CURL* lazyCurlEasyInit();
CURLcode lazyCurlEasySetopt(CURL* curl, CURLoption option, ...);
CURLcode lazyCurlEasyPerform(CURL* curl);
void lazyCurlEasyCleanup(CURL* curl);
CURLcode lazyCurlEasyGetinfo(CURL* curl, CURLINFO info, ...);
const char* lazyCurlEasyStrerror(CURLcode code);
CURLSH* lazyCurlShareInit();
CURLSHcode lazyCurlShareSetopt(CURLSH* share, CURLSHoption option, ...);
CURLSHcode lazyCurlShareCleanup(CURLSH* share);
curl_slist* lazyCurlSlistAppend(curl_slist* list, const char* text);
void lazyCurlSlistFreeAll(curl_slist* list);
// Whether libcurl could be opened (opens it when not tried yet).
bool curlAvailable();

// Initialises libcurl once per process.
void ensureCurl();

// Overwrites a byte buffer that held a secret, then empties it.
void wipe(QByteArray& b);

// One exchange: where to, over which protocols, how the link is secured and
// who logs in. The credentials are wiped when the exchange is over.
struct CurlExchange {
    QByteArray url;
    const char* protocols = "";
    long connectTimeoutSeconds = 0;
    long useSsl = CURLUSESSL_ALL;  // CURLUSESSL_ALL, or CURLUSESSL_TRY where plain is allowed
    QByteArray caFile;             // certificates to trust instead of the system's
    bool login = true;             // send the user name and password
    QByteArray user;
    QByteArray password;
    // A server that sends nothing and takes nothing for this long ends the
    // exchange (0: no limit).
    long stallSeconds = 0;
    // When set, the exchange runs on a thread of its own and this is called
    // on the caller's thread every few hundredths of a second until it ends
    // (the caller's event loop keeps its window painted and its timers
    // firing); nothing else of the caller's runs meanwhile.
    std::function<void()> whileWaiting;
};

struct CurlOutcome {
    CURLcode code = CURLE_OK;
    long replyCode = 0;  // the server's last reply code, 0 when none
    // How far the link came: the TCP connection and the TLS handshake were
    // done (microseconds from the start; 0 when not reached).
    curl_off_t connectedUs = 0;
    curl_off_t secureUs = 0;
    QString detail;      // libcurl's text of a failure (never holds the password)
};

// Runs the exchange with the options shared by every client (no signals,
// the connect timeout, TLS with the peer and host verified, the CA file,
// the login), then the client's own options from `setup`. Returns
// CURLE_FAILED_INIT with the detail "libcurl" when no handle can be made.
CurlOutcome performCurl(CurlExchange& exchange, const std::function<void(CURL*)>& setup);

// The failures both clients name alike (members Connect, Timeout, NoTls,
// Tls and Login of the client's own failure type); nothing for the others.
template <class Failure>
std::optional<Failure> commonFailure(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return Failure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::Timeout;
    case CURLE_USE_SSL_FAILED:
        return Failure::NoTls;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Failure::Tls;
    case CURLE_LOGIN_DENIED:
        return Failure::Login;
    default:
        return std::nullopt;
    }
}

// A failure's text for the user with libcurl's own words under it, when any.
QString withDetail(QString text, const QString& detail);

}  // namespace net::detail
