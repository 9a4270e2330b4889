// Documents, lists, labels and tickets printed as a pharmacy prints them,
// over its realistic goods: one line, a full page, one line more, 45 and
// 200 lines. Besides the layout check (nothing overlaps or is clipped, no
// pack size breaks inside a number-and-unit group, no label stands without
// its value, every barcode's bars at least two dots of a 203 dpi printer),
// each document's signatures are filled from the document or left on a line
// to sign, every page after the first names the document, list or goods it
// belongs to, and every barcode reads back from a 203 dpi rendering.
#include "services/clinic/diagnosis.h"
#include "services/clinic/registration.h"
#include "services/core/comm.h"
#include "services/core/formats.h"
#include "support/barcodescan.h"
#include "support/layoutcheck.h"
#include "test_print_fixture.h"

#include "platform/report/textlayout.h"

using namespace report;

namespace {

using testing_support::checkLayout;
using Expect = testing_support::LayoutExpect;

const int kGoods = 45;
const QString kOperator = QStringLiteral("admin");
const QString kChecker = QStringLiteral("张三");

QString goodsCode(int i) { return QStringLiteral("100100%1").arg(i % kGoods + 1, 2, 10, QLatin1Char('0')); }

// A stored document of one kind: where its header and lines go, and how it prints.
struct DocKind {
    const char* file;      // template
    const char* kind;      // print-variable kind
    const char* code;      // print-line code
    const char* title;     // what every page names it
    const char* header;    // insert of the header: number first
    const char* lines;     // line table
    const char* key;       // its number column
    const char* qty;       // quantity, price and amount columns
    const char* price;
    const char* amount;
    const char* extra;     // further line columns with fixed values ("" for none)
    const char* extraValues;
    bool batch;            // the lines carry a batch
    bool unit;             // and their unit
    const char* maker;     // who signs as "制单人" ("" when the slip has no such field)
    const char* checker;   // who signs as "审核人"
};

const DocKind kKinds[] = {
    {"cgjh.fr3", "cgjh", "CJ", "采购进货单",
     "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_checker, j_status, j_kmmc) "
     "values (?,'100002','100001','2025-03-05',?,0,'100001','admin','张三','1','建设银行')",
     "jxc_jhsp", "j_sn", "jh_sl", "jh_taxdj", "jh_zje", "", "", true, true, "admin", "张三"},
    {"cgth.fr3", "cgth", "CT", "采购退货单",
     "insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, a_name, th_checker, th_status, th_kmmc) "
     "values (?,'100001','100001','2025-03-05',?,0,'100001','admin','张三','1','现金')",
     "jxc_thsp", "gl_djh", "th_sl", "th_taxdj", "th_zje", "", "", true, true, "admin", "张三"},
    {"cgplan.fr3", "cgplan", "CP", "采购计划单",
     "insert into jxc_cgplan (gl_djh, ghs_sn, ck_sn, cp_rq, cp_yfje, u_sn, a_name, cp_checker, cp_status) "
     "values (?,'100002','100001','2025-03-05',?,'100001','admin','张三','1')",
     "jxc_cgplansp", "gl_djh", "cp_sl", "cp_taxdj", "cp_zje", "", "", false, true, "admin", "张三"},
    {"spxs.fr3", "spxs", "XS", "商品销售单",
     "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_checker, ls_status, ls_jsfs, "
     "ls_kmmc) values (?,'100001','100001','2025-03-05',?,0,'100001','admin','张三','1','0','现金')",
     "jxc_lsxssp", "gl_djh", "ls_sl", "ls_taxdj", "ls_zje", "ls_dzl", "1", true, true, "admin", "张三"},
    {"cfd.fr3", "spcf", "CF", "商品拆分单",
     "insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, cf_status, cf_checker, u_sn, a_name, cf_note, t_ph, "
     "t_yxq) values (?,'100001','2025-03-05','10010006',?,2,'1','张三','100001','admin','整箱拆零','HS-240305-11','2027-02-28')",
     "jxc_cfsp", "gl_djh", "cf_sl", "cf_dj", "cf_zje", "ck_sn", "100002", true, false, "admin", "张三"},
    {"kbd.fr3", "spkb", "KB", "商品捆绑单",
     "insert into jxc_kbd (gl_djh, ck_sn, kb_kbrq, g_sn, kb_cbj, kb_sl, kb_status, kb_checker, u_sn, a_name, kb_note, t_ph, "
     "t_yxq) values (?,'100001','2025-03-05','10010024',?,1,'1','张三','100001','admin','组合装','Z24A0312-5','2027-02-28')",
     "jxc_kbsp", "gl_djh", "kb_sl", "kb_dj", "kb_zje", "ck_sn", "100001", true, false, "admin", "张三"},
    {"bsby.fr3", "spbs", "BS", "商品报损单",
     "insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, u_sn, bs_note, a_name) "
     "values (?,'100001','2025-03-05','1','张三','100001','近效期破损', 'admin')",
     "jxc_bssp", "gl_djh", "bs_sl", "bs_dj", "bs_zje", "bs_note", "外包装破损，不能销售", true, false, "admin", "张三"},
    {"kcpdd.fr3", "kcpd", "PD", "库存盘点单",
     "insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_note, pd_status, u_sn, a_name) "
     "values (?,'100002','2025-03-05','季度盘点，冷藏柜单独复核','1','100001','admin')",
     "jxc_kcpdsp", "gl_djh", "pd_sl", "pd_dj", "pd_zje", "kc_sl", "100", true, false, "", ""},
};

class PrintPagesTest : public PrintLayoutTest {
protected:
    // Writes document `no` of `k` with n lines over the goods, long names and
    // awkward pack sizes among the first; returns its total.
    double writeDocument(const DocKind& k, const QString& no, int n) {
        double total = 0;
        QString sql = QStringLiteral("insert into %1 (%2, g_sn, %3, %4, %5, a_name")
                          .arg(QLatin1String(k.lines), QLatin1String(k.key), QLatin1String(k.qty), QLatin1String(k.price),
                               QLatin1String(k.amount));
        QString values = QStringLiteral("?,?,?,?,?,'admin'");
        if (k.unit) {
            sql += QStringLiteral(", dw_name");
            values += QStringLiteral(",?");
        }
        if (k.batch) {
            sql += QStringLiteral(", t_ph, t_yxq");
            values += QStringLiteral(",?,?");
        }
        if (*k.extra) {
            sql += QStringLiteral(", ") + QLatin1String(k.extra);
            values += QStringLiteral(",?");
        }
        sql += QStringLiteral(") values (") + values + QLatin1Char(')');
        for (int i = 0; i < n; ++i) {
            // Every seventh goods item: the long names and pack sizes come round early.
            const QString code = goodsCode((kGoods - 1 - i * 7 % kGoods + kGoods) % kGoods);
            const double qty = i % 3 == 0 ? 120 : 10 + i % 17;
            const double price = std::round(scalar("select g_sj from jxc_goods where g_sn=?", {code}).toDouble() * 80) / 100;
            const double amount = std::round(qty * price * 100) / 100;
            total += amount;
            QVariantList p{no, code, qty, price, amount};
            if (k.unit) p << scalar("select dw_name from jxc_goods where g_sn=?", {code});
            if (k.batch) p << batchOf(i) << QStringLiteral("2027-%1-28").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
            if (*k.extra) p << QString::fromUtf8(k.extraValues);
            exec(sql, p);
        }
        const QString header = QString::fromUtf8(k.header);
        exec(header, QVariantList{no, total}.mid(0, header.count(QLatin1Char('?'))));
        return total;
    }

