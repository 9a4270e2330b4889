// The description of a document kind: what the document kit needs to know
// to give a kind its entry page, pending page, goods picker, line editor,
// barcode entry, audit confirmation, header change and printing. A kind is
// mostly this description; what is truly its own (a purchase receipt's
// freight, a return's batch checks) it adds through the hooks of the kit's
// classes (docform.h, lineeditor.h, goodspicker.h, auditconfirm.h).
//
// Descriptions are plain values built once by the business subsystems
// (purchasing/purchasekinds.cpp for CJ, CD and CT) and never changed.
#pragma once

#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/outcome.h"

#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

class QLineEdit;

namespace documents {

// The document a picker, line editor or dialog works on: the entry being
// entered (its number and date; the number's re-check may change the
// number, and the opener takes it back) or a saved pending document (its
// header's id and number).
struct DocTarget {
    QString kind;
    LineStore store = LineStore::Entry;  // Entry or Pending
    QString number;
    QString date;
    qint64 headerId = 0;
    QString warehouse;
    QString party;
    QString inWarehouse;  // a transfer's in-warehouse ("" for kinds with one warehouse)
};

// What the line editor is opened for: a line of a goods just created
// (straight into the document), a line of the document, a goods picked in
// the picker (a staging row), a staged row.
enum class LineEditMode { NewGoods, EditLine, AddStaged, EditStaged };

// A right by module key and position (HasPermission); an empty key needs
// no right, `check` overrides both (cached rights such as MayChangeDocDate).
struct Right {
    QString module;
    int position = 0;
    std::function<bool()> check = {};
    bool allowed() const;
};

// How a column's values are shown.
enum class Format { Text, Price, Amount, Qty, Rate };
// When a column is shown: always, with the cost-price right, with the tax
// columns (MayShowPrices(cs_hs, "cj")), with the discount columns (cs_jhzk
// and the cost-price right), with auxiliary units (cs_fzdw). The sales
// documents' prices go with the sale-price right instead: SalePrice,
// SaleTax (MayShowPrices(cs_hs, "xs")), SaleDiscount (cs_jhzk and the
// sale-price right); RetailPrice with cs_lsj, Prescription (the
// registration columns of prescription drugs) with cs_barcode.
enum class Shown { Always, CostPrice, Tax, Discount, Units, SalePrice, SaleTax, SaleDiscount, RetailPrice, Prescription };

struct Column {
    QString field;
    QString caption;
    int width = 80;
    Format format = Format::Text;
    Shown shown = Shown::Always;
    QString edits = {};  // line field this column edits in place ("dj", "sl", "tax", "taxdj", "dzl")
    ui::Summary footer = ui::Summary::None;
    std::function<bool()> when = {};  // a kind's own rule for showing the column (in place of `shown`)
    std::function<bool()> editWhen = {};  // an in-place column edited only while this holds (a setting)
};
using Columns = QVector<Column>;

// A column shown always, its field and caption given as UTF-8 text.
Column ColumnOf(const char* field, const char* caption, int width, Format format = Format::Text,
                ui::Summary footer = ui::Summary::None);

// Whether the column is shown under the loaded settings and rights.
bool IsShown(Shown s);
bool IsShown(const Column& c);

// Gives a grid the columns (formats, footers, in-place edits) and reads it
// whole (the document grids are short).
void SetupGridColumns(ui::DataGrid* g, const Columns& cols, bool editable);
// Shows each of the grid's columns as its rule says (IsShown), and lets the
// in-place ones be edited as theirs says (editWhen), under the settings and
// rights loaded now.
void ShowGridColumns(ui::DataGrid* g, const Columns& cols);

// True when every field holds an amount as the windows read one
// (forms::AmountRule: a minus allowed, an empty one 0); otherwise the
// first one that does not is refused naming its caption and gets the focus.
bool FieldsAreAmounts(std::initializer_list<QLineEdit*> fields);

// An in-place edit of a line's quantity (`field` "sl") of a million or more
// is asked about first (forms::UnusualQuantityConfirmed); true when the
// edit may go on.
bool LineEditConfirmed(const QString& field, const QString& text);

struct DocumentKind;
// Opens the kind's new-goods editor in its add mode; the code of the goods
// it saved ("" when none).
QString AddNewGoods(const DocumentKind& kind);

// What an item of the pending list's right-click menu does: what the
// pending page's buttons do ("单据审核", "查看单据", "删除单据", "修改" of the
// date, "导出", "打印"), and the document's photographs (offered only when
// the kind takes them).
enum class ListAction { Audit, View, Delete, ChangeDate, Photos, Export, Print };
struct ListMenuItem {
    ListAction action;
    QString caption;
};
using ListMenu = QVector<ListMenuItem>;

// The messages a kind says in its own words.
struct Texts {
    QString saveAuditQuestion;   // asked at save when documents are audited at once
    QString saveQuestion;        // asked at save otherwise
    QString pendingNote;         // the pending page's note
    QString pendingKeyCaption = QStringLiteral("请输入单据相关信息进行查询：");  // the pending page's search text
    QString listReportTitle;     // the pending list's report: "采购审核单据清单"
    // The entry's party caption ("": the kind's partyCaption and "："), and
    // the captions of its handler and note.
    QString partyCaption;
    QString handlerCaption = QStringLiteral("经办人：");
    QString noteCaption = QStringLiteral("备注：");
    QString dueCaption = QStringLiteral("应付金额：");        // the entry's total
    QString paidCaption = QStringLiteral("实付金额：");       // the entry's paid amount
    QString addCaption = QStringLiteral("老商品添加(F2)");    // the entry's goods button
    QString noLines = QStringLiteral("单据中没有业务发生，不能保存！");  // saving an empty entry
    // Asked before "审核全部".
    QString auditAllQuestion =
        QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    QString noWarehouse = QStringLiteral("请选择仓库！");                 // saving without the warehouse
    QString noInWarehouse = QStringLiteral("请选择调入仓库！");           // ... without the second warehouse
    QString sameWarehouse = QStringLiteral("调出仓库与调入仓库不能相同！");  // both warehouses alike
    QString importLines = QStringLiteral("从Excel导入采购进货单(&E)");   // the entry's workbook import
    QString exportLines = QStringLiteral("导出采购进货单到Excel(&X)");   // the entry's lines to a workbook
    QString accountCaption = QStringLiteral("付款账户：");               // the entry's cash or bank account
    QString headerWarehouseCaption = QStringLiteral("进货仓库：");       // the header change's warehouse
    // The line grid's item that toggles the barcode panel, captioned by the
    // panel's state: while it is shown, while it is hidden.
    QString barcodeHideItem = QStringLiteral("隐藏条码输入面板(&Z)");
    QString barcodeShowItem = QStringLiteral("显示条码输入面板(&Z)");
    // The entry grid's right-click menu: its line entries (modify before
    // delete on the sales kinds) and the print submenu.
    QString menuAdd = QStringLiteral("新增商品(&V)");
    QString menuModify = QStringLiteral("修改商品(&W)");
    QString menuDelete = QStringLiteral("删除商品(&X)");
    bool menuModifyFirst = false;
    QString menuPrint = QStringLiteral("打印");
    QString menuPrintItem = QStringLiteral("打印单据(&W)");
    QString menuPreview = QStringLiteral("预览单据(&X)");
    // The pending list's right-click menu, its items in order.
    ListMenu listMenu = {{ListAction::Audit, QStringLiteral("单据审核(&W)")},
                         {ListAction::View, QStringLiteral("查看单据(&X)")},
                         {ListAction::Delete, QStringLiteral("删除单据(&Y)")},
                         {ListAction::ChangeDate, QStringLiteral("更改日期(&Z)")},
                         {ListAction::Photos, QStringLiteral("单据拍照(&P)")},
                         {ListAction::Export, QStringLiteral("导出Excel表(&E)")}};
};

struct DocumentKind {
    // Tables come from the services' description of the kind (EntryTablesOf).
    QString code;          // "CJ"
    QString caption;       // form caption: "采购进货"
    QString entryTab;      // "采购进货"
    QString pendingTab;    // "待审核采购单"
    QString partyCaption;  // "供货商"
    QString partyTable = QStringLiteral("jxc_ghsxx");
    QString partyKey = QStringLiteral("ghs_sn");
    QString partyName = QStringLiteral("ghs_name");
    QString warehouseCaption;  // "收货仓库："
    QString dateCaption;       // "收货日期："
    QString handlerFlag = QStringLiteral("u_cg");  // staff flag of the handler list
    bool freightFields = false;  // the header change edits freight, packing fee and payer
    bool invoiceFields = true;   // the header change edits the invoice number and amount
    bool paidFields = true;      // the entry has a paid amount and the party's own number
    bool oneLinePerGoods = false;  // a scanned goods already on the document is refused
    bool oneAuditReport = false;   // "审核全部" tells its refusals together in one box at the end
    QString settlementKind = QStringLiteral("cg");

