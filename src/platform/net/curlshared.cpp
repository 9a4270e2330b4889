#include "platform/net/curlshared.h"

#include <curl/curl.h>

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

}  // namespace net::detail
