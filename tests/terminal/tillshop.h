// The shop the till dialogs' tests start from: the settings those dialogs
// read, and one goods item sold by the box at 22 with 50 in stock.
#pragma once

#include "services/core/comm.h"
#include "support/fixtures.h"
#include "support/posting_settings.h"

namespace testing_support {

// Stock kept, amounts paid to two decimals, prices shown on scanning, the
// shop's short name.
inline void useTillDialogSettings() {
    usePostingSettings();
    cs_kc = QStringLiteral("True");
    cs_zjews = QStringLiteral("False");
    cs_posfkws = QStringLiteral("2");
    cs_xsjgts = QStringLiteral("1");
    c_jc = QStringLiteral("康宁大药房");
}

// `goods` "阿莫西林胶囊" (barcode "6901", 22 a box of "0.25g*24粒", cost 10,
// `more` besides) with 50 of batch "A1" in `warehouse`.
inline void addTillGoods(const QString& goods, const QString& warehouse, const Fields& more) {
    Fields fields{{"g_sptm", QStringLiteral("6901")}, {"g_sj", 22}, {"g_lsj", 22}, {"g_dzll", 1},
                  {"dw_name", QStringLiteral("盒")}, {"gg_name", QStringLiteral("0.25g*24粒")}, {"g_pjjj", 10},
                  {"g_xzsl", 0}};
    fields += more;
    addGoods(goods, QStringLiteral("阿莫西林胶囊"), fields);
    exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?,?,'A1','2027-01','2024-05-01',50)"),
         {goods, warehouse});
}

}  // namespace testing_support
