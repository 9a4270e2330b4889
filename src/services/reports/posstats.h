// The statements of the back office's reports on the tills: the ticket
// journal and its lines, the rankings of the till's posted sales by goods,
// cashier and class, the goods statistics of the tickets with one goods'
// lines, the cashier statistics over a span to the second, and the members'
// tickets and ledger lines. Widget-free; the forms open them on their own
// queries.
//
// What the till writes: a ticket's header in jxc_posxsd and its lines in
// jxc_posxssp (returns negative), and for a paid sale or return its stock
// ledger rows marked gl_fdmc "99". A held ticket is a header with pos_note
// "gd" and nothing paid: the journal lists it marked as held, and nothing
// counts it as sold (goods statistics, cashier and member figures). A
// cashier or guide whose operator or employee row is gone keeps his tickets
// under the name on the ticket. A cashier chosen filters by his exact name
// ("" names nobody: an empty list of cashiers lists nothing).
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

// The text the journal's note column shows for a held ticket.
inline const QString kHeldTicketNote = QStringLiteral("挂单");

// ------------------------------------------------------------ journal

struct TicketJournalFilter {
    Period period;
    QString cashier = QStringLiteral("-1");  // a_name exactly; "-1" every cashier
    QString guide;                            // u_sn; "" or "-1" every guide
};
// One row per ticket, newest first: pos_xsrq, gl_djh, hy_bh, hy_name,
// pos_sfje, pos_xj, pos_czk, pos_yhk, pos_djq, pos_mlje, pos_wxje,
// pos_zfbje, pos_yhzkje, pos_zlje, a_name, u_name, pos_note ("挂单" for a
// held ticket), held (1 for a held ticket, else 0).
Statement PosTicketJournal(const TicketJournalFilter& f);

struct TicketLinesFilter {
    Period period;
    QString keyword;  // contained in the number, member card or name, goods code or name
};
// One row per ticket line, newest ticket first: pos_xsrq, gl_djh, hy_bh,
// hy_name, g_sn, g_name (with the line's gift mark), pos_dj, pos_dzl,
// pos_sl, pos_zje, dw_name, gg_name, held.
Statement PosTicketLineJournal(const TicketLinesFilter& f);

// ------------------------------------------------------------ rankings

enum class PosRankingBy { Goods, Cashier, Class };
struct PosRankingFilter {
    Period period;
    QString keyword;    // goods: contained in the code, name or quick code
    QString cashier = QStringLiteral("-1");  // cashier: a_name exactly; "-1" every cashier
    QString classCode;  // class: the class and its sub-classes; "" every class
};
// The till's posted sales and returns (ledger rows "xs"/"xt" marked "99")
// per goods (by code; named as the goods register names it, not with a
// gift line's mark), per cashier or per goods class (both best margin
// first): code, name, sl, zje, lr, lrl.
Statement PosRanking(PosRankingBy by, const PosRankingFilter& f);

// ------------------------------------------------------------ goods statistics

struct PosGoodsFilter {
    Period period;
    QString keyword;  // contained in the goods' name, quick code or code
};
// The paid tickets' lines per goods, by code: g_sn, g_name, sl, zje.
Statement PosGoodsSales(const PosGoodsFilter& f);

struct PosGoodsDetailFilter {
    Period period;
    QString goods;    // g_sn
    QString cashier = QStringLiteral("-1");  // the line's a_name exactly; "-1" every cashier
};
// The goods' lines of paid tickets, newest first: pos_xsrq, gl_djh, pos_dj,
// dw_name, pos_dzl, pos_sl, pos_zje, a_name, t_ph, t_scrq, t_yxq.
Statement PosGoodsSalesDetail(const PosGoodsDetailFilter& f);

// ------------------------------------------------------------ cashiers

struct PosCashierFilter {
    QString from;     // "yyyy-MM-dd HH:mm:ss", inclusive
    QString to;       // "yyyy-MM-dd HH:mm:ss", inclusive
    QString cashier = QStringLiteral("-1");  // a_name exactly; "-1" every cashier
};
// The lines of paid tickets, by ticket number descending then line: pos_xsrq,
// gl_djh, hy_bh, hy_name, g_sn, g_name, dw_name, gg_name, pos_dj, pos_cbj,
// pos_dzl, pos_sl, pos_zcb, pos_zje, lr, a_name, u_name.
Statement PosCashierLines(const PosCashierFilter& f);
// Per cashier of the paid tickets, by name: a_sn ("" when his operator row
// is gone), a_name, yfje (due), sfje (taken).
Statement PosCashierSummary(const PosCashierFilter& f);
// The cashier's paid tickets, newest first: gl_djh, pos_xsrq, pos_yfje,
// pos_sfje, pos_mlje, pos_xj, pos_czk, pos_yhk, pos_djq, pos_wxje,
// pos_zfbje, pos_zlje, pos_note, hy_bh, hy_name.
Statement PosCashierTickets(const PosCashierFilter& f, const QString& cashier);

// ------------------------------------------------------------ members

enum class PosTicketKind { All, Sales, Returns };  // every ticket, "XS..." or "XT..."
struct PosMemberFilter {
    Period period;
    QString level;    // hl_sn; "" or "-1" every level
    PosTicketKind kind = PosTicketKind::All;
    QString keyword;  // contained in the member's card, name, quick code or mobile
};
// "销售退货单" for a return's number ("XT..."), else "商品销售单".
QString PosTicketKindText(const QString& ticket);
// Paid tickets of members, newest first: gl_djh, pos_xsrq, djlx, hy_bh,
// hy_name, hy_mobile, hl_name, pos_yfje, pos_sfje, pos_mlje, pos_xj,
// pos_czk, pos_yhk, pos_djq, pos_wxje, pos_zfbje, pos_zlje, pos_bcjf, a_name.
Statement PosMemberTickets(const PosMemberFilter& f);
// One ticket's lines in order: g_sn, g_name (with the gift mark), gg_name,
// dw_name, pos_dj, pos_dzl, pos_sl, pos_zje.
Statement PosTicketLines(const QString& ticket);
// The ledger rows of members' tickets, newest first: gl_djh, gl_kdrq, g_sn,
// g_name, gg_name, dw_name, gl_dj, gl_sl, gl_zje, gl_lr, lrl, hy_bh,
// hy_name, hy_mobile, hl_name, u_name, a_name, ck_name. The keyword is
// also contained in the goods' code or name.
Statement PosMemberLedgerLines(const PosMemberFilter& f);

}  // namespace reports
