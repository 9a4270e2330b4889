// Receivable and payable entries (YS, YF) and the receipts and payments
// (SK, FK) of jxc_ysyfk_dj, audited and un-audited by their row id: each
// status change claims the row with its old status inside one write
// transaction, so the second of two operators changes nothing.
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"

using namespace posting;

namespace {

struct ArApKindDef {
    const char* code;
    bool customer;     // k_type "kh"; else "ghs"
    bool money;        // receipt or payment
    int auditRight;    // position of wlzk
    const char* what;  // in the refusal without the right
};

const ArApKindDef kArApKinds[] = {
    {"YS", true, false, 7, "应收款"},
    {"YF", false, false, 9, "应付款"},
    {"SK", true, true, 8, "收款单"},
    {"FK", false, true, 10, "付款单"},
};

QString arapText(const char* s) { return QString::fromUtf8(s); }

const ArApKindDef* arapKindOf(const QString& code) {
    for (const ArApKindDef& k : kArApKinds)
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

QString noArApRightText(const ArApKindDef& k, bool audit) {
    return QStringLiteral("您没有") + (audit ? QStringLiteral("审核") : QStringLiteral("取消审核")) + arapText(k.what) +
           QStringLiteral("的权限！");
}

// The row with its party's and handler's names; empty when the id has none.
Rows readArApRow(qint64 id) {
    return Sel(QStringLiteral("select d.*, (select u_name from jxc_user where u_sn=d.u_sn limit 1) uname, "
                              "case when d.k_type='kh' then (select kh_name from jxc_khxx where kh_sn=d.k_ghskh limit 1) "
                              "else (select ghs_name from jxc_ghsxx where ghs_sn=d.k_ghskh limit 1) end pname "
                              "from jxc_ysyfk_dj d where d.id=?"),
               {id});
}

// The row of the id and its kind inside the transaction; a row deleted
// meanwhile was changed by someone else.
const ArApKindDef& claimArApRow(qint64 id, Rows& row) {
    row = readArApRow(id);
    if (row.empty()) throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员删除，本次操作未执行！")));
    const ArApKindDef* k = arapKindOf(row.s(0, "k_djlx"));
    if (!k) throw Refused(Outcome::refused(QStringLiteral("单据：") + row.s(0, "gl_djh") +
                                           QStringLiteral("，不是应收应付单据！")));
    return *k;
}

void postEntry(const Rows& d) {
    const QString no = d.s(0, "gl_djh"), party = d.s(0, "k_ghskh"), type = d.s(0, "k_type"), date = d.s(0, "k_rq");
    const double due = d.d(0, "k_yfje");
    // A provisional balance, replaced by the walk from the entry's date.
    const double before = Num(GetArApBalanceBefore(party, type, QStringLiteral("0"), date));
    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, "
                        "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, k_ljje) "
                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {party, d.v(0, "a_name"), d.v(0, "u_sn"), d.v(0, "k_fkfs"), d.d(0, "k_sfje"), d.d(0, "k_yhje"),
          d.d(0, "k_qcje"), due, type, d.v(0, "k_djlx"), d.v(0, "k_djtxt"), d.v(0, "k_note"), d.v(0, "k_flag"), date,
          no, before + due});
    RecalcArApBalances(party, type, date);
    WriteLog((type == QLatin1String("kh") ? QStringLiteral("审核应收款，客户：") : QStringLiteral("审核应付款，供货商：")) +
             d.s(0, "pname") + QStringLiteral("，金额：") + NumText(due));
}

}  // namespace

bool MayAuditArApKind(const QString& kind) {
    const ArApKindDef* k = arapKindOf(kind);
    return k && HasPermission(QStringLiteral("wlzk"), k->auditRight);
}

void posting_steps::AuditArApDocument(qint64 id) {
    const Rows d = readArApRow(id);
    if (d.empty()) throw db::Error(QStringLiteral("单据不存在！"));
    const ArApKindDef* k = arapKindOf(d.s(0, "k_djlx"));
    if (!k) throw db::Error(QStringLiteral("单据：") + d.s(0, "gl_djh") + QStringLiteral("，不是应收应付单据！"));
    if (!k->money)
        postEntry(d);
    else if (k->customer)
        posting_steps::AuditCustomerReceipt(d.s(0, "gl_djh"));
    else
        posting_steps::AuditSupplierPayment(d.s(0, "gl_djh"));
}

Outcome AuditArApDocument(qint64 id) {
    return RunAtomically([&] {
        Rows d;
        const ArApKindDef& k = claimArApRow(id, d);
        if (!HasPermission(QStringLiteral("wlzk"), k.auditRight)) throw Refused(Outcome::refused(noArApRightText(k, true)));
        const QString no = d.s(0, "gl_djh");
        FlipStatus(*DocTableOf(arapText(k.code)), id, no, 0, 1);
        posting_steps::AuditArApDocument(id);
    });
}

