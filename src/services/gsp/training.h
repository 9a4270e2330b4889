// Staff training: plans (jxc_ygpxjh, one row per employee, `id2` its own
// id) and records of the training held (jxc_ygpxjl, one row per employee,
// `id2` naming the plan row). A plan is entered once for the employees the
// operator stages (jxc_tempspxf: his own rows of this program, `g_sn` the
// employee's code, `ts_sl` the plan row a record answers); records likewise
// for staged plan rows. Employees come from the roster (roster.h).
#pragma once

#include "services/core/outcome.h"
#include "services/core/rowstore.h"
#include "services/gsp/gspcommon.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace gsp {

// The plan rows planned from `from` to `to` (whole days), newest first,
// with the employee's roster columns (empty when he is gone); with a
// keyword only employees whose name, quick code, code, post or position
// contains it.
Statement PlanListStatement(const QDate& from, const QDate& to, const QString& keyword);
// The record rows held from `from` to `to`, with the employee's columns and
// the plan's subject and planned date (empty when the plan row is gone).
Statement RecordListStatement(const QDate& from, const QDate& to, const QString& keyword);

// The employees a plan may take: those of the roster who have not left.
Statement TraineesStatement();
// The plan rows a record may answer: those of employees who have not left.
Statement PlanRowsStatement();
// The operator's staged employees, newest first (with the staged plan row's
// subject and planned date for records).
Statement StagedTraineesStatement(bool records);

// An employee to stage, with the plan row (its id2) a record answers.
struct Trainee {
    QString employee;
    qint64 plan = 0;
};
// Stages the trainees in one write transaction. An employee staged already
// (or twice in the list) is left out and counted in *twice; one who has
// left the roster meanwhile is left out too.
[[nodiscard]] Outcome StageTrainees(const QVector<Trainee>& trainees, int* twice = nullptr);
[[nodiscard]] Outcome UnstageTrainee(qint64 stagingId);
[[nodiscard]] Outcome ClearTrainees();

// Saving the staged employees' plan rows: `values` are the plan's columns
// (u_rq, u_pxzt, u_pxmd, u_pxnr, u_dd, u_js, u_ydsj, u_pxdx, u_khfs,
// u_pxfs, u_bz); its texts are trimmed, cleaned and cut to their columns.
// The checks: no employee staged ("没有要培训的员工，不能保存！"), no subject
// ("培训主题不能为空！"), then the question before the save.
Checks SavePlansChecks(const ColumnValues& values);
// One plan row per staged employee in code order, each with `id2` = its own
// id, in one write transaction (the checks run again there); the staging
// rows are emptied.
[[nodiscard]] Outcome SavePlans(const ColumnValues& values, int* saved = nullptr);
// The same for records: `values` are u_pxsj, u_pxbx, u_khjg, u_cj, u_pdr,
// u_bz; no performance is refused ("培训中表现不能为空！"); each record row
// takes its staged plan row's id2.
Checks SaveRecordsChecks(const ColumnValues& values);
[[nodiscard]] Outcome SaveRecords(const ColumnValues& values, int* saved = nullptr);

// One plan or record row changed (the same columns and refusals); the other
// rows saved with it stay as they were.
[[nodiscard]] Outcome ChangePlan(qint64 id, const ColumnValues& values);
[[nodiscard]] Outcome ChangeRecord(qint64 id, const ColumnValues& values);
[[nodiscard]] Outcome DeletePlan(qint64 id);
[[nodiscard]] Outcome DeleteRecord(qint64 id);

}  // namespace gsp
