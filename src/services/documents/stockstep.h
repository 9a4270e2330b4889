// The second stock step of a trade document: with it in use, an audited
// purchase receipt (cs_sprk) or sale (cs_spck) moves only the book quantity
// and leaves its lines open; a follow-up document takes them onto the shelf
// (goods receipt RK, services/purchasing/goodsreceipt.h) or off it (goods
// issue CK, services/sales/goodsissue.h). The two are one logic over
// different tables; a StockStep names the tables, columns, rights and texts
// of one of them, and the routines here serve both.
//
// A follow-up line names the source line it takes by the source line's key
// (id2, set by the source's audit) and the source's number; a source line is
// open while qty > done + cancelled (OpenSourceQtySql). The audit moves the
// physical quantity (kc_sl), the goods' total (g_kc) and the batch by the
// lines' base quantities in the step's direction and counts the lines'
// quantities in the source lines' done quantity; it writes no ledger row
// and leaves the book quantity (kc_zsl) alone: the source booked it.
//
// Every routine runs in one write transaction (BEGIN IMMEDIATE, a savepoint
// inside a caller's): its checks come first inside it, and a refusal or
// failure leaves nothing written. None asks; the questions are the form's.
#pragma once

#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/outcome.h"
#include "services/posting/posting_internal.h"

#include <QString>

struct StockStep {
    const char* code;      // "RK", "CK": number prefix; header in DocTableOf
    posting::Side side;    // the source documents' side (SideTables)
    int direction;         // +1 onto the shelf (receipt), -1 off it (issue)
    const char* header;    // jxc_rkd / jxc_ckd
    const char* lines;     // jxc_rksp / jxc_cksp
    const char* date;      // rk_rq / ck_rq
    const char* status;    // rk_status / ck_status
    const char* checker;   // rk_checker / ck_checker
    const char* qty;       // rk_sl / ck_sl: in the source line's unit
    const char* base;      // rk_zsl / ck_zsl: in the goods' base unit
    const char* source;    // the line's source number: j_sn / gl_djh2
    const char* party;     // the header's party: ghs_sn / kh_sn
    const char* note;      // rk_note / ck_note
    const char* sourceBase;    // the source line's base quantity: jh_zsl / ls_zsl
    const char* sourceStatus;  // the source header's status: j_status / ls_status
    const char* sourceCost;    // the price a stock row created by the audit takes: jh_dj / ls_cbj
    const char* returnLines;   // the returns whose lines keep a source line's key: jxc_thsp / jxc_xsthsp
    // Rights: one key, the positions of entry, audit, un-audit, the right an
    // auditor other than the operator must hold for the operator to take the
    // audit back, and the rest cancellation (the return audit).
    const char* rightKey;
    int entryRight, auditRight, unauditRight, checkerRight, cancelRight;
    // The line dialog's bound: what is left of the source line after what
    // was done (issue: sold - issued), or after the cancelled part too.
    bool boundIgnoresCancelled;
    // Texts: 采购进货单 / 商品销售单, 入库 / 出库, 收货 / 出库, 入库单 / 出库单,
    // 退货单 / 顾客退货单, 进货 / 销售, 商品入库单 / 商品出库单.
    const char* sourceName;
    const char* verb;
    const char* doneWord;
    const char* docName;
    const char* returnName;
    const char* sourceVerb;
    const char* kindName;
    const char* overWord;     // the over-taking refusal's source quantity: 采购 / 销售
    const char* missingLine;  // the source line is gone
    // A quantity not above 0, refused before the bound in one text (the
    // issue); nullptr: 0 and below 0 told apart ("数量不能为0！",
    // "数量不能为0或负数！").
    const char* notPositive = nullptr;
};
const StockStep& GoodsReceiptStep();  // RK over purchase receipts
const StockStep& GoodsIssueStep();    // CK over sales
// nullptr for another code.
const StockStep* StockStepOf(const QString& code);

// A source line's open quantity as an SQL expression over the line alias.
QString OpenSourceQtySql(const StockStep& k, const QString& alias = QStringLiteral("l"));

// True when the operator may work in the warehouse (cs_cgyh binds operators
// to warehouses; the administrator role is free), and the refusal's text.
bool StepMayUseWarehouse(const QString& warehouse);
QString StepWarehouseRefusal(const QString& warehouse);

// ------------------------------------------------------------ save
struct StepHeader {
    QString proposedNo;
    QString date;  // "yyyy-MM-dd"
    QString warehouse;
    QString party;
    QString handler;
    QString note;
    double totalQty = 0;  // the lines' quantities summed (line units)
};
struct StepSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;  // saved, but not audited at once although cs_shdj asks: why
};
// Saves the operator's lines under a settled number with the header
// unaudited; with cs_shdj on and the audit right the audit follows at once
// (the header stays saved when it refuses, and `notice` says why; without
// the right `notice` says that). Refused before any write: no entry right,
// no line, no handler, no warehouse, a warehouse the operator is not bound to.
StepSaveResult SaveStepDocument(const StockStep& k, const StepHeader& h);

