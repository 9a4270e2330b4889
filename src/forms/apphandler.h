// The handler of every exception that no handler caught (os::handleException):
// the system's box with the lower-cased message. A main database refused at
// start-up (schema::DatabaseRefused) shows its own message, and an error
// that names the main database file says the database format is not
// recognised; both ask the data module to end the program and leave the
// event loop.
#pragma once

#include <QObject>
#include <exception>

void ApplicationEvents1Exception(QObject* sender, const std::exception& e);
// Makes it the program's handler.
void InstallApplicationExceptionHandler();
