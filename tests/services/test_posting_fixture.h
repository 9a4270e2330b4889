// Fixture of the posting-engine tests: a fresh database with two goods, two
// warehouses, the seeded customer and supplier, settings set directly in the
// operator context, the administrator logged in and the clock fixed. Helpers
// write documents the way the forms save them, snapshot every table, and
// check the invariants every posting must keep.
#pragma once

#include "services/core/comm.h"
#include "services/finance/arap.h"
#include "services/finance/journal.h"
#include "services/finance/partneraccounts.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "support/fixtures.h"
#include "support/posting_settings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QMap>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <functional>

namespace posting_test {

inline const QString G1 = QStringLiteral("10000001");
inline const QString G2 = QStringLiteral("10000002");
inline const QString W1 = QStringLiteral("100001");
inline const QString W2 = QStringLiteral("100002");
inline const QString KH = QStringLiteral("100001");
inline const QString GHS = QStringLiteral("100001");
inline const QString STAFF = QStringLiteral("100001");

struct Line {
    QString goods;
    double qty;
    double price;
    QString batch = QStringLiteral("B1");
    QString expiry = QStringLiteral("2026-01-01");
    double factor = 1;  // line unit to base unit
    QString unit = {};
};

// What a worked case expects of the ledger rows a document posted (in id
// order), of the warehouses' stock rows and of the batches.
struct LedgerRow {
    QString wh, goods;
    double sl, dj, zje, sysl, kc, pjjj;
    QString party;
};
struct StockFigure {
    QString goods, wh;
    double kcSl, kcCbj;
};
struct BatchFigure {
    QString goods, wh, batch;
    double qty;
};

// A step of a case worked by hand: what the user does, the answer he gets
// (its kind, and words its text holds), what the case's own check finds
// after it, whether every table stays as it was, and any further look.
template <class After>
struct OutcomeStep {
    const char* name;
    std::function<Outcome()> act;
    Outcome::Kind kind = Outcome::Kind::Done;
    QStringList says;
    After after;
    bool nothingWritten = false;
    std::function<void()> more = {};
};

class PostingTest : public testing_support::OperatorFixture {
protected:
    void SetUp() override {
        testing_support::OperatorFixture::SetUp();
        countsSeen().clear();
        useSettings();

        testing_support::addWarehouse(W2, QStringLiteral("二号仓库"), {{"ck_default", 0}});
        addGoods(G1, QStringLiteral("阿莫西林胶囊"), 5);
        addGoods(G2, QStringLiteral("维生素C片"), 3);
        exec("update jxc_khxx set kh_lwje=0");
        exec("update jxc_ghsxx set ghs_lwje=0");
        exec("update jxc_user set u_xspl=0, u_cgpl=0");
        for (const QString& m : {QStringLiteral("2025-03"), QStringLiteral("2025-02")}) RefreshDailyStockTotals(m);
    }

public:
    // The posting settings of these tests.
    static void useSettings() {
        testing_support::usePostingSettings();
        cs_zjews = QStringLiteral("False");
        cs_kp = QStringLiteral("True");
        cs_sprk = QStringLiteral("False");
        cs_xsjgts = QStringLiteral("0");
        cs_cs009 = QStringLiteral("False");
        cs_cs007 = QStringLiteral("False");
        cs_cs008 = QStringLiteral("False");
    }

protected:
    // ------------------------------------------------------------ small SQL
    static int exec(const char* sql, const QVariantList& p = {}) { return testing_support::exec(QString::fromUtf8(sql), p); }
    static int exec(const QString& sql, const QVariantList& p = {}) { return testing_support::exec(sql, p); }
    static QVariant val(const QString& sql, const QVariantList& p = {}) { return posting::Scalar(sql, p); }
    static double num(const QString& sql, const QVariantList& p = {}) { return posting::ScalarNum(sql, p); }
    static QString text(const QString& sql, const QVariantList& p = {}) { return posting::ScalarText(sql, p); }
    static int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {}) {
        return testing_support::countRows(table, where, p);
    }

    // A goods item of one base unit with its moving average cost.
    static void addGoods(const QString& code, const QString& name, double avg) {
        testing_support::addGoods(
            code, name,
            {{"g_jm", QStringLiteral("JM")}, {"dw_name", QStringLiteral("盒")}, {"gg_name", QStringLiteral("10粒")},
             {"color_name", QStringLiteral("国药准字")}, {"g_pjjj", avg}, {"g_jj", avg}, {"g_gdcbj", 0}, {"g_kc", 0},
             {"g_cgpl", 0}, {"g_xspl", 0}, {"g_xzsl", 0}, {"g_zhxs", 1}, {"g_scjj", 0}, {"ghs_sn", QStringLiteral("")}});
    }

