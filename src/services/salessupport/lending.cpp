#include "services/salessupport/lending.h"

#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/figures.h"
#include "services/core/codes.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"
#include "services/core/warehousechoice.h"
#include "services/documents/docsave.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QHash>
#include <algorithm>
#include <cmath>

using namespace posting;

namespace lending {

namespace {

Outcome lendingRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }
[[noreturn]] void lendingStop(const QString& text) { throw Refused(lendingRefused(text)); }

const QString kLendingChanged = QStringLiteral("该单据已被其他操作员更改或删除，本次操作未执行！");

// A figure as typed (read as the windows read one: "" is 0); refused when
// it is no figure of the field, or below 0 (`caption` names it).
bool lendingNumber(const QString& text, const QString& caption, double* v, Outcome* why,
                   const numbers::FigureRule& rule = MoneyFigure()) {
    *v = 0;
    if (const Outcome o = figures::ReadTyped(text, caption, rule, v); !o.ok()) {
        *why = o;
        return false;
    }
    if (*v < 0) {
        *why = lendingRefused(caption + QStringLiteral("不能为负数！"));
        return false;
    }
    return true;
}

struct LineFigures {
    double qty = 0, rent = 0, deposit = 0;
};
Outcome lineFigures(const BorrowLine& l, LineFigures* f) {
    Outcome why;
    double q = 0;
    if (const Outcome o = figures::ReadTyped(l.qty, QStringLiteral("数量"), QuantityFigure(), &q); !o.ok()) return o;
    if (q <= 0) return lendingRefused(QStringLiteral("数量不能为0或负数，重新输入！"));
    f->qty = RoundToDecimals(q, QtyDec());
    if (!lendingNumber(l.rent, QStringLiteral("每天租金"), &f->rent, &why)) return why;
    if (!lendingNumber(l.deposit, QStringLiteral("借货押金"), &f->deposit, &why)) return why;
    f->rent = RoundToDecimals(f->rent, 2);
    f->deposit = RoundToDecimals(f->deposit, 2);
    // A deposit is taken into an account: the audit books it there.
    if (f->deposit > 0 && l.account.trimmed().isEmpty()) return lendingRefused(QStringLiteral("请选择收款账户！"));
    return Outcome::done();
}

QString lendingBatch(const QString& b) { return SanitizeInput(b.trimmed()); }

// The own rows of the lending scratch table and of the lines entered.
QString own(const QString& alias = {}) { return OwnRows(alias); }
// The picker's own staging rows: the operator's and this program's rows of
// jxc_tempspxf under lending's own key, so that no other feature's rows
// there are taken as borrow lines, nor these as theirs.
const QString kBorrowStaging = QStringLiteral("khjh");
QString staged(const QString& alias = {}) { return OwnRowsOfKind(alias); }
QVariantList stagedParams() { return OwnParamsOfKind(kBorrowStaging); }

// The warehouse scope of a lending header h (operators bound to warehouses).
QString lendingScope(QVariantList& p) {
    if (!stock::WarehousesScoped()) return {};
    p << CurrentOperatorCode;
    return QStringLiteral(" and h.ck_sn in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?) > 0)");
}

double amountOf(double v) { return RoundToDecimals(v, AmountDec()); }

// The deposit paid back by the returns of the borrow line `alias` and by
// the loan sold (their lines tie to it by id2), as the column paid_back.
QString paidBackOf(const char* alias) {
    return QStringLiteral("(select coalesce(sum(r.jh_thyj),0) from jxc_khjhsp r where r.id2=%1.id and "
                          "r.jh_flag in ('还货','销售')) paid_back")
        .arg(QLatin1String(alias));
}
// What a borrow line's deposit still holds: the deposit less what rent used
// of it so far (jh_yj2) and what was paid back, never below 0.
double usableDeposit(double deposit, double used, double paidBack) {
    return qMax(0.0, amountOf(deposit - used - paidBack));
}
double usableDeposit(const Rows& b, const char* deposit = "jh_yj", const char* used = "jh_yj2") {
    return usableDeposit(b.d(0, deposit), b.d(0, used), b.d(0, "paid_back"));
}

}  // namespace

// ---------------------------------------------------------------- borrow lines

numbers::FigureRule QuantityFigure() { return {QtyDec(), true, false, true}; }
numbers::FigureRule MoneyFigure() { return {2, true, true, true}; }

Outcome CheckBorrowLine(const BorrowLine& l) {
    LineFigures f;
    return lineFigures(l, &f);
}

Outcome StageBorrowLine(const BorrowLine& l, const QString& warehouse, const QString& date, qint64* id) {
    LineFigures f;
    if (const Outcome o = lineFigures(l, &f); !o.ok()) return o;
    return RunAtomically([&] {
        if (Sel(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {l.goods}).empty())
            lendingStop(QStringLiteral("该商品不存在或已被删除！"));
        const double cost = GetCostPriceAt(l.goods, warehouse, date);
        Exec(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, ts_tax, ts_taxdj, "
                            "t_zp, t_ph, t_yxq, t_scrq, ts_kind) values (?,?,?,?,1,?,?,?,?,?,?,?,?,?)"),
             {l.goods, cost, f.qty, amountOf(cost * f.qty), CurrentOperatorName, ProgramKey(), f.rent, f.deposit,
              l.account, lendingBatch(l.batch), l.expiry, l.production, kBorrowStaging});
        if (id) *id = LastInsertId();
    });
}

