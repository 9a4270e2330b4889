/*
 * Fills the DocumentKind descriptions that drive the windows for transfers (DB), losses (BS) and
 * overflows (BY), and implements the window class that saves their entries. StockKindBase sets the
 * common part, transfer and lossOrOverflow add captions, grid columns, rights and the picker and
 * editor callbacks, and the accessor functions keep the finished result in static storage. The
 * callbacks read settings such as cs_dbdj and MayViewCostPrice when they are called, not when the
 * kind is built. Auditing goes through auditById both for a freshly saved document and for one
 * picked from the pending list.
 */
#include "stock/stockdocform.h"

#include "data/dbo.h"
#include "documents/headerchange.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/stock/stockdocs.h"
#include "platform/ui/modal.h"
#include "stock/kcdb_import.h"
#include "stock/stockpicker.h"
#include "stock/stockquery.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace documents;

namespace stockdocs {

Right StockRight(int position) { return Right{QStringLiteral("kcgl"), position}; }

// Shown::Always leaves the visibility to `when` alone; an empty `when` sets no condition of its
// own.
Column StockColumn(const char* field, const char* caption, int width, Format f, ui::Summary footer,
                   std::function<bool()> when) {
    return Column{QString::fromUtf8(field), QString::fromUtf8(caption), width, f, Shown::Always, {}, footer,
                  std::move(when)};
}

namespace {

using S = ui::Summary;

QString L(const char* s) { return QString::fromUtf8(s); }
Right never() { return Right{{}, 0, [] { return false; }}; }

// The transfer's price columns follow cs_dbdj: the sale price with "1",
// otherwise the transfer price (and the amount) for those who see costs.
bool showSalePrice() { return cs_dbdj == QLatin1String("1"); }
// Excludes showSalePrice, so a transfer grid has at most one price column: with cs_dbdj "1" the
// sale price, otherwise this one, and none at all without the cost right.
bool showTransferPrice() { return !showSalePrice() && MayViewCostPrice; }
// Without sale prices the amount needs the cost right as well, because amount and quantity
// together give the cost away: 500 for 20 pieces is 25 each.
bool showTransferAmount() { return showSalePrice() || MayViewCostPrice; }


// The entry grid and the pending grid show the same line fields in a different order and with
// partly different captions, so a new column has to be placed in both branches.
Columns transferLines(bool pending) {
    Columns c{StockColumn("g_sn", "商品编号", 80), StockColumn("g_name", "商品名称", 150, Format::Text, S::Count)};
    if (!pending) c << StockColumn("dw_name", "单位", 44) << StockColumn("gg_name", "商品规格", 80);
    // The conditions are stored as functions and not evaluated here. The kind is built once, so a
    // bool computed at this point would freeze the columns at the first user's settings.
    c << StockColumn("db_dj", "单价", 70, Format::Price, S::None, showTransferPrice)
      << StockColumn("db_sj", "售价", 70, Format::Price, S::None, showSalePrice)
      << StockColumn("db_sl", "数量", 60, Format::Qty, S::Sum)
      << StockColumn("db_zje", "总金额", 80, Format::Amount, S::Sum, showTransferAmount);
    if (pending)
        c << StockColumn("dw_name", "单位", 44) << StockColumn("gg_name", "规格型号", 80) << StockColumn("color_name", "批准文号", 100)
          << StockColumn("t_yxq", "有效期至", 80) << StockColumn("t_ph", "生产批号", 80) << StockColumn("t_scrq", "生产日期", 80);
    else
        c << StockColumn("t_ph", "产品批号", 80) << StockColumn("t_yxq", "有效期至", 80) << StockColumn("t_scrq", "生产日期", 80)
          << StockColumn("g_sccs", "生产厂商", 110);
    return c;
}

// The audit of a saved stock document by its kind: the checks asked first
// (a short batch is a question with cs_kc on); a "No" audits nothing.
Outcome auditById(const QString& kind, qint64 id, const QString& no, bool* declined = nullptr) {
    if (!PassChecks(CheckStockAudit(no))) {
        // The outcome returned for a "No" counts as done, so this flag is what tells a caller that
        // nothing was audited.
        if (declined) *declined = true;
        return Outcome::done();
    }
    if (kind == QLatin1String("DB")) return AuditTransfer(id);
    if (kind == QLatin1String("BS")) return AuditLoss(id);
    // Any code other than DB and BS ends in the overflow audit, so a new kind needs its own branch
    // here or its own audit callbacks.
    return AuditOverflow(id);
}

}  // namespace

// What the stock kinds share: no party or money, one handler list of stock
// clerks, the pending document's deletion under the kind's entry right, the
// audits through the stock poster.
DocumentKind StockKindBase(const char* code) {
    DocumentKind k;
    k.code = L(code);
    k.partyTable.clear();
    k.partyKey.clear();
    k.partyName.clear();
    k.handlerFlag = QStringLiteral("u_kc");
    k.paidFields = false;
    k.moneyFields = false;
    k.warehouseFollowsLines = true;
    k.addNewGoods = never();
    // Wrapped in a function so that the right is read when the date is about to be changed, not
    // when the kind is built.
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    k.texts.addCaption = QStringLiteral("添加商品(F2)");
    // Captures a copy of the code, because k is a local that is gone once the kind has been
    // returned. The number is looked up again by id; an empty one means the header has disappeared
    // since, and the user is told so instead of an audit being tried.
    k.auditSaved = [kind = k.code](qint64 id) {
        const QString no = NumberOfHeader(kind, id);
        if (no.isEmpty()) return Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！"));
        return auditById(kind, id, no);
    };
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        bool declined = false;
        const Outcome o = auditById(t.kind, t.headerId, t.number, &declined);
        if (!o.ok()) ShowOutcome(o);
        // True stands for a document that was really audited. A declined check yields an ok
        // outcome with declined set, and must not be reported as an audit.
        return o.ok() && !declined;
    };
    k.deleteDocument = [](const DocTarget& t) { return stock::DeletePendingStockDocument(t.number); };
    // Re-dated under a number of the new date; its lines follow.
    k.changeHeader = [](DocTarget& t) {
        // The kit's ChangeDocumentDate calls back with the new date; the change carries nothing
        // but that date, and the number for it comes back through `no`.
        return ChangeDocumentDate(t, [](const DocTarget& d, const QString& date, QString* no) {
            HeaderChange c;
            c.date = date;
            return ChangePendingHeader(d.kind, d.headerId, c, no);
        });
    };
    return k;
}

