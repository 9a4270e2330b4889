/*
 * Builds the query that lists the employee roster, and adds, changes or deletes one employee. A
 * save runs in a single transaction: the given values pass through the column lists, the name is
 * checked, the quick code is derived from it, and a new employee also gets the next code. A
 * refusal is thrown inside the transaction, so nothing of that save is stored, and the caller gets
 * it back as the outcome.
 */
#include "services/gsp/roster.h"

#include "services/core/codes.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"

namespace gsp {

Statement RosterListStatement(const QString& keyword) {
    Statement s;
    // Branch and department names come from subselects with limit 1 instead of joins, so a code
    // held by two rows cannot list the employee twice.
    s.sql = QStringLiteral("select y.*, coalesce((select f.fd_name from jxc_fd f where f.fd_sn = y.fd_sn order by f.id limit 1), "
                           "'') fd_name, coalesce((select d.de_name from jxc_dept d where d.de_sn = y.de_sn order by d.id "
                           "limit 1), '') de_name, case when y.u_isys = 1 then '是' else '' end isys_text, case when y.u_islz = 1 "
                           "then '是' else '' end islz_text from jxc_yghmc y");
    const QString hit = stock::ContainsAny({QStringLiteral("y.u_name"), QStringLiteral("y.u_jm"), QStringLiteral("y.u_sn"),
                                            QStringLiteral("y.u_sex"), QStringLiteral("y.u_duty"), QStringLiteral("y.u_jg")},
                                           keyword.trimmed(), s.params);
    // Without a condition the where is left out too, and the whole roster is listed.
    if (!hit.isEmpty()) s.sql += QStringLiteral(" where ") + hit;
    s.sql += QStringLiteral(" order by y.u_sn, y.id");
    return s;
}

namespace {

// The columns a caller may set. u_sn and u_jm are missing on purpose: SaveRosterEmployee works
// them out itself and appends them, so listing them here could give the row the same column twice.
const QStringList& rosterColumns() {
    static const QStringList c = {
        QStringLiteral("u_name"), QStringLiteral("u_sex"),  QStringLiteral("u_duty"), QStringLiteral("u_csrq"),
        QStringLiteral("u_mz"),   QStringLiteral("u_jg"),   QStringLiteral("u_xl"),   QStringLiteral("u_zy"),
        QStringLiteral("u_bysj"), QStringLiteral("u_jszc"), QStringLiteral("u_zyzg"), QStringLiteral("u_pddw"),
        QStringLiteral("u_gw"),   QStringLiteral("u_gsny"), QStringLiteral("u_dabh"), QStringLiteral("u_islz"),
        QStringLiteral("u_isys"), QStringLiteral("de_sn"),  QStringLiteral("fd_sn")};
    return c;
}

// The columns cleaned as names; u_sex, the dates, the flags and the two codes are not among them.
const QStringList& rosterNames() {
    static const QStringList c = {QStringLiteral("u_name"), QStringLiteral("u_duty"), QStringLiteral("u_mz"),
                                  QStringLiteral("u_jg"),   QStringLiteral("u_xl"),   QStringLiteral("u_zy"),
                                  QStringLiteral("u_jszc"), QStringLiteral("u_zyzg"), QStringLiteral("u_pddw"),
                                  QStringLiteral("u_gw"),   QStringLiteral("u_dabh")};
    return c;
}

}  // namespace

Outcome SaveRosterEmployee(qint64 id, const ColumnValues& given, qint64* savedId) {
    const QString table = QStringLiteral("jxc_yghmc");
    qint64 saved = id;
    const Outcome o = posting::RunAtomically([&] {
        ColumnValues values = AllowedValues(table, given, rosterColumns(), {}, rosterNames());
        const QString name = db::valueText(ValueOf(values, QStringLiteral("u_name")));
        // The check reads the value after AllowedValues, so it judges the name as it would be
        // stored.
        if (name.isEmpty()) throw posting::Refused(Outcome::refused(QStringLiteral("员工姓名必须填写！")));
        // Names compared exactly, whatever the column's collation.
        const bool taken = !posting::Sel(QStringLiteral("select 1 from jxc_yghmc where trim(u_name) = ? collate binary "
                                                        "and id <> ? limit 1"),
                                         {name, saved})
                                .empty();
        // The query leaves out the row being changed (id <> ?), so saving an employee under his
        // present name is no duplicate.
        if (taken)
            throw posting::Refused(Outcome::refused(saved == 0 ? QStringLiteral("员工姓名不能重复！")
                                                               : QStringLiteral("员工姓名已存在，请重新输入！")));
        // Derived again on every save, so a changed name cannot keep its former quick code.
        values.push_back({QStringLiteral("u_jm"), StoredName(table, QStringLiteral("u_jm"), GetPinyinInitials(name))});
        if (saved == 0) {
            // Only a new row takes a code. A change keeps it, because training plans, records and
            // staged rows refer to the employee by u_sn.
            values.push_back({QStringLiteral("u_sn"), NextCode(table, QStringLiteral("u_sn"))});
            saved = InsertRowValues(table, values).toLongLong();
        } else if (UpdateRowValues(table, saved, values) == 0) {
            // No row updated means the employee was deleted meanwhile.
            throw posting::Refused(RowGone());
        }
    });
    // A failed save leaves the caller's variable untouched.
    if (o.ok() && savedId) *savedId = saved;
    return o;
}

Outcome DeleteRosterEmployee(qint64 id) {
    return posting::RunAtomically([&] { posting::Exec(QStringLiteral("delete from jxc_yghmc where id = ?"), {id}); });
}

}  // namespace gsp
