/*
 * Lists training plans and records, and saves them for a group of employees in two steps.
 * StageTrainees first collects the employees as the operator's own rows in jxc_tempspxf; SavePlans
 * or SaveRecords then writes one row for each of them and empties the staging. Both saves share
 * one path, with a TrainingBook telling it the table, columns and required text. The checks
 * functions let a caller learn of a refusal beforehand, but the save tests again within its
 * transaction.
 */
#include "services/gsp/training.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"

namespace gsp {

using posting::Exec;
using posting::Refused;
using posting::RunAtomically;
using posting::Sel;

namespace {

// The roster row of an employee (the first one of his code).
const char* const kTrainingRoster =
    "left join jxc_yghmc y on y.id = (select min(e.id) from jxc_yghmc e where e.u_sn = %1.u_sn)";
// Needs the alias y of the roster join. When no roster row is found, u_name comes back empty but
// the other columns come back null.
const char* const kTrainingEmployee = "coalesce(y.u_name, '') u_name, y.u_jm, y.u_sex, y.u_gw, y.u_duty, y.u_jszc";

// Opens the where clause, so it must come before any other condition. The end of day is added to
// the upper bound: with `to` 2024-05-31, both "2024-05-31" and "2024-05-31 18:20:00" are within
// the period.
QString trainingPeriod(const QString& column, const QDate& from, const QDate& to, QVariantList& params) {
    params << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    return QStringLiteral(" where %1 >= ? and %1 <= ?").arg(column);
}

// Starts with " and ", so it can only follow trainingPeriod; its parameters must likewise be added
// after the two dates.
QString trainingKeyword(const QString& keyword, QVariantList& params) {
    const QString hit = stock::ContainsAny({QStringLiteral("y.u_name"), QStringLiteral("y.u_jm"), QStringLiteral("y.u_sn"),
                                            QStringLiteral("y.u_gw"), QStringLiteral("y.u_duty")},
                                           keyword.trimmed(), params);
    return hit.isEmpty() ? QString() : QStringLiteral(" and ") + hit;
}

const QString kPlanTable = QStringLiteral("jxc_ygpxjh");
const QString kRecordTable = QStringLiteral("jxc_ygpxjl");

// The order matters: planTexts picks its columns by position.
const QStringList& planColumns() {
    static const QStringList c = {QStringLiteral("u_rq"),   QStringLiteral("u_pxzt"), QStringLiteral("u_pxmd"),
                                  QStringLiteral("u_pxnr"), QStringLiteral("u_dd"),   QStringLiteral("u_js"),
                                  QStringLiteral("u_ydsj"), QStringLiteral("u_pxdx"), QStringLiteral("u_khfs"),
                                  QStringLiteral("u_pxfs"), QStringLiteral("u_bz")};
    return c;
}
// Positions 1 to 5 (u_pxzt to u_js) and 7 to 10 (u_pxdx to u_bz); the dates at 0 (u_rq) and 6
// (u_ydsj) are left out. A column inserted above shifts these ranges.
const QStringList& planTexts() {
    static const QStringList c = planColumns().mid(1, 5) + planColumns().mid(7);
    return c;
}
const QStringList& recordColumns() {
    static const QStringList c = {QStringLiteral("u_pxsj"), QStringLiteral("u_pxbx"), QStringLiteral("u_khjg"),
                                  QStringLiteral("u_cj"),   QStringLiteral("u_pdr"),  QStringLiteral("u_bz")};
    return c;
}
// Everything but the leading date u_pxsj, which must therefore stay first in recordColumns.
const QStringList& recordTexts() {
    static const QStringList c = recordColumns().mid(1);
    return c;
}

// What a book's save needs said: its table, columns, required text.
struct TrainingBook {
    // The three references point to constants and function statics that outlive any book; never
    // bind them to a temporary.
    const QString& table;
    const QStringList& columns;
    const QStringList& texts;
    QString required;
    QString requiredMessage;
};
TrainingBook plansBook() {
    return {kPlanTable, planColumns(), planTexts(), QStringLiteral("u_pxzt"), QStringLiteral("培训主题不能为空！")};
}
TrainingBook recordsBook() {
    return {kRecordTable, recordColumns(), recordTexts(), QStringLiteral("u_pxbx"), QStringLiteral("培训中表现不能为空！")};
}

int stagedTrainees() {
    return int(posting::ScalarNum(QStringLiteral("select count(*) from jxc_tempspxf where ") + OwnUnkeyedRows(), OwnParams()));
}

// The refusal of a save of the book's values, or done.
Outcome trainingRefusal(const TrainingBook& b, const ColumnValues& values, bool needStaged) {
    // Changing a single row passes false, since it has nothing to do with the staging. For a save,
    // missing employees are reported before a missing text.
    if (needStaged && stagedTrainees() == 0) return Outcome::refused(QStringLiteral("没有要培训的员工，不能保存！"));
    if (db::valueText(ValueOf(values, b.required)).trimmed().isEmpty()) return Outcome::refused(b.requiredMessage);
    return Outcome::done();
}

const QString kTrainingQuestion =
    QStringLiteral("培训记录保存后如果有问题可以在“培训记录”\r\n\r\n界面中删除或修改，是否确认保存？");

// Gives either the refusal alone or the question to confirm. It sees the values as the caller gave
// them, before AllowedValues.
Checks trainingChecks(const TrainingBook& b, const ColumnValues& values) {
    const Outcome r = trainingRefusal(b, values, true);
    if (!r.ok()) return Checks::refuse(r);
    return {Outcome::done(), {kTrainingQuestion}};
}

// The staged employees' rows of the book in code order; `extra` gives each
// row's further column (records: the plan row's id2).
int saveTrainees(const TrainingBook& b, const ColumnValues& given, bool records) {
    // Filtered first, then tested again: the staging may have changed since the checks, and the
    // required text is judged as it will be stored.
    const ColumnValues values = AllowedValues(b.table, given, b.columns, b.texts);
    const Outcome r = trainingRefusal(b, values, true);
    if (!r.ok()) throw Refused(r);
    const posting::Rows staged = Sel(QStringLiteral("select g_sn, ts_sl from jxc_tempspxf where ") + OwnUnkeyedRows() +
                                         QStringLiteral(" order by g_sn, id"),
                                     OwnParams());
    for (int i = 0; i < staged.size(); ++i) {
        ColumnValues row = values;
        row.push_back({QStringLiteral("u_sn"), staged.s(i, "g_sn")});
        row.push_back({QStringLiteral("a_name"), CurrentOperatorName});
        // A record takes the plan id2 kept in ts_sl; a plan gets 0 for now, as its own id is known
        // only after the insert.
        row.push_back({QStringLiteral("id2"), records ? staged.i(i, "ts_sl") : 0});
        const qint64 id = InsertRowValues(b.table, row).toLongLong();
        // A plan row is its own plan.
        if (!records) Exec(QStringLiteral("update jxc_ygpxjh set id2 = id where id = ?"), {id});
    }
    // In the same transaction as the inserts, so a failed save keeps the staged employees and a
    // successful one cannot be repeated with them.
    Exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnUnkeyedRows(), OwnParams());
    return staged.size();
}

// The employee code, a_name and id2 are not among the book's columns, so a change cannot move the
// row to another employee or plan.
Outcome changeTraining(const TrainingBook& b, qint64 id, const ColumnValues& given) {
    return RunAtomically([&] {
        const ColumnValues values = AllowedValues(b.table, given, b.columns, b.texts);
        const Outcome r = trainingRefusal(b, values, false);
        if (!r.ok()) throw Refused(r);
        if (UpdateRowValues(b.table, id, values) == 0) throw Refused(RowGone());
    });
}

}  // namespace