namespace {

// A scanned code on a transfer: staged as the barcode's unit, asked when the
// batch would go negative (cs_kc on), then put on the entry.
ScanResult scanTransfer(DocTarget& t, const QString& code, bool refuseDuplicate) {
    ScanResult r;
    stock::StagedLine l;
    r.outcome = stock::BarcodeLine(t.kind, code, t.warehouse, t.date, &l);
    if (!r.outcome.ok()) return r;
    // The tolerance keeps floating-point noise from raising the question: a stock of 2.9999999999
    // covers a quantity of 3, while a stock of 2 does not. On a "No" r goes back with the good
    // outcome of BarcodeLine, but the line has not been put on the entry.
    if (l.batchStock + 0.0000001 < l.baseQty &&
        !ui::Ask(QStringLiteral("库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?")))
        return r;
    // The number goes in by address, so the target can take over the number the entry gets from
    // this call.
    return stock::PutScannedStockLine(t.kind, &t.number, t.date, l, refuseDuplicate);
}

// Builds on StockKindBase and adds what a document with two warehouses needs. Adding and deleting
// go by position 1 of the stock module's rights, auditing by position 8, so a clerk may enter
// transfers without being able to audit them.
DocumentKind transfer() {
    DocumentKind k = StockKindBase("DB");
    k.caption = QStringLiteral("库存调拨");
    k.entryTab = QStringLiteral("库存调拨单");
    k.pendingTab = QStringLiteral("待审核调拨单");
    k.warehouseCaption = QStringLiteral("调出仓库：");
    k.inWarehouseCaption = QStringLiteral("调入仓库：");
    k.dateCaption = QStringLiteral("调拨日期：");
    k.warehouseColumn = QStringLiteral("ck_out");
    k.inWarehouseColumn = QStringLiteral("ck_in");
    k.printKind = QStringLiteral("kcdb");
    k.printLines = QStringLiteral("DB");
    // Read at the time of printing, so a template chosen later is picked up although the kind
    // itself is kept.
    k.templateName = [] { return TransferTemplateName; };
    k.addGoods = StockRight(1);
    k.addPendingGoods = StockRight(1);
    k.audit = StockRight(8);
    k.deletePending = StockRight(1);
    k.lineColumns = transferLines(false);
    k.pendingLineColumns = transferLines(true);
    k.pendingColumns = {StockColumn("gl_djh", "单据号", 110, Format::Text, S::Count), StockColumn("dcck", "调出仓库", 90),
                        StockColumn("drck", "调入仓库", 90),         StockColumn("db_dbrq", "调拨日期", 80),
                        StockColumn("u_name", "经办人", 70),         StockColumn("a_name", "操作员", 70),
                        StockColumn("db_note", "备注", 160)};
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n"
        "拨单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的库存调拨单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
        "的单据不允许再修改，“待审核”的允许修改。");
    k.texts.listReportTitle = QStringLiteral("待审核库存调拨货品单据表");
    k.texts.noLines = QStringLiteral("没有调拨商品，不能保存！");
    k.texts.noWarehouse = QStringLiteral("请选择调出仓库！");
    k.texts.importLines = QStringLiteral("从Excel导入库存调拨单(&E)");
    k.texts.exportLines = QStringLiteral("导出库存调拨单到Excel(&X)");
    k.importLines = [](DocTarget& t) { return TF_Kcdb_Import::Import(t); };
    k.importMenuHidden = true;  // the transfer's import and export stay out of reach
    k.scanLine = scanTransfer;
    k.cutBarcodeAtComma = true;  // what some scanners append after a "，"
    k.texts.barcodeHideItem = QStringLiteral("隐藏条码输入板(&T)");
    k.texts.barcodeShowItem = QStringLiteral("显示条码输入板(&T)");
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("审核单据(&Y)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Z)")}};
    // The warehouse must be known first, since the picker lists the goods of target().warehouse
    // and would find none for an empty code. False tells the caller that nothing was added.
    k.pickGoods = [](DocTarget& t) {
        if (t.warehouse.isEmpty()) {
            ui::Info(QStringLiteral("请添加仓库信息！"));
            return false;
        }
        return ui::ensureForm(F_Kcdb_Add)->pickFor(t);
    };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Kcdb_Sele)->edit(t, m, id, g);
    };
    return k;
}

