// The operator password rules live with the services (services/core/password.h);
// the shell's forms use them under their old names.
#pragma once

#include "services/core/password.h"

namespace shell {
using passwords::CheckOperatorPassword;
using passwords::CheckOperatorPasswordByName;
using passwords::IsPasswordHash;
using passwords::kPasswordMaxLength;
using passwords::PasswordText;
using passwords::SetOperatorPassword;
using passwords::StoredPasswordForm;
}  // namespace shell
