/*
 * Posts and reverses sales, customer receipts, stocktakes and warehouse transfers with SQL sent
 * straight through the SQLite C API, and can walk ledger rows again to refresh their running
 * figures. One connection and one cache of prepared statements serve the operations of an object.
 * Each posting opens a write transaction, reads the document and checks its status, then changes
 * the ledger, stock, month totals, balances and log as far as the document touches them, and
 * commits last. An error leaves by exception before that commit. Order matters throughout: running
 * figures are read before the new ledger row exists, and balances are read again after rows are
 * deleted.
 */
#include "rawposting.h"

#include "platform/db/walcheckpoint.h"
#include "platform/os/clock.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <cmath>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

// sqlite3_errmsg reports on the latest call of the connection, so this has to be called straight
// after the one that failed, with no other SQLite call between. It does not return, which lets
// callers go on without an else branch.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Rounds to two decimals, halves away from zero. The small addition lifts values that binary
// storage keeps just under a half: 1.005 * 100 is 100.49999..., which would give 1.00, but with
// the addition it gives 1.01. A result of -0.0, as from -0.001, is turned into plain 0.0 so that
// no negative zero is written to the database.
double round2(double x) {
    const double r = std::round((x + 0.000000001) * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

// One statement prepared once; bind() resets it and binds in order.
class Stmt {
public:
    // The persistent flag tells SQLite that the statement will be kept and used many times. A
    // statement that does not prepare throws with its own SQL text in the message.
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_s, nullptr) != SQLITE_OK) fail(db, sql);
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    // Starts the statement over and sets the parameter counter back, so the next bind goes to
    // parameter 1. Old bindings are not cleared: a caller must bind each parameter again, in the
    // order of the question marks, or the value of the last use stays in place.
    Stmt& reset() {
        sqlite3_reset(m_s);
        m_i = 0;
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as date.left(7) may be
    // passed. An empty array is bound as an empty text and not as NULL, which the comparisons of
    // the form coalesce(column,'')=? rely on.
    Stmt& text(const QByteArray& v) {
        sqlite3_bind_text(m_s, ++m_i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& real(double v) {
        sqlite3_bind_double(m_s, ++m_i, v);
        return *this;
    }
    Stmt& null() {
        sqlite3_bind_null(m_s, ++m_i);
        return *this;
    }
    Stmt& integer(qint64 v) {
        sqlite3_bind_int64(m_s, ++m_i, v);
        return *this;
    }
    // Steps once: true with a row to read, false at the end, an exception on anything else. A
    // further step after the end starts the statement again with the same bindings, so reading
    // code that calls run() after a false result only repeats a query or update that found
    // nothing.
    bool row() {
        const int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(m_db, sqlite3_sql(m_s));
        return false;
    }
    // Steps to the end and drops whatever rows remain. Besides executing writes, it closes a
    // select of which only the first row was wanted, so that no half-read cursor holds its
    // snapshot open past the commit.
    void run() {
        while (row()) {
        }
    }
    double d(int i) const { return sqlite3_column_double(m_s, i); }
    qint64 i(int i) const { return sqlite3_column_int64(m_s, i); }
    // NULL comes back as an empty text, the same form the SQL side makes with coalesce, so a value
    // read here can be bound again as a key. The text is asked for before its byte count because
    // that call may convert the value and so change the count.
    QByteArray t(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, i));
        return p ? QByteArray(p, sqlite3_column_bytes(m_s, i)) : QByteArray("");
    }
    bool isNull(int i) const { return sqlite3_column_type(m_s, i) == SQLITE_NULL; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_s = nullptr;
    int m_i = 0;
};

// The divisor that brings a line's prices down by its factor g_zhxs, where NULL or 0 counts as 1.
// Multiplying by 1.0 forces real division: a price of 30 with factor 12 gives 2.5, where two
// integers would give 2. The statement using it must name the line table l.
#define FACTOR "(case when coalesce(l.g_zhxs,0)=0 then 1.0 else l.g_zhxs*1.0 end)"

// Fixed values in place of the real clock and login, so the log and ledger rows carry the same
// time, day and operator on each run.
const QByteArray kNow = "2025-03-05 15:00:00";
const QByteArray kToday = "2025-03-05";
const QByteArray kOperator = "admin";

}  // namespace

// Holds the connection with everything that depends on it. The statements are owned through raw
// pointers and freed in the destructor.
struct RawPosting::Impl {
    sqlite3* db = nullptr;
    QHash<const char*, Stmt*> stmts;
    std::unique_ptr<db::WalCheckpoints> wal;

    // The order is needed: the checkpoint helper works on the connection and goes first, then the
    // statements, and the connection last, because sqlite3_close refuses to close while prepared
    // statements are left. This also runs when the constructor of RawPosting throws, since the
    // Impl is complete by then.
    ~Impl() {
        if (wal) wal->flush();
        wal.reset();
        qDeleteAll(stmts);
        sqlite3_close(db);
    }
    // The cache is keyed by the address of the SQL text, not by its content, so only string
    // literals or other texts that live as long as the object may be passed. One address means one
    // Stmt: asking for it again resets it, so a statement must not be requested anew while a loop
    // is still reading its rows. The returned reference stays valid when the hash grows, as the
    // Stmt itself is on the heap.
    Stmt& st(const char* sql) {
        Stmt*& s = stmts[sql];
        if (!s) s = new Stmt(db, sql);
        return s->reset();
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
    }

    struct Line {
        qint64 id;
        QByteArray goods, expiry, batch, prod, date;
        double qty, issued;
    };
    // Reads the whole result before returning, so the caller can update and delete ledger rows
    // while going through the lines. The select must give its columns in the order id, goods,
    // quantity, expiry, batch, production date, issued quantity, ledger date; the push below
    // rearranges them into the order of the struct's fields.
    QVector<Line> lines(const char* sql, const QByteArray& no) {
        QVector<Line> out;
        Stmt& s = st(sql).text(no);
        while (s.row()) out.push_back({s.i(0), s.t(1), s.t(3), s.t(4), s.t(5), s.t(7), s.d(2), s.d(6)});
        return out;
    }

    // Stock row, goods and batch of one line by `sign` (-1 out, +1 back);
    // returns the stock row's cost for the month's value.
    double moveStock(const Line& l, const QByteArray& wh, double sign, int count) {
        // The update and the read of the cost are one statement through "returning". With sign -1
        // and a quantity of 3, kc_sl and kc_zsl fall by 3 while kc_xssl rises by 3; sign +1 takes
        // exactly that back.
        Stmt& k = st("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, "
                     "kc_xssl=coalesce(kc_xssl,0)+? where g_sn=? and ck_sn=? returning coalesce(kc_cbj,0)");
        k.real(sign * l.issued).real(sign * l.qty).real(-sign * l.qty).text(l.goods).text(wh);
        // Without a stock row for the goods in this warehouse nothing is updated and the cost is
        // 0, so the line adds nothing to the month's value.
        const double cost = k.row() ? k.d(0) : 0.0;
        k.run();
        // g_xspl moves by the count of lines, +1 or -1, whatever the quantity sold; g_kc moves by
        // the quantity itself.
        st("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_xspl=coalesce(g_xspl,0)+? where g_sn=?")
            .real(sign * l.issued)
            .integer(count)
            .text(l.goods)
            .run();
        // A batch is identified by goods, warehouse, expiry, batch number and production date
        // together, with NULL and empty text taken as equal. No batch row is created here when
        // none matches, unlike in stockAndBatch.
        st("update jxc_tkc set t_sl=coalesce(t_sl,0)+? where g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and "
           "coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?")
            .real(sign * l.issued)
            .text(l.goods)
            .text(wh)
            .text(l.expiry)
            .text(l.batch)
            .text(l.prod)
            .run();
        return cost;
    }

    // Adds to the totals of a warehouse's month. The key is the first seven characters of the
    // date, "2025-03" for "2025-03-05". It only updates: a month without a row stays without one.
    void month(const QByteArray& wh, const QByteArray& date, double dQty, double dValue) {
        st("update jxc_kcjs set js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? where js_rq=? and ck_sn=?")
            .real(dQty)
            .real(dValue)
            .text(date.left(7))
            .text(wh)
            .run();
    }

    // The running figures of a new ledger row of a "change" kind dated
    // after every other row of its goods and warehouse: quantity, average
    // and value after it (the opening average the goods' when it has none).
    struct Running {
        double before = 0, valueBefore = 0, qty = 0, price = 0, value = 0;
    };
    Running running(const QByteArray& goods, const QByteArray& wh, double s, double j, bool recosts) {
        // Takes the newest row by date and then id, so it has to run before the document's own row
        // for this movement is inserted. When a document holds the same goods twice, the second
        // call finds the row of the first and builds on it.
        Stmt& prev = st("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? "
                        "order by gl_kdrq desc, id desc limit 1");
        prev.text(goods).text(wh);
        Running r;
        double p = 0;
        if (prev.row()) {
            r.before = prev.d(0);
            p = prev.d(1);
            r.valueBefore = prev.d(2);
        } else {
            Stmt& g = st("select g_pjjj from jxc_goods where g_sn=? limit 1");
            g.text(goods);
            p = g.row() ? g.d(0) : 0.0;
            g.run();
        }
        prev.run();
        const double q = round2(r.before + s);
        if (recosts) {
            // The average after the movement is value over quantity: 10 pieces worth 50 plus 10
            // for 70 give 120 / 20 = 6. When stock and movement have opposite signs the absolute
            // figures are added instead, so a difference near zero does not blow up the price: 10
            // worth 50 less 2 worth 10 give 60 / 12 = 5.
            const bool flip = (s > 0 && r.before < 0) || (s < 0 && r.before > 0);
            const double qs = flip ? std::fabs(r.before) + std::fabs(s) : r.before + s;
            const double as = flip ? std::fabs(r.valueBefore) + std::fabs(j) : r.valueBefore + j;
            if (q != 0 && qs != 0) p = std::fabs(as / qs);
            // When the stock comes out at exactly nothing, the price is the movement's own: 10 in
            // stock less 10 worth 50 gives 5. The value below is then 0, yet the row still carries
            // a usable cost.
            if (q == 0 && qs != 0) p = j / s;
        }
        r.qty = q;
        r.price = round2(p);
        // The value is built from the price already rounded, so the row agrees with itself: an
        // average of 3.333 for 3 pieces is stored as 3.33 and 9.99, not as 10.00.
        r.value = q == 0 ? 0.0 : round2(r.price * q);
        return r;
    }
    // A ledger row of a stock document with its running figures.
    void stockRow(const char* flag, const QByteArray& no, const QByteArray& date, const QByteArray& goods,
                  const QByteArray& wh, const QByteArray& whName, const QByteArray& party, double s, double units,
                  double price, double amount, const QByteArray& expiry, const QByteArray& batch,
                  const QByteArray& prod, const QByteArray& uname, const QByteArray& oper, const Running& r,
                  qint64 lineId) {
        // Names and units are copied from the goods row inside the insert, so an unknown goods
        // number inserts nothing. The values are bound in the order of the question marks in the
        // select list, and the goods number comes last because it stands in the where clause.
        // Price and amount are each bound twice, the second time for gl_taxdj and gl_je.
        Stmt& ins = st("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                       "color_name, gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, "
                       "ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, "
                       "gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2) "
                       "select ?, ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, ?, ?, ?, 0, 1, "
                       "?, ?, ?, ?, '', ?, ?, '', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', 0, ?, 0, ?, 0, ? "
                       "from jxc_goods g where g.g_sn=? order by g.id limit 1");
        ins.text(flag).text(no).text(date).real(price).real(s).real(amount).text(uname).text(oper).text(wh).text(whName)
            .text(party).real(units).real(r.qty).real(r.value).real(r.before).real(r.valueBefore).text(expiry)
            .text(batch).text(prod).real(r.price).text(kOperator).text(kToday).real(price).real(amount);
        // A line id of 0 means that the ledger row is not tied to a document line, and id2 is then
        // stored as NULL.
        if (lineId > 0) ins.integer(lineId);
        else ins.null();
        ins.text(goods).run();
    }
    // Stock row quantity and cost, and the batch (created when missing).
    void stockAndBatch(const QByteArray& goods, const QByteArray& wh, double s, double cost, const QByteArray& expiry,
                       const QByteArray& batch, const QByteArray& prod) {
        // The quantities are moved by s, but the cost is overwritten with the one given, so the
        // caller must pass the average that holds after the movement.
        st("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, kc_cbj=? where g_sn=? and ck_sn=?")
            .real(s)
            .real(s)
            .real(cost)
            .text(goods)
            .text(wh)
            .run();
        st("update jxc_tkc set t_sl=coalesce(t_sl,0)+? where g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and "
           "coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?")
            .real(s)
            .text(goods)
            .text(wh)
            .text(expiry)
            .text(batch)
            .text(prod)
            .run();
        // sqlite3_changes tells of the latest completed write, so no other statement may come
        // between it and the batch update. The new row has an empty t_jhrq and no t_dj; the
        // reversals look for these two marks when they decide whether an emptied batch row may be
        // deleted.
        if (sqlite3_changes(db) == 0)
            st("insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_yxq, t_sl, ck_sn, t_scrq) values (?, '', ?, ?, ?, ?, ?)")
                .text(goods)
                .text(batch)
                .text(expiry)
                .real(s)
                .text(wh)
                .text(prod)
                .run();
    }

    void log(const QByteArray& note) {
        st("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)").text(kNow).text(kOperator).text(note).run();
    }
};

RawPosting::RawPosting(const QString& file) : d(std::make_unique<Impl>()) {
    // The flags hold no create flag, so a missing file is an error instead of a new empty
    // database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &d->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(d->db, "open");
    // The pragmas the program's connections set (db::SqlConnection::open).
    d->exec("PRAGMA journal_mode=WAL");
    // With WAL and FULL the journal is synced at each commit, so the cost of making a posting
    // durable is part of its time.
    d->exec("PRAGMA synchronous=FULL");
    d->exec("PRAGMA foreign_keys=OFF");
    d->exec("PRAGMA secure_delete=ON");
    // BEGIN IMMEDIATE waits up to 8 seconds for another connection's write transaction before it
    // fails.
    d->exec("PRAGMA busy_timeout=8000");
    setIdleCheckpoints(true);
}

// Switches between the checkpoint helper and SQLite's automatic checkpoint at kIdlePages pages.
// Asking for the state that already holds does nothing. On the way to off, the helper is flushed
// and destroyed first, because sqlite3_wal_autocheckpoint takes over the connection's single WAL
// hook.
void RawPosting::setIdleCheckpoints(bool on) {
    if (on == bool(d->wal)) return;
    if (on) {
        d->wal = std::make_unique<db::WalCheckpoints>(d->db, [] { return false; });
    } else {
        d->wal->flush();
        d->wal.reset();
        sqlite3_wal_autocheckpoint(d->db, db::WalCheckpoints::kIdlePages);
    }
}

// Defined here because the owned Impl is a complete type only in this place.
RawPosting::~RawPosting() = default;

void RawPosting::auditSale(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    // The write lock is taken before the first read, so no other connection can change the
    // document or the balances between reading and writing them. The other postings begin in the
    // same way.
    d->exec("BEGIN IMMEDIATE");
    // A status of NULL counts as unaudited, and of several headers with one number the one with
    // the lowest id is taken. The names come from subselects, so a missing user, customer or
    // warehouse gives an empty name and does not lose the header.
    Stmt& h = d->st("select h.ls_xsrq, h.ck_sn, h.ls_kmmc, coalesce(h.ls_sfje,0), coalesce(h.ls_yfje,0), h.u_sn, "
                    "h.kh_sn, coalesce(h.ls_note,''), coalesce(h.gl_djh2,''), h.ls_jsfs, "
                    "(select u_name from jxc_user where u_sn=h.u_sn limit 1), "
                    "(select kh_name from jxc_khxx where kh_sn=h.kh_sn limit 1), "
                    "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1), h.id "
                    "from jxc_lsxsd h where h.gl_djh=? and coalesce(h.ls_status,0)=0 order by h.id limit 1");
    h.text(no);
    if (!h.row()) throw std::runtime_error("no unaudited sale " + noText.toStdString());
    const QByteArray date = h.t(0), wh = h.t(1), account = h.t(2), staff = h.t(5), party = h.t(6), note = h.t(7),
                     no2 = h.t(8), uname = h.t(10), pname = h.t(11), ckname = h.t(12);
    const double paid = h.d(3), due = h.d(4);
    const bool settled = h.t(9) == "0";
    const qint64 headerId = h.i(13);
    h.run();

    // The status flipped from the one read, as the engine does.
    Stmt& flip = d->st("update jxc_lsxsd set ls_status=1, ls_checker='admin', ls_chkrq=? where id=? "
                       "and coalesce(ls_status,0)=0");
    // The check date comes from the program's clock here, whereas the ledger rows below take
    // kToday.
    flip.text(os::Clock::todayText().toUtf8()).integer(headerId).run();
    // Exactly one row must have changed; anything else stops the posting before stock or balances
    // are touched.
    if (sqlite3_changes(d->db) != 1) throw std::runtime_error("sale changed " + noText.toStdString());

    d->st("update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn=?").text(staff).run();

    // Cash row with its running balance.
    Stmt& cb = d->st("select coalesce(xj_ljje,0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' and xj_rq<=? "
                     "order by xj_rq desc, id desc limit 1");
    cb.text(account).text(date);
    const double cash = cb.row() ? cb.d(0) : 0.0;
    cb.run();
    d->st("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, "
          "a_name, xj_chk, xj_ljje) values (?,?,'商品销售',?,?,?,?,?,?,?,?,'1',?)")
        .text(date)
        .text(no)
        .real(paid)
        .text(uname)
        .text(pname)
        .text(party)
        .text(ckname)
        .text(account)
        .text(note)
        .text(kOperator)
        .real(cash + paid)
        .run();

    // Party row with its running balance, and the customer's balance.
    Stmt& pb = d->st("select coalesce(k_ljje,0) from jxc_ysyfk where k_ghskh=? and k_type='kh' and k_rq<=? "
                     "order by k_rq desc, id desc limit 1");
    pb.text(party).text(date);
    const double before = pb.row() ? pb.d(0) : 0.0;
    pb.run();
    // Only a sale that is not settled at once moves the customer's balance, and by what remains
    // open: 50 before, 100 due and 30 paid give 120. A settled one leaves the 50 as it is and
    // books the paid amount as the row's k_yfje.
    const double balance = before + (settled ? 0.0 : due - paid);
    d->st("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
          "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) values (?,?,?,?,?,0,0,?,?,'kh','XS','商品销售单',?,1,?,?)")
        .text(party)
        .text(kOperator)
        .text(staff)
        .text(account)
        .real(paid)
        .real(balance)
        .real(settled ? paid : due)
        .text(note)
        .text(date)
        .text(no)
        .run();
    d->st("update jxc_khxx set kh_lwje=? where kh_sn=?").real(balance).text(party).run();

    // Lines and their ledger rows.
    d->st("update jxc_lsxssp set ls_cksl=ls_sl, id2=id, ls_qxsl=0 where gl_djh=?").text(no).run();
    // One insert covers all lines of the sale. The left join keeps a line whose goods are not in
    // the goods table. The stock figures go in as zeros and are filled row by row in the loop
    // below. The document number is bound twice, first as a value and last in the where clause.
    d->st("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
          "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
          "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
          "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2, gl_djh2, gl_qxsl, t_cfsm, "
          "gl_xm, gl_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi) "
          "select 'xs', ?, ?, l.g_sn, coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,''), g.g_jm, "
          "g.dw_name, g.gg_name, g.color_name, l.ls_dj/" FACTOR ", l.ls_zsl, l.ls_zje, "
          "coalesce(l.ls_je,0)-coalesce(l.ls_zcb,0), l.ls_dzl, ?, l.a_name, ?, ?, ?, ?, l.ls_sl, '', 0, 0, 0, 0, 0, "
          "l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.ls_bz, ?, l.ls_tax, l.ls_taxdj/" FACTOR ", l.ls_taxje, l.ls_je, "
          "l.ls_lsj/" FACTOR ", l.ls_cbj/" FACTOR ", l.ls_zcb, l.id2, ?, l.ls_qxsl, l.t_cfsm, l.ls_xm, l.ls_cardno, "
          "l.t_cfhm, l.t_addr, l.t_mobile, l.t_yaoshi from jxc_lsxssp l left join jxc_goods g on g.g_sn=l.g_sn "
          "where l.gl_djh=? order by l.id")
        .text(no)
        .text(date)
        .text(uname)
        .text(wh)
        .text(ckname)
        .text(party)
        .text(pname)
        .text(kOperator)
        .text(kToday)
        .text(note)
        .text(no2)
        .text(no)
        .run();

    // The pseudo-goods 00000000 move no stock and are left out, so they are not in the logged
    // count either. The order by id is needed, as a later line of the same goods continues from
    // the figures of the earlier one.
    const QVector<Impl::Line> rows =
        d->lines("select a.id, a.g_sn, a.gl_sl, a.t_yxq, a.t_ph, a.t_scrq, l.ls_zsl, a.gl_kdrq from jxc_goodslist a "
                 "join jxc_lsxssp l on l.id2=a.id2 and l.gl_djh=a.gl_djh where a.gl_djh=? and a.gl_flag='xs' "
                 "and a.g_sn<>'00000000' order by a.id",
                 no);
    double monthQty = 0, monthValue = 0;
    for (const Impl::Line& l : rows) {
        const double cost = d->moveStock(l, wh, -1.0, 1);
        monthQty -= l.issued;
        monthValue -= l.issued * cost;
        // The row's running figures from the row before it.
        Stmt& prev = d->st("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and "
                           "(gl_kdrq<? or (gl_kdrq=? and id<?)) order by gl_kdrq desc, id desc limit 1");
        prev.text(l.goods).text(wh).text(l.date).text(l.date).integer(l.id);
        double q = 0, p = 0, a = 0;
        if (prev.row()) {
            q = prev.d(0);
            p = prev.d(1);
            a = prev.d(2);
        }
        prev.run();
        // A sale changes quantity and value but keeps the average: 10 pieces at 5 less 3 leave 7
        // worth 35. With no earlier row the figures start from zero.
        const double nq = round2(q - l.qty);
        const double na = nq == 0 ? 0.0 : round2(p * nq);
        d->st("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?")
            .real(q)
            .real(a)
            .real(p)
            .real(nq)
            .real(na)
            .integer(l.id)
            .run();
    }
    d->month(wh, date, monthQty, monthValue);
    d->log("审核销售单" + no + "，共" + QByteArray::number(rows.size()) + "种商品");
    d->exec("COMMIT");
}

// Undoes auditSale in one transaction: stock first, line by line, then the ledger, cash and party
// rows, and at the end the balance and the month.
void RawPosting::unauditSale(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st("select id, ls_xsrq, ck_sn, kh_sn, u_sn from jxc_lsxsd where gl_djh=? and ls_status=1 "
                    "order by id limit 1");
    h.text(no);
    if (!h.row()) throw std::runtime_error("no audited sale " + noText.toStdString());
    const qint64 id = h.i(0);
    const QByteArray date = h.t(1), wh = h.t(2), party = h.t(3), staff = h.t(4);
    h.run();

    const QVector<Impl::Line> rows =
        d->lines("select a.id, a.g_sn, a.gl_sl, a.t_yxq, a.t_ph, a.t_scrq, l.ls_zsl, a.gl_kdrq from jxc_goodslist a "
                 "join jxc_lsxssp l on l.id2=a.id2 and l.gl_djh=a.gl_djh where a.gl_djh=? and a.g_sn<>'00000000' "
                 "order by a.id",
                 no);
    double monthQty = 0, monthValue = 0;
    for (const Impl::Line& l : rows) {
        const double cost = d->moveStock(l, wh, 1.0, -1);
        monthQty += l.issued;
        monthValue += l.issued * cost;
        // Later rows would be walked again; a sale of the benchmarks is the last.
        Stmt& later = d->st("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and (gl_kdrq>? or (gl_kdrq=? and "
                            "id>?)) limit 1");
        later.text(l.goods).text(wh).text(l.date).text(l.date).integer(l.id);
        if (later.row()) throw std::runtime_error("raw un-audit: later ledger rows");
        later.run();
        // The row goes before the clean-up deletes below, because those keep a stock or batch row
        // while the ledger still holds a movement for it. The tolerance of 1e-9 there treats the
        // residue of floating-point sums as zero.
        d->st("delete from jxc_goodslist where id=?").integer(l.id).run();
        // Stock and batch rows brought back to nothing without movements go.
        d->st("delete from jxc_kcsp where g_sn=? and ck_sn=? and abs(coalesce(kc_sl,0))<1e-9 and "
              "abs(coalesce(kc_zsl,0))<1e-9 and abs(coalesce(kc_xssl,0))<1e-9 and not exists "
              "(select 1 from jxc_goodslist where g_sn=? and ck_sn=?)")
            .text(l.goods)
            .text(wh)
            .text(l.goods)
            .text(wh)
            .run();
        d->st("delete from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and "
              "coalesce(t_scrq,'')=? and abs(coalesce(t_sl,0))<1e-9 and coalesce(t_jhrq,'')='' and t_dj is null "
              "and not exists (select 1 from jxc_goodslist where g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and "
              "coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?)")
            .text(l.goods)
            .text(wh)
            .text(l.expiry)
            .text(l.batch)
            .text(l.prod)
            .text(l.goods)
            .text(wh)
            .text(l.expiry)
            .text(l.batch)
            .text(l.prod)
            .run();
    }
    // Removes what the loop did not reach, such as the rows of the pseudo-goods 00000000.
    d->st("delete from jxc_goodslist where gl_djh=?").text(no).run();
    d->st("update jxc_lsxsd set ls_status=0, ls_checker='', ls_chkrq='', ls_hkje=0, ls_dhbz=0 where id=? "
          "and ls_status=1")
        .integer(id)
        .run();
    d->st("update jxc_lsxssp set ls_cksl=0 where gl_djh=?").text(no).run();
    d->st("delete from jxc_yyfy where gl_djh=?").text(no).run();
    d->st("delete from jxc_xjyh where gl_djh=?").text(no).run();
    d->st("delete from jxc_ysyfk where gl_djh=? or gl_djh2=?").text(no).text(no).run();
    // Read after the sale's own party row has been deleted, so it finds the balance left by the
    // newest remaining row. A customer with no rows left goes back to 0.
    Stmt& pb = d->st("select coalesce(k_ljje,0) from jxc_ysyfk where k_ghskh=? and k_type='kh' "
                     "order by k_rq desc, id desc limit 1");
    pb.text(party);
    const double balance = pb.row() ? pb.d(0) : 0.0;
    pb.run();
    d->st("update jxc_khxx set kh_lwje=? where kh_sn=?").real(balance).text(party).run();
    d->st("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?").text(no).text(no).run();
    d->st("delete from jxc_fpdjb where gl_djh=?").text(no).run();
    d->st("update jxc_user set u_xspl=coalesce(u_xspl,0)-1 where u_sn=?").text(staff).run();
    // The audit booked the month with the opposite signs under the same date, so the two cancel as
    // long as the stock cost has not changed in between.
    d->month(wh, date, monthQty, monthValue);
    d->log("取消审核商品销售单" + no);
    d->exec("COMMIT");
}

namespace {
// What a receipt's audit and un-audit read of its document.
struct RawReceipt {
    QByteArray no, party, date, account, note, staff;
    double paid = 0, roundOff = 0;
    // What the customer's later balances move by: the amount paid and the
    // rounding-off its own row books.
    double settles() const { return paid + roundOff; }
};
// The fields are filled in the order of the columns in kRawReceiptSql, so the two must be changed
// together. The statement is run to its end before returning, since the caller goes on to write.
RawReceipt readRawReceipt(Stmt& s) {
    if (!s.row()) throw std::runtime_error("no receipt");
    const RawReceipt r{s.t(0), s.t(1), s.t(2), s.t(3), s.t(4), s.t(5), s.d(6), s.d(7)};
    s.run();
    return r;
}
// Shared by both receipt operations; being a single pointer, it also gives them a single cached
// statement.
const char* const kRawReceiptSql =
    "select gl_djh, k_ghskh, k_rq, k_fkfs, k_note, u_sn, coalesce(k_sfje,0), coalesce(k_mlje,0) from jxc_ysyfk_dj "
    "where id=?";
}  // namespace

// Posts a receipt by its row id in jxc_ysyfk_dj: the receipt's own party row, a second one for a
// rounding-off, the shift of later balances, and the cash row. One that is already audited is
// caught by the count of changed rows.
void RawPosting::auditReceipt(qint64 id) {
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st(kRawReceiptSql);
    const RawReceipt r = readRawReceipt(h.integer(id));
    d->st("update jxc_ysyfk_dj set k_check=1, k_checker=?, k_chkrq=? where id=? and coalesce(k_check,0)=0")
        .text(kOperator)
        .text(kToday)
        .integer(id)
        .run();
    if (sqlite3_changes(d->db) != 1) throw std::runtime_error("receipt changed");
    Stmt& pb = d->st("select coalesce(k_ljje,0) from jxc_ysyfk where k_ghskh=? and k_type='kh' and k_rq<=? "
                     "order by k_rq desc, id desc limit 1");
    pb.text(r.party).text(r.date);
    const double before = pb.row() ? pb.d(0) : 0.0;
    pb.run();
    d->st("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, "
          "k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh, k_ljje) values (?,?,?,?,?,0,0,0,'kh','SK','收款单',?,1,'',?,?,?)")
        .text(r.party)
        .text(kOperator)
        .text(r.staff)
        .text(r.account)
        .real(r.paid)
        .text(r.note)
        .text(r.date)
        .text(r.no)
        .real(before - r.paid)
        .run();
    // Example: a balance of 100 with 95 paid and 5 rounded off gives the receipt's row a balance
    // of 5 and this row a balance of 0 with an amount of -5. As it has the same date and a higher
    // id, later reads take its balance as the newest.
    if (r.roundOff != 0) {
        // The rounding-off: a receivable row of its own under the next
        // number of the day, and its movement of the pseudo-goods.
        Stmt& last = d->st("select max(gl_djh) from jxc_ysyfk where gl_djh like ?");
        // For 2025-03-05 this is "YS250305", eight characters, so the five digits of the serial
        // start at position 8.
        const QByteArray begin = "YS" + r.date.mid(2, 2) + r.date.mid(5, 2) + r.date.mid(8, 2);
        last.text(begin + "%");
        const QByteArray max = last.row() ? last.t(0) : QByteArray();
        last.run();
        // The serial follows the day's highest number: after "YS25030510007" comes 10008. max()
        // over no rows gives NULL, read as an empty text, and the day starts at 10001. The
        // comparison is by text and holds because the serials have the same width.
        const QByteArray m = begin + QByteArray::number(max.size() > 12 ? max.mid(8, 5).toLongLong() + 1 : 10001);
        d->st("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
              "k_djlx, k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh) "
              "values (?,?,?,'应收款',0,0,0,?,?,'kh','YS','增加应收款(抹零)',?,1,?,?,?)")
            .text(r.party)
            .text(kOperator)
            .text(r.staff)
            .real(before - r.settles())
            .real(-r.roundOff)
            .text("收款单抹零登记：" + r.no)
            .text(r.no)
            .text(r.date)
            .text(m)
            .run();
        // Read before the next insert, which would replace it with its own row id.
        const qint64 rowId = sqlite3_last_insert_rowid(d->db);
        // The row is copied from the receivable row just written. Its quantity is 0, so it carries
        // only the amount, and gl_djh2 holds the receipt's number, by which unauditReceipt finds
        // it again.
        d->st("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
              "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gg_name, color_name, "
              "gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, gl_bz, "
              "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2, gl_djh2, gl_qxsl) "
              "select 'xs', a.gl_djh, a.k_rq, '00000000', '优惠商品', 'YHSP', '', 0, 0, a.k_yfje, ?, 1, '', "
              "a.a_name, '100001', '', a.k_ghskh, '', '', '', 0, '', 0, 0, 0, 0, a.a_name, ?, 0, 0, '', a.k_note, "
              "0, 0, 0, a.k_yfje, 0, 0, 0, a.id, a.gl_djh2, 0 from jxc_ysyfk a where a.id=?")
            .real(-r.roundOff)
            .text(kToday)
            .integer(rowId)
            .run();
    }
    // Only rows of later dates are shifted, so the rows just inserted, which carry the receipt's
    // own date, are left alone. With 95 paid and 5 rounded off, each of them falls by 100.
    d->st("update jxc_ysyfk set k_ljje=k_ljje-? where k_ghskh=? and k_type='kh' and k_rq>?")
        .real(r.settles())
        .text(r.party)
        .text(r.date)
        .run();
    // The balance is moved by the difference and not set to a value read above, because rows of
    // later dates may exist and the newest balance is then not the one of this receipt.
    d->st("update jxc_khxx set kh_lwje=kh_lwje-? where kh_sn=?").real(r.settles()).text(r.party).run();
    Stmt& cb = d->st("select coalesce(xj_ljje,0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' and xj_rq<=? "
                     "order by xj_rq desc, id desc limit 1");
    cb.text(r.account).text(r.date);
    const double cash = cb.row() ? cb.d(0) : 0.0;
    cb.run();
    // Cash takes only the amount paid; the rounding-off brings in no money and is left out here
    // and in the shift of later cash rows below.
    d->st("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, "
          "a_name, xj_chk, xj_ljje) values (?,?,'收款单',?,'','',?,'',?,?,?,'1',?)")
        .text(r.date)
        .text(r.no)
        .real(r.paid)
        .text(r.party)
        .text(r.account)
        .text(r.note)
        .text(kOperator)
        .real(cash + r.paid)
        .run();
    d->st("update jxc_xjyh set xj_ljje=xj_ljje+? where xj_kmmc=? and xj_chk='1' and xj_rq>?")
        .real(r.paid)
        .text(r.account)
        .text(r.date)
        .run();
    d->log("审核收款，客户：" + r.party + "，金额：" + QByteArray::number(r.paid));
    d->exec("COMMIT");
}

void RawPosting::unauditReceipt(qint64 id) {
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st(kRawReceiptSql);
    // The amounts come from the receipt document itself, which the deletes below do not touch, so
    // they are still at hand for shifting the balances back.
    const RawReceipt r = readRawReceipt(h.integer(id));
    d->st("update jxc_ysyfk_dj set k_check=0, k_checker='', k_chkrq='' where id=? and k_check=1").integer(id).run();
    if (sqlite3_changes(d->db) != 1) throw std::runtime_error("receipt changed");
    // The receipt's row and its rounding-off row, with its pseudo-goods movement.
    d->st("delete from jxc_ysyfk where gl_djh=?").text(r.no).run();
    // The rounding-off row has a number of its own and points to the receipt through gl_djh2, so
    // it takes a second delete.
    d->st("delete from jxc_ysyfk where gl_djh2=?").text(r.no).run();
    d->st("delete from jxc_goodslist where gl_djh2=? and g_sn='00000000'").text(r.no).run();
    // The same date condition and the same amount as in the audit, with the sign turned, so that
    // the later balances return to what they were.
    d->st("update jxc_ysyfk set k_ljje=k_ljje+? where k_ghskh=? and k_type='kh' and k_rq>?")
        .real(r.settles())
        .text(r.party)
        .text(r.date)
        .run();
    d->st("update jxc_khxx set kh_lwje=kh_lwje+? where kh_sn=?").real(r.settles()).text(r.party).run();
    d->st("delete from jxc_xjyh where gl_djh=?").text(r.no).run();
    d->st("update jxc_xjyh set xj_ljje=xj_ljje-? where xj_kmmc=? and xj_chk='1' and xj_rq>?")
        .real(r.paid)
        .text(r.account)
        .text(r.date)
        .run();
    d->log("取消审核收款，单据号：" + r.no + "，金额：" + QByteArray::number(r.paid));
    d->exec("COMMIT");
}

// Recalculates the ledger rows of `count` goods in one warehouse from a date on, in a single
// transaction, and returns how many rows it updated.
qint64 RawPosting::rewalk(int first, int count, const char* warehouse, const char* fromDate) {
    // Every other call the rows come back to their figures.
    static bool shifted = false;
    shifted = !shifted;
    const double opening = shifted ? -1.0 : 0.0;
    qint64 written = 0;
    d->exec("BEGIN IMMEDIATE");
    for (int g = first; g < first + count; ++g) {
        // Goods numbers are built from the index: 1 becomes "10000001".
        const QByteArray goods = QByteArray::number(10000000 + g);
        // The rows are updated while this select is still being read. That works because the
        // update leaves the goods, warehouse, date and id alone, so no row changes its place in
        // the walk.
        Stmt& rows = d->st("select id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje "
                           "from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
        rows.text(goods).text(warehouse).text(fromDate);
        // The walk starts from a fixed opening, 0 pieces or -1 piece worth -5, and not from the
        // rows before fromDate.
        double q = opening, p = 5.0, a = q * p;
        while (rows.row()) {
            const QByteArray kind = rows.t(1);
            const double sl = rows.d(2), je = rows.d(3);
            const double sq = q, sa = a;
            // A "cj" row adds its quantity and forms a new average; any other kind takes its
            // quantity out at the average so far. From an opening of 0, a "cj" of 10 for 60 gives
            // 10 at 6 worth 60, and 4 going out leave 6 worth 36. At a quantity of exactly 0 the
            // old average is kept.
            if (kind == "cj") {
                const double qs = q + sl;
                if (qs != 0) p = round2(std::fabs((a + je) / qs));
                q = qs;
            } else {
                q -= sl;
            }
            a = q == 0 ? 0.0 : round2(p * q);
            d->st("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?")
                .real(sq)
                .real(sa)
                .real(p)
                .real(q)
                .real(a)
                .integer(rows.i(0))
                .run();
            ++written;
        }
    }
    d->exec("COMMIT");
    return written;
}

// Posts the differences of a stocktake: a ledger row, stock and batch for each line that differs,
// then the month and one row for the net cost difference.
void RawPosting::auditStocktake(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st("select h.id, h.pd_rq, h.ck_sn, h.u_sn, (select u_name from jxc_user where u_sn=h.u_sn limit 1), "
                    "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1), coalesce(h.pd_note,'') from jxc_kcpd h "
                    "where h.gl_djh=? and coalesce(h.pd_status,0)=0 order by h.id limit 1");
    h.text(no);
    if (!h.row()) throw std::runtime_error("no pending stocktake " + noText.toStdString());
    const qint64 id = h.i(0);
    const QByteArray date = h.t(1), wh = h.t(2), staff = h.t(3), uname = h.t(4), ckname = h.t(5);
    h.run();
    d->st("update jxc_kcpd set pd_status=1, pd_checker='admin', pd_chkrq=? where id=? and coalesce(pd_status,0)=0")
        .text(kToday)
        .integer(id)
        .run();
    if (sqlite3_changes(d->db) != 1) throw std::runtime_error("stocktake changed " + noText.toStdString());
    d->st("update jxc_kcpdsp set id2=id where gl_djh=?").text(no).run();

    Stmt& lines = d->st("select id, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, coalesce(t_yxq,''), coalesce(t_ph,''), "
                        "coalesce(t_scrq,''), a_name from jxc_kcpdsp where gl_djh=? order by id");
    lines.text(no);
    struct PdLine {
        qint64 id;
        QByteArray goods, expiry, batch, prod, oper;
        double counted, diff, price, amount;
    };
    QVector<PdLine> rows;
    while (lines.row()) {
        // The difference is taken against the quantity stored in the line (kc_sl), not against the
        // stock row of this moment. It is rounded first, so 3.001 counted against 3 is no
        // difference, and such a line leaves no ledger row.
        const double diff = round2(lines.d(2) - lines.d(3));
        if (diff != 0)
            rows.push_back({lines.i(0), lines.t(1), lines.t(6), lines.t(7), lines.t(8), lines.t(9), lines.d(2), diff,
                            lines.d(4), lines.d(5)});
    }
    double monthQty = 0, monthValue = 0;
    for (const PdLine& l : rows) {
        // The line's amount takes part in the average, so the price that comes back is written
        // below as the new cost of the stock row.
        const Impl::Running r = d->running(l.goods, wh, l.diff, l.amount, true);
        d->stockRow("pd", no, date, l.goods, wh, ckname, "库存盘点", l.diff, l.counted, l.price, l.amount, l.expiry,
                    l.batch, l.prod, uname, l.oper, r, l.id);
        d->stockAndBatch(l.goods, wh, l.diff, r.price, l.expiry, l.batch, l.prod);
        d->st("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?").real(l.diff).text(l.goods).run();
        monthQty += l.diff;
        monthValue += l.amount;
    }
    d->month(wh, date, monthQty, monthValue);
    const double sum = round2(monthValue);
    // Gains and losses of the lines are netted first: +12.5 and -20 give one expense row of -7.5,
    // with the sign kept in the amount. A net of 0 writes no row.
    if (sum != 0) {
        const QByteArray word = sum > 0 ? "收入" : "费用";
        d->st("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, de_sn, "
              "fy_kmmc, fy_chk) values (?,?,?,?,?,?,?,?,?,'100001','现金','1')")
            .text(no)
            .text(date)
            .text(word)
            .real(sum)
            .text(staff)
            .text("商品盘点单" + no + "成本差额")
            .text(kOperator)
            .text(word)
            .text(sum > 0 ? "2" : "1")
            .run();
    }
    d->log("库存盘点单通过" + no + "审核，共" + QByteArray::number(rows.size()) + "个商品");
    d->exec("COMMIT");
}

// Posts a transfer as two ledger rows for each line, one into the receiving and one out of the
// giving warehouse. The total stock in jxc_goods is not touched, since it is the same before and
// after.
void RawPosting::auditTransfer(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st("select h.id, h.db_dbrq, h.ck_out, h.ck_in, (select u_name from jxc_user where u_sn=h.u_sn limit 1), "
                    "(select ck_name from jxc_ckxx where ck_sn=h.ck_out limit 1), "
                    "(select ck_name from jxc_ckxx where ck_sn=h.ck_in limit 1) from jxc_kcdbd h "
                    "where h.gl_djh=? and coalesce(h.db_status,0)=0 order by h.id limit 1");
    h.text(no);
    if (!h.row()) throw std::runtime_error("no unaudited transfer " + noText.toStdString());
    const qint64 id = h.i(0);
    const QByteArray date = h.t(1), out = h.t(2), in = h.t(3), uname = h.t(4), outName = h.t(5), inName = h.t(6);
    h.run();
    d->st("update jxc_kcdbd set db_status=1, db_checker='admin', db_chkrq=? where id=? and coalesce(db_status,0)=0")
        .text(kToday)
        .integer(id)
        .run();
    if (sqlite3_changes(d->db) != 1) throw std::runtime_error("transfer changed " + noText.toStdString());

    Stmt& lines = d->st("select g_sn, db_sl, db_zsl, db_dj, coalesce(t_yxq,''), coalesce(t_ph,''), coalesce(t_scrq,''), "
                        "a_name from jxc_dbsp where gl_djh=? order by id");
    lines.text(no);
    struct DbLine {
        QByteArray goods, expiry, batch, prod, oper;
        double units, base, price, amount;
    };
    QVector<DbLine> rows;
    while (lines.row()) {
        const double units = lines.d(1), base = lines.d(2), price = lines.d(3);
        // The price is brought from the entered unit to the base quantity, while the amount stays
        // price times entered units: 2 units at 60 that make 24 pieces give 5 a piece and an
        // amount of 120.
        rows.push_back({lines.t(0), lines.t(4), lines.t(5), lines.t(6), lines.t(7), units, base,
                        (units == base || units == 0) ? price : price * units / base, round2(price * units)});
    }
    double moved = 0, value = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool into = pass == 0;
        const QByteArray& wh = into ? in : out;
        for (const DbLine& l : rows) {
            const double s = into ? l.base : -l.base, j = into ? l.amount : -l.amount;
            // Goods coming in are averaged with the receiving warehouse's stock; goods going out
            // leave at the average the giving warehouse already has, so the last argument is true
            // only in the first pass.
            const Impl::Running r = d->running(l.goods, wh, s, j, into);
            d->stockRow("db", no, date, l.goods, wh, into ? inName : outName, into ? "调拨入库" : "调拨出库", s, l.units,
                        l.price, j, l.expiry, l.batch, l.prod, uname, l.oper, r, 0);
            d->stockAndBatch(l.goods, wh, s, r.price, l.expiry, l.batch, l.prod);
            // Summed in the first pass only, so each line counts once; the two month updates below
            // use the same totals with opposite signs.
            if (into) {
                moved += l.base;
                value += l.amount;
            }
        }
    }
    d->month(in, date, moved, value);
    d->month(out, date, -moved, -value);
    d->log("增加已审核库存调拨单" + no + "，共" + QByteArray::number(rows.size()) + "种商品");
    d->exec("COMMIT");
}

void RawPosting::unauditTransfer(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    d->exec("BEGIN IMMEDIATE");
    Stmt& h = d->st("select id, db_dbrq from jxc_kcdbd where gl_djh=? and db_status=1 order by id limit 1");
    h.text(no);
    if (!h.row()) throw std::runtime_error("no audited transfer " + noText.toStdString());
    const qint64 id = h.i(0);
    const QByteArray date = h.t(1);
    h.run();
    // The reversal works from the ledger rows and not from the document's lines, because they
    // already hold warehouse and signed quantity for both directions. They are gathered first, as
    // the loop deletes them.
    Stmt& rows = d->st("select id, g_sn, ck_sn, gl_sl, gl_zje, coalesce(t_yxq,''), coalesce(t_ph,''), "
                       "coalesce(t_scrq,'') from jxc_goodslist where gl_djh=? order by id");
    rows.text(no);
    struct Back {
        qint64 id;
        QByteArray goods, wh, expiry, batch, prod;
        double s, amount;
    };
    QVector<Back> back;
    while (rows.row())
        back.push_back({rows.i(0), rows.t(1), rows.t(2), rows.t(5), rows.t(6), rows.t(7), rows.d(3), rows.d(4)});
    QHash<QByteArray, std::pair<double, double>> months;
    for (const Back& b : back) {
        // The document's rows are the last of their goods and warehouse:
        // the cost after them is the one of the row before.
        d->st("delete from jxc_goodslist where id=?").integer(b.id).run();
        Stmt& prev = d->st("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id desc "
                           "limit 1");
        prev.text(b.goods).text(b.wh);
        double cost = 0;
        if (prev.row()) {
            cost = prev.d(0);
        } else {
            // With no ledger row left, the goods' own average serves as the cost, the same
            // fallback that running() uses.
            Stmt& g = d->st("select g_pjjj from jxc_goods where g_sn=? limit 1");
            g.text(b.goods);
            cost = g.row() ? g.d(0) : 0.0;
            g.run();
        }
        prev.run();
        d->stockAndBatch(b.goods, b.wh, -b.s, cost, b.expiry, b.batch, b.prod);
        // Removes a batch row that is now empty and carries the marks of one created by a posting:
        // an empty t_jhrq and no t_dj.
        d->st("delete from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and "
              "coalesce(t_scrq,'')=? and abs(coalesce(t_sl,0))<1e-9 and coalesce(t_jhrq,'')='' and t_dj is null")
            .text(b.goods)
            .text(b.wh)
            .text(b.expiry)
            .text(b.batch)
            .text(b.prod)
            .run();
        // The entry is created as 0 and 0 on first use. Both directions are collected by
        // warehouse, so the months get one update for each warehouse.
        auto& m = months[b.wh];
        m.first -= b.s;
        m.second -= b.amount;
    }
    // The status goes back last; within this transaction the check made when reading the header
    // still holds.
    d->st("update jxc_kcdbd set db_status=0, db_checker='', db_chkrq='' where id=? and db_status=1").integer(id).run();
    for (auto it = months.cbegin(); it != months.cend(); ++it) d->month(it.key(), date, it->first, it->second);
    d->log("取消审核库存调拨单" + no);
    d->exec("COMMIT");
}

}  // namespace bench
