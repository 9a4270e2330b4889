/*
 * Opens a URL through the handler set by setUrlHandler, or through the desktop when none is set.
 */
#include "platform/ui/desktop.h"

#include <QDesktopServices>

namespace ui {

namespace {
UrlHandler& handler() {
    static UrlHandler h;
    return h;
}
}  // namespace

bool OpenUrl(const QUrl& url) {
    if (handler()) return handler()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlHandler(UrlHandler h) { handler() = std::move(h); }

}  // namespace ui
