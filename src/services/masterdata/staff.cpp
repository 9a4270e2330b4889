/*
 * Creates, changes and deletes the employee rows of jxc_user and the warehouse rows of jxc_ckxx,
 * and keeps the copies of their names in other tables in step. A save takes the dialog's columns
 * through split, appends the columns the service fills itself, then hands both lists to insertRow
 * or updateRow; a changed name is then written over the old one in the ledgers. A refusal inside a
 * transaction is thrown as Refused, so that writes already made do not stay. The delete questions
 * and the deletes share one refusal function per kind, asked once before the question and again
 * inside the transaction.
 */
#include "services/masterdata/staff.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "services/core/sqlident.h"

using namespace posting;

namespace {

Outcome staffRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }
[[noreturn]] void staffRefuse(const QString& text) { throw Refused(staffRefusal(text)); }
// The limit is appended here, so the statement passed in must not end with a limit of its own.
bool staffAnyRow(const QString& sql, const QVariantList& params) { return !Sel(sql + QStringLiteral(" limit 1"), params).empty(); }

// The first column whose name matches without regard to case wins. A column that is not there
// gives a null string, which the callers' isEmpty tests treat like a name left blank.
QString staffValueOf(const ColumnValues& values, const QString& column) {
    for (const auto& v : values)
        if (v.first.compare(column, Qt::CaseInsensitive) == 0) return v.second.toString();
    return {};
}

// Columns and values of a save, the named service columns left out and the
// name column trimmed.
void split(const QString& table, const ColumnValues& values, const QStringList& own, const QString& nameColumn,
           QStringList& cols, QVariantList& params) {
    for (const auto& v : values) {
        // Column names become part of the SQL text, where a placeholder cannot stand, so each one
        // goes through CheckColumnName and only its result is used.
        const QString c = CheckColumnName(table, v.first);
        bool skip = false;
        // The caller appends these columns with its own values. Letting the dialog's copy through
        // would name a column twice in the statement and let the dialog supply a code or counter.
        for (const QString& o : own) skip = skip || c.compare(o, Qt::CaseInsensitive) == 0;
        if (skip) continue;
        cols << c;
        params << (c.compare(nameColumn, Qt::CaseInsensitive) == 0 ? QVariant(v.second.toString().trimmed()) : v.second);
    }
}

// Each entry of cols needs its value at the same position in params, since the marks are counted
// from cols alone. The three texts go into one arg call, so a percent sign in one is not taken for
// a placeholder of the next.
void insertRow(const QString& table, const QStringList& cols, const QVariantList& params) {
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         params);
}

// params is taken by value because the key is appended to it. The key must come last, as its mark
// follows those of the set list: u_name and u_jm give "u_name=?,u_jm=?" and then the where clause.
void updateRow(const QString& table, const QString& keyColumn, const QString& key, const QStringList& cols,
               QVariantList params) {
    QStringList sets;
    for (const auto& c : cols) sets << c + QStringLiteral("=?");
    params << key;
    Exec(QStringLiteral("update %1 set %2 where %3=?").arg(table, sets.join(QLatin1Char(',')), keyColumn), params);
}

// The stock ledger, expense details and cash journal are searched by name, the other two tables by
// code, so the name has to be fetched first. The searches stop at the first hit.
Outcome employeeDeleteRefusal(const QString& code) {
    if (code == kBuiltinCode) return staffRefusal(QStringLiteral("系统内置员工，不能删除！"));
    const QString name =
        ScalarText(QStringLiteral("select u_name from jxc_user where u_sn=? order by id limit 1"), {code});
    const bool used = staffAnyRow(QStringLiteral("select id from jxc_goodslist where u_name=?"), {name}) ||
                      staffAnyRow(QStringLiteral("select id from jxc_zcmx where u_name=?"), {name}) ||
                      staffAnyRow(QStringLiteral("select id from jxc_xjyh where u_name=?"), {name}) ||
                      staffAnyRow(QStringLiteral("select id from jxc_ysyfk where u_sn=?"), {code}) ||
                      staffAnyRow(QStringLiteral("select id from jxc_yyfy where u_sn=?"), {code});
    return used ? staffRefusal(QStringLiteral("该员工已发生过业务，不能删除！")) : Outcome::done();
}

// The order decides which message appears: a built-in warehouse that has movements is refused for
// the movements, not for being built in.
Outcome warehouseDeleteRefusal(const QString& code) {
    if (staffAnyRow(QStringLiteral("select id from jxc_goodslist where ck_sn=?"), {code}))
        return staffRefusal(QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
    if (code == kBuiltinCode) return staffRefusal(QStringLiteral("该仓库为系统内置仓库，不能删除！"));
    // Null quantities count as zero. Rows that hold only zeros do not block the delete;
    // DeleteWarehouse removes them along with the warehouse.
    if (staffAnyRow(QStringLiteral("select id from jxc_kcsp where ck_sn=? and (coalesce(kc_sl,0)<>0 or coalesce(kc_zsl,0)<>0)"),
               {code}) ||
        staffAnyRow(QStringLiteral("select id from jxc_tkc where ck_sn=? and coalesce(t_sl,0)<>0"), {code}))
        return staffRefusal(QStringLiteral("该仓库中还有库存，不能删除！"));
    return Outcome::done();
}

}  // namespace

