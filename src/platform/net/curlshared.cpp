#include "platform/net/curlshared.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <thread>

namespace net::detail {

namespace {

// libcurl's functions, taken from the library when it is first needed.
struct CurlshLibrary {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    CURLSH* (*shareInit)() = nullptr;
    CURLSHcode (*shareSetopt)(CURLSH*, CURLSHoption, ...) = nullptr;
    CURLSHcode (*shareCleanup)(CURLSH*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

template <class F>
bool curlshResolve(void* handle, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

// Opened once and never closed.
const CurlshLibrary& curlshLibrary() {
    static const CurlshLibrary lib = [] {
        CurlshLibrary l;
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        l.loaded = curlshResolve(h, l.globalInit, "curl_global_init") &&
                   curlshResolve(h, l.easyInit, "curl_easy_init") &&
                   curlshResolve(h, l.easySetopt, "curl_easy_setopt") &&
                   curlshResolve(h, l.easyPerform, "curl_easy_perform") &&
                   curlshResolve(h, l.easyCleanup, "curl_easy_cleanup") &&
                   curlshResolve(h, l.easyGetinfo, "curl_easy_getinfo") &&
                   curlshResolve(h, l.easyStrerror, "curl_easy_strerror") &&
                   curlshResolve(h, l.shareInit, "curl_share_init") &&
                   curlshResolve(h, l.shareSetopt, "curl_share_setopt") &&
                   curlshResolve(h, l.shareCleanup, "curl_share_cleanup") &&
                   curlshResolve(h, l.slistAppend, "curl_slist_append") &&
                   curlshResolve(h, l.slistFreeAll, "curl_slist_free_all");
        return l;
    }();
    return lib;
}

}  // namespace

bool curlAvailable() { return curlshLibrary().loaded; }

CURLcode lazyCurlGlobalInit(long flags) {
    return curlAvailable() ? curlshLibrary().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* lazyCurlEasyInit() { return curlAvailable() ? curlshLibrary().easyInit() : nullptr; }

// The value after the option is passed on as the type the option's number
// names (libcurl's own option ranges): a long, an object pointer, a function
// pointer, a file offset or a blob pointer.
CURLcode lazyCurlEasySetopt(CURL* curl, CURLoption option, ...) {
    if (!curlAvailable() || !curl) return CURLE_FAILED_INIT;
    const auto f = curlshLibrary().easySetopt;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = f(curl, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = f(curl, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = f(curl, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = f(curl, option, va_arg(ap, curl_off_t));
    else
        rc = f(curl, option, va_arg(ap, void*));
    va_end(ap);
    return rc;
}

CURLcode lazyCurlEasyPerform(CURL* curl) { return curlAvailable() ? curlshLibrary().easyPerform(curl) : CURLE_FAILED_INIT; }

void lazyCurlEasyCleanup(CURL* curl) {
    if (curlAvailable()) curlshLibrary().easyCleanup(curl);
}

// Every information is answered through a pointer.
CURLcode lazyCurlEasyGetinfo(CURL* curl, CURLINFO info, ...) {
    if (!curlAvailable()) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return curlshLibrary().easyGetinfo(curl, info, out);
}

const char* lazyCurlEasyStrerror(CURLcode code) {
    return curlAvailable() ? curlshLibrary().easyStrerror(code) : "libcurl cannot be loaded";
}

CURLSH* lazyCurlShareInit() { return curlAvailable() ? curlshLibrary().shareInit() : nullptr; }

// What is shared (an int), the lock functions, or their user data.
CURLSHcode lazyCurlShareSetopt(CURLSH* share, CURLSHoption option, ...) {
    if (!curlAvailable()) return CURLSHE_NOT_BUILT_IN;
    const auto f = curlshLibrary().shareSetopt;
    va_list ap;
    va_start(ap, option);
    CURLSHcode rc;
    switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE: rc = f(share, option, va_arg(ap, int)); break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC: rc = f(share, option, va_arg(ap, void (*)())); break;
    default: rc = f(share, option, va_arg(ap, void*)); break;
    }
    va_end(ap);
    return rc;
}

CURLSHcode lazyCurlShareCleanup(CURLSH* share) {
    return curlAvailable() ? curlshLibrary().shareCleanup(share) : CURLSHE_NOT_BUILT_IN;
}

curl_slist* lazyCurlSlistAppend(curl_slist* list, const char* text) {
    return curlAvailable() ? curlshLibrary().slistAppend(list, text) : nullptr;
}

void lazyCurlSlistFreeAll(curl_slist* list) {
    if (curlAvailable()) curlshLibrary().slistFreeAll(list);
}

void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void wipe(QByteArray& b) {
    if (!b.isEmpty()) {
        volatile char* p = b.data();
        for (qsizetype i = 0; i < b.size(); ++i) p[i] = 0;
    }
    b.clear();
}

namespace {

// What the finished transfer tells of the reply and the link.
void readOutcomeInfo(CURL* curl, CurlOutcome& out) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.replyCode);
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &out.connectedUs);
    curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &out.secureUs);
}

// The transfer on a thread of its own while the caller's thread takes its
// turn every few hundredths of a second. libcurl waits for some of a mail
// server's answers (to the end of the message, to QUIT) inside one call even
// under its multi interface, so a transfer stepped from the caller's loop
// would still freeze the window for a stalled server's whole limit.
// The handle is used by the worker alone until it has been cleaned up.
void performBesideCaller(CURL* curl, CurlOutcome& out, const std::function<void()>& whileWaiting) {
    std::mutex curlshMutex;
    std::condition_variable curlshDone;
    bool done = false;
    std::thread worker([&] {
        const CURLcode code = curl_easy_perform(curl);
        CurlOutcome got;
        readOutcomeInfo(curl, got);
        // libcurl keeps its own copies of the credentials until cleanup.
        curl_easy_cleanup(curl);
        const std::lock_guard<std::mutex> lock(curlshMutex);
        out.code = code;
        out.replyCode = got.replyCode;
        out.connectedUs = got.connectedUs;
        out.secureUs = got.secureUs;
        done = true;
        curlshDone.notify_one();
    });
    try {
        std::unique_lock<std::mutex> lock(curlshMutex);
        while (!curlshDone.wait_for(lock, std::chrono::milliseconds(40), [&] { return done; })) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    } catch (...) {
        worker.join();
        throw;
    }
    worker.join();
}

}  // namespace

CurlOutcome performCurl(CurlExchange& x, const std::function<void(CURL*)>& setup) {
    CurlOutcome out;
    ensureCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        wipe(x.password);
        wipe(x.user);
        out.code = CURLE_FAILED_INIT;
        out.detail = QStringLiteral("libcurl");
        return out;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, x.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, x.protocols);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, x.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, x.useSsl);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!x.caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, x.caFile.constData());
    if (x.login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, x.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, x.password.constData());
    }
    if (x.stallSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, x.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, x.stallSeconds);
    }
    setup(curl);

    if (x.whileWaiting) {
        performBesideCaller(curl, out, x.whileWaiting);
    } else {
        out.code = curl_easy_perform(curl);
        readOutcomeInfo(curl, out);
        // libcurl keeps its own copies of the credentials until cleanup.
        curl_easy_cleanup(curl);
    }
    wipe(x.password);
    wipe(x.user);
    if (out.code != CURLE_OK)
        out.detail = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(out.code));
    return out;
}

QString withDetail(QString text, const QString& detail) {
    if (!detail.isEmpty()) text += QStringLiteral("\n(") + detail + QLatin1Char(')');
    return text;
}

}  // namespace net::detail
