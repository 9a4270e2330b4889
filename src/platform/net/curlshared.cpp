#include "platform/net/curlshared.h"

#include <mutex>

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
    setup(curl);

    out.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.replyCode);
    // libcurl keeps its own copies of the credentials until cleanup.
    curl_easy_cleanup(curl);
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
