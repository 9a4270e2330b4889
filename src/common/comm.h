// The shared services every form calls: the operator context and settings,
// rights and the operation log, codes and document numbers, lookups and
// combo fillers, display formats and small text services.
#pragma once

#include "common/codes.h"
#include "common/context.h"
#include "common/formats.h"
#include "common/lookups.h"
#include "common/sqlident.h"
