// Receivables and payables without widgets: the entries (YS, YF) and the
// receipts and payments (SK, FK) of jxc_ysyfk_dj saved, changed and deleted;
// one sales or purchase document settled by a receipt or payment tied to it
// (or only cleared); the partner ledgers' statements (detail with opening
// rows, summary) and the lists of the documents; the running balances
// recomputed. Every write is one write transaction; a document is addressed
// by its row id; what another operator changed first answers Changed.
//
// The two sides differ only in names (ArApSideInfo); the receivable side is
// the customers' (k_type "kh"), the payable side the suppliers' ("ghs").
#pragma once

#include "services/core/liststatement.h"
#include "services/core/outcome.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace finance {

enum class ArApSide { Receivable, Payable };
enum class ArApDocKind { Entry, Money };  // YS/YF entries; SK/FK receipts and payments

struct ArApSideInfo {
    const char* type;         // k_type: "kh" / "ghs"
    const char* partyTable;   // jxc_khxx / jxc_ghsxx
    const char* partyKey;     // kh_sn / ghs_sn
    const char* partyName;    // kh_name / ghs_name
    const char* partyForbid;  // kh_forbid / ghs_forbid
    const char* entryPrefix;  // "YS" / "YF"
    const char* moneyPrefix;  // "SK" / "FK"
};
const ArApSideInfo& SideInfo(ArApSide side);
QString ArApPrefix(ArApSide side, ArApDocKind kind);
// The name of the side's partner with that code ("" when none).
QString ArApPartyName(ArApSide side, const QString& code);

// A statement and its bound values, with how its count and sums are read.
using ArApStatement = ListStatement;

// ------------------------------------------------------------ documents

struct ArApDocInput {
    qint64 id = 0;        // 0: a new document
    QString party;        // partner code
    QString date;         // "yyyy-MM-dd"
    double amount = 0;    // k_yfje of an entry, k_sfje of a receipt or payment
    double roundOff = 0;  // k_mlje of a receipt or payment
    QString handler;      // u_sn
    QString account;      // receipts and payments: the account's yh_name
    QString note;
};

struct ArApSaveResult {
    Outcome outcome;
    qint64 id = 0;
    QString number;
    bool audited = false;
    QString notice;  // saved unaudited for want of the audit right
};

// Adds (id 0) or changes an unaudited document of the kind. Refused, with
// nothing written, in this order: an amount or rounding-off out of the money
// range (services/core/moneyrange.h), amount 0 ("应收款不能为0！",
// "收款不能为0！" ...), no handler ("经办人不能为空！"), no partner or one not
// in the register ("请选择客户！" / "请选择供货商！"), for receipts and
// payments no account or one not in jxc_yhzh, and a date other than today
// (a change: other than the one it has) without wlzk 11
// ("您没有修改收付款日期的权限！"). A new document takes the next number of its
// prefix for its date over the ledger and jxc_ysyfk_dj inside the
// transaction; with cs_shdj on it is audited as saved when the operator holds
// the audit right (else `notice`). A change keeps the number and never
// audits; a receipt or payment that settled a document (gl_djh2) moves the
// document's received-back amount by the change of its amount. An audited or
// deleted document answers Changed.
ArApSaveResult SaveArApDocument(ArApSide side, ArApDocKind kind, const ArApDocInput& in);

// Deletes an unaudited document ("该单据已审核，不能删除！" for an audited one).
// A receipt or payment that settled a document (gl_djh2) takes what it
// raised off that document's received-back amount (ls_hkje, th_hkje of
// jxc_xsthd, j_hkje, th_hkje of jxc_thd, by the number's prefix), moving it
// towards 0 and never past it.
Outcome DeleteArApDocument(qint64 id);

// The list of the kind's documents (entries, or receipts and payments
// including the document receipts) over a period, newest first: id, gl_djh,
// k_rq, the partner's name (kh_name / ghs_name), k_yfje, k_sfje, k_mlje,
// k_fkfs, k_check, u_name (empty for a handler without a staff row),
// a_name, k_note, k_ghskh, u_sn, gl_djh2. `party` "" for every partner;
// `keyword` matched in gl_djh and k_note.
struct ArApListCriteria {
    QString from, to;  // "yyyy-MM-dd"
    QString party;
    QString keyword;
};
ArApStatement ArApDocumentList(ArApSide side, ArApDocKind kind, const ArApListCriteria& c);

