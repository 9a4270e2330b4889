// Two programs logged in as one operator enter documents on one file at the
// same time: the lines of an entry and the rows of the picker are the
// program's own, so every saved document holds exactly the lines its
// program entered, and no program reads, moves or drops another's rows.
#include "services/core/entryowner.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchasereceipt.h"
#include "services/sales/saleentry.h"
#include "services/sales/saleimport.h"
#include "services/sales/saleline.h"
#include "services/sales/salepick.h"
#include "services/sales/salereturn.h"
#include "services/sales/returnline.h"
#include "test_posting_fixture.h"

#include <QRandomGenerator>
#include <QSaveFile>

using namespace posting_test;

namespace {

const QString kOwnerDate = QStringLiteral("2025-03-05");

// One entry line written the way the line editor writes it, its note
// naming the document it was entered for.
Outcome addLine(const QString& kind, QString* no, const QString& goods, double qty, const QString& mark) {
    LineRecord rec;
    rec.goods = goods;
    rec.unit = QStringLiteral("盒");
    rec.batch = QStringLiteral("B1");
    rec.expiry = QStringLiteral("2026-01-01");
    rec.note = mark;
    rec.v = OneUnitLine(10, 1, CurrentLineDecimals());
    rec.v.sl = rec.v.zsl = qty;
    rec.v.je = rec.v.zje = 10 * qty;
    return StoreLine(kind, LineStore::Entry, rec, nullptr, no, kOwnerDate);
}

// Enters one receipt or sale: a goods picked through the picker's staging
// rows, two lines marked `mark`, then the save. Throws the first outcome
// that is not done.
// A failed entry is discarded, as the window's "No" on closing does.
qint64 enterDocument(bool sale, const QString& mark) {
    const QString kind = sale ? QStringLiteral("XS") : QStringLiteral("CJ");
    QString no = ProposeDocNo(kind, kOwnerDate);
    struct Discard {
        const QString& kind;
        const QString& no;
        bool saved = false;
        ~Discard() {
            if (!saved) (void)DiscardEntryLines(kind, no);
        }
    } discard{kind, no};
    auto check = [](const Outcome& o) {
        if (!o.ok()) throw o;
    };
    check(ClearStaging());
    check(StageGoods(G1, kOwnerDate));
    QThread::usleep(QRandomGenerator::global()->bounded(2000));
    check(CopyStagedLines(kind, &no, kOwnerDate));
    check(addLine(kind, &no, G1, 1, mark));
    QThread::usleep(QRandomGenerator::global()->bounded(2000));
    check(addLine(kind, &no, G2, 2, mark));
    if (sale) {
        SaleHeader h;
        h.proposedNo = no;
        h.date = h.saleDate = kOwnerDate;
        h.supplier = KH;
        h.warehouse = W1;
        h.handler = STAFF;
        h.account = QStringLiteral("现金");
        h.paid = EntryDue(kind, no);
        const SaleSaveResult r = SaveSale(h);
        check(r.outcome);
        discard.saved = true;
        return r.saved.id;
    }
    ReceiptHeader h;
    h.proposedNo = no;
    h.date = kOwnerDate;
    h.supplier = GHS;
    h.warehouse = W1;
    h.handler = STAFF;
    h.account = QStringLiteral("现金");
    h.paid = EntryDue(kind, no);
    const ReceiptSaveResult r = SavePurchaseReceipt(h);
    check(r.outcome);
    discard.saved = true;
    return r.saved.id;
}

// The progress a program leaves for the other: the number of the document
// it is at, in "<go>-<tag>".
int entryOwnerProgress(const QString& go, const QString& tag) {
    QFile f(go + QLatin1Char('-') + tag);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toInt();
}
void entryOwnerSetProgress(const QString& go, const QString& tag, int n) {
    QSaveFile f(go + QLatin1Char('-') + tag);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(n));
        f.commit();
    }
}

