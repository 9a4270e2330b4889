// The shared services every form calls: the operator context and settings,
// rights and the operation log, codes and document numbers, lookups and
// combo fillers, display formats and small text services.
#pragma once

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/sqlident.h"