    Prepared print(Report& r, const DocKind& k, const QString& no) {
        return printDocument(r, QString::fromUtf8(k.file), no, QString::fromUtf8(k.kind), QString::fromUtf8(k.code));
    }

    static int rowsOn(const Page& p) {
        int n = 0;
        for (const PlacedBand& b : p.bands) n += b.type == BandType::MasterData;
        return n;
    }

    // The signatures of the last page: each caption with a line to sign on,
    // the maker and the checker filled where the document holds them.
    static void checkSignatures(const Page& last, const DocKind& k) {
        int signs = 0;
        for (int i = 0; const Item* cap = last.find(QStringLiteral("sSign%1").arg(i)); ++i, ++signs) {
            const Item* value = last.find(QStringLiteral("sSignV%1").arg(i));
            ASSERT_NE(value, nullptr) << cap->text.toStdString();
            bool line = false;
            for (const Item& it : last.items)
                line |= it.kind == ObjectType::Line && it.name == QStringLiteral("sSignL%1").arg(i) &&
                        std::abs(it.rect.left() - value->rect.left()) < 0.01 && it.rect.top() >= value->rect.top();
            EXPECT_TRUE(line) << "no line to sign on: " << cap->text.toStdString();
            if (cap->text == QStringLiteral("制单人：")) EXPECT_EQ(value->text, QString::fromUtf8(k.maker));
            if (cap->text == QStringLiteral("审核人：")) EXPECT_EQ(value->text, QString::fromUtf8(k.checker));
        }
        EXPECT_GE(signs, 3);
    }
};

}  // namespace