// The child program: operator "admin" enters the given number of receipts
// and sales in turn once the go file appears, each document's marked lines
// noted "<tag>-<n>". The two programs keep in step: a program starts its
// document n only once the other (tag `peer`) has started its document
// n - 1, so their entries overlap however the machine schedules them. A
// document refused because the database was busy is entered again (a few
// times at most). Writes "ready", then "done <saved> <busy> <other>".
const testing_support::ChildRoutineRegistrar entryOwnerChild(
    QStringLiteral("entry-owner"), [](const QStringList& args) {
        if (args.size() < 5) return 2;
        return runPostingChild(args[0], args[1], [&] {
            cs_shdj = QStringLiteral("False");
            const QString& go = args[1];
            const int documents = args[2].toInt();
            const QString tag = args[3];
            const QString peer = args[4];
            int saved = 0, busy = 0, other = 0;
            for (int n = 1; n <= documents; ++n) {
                QElapsedTimer waited;
                waited.start();
                while (entryOwnerProgress(go, peer) < n - 1 && waited.elapsed() < 60000) QThread::msleep(1);
                entryOwnerSetProgress(go, tag, n);
                for (int attempt = 0; attempt < 5; ++attempt) {
                    try {
                        enterDocument(n % 2 == 0, tag + QLatin1Char('-') + QString::number(n));
                        ++saved;
                        break;
                    } catch (const Outcome& o) {
                        if (o.text() == db::busyMessage()) {
                            ++busy;
                            continue;
                        }
                        ++other;
                        std::fprintf(stderr, "%s\n", qPrintable(o.text()));
                        break;
                    }
                }
            }
            entryOwnerSetProgress(go, tag, documents + 1);  // the other never waits for a finished program
            std::printf("done %d %d %d\n", saved, busy, other);
            std::fflush(stdout);
            return 0;
        });
    });

class EntryOwnerTest : public PostingTest {};

TEST_F(EntryOwnerTest, RowsWithoutAProgramKeyStayTheOperatorsAndOtherProgramsRowsCountAsAnothers) {
    const QString mine = ProgramKey();
    EXPECT_FALSE(mine.isEmpty());
    EXPECT_LE(mine.size(), 16);
    exec("insert into jxc_tempspxf2 (g_sn, a_name, a_inst, ts_sl) values (?, 'admin', ?, 1)", {G1, mine});
    exec("insert into jxc_tempspxf2 (g_sn, a_name, ts_sl) values (?, 'admin', 2)", {G1});
    exec("insert into jxc_tempspxf2 (g_sn, a_name, a_inst, ts_sl) values (?, 'admin', 'elsewhere', 4)", {G1});
    exec("insert into jxc_tempspxf2 (g_sn, a_name, a_inst, ts_sl) values (?, 'clerk2', ?, 8)", {G1, mine});
    EXPECT_EQ(num("select sum(ts_sl) from jxc_tempspxf2 where " + OwnRows(), OwnParams()), 3);
    EXPECT_EQ(num("select sum(ts_sl) from jxc_tempspxf2 where " + OthersRows(), OwnParams()), 12);
    // The picker starts empty for this program only.
    ASSERT_TRUE(ClearStaging());
    EXPECT_EQ(num("select sum(ts_sl) from jxc_tempspxf2"), 12);

    // Another program's entry under the proposed number is another's: the
    // entry takes a fresh number and leaves those lines where they are.
    const QString proposed = ProposeDocNo(QStringLiteral("CJ"), kOwnerDate);
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zje, a_name, a_inst) values (?, ?, 5, 50, 'admin', 'elsewhere')",
         {proposed, G2});
    QString no = proposed;
    ASSERT_TRUE(addLine(QStringLiteral("CJ"), &no, G1, 1, QStringLiteral("mine")));
    EXPECT_NE(no, proposed);
    EXPECT_EQ(num("select count(*) from jxc_jhsp where j_sn=?", {proposed}), 1);
    EXPECT_EQ(text("select jh_bz from jxc_jhsp where j_sn=?", {no}), QStringLiteral("mine"));
    EXPECT_EQ(EntryDue(QStringLiteral("CJ"), proposed), 0);
    ASSERT_TRUE(DiscardEntryLines(QStringLiteral("CJ"), proposed));
    EXPECT_EQ(num("select count(*) from jxc_jhsp where j_sn=?", {proposed}), 1);
}