// The row of a document for its voucher (dataset "ysyfkd"): the document
// with u_name and the partner's name.
ArApStatement ArApVoucherRow(ArApSide side, qint64 id);
// The balance its voucher shows: the partner's latest balance, plus the
// entry's own amount while an entry is unaudited.
QString ArApVoucherBalance(qint64 id);

// ------------------------------------------------------ settling a document

// The sales (XS, XT) or purchase (CJ, CT) document to settle, as the dialog
// shows it.
struct SettleDocumentInfo {
    bool found = false;
    QString number, kind, party, partyName, handlerName, account, note;
    double due = 0, paid = 0, back = 0;  // *_yfje, *_sfje, *_hkje
    double proposed() const { return due - paid - back; }
};
SettleDocumentInfo ReadSettleDocument(ArApSide side, const QString& docNo);

struct SettleInput {
    QString docNo;
    double amount = 0;
    QString handler;   // u_sn
    QString account;   // yh_name; not needed when only clearing
    QString date;      // "yyyy-MM-dd"; another day than today needs wlzk 11
    QString note;
    bool clearOnly = false;  // only clear the document's debt
    // What the dialog showed as still owed (ReadSettleDocument's proposed());
    // a settle that finds another figure inside its transaction saves nothing.
    std::optional<double> owedSeen;
};
struct SettleResult {
    Outcome outcome;
    QString receiptNo;  // "" when only cleared
    bool audited = false;
    QString notice;
    bool owedChanged = false;  // refused: the figure seen is no longer what is owed
};
// In one write transaction: unless only clearing, a receipt (payment) of
// kind "单据收款" ("单据付款") tied to the document by gl_djh2, audited at once
// under cs_shdj with the audit right; then the document's received-back
// amount raised by the amount in SQL and its note line appended, the note
// cut to 200 characters. Refused, with nothing written: an amount out of the
// money range, amount 0, no handler, no account (unless clearing), a date
// other than today without wlzk 11, a document no longer there, and (Changed,
// `owedChanged`) an owed figure that is no longer `owedSeen`
// ("单据：XS…，未收金额已变为：30，本次操作未执行！", "未付金额" for purchases).
// An amount larger than what is owed is taken: the excess lowers the
// partner's balance.
SettleResult SettleDocument(ArApSide side, const SettleInput& in);

// Why the ledger's current row may not be settled; "" when it may. The
// row's number, its owed and paid amounts, and whether the summary is shown.
QString LedgerSettleRefusal(ArApSide side, bool summaryShown, const QString& docNo, double rowDue, double rowPaid);

// ------------------------------------------------------------ the ledgers

struct LedgerCriteria {
    QString from, to;         // "yyyy-MM-dd"
    QString party;            // "" every partner
    QString keyword;          // gl_djh or k_note
    QString handler = QStringLiteral("-1");  // "-1" every handler
    bool hideZero = false;    // partners whose closing balance is 0 left out
    bool allParties = false;  // summary: partners without movement too
};
// Detail: opening rows (every handler only) and the period's movements,
// ordered by partner, date, opening first, id; read in that order from the
// partners' and the ledger's indexes, so a page is read without sorting the
// list, and counted and summed (k_qcje, k_yfje, k_sfje) in parts. Columns k_ghskh, the
// partner's name (and kh_tele, kh_address on the receivable side), gl_djh,
// k_rq, k_fkfs, k_djlx, k_djtxt, k_qcje, k_yfje, k_sfje, k_yhje, k_ljje,
// u_sn, u_name, k_note, part, id.
ArApStatement LedgerDetail(ArApSide side, const LedgerCriteria& c);
// Summary: k_ghskh, the partner's name, qcje, yfje, sfje, wfje per partner.
ArApStatement LedgerSummary(ArApSide side, const LedgerCriteria& c);

// Rewrites the running balances of one partner ("" for every partner of the
// register, forbidden ones too) from the date on, and their closing
// balances, in one write transaction.
Outcome RecalcArApParties(ArApSide side, const QString& party, const QString& fromDate);

}  // namespace finance
