// The one writer of the clinic's drug lines (jxc_mzsp), shared by the
// prescriptions of a visit and the walk-in sales; internal to
// services/clinic. Runs inside the caller's transaction and throws
// posting::Refused for a line that may not change.
#pragma once

#include "services/clinic/diagnosis.h"

namespace clinic::drugline {

// Adds the line (to in.number) or changes it (in.lineId): price, quantity,
// amounts, the cost of the default warehouse today, dose, usage, frequency
// and note. A line paid or refunded is refused. A walk-in line also carries
// its quantity as issued and the program's key. Answers the line's id.
qint64 Write(const DrugLineInput& in, bool walkIn);
// Deletes the line unless it was paid or refunded.
void Delete(qint64 lineId);

}  // namespace clinic::drugline