// Every writer of the sales entries and their staging rows keys its rows to
// its program: the quick picks, the editors' staged rows, the line the
// barcode panel's editor adds, the scan, the workbook import, the whole
// return. Another program of the same operator neither sees, edits, moves
// nor clears them, and takes a number of its own.
TEST_F(EntryOwnerTest, EverySalesWriterKeepsItsRowsToItsProgram) {
    openStock();
    exec("update jxc_goods set g_sptm='6901' where g_sn=?", {G1});
    cs_fzdw = QStringLiteral("False");
    cs_possk = QStringLiteral("False");
    const QString sold = QStringLiteral("XS25030410001");
    saveSale(sold, QStringLiteral("2025-03-04"), W1, {{G1, 2, 8}}, 16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), sold));

    SetProgramKeyFrom(QStringLiteral("the first program"));
    const QString first = ProgramKey();
    SaleLineInput in;
    in.goods = G1;
    in.warehouse = W1;
    in.price = in.taxPrice = 8;
    in.quantity = 1;
    in.unit = QStringLiteral("盒");
    in.batch = QStringLiteral("B1");
    in.expiry = QStringLiteral("2026-01-01");
    QString sale = ProposeDocNo(QStringLiteral("XS"), kOwnerDate);
    QString ret = ProposeDocNo(QStringLiteral("XT"), kOwnerDate);
    qint64 staged = 0;
    const struct {
        const char* writer;
        std::function<Outcome()> write;
    } writers[] = {
        {"quick pick", [&] { return StageQuickPick(G1, W1, KH, kOwnerDate, {}); }},
        {"gift quick pick", [&] { return StageGiftQuickPick(G1, W1, kOwnerDate, {}); }},
        {"sales editor, staged",
         [&] {
             in.mode = SaleLineMode::AddStaged;
             return WriteSaleLine(SaleLineMode::AddStaged, SaleLineRecordOf(in, {}), 0, nullptr, {}, 0, &staged);
         }},
        {"gift editor, staged",
         [&] { return WriteGiftLine(SaleLineMode::AddStaged, in, {}, 0, nullptr, {}, 0, kOwnerDate); }},
        {"return quick pick", [&] { return StageReturnQuickPick(G1, W1, KH, kOwnerDate); }},
        {"return editor, staged",
         [&] { return WriteReturnLine(SaleLineMode::AddStaged, ReturnLineRecordOf(in, kOwnerDate), 0, 0); }},
        {"barcode panel's editor",
         [&] {
             in.mode = SaleLineMode::AppendEntry;
             return WriteSaleLine(SaleLineMode::AppendEntry, SaleLineRecordOf(in, {}), 0, &sale, kOwnerDate, 0);
         }},
        {"scan",
         [&] {
             const SaleScan scan = ProposeSaleScan(QStringLiteral("6901"), W1, KH, sale, false);
             if (!scan.refusal.ok()) return scan.refusal;
             return PutSaleScan(scan, {}, W1, &sale, kOwnerDate).outcome;
         }},
        {"workbook import",
         [&] {
             // A row as the sheet's staging writes it.
             exec("insert into jxc_tempspxf (ghs_sn, ts_note, a_name, a_inst, g_sn, ts_dj, ts_sl, ts_zje, ts_dzl) "
                  "values ('0', '', 'admin', ?, ?, 8, 1, 8, 1)",
                  {ProgramKey(), G1});
             return ImportSaleLines(&sale, kOwnerDate, W1).outcome;
         }},
        {"whole return", [&] { return PrepareWholeSaleReturn(sold, &ret, kOwnerDate, nullptr); }},
    };
    for (const auto& w : writers) {
        const Outcome o = w.write();
        EXPECT_TRUE(o) << w.writer << ": " << o.text().toStdString();
    }
    // Every entry and staging row written carries the program's key.
    for (const char* table : {"jxc_tempspxf2", "jxc_tempspxf", "jxc_xsthsp"})
        EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where coalesce(a_inst,'')<>?").arg(QLatin1String(table)),
                      {first}),
                  0)
            << table;
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=? and coalesce(a_inst,'')<>?", {sale, first}), 0);
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 6);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {sale}), 3);
    EXPECT_EQ(num("select count(*) from jxc_xsthsp where gl_djh=?", {ret}), 1);
    const double due = EntryDue(QStringLiteral("XS"), sale);
    EXPECT_GT(due, 0);

    // The second program of the same operator.
    SetProgramKeyFrom(QStringLiteral("the second program"));
    EXPECT_EQ(EntryDue(QStringLiteral("XS"), sale), 0);
    EXPECT_EQ(EntryDue(QStringLiteral("XT"), ret), 0);
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2 where " + OwnRows(), OwnParams()), 0);
    EXPECT_FALSE(ReadSaleLine(SaleLineMode::EditStaged, staged).found);
    EXPECT_FALSE(WriteSaleLine(SaleLineMode::EditStaged, SaleLineRecordOf(in, {}), staged, nullptr, {}, 0));
    EXPECT_EQ(num("select count(*) from jxc_tempspxf where " + OwnRows(), OwnParams()), 0);
    ASSERT_TRUE(ClearStaging());
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 6);
    ASSERT_TRUE(DiscardEntryLines(QStringLiteral("XS"), sale));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {sale}), 3);
    QString mine = sale;
    in.mode = SaleLineMode::AppendEntry;
    ASSERT_TRUE(WriteSaleLine(SaleLineMode::AppendEntry, SaleLineRecordOf(in, {}), 0, &mine, kOwnerDate, 0));
    EXPECT_NE(mine, sale);

    // The first program finds its rows where it left them.
    SetProgramKeyFrom(QStringLiteral("the first program"));
    EXPECT_NEAR(EntryDue(QStringLiteral("XS"), sale), due, 1e-9);
    EXPECT_TRUE(ReadSaleLine(SaleLineMode::EditStaged, staged).found);
}