Statement PlanListStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    s.sql = QStringLiteral("select p.*, %1 from jxc_ygpxjh p ")
                .arg(QLatin1String(kTrainingEmployee)) +
            QString::fromLatin1(kTrainingRoster).arg(QStringLiteral("p")) +
            trainingPeriod(QStringLiteral("p.u_ydsj"), from, to, s.params);
    // Added in a statement of its own, so that the keyword's parameters surely follow the two
    // dates in s.params.
    s.sql += trainingKeyword(keyword, s.params) + QStringLiteral(" order by p.id desc");
    return s;
}

Statement RecordListStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    // The join takes at most one plan row for an id2, so a record is never listed twice, and the
    // left join keeps records whose plan is gone.
    s.sql = QStringLiteral("select r.*, %1, coalesce(p.u_pxzt, '') u_pxzt, coalesce(p.u_ydsj, '') u_ydsj from jxc_ygpxjl r ")
                .arg(QLatin1String(kTrainingEmployee)) +
            QString::fromLatin1(kTrainingRoster).arg(QStringLiteral("r")) +
            QStringLiteral(" left join jxc_ygpxjh p on p.id = (select min(q.id) from jxc_ygpxjh q where q.id2 = r.id2)") +
            trainingPeriod(QStringLiteral("r.u_pxsj"), from, to, s.params);
    s.sql += trainingKeyword(keyword, s.params) + QStringLiteral(" order by r.id desc");
    return s;
}

Statement TraineesStatement() {
    // A null u_islz counts as not having left.
    return {QStringLiteral("select id, u_sn, u_name, u_jm, u_sex, u_duty, u_jszc, u_zyzg, u_gw from jxc_yghmc "
                           "where coalesce(u_islz, 0) = 0 order by u_sn, id"),
            {}};
}