// `p` is the field prefix, "bs_" or "by_", so one list serves both kinds: "dj" becomes bs_dj for a
// loss and by_dj for an overflow.
Columns lossLines(const QString& p, bool pending) {
    // For the price and the amount, which are tied to Shown::CostPrice instead of a `when`
    // function as on the transfer.
    auto c2 = [&](const char* suffix, const char* caption, int width, Format f, ui::Summary footer = S::None) {
        return Column{p + L(suffix), L(caption), width, f, Shown::CostPrice, {}, footer};
    };
    Columns c{StockColumn("g_sn", "商品编号", 80), StockColumn("g_name", "商品名称", 150, Format::Text, S::Count)};
    if (pending) c << StockColumn("gc_name", "商品类别", 80);
    else c << StockColumn("dw_name", "单位", 44) << StockColumn("gg_name", "规格型号", 80);
    // The pointer from constData() lives until the end of this statement. That is enough because
    // StockColumn copies the text into a QString; a function that kept the pointer would be left
    // with a dangling one.
    c << c2("dj", "单价", 70, Format::Price) << StockColumn((p + QStringLiteral("sl")).toUtf8().constData(), "数量", 60, Format::Qty, S::Sum)
      << c2("zje", "总金额", 80, Format::Amount, S::Sum);
    if (pending) c << StockColumn("dw_name", "单位", 44) << StockColumn("gg_name", "规格型号", 80) << StockColumn((p + QStringLiteral("note")).toUtf8().constData(), "备注", 100);
    c << StockColumn("t_scrq", "生产日期", 80) << StockColumn("t_yxq", "有效期至", 80) << StockColumn("t_ph", "生产批号", 80);
    if (!pending) c << StockColumn("g_sccs", "生产厂商", 110) << StockColumn((p + QStringLiteral("note")).toUtf8().constData(), "备注", 100);
    return c;
}

// Losses and overflows: one window, one pending list of both kinds.
DocumentKind lossOrOverflow(bool loss) {
    DocumentKind k = StockKindBase(loss ? "BS" : "BY");
    const QString p = loss ? QStringLiteral("bs_") : QStringLiteral("by_");
    k.caption = QStringLiteral("商品报损/报溢");
    k.entryTab = QStringLiteral("报损/报溢");
    k.pendingTab = QStringLiteral("报损/报溢审核");
    k.warehouseCaption = QStringLiteral("仓库名称：");
    k.dateCaption = loss ? QStringLiteral("报损日期：") : QStringLiteral("报溢日期：");
    k.barcodeEntry = false;
    k.printKind = loss ? QStringLiteral("spbs") : QStringLiteral("spby");
    k.printLines = loss ? QStringLiteral("BS") : QStringLiteral("BY");
    // Users who may not see costs get a template of their own, chosen anew at each print.
    k.templateName = [] { return MayViewCostPrice ? QStringLiteral("bsby.fr3") : QStringLiteral("bsby2.fr3"); };
    k.addGoods = StockRight(3);
    k.addPendingGoods = StockRight(3);
    k.audit = StockRight(10);
    k.deletePending = StockRight(3);
    // The goods' unit and class beside the lines' own columns.
    k.lineGoods += QStringLiteral(", g.dw_name, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn limit 1) gc_name");
    k.lineColumns = lossLines(p, false);
    k.pendingLineColumns = lossLines(p, true);
    k.pendingDate = QStringLiteral("rq");
    // These fields carry no "bs_" or "by_" prefix, since the list holds both kinds in one result;
    // the "kind" column tells them apart. The statement behind the list has to deliver exactly
    // these names.
    k.pendingColumns = {StockColumn("gl_djh", "单据号", 110, Format::Text, S::Count), StockColumn("rq", "开单日期", 80),
                        StockColumn("kind", "单据类型", 70),     StockColumn("ck_name", "仓库名称", 90),
                        StockColumn("u_name", "经办人", 70),     StockColumn("a_name", "操作员", 70),
                        StockColumn("note", "备注", 160)};
    k.texts.saveAuditQuestion =
        QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
        "报溢单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的报损报溢单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
        "的单据不允许再修改，“待审核”的允许修改。");
    k.texts.pendingKeyCaption = QStringLiteral("请输入单据号或备注信息查询：");
    k.texts.listReportTitle = QStringLiteral("待审核报损报溢单");
    k.texts.noLines = QStringLiteral("请选择商品！");
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("审核单据(&Y)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Z)")}};
    k.pickGoods = [](DocTarget& t) {
        if (t.warehouse.isEmpty()) {
            ui::Info(QStringLiteral("请添加仓库信息！"));
            return false;
        }
        // The same dialog serves both kinds; the code in t.kind decides its title and where the
        // lines are staged.
        return ui::ensureForm(F_Bsby_Add)->pickFor(t);
    };
    k.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Bsby_Sele)->edit(t, m, id, g);
    };
    return k;
}

}  // namespace

// Built on the first call and kept until the program ends, so forms may hold on to the reference.
// What depends on the user therefore has to sit in a callback.
const DocumentKind& TransferKind() {
    static const DocumentKind k = transfer();
    return k;
}

const DocumentKind& LossKind() {
    static const DocumentKind k = lossOrOverflow(true);
    return k;
}

const DocumentKind& OverflowKind() {
    static const DocumentKind k = lossOrOverflow(false);
    return k;
}

// The column and table names come from EntryTablesOf and are put into the text, as SQL cannot bind
// names; the id is bound. A kind without entry tables gives an empty number.
QString NumberOfHeader(const QString& kind, qint64 headerId) {
    const EntryTables* t = EntryTablesOf(kind);
    if (!t) return {};
    return ExecScalar(QStringLiteral("select %1 from %2 where id=?").arg(L(t->number), L(t->header)), {headerId});
}

// ---------------------------------------------------------------- form

StockDocumentForm::StockDocumentForm(QWidget* parent, const DocumentKind& kind, const QString& objectName)
    : DocumentForm(parent, kind, objectName) {}

void StockDocumentForm::showEvent(QShowEvent* e) {
    DocumentForm::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not switch the page. The flag is cleared first, so a later showing leaves
    // the user's page alone. Index 1 is the pending page.
    if (m_openPending && !e->spontaneous()) {
        m_openPending = false;
        cxPage->setCurrentIndex(1);
    }
}

// Gathers the header fields alone; the lines are not passed here. The form's number is a proposal,
// and the one the document was saved under is taken from the result.
StockDocumentForm::SaveResult StockDocumentForm::saveEntry() {
    stock::StockEntryHeader h;
    h.proposedNo = number();
    h.date = dateText();
    h.warehouse = warehouseCode();
    h.inWarehouse = inWarehouseCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    const stock::StockEntrySave r = stock::SaveStockEntry(kind().code, h, AuditsAtSave());
    return {r.outcome, r.number, r.audited, r.notice};
}

// Ownership runs through the tab: addTab gives the tab to cxPage, and the page is a child of the
// tab. `query` is a plain pointer to it and must not be deleted.
void StockDocumentForm::addQueryPage(StockQueryPage* page, const QString& caption) {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    page->setParent(tab);
    v->addWidget(page);
    query = page;
    cxPage->addTab(tab, caption);
}

// The descending form wraps the statement in a subselect, so s.sql must be a complete select that
// delivers gl_djh. The wrapping adds no placeholder, and the parameters keep their order.
void StockDocumentForm::openPendingStatement(const stock::Statement& s, bool descending) {
    db::Query* q = pendingList();
    q->setConnection(MainDb());
    if (descending)
        q->open(QStringLiteral("select * from (") + s.sql + QStringLiteral(") order by gl_djh desc"), s.params);
    else
        q->open(s.sql, s.params);
}

}  // namespace stockdocs

#include "moc_stockdocform.cpp"