Outcome ChangeStagedBorrowLine(qint64 id, const BorrowLine& l, const QString& warehouse, const QString& date) {
    LineFigures f;
    if (const Outcome o = lineFigures(l, &f); !o.ok()) return o;
    return RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select g_sn from jxc_tempspxf where id=? and ") + staged(), QVariantList{id} + stagedParams());
        if (r.empty()) throw Refused(Outcome::changed(kLendingChanged));
        const double cost = GetCostPriceAt(r.s(0, "g_sn"), warehouse, date);
        Exec(QStringLiteral("update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=?, ts_tax=?, ts_taxdj=?, t_zp=?, t_ph=?, "
                            "t_yxq=?, t_scrq=? where id=?"),
             {cost, f.qty, amountOf(cost * f.qty), f.rent, f.deposit, l.account, lendingBatch(l.batch), l.expiry,
              l.production, id});
    });
}

Outcome QuickStageBorrowGoods(const QString& goods, const QString& warehouse, const QString& date) {
    BorrowLine l;
    l.goods = goods;
    l.qty = QStringLiteral("1");
    l.account = QStringLiteral("现金");
    return StageBorrowLine(l, warehouse, date);
}

Outcome DeleteStagedBorrowLine(qint64 id) {
    return RunAtomically(
        [&] { Exec(QStringLiteral("delete from jxc_tempspxf where id=? and ") + staged(), QVariantList{id} + stagedParams()); });
}

salessupport::Statement StagedBorrowLines() {
    return {QStringLiteral("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t "
                           "left join jxc_goods g on g.g_sn=t.g_sn where ") +
                staged(QStringLiteral("t")) + QStringLiteral(" order by t.id"),
            stagedParams()};
}

namespace {
// The staged rows of the operator as lines of `no`.
void copyStagedInto(const QString& no) {
    Exec(QStringLiteral("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_sl2, a_name, a_inst, jh_flag, jh_dj, jh_zje, jh_yj, "
                        "jh_zj, jh_kmmc, t_scrq, t_yxq, t_ph, gl_djh2, jh_hhsl, jh_xssl, jh_ts, jh_zzj, jh_thyj, jh_yj2) "
                        "select ?, g_sn, ts_sl, ts_sl, a_name, ?, '借货', ts_dj, ts_zje, ts_taxdj, ts_tax, t_zp, t_scrq, t_yxq, "
                        "t_ph, '', 0, 0, 0, 0, 0, 0 from jxc_tempspxf where coalesce(g_sn,'')<>'' and ") +
             staged() + QStringLiteral(" order by id"),
         QVariantList{no, ProgramKey()} + stagedParams());
    Exec(QStringLiteral("delete from jxc_tempspxf where ") + staged(), stagedParams());
}
// The number of the pending borrow of that id; refused when it is no longer pending.
QString pendingBorrowNo(qint64 headerId) {
    const Rows h = Sel(QStringLiteral("select gl_djh from jxc_khjh where id=? and coalesce(jh_status,0)=0 and "
                                      "coalesce(jh_flag,'jh')='jh'"),
                       {headerId});
    if (h.empty()) throw Refused(Outcome::changed(kLendingChanged));
    return h.s(0, "gl_djh");
}
}  // namespace

Outcome CopyStagedBorrowLines(QString* entryNo, const QString& entryDate, qint64 headerId) {
    if (headerId > 0) return RunAtomically([&] { copyStagedInto(pendingBorrowNo(headerId)); });
    return WriteEntryLines(QStringLiteral("JH"), entryNo, entryDate, [](const QString& no) { copyStagedInto(no); });
}

Outcome ChangeBorrowLine(qint64 lineId, const BorrowLine& l, const QString& warehouse, const QString& date,
                         LineStore store) {
    if (store == LineStore::Staging) return ChangeStagedBorrowLine(lineId, l, warehouse, date);
    LineFigures f;
    if (const Outcome o = lineFigures(l, &f); !o.ok()) return o;
    return RunAtomically([&] {
        const QString where = store == LineStore::Entry
                                  ? QStringLiteral("id=? and ") + own()
                                  : QStringLiteral("id=? and gl_djh in (select gl_djh from jxc_khjh where "
                                                   "coalesce(jh_status,0)=0 and coalesce(jh_flag,'jh')='jh')");
        const QVariantList p = store == LineStore::Entry ? QVariantList{lineId} + OwnParams() : QVariantList{lineId};
        const Rows r = Sel(QStringLiteral("select g_sn from jxc_khjhsp where ") + where, p);
        if (r.empty()) throw Refused(Outcome::changed(kLendingChanged));
        const double cost = GetCostPriceAt(r.s(0, "g_sn"), warehouse, date);
        Exec(QStringLiteral("update jxc_khjhsp set jh_sl=?, jh_sl2=?, jh_dj=?, jh_zje=?, jh_zj=?, jh_yj=?, jh_kmmc=?, "
                            "t_ph=?, t_yxq=?, t_scrq=? where id=?"),
             {f.qty, f.qty, cost, amountOf(cost * f.qty), f.rent, f.deposit, l.account, lendingBatch(l.batch), l.expiry,
              l.production, lineId});
    });
}