    // Stock figures.
    static double kcSl(const QString& g, const QString& w) {
        return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {g, w});
    }
    static double kcZsl(const QString& g, const QString& w) {
        return num("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {g, w});
    }
    static double kcCbj(const QString& g, const QString& w) {
        return num("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {g, w});
    }
    static double batchQty(const QString& g, const QString& w, const QString& batch) {
        return num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?", {g, w, batch});
    }
    static double goodsField(const QString& g, const QString& field) {
        return num(QStringLiteral("select ") + field + QStringLiteral(" from jxc_goods where g_sn=?"), {g});
    }

    // Checks the document's ledger rows against the expected ones and gives
    // back the columns after the ten checked here (`more`, in that order)
    // for the caller's own checks; empty when the row count differs.
    static QVector<QVariantList> expectLedger(const QString& no, const QVector<LedgerRow>& expected,
                                              const QString& more) {
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select ck_sn, g_sn, gl_sl, gl_dj, gl_zje, gl_je, gl_sysl, gl_kc, gl_pjjj, ghs_name, ") +
                more + QStringLiteral(" from jxc_goodslist where gl_djh=? order by id"),
            {no});
        EXPECT_EQ(rs.rows.size(), expected.size());
        if (rs.rows.size() != expected.size()) return {};
        QVector<QVariantList> rest;
        for (int i = 0; i < expected.size(); ++i) {
            const auto& r = rs.rows[i];
            const LedgerRow& e = expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(r[0].toString(), e.wh);
            EXPECT_EQ(r[1].toString(), e.goods);
            EXPECT_NEAR(r[2].toDouble(), e.sl, 1e-9);
            EXPECT_NEAR(r[3].toDouble(), e.dj, 1e-9);
            EXPECT_NEAR(r[4].toDouble(), e.zje, 1e-9);
            EXPECT_NEAR(r[5].toDouble(), e.zje, 1e-9);
            EXPECT_NEAR(r[6].toDouble(), e.sysl, 1e-9);
            EXPECT_NEAR(r[7].toDouble(), e.kc, 1e-9);
            EXPECT_NEAR(r[8].toDouble(), e.pjjj, 1e-9);
            EXPECT_EQ(r[9].toString(), e.party);
            rest.append(r.mid(10));
        }
        return rest;
    }
    static void expectStock(const QVector<StockFigure>& stock) {
        for (const StockFigure& s : stock) {
            SCOPED_TRACE(s.goods.toStdString() + "/" + s.wh.toStdString());
            EXPECT_NEAR(kcSl(s.goods, s.wh), s.kcSl, 1e-9);
            EXPECT_NEAR(kcZsl(s.goods, s.wh), s.kcSl, 1e-9);
            EXPECT_NEAR(kcCbj(s.goods, s.wh), s.kcCbj, 1e-9);
        }
    }
    static void expectBatches(const QVector<BatchFigure>& batches) {
        for (const BatchFigure& b : batches)
            EXPECT_NEAR(batchQty(b.goods, b.wh, b.batch), b.qty, 1e-9) << b.batch.toStdString();
    }

    // ------------------------------------------------------------ documents
    // The header an entry page holds for the fixture's supplier, warehouse,
    // handler and cash account (H derives from EntryHeader).
    template <class H>
    static H entryHeader(const QString& no, const QString& date) {
        H h;
        h.proposedNo = no;
        h.date = date;
        h.supplier = GHS;
        h.warehouse = W1;
        h.handler = STAFF;
        h.account = QStringLiteral("现金");
        return h;
    }
    // What the lines come to at their prices.
    static double amount(const QVector<Line>& lines) {
        double due = 0;
        for (const Line& l : lines) due += l.qty * l.price;
        return due;
    }
    // A purchase receipt saved unaudited the way the receipt form saves it.
    static void saveReceipt(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines,
                            double paid, const QString& jsfs = QStringLiteral("0")) {
        const double due = amount(lines);
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, "
             "j_hkje, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_fpje, j_fpno, j_yf, j_bzf, j_yffs) "
             "values (?,?,?,?,?,?,?,'',?,'',0,0,0,'','',?,?,?,?,0,0,'')",
             {no, GHS, wh, date, due, paid, STAFF, QStringLiteral("admin"), jsfs, QStringLiteral("现金"), due,
              QStringLiteral("FP") + no});
        for (const Line& l : lines) {
            exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, "
                 "jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3) "
                 "values (?,?,?,?,?,?,?,0,?,0,1,0,0,'',?,?,'',?,'',0)",
                 {no, l.goods, l.price, l.qty, l.qty * l.factor, l.qty * l.price, l.qty * l.price, l.price, l.batch,
                  l.expiry, QStringLiteral("admin")});
        }
        exec("update jxc_jhsp set id2=id where j_sn=?", {no});
    }
    static void savePurchaseReturn(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines,
                                   double refunded) {
        const double due = amount(lines);
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, "
             "th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) "
             "values (?,?,?,?,?,?,0,?,'',0,'','','1',?,'',0,'admin',0)",
             {no, GHS, wh, date, -due, -refunded, STAFF, QStringLiteral("现金")});
        for (const Line& l : lines)
            exec("insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, th_je, th_zje, th_tax, th_taxje, th_dzl, "
                 "th_bz, t_ph, t_yxq, t_scrq, a_name, id2) values (?,?,?,?,?,?,?,0,0,1,'',?,?,'','admin',0)",
                 {no, l.goods, l.price, l.qty, l.qty * l.factor, l.qty * l.price, l.qty * l.price, l.batch, l.expiry});
    }
    // A sale saved unaudited the way the sales form saves it.
    static void saveSale(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines,
                         double received, const QString& jsfs = QStringLiteral("0"), double cost = 5) {
        const double due = amount(lines);
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, "
             "ls_yhje, ls_hkje, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_fpje, ls_fpno, ls_yf, ls_bzf, "
             "ls_yffs, ls_dhbz, hy_sn) values (?,?,?,?,?,?,?,'','admin','',0,0,0,'','',?,?,0,'',0,0,'',0,'')",
             {no, KH, wh, date, due, received, STAFF, jsfs, QStringLiteral("现金")});
        for (const Line& l : lines) {
            exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, ls_taxdj, "
                 "ls_taxje, ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, ls_bz, t_zp, g_tmbz, t_ph, t_yxq, "
                 "t_scrq, a_name, dw_name, id3) values (?,?,?,?,?,?,?,?,0,?,0,1,?,?,0,0,0,'','','',?,?,'','admin',?,0)",
                 {no, l.goods, l.price, l.qty, l.qty * l.factor, l.factor, l.qty * l.price, l.qty * l.price, l.price,
                  cost * l.factor, cost * l.factor * l.qty, l.batch, l.expiry,
                  l.unit.isEmpty() ? QStringLiteral("盒") : l.unit});
        }
        exec("update jxc_lsxssp set id2=id where gl_djh=?", {no});
    }
    static void saveCustomerReturn(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines,
                                   double refunded, double cost = 5) {
        const double due = amount(lines);
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, a_name, "
             "th_qk, th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, hy_sn) "
             "values (?,?,?,?,?,?,0,?,'','admin',0,0,'','','1',?,'',0,'')",
             {no, KH, wh, date, -due, -refunded, STAFF, QStringLiteral("现金")});
        for (const Line& l : lines)
            exec("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, g_zhxs, th_je, th_zje, th_tax, th_taxdj, "
                 "th_taxje, th_dzl, th_cbj, th_zcb, th_lsj, th_bz, t_ph, t_yxq, t_scrq, a_name, id2) "
                 "values (?,?,?,?,?,1,?,?,0,?,0,1,?,?,0,'',?,?,'','admin',0)",
                 {no, l.goods, l.price, l.qty, l.qty, l.qty * l.price, l.qty * l.price, l.price, cost, cost * l.qty,
                  l.batch, l.expiry});
    }

    // A customer's receipt in cash saved pending as the receipt window saves
    // it: `paid` received and `roundedOff` written off, made against `sale`
    // ("" none).
    static void saveCustomerReceipt(const QString& no, const QString& date, double paid, double roundedOff,
                                    const QString& sale = {}) {
        exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
             "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
             "values (?, ?, 'kh', ?, '现金', 0, ?, 0, 0, ?, 1, 'SK', '收款单', ?, '', ?, 'admin', 0)",
             {no, KH, date, paid, roundedOff, sale, STAFF});
    }

    // A transfer of `qty` of one batch (expiry 2026-01-01) at 5, and a
    // stocktake of one batch counted at `counted` of the `book` quantity at
    // a cost of 5, saved unaudited as their windows save them.
    static void saveTransfer(const QString& no, const QString& date, const QString& out, const QString& in,
                             const QString& goods, double qty, const QString& batch = QStringLiteral("B1")) {
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
             "a_name) values (?,?,?,?,0,'','',?,'','admin')",
             {no, out, in, date, STAFF});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,?,5,0,?,?,'盒','admin',?,'2026-01-01','')",
             {no, goods, qty, qty * 5, qty, batch});
    }
    static void saveStocktake(const QString& no, const QString& date, const QString& wh, const QString& goods,
                              double counted, double book, const QString& batch = QStringLiteral("B1")) {
        exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,?,?,5,?,?,'admin',?,'2026-01-01','')",
             {no, goods, counted, book, (counted - book) * 5, book, batch});
        exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
             "a_name) values (?,?,?,?,'',0,'','',?,?,'admin')",
             {no, counted, book, date, wh, STAFF});
    }

    // An audit as the document forms call it: the engine sets the status and
    // posts in one transaction.
    static Outcome audit(const QString& kind, const QString& no) {
        if (kind == QLatin1String("CJ")) return AuditPurchaseReceipt(no);
        if (kind == QLatin1String("CT")) return AuditPurchaseReturn(no);
        if (kind == QLatin1String("XS")) return AuditSale(no);
        if (kind == QLatin1String("XT")) return AuditCustomerReturn(no);
        return Outcome::failed(QStringLiteral("unknown kind ") + kind);
    }

    // Opening stock of the fixture: purchase receipts audited on 2025-03-01.
    void openStock() {
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1,
                    {{G1, 100, 5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                     {G1, 50, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
                    925);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
        saveReceipt(QStringLiteral("CJ25030110002"), QStringLiteral("2025-03-01"), W2,
                    {{G2, 40, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}, 120);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110002")));
    }

    // ------------------------------------------------------------ snapshots
    // Every row of every table except the log and the engine's sequence table.
    static QMap<QString, QStringList> snapshot() {
        QMap<QString, QStringList> out;
        const db::ResultSet tables = MainDb()->select(
            QStringLiteral("select name from sqlite_master where type='table' and name like 'jxc_%' "
                           "and name<>'jxc_log' order by name"),
            {});
        for (const auto& t : tables.rows) {
            const QString name = t.first().toString();
            const db::ResultSet rs = MainDb()->select(QStringLiteral("select * from ") + name + QStringLiteral(" order by id"), {});
            QStringList rows;
            for (const auto& r : rs.rows) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) {
                    const QVariant& v = r[i];
                    if (v.isNull()) cells << QStringLiteral("<null>");
                    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                             v.typeId() == QMetaType::Int)
                        cells << QString::number(std::round(v.toDouble() * 1e6) / 1e6, 'f', 6);
                    else cells << v.toString();
                }
                rows << rs.fields.join(QLatin1Char(',')) + QStringLiteral(" | ") + cells.join(QLatin1Char(','));
            }
            out.insert(name, rows);
        }
        return out;
    }
    static void expectSame(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after) {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QStringList b = it.value();
            const QStringList a = after.value(it.key());
            if (a == b) continue;
            QStringList diff;
            for (const QString& r : b)
                if (!a.contains(r)) diff << QStringLiteral("- ") + r;
            for (const QString& r : a)
                if (!b.contains(r)) diff << QStringLiteral("+ ") + r;
            ADD_FAILURE() << it.key().toStdString() << " differs:\n" << diff.join(QLatin1Char('\n')).toStdString();
        }
    }

    // Runs a case's steps in order: each answer, every table as it was where
    // nothing is to be written, `check(after)`, the step's own look and the
    // invariants; the case ends at a fatal failure.
    template <class After, class Check>
    void runOutcomeSteps(const QVector<OutcomeStep<After>>& steps, Check check) {
        for (const OutcomeStep<After>& s : steps) {
            SCOPED_TRACE(s.name);
            QMap<QString, QStringList> before;
            if (s.nothingWritten) before = snapshot();
            const Outcome o = s.act();
            EXPECT_EQ(int(o.kind()), int(s.kind)) << o.text().toStdString();
            for (const QString& t : s.says)
                EXPECT_TRUE(o.text().contains(t)) << o.text().toStdString() << " lacks " << t.toStdString();
            if (s.nothingWritten) expectSame(before, snapshot());
            check(s.after);
            if (s.more) s.more();
            expectInvariants();
            if (HasFatalFailure()) return;
        }
    }

    // ------------------------------------------------------------ invariants
    // The newest month row of each warehouse holds its stock rows summed:
    // quantity and value (kc_sl x kc_cbj). Every posting keeps it; it runs
    // after every test of these fixtures (TearDown) and in
    // expectInvariants. A test that sets stock rows by hand outside every
    // posting turns it off (monthRowsFollowStock = false).
    static void expectMonthRowsFollowStock() {
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select j.ck_sn, j.js_rq, coalesce(j.js_sl,0), coalesce(j.js_zje,0), "
                           "(select coalesce(sum(k.kc_sl),0) from jxc_kcsp k where k.ck_sn=j.ck_sn), "
                           "(select coalesce(sum(coalesce(k.kc_sl,0)*coalesce(k.kc_cbj,0)),0) from jxc_kcsp k "
                           "where k.ck_sn=j.ck_sn) from jxc_kcjs j "
                           "where j.js_rq=(select max(x.js_rq) from jxc_kcjs x where x.ck_sn=j.ck_sn)"),
            {});
        for (const auto& r : rs.rows) {
            const std::string at = r[0].toString().toStdString() + " " + r[1].toString().toStdString();
            EXPECT_NEAR(r[2].toDouble(), r[4].toDouble(), 1e-6) << "month row quantity of " << at;
            EXPECT_NEAR(r[3].toDouble(), r[5].toDouble(), 1e-6) << "month row value of " << at;
        }
    }
    bool monthRowsFollowStock = true;
    void TearDown() override {
        if (monthRowsFollowStock && !HasFatalFailure()) {
            SCOPED_TRACE("after the test");
            expectMonthRowsFollowStock();
        }
        if (!HasFatalFailure()) {
            SCOPED_TRACE("after the test");
            expectTillMoneyFollowsTenders();
            expectLendingMoneyFollowsHands();
            expectTillRowsMarked();
            expectExpenseRowsFollowJournal();
            expectCountsKept();
        }
        countsSeen().clear();
        testing_support::OperatorFixture::TearDown();
    }

    // Every sale or return rung up at the till (its payment row kept in
    // jxc_posxsd) books, while audited, exactly its tenders: the cash kept
    // (handed less change; a return's change comes back) in its account, the
    // bank card, WeChat and Alipay each in its own account (codes 100002 to
    // 100004); the stored value and the medical card move no account. Taken
    // back, it books nothing. Runs after every test of these fixtures and in
    // expectInvariants.
    static void expectTillMoneyFollowsTenders() {
        const auto accountOf = [](const char* code, const char* seeded) {
            const QString name = text("select yh_name from jxc_yhzh where yh_sn=? order by id limit 1",
                                      {QString::fromLatin1(code)});
            return name.isEmpty() ? QString::fromUtf8(seeded) : name;
        };
        const QString card = accountOf("100002", "POS刷银行卡"), wechat = accountOf("100003", "微信支付"),
                      alipay = accountOf("100004", "支付宝支付");
        const db::ResultSet tickets = MainDb()->select(
            QStringLiteral("select d.gl_djh, coalesce(d.pos_xj,0), coalesce(d.pos_zlje,0), coalesce(d.pos_yhk,0), "
                           "coalesce(d.pos_wxje,0), coalesce(d.pos_zfbje,0), coalesce(d.pos_yfje,0), "
                           "coalesce(s.ls_status, t.th_status, 0), coalesce(s.ls_kmmc, t.th_kmmc, '') "
                           "from jxc_posxsd d left join jxc_lsxsd s on s.gl_djh=d.gl_djh "
                           "left join jxc_xsthd t on t.gl_djh=d.gl_djh "
                           "where coalesce(d.pos_note,'')<>'gd' and (s.id is not null or t.id is not null)"),
            {});
        for (const auto& r : tickets.rows) {
            const QString no = r[0].toString();
            QMap<QString, double> want;
            if (r[7].toInt() == 1) {
                const bool refund = r[6].toDouble() < 0;
                want[r[8].toString()] += r[1].toDouble() + (refund ? r[2].toDouble() : -r[2].toDouble());
                want[card] += r[3].toDouble();
                want[wechat] += r[4].toDouble();
                want[alipay] += r[5].toDouble();
            }
            expectAccountsMoved("till ticket", no, want);
        }
    }
    // The audited journal rows of document `no` moved each account by what
    // `want` says and no other account (`what` names the document's kind).
    static void expectAccountsMoved(const char* what, const QString& no, const QMap<QString, double>& want) {
        QMap<QString, double> got;
        const db::ResultSet cash = MainDb()->select(
            QStringLiteral("select xj_kmmc, sum(coalesce(xj_je,0)) from jxc_xjyh where gl_djh=? and xj_chk='1' "
                           "group by xj_kmmc"),
            {no});
        for (const auto& c : cash.rows) got[c[0].toString()] += c[1].toDouble();
        QStringList names = want.keys() + got.keys();
        names.removeDuplicates();
        for (const QString& a : names)
            EXPECT_NEAR(got.value(a), want.value(a), 1e-6) << what << " " << no.toStdString() << " in " << a.toStdString();
    }
    // Every audited lending document moves each account by exactly the money
    // that changed hands in it: a borrow the deposits its lines took, into
    // their accounts; a return or a loan sold the deposit it paid back, out
    // of the borrow line's account, and the rent paid beyond the deposit
    // (the line's jh_zzj less the jh_yj2 the deposit paid), into the line's
    // account. Rent the deposit paid moves no account: it was there. Runs
    // after every test of these fixtures and in expectInvariants.
    static void expectLendingMoneyFollowsHands() {
        const db::ResultSet docs = MainDb()->select(
            QStringLiteral("select gl_djh, jh_flag from jxc_khjh where coalesce(jh_status,0)=1"), {});
        for (const auto& d : docs.rows) {
            const QString no = d[0].toString();
            const bool borrow = d[1].toString() == QLatin1String("jh");
            QMap<QString, double> want;
            const db::ResultSet lines = MainDb()->select(
                QStringLiteral("select coalesce(l.jh_kmmc,''), coalesce(b.jh_kmmc,''), coalesce(l.jh_yj,0), "
                               "coalesce(l.jh_thyj,0), coalesce(l.jh_zzj,0), coalesce(l.jh_yj2,0) from jxc_khjhsp l "
                               "left join jxc_khjhsp b on b.id=l.id2 where l.gl_djh=?"),
                {no});
            for (const auto& l : lines.rows) {
                if (borrow) {
                    want[l[0].toString()] += l[2].toDouble();
                    continue;
                }
                want[l[1].toString()] -= l[3].toDouble();
                want[l[0].toString()] += l[4].toDouble() - l[5].toDouble();
            }
            expectAccountsMoved("lending document", no, want);
        }
    }
    // The till's mark "99" is on the sales ledger rows of the tickets rung up
    // at the till (their payment row kept in jxc_posxsd), however they were
    // audited (at the till, or again in the back office), and on no other
    // document's: the back office's rankings of the tills read it, and add
    // up to the handover through it. Runs after every test of these
    // fixtures and in expectInvariants.
    static void expectTillRowsMarked() {
        const db::ResultSet rows = MainDb()->select(
            QStringLiteral("select l.gl_djh, l.g_sn, coalesce(l.gl_fdmc,''), exists (select 1 from jxc_posxsd d "
                           "where d.gl_djh=l.gl_djh and coalesce(d.pos_note,'')<>'gd') from jxc_goodslist l "
                           "where l.gl_flag in ('xs','xt') order by l.id"),
            {});
        for (const auto& r : rows.rows)
            EXPECT_EQ(r[2].toString() == QLatin1String("99"), r[3].toBool())
                << "the till's mark on " << r[0].toString().toStdString() << " " << r[1].toString().toStdString()
                << " (marked '" << r[2].toString().toStdString() << "')";
    }
    // Audited expense or income rows written with their journal rows (same
    // number, same note) name the accounts the journal rows went to and move
    // each by their own amount (a document may book one such row an account:
    // a return's rent in two accounts; a clinic visit charged twice, in cash
    // and from the prepaid balance, holds rows of one note in an account and
    // in none). The rows of the numbers meeting `mustHave` must have their
    // journal rows; elsewhere a row whose number and note have none is not
    // checked.
    static void expectExpenseRowsFollowJournal(const QString& mustHave = QStringLiteral("0")) {
        const QString paired = QStringLiteral(
            "exists (select 1 from jxc_yyfy f join jxc_xjyh x on x.gl_djh=f.gl_djh and x.xj_note=f.fy_note "
            "where f.fy_chk='1' and f.gl_djh=%1.gl_djh and f.fy_note=%1.%2)");
        const auto moved = [](const QString& sql) {
            QMap<QString, double> out;
            for (const auto& r : MainDb()->select(sql, {}).rows)
                out[r[0].toString() + QStringLiteral(" in ") + r[1].toString()] += r[2].toDouble();
            return out;
        };
        const QMap<QString, double> rows = moved(
            QStringLiteral("select y.gl_djh, coalesce(y.fy_kmmc,''), coalesce(y.fy_je,0) from jxc_yyfy y where "
                           "y.fy_chk='1' and coalesce(trim(y.fy_kmmc),'') not in ('', '") +
            kNoAccountName + QStringLiteral("') and (") + paired.arg(QStringLiteral("y"), QStringLiteral("fy_note")) +
            QStringLiteral(" or (") + mustHave + QStringLiteral("))"));
        const QMap<QString, double> journal = moved(
            QStringLiteral("select j.gl_djh, coalesce(j.xj_kmmc,''), coalesce(j.xj_je,0) from jxc_xjyh j where "
                           "j.xj_chk='1' and ") +
            paired.arg(QStringLiteral("j"), QStringLiteral("xj_note")));
        for (const QString& k : rows.keys() + journal.keys())
            EXPECT_NEAR(rows.value(k), journal.value(k), 1e-6) << "the expense rows and journal of " << k.toStdString();
    }

    // A counted quantity stays the stock at its day: for every audited
    // stocktake, the ledger's stock of each goods item (or batch) it counted
    // in its warehouse, summed up to its place in the ledger (its last row;
    // for a count that moved nothing, the ledger as it was when first seen),
    // is what it was when this check first saw the count. Whatever is
    // posted or taken back later leaves it. Runs in expectInvariants and
    // after every test of these fixtures.
    struct CountSeen {
        qint64 place = 0;
        QMap<QString, double> stock;  // "goods|batch key" (or "goods|" for the whole goods item) -> quantity
    };
    static QMap<QString, CountSeen>& countsSeen() {
        static QMap<QString, CountSeen> seen;
        return seen;
    }
    static void expectCountsKept() {
        QMap<QString, CountSeen> now;
        const db::ResultSet counts = MainDb()->select(
            QStringLiteral("select gl_djh, pd_rq, ck_sn, (select max(l.id) from jxc_goodslist l where l.gl_djh=p.gl_djh) "
                           "from jxc_kcpd p where coalesce(pd_status,0)=1"),
            {});
        for (const auto& c : counts.rows) {
            const QString no = c[0].toString(), day = c[1].toString(), wh = c[2].toString();
            auto seen = countsSeen().constFind(no);
            CountSeen mine;
            mine.place = !c[3].isNull() ? c[3].toLongLong()
                         : seen != countsSeen().constEnd()
                             ? seen->place
                             : qint64(num(QStringLiteral("select coalesce(max(id),0) from jxc_goodslist")));
            // Audited again since (rows of its own anew): a count seen afresh.
            if (seen != countsSeen().constEnd() && seen->place != mine.place) seen = countsSeen().constEnd();
            const db::ResultSet keys = MainDb()->select(
                QStringLiteral("select distinct g_sn, t_ph is null and t_yxq is null and t_scrq is null, coalesce(t_yxq,''), "
                               "coalesce(t_ph,''), coalesce(t_scrq,'') from jxc_kcpdsp where gl_djh=?"),
                {no});
            for (const auto& k : keys.rows) {
                const bool whole = k[1].toInt() != 0;
                const QString key = k[0].toString() + QLatin1Char('|') +
                                    (whole ? QString() : QStringList{k[2].toString(), k[3].toString(), k[4].toString()}.join(QLatin1Char('/')));
                QVariantList p{k[0], wh, day, day, mine.place};
                QString batch;
                if (!whole) {
                    batch = QStringLiteral(" and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?");
                    p << k[2] << k[3] << k[4];
                }
                mine.stock[key] = num(QStringLiteral("select coalesce(sum(case when gl_flag in (%1) then gl_sl when gl_flag in (%2) "
                                                     "then -gl_sl else 0 end),0) from jxc_goodslist where g_sn=? and ck_sn=? "
                                                     "and (gl_kdrq<? or (gl_kdrq=? and id<=?))")
                                          .arg(ChangeKindsSql(), IssueKindsSql()) +
                                          batch,
                                      p);
            }
            if (seen != countsSeen().constEnd())
                for (auto it = seen->stock.cbegin(); it != seen->stock.cend(); ++it)
                    EXPECT_NEAR(mine.stock.value(it.key()), it.value(), 1e-6)
                        << "stock counted by " << no.toStdString() << " of " << it.key().toStdString();
            now.insert(no, mine);
        }
        countsSeen() = now;
    }

    // Every reader of a past day: per goods item and warehouse the stock
    // quantity, average and value at the end of each of `days` (the stock at
    // a day, which the balance sheet and the month's stock sum), as text rows.
    static QStringList figuresAtDays(const QStringList& days) {
        QStringList out;
        for (const QString& day : days) {
            const StockAtDayRows at = StockRowsAtDay(day);
            const db::ResultSet rs = MainDb()->select(
                QStringLiteral("select k.g_sn, k.ck_sn, l.gl_kc, l.gl_pjjj, l.gl_kczje from ") + at.from +
                    QStringLiteral(" where ") + at.where + QStringLiteral(" order by k.g_sn, k.ck_sn"),
                at.params);
            for (const auto& r : rs.rows)
                out << day + QLatin1Char(' ') + r[0].toString() + QLatin1Char('/') + r[1].toString() + QLatin1Char(' ') +
                           QString::number(r[2].toDouble()) + QLatin1Char(' ') + QString::number(r[3].toDouble()) +
                           QLatin1Char(' ') + QString::number(r[4].toDouble());
            out << day + QStringLiteral(" total ") + QString::number(StockValueAtDay(day));
        }
        return out;
    }

    static void expectInvariants() {
        expectMonthRowsFollowStock();
        expectCountsKept();
        // Stock rows against the ledger and the batches.
        const db::ResultSet st = MainDb()->select(
            QStringLiteral("select g_sn, ck_sn, kc_sl, kc_cbj from jxc_kcsp where g_sn<>'00000000'"), {});
        for (const auto& r : st.rows) {
            const QString g = r[0].toString(), w = r[1].toString();
            const double kc = r[2].toDouble(), cbj = r[3].toDouble();
            const db::ResultSet last = MainDb()->select(
                QStringLiteral("select gl_kc, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? "
                               "order by gl_kdrq desc, id desc limit 1"),
                {g, w});
            const double lq = last.rows.isEmpty() ? 0 : last.rows[0][0].toDouble();
            const double lv = last.rows.isEmpty() ? 0 : last.rows[0][1].toDouble();
            EXPECT_NEAR(lq, kc, 1e-6) << "ledger quantity of " << g.toStdString() << "/" << w.toStdString();
            EXPECT_NEAR(lv, RoundToDecimals(kc * cbj, 2), 1e-6) << "ledger value of " << g.toStdString();
            EXPECT_NEAR(num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=?", {g, w}), kc, 1e-6)
                << "batches of " << g.toStdString() << "/" << w.toStdString();
        }
        // Each running balance is the sum of the movements before and at it.
        struct Ledger {
            const char* sql;
        };
        const Ledger ledgers[] = {
            {"select k_ghskh||'/'||k_type, coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0), k_ljje "
             "from jxc_ysyfk order by k_ghskh, k_type, k_rq, id"},
            {"select fp_ghskh||'/'||fp_type, coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0), fp_ljje "
             "from jxc_fpdjb where fp_check<>0 order by fp_ghskh, fp_type, fp_rq, id"},
            {"select xj_kmmc, coalesce(xj_je,0), xj_ljje from jxc_xjyh where xj_chk='1' order by xj_kmmc, xj_rq, id"},
        };
        for (const Ledger& l : ledgers) {
            const db::ResultSet rs = MainDb()->select(QString::fromUtf8(l.sql), {});
            QString scope;
            double sum = 0;
            for (const auto& r : rs.rows) {
                if (r[0].toString() != scope) {
                    scope = r[0].toString();
                    sum = 0;
                }
                sum += r[1].toDouble();
                EXPECT_NEAR(r[2].toDouble(), sum, 1e-6) << l.sql << " at " << scope.toStdString();
            }
        }
        // The parties' balances.
        EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}),
                    num("select coalesce(sum(coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)),0) from jxc_ysyfk "
                        "where k_ghskh=? and k_type='kh'",
                        {KH}),
                    1e-6);
        EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}),
                    num("select coalesce(sum(coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)),0) from jxc_ysyfk "
                        "where k_ghskh=? and k_type='ghs'",
                        {GHS}),
                    1e-6);
        expectMoneyInvariants();
        expectTillMoneyFollowsTenders();
        expectLendingMoneyFollowsHands();
        expectTillRowsMarked();
        expectExpenseRowsFollowJournal();
    }

    // Every partner's balance is its ledger's last running balance, its
    // statement's balance and the closing figure of the ledger's summary with
    // that partner chosen; every account's balance is its journal's last
    // running balance, the sum of its audited movements and the figures of
    // the journal's summary.
    static void expectMoneyInvariants() {
        const QString scope = cs_shtc;
        cs_shtc = QStringLiteral("False");  // every partner listed
        const struct {
            finance::ArApSide side;
            const char *type, *table, *key, *balance, *forbidden;
        } sides[] = {{finance::ArApSide::Receivable, "kh", "jxc_khxx", "kh_sn", "kh_lwje", "kh_forbid"},
                     {finance::ArApSide::Payable, "ghs", "jxc_ghsxx", "ghs_sn", "ghs_lwje", "ghs_forbid"}};
        for (const auto& side : sides) {
            const QString type = QString::fromLatin1(side.type);
            const db::ResultSet parties = MainDb()->select(
                QStringLiteral("select p.%1, coalesce(p.%2,0), coalesce(p.%3,0), coalesce((select x.k_ljje from jxc_ysyfk x "
                               "where x.k_ghskh=p.%1 and x.k_type=? order by x.k_rq desc, x.id desc limit 1),0) from %4 p")
                    .arg(QLatin1String(side.key), QLatin1String(side.balance), QLatin1String(side.forbidden),
                         QLatin1String(side.table)),
                {type});
            for (const auto& r : parties.rows) {
                const QString party = r[0].toString();
                const double last = r[3].toDouble();
                EXPECT_NEAR(r[1].toDouble(), last, 1e-6) << side.type << " balance of " << party.toStdString();
                EXPECT_NEAR(finance::StatementBalance(side.side, party, QStringLiteral("9999-12-31")).toDouble(), last, 1e-6)
                    << side.type << " statement of " << party.toStdString();
                if (r[2].toInt() != 0) continue;  // forbidden partners are in no list
                finance::LedgerCriteria c{QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"), party};
                c.allParties = true;
                const finance::ArApStatement st = finance::LedgerSummary(side.side, c);
                const db::ResultSet summary = MainDb()->select(st.sql, st.params);
                const double closing = summary.rows.isEmpty() ? 0 : summary.rows[0][5].toDouble();
                EXPECT_LE(summary.rows.size(), 1);
                EXPECT_NEAR(closing, last, 1e-6) << side.type << " summary of " << party.toStdString();
            }
        }
        cs_shtc = scope;
        const db::ResultSet accounts = MainDb()->select(
            QStringLiteral("select xj_kmmc, sum(coalesce(xj_je,0)) from jxc_xjyh where xj_chk='1' group by xj_kmmc"), {});
        const finance::JournalStatement js =
            finance::JournalSummaryStatement({QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"), {}, {}});
        const db::ResultSet summary = MainDb()->select(js.sql, js.params);
        EXPECT_EQ(summary.rows.size(), accounts.rows.size());
        for (const auto& r : accounts.rows) {
            const QString account = r[0].toString();
            const double moved = r[1].toDouble();
            EXPECT_NEAR(posting::Num(GetAccountBalance(account)), moved, 1e-6) << "account " << account.toStdString();
            for (const auto& row : summary.rows) {
                if (row[0].toString() != account) continue;
                EXPECT_NEAR(row[1].toDouble(), moved, 1e-6) << "journal summary of " << account.toStdString();
                EXPECT_NEAR(row[2].toDouble(), moved, 1e-6) << "journal closing of " << account.toStdString();
            }
        }
    }
};

// The start of a child program of the posting tests: connects to the test's
// database in `programDir`, logs in, takes the tests' settings and clock,
// does what it does before the parent goes on (`first`: what a user had on
// screen before), says "ready" and waits for `goFile` to appear; then runs
// `body`.
inline int runPostingChild(const QString& programDir, const QString& goFile, const std::function<int()>& body,
                           const std::function<void()>& first = {}) {
    os::setProgramDir(programDir);
    TF_DataModule dm(nullptr, true);
    if (!dm.ADOConn()->connected()) return 3;
    testing_support::loginAdministrator();
    PostingTest::useSettings();
    os::Clock::setFixed(testing_support::fixtureNow());
    if (first) first();
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(goFile) && t.elapsed() < 30000) QThread::msleep(1);
    return body();
}

}  // namespace posting_test