// Two programs, both "admin", enter receipts and sales at once, in step,
// STOCKARA_TWO_PROGRAM_DOCUMENTS each (12 unless set). Each saves every one
// of them; every saved document then holds its picked line and its two
// marked lines, all marked for it, and no entry line is left behind.
TEST_F(EntryOwnerTest, TwoProgramsOfOneOperatorNeverShareLines) {
    bool ok = false;
    int documents = qEnvironmentVariable("STOCKARA_TWO_PROGRAM_DOCUMENTS").toInt(&ok);
    if (!ok || documents < 2) documents = 12;
    const QString go = programDir() + QStringLiteral("/go-owner");
    for (const char* tag : {"", "-A", "-B"}) QFile::remove(go + QLatin1String(tag));
    testing_support::ChildProcess one(QStringLiteral("entry-owner"), {programDir(), go, QString::number(documents),
                                                                      QStringLiteral("A"), QStringLiteral("B")});
    testing_support::ChildProcess two(QStringLiteral("entry-owner"), {programDir(), go, QString::number(documents),
                                                                      QStringLiteral("B"), QStringLiteral("A")});
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int wait = 120000 + documents * 5000;
    const QStringList a = one.readLine(wait).split(QLatin1Char(' '));
    const QStringList b = two.readLine(wait).split(QLatin1Char(' '));
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    ASSERT_EQ(a.value(0), QStringLiteral("done"));
    ASSERT_EQ(b.value(0), QStringLiteral("done"));
    EXPECT_EQ(a.value(1).toInt(), documents);
    EXPECT_EQ(b.value(1).toInt(), documents);
    EXPECT_EQ(a.value(3).toInt() + b.value(3).toInt(), 0) << "failures other than a busy database";
    const int saved = a.value(1).toInt() + b.value(1).toInt();

    struct Kind {
        const char* header;
        const char* lines;
        const char* number;
        const char* note;
    };
    int listed = 0;
    for (const Kind& k : {Kind{"jxc_jhd", "jxc_jhsp", "j_sn", "jh_bz"}, Kind{"jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_bz"}}) {
        // The fixture's own receipts are audited; the programs' are pending.
        const QString perDocument =
            QStringLiteral("select h.%3 no, count(l.id) n, sum(case when coalesce(l.%4,'')='' then 1 else 0 end) picked, "
                           "count(distinct nullif(l.%4,'')) marks, min(nullif(l.%4,'')) mark "
                           "from %1 h left join %2 l on l.%3=h.%3 where h.a_name='admin' and h.id not in "
                           "(select id from %1 where %3 like 'CJ250301%') group by h.id")
                .arg(QLatin1String(k.header), QLatin1String(k.lines), QLatin1String(k.number), QLatin1String(k.note));
        const db::ResultSet rs = MainDb()->select(perDocument, {});
        for (const db::Row& r : rs.rows) {
            ++listed;
            const QString no = r.value(0).toString();
            EXPECT_EQ(r.value(1).toInt(), 3) << no.toStdString();
            EXPECT_EQ(r.value(2).toInt(), 1) << no.toStdString() << ": the picked line";
            EXPECT_EQ(r.value(3).toInt(), 1) << no.toStdString() << ": lines marked for another document";
        }
        // No entry is left with lines and no header.
        EXPECT_EQ(num(QStringLiteral("select count(*) from %1 l where not exists (select 1 from %2 h where h.%3=l.%3)")
                          .arg(QLatin1String(k.lines), QLatin1String(k.header), QLatin1String(k.number))),
                  0)
            << k.lines;
    }
    EXPECT_EQ(listed, saved);
    // Every mark names one document.
    EXPECT_EQ(num("select count(distinct jh_bz) from jxc_jhsp where coalesce(jh_bz,'')<>''") +
                  num("select count(distinct ls_bz) from jxc_lsxssp where coalesce(ls_bz,'')<>''"),
              saved);
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);
    std::printf("two programs of one operator: %d documents saved, %d busy\n", saved,
                a.value(2).toInt() + b.value(2).toInt());
}

}  // namespace
