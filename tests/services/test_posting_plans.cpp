// The engine's statements against the indexes: every statement the posting
// engine and the look-ups run in a round of audits, un-audits, receipts and
// payments, price and cost look-ups is planned by the engine, and none may
// read a table that grows with the business from end to end.
#include "plan_check.h"
#include "test_posting_fixture.h"

#include <QHash>
#include <QSet>

using namespace posting_test;

namespace {

// Tables of settings and short code lists: reading them whole is fine.
const QSet<QString> kSmallTables = {
    QStringLiteral("jxc_ckxx"),   QStringLiteral("jxc_user"),  QStringLiteral("jxc_admin"), QStringLiteral("jxc_role"),
    QStringLiteral("jxc_xtcs"),   QStringLiteral("jxc_company"), QStringLiteral("jxc_khtype"),
    QStringLiteral("jxc_ghstype"), QStringLiteral("jxc_dept"), QStringLiteral("jxc_dw"),    QStringLiteral("jxc_fkfs"),
    QStringLiteral("jxc_jfsz"),   QStringLiteral("jxc_poscs"), QStringLiteral("jxc_gspcs"), QStringLiteral("jxc_smscs"),
    QStringLiteral("jxc_hyjbxx"), QStringLiteral("jxc_hyfl"),  QStringLiteral("jxc_kcjs"),
};

// The one statement allowed to read a large table whole: the first posting
// of a month writes every warehouse's month row from its stock rows (once a
// month; it reads the covering index, not the rows).
bool allowedWhole(const QString& sql) { return sql.contains(QLatin1String("update jxc_kcjs set js_sl=(select")); }

class PlansTest : public PostingTest {};

}  // namespace

TEST_F(PlansTest, NoStatementOfTheEngineReadsALargeTableWhole) {
    QHash<QString, QVariantList> seen;  // statement -> the values it last ran with
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList& params) { seen.insert(sql, params); });
    struct Reset {
        ~Reset() { MainDb()->setStatementObserver({}); }
    } reset;

    openStock();
    // Trade documents audited and taken back, one dated back.
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05 10:15:00"), W1, {{G1, 12, 10}, {G2, 1, 4}},
             100, QStringLiteral("1"), 5.5);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05 11:00:00"), W1, {{G1, 2, 10}}, 15);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1,
                       {{G1, 3, 6, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 10);
    ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030510001")));
    saveReceipt(QStringLiteral("CJ25020210001"), QStringLiteral("2025-02-02"), W1, {{G1, 5, 4}}, 20);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25020210001")));
    saveSale(QStringLiteral("XS25040110001"), QStringLiteral("2025-04-01"), W2, {{G2, 2, 6}}, 12);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25040110001")));
    ASSERT_TRUE(UnauditCustomerReturn(QStringLiteral("XT25030510001")));
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030510001")));
    ASSERT_TRUE(UnauditPurchaseReturn(QStringLiteral("CT25030510001")));
    ASSERT_TRUE(UnauditPurchaseReceipt(QStringLiteral("CJ25020210001")));
    // Stock documents posted and taken back set by set: a transfer of two
    // lines of one batch into a warehouse without the goods, a stocktake.
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, a_name) "
         "values ('DB25030510001', ?, ?, '2025-03-05', 0, '', '', ?, '', 'admin')",
         {W1, W2, STAFF});
    for (int n = 0; n < 2; ++n)
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, a_name, t_ph, t_yxq, t_scrq) "
             "values ('DB25030510001', ?, 1, 5, 0, 5, 1, 'admin', 'B1', '2026-01-01', '')",
             {G1});
    ASSERT_TRUE(AuditTransfer(QStringLiteral("DB25030510001")));
    exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
         "a_name) values ('PD25030610001', 0, 0, '2025-03-06', '', 0, '', '', ?, ?, 'admin')",
         {W1, STAFF});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
         "values ('PD25030610001', ?, 90, 93, 5, -15, 93, 'admin', 'B1', '2026-01-01', '')",
         {G1});
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25030610001")));
    ASSERT_TRUE(UnauditStocktake(QStringLiteral("PD25030610001")));
    ASSERT_TRUE(UnauditTransfer(QStringLiteral("DB25030510001")));
    // Receipts and payments.
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
         "values ('SK25030510001', ?, 'kh', '2025-03-05', '现金', 0, 500, 0, 0, 3, 1, 'SK', '收款单', '', 'n', ?, 'admin', 0)",
         {KH, STAFF});
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25030510001")));
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
         "values ('FK25030510001', ?, 'ghs', '2025-03-05', '现金', 0, 200, 0, 0, 0, 1, 'FK', '付款单', '', '', ?, 'admin', 0)",
         {GHS, STAFF});
    ASSERT_TRUE(AuditSupplierPayment(QStringLiteral("FK25030510001")));
    // Look-ups of prices, costs and stock.
    for (const QString& setting : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}) {
        cs_xsdj = setting;
        GetCustomerGoodsPrice(KH, G1);
    }
    GetStockQty(W1, G1);
    GetCostPrice(G1, W1);
    GetCostPriceAt(G1, W1, QStringLiteral("2025-03-02"));
    GetCostPriceBefore(G1, W1, QStringLiteral("2025-03-02"), QStringLiteral("3"));
    CheckBatchStock(QStringLiteral("XS25040110001"), W2, QStringLiteral("XS"));
    CheckMaxSaleQty(QStringLiteral("XS25040110001"));
    RecalcStockLedger(QString::number(qint64(num("select min(id) from jxc_goodslist"))), QStringLiteral("0"));

    ASSERT_GT(seen.size(), 100);
    const QStringList whole = plan_check::WholeTableReads(seen, kSmallTables, allowedWhole);
    EXPECT_TRUE(whole.isEmpty()) << whole.join(QStringLiteral("\n")).toStdString();
}
