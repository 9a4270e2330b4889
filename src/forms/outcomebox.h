// The forms' side of the headless services: what a service answers is
// shown in the system's boxes here, and the questions of a checks step are
// asked here, before the operation runs.
#pragma once

#include "services/core/outcome.h"

#include <QString>

// Shows a refusal or failure in the system's box ("系统提示"); nothing for
// done.
void ShowOutcome(const Outcome& o);
// Asks the questions in order ("信息提醒", Yes/No), then shows the refusal;
// true when the operation may go on (every answer Yes, no refusal).
bool PassChecks(const Checks& c);

// An un-audit as the document forms run it: CheckUnaudit shown and asked,
// then the engine, its refusal shown. True when the document was
// un-audited. `confirm` false leaves the confirmation question out.
bool RunUnaudit(const QString& docNo, bool confirm = true);
