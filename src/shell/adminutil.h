// The form pieces the administration forms started with, now shared by every
// form from forms/listform_tools.h; the shell names stay for the shell's
// other forms.
#pragma once

#include "forms/listform_tools.h"

namespace shell {

using forms::AskSaveFileName;
using forms::MakeButton;
using forms::RefuseSearchKeyChars;
using forms::SearchKeyValidator;
using forms::ShowNoRight;

}  // namespace shell