QString RenameInNameList(const QString& list, const QString& oldName, const QString& newName) {
    // The trailing comma of "a,b," yields an empty last item, and join puts the comma back.
    // Renaming Li to Wang turns "Li,Lily," into "Wang,Lily,". Empty items are skipped below, so an
    // empty old name cannot fill that last place.
    QStringList items = list.split(QLatin1Char(','));
    bool changed = false;
    for (QString& item : items) {
        if (!item.isEmpty() && item.compare(oldName, Qt::CaseInsensitive) == 0) {
            item = newName;
            changed = true;
        }
    }
    return changed ? items.join(QLatin1Char(',')) : list;
}

Outcome SaveEmployee(const EmployeeSave& es, QString* savedCode) {
    // A working copy: it stays as given on a modify and receives the new code on an add.
    QString code = es.code;
    const Outcome o = RunAtomically([&] {
        const QString table = QStringLiteral("jxc_user");
        const QString name = staffValueOf(es.values, QStringLiteral("u_name")).trimmed();
        if (name.isEmpty()) staffRefuse(QStringLiteral("员工姓名必须填写！"));
        // The employee's own row is excluded by its code. Both sides are coalesced because a
        // comparison with null is never true in SQL, and a namesake without a code would slip
        // through.
        if (staffAnyRow(QStringLiteral("select id from jxc_user where u_name=? and coalesce(u_sn,'')<>coalesce(?,'')"), {name, code}))
            staffRefuse(QStringLiteral("员工姓名不能重复！"));
        QStringList cols;
        QVariantList params;
        split(table, es.values,
              {QStringLiteral("u_sn"), QStringLiteral("u_jm"), QStringLiteral("u_cgpl"), QStringLiteral("u_xspl")},
              QStringLiteral("u_name"), cols, params);
        cols << QStringLiteral("u_jm");
        params << SanitizeName(GetPinyinInitials(name));
        if (code.isEmpty()) {
            // The code is drawn in the same transaction that inserts the row, so a failed insert
            // does not leave a code reported to the caller.
            code = NextCode(table, QStringLiteral("u_sn"));
            cols << QStringLiteral("u_sn") << QStringLiteral("u_cgpl") << QStringLiteral("u_xspl");
            params << code << 0 << 0;
            insertRow(table, cols, params);
            return;
        }
        // The old name must be read before updateRow replaces it; the ledger updates below have
        // nothing else to find their rows by.
        const Rows old = Sel(QStringLiteral("select u_name from jxc_user where u_sn=? order by id limit 1"), {code});
        if (old.empty()) staffRefuse(QStringLiteral("该员工已被删除，不能保存！"));
        const QString oldName = old.s(0, "u_name");
        updateRow(table, QStringLiteral("u_sn"), code, cols, params);
        // This comparison heeds case, so a change from "li" to "Li" is still carried into the
        // ledgers.
        if (oldName == name) return;
        for (const char* t : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
            Exec(QStringLiteral("update %1 set u_name=? where u_name=?").arg(QString::fromLatin1(t)), {name, oldName});
        // Salesman lists: only the customers whose list holds the old name
        // as a whole item are rewritten.
        const Rows lists = Sel(QStringLiteral("select id, kh_uname from jxc_khxx where instr(lower(kh_uname), lower(?))>0 "
                                              "order by id"),
                               {oldName});
        // The query is only a coarse filter: for Li it also brings up a list holding just Lily.
        // RenameInNameList decides by whole items, and a list it returns unchanged is not written.
        for (int i = 0; i < lists.size(); ++i) {
            const QString before = lists.s(i, "kh_uname");
            const QString after = RenameInNameList(before, oldName, name);
            if (after != before) Exec(QStringLiteral("update jxc_khxx set kh_uname=? where id=?"), {after, lists.v(i, "id")});
        }
    });
    if (o.ok() && savedCode) *savedCode = code;
    return o;
}

Checks DeleteEmployeeChecks(const QString& code) {
    const Outcome r = employeeDeleteRefusal(code);
    if (!r.ok()) return Checks::refuse(r);
    return {Outcome::done(), {QStringLiteral("您确定要删除当前员工吗！")}};
}

Outcome DeleteEmployee(const QString& code) {
    return RunAtomically([&] {
        // Asked again here because the employee may have been used in a document while the
        // question was on screen.
        const Outcome r = employeeDeleteRefusal(code);
        if (!r.ok()) throw Refused(r);
        Exec(QStringLiteral("delete from jxc_user where u_sn=?"), {code});
    });
}

// Only the flag u_jy changes; the row, its name and its code stay, so ledger entries still find
// their employee.
Outcome SetEmployeeDisabled(const QString& code, bool disabled) {
    return RunAtomically(
        [&] { Exec(QStringLiteral("update jxc_user set u_jy=? where u_sn=?"), {disabled ? 1 : 0, code}); });
}

// -------------------------------------------------------------- warehouses

Outcome SaveWarehouse(const WarehouseSave& ws, QString* savedCode) {
    QString code = ws.code;
    const Outcome o = RunAtomically([&] {
        const QString table = QStringLiteral("jxc_ckxx");
        const QString name = staffValueOf(ws.values, QStringLiteral("ck_name")).trimmed();
        if (name.isEmpty()) staffRefuse(QStringLiteral("仓库名称必须填写！"));
        // Two parallel lists in the same order, each item followed by a comma: the login names for
        // ck_aname and their codes for ck_asn.
        QString names, codes;
        for (const QString& n : ws.operatorNames) {
            names += n + QLatin1Char(',');
            codes += ScalarText(QStringLiteral("select a_sn from jxc_admin where a_name=? order by id limit 1"), {n}) +
                     QLatin1Char(',');
        }
        if (ws.operatorNames.isEmpty()) staffRefuse(QStringLiteral("必须选择操作员！"));
        // Must run before this warehouse's row is written, or it would clear the flag just set.
        // When the box is not ticked, the other rows keep their flags and this one gets 0.
        if (ws.makeDefault) Exec(QStringLiteral("update jxc_ckxx set ck_default=0"));
        if (ws.makePos) Exec(QStringLiteral("update jxc_ckxx set ck_pos=0"));
        QStringList cols;
        QVariantList params;
        split(table, ws.values,
              {QStringLiteral("ck_sn"), QStringLiteral("ck_jm"), QStringLiteral("ck_aname"), QStringLiteral("ck_asn"),
               QStringLiteral("ck_default"), QStringLiteral("ck_pos")},
              QStringLiteral("ck_name"), cols, params);
        cols << QStringLiteral("ck_jm") << QStringLiteral("ck_aname") << QStringLiteral("ck_asn")
             << QStringLiteral("ck_default") << QStringLiteral("ck_pos");
        params << GetPinyinInitials(name) << names << codes << (ws.makeDefault ? 1 : 0) << (ws.makePos ? 1 : 0);
        if (code.isEmpty()) {
            code = NextCode(table, QStringLiteral("ck_sn"));
            cols << QStringLiteral("ck_sn");
            params << code;
            insertRow(table, cols, params);
            // Needs the code drawn above. The month is that of os::Clock, and all quantities and
            // amounts start at 0.
            Exec(QStringLiteral("insert into jxc_kcjs (js_rq, ck_sn, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, "
                                "js_xslr, js_xscb) values (?,?,0,0,0,0,0,0,0,0)"),
                 {os::Clock::today().toString(QStringLiteral("yyyy-MM")), code});
            return;
        }
        const Rows old = Sel(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1"), {code});
        if (old.empty()) staffRefuse(QStringLiteral("该仓库已被删除，不能保存！"));
        const QString oldName = old.s(0, "ck_name");
        updateRow(table, QStringLiteral("ck_sn"), code, cols, params);
        if (oldName == name) return;
        // The stock ledger knows the warehouse by code; the cash journal
        // only by its name.
        Exec(QStringLiteral("update jxc_goodslist set ck_name=? where ck_name=? and ck_sn=?"), {name, oldName, code});
        Exec(QStringLiteral("update jxc_xjyh set ck_name=? where ck_name=?"), {name, oldName});
    });
    if (o.ok() && savedCode) *savedCode = code;
    return o;
}

Checks DeleteWarehouseChecks(const QString& code) {
    const Outcome r = warehouseDeleteRefusal(code);
    if (!r.ok()) return Checks::refuse(r);
    return {Outcome::done(), {QStringLiteral("您确定要删除该仓库信息吗！")}};
}

Outcome DeleteWarehouse(const QString& code) {
    return RunAtomically([&] {
        const Outcome r = warehouseDeleteRefusal(code);
        if (!r.ok()) throw Refused(r);
        // Read before the delete, since the log entry names the warehouse after its row is gone.
        const QString name =
            ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1"), {code});
        Exec(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {code});
        Exec(QStringLiteral("delete from jxc_kcsp where ck_sn=?"), {code});
        Exec(QStringLiteral("delete from jxc_tkc where ck_sn=?"), {code});
        Exec(QStringLiteral("delete from jxc_kcjs where ck_sn=?"), {code});
        WriteLog(QStringLiteral("删除仓库：") + name);
    });
}
