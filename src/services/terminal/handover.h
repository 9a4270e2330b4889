// The till's shift handover and cashier detail, and the cash put into or
// taken out of the drawer outside sales, without widgets.
//
// The handover totals one cashier's business of a shift by tender from the
// rows it summarises: the till's payment rows (sales above 0, returns below;
// held tickets are not business), the cash moves of jxc_crk and the member
// top-ups of jxc_hyxf (released gift instalments are not money taken).
// Times are "yyyy-MM-dd HH:mm:ss" text, compared as text.
#pragma once

#include "platform/report/report.h"
#include "services/core/outcome.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace till {

struct HandoverTotals {
    double sales = 0, cash = 0, stored = 0, bank = 0, medical = 0, wechat = 0, alipay = 0;
    double roundOff = 0, change = 0;  // granted on sales, given on sales
    double returns = 0;               // a negative amount or 0
    // The returns by tender, each a negative amount or 0; the change a
    // refund's tenders came to above it, which came back into the drawer.
    double returnCash = 0, returnStored = 0, returnBank = 0, returnMedical = 0, returnWechat = 0, returnAlipay = 0;
    double returnChange = 0;
    double cashIn = 0, cashOut = 0;
    double topUp = 0, topUpCash = 0, topUpBank = 0, topUpWechat = 0, topUpAlipay = 0, topUpChange = 0;
    // What is handed in: the money of every real tender that came in and
    // went out (cash kept, card, medical card and wallet slips) on sales,
    // returns and top-ups, with cash in less cash out. Stored value spent or
    // refunded onto a card is no money in the drawer: the money came in at
    // its top-up.
    double due() const;
    // The cash the drawer should hold: cash kept on sales and top-ups, cash
    // refunded, cash in less cash out.
    double expectedCash() const;
};
HandoverTotals ComputeHandoverTotals(const QString& cashier, const QString& start, const QString& end);

struct HandoverRecord {
    QString start, end, cashier;
    HandoverTotals totals;
    double handedIn = 0;
    QString note;  // at most 64 characters
};
struct SavedHandover {
    Outcome outcome;
    qint64 id = 0;  // of the jxc_poshb row written: its ticket prints this row
};
SavedHandover SaveHandover(const HandoverRecord& r);

// The handover ticket's variables (aname, xsje, xj, ... stime, etime, note)
// from the jxc_poshb row `id`; empty when there is none.
QList<QPair<QString, QString>> HandoverTicketVariables(qint64 id);
// Loads the handover ticket's template (HandoverTemplate) and sets the
// company's and the record's variables; a missing or damaged template, or
// no record, is refused with the reason.
Outcome PrepareHandoverTicket(report::Report& report, qint64 id);
// "jbxp58.fr3" on 58 mm paper, else "jbxp.fr3"; the cashier detail's
// "possyymx58.fr3" / "possyymx.fr3"; and whether tickets are previewed
// (jxc_posprint.pp_bzxx).
QString HandoverTemplate();
QString CashierDetailTemplate();
bool PreviewTickets();

// The operators the history may show: the administrator role sees all of
// jxc_admin, anyone else only themselves.
QStringList HandoverOperators();
// Handovers whose start lies in the period ("yyyy-MM-dd" both); an empty
// operator: all.
QString HandoverHistorySql(const QString& op);
QVariantList HandoverHistoryParams(const QString& from, const QString& to, const QString& op);

// The goods the cashier sold in a period ("yyyy-MM-dd" both), returns
// netted in: g_sn, gname, sl, zje, by goods code descending.
QString CashierDetailSql();
QVariantList CashierDetailParams(const QString& cashier, const QString& from, const QString& to);

// ------------------------------------------------------------ cash in and out
enum class CashMove { In, Out };  // 'r' "RK..." / 'c' "CK..."
QString NextCashMoveNumber(CashMove kind);
struct SavedCashMove {
    Outcome outcome;
    QString number;  // taken again at saving: another till may have used the one shown
};
// The amount of a cash document: 0 is refused ("金额不能为0，请重新输入！"), as
// one beyond the money range; a negative one is taken as it stands.
Outcome CheckCashMoveAmount(double amount);
// The document of `cashier`'s till (the current operator when empty), its
// amount checked as above.
SavedCashMove SaveCashMove(CashMove kind, double amount, const QString& cashier = {});

}  // namespace till
