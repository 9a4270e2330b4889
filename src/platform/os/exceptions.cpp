/*
 * Keeps the program's one handler in a function-local static, built on first use, so it can be
 * installed even during static initialisation.
 */
#include "platform/os/exceptions.h"

#include <cstdio>

namespace os {

namespace {
ExceptionHandler& handler() {
    static ExceptionHandler h;
    return h;
}
}  // namespace

void setExceptionHandler(ExceptionHandler h) { handler() = std::move(h); }

void handleException(QObject* sender, const std::exception& e) {
    if (handler())
        handler()(sender, e);
    else
        std::fprintf(stderr, "%s\n", e.what());
}

}  // namespace os