TEST_F(PrintPagesTest, DocumentsOverRealisticGoodsFromOneLineTo200) {
    cs_cs005 = cs_cs006 = QStringLiteral("8");
    int serial = 100;
    for (const DocKind& k : kKinds) {
        SCOPED_TRACE(k.file);
        // A full page: as many lines as the first page of a long document holds.
        int full = 0;
        {
            const QString no = QLatin1String(k.code) + QStringLiteral("250305%1").arg(++serial, 5, 10, QLatin1Char('0'));
            writeDocument(k, no, 45);
            Report r;
            full = rowsOn(print(r, k, no).pages[0]);
            ASSERT_GT(full, 3);
        }
        const bool fixedRows = QLatin1String(k.code) == QLatin1String("CJ") || QLatin1String(k.code) == QLatin1String("XS");
        for (const int n : {1, full, full + 1, 45, 200}) {
            SCOPED_TRACE(n);
            const QString no = QLatin1String(k.code) + QStringLiteral("250305%1").arg(++serial, 5, 10, QLatin1Char('0'));
            writeDocument(k, no, n);
            Report r;
            const Prepared pr = print(r, k, no);
            Expect e;
            e.docNo = no;
            e.realRows = fixedRows ? -1 : n;  // page filling adds rows of its own
            e.seqItem = QStringLiteral("d0");
            e.rowsPerPage = fixedRows ? 8 : 0;
            checkLayout(pr, r.tmpl().page, e, QStringLiteral("%1 %2 lines").arg(QLatin1String(k.file)).arg(n));
            checkSignatures(pr.pages.last(), k);
            // A wrapped name or pack size grows its row before it is set below 7.5 pt.
            for (const Page& p : pr.pages)
                for (const Item& it : p.items)
                    if (it.band == QLatin1String("MasterData1") && it.wrap && !it.text.isEmpty())
                        EXPECT_GE(it.font.size, 7.5 - 0.01) << it.text.toStdString();
            // Every page after the first names the document, and a split or
            // bundle the goods it is about.
            for (int i = 1; i < pr.pages.size(); ++i) {
                const Item* title = pr.pages[i].find(QStringLiteral("pTitle"));
                ASSERT_NE(title, nullptr) << "page " << i + 1;
                EXPECT_TRUE(title->text.contains(QString::fromUtf8(k.title))) << title->text.toStdString();
                if (QLatin1String(k.code) == QLatin1String("CF") || QLatin1String(k.code) == QLatin1String("KB")) {
                    const Item* parent = pr.pages[i].find(QStringLiteral("pParent"));
                    ASSERT_NE(parent, nullptr) << "page " << i + 1;
                    EXPECT_TRUE(parent->text.contains(scalar("select g_name from jxc_goods where g_sn=?",
                                                             {QLatin1String(k.code) == QLatin1String("CF") ? "10010006" : "10010024"})));
                    EXPECT_NE(pr.pages[i].find(QStringLiteral("pExpiry")), nullptr);
                }
            }
            if (n == 45 && !qEnvironmentVariableIsEmpty("STOCKARA_PRINT_OUT"))
                toPdfAndImages(r, pr, QStringLiteral("%1-%2").arg(QFileInfo(QLatin1String(k.file)).baseName()).arg(n));
        }
    }
}

