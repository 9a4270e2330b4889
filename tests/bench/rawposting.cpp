#include "rawposting.h"

#include "platform/os/clock.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <cmath>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

double round2(double x) {
    const double r = std::round((x + 0.000000001) * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

// One statement prepared once; bind() resets it and binds in order.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_s, nullptr) != SQLITE_OK) fail(db, sql);
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt& reset() {
        sqlite3_reset(m_s);
        m_i = 0;
        return *this;
    }
    Stmt& text(const QByteArray& v) {
        sqlite3_bind_text(m_s, ++m_i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& real(double v) {
        sqlite3_bind_double(m_s, ++m_i, v);
        return *this;
    }
    Stmt& integer(qint64 v) {
        sqlite3_bind_int64(m_s, ++m_i, v);
        return *this;
    }
    bool row() {
        const int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(m_db, sqlite3_sql(m_s));
        return false;
    }
    void run() {
        while (row()) {
        }
    }
    double d(int i) const { return sqlite3_column_double(m_s, i); }
    qint64 i(int i) const { return sqlite3_column_int64(m_s, i); }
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

#define FACTOR "(case when coalesce(l.g_zhxs,0)=0 then 1.0 else l.g_zhxs*1.0 end)"

const QByteArray kNow = "2025-03-05 15:00:00";
const QByteArray kToday = "2025-03-05";
const QByteArray kOperator = "admin";

}  // namespace

struct RawPosting::Impl {
    sqlite3* db = nullptr;
    QHash<const char*, Stmt*> stmts;

    ~Impl() {
        qDeleteAll(stmts);
        sqlite3_close(db);
    }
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
    QVector<Line> lines(const char* sql, const QByteArray& no) {
        QVector<Line> out;
        Stmt& s = st(sql).text(no);
        while (s.row()) out.push_back({s.i(0), s.t(1), s.t(3), s.t(4), s.t(5), s.t(7), s.d(2), s.d(6)});
        return out;
    }

    // Stock row, goods and batch of one line by `sign` (-1 out, +1 back);
    // returns the stock row's cost for the month's value.
    double moveStock(const Line& l, const QByteArray& wh, double sign, int count) {
        Stmt& k = st("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, "
                     "kc_xssl=coalesce(kc_xssl,0)+? where g_sn=? and ck_sn=? returning coalesce(kc_cbj,0)");
        k.real(sign * l.issued).real(sign * l.qty).real(-sign * l.qty).text(l.goods).text(wh);
        const double cost = k.row() ? k.d(0) : 0.0;
        k.run();
        st("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_xspl=coalesce(g_xspl,0)+? where g_sn=?")
            .real(sign * l.issued)
            .integer(count)
            .text(l.goods)
            .run();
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

    void month(const QByteArray& wh, const QByteArray& date, double dQty, double dValue) {
        st("update jxc_kcjs set js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? where js_rq=? and ck_sn=?")
            .real(dQty)
            .real(dValue)
            .text(date.left(7))
            .text(wh)
            .run();
    }

    void log(const QByteArray& note) {
        st("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)").text(kNow).text(kOperator).text(note).run();
    }
};

RawPosting::RawPosting(const QString& file) : d(std::make_unique<Impl>()) {
    if (sqlite3_open_v2(file.toUtf8().constData(), &d->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(d->db, "open");
    d->exec("PRAGMA journal_mode=WAL");
    d->exec("PRAGMA synchronous=FULL");
    d->exec("PRAGMA busy_timeout=8000");
}

RawPosting::~RawPosting() = default;

void RawPosting::auditSale(const QString& noText) {
    const QByteArray no = noText.toUtf8();
    d->exec("BEGIN IMMEDIATE");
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
    flip.text(os::Clock::todayText().toUtf8()).integer(headerId).run();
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
    d->st("delete from jxc_goodslist where gl_djh=?").text(no).run();
    d->st("update jxc_lsxsd set ls_status=0, ls_checker='', ls_chkrq='', ls_hkje=0, ls_dhbz=0 where id=? "
          "and ls_status=1")
        .integer(id)
        .run();
    d->st("update jxc_lsxssp set ls_cksl=0 where gl_djh=?").text(no).run();
    d->st("delete from jxc_yyfy where gl_djh=?").text(no).run();
    d->st("delete from jxc_xjyh where gl_djh=?").text(no).run();
    d->st("delete from jxc_ysyfk where gl_djh=? or gl_djh2=?").text(no).text(no).run();
    Stmt& pb = d->st("select coalesce(k_ljje,0) from jxc_ysyfk where k_ghskh=? and k_type='kh' "
                     "order by k_rq desc, id desc limit 1");
    pb.text(party);
    const double balance = pb.row() ? pb.d(0) : 0.0;
    pb.run();
    d->st("update jxc_khxx set kh_lwje=? where kh_sn=?").real(balance).text(party).run();
    d->st("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?").text(no).text(no).run();
    d->st("delete from jxc_fpdjb where gl_djh=?").text(no).run();
    d->st("update jxc_user set u_xspl=coalesce(u_xspl,0)-1 where u_sn=?").text(staff).run();
    d->month(wh, date, monthQty, monthValue);
    d->log("取消审核商品销售单" + no);
    d->exec("COMMIT");
}

qint64 RawPosting::rewalk(int first, int count, const char* warehouse, const char* fromDate) {
    // Every other call the rows come back to their figures.
    static bool shifted = false;
    shifted = !shifted;
    const double opening = shifted ? -1.0 : 0.0;
    qint64 written = 0;
    d->exec("BEGIN IMMEDIATE");
    for (int g = first; g < first + count; ++g) {
        const QByteArray goods = QByteArray::number(10000000 + g);
        Stmt& rows = d->st("select id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje "
                           "from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
        rows.text(goods).text(warehouse).text(fromDate);
        double q = opening, p = 5.0, a = q * p;
        while (rows.row()) {
            const QByteArray kind = rows.t(1);
            const double sl = rows.d(2), je = rows.d(3);
            const double sq = q, sa = a;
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

}  // namespace bench