// ------------------------------------------------------------ audit
// The audit by header id (or by number: the operator's own pending header of
// that number first). Refused with nothing changed: no audit right, a line
// taking its source line past what is open (the "不能重复..." text), a line
// of a source in another warehouse, a warehouse the operator is not bound
// to, a number another header holds too, and for an issue with cs_kc off a
// warehouse stock short of a line. Audited already: Changed.
[[nodiscard]] Outcome AuditStepDocument(const StockStep& k, qint64 headerId);
[[nodiscard]] Outcome AuditStepDocument(const StockStep& k, const QString& docNo);

// The un-audit's refusals (and its question): the un-audit right; an
// auditor other than the operator who lacks the checker right; a return
// holding the key of one of its lines (the rest cancelled: that return must
// be un-audited first); the un-audit hook; for a receipt, a batch that would
// go short (a question with cs_kc on, a refusal otherwise).
Checks CheckUnauditStepDocument(const StockStep& k, const QString& docNo);
// The un-audit: the refusals checked again, the stock, batches and done
// quantities (never below 0) taken back, the sources reopened, the header
// pending again; one transaction.
[[nodiscard]] Outcome UnauditStepDocument(const StockStep& k, const QString& docNo);

// ------------------------------------------------------------ entering lines
// The source line with that key (id2 0 when there is none, or it is the
// pseudo-goods, or its goods is disabled).
struct SourceLineInfo {
    qint64 id2 = 0;
    QString source;  // the source document's number
    QString goods;
    QString unit;
    QString barcode;
    QString batch;
    QString production;
    QString expiry;
    double qty = 0;        // bought / sold
    double done = 0;       // received / issued
    double cancelled = 0;
    double factor = 1;     // base units per unit of the line
    double open() const { return qty - done - cancelled; }
};
SourceLineInfo ReadSourceLine(const StockStep& k, qint64 id2);

// The line dialog's bound for the source line (StockStep::boundIgnoresCancelled).
double StepLineBound(const StockStep& k, const SourceLineInfo& l);

// True when the operator has staged the source line or it is a line of the
// document (the entry's number `no`, or the pending header `headerId`).
bool SourceLineAlreadyPicked(const StockStep& k, qint64 id2, const QString& no, qint64 headerId = 0);

// An issue takes goods off the shelf: the stock refusal of `baseQty` of the
// goods in the warehouse ("" when the warehouse holds it). For a receipt "".
QString StepStockShortText(const StockStep& k, const QString& goods, const QString& warehouse, double baseQty);

// Stages the source line with `qty` in its unit and the delivery date.
// Refused: 0, below 0, above the bound.
Outcome StageSourceLine(const StockStep& k, qint64 id2, double qty, const QString& deliveryDate);
// A new quantity and delivery date of a line: the operator's staged row, the
// operator's entry line, or a pending document's line (then stamped with the
// operator's name).
Outcome StoreStepLineQty(const StockStep& k, LineStore store, qint64 lineId, double qty, const QString& deliveryDate);

// Copies the operator's staged rows (in picking order) into the entry, its
// number settled first (*entryNo afterwards), or into the pending document
// `headerId`; the staging is cleared.
Outcome CopyStagedStepLines(const StockStep& k, QString* entryNo, const QString& entryDate, qint64 headerId = 0);

// Takes every open line of the audited source document at once: the entry's
// number settled, the operator's lines under it replaced by one line per
// open line (its open quantity), the pseudo-goods left out. `warehouse` is
// the entry's (an issue's lines are tested against its stock: with cs_kc off
// a short line refuses; with cs_kc on the form asks first through
// WholeSourceStockShort).
Outcome TakeWholeSource(const StockStep& k, const QString& sourceNo, QString* entryNo, const QString& entryDate);
// An issue of the whole sale: the first open line whose base quantity the
// sale's warehouse does not hold (goods without a stock row there pass), as
// its goods code; "" when none (or for a receipt).
QString WholeSourceStockShort(const StockStep& k, const QString& sourceNo);

// A scanned barcode (the part before a full-width comma): one unit of the
// first open line of an audited source of the warehouse with that barcode.
// Refused: no such line, the line already in the document, and for an issue
// one unit more than the warehouse holds.
ScanResult ScanStepBarcode(const StockStep& k, const QString& code, const QString& warehouse, QString* entryNo,
                           const QString& entryDate);
