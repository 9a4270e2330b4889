#include "platform/net/curlshared.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace net::detail {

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
        long reply = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        // libcurl keeps its own copies of the credentials until cleanup.
        curl_easy_cleanup(curl);
        const std::lock_guard<std::mutex> lock(curlshMutex);
        out.code = code;
        out.replyCode = reply;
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
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.replyCode);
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
