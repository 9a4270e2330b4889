// The compliance roster of the pharmacy's employees (jxc_yghmc), apart from
// the staff that documents name: its list, an employee saved and deleted.
// The training plans and records pick their employees from it.
#pragma once

#include "services/core/outcome.h"
#include "services/core/rowstore.h"
#include "services/gsp/gspcommon.h"

#include <QString>

namespace gsp {

// The roster by code, with branch and department names (empty when they are
// gone) and the two flags as printed ("是" or ""); with a keyword only employees whose name, quick code, code, sex,
// position or native place contains it.
Statement RosterListStatement(const QString& keyword);

// Saves an employee (`id` 0 adds one under the next code). `values` are the
// dialog's columns: u_name, u_sex, u_duty, the dates u_csrq, u_bysj, u_gsny
// ("" for none), u_mz, u_jg, u_xl, u_zy, u_jszc, u_zyzg, u_pddw, u_gw,
// u_dabh, the flags u_islz, u_isys and the codes de_sn, fd_sn ("" for none).
// The texts are trimmed and cleaned as names; the quick code follows the
// name. Refused: an empty name ("员工姓名必须填写！"), a name another employee
// has ("员工姓名不能重复！" when adding, "员工姓名已存在，请重新输入！" when
// changing), an employee deleted meanwhile.
[[nodiscard]] Outcome SaveRosterEmployee(qint64 id, const ColumnValues& values, qint64* savedId = nullptr);
// Deletes the employee; his training plan and record rows stay.
[[nodiscard]] Outcome DeleteRosterEmployee(qint64 id);

}  // namespace gsp
