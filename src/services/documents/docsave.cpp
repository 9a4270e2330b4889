/*
 * Picks the number a document is stored under and writes its header, checking and using the number
 * inside one write transaction. The table of kinds supplies the header table, the line table and
 * the number column for the SQL text, while values are bound. SaveDocumentHeader calls SettleDocNo
 * within its own transaction, then inserts under the number it got back and counts the holders
 * before it commits. An error thrown on the way leaves the transaction uncommitted.
 */
#include "services/documents/docsave.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/sqlident.h"
#include "services/core/svcdb.h"
#include "services/posting/posting_sql.h"

namespace {

QString latin(const char* s) { return QString::fromLatin1(s); }

bool headerHolds(const DocKindTables& t, const QString& no) {
    return !svc::select(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(latin(t.header), latin(t.number)), {no})
                .rows.isEmpty();
}

}  // namespace

const DocKindTables* DocKindTablesOf(const QString& code) {
    // The names in this table go into SQL text unbound, so they must stay fixed identifiers. JH
    // and HH name the same two tables and differ by prefix alone.
    static const DocKindTables kKinds[] = {
        {"CJ", "jxc_jhd", "jxc_jhsp", "j_sn"},      {"CT", "jxc_thd", "jxc_thsp", "gl_djh"},
        {"CD", "jxc_cgd", "jxc_cgsp", "gl_djh"},    {"XS", "jxc_lsxsd", "jxc_lsxssp", "gl_djh"},
        {"XT", "jxc_xsthd", "jxc_xsthsp", "gl_djh"}, {"XD", "jxc_xsd", "jxc_xssp", "gl_djh"},
        {"DB", "jxc_kcdbd", "jxc_dbsp", "gl_djh"},  {"PD", "jxc_kcpd", "jxc_kcpdsp", "gl_djh"},
        {"CF", "jxc_cfd", "jxc_cfsp", "gl_djh"},    {"KB", "jxc_kbd", "jxc_kbsp", "gl_djh"},
        {"BS", "jxc_bsd", "jxc_bssp", "gl_djh"},    {"BY", "jxc_byd", "jxc_bysp", "gl_djh"},
        {"CK", "jxc_ckd", "jxc_cksp", "gl_djh"},    {"RK", "jxc_rkd", "jxc_rksp", "gl_djh"},
        {"CP", "jxc_cgplan", "jxc_cgplansp", "gl_djh"},
        // The clinic's walk-in sales: header and drug lines.
        {"MZ", "jxc_mzxsd", "jxc_mzsp", "gl_djh"},
        // Borrows and their returns share the lending tables, each prefix
        // with its own serials.
        {"JH", "jxc_khjh", "jxc_khjhsp", "gl_djh"}, {"HH", "jxc_khjh", "jxc_khjhsp", "gl_djh"},
    };
    // Letter case is ignored, so "cj" finds CJ. The returned pointer refers to static storage and
    // stays valid after the call.
    for (const DocKindTables& k : kKinds)
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

QString SettleDocNo(const QString& kind, const QString& proposed, const QString& date) {
    const DocKindTables* t = DocKindTablesOf(kind);
    if (!t) throw db::Error(QStringLiteral("No document kind \"%1\" with a header and lines").arg(kind));
    // Opened before the first look at the tables, so that the check, the drawing of a number and
    // the move of the lines see one state.
    db::Transaction tx(svc::mainConn());
    const bool saved = headerHolds(*t, proposed);
    // An empty proposal always falls through to a fresh number, and then no lines are moved
    // because they have no old number to be found by.
    if (!proposed.isEmpty() && !saved && !IsDocNoUsedByOther(latin(t->lines), latin(t->number), proposed)) {
        tx.commit();
        return proposed;
    }
    // The largest number of the date in either table, plus one.
    const QString fresh = NextDocNoOverBoth(latin(t->header), latin(t->lines), latin(t->number), latin(t->code), date);
    // Lines of the operator under a number a saved header holds are that
    // document's lines; only a document being entered takes its lines along.
    if (!saved && !proposed.isEmpty())
        svc::exec(QStringLiteral("update %1 set %2=? where %2=? and %3").arg(latin(t->lines), latin(t->number), OwnRows()),
                  QVariantList{fresh, proposed} + OwnParams());
    tx.commit();
    return fresh;
}

SavedDocument SaveDocumentHeader(const QString& kind, const QString& proposed, const QString& date,
                                 const HeaderValues& values) {
    const DocKindTables* t = DocKindTablesOf(kind);
    if (!t) throw db::Error(QStringLiteral("No document kind \"%1\" with a header and lines").arg(kind));
    const QString header = latin(t->header), number = latin(t->number);
    posting::RequireFiguresInRange(values);
    posting::RequireDocumentDate(date);
    db::Transaction tx(svc::mainConn());
    SavedDocument saved;
    saved.number = SettleDocNo(kind, proposed, date);
    QStringList columns{number, QStringLiteral("a_name")};
    QVariantList params{saved.number, CurrentOperatorName};
    // The number and a_name are already in the list. Naming them again would put a column twice
    // into the insert, so such entries are skipped whatever their letter case.
    for (const auto& [column, value] : values) {
        const QString c = CheckColumnName(header, column);
        if (c.compare(number, Qt::CaseInsensitive) == 0 || c.compare(QLatin1String("a_name"), Qt::CaseInsensitive) == 0)
            continue;
        columns << c;
        params << value;
    }
    // One mark for each column. Columns and params grow together above, and the values are matched
    // by position.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    svc::exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(header, columns.join(QLatin1Char(',')),
                                                                     marks.join(QLatin1Char(','))),
              params);
    // Read directly after the insert, before another statement on this connection can change it.
    saved.id = svc::mainConn()->lastInsertId().toLongLong();
    // The settled number was free inside this transaction, so this only
    // fails when something wrote past it; the whole save goes back then.
    const int holders =
        svc::scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(header, number), {saved.number}).toInt();
    if (holders != 1)
        throw db::Error(QStringLiteral("单据号 %1 已被其他单据使用，本次保存未执行！").arg(saved.number));
    tx.commit();
    return saved;
}
