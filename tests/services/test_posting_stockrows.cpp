// The stock documents' poster writes a whole document with a few statements
// (PostStockRows); the rows must land exactly as posting them one after the
// other does (PostStockRowsInTurn): every table compared value by value,
// to the last bit, for documents whose rows share goods, stock rows and
// batches, name stock rows and batches that do not exist yet, carry
// fractional quantities whose sums depend on their order, and for one that
// is refused.
//
// Opening stock of the fixture (2025-03-01): G1 in W1 100 of batch B1 at 5 and
// 50 of B2 at 6.5; G2 in W2 40 of batch C1 at 3.
#include "test_posting_fixture.h"
#include "services/posting/posting_internal.h"

using namespace posting_test;

namespace {

using posting::StockDocHeader;
using posting::StockDocKind;
using posting::StockRow;
using D = StockDocKind::Difference;

// A stocktake-like kind (goods totals, difference by its sign) and a
// transfer-like one (no goods totals, no difference).
const StockDocKind kCountKind{"PD", "pd", "jxc_kcpdsp", "pd_sl", "pd_rq", "pd_note", "ck_sn", nullptr, "",
                              true, D::BySign, "商品盘点单", nullptr, true};
const StockDocKind kMoveKind{"DB", "db", "jxc_dbsp", "db_zsl", "db_dbrq", "db_note", "ck_out", "ck_in", "",
                             false, D::None, "", nullptr};

struct RowSpec {
    QString goods, wh;
    double qty, price;
    QString batch = QStringLiteral("B1");
    QString expiry = QStringLiteral("2026-01-01");
};

StockRow stockRowOf(const RowSpec& s, int n) {
    StockRow r;
    r.goods = s.goods;
    r.warehouse = s.wh;
    r.warehouseName = s.wh == W1 ? QStringLiteral("一号仓库") : QStringLiteral("二号仓库");
    r.qty = s.qty;
    r.units = std::fabs(s.qty);
    r.price = s.price;
    r.amount = s.qty * s.price;
    r.taxPrice = s.price;
    r.partyText = QStringLiteral("库存盘点");
    r.operatorName = QStringLiteral("admin");
    r.expiry = s.expiry;
    r.batchNo = s.batch;
    r.prodDate = QString();  // null: stored as null, compared as ''
    r.lineId = qint64(9000 + n);
    return r;
}

// Every row of every table, each value with its storage class and, for
// numbers, all their digits.
QMap<QString, QStringList> exactTables() {
    QMap<QString, QStringList> out;
    const db::ResultSet tables = MainDb()->select(
        QStringLiteral("select name from sqlite_master where type='table' and name like 'jxc_%' order by name"), {});
    for (const auto& t : tables.rows) {
        const QString name = t.first().toString();
        const db::ResultSet rs = MainDb()->select(QStringLiteral("select * from ") + name + QStringLiteral(" order by id"), {});
        QStringList rows;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r) {
                if (v.isNull()) cells << QStringLiteral("null");
                else if (v.typeId() == QMetaType::Double) cells << QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17);
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) cells << QStringLiteral("i:") + v.toString();
                else cells << QStringLiteral("t:") + v.toString();
            }
            rows << cells.join(QLatin1Char(','));
        }
        out.insert(name, rows);
    }
    return out;
}

struct Posted {
    QMap<QString, QStringList> tables;
    double sum = 0;
    QString error;
    // What the noted stock rows of each warehouse changed by.
    double w1Qty = 0, w1Value = 0, w2Qty = 0, w2Value = 0;
};

class StockRowsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }

    // Posts the rows by `post` in a transaction that is rolled back after
    // the tables are read.
    static Posted postBy(double (*post)(const StockDocKind&, const StockDocHeader&, const QVector<StockRow>&),
                         const StockDocKind& kind, const QVector<StockRow>& rows) {
        StockDocHeader h;
        h.no = QStringLiteral("PD25030510001");
        h.date = QStringLiteral("2025-03-05");
        h.warehouse = W1;
        h.handlerCode = STAFF;
        h.handlerName = QStringLiteral("张三");
        h.note = QStringLiteral("月末盘点");
        Posted p;
        db::Transaction t(MainDb());
        ForgetStockRowNotes();
        try {
            p.sum = post(kind, h, rows);
        } catch (const db::Error& e) {
            p.error = e.message();
        }
        const StockChange c1 = TakeStockRowChange(W1), c2 = TakeStockRowChange(W2);
        p.w1Qty = c1.quantity;
        p.w1Value = c1.value;
        p.w2Qty = c2.quantity;
        p.w2Value = c2.value;
        p.tables = exactTables();
        t.rollback();
        return p;
    }
};

