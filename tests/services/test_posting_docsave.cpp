// Saving and auditing when several operators, in two programs, save
// documents of one kind at once: the number is settled, the operator's lines
// moved and the header written in one write transaction, and audits address
// the header by its id, so no number is issued twice and no document posts
// another's lines.
#include "services/documents/docsave.h"
#include "services/posting/unaudit.h"
#include "test_posting_fixture.h"

#include <QRandomGenerator>

using namespace posting_test;

namespace {

const QString kSaveDate = QStringLiteral("2025-03-05");

// A sale as the sales form enters it: each line written in a write
// transaction of its own under the settled number, then the save.
SavedDocument enterSale(const QString& proposed, const QVector<Line>& lines) {
    QString no = proposed;
    for (const Line& l : lines) {
        db::Transaction t(MainDb());
        no = SettleDocNo(QStringLiteral("XS"), no, kSaveDate);
        MainDb()->exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, "
                                      "ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, "
                                      "ls_bz, t_zp, g_tmbz, t_ph, t_yxq, t_scrq, a_name, dw_name, id3) "
                                      "values (?,?,?,?,?,1,?,?,0,?,0,1,5,?,0,0,0,'','','',?,?,'',?,'盒',0)"),
                       {no, l.goods, l.price, l.qty, l.qty, l.qty * l.price, l.qty * l.price, l.price, 5 * l.qty,
                        l.batch, l.expiry, CurrentOperatorName});
        t.commit();
    }
    double due = 0;
    for (const Line& l : lines) due += l.qty * l.price;
    return SaveDocumentHeader(QStringLiteral("XS"), no, kSaveDate,
                              {{"kh_sn", KH},       {"ck_sn", W1},          {"ls_xsrq", kSaveDate}, {"ls_yfje", due},
                               {"ls_sfje", due},    {"u_sn", STAFF},        {"ls_note", ""},    {"gl_djh2", ""},
                               {"ls_yhje", 0},      {"ls_hkje", 0},         {"ls_status", 0},   {"ls_checker", ""},
                               {"ls_chkrq", ""},    {"ls_jsfs", "0"},       {"ls_kmmc", "现金"}, {"ls_fpje", 0},
                               {"ls_fpno", ""},     {"ls_yf", 0},           {"ls_bzf", 0},      {"ls_yffs", ""},
                               {"ls_dhbz", 0},      {"hy_sn", ""}});
}

QString proposal() { return NextDocNo(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS")); }

class DocSaveTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Stock for a long run of sales.
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1,
                    {{G1, 100000, 5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                     {G2, 100000, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}},
                    800000);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
    }
    void TearDown() override {
        CurrentOperatorName = QStringLiteral("admin");
        PostingTest::TearDown();
    }

public:
    // Every invariant a doubled number or a doubled posting breaks.
    static void expectSalesInvariants() {
        EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh in (select gl_djh from jxc_lsxsd "
                                                                    "group by gl_djh having count(*)>1)")),
                  0)
            << "numbers held twice";
        // Each audited sale posted its own lines once: one ledger row per line.
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select h.gl_djh, (select count(*) from jxc_lsxssp l where l.gl_djh=h.gl_djh), "
                           "(select count(*) from jxc_goodslist g where g.gl_djh=h.gl_djh and g.gl_flag='xs') "
                           "from jxc_lsxsd h where h.ls_status=1"),
            {});
        for (const auto& r : rs.rows)
            EXPECT_EQ(r[1].toInt(), r[2].toInt()) << "lines and ledger rows of " << r[0].toString().toStdString();
        // What left the shelf is what the audited sales sold.
        const double sold = num(QStringLiteral("select coalesce(sum(l.ls_zsl),0) from jxc_lsxssp l join jxc_lsxsd h "
                                               "on h.gl_djh=l.gl_djh where h.ls_status=1 and l.g_sn in (?,?)"),
                                {G1, G2});
        EXPECT_NEAR(kcSl(G1, W1) + kcSl(G2, W1), 200000 - sold, 1e-6);
        expectInvariants();
    }
};

// Two operators propose the same number: the one who writes lines second
// gets a fresh number at once, and a proposal a saved header holds gives
// way without taking that document's lines along.
TEST_F(DocSaveTest, TheNumberIsSettledWhereItIsUsed) {
    const QString n = proposal();
    CurrentOperatorName = QStringLiteral("clerk");
    const SavedDocument clerk = enterSale(n, {{G1, 2, 12}});
    CurrentOperatorName = QStringLiteral("admin");
    const SavedDocument admin = enterSale(n, {{G1, 1, 12}, {G2, 3, 8, QStringLiteral("C1"), QStringLiteral("2027-01-01")}});
    EXPECT_EQ(clerk.number, n);
    EXPECT_NE(admin.number, n);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=? and a_name='admin'"), {admin.number}), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {n}), 1);

    // A stale proposal of a saved number: a fresh one, the saved lines stay.
    const SavedDocument again = enterSale(admin.number, {{G1, 4, 12}});
    EXPECT_NE(again.number, admin.number);
    EXPECT_NE(again.number, n);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {admin.number}), 2);

    // A terminal ticket holding the proposal counts as well.
    const QString next = proposal();
    exec("insert into jxc_posxssp (gl_djh, g_sn, a_name) values (?,?,?)", {next, G1, QStringLiteral("till")});
    EXPECT_NE(SettleDocNo(QStringLiteral("XS"), next, kSaveDate), next);

    // Audited by id, each posts its own lines.
    for (const SavedDocument& d : {clerk, admin, again}) EXPECT_TRUE(AuditSale(d.id)) << d.number.toStdString();
    expectSalesInvariants();
    // And taken back by id.
    EXPECT_TRUE(UnauditDocument(QStringLiteral("XS"), admin.id));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {admin.number}), 0);
    expectSalesInvariants();
}