Outcome UnauditArApDocument(qint64 id) {
    return RunAtomically([&] {
        Rows d;
        const ArApKindDef& k = claimArApRow(id, d);
        if (!HasPermission(QStringLiteral("wlzk"), k.auditRight))
            throw Refused(Outcome::refused(noArApRightText(k, false)));
        const QString no = d.s(0, "gl_djh"), party = d.s(0, "k_ghskh"), type = d.s(0, "k_type"),
                      date = d.s(0, "k_rq");
        FlipStatus(*DocTableOf(arapText(k.code)), id, no, 1, 0);
        if (!k.money) {
            Exec(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {no});
            RecalcArApBalances(party, type, date);
            WriteLog((k.customer ? QStringLiteral("取消审核应收款，客户：") : QStringLiteral("取消审核应付款，供货商：")) +
                     d.s(0, "pname") + QStringLiteral("，金额：") + NumText(d.d(0, "k_yfje")));
            return;
        }
        // The accounts the journal rows went to (the document's own, and any
        // other a row names), walked again once the rows are gone.
        QStringList accounts;
        const Rows cash = Sel(QStringLiteral("select distinct xj_kmmc from jxc_xjyh where gl_djh=?"), {no});
        for (int n = 0; n < cash.size(); ++n) accounts << cash.s(n, "xj_kmmc");
        if (!accounts.contains(d.s(0, "k_fkfs"))) accounts << d.s(0, "k_fkfs");
        // Rows of the number on other days than the document's (none that
        // its audit writes) have every later balance walked again.
        const bool oneDay = Sel(QStringLiteral("select 1 from jxc_xjyh where gl_djh=? and substr(xj_rq,1,10)<>? limit 1"),
                                {no, date.left(10)})
                                .empty();
        // The main row (gl_djh) and the rounding-off row (gl_djh2).
        DeleteRowsOfNumber(QStringLiteral("jxc_ysyfk"), no);
        Exec(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {no});
        RecalcArApBalances(party, type, date);
        Exec(QStringLiteral("delete from jxc_goodslist where gl_djh2=? and g_sn='00000000'"), {no});
        for (const QString& a : accounts) oneDay ? RecalcAccountBalancesOfDay(a, date) : RecalcAccountBalances(a, date);
        const QString amount = QStringLiteral("，金额：") + NumText(d.d(0, "k_sfje"));
        WriteLog(k.customer ? QStringLiteral("取消审核收款，单据号：") + no + QStringLiteral("，客户：") + d.s(0, "pname") + amount
                            : QStringLiteral("取消审核付款，供货商：") + d.s(0, "pname") + amount);
    });
}

// ------------------------------------------------ the shared un-audit by number

namespace {

// The row of the number (the audited one first).
qint64 arapIdOfNumber(const QString& no) {
    return qint64(ScalarNum(QStringLiteral("select id from jxc_ysyfk_dj where gl_djh=? "
                                           "order by coalesce(k_check,0) desc, id limit 1"),
                            {no}));
}

Checks checkUnauditArAp(const QString& no) {
    const Rows d = Sel(QStringLiteral("select k_djlx, k_check from jxc_ysyfk_dj where gl_djh=? "
                                      "order by coalesce(k_check,0) desc, id limit 1"),
                       {no});
    const ArApKindDef* k = d.empty() ? arapKindOf(no.left(2)) : arapKindOf(d.s(0, "k_djlx"));
    if (!k) return Checks::refuse(Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不存在！")));
    if (!HasPermission(QStringLiteral("wlzk"), k->auditRight)) return Checks::refuse(Outcome::refused(noArApRightText(*k, false)));
    if (d.empty() || d.i(0, "k_check") != 1)
        return Checks::refuse(Outcome::refused(QStringLiteral("单据：") + no +
                                               QStringLiteral("，不是已审核的单据，不能取消审核！")));
    return {Outcome::done(),
            {QStringLiteral("您的操作将取消当前选中的已审核单据：") + no + QStringLiteral("，确认吗？")}};
}

Outcome unauditArApByNumber(const QString& no) {
    const qint64 id = arapIdOfNumber(no);
    if (id == 0) return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不存在！"));
    return UnauditArApDocument(id);
}

const UnauditRoute kYsUnauditRoute("YS", checkUnauditArAp, unauditArApByNumber);
const UnauditRoute kYfUnauditRoute("YF", checkUnauditArAp, unauditArApByNumber);
const UnauditRoute kSkUnauditRoute("SK", checkUnauditArAp, unauditArApByNumber);
const UnauditRoute kFkUnauditRoute("FK", checkUnauditArAp, unauditArApByNumber);

}  // namespace