TEST_F(StockRowsTest, SetsOfRowsLandAsRowsPostedOneAfterTheOther) {
    const QString nowhere = QStringLiteral("99999999");
    struct Case {
        const char* name;
        const StockDocKind* kind;
        QVector<RowSpec> rows;
    };
    const Case cases[] = {
        {"a count whose rows share goods, stock rows and batches",
         &kCountKind,
         {{G1, W1, -3, 5},
          {G2, W1, 4, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")},  // no stock row of G2 in W1 yet
          {G1, W1, 2, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")},
          {G1, W1, 0.1, 5.5},                                                   // B1 again
          {G1, W1, 0.2, 5.5, QStringLiteral("B7"), QStringLiteral("")},         // a new batch, no expiry
          {G1, W1, 0.2, 5.5, QStringLiteral("B7"), QStringLiteral("")},         // and again
          {G2, W1, -0.3, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")},
          {G1, W1, 0.1, 5.5},
          {G2, W2, -7.25, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}},
        {"a move whose rows go into a warehouse without the goods and out of another",
         &kMoveKind,
         {{G1, W2, 4, 5}, {G1, W2, 6, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}, {G1, W2, 1.5, 5},
          {G1, W1, -4, 5}, {G1, W1, -6, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}, {G1, W1, -1.5, 5}}},
        {"a count taking a batch below nothing and a goods to nothing",
         &kCountKind,
         {{G2, W2, -40, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")},
          {G1, W1, -120, 5},
          {G2, W2, 2, 3.5, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}},
        {"batch numbers as typed, stored as every writer stores them",
         &kCountKind,
         {{G1, W1, 1, 5, QStringLiteral(" B1 ")}, {G1, W1, 1, 5, QStringLiteral("B1")}, {G1, W1, 2, 5, QStringLiteral("B'9")}}},
        {"a row of goods that do not exist refuses the document",
         &kCountKind,
         {{G1, W1, 1, 5}, {nowhere, W1, 1, 5}, {G2, W2, 1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<StockRow> rows;
        for (int n = 0; n < c.rows.size(); ++n) rows << stockRowOf(c.rows[n], n);
        const QMap<QString, QStringList> before = exactTables();
        const Posted inTurn = postBy(posting::PostStockRowsInTurn, *c.kind, rows);
        const Posted inSets = postBy(posting::PostStockRows, *c.kind, rows);
        EXPECT_EQ(inSets.error, inTurn.error);
        EXPECT_EQ(exactTables(), before);
        if (!inTurn.error.isEmpty()) {
            // What a refused posting wrote before it stopped is rolled back
            // with the audit's transaction (below), whatever it was.
            EXPECT_TRUE(inSets.error.contains(nowhere)) << inSets.error.toStdString();
            continue;
        }
        EXPECT_EQ(inSets.sum, inTurn.sum);
        EXPECT_EQ(inSets.w1Qty, inTurn.w1Qty);
        EXPECT_EQ(inSets.w1Value, inTurn.w1Value);
        EXPECT_EQ(inSets.w2Qty, inTurn.w2Qty);
        EXPECT_EQ(inSets.w2Value, inTurn.w2Value);
        for (auto it = inTurn.tables.cbegin(); it != inTurn.tables.cend(); ++it)
            EXPECT_EQ(inSets.tables.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_NE(inTurn.tables, before) << "the document posted nothing";
    }
}

// A refused document inside the audit's transaction leaves every table as
// it was, whatever statements ran before the refusal.
TEST_F(StockRowsTest, RefusedSetLeavesNoTrace) {
    QVector<StockRow> rows;
    // More rows than one statement writes, the missing goods last.
    const int many = posting::RowsPerStatement(16) + 5;
    for (int n = 0; n < many; ++n) rows << stockRowOf({n % 2 ? G1 : G2, W1, 1, 5}, n);
    rows << stockRowOf({QStringLiteral("99999999"), W1, 1, 5}, many);
    const QMap<QString, QStringList> before = exactTables();
    StockDocHeader h;
    h.no = QStringLiteral("PD25030510002");
    h.date = QStringLiteral("2025-03-05");
    h.warehouse = W1;
    const Outcome o = posting::RunAtomically([&] { posting::PostStockRows(kCountKind, h, rows); });
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().contains(QStringLiteral("99999999"))) << o.text().toStdString();
    EXPECT_EQ(exactTables(), before);
}

// A document of many rows posts with room in the page cache; the cache has
// its own size back afterwards, whether the document posted or was refused.
TEST_F(StockRowsTest, LargeDocumentGivesThePageCacheItsSizeBack) {
    const auto cacheSize = [] { return MainDb()->select(QStringLiteral("PRAGMA cache_size"), {}).rows[0][0].toLongLong(); };
    struct Case {
        const char* name;
        qint64 own;  // the connection's setting (pages when positive, KiB when negative)
        bool refused;
    };
    const Case cases[] = {{"posted", -2000, false}, {"refused", -2000, true}, {"a setting in pages", 700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainDb()->exec(QStringLiteral("PRAGMA cache_size=%1").arg(c.own), {});
        QVector<StockRow> rows;
        const int many = posting::PageCacheRoom::kSmall;  // rows of more than kSmall pages
        for (int n = 0; n < many; ++n) rows << stockRowOf({n % 2 ? G1 : G2, W1, 1, 5}, n);
        if (c.refused) rows << stockRowOf({QStringLiteral("99999999"), W1, 1, 5}, many);
        StockDocHeader h;
        h.no = QStringLiteral("PD25030510003");
        h.date = QStringLiteral("2025-03-05");
        h.warehouse = W1;
        const QMap<QString, QStringList> before = exactTables();
        const Outcome o = posting::RunAtomically([&] {
            posting::PostStockRows(kCountKind, h, rows);
            throw posting::Refused(Outcome::refused(QStringLiteral("rolled back")));
        });
        EXPECT_FALSE(o.ok());
        EXPECT_EQ(cacheSize(), c.own);
        EXPECT_EQ(exactTables(), before);
        EXPECT_TRUE(o.text().contains(c.refused ? QStringLiteral("99999999") : QStringLiteral("rolled back")))
            << o.text().toStdString();
    }
    MainDb()->exec(QStringLiteral("PRAGMA cache_size=-2000"), {});
}

// A stocktake and a transfer of the day after it whose lines share goods and
// batches, and bring a new batch and a stock row the warehouse had not got,
// audited and then un-audited: the audit posts (a stocktake's differences only), the un-audit
// gives every table back to the last bit.
TEST_F(StockRowsTest, DocumentsOfSharedRowsGoBackExactly) {
    struct PdLine {
        QString goods, batch, expiry;
        double counted, book, cost;
    };
    const QString PD = QStringLiteral("PD25030510001"), DB = QStringLiteral("DB25030610001");
    const QVector<PdLine> counted{
        {G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 97.5, 100, 5},
        {G1, QStringLiteral("B2"), QStringLiteral("2026-06-01"), 50, 50, 6.5},  // as booked: no row
        {G1, QStringLiteral("B9"), QStringLiteral("2026-09-01"), 4, 0, 5.5},    // a new batch
        {G2, QStringLiteral("C1"), QStringLiteral("2027-01-01"), 2.5, 0, 3},    // no stock row of G2 in W1
        {G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 0.5, 0, 5},    // B1 again
    };
    for (const PdLine& l : counted)
        exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,?,?,?,?,?,'admin',?,?,'')",
             {PD, l.goods, l.counted, l.book, l.cost, (l.counted - l.book) * l.cost, l.book, l.batch, l.expiry});
    exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
         "a_name) values (?,0,0,'2025-03-05','月末盘点',0,'','',?,?,'admin')",
         {PD, W1, STAFF});
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
         "a_name) values (?,?,?,'2025-03-06',0,'','',?,'月中调货','admin')",
         {DB, W1, W2, STAFF});
    struct DbLine {
        QString batch, expiry;
        double qty, price;
    };
    for (const DbLine& l : QVector<DbLine>{{QStringLiteral("B1"), QStringLiteral("2026-01-01"), 2, 5},
                                           {QStringLiteral("B2"), QStringLiteral("2026-06-01"), 1.5, 6.5},
                                           {QStringLiteral("B1"), QStringLiteral("2026-01-01"), 3, 5}})
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, "
             "t_scrq) values (?,?,?,?,0,?,?,'盒','admin',?,?,'')",
             {DB, G1, l.qty, l.price, l.qty * l.price, l.qty, l.batch, l.expiry});

    const auto withoutLog = [] {
        QMap<QString, QStringList> t = exactTables();
        t.remove(QStringLiteral("jxc_log"));
        return t;
    };
    const QMap<QString, QStringList> saved = withoutLog();
    for (const QString& no : {PD, DB}) {
        SCOPED_TRACE(no.toStdString());
        const Outcome o = no == PD ? AuditStocktake(no) : AuditTransfer(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {PD}), 4);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {DB}), 6);
    // W1's G1: 150 - 2.5 + 4 + 0.5 counted, 6.5 moved out; B1 97.5 + 0.5 - 5.
    EXPECT_EQ(kcSl(G1, W1), 145.5);
    EXPECT_EQ(kcSl(G1, W2), 6.5);
    EXPECT_EQ(kcSl(G2, W1), 2.5);
    EXPECT_EQ(batchQty(G1, W1, QStringLiteral("B1")), 93);
    EXPECT_EQ(batchQty(G1, W1, QStringLiteral("B9")), 4);
    EXPECT_EQ(batchQty(G1, W2, QStringLiteral("B1")), 5);
    EXPECT_EQ(goodsField(G1, QStringLiteral("g_kc")), 152);
    expectInvariants();

    for (const QString& no : {DB, PD}) {
        SCOPED_TRACE(no.toStdString());
        const Outcome o = no == PD ? UnauditStocktake(no) : UnauditTransfer(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    const QMap<QString, QStringList> back = withoutLog();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace
