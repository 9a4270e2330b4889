// Goods lent to customers, without windows. A borrow document (JH) lists
// goods leaving one warehouse for one customer with their quantity, batch,
// daily rent, deposit and the account the deposit went to; its lines are
// entered under a provisional number like every document of the kit (the
// number settled at every write, the operator's lines moving with it). Its
// audit is the posting engine's AuditCustomerBorrow. The goods come back by
// return documents (HH), saved audited at once, that charge rent against the
// deposit, or the rest of a line is sold to the customer: an internal return
// closes the line and an audited sale takes the goods out again.
//
// Every write is one transaction answering an Outcome; a refusal writes
// nothing. The picker's staged lines (jxc_tempspxf) and the return's scratch
// rows (jxc_khjhsptmp) belong to the operator and this program (OwnRows).
#pragma once

#include "platform/format/typednumber.h"
#include "services/core/outcome.h"
#include "services/documents/docentry.h"
#include "services/salessupport/statement.h"

#include <QDateTime>
#include <QString>

namespace lending {

// ------------------------------------------------------------ borrow lines
// One borrow line as its editor holds it (numbers as typed).
struct BorrowLine {
    QString goods;
    QString qty, rent, deposit;  // quantity lent, rent a day and unit, deposit
    QString account;             // the account's name (jxc_yhzh.yh_name)
    QString batch, expiry, production;
};
// Refused: a quantity of 0 or less ("数量不能为0或负数，重新输入！"), a rent or
// deposit below 0, any of them no figure of its field (named).
Outcome CheckBorrowLine(const BorrowLine& l);
// The fields' figures as the editor and the service read them: the quantity
// with the quantity decimals, rent and deposit with two (a minus read, so
// that the refusals above name it).
numbers::FigureRule QuantityFigure();
numbers::FigureRule MoneyFigure();

// The picker's staging rows: the cost price at the document's warehouse and
// date in ts_dj, quantity ts_sl, ts_zje their product, ts_dzl 1, rent ts_tax,
// deposit ts_taxdj, account t_zp, the batch in t_ph, t_yxq, t_scrq.
Outcome StageBorrowLine(const BorrowLine& l, const QString& warehouse, const QString& date, qint64* id = nullptr);
Outcome ChangeStagedBorrowLine(qint64 id, const BorrowLine& l, const QString& warehouse, const QString& date);
// A goods staged at once (a double click with cs_tmzdsc): one unit at its
// cost price, no rent or deposit, the account "现金", no batch.
Outcome QuickStageBorrowGoods(const QString& goods, const QString& warehouse, const QString& date);
Outcome DeleteStagedBorrowLine(qint64 id);
salessupport::Statement StagedBorrowLines();
// The staged lines copied into the document in the order staged, and the
// staging cleared: into the entry (*entryNo settled for `entryDate`, the
// operator's lines moving with it) or into the pending borrow `headerId`.
Outcome CopyStagedBorrowLines(QString* entryNo, const QString& entryDate, qint64 headerId = 0);
// A line of the entry (the operator's) or of a pending borrow changed: its
// cost price again at the document's warehouse and date.
Outcome ChangeBorrowLine(qint64 lineId, const BorrowLine& l, const QString& warehouse, const QString& date,
                         LineStore store);
// A staged row (Staging) or a line (Entry, Pending) as its editor shows it;
// false when it is gone.
bool ReadBorrowLine(LineStore store, qint64 id, BorrowLine* out);

// The goods the picker lists: in use, with a stock row in the warehouse
// (whatever its quantity), by code; by class, the class's goods only.
salessupport::Statement BorrowableGoods(const QString& warehouse, bool byClass = false, const QString& classCode = {});
// The goods' batches in the warehouse, newest first.
salessupport::Statement BorrowBatches(const QString& goods, const QString& warehouse);

// ------------------------------------------------------------ saving a borrow
struct BorrowHeader {
    QString proposedNo;
    QString date;  // "yyyy-MM-dd"
    QString customer, warehouse, handler, note;
};
struct BorrowSave {
    Outcome outcome;
    QString number;
    qint64 id = 0;
    bool audited = false;
    QString notice;  // the audit at save refused: saved pending, and why
};
// In one transaction: the number settled, the header written pending
// (jh_flag "jh") and "增加未审核借货单<no>，共<n>种商品" logged. Refused without
// lines ("还没有添加商品信息，不能保存！"), handler, warehouse or customer. With
// `auditNow` the audit follows in its own transaction (the hook asked
// first); a refused audit leaves the document saved and pending, the
// reason in `notice`.
BorrowSave SaveBorrowDocument(const BorrowHeader& h, bool auditNow);

// ------------------------------------------------------------ returns
// Rent days of a loan: whole days from the borrow date's midnight to `now`,
// plus one (calendar days; 0 while `now` lies before the borrow date).
int RentDays(const QString& borrowDate, const QDateTime& now);

// What a return starts from: a whole borrow document, or one of its lines.
struct ReturnSource {
    QString borrowNo;
    qint64 lineId = 0;  // 0: every open line of the document
};
struct ReturnStart {
    Outcome outcome;
    QString number;  // proposed for today
    QString customer, customerName, warehouse, warehouseName, borrowDate;
    int days = 0;
    int lines = 0;  // open lines taken
};
// Empties the operator's scratch rows and takes every open line of the
// source into them: the whole open quantity returned, the rent of the days
// so far charged against the deposit still free (neither used by rent nor
// paid back by the line's returns so far, never below 0), the rest paid
// back.
ReturnStart StartBorrowReturn(const ReturnSource& source, const QDateTime& now);
salessupport::Statement ReturnScratchLines();

// A return line as its editor shows and takes it.
struct ReturnLine {
    QString qty, rent, days, total, usable, refund, account;
};
struct ReturnLineInfo {
    QString goods, borrowNo;
    double lent = 0;        // the borrow line's quantity
    double maxQty = 0;      // still open on the borrow line
    double deposit = 0;     // the borrow line's deposit
    double usedDeposit = 0; // what rent used of it so far
    double paidBack = 0;    // what its returns paid back of it
    double usable = 0;      // what is left for rent: deposit - used - paid back, not below 0
    QString batch, production, expiry;
    ReturnLine line;        // the scratch row's values
};
bool ReadReturnLine(qint64 scratchId, ReturnLineInfo* out);
// Refused: a quantity of 0 or less, above what is open ("还货数量不能超过："
// and the figure), a usable deposit above what remains of the deposit
// (ReturnLineInfo::usable: "可用押金不能大于剩余押金，重新输入！"), a refund above
// the usable deposit less what the rent uses of it ("退回押金不能超过：" and
// the figure), a number below 0 or no number. Rent above the usable deposit
// is paid apart into the line's account.
Outcome ChangeReturnLine(qint64 scratchId, const ReturnLine& l);
Outcome DeleteReturnLine(qint64 scratchId);

struct ReturnHeader {
    QString date;  // "yyyy-MM-dd"
    QString handler, note;
};
// In one transaction: a number of the date, the header written audited,
// the scratch rows as lines (their cost at the return date), then the
// posting of the return (posting_steps::PostBorrowReturn). Checked again
// inside: every borrow line still audited and open for the quantity
// returned, the usable deposit within what is left, the date not before the
// borrow date. Refused without rows ("单据表中没有数据，不能保存！").
Outcome SaveBorrowReturn(const ReturnHeader& h, QString* number = nullptr);

// ------------------------------------------------------------ conversions
// The rest of a borrow line sold to the customer.
struct ConversionStart {
    Outcome outcome;
    QString borrowNo, borrowDate, goods, goodsName, customer, customerName, warehouse, warehouseName;
    double lent = 0, soldQty = 0;   // the quantity lent, the open quantity sold
    double price = 0, retail = 0;   // preset sale and retail price
    double rent = 0;                // a day and unit
    double availableDeposit = 0;    // as a return's usable deposit (ReturnLineInfo::usable)
    int days = 0;
    QString batch, production, expiry;
};
ConversionStart StartConversion(qint64 borrowLineId, const QDateTime& now);
struct Conversion {
    qint64 borrowLineId = 0;
    double soldQty = 0;  // as the dialog showed it
    QString date;        // "yyyy-MM-dd"
    QString handler, note, account;
    QString price, paid;  // as typed
    // The rent charged, as typed: what is taken out of the deposit still
    // held, and what is taken beyond it with the sale.
    QString deducted, extraRent;
    int days = 0;
    int settlement = 0;  // 0 "按实付款结算", 1 "余款记入应收帐"
};
struct ConversionResult {
    Outcome outcome;
    QString returnNo, saleNo;
};
// In one transaction: the internal return (a number of today, its line of
// kind "销售" naming the sale in xs_djh, posted as a return), then the sale
// of the date (lines and header audited, the difference of a settlement by
// what was paid spread first). The conversion line records the deposit
// still held (jh_yj), what the rent used of it (jh_yj2), the whole rent
// (jh_zzj: the deduction and the rent taken beyond it) and the rest of the
// deposit, paid back (jh_thyj); the return's posting books them. Refused
// when the line is settled, its open quantity moved since the dialog
// opened, the date lies before the borrow date, a deduction exceeds the
// deposit still held, or a figure is no number or below 0.
ConversionResult ConvertBorrowToSale(const Conversion& c);

// ------------------------------------------------------------ lists
// Pending borrows (newest first) with customer, warehouse and handler outer
// joined; the key in the customer's name, quick code or code, the number,
// the warehouse's name or code or the note; the operator's warehouses only
// when operators are bound to them.
salessupport::Statement PendingBorrows(const QString& key);
// The query tab: audited borrows ("jh") or returns ("hh") dated from .. to,
// of one customer ("" all), the key in the number or note (documents) or in
// the goods' code, name or quick code (lines).
struct QueryCriteria {
    QString type = QStringLiteral("jh");
    QString from, to, customer, key;
};
salessupport::Statement QueryDocuments(const QueryCriteria& c);
salessupport::Statement QueryLines(const QueryCriteria& c);
salessupport::Statement DocumentLines(const QString& number);

}  // namespace lending
