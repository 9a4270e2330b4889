// Where an exception that no handler caught ends up: one handler for the
// whole program. The widget-free layers report through it (the data module
// when its database cannot be opened); the application object sends every
// exception that escapes an event handler here; the forms layer installs the
// handler that shows the system's box.
#pragma once

#include <QObject>
#include <exception>
#include <functional>

namespace os {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;
void setExceptionHandler(ExceptionHandler h);
// Calls the installed handler (or prints the message when there is none).
void handleException(QObject* sender, const std::exception& e);

}  // namespace os