Statement PlanRowsStatement() {
    // The inner join drops plans whose employee is no longer on the roster, which
    // PlanListStatement still lists.
    return {QStringLiteral("select p.id, p.id2, p.u_sn, y.u_name, y.u_jm, y.u_sex, y.u_duty, y.u_jszc, y.u_zyzg, y.u_gw, "
                           "p.u_pxzt, p.u_ydsj from jxc_ygpxjh p join jxc_yghmc y on y.u_sn = p.u_sn "
                           "where coalesce(y.u_islz, 0) = 0 order by y.u_sn, p.id"),
            {}};
}

Statement StagedTraineesStatement(bool records) {
    Statement s;
    s.sql = QStringLiteral("select s.id, s.g_sn u_sn, s.ts_sl, y.u_name, y.u_sex, y.u_duty, y.u_jszc, y.u_zyzg, y.u_gw");
    if (records) s.sql += QStringLiteral(", p.u_pxzt, p.u_ydsj");
    // Left joins keep a staged row visible even when its employee is gone, so the operator can
    // still remove it.
    s.sql += QStringLiteral(" from jxc_tempspxf s left join jxc_yghmc y on y.id = (select min(e.id) from jxc_yghmc e "
                            "where e.u_sn = s.g_sn)");
    // This join supplies the alias p of the columns added above; the two conditions must stay
    // alike.
    if (records)
        s.sql += QStringLiteral(" left join jxc_ygpxjh p on p.id = (select min(q.id) from jxc_ygpxjh q where q.id2 = s.ts_sl)");
    s.sql += QStringLiteral(" where ") + OwnUnkeyedRows(QStringLiteral("s")) + QStringLiteral(" order by s.id desc");
    s.params = OwnParams();
    return s;
}

Outcome StageTrainees(const QVector<Trainee>& trainees, int* twice) {
    int refused = 0;
    const Outcome o = RunAtomically([&] {
        for (const Trainee& t : trainees) {
            // The lookup also sees rows inserted earlier in this loop. Given the same employee
            // with plan 5 and then plan 7, the first is staged, the second skipped and counted as
            // 1, so an employee answers one plan per save.
            const bool staged = !Sel(QStringLiteral("select 1 from jxc_tempspxf where ") + OwnUnkeyedRows() +
                                         QStringLiteral(" and g_sn = ? limit 1"),
                                     OwnParams() + QVariantList{t.employee})
                                     .empty();
            if (staged) {
                ++refused;
                continue;
            }
            // The exists test makes the insert add nothing for an employee who has left or is
            // gone; he is not counted in `refused`.
            Exec(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_sl, a_name, a_inst) select ?, ?, ?, ? where exists "
                                "(select 1 from jxc_yghmc where u_sn = ? and coalesce(u_islz, 0) = 0)"),
                 {t.employee, t.plan, CurrentOperatorName, ProgramKey(), t.employee});
        }
    });
    if (o.ok() && twice) *twice = refused;
    return o;
}

Outcome UnstageTrainee(qint64 stagingId) {
    return RunAtomically([&] {
        // The owner condition keeps an id from removing another operator's row. The id is bound
        // first, as its placeholder comes first.
        Exec(QStringLiteral("delete from jxc_tempspxf where id = ? and ") + OwnUnkeyedRows(), QVariantList{stagingId} + OwnParams());
    });
}

Outcome ClearTrainees() { return RunAtomically([] { ClearPrintScratch(); }); }

Checks SavePlansChecks(const ColumnValues& values) { return trainingChecks(plansBook(), values); }
Checks SaveRecordsChecks(const ColumnValues& values) { return trainingChecks(recordsBook(), values); }

Outcome SavePlans(const ColumnValues& values, int* saved) {
    int n = 0;
    // `false` makes each new row its own plan; the count is handed out only once the transaction
    // has succeeded.
    const Outcome o = RunAtomically([&] { n = saveTrainees(plansBook(), values, false); });
    if (o.ok() && saved) *saved = n;
    return o;
}

Outcome SaveRecords(const ColumnValues& values, int* saved) {
    int n = 0;
    // `true` takes each row's id2 from the staged plan.
    const Outcome o = RunAtomically([&] { n = saveTrainees(recordsBook(), values, true); });
    if (o.ok() && saved) *saved = n;
    return o;
}

Outcome ChangePlan(qint64 id, const ColumnValues& values) { return changeTraining(plansBook(), id, values); }
Outcome ChangeRecord(qint64 id, const ColumnValues& values) { return changeTraining(recordsBook(), id, values); }

// Records answering the plan stay; RecordListStatement then shows them with an empty subject and
// planned date.
Outcome DeletePlan(qint64 id) {
    return RunAtomically([&] { Exec(QStringLiteral("delete from jxc_ygpxjh where id = ?"), {id}); });
}

Outcome DeleteRecord(qint64 id) {
    return RunAtomically([&] { Exec(QStringLiteral("delete from jxc_ygpxjl where id = ?"), {id}); });
}

}  // namespace gsp
