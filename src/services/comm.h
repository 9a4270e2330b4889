// The shared services every form calls: the operator context and settings,
// rights and the operation log, codes and document numbers, lookups and
// combo fillers, display formats and small text services.
#pragma once

#include "services/codes.h"
#include "services/context.h"
#include "services/formats.h"
#include "services/lookups.h"
#include "services/sqlident.h"
