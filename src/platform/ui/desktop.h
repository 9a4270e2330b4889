// Opening addresses with the desktop's own handler (web pages in the browser,
// local files in their program), so tests can record them instead.
#pragma once

#include <QUrl>
#include <functional>

namespace ui {

// Hands the address to the desktop; false when no handler took it.
bool OpenUrl(const QUrl& url);

// Test hook: called instead of the desktop; returns what OpenUrl returns.
using UrlHandler = std::function<bool(const QUrl&)>;
void setUrlHandler(UrlHandler h);

}  // namespace ui
