/*
 * Guards the order in time between stocktakes and other stock business, reading the ledger
 * jxc_goodslist. One function refuses an audit when counted goods moved after the stocktake's day,
 * one finds the latest audited stocktake, and one takes back the documents posted after a date.
 * The date LastAuditedStocktake returns has the form UnauditAfterStocktake compares with gl_kdrq.
 */
#include "services/stocktools/stocktake.h"

#include "services/outcome.h"
#include "services/posting_sql.h"
#include "services/unaudit.h"

#include <QSet>

using posting::Rows;
using posting::Sel;

namespace stock {

// Appending 23:59:59 makes the whole day count as before the stocktake, so date must be a bare
// day. For 2024-03-05, a movement at 18:00 that day passes and one at 08:00 on the 6th blocks. An
// empty result means the audit may go on.
QString StocktakeAuditRefusal(const QString& docNo, const QString& date, const QString& warehouse) {
    const QString later = posting::ScalarText(
        QStringLiteral("select l.gl_djh from jxc_goodslist l where coalesce(l.gl_djh,'')<>'' and l.ck_sn=? and "
                       "l.gl_kdrq>? and l.g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?) order by l.id limit 1"),
        {warehouse, date + QStringLiteral(" 23:59:59"), docNo});
    if (later.isEmpty()) return {};
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点的商品已发生业务，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("单号为：【") + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("不能审核，该盘点单 ") + docNo + QStringLiteral(" 仍为待审核单据，可以修改日期后再审核或删除！");
}

LastStocktake LastAuditedStocktake() {
    const Rows r = Sel(QStringLiteral("select gl_djh, pd_rq from jxc_kcpd where pd_status=1 "
                                      "order by pd_rq desc, id desc limit 1"));
    if (r.empty()) return {};
    return {r.s(0, "gl_djh"), r.s(0, "pd_rq")};
}

AfterStocktakeUnaudit UnauditAfterStocktake(const QString& date) {
    static const QSet<QString> kinds{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("XS"),
                                     QStringLiteral("XT"), QStringLiteral("DB"), QStringLiteral("CF"),
                                     QStringLiteral("KB"), QStringLiteral("BS"), QStringLiteral("BY"),
                                     QStringLiteral("JH"), QStringLiteral("HH")};
    AfterStocktakeUnaudit r;
    // Grouping lists a document once however many ledger rows it has, placed by its latest row.
    const Rows docs = Sel(QStringLiteral("select gl_djh, max(gl_kdrq) d, max(id) i from jxc_goodslist "
                                         "where coalesce(gl_flag,'') not in ('pd','qc') and gl_kdrq>? and "
                                         "coalesce(gl_djh,'')<>'' group by gl_djh order by d desc, i desc"),
                          {date});
    r.total = docs.size();
    for (int n = 0; n < docs.size(); ++n) {
        const QString no = docs.s(n, "gl_djh");
        // Every document ends either here or in done, so total equals done plus the size of
        // passed.
        auto pass = [&](const QString& why) { r.passed << no + QStringLiteral("：") + why; };
        if (!kinds.contains(no.left(2).toUpper())) {
            pass(QStringLiteral("该类单据不能在这里取消审核。"));
            continue;
        }
        // Asked inside the loop, right before the un-audit, so it sees the ledger as the earlier
        // take-backs left it.
        const Checks c = CheckUnaudit(no, false);
        if (c.refused()) {
            pass(c.refusal.text());
            continue;
        }
        if (!c.questions.isEmpty()) {
            pass(c.questions.first());
            continue;
        }
        const Outcome o = UnauditDocument(no);
        if (o.ok())
            ++r.done;
        else
            pass(o.text());
    }
    return r;
}

}  // namespace stock
