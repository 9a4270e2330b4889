/*
 * Keeps a count of labels per goods code and expands the counts into one row per label when a
 * print is prepared. QueueLabels adds to the queue, SetLabelCount and RemoveQueuedLabels change it
 * by code, and PrepareLabelPrint only reads it, so the same queue can be printed again. Queue rows
 * carry no owner, while print rows are tagged with operator and program key. The two list
 * functions only build SQL with its parameters.
 */
#include "services/stock/labels.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "data/dbo.h"
#include "platform/db/db.h"

namespace stock {

// The goods row is picked by lowest id, so a code held by several goods rows still gives one line
// per queue row. The left join keeps a queue row whose goods row is gone.
Statement LabelQueueStatement() {
    return {QStringLiteral("select q.id, q.g_sn, g.g_name, g.g_sptm, g.g_sj, q.tm_sl from jxc_tm q "
                           "left join jxc_goods g on g.id=(select min(x.id) from jxc_goods x where x.g_sn=q.g_sn) "
                           "order by q.id"),
            {}};
}

Statement LabelGoodsStatement(const QString& text) {
    Statement s;
    s.sql = QStringLiteral("select g_sn, g_name, g_sptm, g_sj from jxc_goods where g_sn<>'00000000' and "
                           "coalesce(g_jy,0)=0 and coalesce(g_sptm,'')<>''");
    const QString c = ContainsAny({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                   QStringLiteral("g_sptm")},
                                  text.trimmed(), s.params);
    // An empty condition must not be appended, as it would leave a dangling "and".
    if (!c.isEmpty()) s.sql += QStringLiteral(" and ") + c;
    s.sql += QStringLiteral(" order by g_sn");
    return s;
}

LabelAdd QueueLabels(const QString& goodsCode, int count, bool addToQueued) {
    const QString raw = goodsCode.trimmed();
    if (raw.isEmpty()) return LabelAdd::NoCode;
    const QString code = SanitizeInput(raw);
    if (!posting::Scalar(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {code}).isValid())
        return LabelAdd::NoGoods;
    db::Transaction t(MainDb());
    const bool queued = posting::Scalar(QStringLiteral("select 1 from jxc_tm where g_sn=? limit 1"), {code}).isValid();
    if (queued) {
        // Nothing has been written at this point. Exists also comes back after a count was added,
        // so a caller tells the two apart by the flag it passed.
        if (!addToQueued) return LabelAdd::Exists;
        // A null count is taken as 0; 3 queued and 2 more give 5.
        posting::Exec(QStringLiteral("update jxc_tm set tm_sl=coalesce(tm_sl,0)+? where g_sn=?"), {count, code});
    } else {
        posting::Exec(QStringLiteral("insert into jxc_tm (g_sn, tm_sl) values (?, ?)"), {code, count});
    }
    t.commit();
    return queued ? LabelAdd::Exists : LabelAdd::Added;
}

QString SetLabelCount(const QString& goodsCode, int count) {
    if (count <= 0) return QStringLiteral("数量必须大于0！");
    posting::Exec(QStringLiteral("update jxc_tm set tm_sl=? where g_sn=?"), {count, goodsCode});
    return {};
}

void RemoveQueuedLabels(const QString& goodsCode) {
    posting::Exec(QStringLiteral("delete from jxc_tm where g_sn=?"), {goodsCode});
}

Statement PrepareLabelPrint(int* count) {
    db::Transaction t(MainDb());
    // Clears this owner's rows of the last print, including those with no a_inst. The returned
    // statement uses the same filter, so rows left here would be printed again.
    posting::Exec(QStringLiteral("delete from jxc_txm where a_name=? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
    // k counts from 1 to the largest rounded count, and the join repeats each queue row once per
    // number up to its own count. Counts 2 and 3 give k = 1, 2, 3 and 2 + 3 = 5 rows; a count of 0
    // gives none.
    const int made = posting::Exec(
        QStringLiteral("insert into jxc_txm (tm_code, g_sn, a_name, a_inst) "
                       "with recursive k(x) as (select 1 union all select x+1 from k where x < "
                       "(select coalesce(max(cast(round(tm_sl) as integer)),0) from jxc_tm)) "
                       "select g.g_sptm, q.g_sn, ?, ? from jxc_tm q join k on k.x <= cast(round(q.tm_sl) as integer) "
                       "left join jxc_goods g on g.id=(select min(y.id) from jxc_goods y where y.g_sn=q.g_sn) "
                       "order by q.id, k.x"),
        OwnParams());
    t.commit();
    if (count) *count = made;
    return {QStringLiteral("select t.tm_code, g.* from jxc_txm t "
                           "join jxc_goods g on g.id=(select min(y.id) from jxc_goods y where y.g_sn=t.g_sn) "
                           "where t.a_name=? and coalesce(t.a_inst,'') in ('',?) order by t.id"),
            {CurrentOperatorName, ProgramKey()}};
}

}  // namespace stock