bool ReadBorrowLine(LineStore store, qint64 id, BorrowLine* out) {
    const Rows r = store == LineStore::Staging
                       ? Sel(QStringLiteral("select g_sn, ts_sl q, ts_tax r, ts_taxdj d, t_zp a, t_ph, t_yxq, t_scrq from "
                                            "jxc_tempspxf where id=? and ") + staged(),
                             QVariantList{id} + stagedParams())
                       : Sel(QStringLiteral("select g_sn, jh_sl q, jh_zj r, jh_yj d, jh_kmmc a, t_ph, t_yxq, t_scrq from "
                                            "jxc_khjhsp where id=?"),
                             {id});
    if (r.empty()) return false;
    out->goods = r.s(0, "g_sn");
    out->qty = NumText(r.d(0, "q"));
    out->rent = NumText(r.d(0, "r"));
    out->deposit = NumText(r.d(0, "d"));
    out->account = r.s(0, "a");
    out->batch = r.s(0, "t_ph");
    out->expiry = r.s(0, "t_yxq");
    out->production = r.s(0, "t_scrq");
    return true;
}

salessupport::Statement BorrowableGoods(const QString& warehouse, bool byClass, const QString& classCode) {
    QString sql = QStringLiteral("select a.id, a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, "
                                 "a.g_sccs, a.g_jj, a.gc_sn, b.kc_sl from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn "
                                 "and b.ck_sn=? where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'");
    QVariantList p{warehouse};
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return {sql + QStringLiteral(" order by a.g_sn"), p};
}

salessupport::Statement BorrowBatches(const QString& goods, const QString& warehouse) {
    return {QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_sl, t.t_jhrq, t.t_ph, t.t_yxq, t.t_scrq from jxc_tkc t "
                           "left join jxc_goods g on g.g_sn=t.g_sn where t.g_sn=? and t.ck_sn=? order by t.id desc"),
            {goods, warehouse}};
}

// ---------------------------------------------------------------- saving a borrow

BorrowSave SaveBorrowDocument(const BorrowHeader& h, bool auditNow) {
    BorrowSave r;
    r.outcome = RunAtomically([&] {
        if (h.customer.trimmed().isEmpty()) lendingStop(QStringLiteral("请选择客户！"));
        if (h.handler.trimmed().isEmpty()) lendingStop(QStringLiteral("请选择经办人！"));
        if (h.warehouse.trimmed().isEmpty()) lendingStop(QStringLiteral("请选择仓库！"));
        if (Sel(QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"), {h.customer}).empty())
            lendingStop(QStringLiteral("客户不存在（可能已被其他操作员删除），请重新选择客户！"));
        const QString no = SettleDocNo(QStringLiteral("JH"), h.proposedNo, h.date);
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_khjhsp where gl_djh=? and ") + own(),
                                        QVariantList{no} + OwnParams()));
        if (lines == 0) lendingStop(QStringLiteral("还没有添加商品信息，不能保存！"));
        const SavedDocument saved = SaveDocumentHeader(QStringLiteral("JH"), no, h.date,
                                                       {{QStringLiteral("kh_sn"), h.customer},
                                                        {QStringLiteral("ck_sn"), h.warehouse},
                                                        {QStringLiteral("jh_rq"), h.date},
                                                        {QStringLiteral("u_sn"), h.handler},
                                                        {QStringLiteral("jh_note"), h.note.trimmed().left(200)},
                                                        {QStringLiteral("jh_flag"), QStringLiteral("jh")},
                                                        {QStringLiteral("jh_status"), 0},
                                                        {QStringLiteral("jh_checker"), QStringLiteral("")},
                                                        {QStringLiteral("jh_chkrq"), QStringLiteral("")}});
        r.number = saved.number;
        r.id = saved.id;
        WriteLog(QStringLiteral("增加未审核借货单") + saved.number + QStringLiteral("，共") + QString::number(lines) +
                 QStringLiteral("种商品"));
    });
    if (!r.outcome.ok() || !auditNow) return r;
    const QString allowed = CheckAuditAllowed(r.number, h.date);
    if (allowed != QLatin1String("ok")) {
        r.notice = allowed;
        return r;
    }
    const Outcome audit = AuditCustomerBorrow(r.id);
    if (audit.ok()) r.audited = true;
    else r.notice = audit.text();
    return r;
}

// ---------------------------------------------------------------- returns

