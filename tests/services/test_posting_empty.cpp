// A document without lines is never audited: every kind that has lines
// refuses the audit of such a document in the engine, by id and by number,
// and writes nothing (no money row, no invoice row, no counter, no status).
#include "services/posting/posting.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchaseplan.h"
#include "test_posting_fixture.h"

#include <functional>

using namespace posting_test;

namespace {

// Describes one kind of document as data: where its header is stored, which values make it look
// complete, and how it is audited. The test below builds its insert from this, so a new kind needs
// one more entry and no new test code.
struct EmptyCase {
    // The prefix of the document number, such as CJ in CJ25030590001.
    const char* code;
    const char* header;
    // The name of the column that holds the document number, not a number itself: j_sn for CJ,
    // gl_djh for the other kinds.
    const char* number;
    // The name of the status column, which the test fills with 0 before the audit.
    const char* status;
    // Further header columns with their values. The number, the status and a_name are added by the
    // test and must not be repeated here, or the insert would name a column twice.
    QVector<QPair<QString, QVariant>> columns;
    // Receives both the id and the number; an entry uses one and ignores the other, which decides
    // the overload under test.
    std::function<Outcome(qint64 id, const QString& no)> audit;
};

QVector<EmptyCase> cases() {
    const QString d = QStringLiteral("2025-03-05");
    using C = QVector<QPair<QString, QVariant>>;
    // Shared by the kinds that have a single warehouse. DB has one going out and one coming in, so
    // it lists its own columns and u_sn instead.
    const C trade{{"ck_sn", W1}, {"u_sn", STAFF}};
    // CJ and XS appear twice, by id and by number; BY goes by number and the rest by id. The trade
    // headers carry amounts other than zero, so an audit that overlooked the missing lines would
    // have money to post. CF and KB name goods and a quantity in the header, and are still refused
    // without lines.
    return {
        {"CJ", "jxc_jhd", "j_sn", "j_status",
         C{{"ghs_sn", GHS}, {"j_jhrq", d}, {"j_yfje", 100}, {"j_sfje", 100}, {"j_jsfs", 0}, {"j_kmmc", "现金"}} + trade,
         [](qint64 id, const QString&) { return AuditPurchaseReceipt(id); }},
        {"CJ", "jxc_jhd", "j_sn", "j_status",
         C{{"ghs_sn", GHS}, {"j_jhrq", d}, {"j_yfje", 100}, {"j_sfje", 100}, {"j_jsfs", 0}, {"j_kmmc", "现金"}} + trade,
         [](qint64, const QString& no) { return AuditPurchaseReceipt(no); }},
        {"CT", "jxc_thd", "gl_djh", "th_status",
         C{{"ghs_sn", GHS}, {"th_thrq", d}, {"th_yfje", -100}, {"th_sfje", -100}, {"th_jsfs", 0}} + trade,
         [](qint64 id, const QString&) { return AuditPurchaseReturn(id); }},
        {"XS", "jxc_lsxsd", "gl_djh", "ls_status",
         C{{"kh_sn", KH}, {"ls_xsrq", d}, {"ls_yfje", 5375.10}, {"ls_sfje", 500}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"},
           {"ls_fpje", 5375.10}} + trade,
         [](qint64 id, const QString&) { return AuditSale(id); }},
        {"XS", "jxc_lsxsd", "gl_djh", "ls_status",
         C{{"kh_sn", KH}, {"ls_xsrq", d}, {"ls_yfje", 80}, {"ls_sfje", 80}, {"ls_jsfs", 0}, {"ls_kmmc", "现金"}} + trade,
         [](qint64, const QString& no) { return AuditSale(no); }},
        {"XT", "jxc_xsthd", "gl_djh", "th_status",
         C{{"kh_sn", KH}, {"th_xsrq", d}, {"th_yfje", -30}, {"th_sfje", -30}} + trade,
         [](qint64 id, const QString&) { return AuditCustomerReturn(id); }},
        {"CD", "jxc_cgd", "gl_djh", "j_status", C{{"ghs_sn", GHS}, {"j_jhrq", d}} + trade,
         [](qint64 id, const QString&) { return AuditPurchaseOrder(id); }},
        {"CP", "jxc_cgplan", "gl_djh", "cp_status", C{{"ghs_sn", GHS}, {"cp_rq", d}} + trade,
         [](qint64 id, const QString&) { return AuditPurchasePlan(id); }},
        {"RK", "jxc_rkd", "gl_djh", "rk_status", C{{"ghs_sn", GHS}, {"rk_rq", d}} + trade,
         [](qint64 id, const QString&) { return AuditGoodsReceipt(id); }},
        {"DB", "jxc_kcdbd", "gl_djh", "db_status", C{{"ck_out", W1}, {"ck_in", W2}, {"db_dbrq", d}, {"u_sn", STAFF}},
         [](qint64 id, const QString&) { return AuditTransfer(id); }},
        {"BS", "jxc_bsd", "gl_djh", "bs_status", C{{"bs_bsrq", d}} + trade,
         [](qint64 id, const QString&) { return AuditLoss(id); }},
        {"BY", "jxc_byd", "gl_djh", "by_status", C{{"by_byrq", d}} + trade,
         [](qint64, const QString& no) { return AuditOverflow(no); }},
        {"PD", "jxc_kcpd", "gl_djh", "pd_status", C{{"pd_rq", d}} + trade,
         [](qint64 id, const QString&) { return AuditStocktake(id); }},
        {"CF", "jxc_cfd", "gl_djh", "cf_status", C{{"cf_cfrq", d}, {"g_sn", G1}, {"cf_sl", 1}} + trade,
         [](qint64 id, const QString&) { return AuditSplit(id); }},
        {"KB", "jxc_kbd", "gl_djh", "kb_status", C{{"kb_kbrq", d}, {"g_sn", G1}, {"kb_sl", 1}} + trade,
         [](qint64 id, const QString&) { return AuditBundle(id); }},
    };
}

class EmptyAuditTest : public PostingTest {};

TEST_F(EmptyAuditTest, EveryKindRefusesToAuditADocumentWithoutLinesAndWritesNothing) {
    int n = 0;
    for (const EmptyCase& c : cases()) {
        // The counter runs on across kinds, so the two CJ entries get CJ25030590001 and
        // CJ25030590002.
        const QString no = QString::fromLatin1(c.code) + QStringLiteral("2503059%1").arg(++n, 4, 10, QLatin1Char('0'));
        // Column names, values and placeholders are three parallel lists; an entry added to one
        // has to be added to the others at the same position.
        QStringList cols{QString::fromLatin1(c.number), QString::fromLatin1(c.status), QStringLiteral("a_name")};
        QVariantList values{no, 0, QStringLiteral("admin")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
        for (const auto& [col, v] : c.columns) {
            cols << col;
            values << v;
            marks << QStringLiteral("?");
        }
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the values are bound.
        exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(QLatin1String(c.header), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
        // The header was inserted just before, so the highest id is its own.
        const qint64 id = qint64(num(QStringLiteral("select max(id) from %1").arg(QLatin1String(c.header))));
        // Taken with the header already in place, so the comparison shows what the audit wrote and
        // nothing else.
        const auto before = snapshot();
        const Outcome o = c.audit(id, no);
        EXPECT_FALSE(o.ok()) << c.code;
        // Failed would also be not ok, for instance after a database error; Refused proves that
        // the check for lines gave the answer.
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << c.code << ": " << o.text().toStdString();
        EXPECT_EQ(o.text(), QStringLiteral("单据：") + no + QStringLiteral("，没有商品，不能审核！")) << c.code;
        expectSame(before, snapshot());
        // A refusal must not leave a transaction open, or the next round would run inside it.
        EXPECT_EQ(MainDb()->depth(), 0);
    }
}

}  // namespace
