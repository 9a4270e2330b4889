// Questions whose Yes destroys or replaces data (a restore, a settlement,
// deleting business data): the box opens with No as its default button, so
// an Enter pressed out of habit answers No. Texts and buttons are the same
// as ui::Ask's.
#pragma once

#include "platform/ui/msgbox.h"

namespace ui {

// The flag of such a box, as the message hook receives it.
inline constexpr int MB_DEFBUTTON2 = 0x100;

inline constexpr int MB_DEFBUTTON3 = 0x200;

// Yes/No, question icon, No the default; true on Yes.
bool AskDefaultNo(const QString& text, const QString& title = kTitleRemind);
// Yes/No/Cancel, question icon, Cancel the default (nothing happens on an
// Enter pressed out of habit) -> IDYES/IDNO/IDCANCEL.
int AskCancelDefaultCancel(const QString& text, const QString& title = kTitleRemind);

}  // namespace ui