// A number two headers of one operator hold (written by an earlier
// version) is refused by the audit and the un-audit by id instead of
// posting both documents' lines; nothing changes.
TEST_F(DocSaveTest, AnAuditByIdRefusesANumberTwoHeadersHold) {
    const QString n = proposal();
    saveSale(n, kSaveDate, W1, {{G1, 2, 12}}, 24);
    saveSale(n, kSaveDate, W1, {{G1, 5, 12}}, 60);
    const qint64 first = qint64(num("select min(id) from jxc_lsxsd where gl_djh=?", {n}));
    const auto before = snapshot();
    const Outcome o = AuditSale(first);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(o.text().contains(n)) << o.text().toStdString();
    expectSame(before, snapshot());
    const Outcome u = UnauditDocument(QStringLiteral("XS"), first);
    EXPECT_FALSE(u.ok());
    expectSame(before, snapshot());
}

// While another program holds the write lock past the wait, a save and an
// audit answer in words that the database is busy and change nothing.
TEST_F(DocSaveTest, ABusyDatabaseIsReportedInWordsAndNothingChanges) {
    const SavedDocument d = enterSale(proposal(), {{G1, 2, 12}});
    db::SqlConnection other(QStringLiteral("other_program"));
    other.open(dataPath(QStringLiteral("jxc.mdb")));
    db::Transaction holder(&other);
    other.exec(QStringLiteral("update jxc_khxx set kh_lwje=kh_lwje"), {});
    const int timeout = MainDb()->busyTimeout();
    MainDb()->setBusyTimeout(400);
    const auto before = snapshot();
    const Outcome o = AuditSale(d.id);
    EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(o.text(), db::busyMessage());
    try {
        enterSale(proposal(), {{G1, 1, 12}});
        ADD_FAILURE() << "saved while the database was held";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Busy);
        EXPECT_EQ(e.message(), db::busyMessage());
    }
    expectSame(before, snapshot());
    EXPECT_EQ(MainDb()->depth(), 0);
    holder.rollback();
    MainDb()->setBusyTimeout(timeout);
    EXPECT_TRUE(AuditSale(d.id));
}

// The child program: one operator entering, saving and auditing sales for
// the given seconds from the moment the go file appears, each with a number
// proposed before its lines are entered (as a form proposes it when it
// opens). Writes "ready", then "done <sales> <busy> <other failures>".
const testing_support::ChildRoutineRegistrar saveAuditChild(
    QStringLiteral("posting-save-audit"), [](const QStringList& args) {
        if (args.size() < 4) return 2;
        return runPostingChild(args[0], args[3], [&] {
            CurrentOperatorName = args[1];
            const qint64 runMs = qint64(args[2].toDouble() * 1000);
            int sales = 0, busy = 0, other = 0;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < runMs) {
                try {
                    // The form proposes its number when it opens; the goods come a moment later.
                    const QString proposed = proposal();
                    QThread::usleep(QRandomGenerator::global()->bounded(3000));
                    const SavedDocument d =
                        enterSale(proposed, {{G1, 1, 12},
                                             {G2, 2, 8, QStringLiteral("C1"), QStringLiteral("2027-01-01")},
                                             {G1, 3, 11}});
                    const Outcome o = AuditSale(d.id);
                    if (o.ok())
                        ++sales;
                    else if (o.text() == db::busyMessage())
                        ++busy;
                    else
                        ++other;
                } catch (const db::Error& e) {
                    if (e.kind() == db::Error::Busy && e.message() == db::busyMessage()) {
                        ++busy;
                    } else {
                        ++other;
                        std::fprintf(stderr, "%s\n", e.what());
                    }
                }
            }
            std::printf("done %d %d %d\n", sales, busy, other);
            std::fflush(stdout);
            return 0;
        });
    });

// Two programs save and audit sales on one file at the same time, each
// proposing numbers before entering lines, for STOCKARA_TWO_PROGRAM_SECONDS
// (20 unless set; 60 for the full minute). Afterwards every number is held
// once, every audited sale posted its own lines once, and ledger, stock,
// batches and the running balances agree. A start that found the database
// busy says so in words and changed nothing.
TEST_F(DocSaveTest, TwoProgramsSavingAndAuditingKeepEveryInvariant) {
    bool ok = false;
    double seconds = qEnvironmentVariable("STOCKARA_TWO_PROGRAM_SECONDS").toDouble(&ok);
    if (!ok || seconds <= 0) seconds = 20;
    const QString go = programDir() + QStringLiteral("/go-save");
    testing_support::ChildProcess one(QStringLiteral("posting-save-audit"),
                                      {programDir(), QStringLiteral("clerk1"), QString::number(seconds), go});
    testing_support::ChildProcess two(QStringLiteral("posting-save-audit"),
                                      {programDir(), QStringLiteral("clerk2"), QString::number(seconds), go});
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int wait = int(seconds * 1000) + 60000;
    const QStringList a = one.readLine(wait).split(QLatin1Char(' '));
    const QStringList b = two.readLine(wait).split(QLatin1Char(' '));
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    ASSERT_EQ(a.value(0), QStringLiteral("done"));
    ASSERT_EQ(b.value(0), QStringLiteral("done"));
    const int sales = a.value(1).toInt() + b.value(1).toInt();
    EXPECT_GT(a.value(1).toInt(), 0);
    EXPECT_GT(b.value(1).toInt(), 0);
    EXPECT_EQ(a.value(3).toInt() + b.value(3).toInt(), 0) << "failures other than a busy database";
    std::printf("two programs: %d sales audited, %d busy\n", sales, a.value(2).toInt() + b.value(2).toInt());
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status=1")), sales);
    expectSalesInvariants();
}

}  // namespace