int RentDays(const QString& borrowDate, const QDateTime& now) {
    const QDate d = QDate::fromString(borrowDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return 1;
    // Calendar days, so a change of daylight saving time between the two
    // dates moves no count; a loan dated after the moment charges nothing.
    return std::max(0, int(d.daysTo(now.date())) + 1);
}

ReturnStart StartBorrowReturn(const ReturnSource& source, const QDateTime& now) {
    ReturnStart s;
    s.outcome = RunAtomically([&] {
        const Rows h = Sel(QStringLiteral("select h.*, k.kh_name, w.ck_name from jxc_khjh h left join jxc_khxx k on "
                                          "k.kh_sn=h.kh_sn left join jxc_ckxx w on w.ck_sn=h.ck_sn where h.gl_djh=? and "
                                          "coalesce(h.jh_status,0)=1 and coalesce(h.jh_flag,'jh')='jh' order by h.id limit 1"),
                           {source.borrowNo});
        if (h.empty()) throw Refused(Outcome::changed(kLendingChanged));
        s.customer = h.s(0, "kh_sn");
        s.customerName = h.s(0, "kh_name");
        s.warehouse = h.s(0, "ck_sn");
        s.warehouseName = h.s(0, "ck_name");
        s.borrowDate = h.s(0, "jh_rq");
        s.days = RentDays(s.borrowDate, now);
        s.number = NextDocNoOverBoth(QStringLiteral("jxc_khjh"), QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("HH"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
        Exec(QStringLiteral("delete from jxc_khjhsptmp where ") + own(), OwnParams());
        QString sql = QStringLiteral("select l.*, ") + paidBackOf("l") +
                      QStringLiteral(" from jxc_khjhsp l where l.gl_djh=? and coalesce(l.jh_sl,0)>coalesce(l.jh_hhsl,0)+"
                                     "coalesce(l.jh_xssl,0)");
        QVariantList p{source.borrowNo};
        if (source.lineId > 0) {
            sql += QStringLiteral(" and l.id=?");
            p << source.lineId;
        }
        const Rows l = Sel(sql + QStringLiteral(" order by l.id"), p);
        for (int n = 0; n < l.size(); ++n) {
            const double open = l.d(n, "jh_sl") - l.d(n, "jh_hhsl") - l.d(n, "jh_xssl");
            const double free = usableDeposit(l.d(n, "jh_yj"), l.d(n, "jh_yj2"), l.d(n, "paid_back"));
            const double rent = amountOf(l.d(n, "jh_zj") * s.days * open);
            Exec(QStringLiteral("insert into jxc_khjhsptmp (gl_djh, jh_sl, g_sn, jh_dj, jh_zje, jh_sl2, jh_zj, jh_kmmc, id2, "
                                "jh_yj2, t_scrq, t_yxq, t_ph, a_name, a_inst, jh_flag, jh_hhsl, jh_xssl, gl_djh2, jh_yj, "
                                "jh_ts, jh_zzj, jh_thyj) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'还货',?,0,?,?,?,?,?)"),
                 {s.number, l.v(n, "jh_sl"), l.v(n, "g_sn"), l.v(n, "jh_dj"), l.v(n, "jh_zje"), l.v(n, "jh_sl2"),
                  l.v(n, "jh_zj"), l.v(n, "jh_kmmc"), l.v(n, "id"), l.v(n, "jh_yj2"), l.v(n, "t_scrq"), l.v(n, "t_yxq"),
                  l.v(n, "t_ph"), CurrentOperatorName, ProgramKey(), open, source.borrowNo, free, s.days, rent,
                  qMax(0.0, amountOf(free - rent))});
        }
        s.lines = l.size();
    });
    return s;
}

salessupport::Statement ReturnScratchLines() {
    return {QStringLiteral("select t.*, coalesce(t.jh_hhsl,0) sl, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, "
                           "g.g_bz from jxc_khjhsptmp t "
                           "left join jxc_goods g on g.g_sn=t.g_sn where ") +
                own(QStringLiteral("t")) + QStringLiteral(" order by t.id"),
            OwnParams()};
}

bool ReadReturnLine(qint64 scratchId, ReturnLineInfo* out) {
    const Rows r = Sel(QStringLiteral("select t.*, b.jh_sl b_sl, b.jh_hhsl b_hhsl, b.jh_xssl b_xssl, b.jh_yj b_yj, "
                                      "b.jh_yj2 b_yj2, b.t_ph b_ph, b.t_scrq b_scrq, b.t_yxq b_yxq, ") +
                           paidBackOf("b") +
                           QStringLiteral(" from jxc_khjhsptmp t left join jxc_khjhsp b on b.id=t.id2 where t.id=? and ") +
                           own(QStringLiteral("t")),
                       QVariantList{scratchId} + OwnParams());
    if (r.empty()) return false;
    ReturnLineInfo& i = *out;
    i.goods = r.s(0, "g_sn");
    i.borrowNo = r.s(0, "gl_djh2");
    i.lent = r.d(0, "jh_sl");
    i.maxQty = r.v(0, "b_sl").isNull() ? 0.0 : r.d(0, "b_sl") - r.d(0, "b_hhsl") - r.d(0, "b_xssl");
    i.deposit = r.d(0, "b_yj");
    i.usedDeposit = r.d(0, "b_yj2");
    i.paidBack = r.d(0, "paid_back");
    i.usable = usableDeposit(r, "b_yj", "b_yj2");
    i.batch = r.s(0, "b_ph");
    i.production = r.s(0, "b_scrq");
    i.expiry = r.s(0, "b_yxq");
    i.line.qty = NumText(r.d(0, "jh_hhsl"));
    i.line.rent = NumText(r.d(0, "jh_zj"));
    i.line.days = NumText(r.d(0, "jh_ts"));
    i.line.total = NumText(r.d(0, "jh_zzj"));
    i.line.usable = NumText(r.d(0, "jh_yj"));
    i.line.refund = NumText(r.d(0, "jh_thyj"));
    i.line.account = r.s(0, "jh_kmmc");
    return true;
}

namespace {
// The deposit a return line's rent uses: the rent, at most the deposit
// applied to the return (rent beyond it is paid apart).
double rentFromDeposit(double rent, double usable) { return amountOf(qMin(rent, usable)); }
// A return line pays back at most the deposit applied less what its rent
// used of it.
void refundWithin(double refund, double usable, double rent) {
    const double most = qMax(0.0, amountOf(usable - rentFromDeposit(rent, usable)));
    if (refund > most + 1e-9) lendingStop(QStringLiteral("退回押金不能超过：") + svc::shortNumber(most, 2));
}
struct ReturnFigures {
    double qty = 0, rent = 0, days = 0, total = 0, usable = 0, refund = 0;
};
Outcome returnFigures(const ReturnLine& l, ReturnFigures* f) {
    Outcome why;
    double q = 0;
    if (const Outcome o = figures::ReadTyped(l.qty, QStringLiteral("数量"), QuantityFigure(), &q); !o.ok()) return o;
    if (q <= 0) return lendingRefused(QStringLiteral("数量不能为0或负数，重新输入！"));
    f->qty = RoundToDecimals(q, QtyDec());
    if (!lendingNumber(l.rent, QStringLiteral("每天租金"), &f->rent, &why)) return why;
    if (!lendingNumber(l.days, QStringLiteral("租借天数"), &f->days, &why, {QtyDec(), true, true, true})) return why;
    if (!lendingNumber(l.total, QStringLiteral("租金合计"), &f->total, &why)) return why;
    if (!lendingNumber(l.usable, QStringLiteral("可用押金"), &f->usable, &why)) return why;
    if (!lendingNumber(l.refund, QStringLiteral("退回押金"), &f->refund, &why)) return why;
    f->total = amountOf(f->total);
    f->usable = amountOf(f->usable);
    f->refund = amountOf(f->refund);
    return Outcome::done();
}
}  // namespace

Outcome ChangeReturnLine(qint64 scratchId, const ReturnLine& l) {
    ReturnFigures f;
    if (const Outcome o = returnFigures(l, &f); !o.ok()) return o;
    return RunAtomically([&] {
        ReturnLineInfo i;
        if (!ReadReturnLine(scratchId, &i)) throw Refused(Outcome::changed(kLendingChanged));
        if (f.qty > i.maxQty + 1e-9)
            lendingStop(QStringLiteral("还货数量不能超过：") + svc::shortNumber(i.maxQty, QtyDec()));
        if (f.usable > i.usable + 1e-9)
            lendingStop(QStringLiteral("可用押金不能大于剩余押金，重新输入！"));
        refundWithin(f.refund, f.usable, f.total);
        Exec(QStringLiteral("update jxc_khjhsptmp set jh_sl2=?, jh_hhsl=?, jh_ts=?, jh_zj=?, jh_yj=?, jh_zzj=?, jh_thyj=?, "
                            "jh_kmmc=?, jh_zje=round(?*coalesce(jh_dj,0), ?) where id=?"),
             {f.qty, f.qty, f.days, f.rent, f.usable, f.total, f.refund, l.account, f.qty, AmountDec(), scratchId});
    });
}

Outcome DeleteReturnLine(qint64 scratchId) {
    return RunAtomically([&] {
        Exec(QStringLiteral("delete from jxc_khjhsptmp where id=? and ") + own(), QVariantList{scratchId} + OwnParams());
    });
}

namespace {
// The borrow line a return or conversion settles, read inside the caller's
// transaction: refused (changed) when it or its audited document is gone.
Rows borrowLineOf(const QVariant& lineId) {
    const Rows b = Sel(QStringLiteral("select l.*, ") + paidBackOf("l") +
                           QStringLiteral(", h.jh_rq b_rq, h.kh_sn, h.ck_sn, g.g_name from jxc_khjhsp l join "
                                      "jxc_khjh h on h.gl_djh=l.gl_djh and coalesce(h.jh_status,0)=1 and "
                                      "coalesce(h.jh_flag,'jh')='jh' left join jxc_goods g on g.g_sn=l.g_sn where l.id=? "
                                      "and coalesce(l.jh_flag,'借货')='借货' limit 1"),
                       {lineId});
    if (b.empty()) throw Refused(Outcome::changed(kLendingChanged));
    return b;
}
double openOf(const Rows& b) { return b.d(0, "jh_sl") - b.d(0, "jh_hhsl") - b.d(0, "jh_xssl"); }
void notBeforeBorrow(const QString& date, const Rows& b, const QString& what) {
    if (date < b.s(0, "b_rq"))
        lendingStop(what + QStringLiteral("不能早于借货日期：") + b.s(0, "b_rq") + QStringLiteral("！"));
}
// The cost of each goods of the document's lines at its warehouse and date.
void costLinesAt(const QString& no, const QString& warehouse, const QString& date, const char* qtyColumn) {
    const Rows goods = Sel(QStringLiteral("select distinct g_sn from jxc_khjhsp where gl_djh=? order by g_sn"), {no});
    for (int n = 0; n < goods.size(); ++n) {
        const double cost = GetCostPriceAt(goods.s(n, "g_sn"), warehouse, date);
        Exec(QStringLiteral("update jxc_khjhsp set jh_dj=?, jh_zje=round(coalesce(%1,0)*?, ?) where gl_djh=? and g_sn=?")
                 .arg(QString::fromLatin1(qtyColumn)),
             {cost, cost, AmountDec(), no, goods.s(n, "g_sn")});
    }
}
}  // namespace

Outcome SaveBorrowReturn(const ReturnHeader& h, QString* number) {
    return RunAtomically([&] {
        const Rows rows = Sel(QStringLiteral("select * from jxc_khjhsptmp where ") + own() + QStringLiteral(" order by id"),
                              OwnParams());
        if (rows.empty()) lendingStop(QStringLiteral("单据表中没有数据，不能保存！"));
        if (h.handler.trimmed().isEmpty()) lendingStop(QStringLiteral("请选择经办人！"));
        // Each borrow line once more, as it stands now: another operator may
        // have returned or sold it since the window opened.
        QHash<qint64, QPair<double, double>> taken;  // borrow line -> quantity, deposit
        QString customer, warehouse;
        for (int n = 0; n < rows.size(); ++n) {
            const Rows b = borrowLineOf(rows.v(n, "id2"));
            notBeforeBorrow(h.date, b, QStringLiteral("还货日期"));
            const double q = rows.d(n, "jh_hhsl");
            if (!(q > 0)) lendingStop(QStringLiteral("数量不能为0或负数，重新输入！"));
            auto& t = taken[rows.i(n, "id2")];
            t.first += q;
            t.second += rows.d(n, "jh_yj");
            if (t.first > openOf(b) + 1e-9)
                throw Refused(Outcome::changed(QStringLiteral("商品：") + b.s(0, "g_name") +
                                               QStringLiteral(" 尚未归还的数量只有：") + svc::shortNumber(openOf(b), QtyDec()) +
                                               QStringLiteral("，可能已被其他操作员还货或销售，本次还货未保存！")));
            if (t.second > usableDeposit(b) + 1e-9)
                lendingStop(QStringLiteral("可用押金不能大于剩余押金，重新输入！"));
            refundWithin(rows.d(n, "jh_thyj"), rows.d(n, "jh_yj"), rows.d(n, "jh_zzj"));
            if (customer.isEmpty()) {
                customer = b.s(0, "kh_sn");
                warehouse = b.s(0, "ck_sn");
            }
        }
        const QString no = SettleDocNo(QStringLiteral("HH"), QString(), h.date);
        Exec(QStringLiteral("insert into jxc_khjh (gl_djh, kh_sn, ck_sn, jh_rq, u_sn, jh_flag, jh_note, a_name, jh_status, "
                            "jh_checker, jh_chkrq) values (?,?,?,?,?,'hh',?,?,1,?,?)"),
             {no, customer, warehouse, h.date, h.handler, SanitizeName(h.note.trimmed()).left(200), CurrentOperatorName,
              CurrentOperatorName, h.date});
        Exec(QStringLiteral("insert into jxc_khjhsp (gl_djh, g_sn, jh_dj, jh_zje, jh_sl, jh_hhsl, jh_xssl, jh_sl2, jh_yj, "
                            "jh_yj2, jh_zj, jh_ts, jh_zzj, jh_thyj, gl_djh2, jh_flag, jh_kmmc, t_ph, t_mjph, t_scrq, t_yxq, "
                            "id2, a_name, a_inst) select ?, g_sn, jh_dj, jh_zje, jh_sl, jh_hhsl, 0, jh_sl2, jh_yj, "
                            "round(max(0, min(coalesce(jh_zzj,0), coalesce(jh_yj,0))), ?), jh_zj, jh_ts, jh_zzj, jh_thyj, "
                            "gl_djh2, '还货', jh_kmmc, t_ph, t_mjph, t_scrq, t_yxq, id2, ?, ? from jxc_khjhsptmp where ") +
                 own() + QStringLiteral(" order by id"),
             QVariantList{no, AmountDec(), CurrentOperatorName, ProgramKey()} + OwnParams());
        costLinesAt(no, warehouse, h.date, "jh_hhsl");
        posting_steps::PostBorrowReturn(no);
        Exec(QStringLiteral("delete from jxc_khjhsptmp where ") + own(), OwnParams());
        if (number) *number = no;
    });
}

// ---------------------------------------------------------------- conversions

ConversionStart StartConversion(qint64 borrowLineId, const QDateTime& now) {
    ConversionStart s;
    s.outcome = RunAtomically([&] {
        const Rows b = Sel(QStringLiteral("select l.*, ") + paidBackOf("l") +
                               QStringLiteral(", h.jh_rq b_rq, h.kh_sn, h.ck_sn, k.kh_name, w.ck_name, g.g_name, "
                                          "g.g_sj, g.g_lsj from jxc_khjhsp l join jxc_khjh h on h.gl_djh=l.gl_djh and "
                                          "coalesce(h.jh_status,0)=1 left join jxc_khxx k on k.kh_sn=h.kh_sn left join "
                                          "jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_goods g on g.g_sn=l.g_sn "
                                          "where l.id=? limit 1"),
                           {borrowLineId});
        if (b.empty()) throw Refused(Outcome::changed(kLendingChanged));
        if (openOf(b) <= 1e-9) lendingStop(QStringLiteral("该商品已经还货结束，不能销售！"));
        s.borrowNo = b.s(0, "gl_djh");
        s.borrowDate = b.s(0, "b_rq");
        s.goods = b.s(0, "g_sn");
        s.goodsName = b.s(0, "g_name");
        s.customer = b.s(0, "kh_sn");
        s.customerName = b.s(0, "kh_name");
        s.warehouse = b.s(0, "ck_sn");
        s.warehouseName = b.s(0, "ck_name");
        s.lent = b.d(0, "jh_sl");
        s.soldQty = openOf(b);
        s.price = b.d(0, "g_sj");
        s.retail = b.d(0, "g_lsj");
        s.rent = b.d(0, "jh_zj");
        s.availableDeposit = usableDeposit(b);
        s.days = RentDays(s.borrowDate, now);
        s.batch = b.s(0, "t_ph");
        s.production = b.s(0, "t_scrq");
        s.expiry = b.s(0, "t_yxq");
    });
    return s;
}

ConversionResult ConvertBorrowToSale(const Conversion& c) {
    ConversionResult r;
    Outcome why;
    double price = 0, paid = 0, deducted = 0, extra = 0;
    if (!lendingNumber(c.price, QStringLiteral("销售单价"), &price, &why) ||
        !lendingNumber(c.paid, QStringLiteral("实付金额"), &paid, &why) ||
        !lendingNumber(c.deducted, QStringLiteral("扣除押金"), &deducted, &why) ||
        !lendingNumber(c.extraRent, QStringLiteral("另收租金"), &extra, &why)) {
        r.outcome = why;
        return r;
    }
    if (c.handler.trimmed().isEmpty()) {
        r.outcome = lendingRefused(QStringLiteral("请选择经办人！"));
        return r;
    }
    price = RoundToDecimals(price, PriceDec());
    paid = amountOf(paid);
    deducted = amountOf(deducted);
    extra = amountOf(extra);
    r.outcome = RunAtomically([&] {
        const Rows b = borrowLineOf(c.borrowLineId);
        const double sold = openOf(b);
        if (sold <= 1e-9) lendingStop(QStringLiteral("该商品已经还货结束，不能销售！"));
        if (std::fabs(sold - c.soldQty) > 1e-9)
            throw Refused(Outcome::changed(QStringLiteral("该商品尚未归还的数量已被其他操作员更改，本次操作未执行，"
                                                          "请重新打开借货转销售！")));
        notBeforeBorrow(c.date, b, QStringLiteral("销售日期"));
        // Rent comes out of the deposit still held, the rest of which is paid
        // back; rent beyond it is taken with the sale.
        const double available = usableDeposit(b);
        if (deducted > available + 1e-9)
            lendingStop(QStringLiteral("扣除押金不能大于可用押金：") + QString::number(available, 'f', 2) +
                        QStringLiteral("，超出押金的租金请填写在“另收租金”中！"));
        const double refund = amountOf(available - deducted);
        const QString borrowNo = b.s(0, "gl_djh");
        const QString goods = b.s(0, "g_sn");
        const double cost = b.d(0, "jh_dj");
        // The sale's number first: the internal return names it.
        const QString saleNo = SettleDocNo(QStringLiteral("XS"), QString(), c.date);
        const QString returnNo = SettleDocNo(QStringLiteral("HH"), QString(), Today());
        const QString note = SanitizeName(c.note.trimmed());
        Exec(QStringLiteral("insert into jxc_khjh (gl_djh, kh_sn, ck_sn, jh_rq, u_sn, jh_flag, jh_note, a_name, jh_status, "
                            "jh_checker, jh_chkrq) values (?,?,?,?,?,'hh',?,?,1,?,?)"),
             {returnNo, b.s(0, "kh_sn"), b.s(0, "ck_sn"), c.date, c.handler,
              (note + QStringLiteral("还货：借货转销售")).left(200), CurrentOperatorName, CurrentOperatorName, c.date});
        Exec(QStringLiteral("insert into jxc_khjhsp (gl_djh, g_sn, jh_dj, jh_zje, jh_sl, jh_hhsl, jh_sl2, jh_xssl, gl_djh2, "
                            "jh_flag, a_name, a_inst, jh_kmmc, id2, jh_yj, jh_yj2, jh_zzj, jh_ts, jh_zj, jh_thyj, t_ph, "
                            "t_scrq, t_yxq, xs_djh) values (?,?,?,?,?,0,?,?,?,'销售',?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {returnNo, goods, cost, amountOf(sold * cost), b.v(0, "jh_sl"), sold, sold, borrowNo, CurrentOperatorName,
              ProgramKey(), c.account, b.v(0, "id"), available, deducted, amountOf(deducted + extra),
              c.days, b.v(0, "jh_zj"), refund, b.v(0, "t_ph"), b.v(0, "t_scrq"), b.v(0, "t_yxq"), saleNo});
        posting_steps::PostBorrowReturn(returnNo);

        const Rows g = Sel(QStringLiteral("select dw_name, g_sptm, g_lsj from jxc_goods where g_sn=? order by id limit 1"), {goods});
        const double payable = amountOf(sold * price);
        Exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, a_name, a_inst, ls_dzl, ls_dj, ls_taxdj, ls_sl, ls_cksl, "
                            "ls_zsl, ls_zje, ls_zhje, ls_je, t_zp, ls_tax, ls_taxje, ls_lsj, dw_name, g_sptm, ls_cbj, "
                            "ls_zcb, g_zhxs, t_ph, t_scrq, t_yxq) values (?,?,?,?,1,?,?,?,?,?,?,?,?,'',0,0,?,?,?,?,?,1,?,?,?)"),
             {saleNo, goods, CurrentOperatorName, ProgramKey(), price, price, sold, sold, sold, payable, payable, payable,
              g.empty() ? QVariant(0) : g.v(0, "g_lsj"), g.empty() ? QVariant(QString()) : g.v(0, "dw_name"),
              g.empty() ? QVariant(QString()) : g.v(0, "g_sptm"), cost, amountOf(sold * cost), b.v(0, "t_ph"),
              b.v(0, "t_scrq"), b.v(0, "t_yxq")});
        const bool byPaid = c.settlement == 0;
        Exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, "
                            "ls_note, gl_djh2, ls_th, ls_qk, ls_fpje, ls_yf, ls_bzf, ls_hkje, ls_fpno, ls_status, ls_checker, "
                            "ls_chkrq, ls_jsfs, ls_kmmc) values (?,?,?,?,?,?,?,?,0,?,?,0,0,0,0,0,0,'',1,?,?,?,?)"),
             {saleNo, CurrentOperatorName, b.s(0, "kh_sn"), b.s(0, "ck_sn"), c.handler, c.date, byPaid ? paid : payable,
              paid, (note + QStringLiteral("销售：借货转销售")).left(200), borrowNo, CurrentOperatorName, c.date,
              c.settlement, c.account});
        if (byPaid && std::fabs(payable - paid) > 1e-9) posting_steps::SpreadSalesDifference(saleNo, paid, payable);
        posting_steps::AuditSale(saleNo);
        r.returnNo = returnNo;
        r.saleNo = saleNo;
    });
    return r;
}