    // Stock documents without a trading partner. An empty partyTable makes a
    // kind without a party: no party box, filter, check or print lookup. A
    // non-empty inWarehouseCaption adds a second warehouse (a transfer's
    // in-warehouse, every warehouse listed, the second one proposed); the
    // save refuses it empty or equal to the first. warehouseColumn and
    // inWarehouseColumn name them in the pending list's rows. Without
    // moneyFields the entry has no amount due, paid amount, settlement,
    // account or party's number. warehouseFollowsLines locks the warehouse
    // while the entry has lines (its lines took their batches from it).
    // lineGoods are the goods' columns the lines grids read beside the
    // lines' own; pendingDate the pending list's date column when it is not
    // the header's (a list of two kinds).
    QString inWarehouseCaption;
    QString warehouseColumn = QStringLiteral("ck_sn");
    QString inWarehouseColumn;
    bool moneyFields = true;
    bool warehouseFollowsLines = false;
    bool barcodeEntry = true;  // the entry's barcode panel (shown with the right to add goods)
    QString lineGoods = QStringLiteral("g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, g.g_bzq");
    QString pendingDate;
    bool hasParty() const { return !partyTable.isEmpty(); }
    // partyFollowsLines locks the party box and its button while the entry
    // has lines (a return's and a goods receipt's lines belong to it);
    // partyRequired makes the save ask for a party ("请选择供货商！"), and
    // partyBeforeGoods the goods button too (a return's picker offers the
    // party's goods).
    bool partyFollowsLines = false;
    bool partyRequired = true;
    bool partyBeforeGoods = false;
    // The entry's party panel (typing in the party box or its "…" opens it):
    // the captions of its add and modify buttons ("" : no such button) and
    // the right they need.
    QString partyAddCaption = QStringLiteral("增加(F8)");
    QString partyModifyCaption = QStringLiteral("修改(F9)");
    Right editParties;
    // A scanned code is cut before its first full-width comma "，" (what
    // some scanners append) and the barcode box shows the cut code.
    bool cutBarcodeAtComma = false;
    // A date after today asks before the entry takes it (orders take it at
    // once); one more than a year ahead is refused whatever the kind.
    bool askFutureDate = true;
    // The barcode panel's menu offers "同一条码不能重复添加商品(&Y)".
    bool barcodeRepeatSwitch = true;