TEST_F(PrintPagesTest, HeadersKeepEachLabelWithItsValue) {
    // The supplier's long name keeps its size and its own room; the purchase
    // plan's amount in words takes the whole row; the stocktake names its
    // warehouse once and its note once.
    const DocKind& receipt = kKinds[0];
    writeDocument(receipt, QStringLiteral("CJ25030510001"), 3);
    Report r;
    Prepared pr = print(r, receipt, QStringLiteral("CJ25030510001"));
    const Item* party = pr.pages[0].find(QStringLiteral("hdr0"));
    ASSERT_NE(party, nullptr);
    EXPECT_TRUE(party->text.startsWith(QStringLiteral("供货单位：国药控股河北医药有限公司石家庄")));
    EXPECT_DOUBLE_EQ(party->font.size, 9);
    const Item* date = pr.pages[0].find(QStringLiteral("hdr1"));
    EXPECT_EQ(date->text, QStringLiteral("开单日期：2025-03-05"));
    EXPECT_GT(date->rect.left() - textBounds(*party).right(), 1.0);
    toPdfAndImages(r, pr, QStringLiteral("cgjh-long-supplier"));

    writeDocument(kKinds[2], QStringLiteral("CP25030510001"), 3);
    pr = print(r, kKinds[2], QStringLiteral("CP25030510001"));
    const Item* words = pr.pages[0].find(QStringLiteral("fWords"));
    ASSERT_NE(words, nullptr);
    EXPECT_NEAR(words->rect.width(), pr.pages[0].size.width() - r.tmpl().page.left - r.tmpl().page.right, 0.01);
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("fAmounts")), nullptr);
    toPdfAndImages(r, pr, QStringLiteral("cgplan"));

    writeDocument(kKinds[7], QStringLiteral("PD25030510001"), 3);
    pr = print(r, kKinds[7], QStringLiteral("PD25030510001"));
    EXPECT_TRUE(pr.containsText(QStringLiteral("盘点仓库：健康路门店药房")));
    EXPECT_EQ(pr.texts().filter(QStringLiteral("备注：")).size(), 1);
    EXPECT_TRUE(pr.containsText(QStringLiteral("备注：季度盘点，冷藏柜单独复核")));
    toPdfAndImages(r, pr, QStringLiteral("kcpdd"));

    // The split's heading: each label in the cell of its value.
    writeDocument(kKinds[4], QStringLiteral("CF25030510001"), 3);
    pr = print(r, kKinds[4], QStringLiteral("CF25030510001"));
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("hExpiry"))->text, QStringLiteral("有效期：2027-02-28"));
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("hBatch"))->text, QStringLiteral("批号：HS-240305-11"));
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("hQty"))->text, QStringLiteral("数量：2"));
    toPdfAndImages(r, pr, QStringLiteral("cfd"));
}