// ---------------------------------------------------------------- lists

salessupport::Statement PendingBorrows(const QString& key) {
    QVariantList p;
    QString sql = QStringLiteral("select h.id, h.gl_djh, h.jh_rq, h.kh_sn, h.ck_sn, h.u_sn, h.a_name, h.jh_note, "
                                 "coalesce(k.kh_name,'') kh_name, coalesce(w.ck_name,'') ck_name, "
                                 "coalesce(u.u_name,'') u_name from jxc_khjh h left join jxc_khxx k on k.kh_sn=h.kh_sn "
                                 "left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                                 "where coalesce(h.jh_status,0)=0 and coalesce(h.jh_flag,'jh')='jh'");
    sql += lendingScope(p);
    const QString k = stock::ContainsAny({QStringLiteral("k.kh_name"), QStringLiteral("k.kh_jm"), QStringLiteral("h.kh_sn"),
                                          QStringLiteral("h.gl_djh"), QStringLiteral("w.ck_name"), QStringLiteral("h.ck_sn"),
                                          QStringLiteral("h.jh_note")},
                                         key, p);
    if (!k.isEmpty()) sql += QStringLiteral(" and ") + k;
    return {sql + QStringLiteral(" order by h.id desc"), p};
}

namespace {
// The audited headers of the query's type, period, customer and scope.
QString queryHeaders(const QueryCriteria& c, QVariantList& p) {
    QString w = QStringLiteral("coalesce(h.jh_status,0)=1 and coalesce(h.jh_flag,'jh')=? and h.jh_rq>=? and h.jh_rq<=?");
    p << (c.type == QLatin1String("hh") ? QStringLiteral("hh") : QStringLiteral("jh")) << c.from << c.to;
    if (!c.customer.isEmpty()) {
        w += QStringLiteral(" and h.kh_sn=?");
        p << c.customer;
    }
    return w + lendingScope(p);
}
// A line's quantity as a list prints it: lent on a borrow, returned or sold on a return.
const char* const kLendingQty =
    "case when coalesce(h.jh_flag,'jh')='hh' then coalesce(l.jh_hhsl,0)+coalesce(l.jh_xssl,0) else l.jh_sl end";
}  // namespace

salessupport::Statement QueryDocuments(const QueryCriteria& c) {
    QVariantList p;
    const QString where = queryHeaders(c, p);
    QString sql = QStringLiteral("select h.id, h.gl_djh, h.jh_rq, h.kh_sn, h.ck_sn, h.u_sn, h.a_name, h.jh_checker, h.jh_chkrq, "
                                 "h.jh_note, coalesce(k.kh_name,'') kh_name, coalesce(w.ck_name,'') ck_name, "
                                 "coalesce(u.u_name,'') u_name, (select sum(%1) from jxc_khjhsp l where l.gl_djh=h.gl_djh) sl, "
                                 "(select sum(l.jh_zje) from jxc_khjhsp l where l.gl_djh=h.gl_djh) jh_zje, "
                                 "(select sum(l.jh_yj) from jxc_khjhsp l where l.gl_djh=h.gl_djh) jh_yj, "
                                 "(select sum(l.jh_zzj) from jxc_khjhsp l where l.gl_djh=h.gl_djh) jh_zzj from jxc_khjh h "
                                 "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx w on w.ck_sn=h.ck_sn "
                                 "left join jxc_user u on u.u_sn=h.u_sn where ")
                      .arg(QString::fromLatin1(kLendingQty)) +
                  where;
    const QString k = stock::ContainsAny({QStringLiteral("h.gl_djh"), QStringLiteral("h.jh_note")}, c.key, p);
    if (!k.isEmpty()) sql += QStringLiteral(" and ") + k;
    return {sql + QStringLiteral(" order by h.gl_djh desc"), p};
}

salessupport::Statement QueryLines(const QueryCriteria& c) {
    QVariantList p;
    const QString where = queryHeaders(c, p);
    QString sql = QStringLiteral("select l.*, %1 sl, h.jh_rq, h.jh_note, h.jh_checker, h.jh_chkrq, h.kh_sn, h.ck_sn, h.u_sn, "
                                 "coalesce(k.kh_name,'') kh_name, coalesce(w.ck_name,'') ck_name, "
                                 "coalesce(u.u_name,'') u_name, g.g_name, g.dw_name, g.gg_name, g.g_sj, g.g_lsj "
                                 "from jxc_khjhsp l join jxc_khjh h on h.gl_djh=l.gl_djh "
                                 "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx w on w.ck_sn=h.ck_sn "
                                 "left join jxc_user u on u.u_sn=h.u_sn left join jxc_goods g on g.g_sn=l.g_sn where ")
                      .arg(QString::fromLatin1(kLendingQty)) +
                  where;
    const QString k = stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")},
                                         c.key, p);
    if (!k.isEmpty()) sql += QStringLiteral(" and ") + k;
    return {sql + QStringLiteral(" order by l.gl_djh desc, l.id"), p};
}

salessupport::Statement DocumentLines(const QString& number) {
    return {QStringLiteral("select l.*, case when l.gl_djh like 'HH%' then coalesce(l.jh_hhsl,0)+coalesce(l.jh_xssl,0) "
                           "else l.jh_sl end sl, g.g_name, g.gg_name, g.dw_name from jxc_khjhsp l left join jxc_goods g "
                           "on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
            {number}};
}

}  // namespace lending