    // Printing: the variables' kind (SetDocumentPrintVariables), the lines'
    // code (BuildPrintLinesSql), the template by the operator's rights, the
    // print-style family ("" when the kind has no chooser) and whether the
    // chooser is asked before printing.
    QString printKind;
    QString printLines;
    std::function<QString()> templateName;
    QString styleFamily;
    std::function<bool()> chooseStyle;

    // Rights of the pages.
    // Who sees the entry's amounts due and paid (purchases: the cost-price
    // right; sales: the sale-price right).
    Right viewAmounts{{}, 0, [] { return IsShown(Shown::CostPrice); }};
    // The paid amount follows the amount due after every change of the
    // lines (purchases: cs_cgje "0"; sales: cs_xsje "0").
    std::function<bool()> paidFollowsDue = [] { return cs_cgje == QLatin1String("0"); };
    Right addGoods;         // entry page's goods buttons
    Right addNewGoods;      // "新商品添加(F9)" (with addGoods)
    Right addPendingGoods;  // pending document's "新增商品"
    Right audit;            // auditing a pending document
    Right deletePending;    // "删除单据"
    Right changeDate;       // "修改" of the pending page

    // The grids: entry lines, the pending list, the pending document's lines.
    Columns lineColumns;
    Columns pendingColumns;
    Columns pendingLineColumns;

    Texts texts;

    // The kind's audits of a pending document: as saved ("审核全部"), and
    // the road through the confirmation dialog (its registered form key).
    std::function<Outcome(qint64 headerId)> auditSaved;
    QString newGoodsForm = QStringLiteral("TF_Spxxgl_Add");

    // The kind's pickers and dialogs, opened with the document as their
    // argument. Each answers whether it wrote anything; the target's number
    // comes back settled.
    std::function<bool(DocTarget& target)> pickGoods;
    std::function<bool(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods)> editLine;
    std::function<bool(const DocTarget& target)> confirmAudit;
    std::function<bool(DocTarget& target)> changeHeader;  // the new number in target.number
    // The entry's lines from a workbook ("导入、导出"); empty without.
    std::function<bool(DocTarget& target)> importLines;
    // The "导入、导出" button kept out of sight (its menu still works when run).
    bool importMenuHidden = false;
    std::function<void(const QString& docNo)> takePhotos;  // empty without photographs
    // The kind's own barcode entry on the entry page: a scanned code put on
    // the entry (target.number comes back settled; the warehouse and date
    // are the target's); empty: the goods' barcodes (ScanBarcode).
    std::function<ScanResult(DocTarget& target, const QString& code, bool refuseDuplicate)> scanLine;
    // Deleting a pending document; empty: DeletePendingDocument.
    std::function<Outcome(const DocTarget& target)> deleteDocument;
    // Deleting a line of the entry / of a pending document (*documentGone
    // when it was the last); empty: DeleteEntryLine / DeletePendingLine.
    std::function<Outcome(const DocTarget& target, qint64 lineId)> deleteEntryLine;
    std::function<Outcome(const DocTarget& target, qint64 lineId, bool* documentGone)> deletePendingLine;
};

// Kinds by the two letters their numbers begin with ("XS"), registered by
// the subsystem that describes them, so that a form of another subsystem
// (a query listing its documents) previews and prints them without
// including it. Registration is static:
// `static const documents::KindRegistrar reg(QStringLiteral("XS"), &SaleKind);`
using KindGetter = const DocumentKind& (*)();
struct KindRegistrar {
    KindRegistrar(const QString& prefix, KindGetter kind);
};
// The kind registered under the number's first two letters (any case);
// nullptr when none is.
const DocumentKind* RegisteredKindOf(const QString& docNo);

}  // namespace documents