TEST_F(PrintPagesTest, ListsRepeatTheirTitleAndPeriodOrWarehouseOnEveryPage) {
    db::ResultSet moves, stock;
    moves.fields = QStringList{"j_jhrq", "gl_djh", "ghs_name", "g_sn", "g_name", "gg_name", "dw_name", "jh_sl", "jh_dj", "jh_zje"};
    stock.fields = QStringList{"g_sn", "g_name", "gg_name", "dw_name", "g_sccs", "gc_name", "kc_sl", "cbjj", "kc_je"};
    const db::ResultSet goods = testing_support::rows(
        "select g_sn, g_name, gg_name, dw_name, g_sccs, g_sj from jxc_goods where g_sn like '1001%' order by g_sn");
    for (int i = 0; i < 200; ++i) {
        const auto& g = goods.rows[i % goods.rows.size()];
        const double price = g[5].toDouble() * 0.8;
        moves.rows << db::Row{QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                              QStringLiteral("CJ250305%1").arg(10001 + i / 4), QStringLiteral("国药控股河北医药有限公司"), g[0],
                              g[1], g[2], g[3], double(10 + i % 30), price, price * (10 + i % 30)};
        stock.rows << db::Row{g[0], g[1], g[2], g[3], g[4], QStringLiteral("西药"), double(100 + i), price, price * (100 + i)};
    }
    struct Case {
        const char* file;
        const char* dataset;
        db::ResultSet rows;
        QString title, context;
    };
    const Case cases[] = {
        {"jthmxb.fr3", "jthmxb", moves, QStringLiteral("进退货明细表"), QStringLiteral("统计日期：2025-03-01 至 2025-03-31")},
        {"kccx.fr3", "frxDBDataset1", stock, QStringLiteral("库存商品查询表"), QStringLiteral("仓库：健康路门店药房")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        db::Query q;
        q.setResult(c.rows);
        Report r;
        r.loadFromFile(ReportTemplatePath(QString::fromUtf8(c.file)));
        SetCompanyPrintVariables(r);
        r.setVariable(QStringLiteral("date1"), QStringLiteral("2025-03-01"));
        r.setVariable(QStringLiteral("date2"), QStringLiteral("2025-03-31"));
        r.setVariable(QStringLiteral("ckName"), QStringLiteral("健康路门店药房"));
        r.setDataset(QString::fromUtf8(c.dataset), &q);
        const Prepared pr = r.prepare();
        ASSERT_GE(pr.pages.size(), 5);
        Expect e;
        e.realRows = 200;
        e.seqItem = QStringLiteral("d0");
        checkLayout(pr, r.tmpl().page, e, QString::fromUtf8(c.file));
        EXPECT_TRUE(pr.pages[0].find(QStringLiteral("tSub"))->text.contains(c.context));
        for (int i = 1; i < pr.pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Item* title = pr.pages[i].find(QStringLiteral("pTitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->text.contains(c.title));
            EXPECT_EQ(pr.pages[i].find(QStringLiteral("pSub"))->text, c.context);
            EXPECT_EQ(pr.pages[i].find(QStringLiteral("pPage"))->text, QStringLiteral("第 %1 页").arg(i + 1));
        }
        toPdfAndImages(r, pr, QFileInfo(QString::fromUtf8(c.file)).baseName());
    }
}

// The prescription and the case record of a visit with many drug lines run
// over several pages: every page after the first names the patient and the
// visit (its queue number and date), as the documents name their party and
// number.
TEST_F(PrintPagesTest, ClinicFormsNameThePatientAndTheVisitOnEveryPage) {
    clinic::RegistrationInput in;
    in.name = QStringLiteral("欧阳娜娜");
    in.birthday = QDate(1988, 6, 1);
    in.phone = QStringLiteral("13900001234");
    in.sex = QStringLiteral("女");
    in.doctor = kOperator;
    in.fee = 10;
    in.feeHandling = clinic::kFeeCharged;
    in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    clinic::Registered v;
    ASSERT_TRUE(clinic::Register(in, &v));
    ASSERT_TRUE(clinic::OpenVisit(v.number));
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(clinic::SaveDrugLine({0, v.number, goodsCode(i * 7), 12.5, double(1 + i % 3), QStringLiteral("1粒"),
                                          QStringLiteral("口服"), QStringLiteral("每日三次"), {}}));
    clinic::DiagnosisTexts t;
    t.type = QStringLiteral("内科");
    t.disease = QStringLiteral("上呼吸道感染");
    t.complaint = QStringLiteral("咳嗽三天，夜间加重");
    ASSERT_TRUE(clinic::SaveDiagnosis(v.number, t, true));
    const struct {
        const char* file;
        const char* kind;
        const char* code;
        const char* title;
    } forms[] = {{"mzcfd.fr3", "mzcf", "MZCF", "处方笺"}, {"mzbld.fr3", "mzbl", "MZBL", "门诊病历"}};
    for (const auto& c : forms) {
        SCOPED_TRACE(c.file);
        Report r;
        const Prepared pr = printDocument(r, QString::fromUtf8(c.file), v.number, QString::fromUtf8(c.kind),
                                          QString::fromUtf8(c.code));
        ASSERT_GE(pr.pages.size(), 2);
        Expect e;
        e.docNo = QStringLiteral("序号：1");
        checkLayout(pr, r.tmpl().page, e, QString::fromUtf8(c.file));
        EXPECT_EQ(pr.pages[0].find(QStringLiteral("pPatient")), nullptr);  // the first page has the whole block
        for (int i = 1; i < pr.pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Item* title = pr.pages[i].find(QStringLiteral("pTitle"));
            const Item* who = pr.pages[i].find(QStringLiteral("pPatient"));
            const Item* date = pr.pages[i].find(QStringLiteral("pDate"));
            ASSERT_TRUE(title && who && date);
            EXPECT_TRUE(title->text.contains(QString::fromUtf8(c.title))) << title->text.toStdString();
            EXPECT_EQ(who->text, QStringLiteral("患者：欧阳娜娜　女　36岁"));
            EXPECT_EQ(date->text, QStringLiteral("日期：2025-03-05 09:30:00"));
        }
        toPdfAndImages(r, pr, QFileInfo(QString::fromUtf8(c.file)).baseName() + QStringLiteral("-pages"));
        F_DataModule->Q_GoodsPrin()->close();
    }
}

TEST_F(PrintPagesTest, LabelAndTicketBarcodesScanAt203Dpi) {
    // A price label and a barcode label for every goods item, EAN-13 and EAN-8
    // codes and shop codes among them.
    exec("insert into jxc_txm (tm_code) select g_sptm from jxc_goods where g_sn like '1001%' order by g_sn");
    db::Query labels(conn()), queue(conn());
    OpenQuery(&labels, QStringLiteral("select ? as company, g.*, c.gc_name from jxc_goods g inner join jxc_goodsclass c "
                                      "on c.gc_sn=g.gc_sn where g.g_sn like '1001%' order by g.g_sn"),
              {c_name});
    OpenQuery(&queue, QStringLiteral("select t.tm_code, g.* from jxc_txm t inner join jxc_goods g on g.g_sptm=t.tm_code "
                                     "order by t.id"),
              {});
    ASSERT_EQ(labels.recordCount(), kGoods);
    ASSERT_EQ(queue.recordCount(), kGoods);
    Expect e;
    e.plainAmounts = QStringList{QStringLiteral("1098")};
    e.mayElide = QStringList{QStringLiteral("lName")};
    e.summary = false;
    for (const auto& [file, q] : {std::pair{QStringLiteral("goodsprice.fr3"), &labels}, std::pair{QStringLiteral("txm.fr3"), &queue}}) {
        SCOPED_TRACE(file.toStdString());
        Report r;
        r.loadFromFile(ReportTemplatePath(file));
        r.setDataset(QStringLiteral("frxDBDataset1"), q);
        const Prepared pr = r.prepare();
        ASSERT_EQ(pr.pages.size(), kGoods);
        checkLayout(pr, r.tmpl().page, e, file);
        for (int i = 0; i < kGoods; ++i) {
            const QString code = q->value(i, QStringLiteral("g_sptm")).toString();
            EXPECT_EQ(testing_support::scanPage(pr.pages[i], 203), QStringList{code}) << "label " << i + 1;
        }
        toPdfAndImages(r, pr, QFileInfo(file).baseName());
    }

    // The terminal's ticket on both rolls and the back office's reprint carry the sale's number.
    const QString no = QStringLiteral("XS25030510022");
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_zlje, pos_xj, a_name) "
         "values (?,'2025-03-05 11:05:00',37,37,63,100,'收银员甲')",
         {no});
    exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) values (?,'10010012',18.5,1,2,37)", {no});
    for (const QString& file : {QStringLiteral("posxp.fr3"), QStringLiteral("posxp58.fr3"), QStringLiteral("posxsd.fr3")}) {
        SCOPED_TRACE(file.toStdString());
        Report r;
        if (file == QLatin1String("posxsd.fr3")) {
            ASSERT_TRUE(PreparePosReceipt(r, no));
        } else {
            r.loadFromFile(ReportTemplatePath(file));
            OpenQuery(F_DataModule->Q_GoodsPrin(),
                      QStringLiteral("select s.*, g.g_name, g.gg_name from jxc_posxssp s inner join jxc_goods g on g.g_sn=s.g_sn "
                                     "where s.gl_djh=?"),
                      {no});
            BindPrintDataset(r);
        }
        const Prepared pr = r.prepare();
        ASSERT_EQ(pr.pages.size(), 1);
        Expect te;
        te.docNo = no;
        checkLayout(pr, r.tmpl().page, te, file);
        EXPECT_EQ(testing_support::scanPage(pr.pages[0], 203), QStringList{no});
        F_DataModule->Q_GoodsPrin()->close();
    }
}
