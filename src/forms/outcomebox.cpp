/*
 * Puts service answers before the user: questions are asked first, and the operation runs only
 * when each is answered Yes and nothing is refused.
 */
#include "forms/outcomebox.h"

#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "services/posting/unaudit.h"

void ShowOutcome(const Outcome& o) {
    if (o.ok() || o.text().isEmpty()) return;  // a refusal already told, or a "No" to a question
    switch (o.icon()) {
    case Outcome::Icon::Information: ui::Info(o.text()); break;
    case Outcome::Icon::Warning: ui::Warn(o.text()); break;
    case Outcome::Icon::Error: ui::Error(o.text()); break;
    }
}

bool PassChecks(const Checks& c) {
    // The first No ends the loop, so neither later questions nor the refusal are shown.
    for (const QString& q : c.questions)
        if (!(c.cautious.contains(q) ? ui::AskDefaultNo(q) : ui::Ask(q))) return false;
    ShowOutcome(c.refusal);
    return !c.refused();
}

bool RunUnaudit(const QString& docNo, bool confirm) {
    if (!PassChecks(CheckUnaudit(docNo, confirm))) return false;
    const Outcome o = UnauditDocument(docNo);
    ShowOutcome(o);
    return o.ok();
}
