/*
 * Builds, without running it, the statement that lists cash put into or taken out of tills, and a
 * second one over the same rows that carries only the two amount columns.
 */
#include "services/terminal/tillcash.h"

#include <QStringList>
#include <cmath>
#include <QVariantList>

namespace till {

ListStatement TillCashList(const TillCashFilter& f) {
    ListStatement s;
    QString w = QStringLiteral(" from jxc_crk where crk_flag in ('r', 'c') and crk_rq >= ? and crk_rq <= ?");
    // crk_rq carries a time: a bare end day sorts before any moment of that day and would lose its
    // documents.
    s.params = {f.from, f.to + QStringLiteral(" 23:59:59")};
    if (f.cashier != QLatin1String("-1")) {
        w += QStringLiteral(" and a_name = ?");
        s.params << f.cashier;
    }
    s.sql = QStringLiteral("select id, gl_djh, crk_rq, case when crk_flag = 'r' then crk_je else 0 end as rkje, "
                           "case when crk_flag = 'c' then crk_je else 0 end as ckje, "
                           "case when crk_flag = 'r' then 'POS 入款' else 'POS 出款' end as djlx, a_name, a_name2") +
            w + QStringLiteral(" order by id desc");
    s.countSql = QStringLiteral("select case when crk_flag = 'r' then crk_je else 0 end as rkje, "
                                "case when crk_flag = 'c' then crk_je else 0 end as ckje") +
                 w;
    s.countParams = s.params;
    return s;
}

}  // namespace till
