/*
 * Drives a six-tab screen that splits one stocked article into several, or bundles several into
 * one, and manages the pending and audited documents of both kinds. One set of builders and
 * handlers serves both kinds, steered by a kind string. An entry keeps its lines under a proposed
 * document number while they are picked, then checks, previews and saves them, and audits at once
 * if a setting says so. Views read the number, current row and filters when opened, so handlers
 * set those first and reopen the view afterwards. Changes to stored documents go through the stock
 * services, after which the lists are read again.
 */
#include "stock/cfkb.h"

#include "data/dbo.h"
#include "documents/headerchange.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "platform/ui/periodpreset.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/stock/stockdocs.h"
#include "services/posting/unaudit.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

TF_Cfkb* F_Cfkb = nullptr;
// Ties this form and its helper dialogs to their global pointers. F_Cfkb is defined just above,
// while the other pointers come from the included headers.
REGISTER_FORM(TF_Cfkb, F_Cfkb);
REGISTER_FORM(TF_Cfkb_Cx, F_Cfkb_Cx);
REGISTER_FORM(TF_Cfkb_Sele, F_Cfkb_Sele);
REGISTER_FORM(TF_Cfkb_Sele2, F_Cfkb_Sele2);
REGISTER_FORM(TF_Cfkb_Add, F_Cfkb_Add);
REGISTER_FORM(TF_Cfkb_Add2, F_Cfkb_Add2);

namespace {
using Kind = forms::QueryFormBase::Kind;
// Anything other than "CF" counts as a bundle, an empty kind included, so an entry or list page
// must have its kind set before its widgets are built.
bool isSplit(const QString& kind) { return kind == QLatin1String("CF"); }
QString word(const QString& kind) { return isSplit(kind) ? QStringLiteral("拆分") : QStringLiteral("捆绑"); }
QString dateText(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }
// Fixed-point text with PriceDecimals places. The result is more than display: qtyChanged and
// entryPreview turn the cost label back into a number, so they calculate with the rounded value.
QString num(double v) { return QString::number(v, 'f', PriceDecimals); }
}  // namespace

// The order in which tabs are added is a contract: 0 and 1 are the entries, 2 to 5 the lists. The
// tab handler, currentEntry and currentList all work from these positions, so a tab inserted in
// between means changing all three.
TF_Cfkb::TF_Cfkb(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Cfkb"), QStringLiteral("商品拆分捆绑"), QSize(1000, 700)) {
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    rootLayout()->addWidget(cxPage, 1);
    split.kind = QStringLiteral("CF");
    bundle.kind = QStringLiteral("KB");
    // The pages are built around references to the form's own members, which the widget callbacks
    // keep. The entries and list pages therefore have to stay at the same address for as long as
    // the form lives.
    for (Entry* e : {&split, &bundle}) {
        auto* page = new QWidget(cxPage);
        cxPage->addTab(page, isSplit(e->kind) ? QStringLiteral("商品拆分") : QStringLiteral("商品捆绑"));
        buildEntry(*e, page);
    }
    // The counter yields both properties of a page: even means split, and 2 or more means audited.
    // So n = 1 is the pending bundle list, and n = 2 the audited split list. The order of the
    // array has to match this arithmetic.
    int n = 0;
    for (ListPage* p : {&pendingSplit, &pendingBundle, &querySplit, &queryBundle}) {
        p->kind = (n % 2 == 0) ? QStringLiteral("CF") : QStringLiteral("KB");
        p->audited = n >= 2;
        auto* page = new QWidget(cxPage);
        cxPage->addTab(page, p->audited ? word(p->kind) + QStringLiteral("查询")
                                        : QStringLiteral("待审核") + word(p->kind) + QStringLiteral("单"));
        buildList(*p, page);
        ++n;
    }
    // Connected after the tabs exist, because QTabWidget already emits currentChanged when its
    // first tab is added, and initEntry would then run on widgets not yet built. Going to an entry
    // tab starts a new entry; going to a list tab clears the search text, resets the period of an
    // audited list and searches again.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0) initEntry(split);
        else if (i == 1) initEntry(bundle);
        else if (ListPage* p = currentList()) {
            if (p->audited) resetPeriod(p->period);
            p->key->clear();
            search(*p);
        }
    });
    // F2 searches on a list tab and adds a line on an entry tab. It does nothing while an entry
    // shows its preview, since the lines are then no longer on screen.
    setF2Action([this] {
        if (ListPage* p = currentList()) search(*p);
        else if (currentEntry().stack->currentIndex() == 0) btnAddClick(currentEntry());
    });
}

// Returns the split entry for every tab but the bundle one, list tabs included. Callers for which
// that matters ask currentList first, as the F2 action and okPressed do.
TF_Cfkb::Entry& TF_Cfkb::currentEntry() { return cxPage->currentIndex() == 1 ? bundle : split; }
// Null means that an entry tab is current. The two entry tabs are subtracted first: tab 3 gives i
// = 1, the pending bundles, while tabs 0 and 1 give negative values and fall out of the range
// test.
TF_Cfkb::ListPage* TF_Cfkb::currentList() {
    ListPage* pages[] = {&pendingSplit, &pendingBundle, &querySplit, &queryBundle};
    const int i = cxPage->currentIndex() - 2;
    return i >= 0 && i < 4 ? pages[i] : nullptr;
}

// Builds one entry as a stack of two pages, the lines at index 0 and the preview at index 1; the
// F2 action and okPressed rely on these numbers. The object names differ between split and bundle
// because both entries live in the same form.
void TF_Cfkb::buildEntry(Entry& e, QWidget* page) {
    const bool sp = isSplit(e.kind);
    const QString w = word(e.kind);
    auto* v = new QVBoxLayout(page);
    e.stack = new QStackedWidget(page);
    v->addWidget(e.stack);
    auto* lines = new QWidget(e.stack);
    auto* lv = new QVBoxLayout(lines);
    lv->addWidget(new QLabel(sp ? QStringLiteral("商品拆分是把库存中已有的某种商品拆分成其他几种商品!")
                                : QStringLiteral("商品捆绑是把库存中已有的几种商品捆绑成其他某种商品!"),
                             lines));
    auto* head = new QGridLayout;
    e.no = new QLabel(lines);
    e.no->setObjectName(sp ? QStringLiteral("gldjh") : QStringLiteral("gldjhkb"));
    e.no->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    e.date = new QDateEdit(lines);
    e.date->setObjectName(sp ? QStringLiteral("dateCf") : QStringLiteral("dateKb"));
    ui::SetupDocumentDateEdit(e.date);
    e.warehouse = new QComboBox(lines);
    e.warehouse->setObjectName(sp ? QStringLiteral("comCkCf") : QStringLiteral("comCkKb"));
    e.goodsEdit = new QLineEdit(lines);
    e.goodsEdit->setObjectName(sp ? QStringLiteral("tspcf") : QStringLiteral("tspkb"));
    e.goodsEdit->setMaxLength(32);
    e.qty = forms::MakeNumberEdit(lines, sp ? QStringLiteral("tslcf") : QStringLiteral("tslkb"), QtyDecimals, 999999999);
    e.qty->setMinimum(-999999999);  // read as typed; the entry refuses what is not above 0
    head->addWidget(new QLabel(QStringLiteral("单据编号："), lines), 0, 0);
    head->addWidget(e.no, 0, 1);
    head->addWidget(new QLabel(w + QStringLiteral("日期："), lines), 0, 2);
    head->addWidget(e.date, 0, 3);
    head->addWidget(new QLabel(sp ? QStringLiteral("出库仓库：") : QStringLiteral("入库仓库："), lines), 0, 4);
    head->addWidget(e.warehouse, 0, 5);
    head->addWidget(new QLabel(sp ? QStringLiteral("被拆商品编号：") : QStringLiteral("捆绑成的商品："), lines), 1, 0);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(e.goodsEdit, 1);
    goodsRow->addWidget(makeTool({sp ? "btnGoodsSele" : "btnGoodsSeleKb", QStringLiteral("..."), nullptr,
                                  [this, &e] { btnGoodsSeleClick(e); }},
                                 lines));
    head->addLayout(goodsRow, 1, 1);
    auto* qtyCaption = new QLabel(w + QStringLiteral("数量："), lines);
    qtyCaption->setBuddy(e.qty);
    head->addWidget(qtyCaption, 1, 2);
    head->addWidget(e.qty, 1, 3);
    lv->addLayout(head);

    auto* info = new QGroupBox(sp ? QStringLiteral("被拆分的商品信息") : QStringLiteral("捆绑成的商品信息"), lines);
    auto* ig = new QGridLayout(info);
    // Caption and field pairs run four to a row, each pair taking two grid columns. The fifth pair
    // has at = 4 and lands in row 1, columns 0 and 1; the sixth has at = 5 and goes to row 1,
    // columns 2 and 3.
    int at = 0;
    auto put = [&](const QString& caption, QWidget* wdg) {
        ig->addWidget(new QLabel(caption, info), at / 4, (at % 4) * 2);
        ig->addWidget(wdg, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    // Each pair holds the address of a label pointer in the entry, so the loop creates the label
    // and stores it there in one go. The total's caption is the one that gets the word for the
    // kind put in front.
    for (auto [label, caption] : {std::pair{&e.name, "名称："}, {&e.spec, "规格："}, {&e.unit, "单位："},
                                  {&e.maker, "生产厂商："}, {&e.stock, "当前库存："}, {&e.cost, "成  本  价："},
                                  {&e.total, "总额："}}) {
        *label = new QLabel(info);
        put(QString::fromUtf8(caption) == QStringLiteral("总额：") ? w + QStringLiteral("总额：") : QString::fromUtf8(caption),
            *label);
    }
    e.stock->setObjectName(sp ? QStringLiteral("lblKcCf") : QStringLiteral("lblKcKb"));
    e.cost->setObjectName(sp ? QStringLiteral("lblCbjCf") : QStringLiteral("lblCbjKb"));
    // A split takes a batch that is already in stock, so batch, expiry and production are filled
    // from the chosen row and cannot be typed. A bundle makes a new batch, whose data the user
    // enters through productBatch.
    if (sp) {
        e.batch = new QLineEdit(info);
        e.batch->setObjectName(QStringLiteral("tphcf"));
        e.expiry = new QLineEdit(info);
        e.expiry->setObjectName(QStringLiteral("tyxqcf"));
        e.production = new QLineEdit(info);
        e.production->setObjectName(QStringLiteral("tscrqcf"));
        for (QLineEdit* f : {e.batch, e.expiry, e.production}) f->setReadOnly(true);
        put(QStringLiteral("批号："), e.batch);
        put(QStringLiteral("有效期至："), e.expiry);
        put(QStringLiteral("生产日期："), e.production);
    } else {
        auto* bf = new QFormLayout;
        e.productBatch.addTo(bf, info, 32);
        // The shelf life is handed over as a function, so a call made after takeGoods has stored
        // another article's value sees the new one and not the value at build time.
        e.productBatch.expiryFollowsProduction(this, [&e] { return e.shelfLife; });
        // Seven pairs have been placed by now, so at / 4 + 1 is row 2, the first free one below
        // them. The layout spans all eight columns of the grid.
        ig->addLayout(bf, at / 4 + 1, 0, 1, 8);
    }
    lv->addWidget(info);
    // Hiding the labels does not stop them from being filled. The cost text is still read back for
    // the total and the preview, so it must be kept up to date even for users who may not see it.
    for (QLabel* l : {e.cost, e.total}) l->setVisible(MayViewCostPrice);

    auto* box = new QGroupBox(sp ? QStringLiteral("拆分成的商品") : QStringLiteral("捆绑的商品"), lines);
    auto* bv = new QVBoxLayout(box);
    addToolbar({{sp ? "btnAdd" : "btnAddkb", QStringLiteral("新增商品(F2)"), &e.add, [this, &e] { btnAddClick(e); }},
                {sp ? "btnModi" : "btnModikb", QStringLiteral("修改"), &e.modi, [this, &e] { btnModiClick(e); }},
                {sp ? "btnDel" : "btnDelekb", QStringLiteral("删除"), &e.del, [this, &e] { btnDelClick(e); }},
                {sp ? "btnPrint" : "btnPrintkb", QStringLiteral("打印"), &e.print, [this, &e] { entryPreview(e); }},
                stretch()},
               bv, box);
    e.lines = addView(bv, box, sp ? QStringLiteral("cxGridCf") : QStringLiteral("cxGridKb"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", sp ? QStringLiteral("拆分成商品的名称") : QStringLiteral("被捆绑的商品名称"), 150},
                       {"dw_name", QStringLiteral("单位"), 44},
                       {"gg_name", QStringLiteral("规格型号"), 80},
                       {"t_yxq", QStringLiteral("有效期至"), 80},
                       {"t_ph", QStringLiteral("生产批号"), 80},
                       {"g_sccs", QStringLiteral("生产厂商"), 100},
                       {"dj", w + QStringLiteral("单价"), 70, Kind::Price},
                       {"sl", w + QStringLiteral("数量"), 70, Kind::Qty, true},
                       {"zje", QStringLiteral("总金额"), 80, Kind::Amount, true},
                       {"ck_name", sp ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库"), 80}},
                      QStringLiteral("g_sn"));
    // The number is read from the label at each call, so after the label changes, opening the view
    // again is enough to follow it. The last argument is true for the lines of an entry and false,
    // in buildList, for those of a stored document.
    e.lines->setSource([this, &e] {
        const stock::Statement s = stock::SplitBundleLinesStatement(e.kind, e.no->text(), true);
        return forms::QuerySource{s.sql, s.params};
    });
    for (const char* f : {"dj", "zje"}) e.lines->grid()->column(QLatin1String(f))->setVisible(MayViewCostPrice);
    connect(e.lines->grid(), &ui::DataGrid::rowDoubleClicked, this, [this, &e] { btnModiClick(e); });
    lv->addWidget(box, 1);
    auto* foot = new QHBoxLayout;
    e.handler = new QComboBox(lines);
    e.handler->setObjectName(sp ? QStringLiteral("comUserCf") : QStringLiteral("comUserKb"));
    e.handler->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    e.note = new QLineEdit(lines);
    e.note->setObjectName(sp ? QStringLiteral("tnotecf") : QStringLiteral("tnotekb"));
    e.note->setMaxLength(100);
    foot->addLayout(captioned(QStringLiteral("经办人："), e.handler));
    foot->addLayout(captioned(QStringLiteral("备 注："), e.note), 1);
    lv->addLayout(foot);
    addToolbar({stretch(),
                {sp ? "btnNext2" : "btnNextKb2", QStringLiteral("下一步(&N)"), &e.next, [this, &e] { btnNextClick(e); }},
                {sp ? "btnExit2" : "btnExitKb2", QStringLiteral("取消(Esc)"), nullptr, [this] { reject(); }}},
               lv, lines);
    e.stack->addWidget(lines);

    auto* prev = new QWidget(e.stack);
    auto* pv = new QVBoxLayout(prev);
    auto* pbox = new QGroupBox(w + QStringLiteral("结果"), prev);
    auto* pbv = new QVBoxLayout(pbox);
    e.preview = addView(pbv, pbox, sp ? QStringLiteral("cxGridCfTmp") : QStringLiteral("cxGridKbTmp"),
                        {{"g_sn", QStringLiteral("商品编号"), 80},
                         {"g_name", QStringLiteral("商品名称"), 160},
                         {"tmp_cksl", QStringLiteral("出库数量"), 70, Kind::Qty, true},
                         {"tmp_ckje", QStringLiteral("出库金额"), 80, Kind::Amount, true},
                         {"tmp_rksl", QStringLiteral("入库数量"), 70, Kind::Qty, true},
                         {"tmp_rkje", QStringLiteral("入库金额"), 80, Kind::Amount, true},
                         {"tmp_currkc", QStringLiteral("当前库存数量"), 90, Kind::Qty},
                         {"tmp_kc", w + QStringLiteral("后库存数量"), 90, Kind::Qty}},
                        QStringLiteral("g_sn"));
    // The statement takes neither a kind nor a number, so it cannot tell the two entries apart.
    // btnNextClick has to build the preview for its own entry right before opening this view.
    e.preview->setSource([] {
        const stock::Statement s = stock::SplitBundlePreviewStatement();
        return forms::QuerySource{s.sql, s.params};
    });
    for (const char* f : {"tmp_ckje", "tmp_rkje"}) e.preview->grid()->column(QLatin1String(f))->setVisible(MayViewCostPrice);
    pv->addWidget(pbox, 1);
    auto* text = new QLabel(QStringLiteral("在确定拆分结果没有错误后，点击“确定”按钮完成") + w +
                                QStringLiteral("。\n仓库金额与入库金额不相符时，差价将写入营业费用--") + w +
                                QStringLiteral("差价中，可在营业情况表中查询。"),
                            prev);
    text->setWordWrap(true);
    pv->addWidget(text);
    addToolbar({stretch(),
                {sp ? "btnPrev3" : "btnPrevKb3", QStringLiteral("上一步(&P)"), &e.prev, [this, &e] { btnPrevClick(e); }},
                {sp ? "btnOkCf3" : "btnOkKb3", QStringLiteral("确定(F5)"), &e.ok, [this, &e] { btnOkClick(e); }},
                {sp ? "btnExit3" : "btnExitKb3", QStringLiteral("取消(Esc)"), nullptr, [this] { reject(); }}},
               pv, prev);
    e.stack->addWidget(prev);

    // The goods chooser over the form: one row per batch.
    e.picker = new forms::PickerPanel(this, sp ? QStringLiteral("RzPanelGoodsCf") : QStringLiteral("RzPanelGoodsKb"));
    // These are the visible columns only. takeGoods also reads t_scrq for both kinds, g_clxs and
    // kc_cbj for a split and g_bzq for a bundle, and the search uses g_jm, so the candidate
    // statements have to supply those fields too.
    e.picker->setColumns({{"g_sn", QStringLiteral("商品编号"), 80},
                          {"g_name", QStringLiteral("商品名称"), 150},
                          {"dw_name", QStringLiteral("单位"), 44},
                          {"gg_name", QStringLiteral("规格型号"), 80},
                          {"kc", QStringLiteral("库存数量"), 70},
                          {"g_sccs", QStringLiteral("生产厂商"), 100},
                          {"t_ph", QStringLiteral("产品批号"), 80},
                          {"t_yxq", QStringLiteral("有效期至"), 80}});
    e.picker->setKeyFields(QStringLiteral("g_sn"), QStringLiteral("g_name"));
    e.picker->setSearchFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    // The candidates are set before the panel reads the typed text.
    connect(e.goodsEdit, &QLineEdit::textEdited, this, [this, &e] { setCandidates(e); });
    e.picker->attachEdit(e.goodsEdit);
    e.picker->addSearchBox(QStringLiteral("查找商品："), sp ? QStringLiteral("tGoodsCf") : QStringLiteral("tGoodsKb"));
    connect(e.picker, &forms::PickerPanel::picked, this, [this, &e] { takeGoods(e); });
    // Quantity and warehouse also signal when code changes them, which is why their handlers test
    // the init flag. The date needs no such test: editingFinished comes from the user pressing
    // Enter or leaving the field, not from setDate.
    connect(e.qty, &ui::NumberEdit::valueChanged, this, [this, &e] { qtyChanged(e); });
    connect(e.warehouse, &QComboBox::currentIndexChanged, this, [this, &e] { warehouseChanged(e); });
    connect(e.date, &QDateEdit::editingFinished, this, [this, &e] { dateLeft(e); });
}

// Split candidates depend on the warehouse the goods leave, while bundle candidates are asked for
// without one. The statement has to be set anew before the panel is used, since both warehouse and
// number may have changed since the last time.
void TF_Cfkb::setCandidates(Entry& e) {
    const stock::Statement s =
        isSplit(e.kind) ? stock::SplitCandidatesStatement(CurrentComboCode(e.warehouse, QString()), e.no->text(), {})
                        : stock::BundleCandidatesStatement(e.no->text(), {});
    e.picker->setStatement(s.sql, s.params);
}

void TF_Cfkb::btnGoodsSeleClick(Entry& e) {
    if (e.warehouse->count() == 0) return ui::Info(QStringLiteral("请添加仓库信息！"));
    setCandidates(e);
    e.picker->popup();
}

// Builds a list tab with the documents above and the lines of the current one below. The pending
// form offers auditing, deletion, redating and line editing; the audited form has a period, the
// advanced query and the way back to pending. Button pointers that belong to the other form are
// not set here, so shared code tests them for null.
void TF_Cfkb::buildList(ListPage& p, QWidget* page) {
    const QString w = word(p.kind);
    auto* v = new QVBoxLayout(page);
    if (!p.audited) {
        addToolbar({{"btnView", QStringLiteral("查看单据"), nullptr, [this, &p] { viewDocument(p); }},
                    {"btnDele", QStringLiteral("删除单据"), nullptr, [this, &p] { deleteDocument(p); }},
                    {"btnAuditAll", QStringLiteral("审核全部"), &p.auditAllButton, [this, &p] { auditAll(p); }},
                    {"btnDate", QStringLiteral("更改日期"), &p.redate, [this, &p] { changeDate(p); }},
                    {"btnPrint", QStringLiteral("打印"), &p.print, [this, &p] { printList(p); }},
                    {"btnExport", QStringLiteral("导出"), nullptr, [this, &p] { exportView(p.list, windowTitle()); }},
                    stretch(),
                    {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
                   v, page);
        v->addWidget(new QLabel(QStringLiteral("说明：“待审核”的商品") + w + QStringLiteral("单只有变成“已审核”状态后，") +
                                    QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态") +
                                    QStringLiteral("的单据不允许再修改，“待审核”的允许修改。"),
                                page));
    } else {
        addToolbar({{"btnView", QStringLiteral("查看单据"), nullptr, [this, &p] { viewDocument(p); }},
                    {"btnCx", QStringLiteral("高级查询"), nullptr, [this, &p] { advanced(p); }},
                    {"btnUnaudit", QStringLiteral("取消审核"), &p.unaudit, [this, &p] { unauditDocument(p); }},
                    {"btnPrint", QStringLiteral("打印"), &p.print, [this, &p] { printList(p); }},
                    {"btnExport", QStringLiteral("导出"), nullptr, [this, &p] { exportView(p.list, windowTitle()); }},
                    stretch(),
                    {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
                   v, page);
    }
    auto* crit = new QHBoxLayout;
    if (p.audited) {
        p.period = makePeriod(QStringLiteral("date1"), QStringLiteral("date2"), [this, &p] { search(p); }, page);
        crit->addWidget(new QLabel(QStringLiteral("查询日期："), page));
        crit->addWidget(p.period.from);
        crit->addWidget(new QLabel(QStringLiteral("至"), page));
        crit->addWidget(p.period.to);
        crit->addWidget(p.period.presets);
    }
    p.key = makeSearchField(QStringLiteral("tkey"), 32, [this, &p] { search(p); }, page);
    crit->addLayout(captioned(p.audited ? QStringLiteral("商品编号：") : QStringLiteral("请输入单据相关信息进行查询："), p.key));
    auto* go = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this, &p] { search(p); }}, page);
    crit->addWidget(go);
    crit->addStretch();
    v->addLayout(crit);
    QVector<Column> cols{{"gl_djh", QStringLiteral("单据号"), 110},
                         {"rq", w + QStringLiteral("日期"), 80},
                         {"ck_name", isSplit(p.kind) ? QStringLiteral("出库仓库") : QStringLiteral("入库仓库"), 80},
                         {"g_sn", QStringLiteral("商品编号"), 80},
                         {"g_name", QStringLiteral("商品名称"), 140},
                         {"cbj", QStringLiteral("成本价"), 70, Kind::Price},
                         {"sl", QStringLiteral("数量"), 60, Kind::Qty, true},
                         {"zje", QStringLiteral("总金额"), 80, Kind::Amount, true},
                         {"u_name", QStringLiteral("经办人"), 60},
                         {"a_name", QStringLiteral("操作员"), 60},
                         {"note", QStringLiteral("备注"), 100}};
    if (p.audited) cols << Column{"checker", QStringLiteral("审核人"), 60} << Column{"chkrq", QStringLiteral("审核日期"), 80};
    p.list = addView(v, page, QStringLiteral("cxGridList"), cols, QStringLiteral("gl_djh"));
    // Collects the criteria again on every opening. Period, warehouse and handler apply to audited
    // lists alone, and a pending list has no period widgets to read. The warehouse and handler
    // from the advanced query stay in force when the tab is changed, unlike the search text and
    // the period.
    p.list->setSource([this, &p] {
        stock::SplitBundleListFilter f;
        f.kind = p.kind;
        f.audited = p.audited;
        f.search = searchText(p.key);
        if (p.audited) {
            f.from = dateText(p.period.from);
            f.to = dateText(p.period.to);
            f.warehouse = p.cxWarehouse;
            f.handler = p.cxHandler;
        }
        const stock::Statement s = stock::SplitBundleListStatement(f);
        return forms::QuerySource{s.sql, s.params};
    });
    for (const char* f : {"cbj", "zje"}) p.list->grid()->column(QLatin1String(f))->setVisible(MayViewCostPrice);
    // Moving to another document reloads its lines. p.lines is created further down, which works
    // because the callback looks at the pointer when the signal arrives; the list must not be
    // opened before the lines view exists.
    connect(p.list->grid(), &ui::DataGrid::currentRowChanged, this, [&p] { p.lines->open(); });
    connect(p.list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this, &p] { viewDocument(p); });
    // The popup entries are not switched off by onActivate as the audit-all button is, so auditOne
    // has to check the permission itself.
    if (!p.audited)
        addPopupMenu(p.list, {{"mnuAudit", QStringLiteral("审核单据(&Y)"), [this, &p] { auditOne(p); }},
                              {"mnuDele", QStringLiteral("删除单据(&Z)"), [this, &p] { deleteDocument(p); }}});
    auto* lbox = new QGroupBox(page);
    p.linesBox = lbox;
    auto* lbv = new QVBoxLayout(lbox);
    if (!p.audited)
        addToolbar({{"btnAddLine", QStringLiteral("新增商品"), &p.addLine, [this, &p] { addLine(p); }},
                    {"btnModiLine", QStringLiteral("修改商品"), &p.modiLine, [this, &p] { modiLine(p); }},
                    {"btnDelLine", QStringLiteral("删除商品"), &p.delLine, [this, &p] { delLine(p); }},
                    stretch()},
                   lbv, lbox);
    p.lines = addView(lbv, lbox, QStringLiteral("cxGridLines"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", QStringLiteral("商品名称"), 150},
                       {"dj", QStringLiteral("单价"), 70, Kind::Price},
                       {"sl", QStringLiteral("数量"), 60, Kind::Qty, true},
                       {"zje", QStringLiteral("总金额"), 80, Kind::Amount, true},
                       {"dw_name", QStringLiteral("单位"), 44},
                       {"gg_name", QStringLiteral("规格型号"), 80},
                       {"ck_name", isSplit(p.kind) ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库"), 80},
                       {"t_yxq", QStringLiteral("有效期至"), 80},
                       {"t_ph", QStringLiteral("生产批号"), 80},
                       {"t_scrq", QStringLiteral("生产日期"), 80}},
                      QStringLiteral("g_sn"));
    // The title is set when the lines have been opened, so the number above them is that of the
    // list row they were read for.
    connect(p.lines, &forms::QueryView::opened, this, [&p] {
        p.linesBox->setTitle((p.audited ? QStringLiteral("单据详细信息：") : QStringLiteral("单据编号：")) +
                             p.list->value(QStringLiteral("gl_djh")));
    });
    // The lines are found through the current row of the list. Whoever reopens both views must
    // open the list first, or the lines of the previously current document are shown.
    p.lines->setSource([&p] {
        const stock::Statement s = stock::SplitBundleLinesStatement(p.kind, p.list->value(QStringLiteral("gl_djh")), false);
        return forms::QuerySource{s.sql, s.params};
    });
    for (const char* f : {"dj", "zje"}) p.lines->grid()->column(QLatin1String(f))->setVisible(MayViewCostPrice);
    if (!p.audited) connect(p.lines->grid(), &ui::DataGrid::rowDoubleClicked, this, [this, &p] { modiLine(p); });
    v->addWidget(p.list->grid(), 3);
    v->addWidget(lbox, 2);
}

// The entry is started explicitly because setCurrentIndex(0) emits nothing when the first tab is
// already current. Permissions are applied here and not while building, so they are evaluated
// again at each activation.
void TF_Cfkb::onActivate() {
    cxPage->setCurrentIndex(0);
    initEntry(split);
    for (ListPage* p : {&pendingSplit, &pendingBundle, &querySplit, &queryBundle}) {
        if (p->unaudit) p->unaudit->setEnabled(HasPermission(QStringLiteral("kcgl"), 15));
        if (p->auditAllButton) p->auditAllButton->setEnabled(HasPermission(QStringLiteral("kcgl"), 11));
        if (p->redate) p->redate->setEnabled(MayChangeDocDate);
        // Needs no null test, as both forms of the list create a print button. It depends on the
        // cost price right because the printed table contains cost and amount columns.
        p->print->setEnabled(MayViewCostPrice);
    }
}

// Starts an empty entry under a newly proposed number. The init flag is up throughout, so that
// filling the warehouse box and setting the quantity to 1 do not trigger warehouseChanged and
// qtyChanged. The number has to be in its label before leftover lines are discarded and the view
// is opened, since both steps use it; setButtons comes after that because it looks at the opened
// lines.
void TF_Cfkb::initEntry(Entry& e) {
    e.init = true;
    e.goods.clear();
    e.factor = 0;
    e.picker->hidePanel();
    e.stack->setCurrentIndex(0);
    e.date->setDate(os::Clock::today());
    const QString header = isSplit(e.kind) ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd");
    e.no->setText(NextDocNo(header, QStringLiteral("gl_djh"), e.kind));
    FillEmployeeCombo(e.handler, QStringLiteral("u_kc"));
    if (e.handler->count()) e.handler->setCurrentIndex(0);
    e.note->clear();
    forms::FillWarehouseChoice(e.warehouse, forms::WarehouseChoice::NoAll);
    for (QLabel* l : {e.name, e.spec, e.unit, e.maker, e.stock, e.cost, e.total}) l->clear();
    e.goodsEdit->clear();
    e.qty->setValue(1);
    if (isSplit(e.kind)) {
        for (QLineEdit* f : {e.batch, e.expiry, e.production}) f->clear();
    } else {
        e.productBatch.tph->clear();
        e.productBatch.chkYxq->setChecked(false);
        e.productBatch.setExpiryFormat(forms::BatchFields::settingWithDay());
        e.productBatch.setProduction(os::Clock::today(), e.shelfLife);
    }
    // Lines left by an abandoned entry under the new number go.
    ShowOutcome(stock::DiscardSplitBundleEntry(e.kind, e.no->text()));
    e.lines->open();
    setButtons(e);
    e.init = false;
}

// Brings the buttons in line with the rows now in the view, so call it after the lines are opened.
// For a bundle it also works out the figures: the unit cost depends on the parts and on the
// quantity made, the total on the parts alone, and both are 0 without lines. A split's cost comes
// from its chosen batch and is left untouched.
void TF_Cfkb::setButtons(Entry& e) {
    const bool has = e.lines->hasRows();
    e.modi->setVisible(has);
    e.del->setVisible(has);
    e.print->setVisible(has && !IsTrue(cs_bcqdy));
    e.next->setEnabled(has);
    if (!isSplit(e.kind)) {
        const double cost = has ? stock::BundleCostOf(e.no->text(), e.qty->value(), true) : 0;
        e.cost->setText(num(cost));
        e.total->setText(num(has ? stock::BundlePartsTotal(e.no->text(), true) : 0));
    }
}

// Takes over the current row of the chooser. Without a query or a selected row it returns and
// leaves the entry as it was.
void TF_Cfkb::takeGoods(Entry& e) {
    db::Query* q = e.picker->query();
    const int row = e.picker->grid()->currentRow();
    if (!q || row < 0) return;
    auto v = [&](const char* f) { return q->value(row, QLatin1String(f)).toString(); };
    e.init = true;
    // The code is kept apart from the edit field because the user can go on typing there. The
    // checks and the save use e.goods, so typed text counts only once a row has been picked.
    e.goods = v("g_sn");
    e.goodsEdit->setText(e.goods);
    e.name->setText(v("g_name"));
    e.spec->setText(v("gg_name"));
    e.unit->setText(v("dw_name"));
    e.maker->setText(v("g_sccs"));
    if (isSplit(e.kind)) {
        e.expiry->setText(v("t_yxq"));
        e.batch->setText(v("t_ph"));
        e.production->setText(v("t_scrq"));
        e.stock->setText(v("kc"));
        e.cost->setText(num(v("kc_cbj").toDouble()));
        // The factor is set for splits alone and stays 0 in a bundle entry. qtyChanged multiplies
        // it by the quantity: with a factor of 10, splitting 3 pieces stands for 30 units of
        // product.
        e.factor = v("g_clxs").toDouble();
        e.total->setText(num(e.qty->value() * v("kc_cbj").toDouble()));
    } else {
        // Stored before setProduction is called, which needs it to go with the production date.
        e.shelfLife = v("g_bzq").toInt();
        e.productBatch.tph->setText(v("t_ph"));
        const QDate made = QDate::fromString(v("t_scrq"), QStringLiteral("yyyy-MM-dd"));
        // A missing or unreadable production date falls back to today, so the field always starts
        // with a valid date.
        e.productBatch.setProduction(made.isValid() ? made : os::Clock::today(), e.shelfLife);
        // Bundle candidates are not tied to a warehouse, so the stock is looked up for the one now
        // selected instead of being taken from the row.
        e.stock->setText(GetStockQty(CurrentComboCode(e.warehouse, QString()), e.goods));
        setButtons(e);
    }
    e.init = false;
}

// For a split the total is cost times quantity, so a cost of 2.50 and a quantity of 4 show 10, and
// the stored product lines are adjusted as well. Before goods are chosen there is no cost text and
// nothing to adjust. For a bundle setButtons recalculates, since the same parts are now spread
// over a different quantity.
void TF_Cfkb::qtyChanged(Entry& e) {
    if (e.init) return;
    if (isSplit(e.kind)) {
        if (!e.cost->text().isEmpty()) e.total->setText(num(e.cost->text().toDouble() * e.qty->value()));
        if (e.goods.isEmpty()) return;
        QString no = e.no->text();
        // The products follow the split: factor x quantity.
        ShowOutcome(stock::FollowSplitQuantity(&no, dateText(e.date), e.factor, e.qty->value()));
        // The service receives the number by pointer and may replace it. The label must take the
        // result before the lines are opened, because the view searches by the label.
        e.no->setText(no);
        e.lines->open();
    } else {
        setButtons(e);
    }
}

// Ignored while the form fills the box itself and as long as no goods are chosen, as nothing shown
// depends on the warehouse then.
void TF_Cfkb::warehouseChanged(Entry& e) {
    if (e.init || e.goods.isEmpty()) return;
    const QString wh = CurrentComboCode(e.warehouse, QString());
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select kc_sl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? limit 1"), {e.goods, wh});
    if (isSplit(e.kind)) {
        // The batch chosen belongs to the old warehouse: the goods is chosen again.
        e.init = true;
        for (QLabel* l : {e.name, e.spec, e.unit, e.maker, e.stock, e.cost, e.total}) l->clear();
        for (QLineEdit* f : {e.goodsEdit, e.batch, e.expiry, e.production}) f->clear();
        e.goods.clear();
        e.qty->setValue(1);
        e.init = false;
    } else {
        // The goods of a bundle stay valid in another warehouse, so only the stock figure changes.
        // No stock row there means 0.
        e.stock->setText(rs.rows.isEmpty() ? QStringLiteral("0") : db::valueText(rs.rows.first().value(0)));
    }
}

// The number carries the date: after the two letters of the kind come six digits as yyMMdd. With a
// number starting CF240115 and the date 2024-01-16, mid(2, 6) gives 240115 against 240116, so the
// entry is renumbered. Equal digits end the method, which also covers editingFinished arriving a
// second time for the same date.
void TF_Cfkb::dateLeft(Entry& e) {
    if (!documents::DocumentDateAccepted(dateText(e.date))) e.date->setDate(os::Clock::today());
    if (e.no->text().mid(2, 6) == e.date->date().toString(QStringLiteral("yyMMdd"))) return;
    QString no;
    const Outcome o = stock::RedateSplitBundleEntry(e.kind, e.no->text(), dateText(e.date), &no);
    // On failure the label keeps the old number, under which the lines are still stored.
    if (!o.ok()) return ShowOutcome(o);
    e.no->setText(no);
    e.lines->open();
}

// Checks the goods first, then whether the quantity is readable, then that it is above 0, because
// the picker is given all of these. The minimum of the quantity field lets zero and negative
// values through to this point.
void TF_Cfkb::btnAddClick(Entry& e) {
    const bool sp = isSplit(e.kind);
    if (e.goods.isEmpty())
        return ui::Info(sp ? QStringLiteral("请选择被拆分商品！") : QStringLiteral("请选择捆绑成的商品！"));
    if (!ui::ReadNumberEdits({e.qty})) return;
    if (e.qty->value() <= 0)
        return ui::Info(sp ? QStringLiteral("被拆分商品数量必须大于0！") : QStringLiteral("捆绑成的商品数量必须大于0！"));
    QString no = e.no->text();
    SplitBundlePicker::Target t;
    // Points at a local variable, so pick must have finished with it by the time it returns. An
    // entry is identified by this number, whereas addLine passes the id of a stored header
    // instead.
    t.entryNo = &no;
    // Passes the entry's own goods along, so that an article is not offered as a part or product
    // of itself.
    t.exclude = e.goods;
    t.date = dateText(e.date);
    t.warehouse = CurrentComboCode(e.warehouse, QString());
    t.factor = e.factor;
    t.splitQty = e.qty->value();
    SplitBundlePickerOf(e.kind)->pick(t);
    e.no->setText(no);
    e.lines->open();
    setButtons(e);
}

// Works on a copy of the line: nothing is stored if the line can no longer be read, which shows as
// id 0, or if the editor is cancelled. An entry has no header yet, hence the header id 0 and the
// number passed along instead. Opening with the line's id puts the cursor back on it.
void TF_Cfkb::btnModiClick(Entry& e) {
    if (!e.lines->hasRows()) return;
    stock::SplitBundleLine l =
        stock::ReadSplitBundleLine(e.kind, LineStore::Entry, e.lines->value(QStringLiteral("id")).toLongLong());
    if (l.id == 0 || !SplitBundleEditorOf(e.kind)->edit(&l, dateText(e.date))) return;
    QString no = e.no->text();
    ShowOutcome(stock::StoreSplitBundleLine(e.kind, LineStore::Entry, l, &no, dateText(e.date), 0));
    e.no->setText(no);
    e.lines->open(QStringLiteral("id"), l.id);
    setButtons(e);
}

void TF_Cfkb::btnDelClick(Entry& e) {
    if (!e.lines->hasRows() || !ui::Ask(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    ShowOutcome(
        stock::DeleteSplitBundleLine(e.kind, LineStore::Entry, e.lines->value(QStringLiteral("id")).toLongLong(), 0));
    e.lines->open();
    setButtons(e);
}

// Takes one snapshot of the fields for checking, previewing, printing and saving, so that all of
// them see the same values. A new field of the document has to be added here to reach them.
stock::SplitBundleEntry TF_Cfkb::entryOf(const Entry& e) const {
    stock::SplitBundleEntry x;
    x.kind = e.kind;
    x.proposedNo = e.no->text();
    x.date = dateText(e.date);
    x.warehouse = CurrentComboCode(e.warehouse, QString());
    x.goods = e.goods;
    x.qty = e.qty->value();
    x.handler = CurrentComboCode(e.handler, QString());
    x.note = e.note->text();
    if (isSplit(e.kind)) {
        x.batch = e.batch->text();
        x.production = e.production->text();
        x.expiry = e.expiry->text();
    } else {
        // This batch is typed by hand, so surrounding blanks are cut off. A split passes its batch
        // on exactly as it stands in stock, because it has to match an existing one.
        x.batch = e.productBatch.tph->text().trimmed();
        x.production = e.productBatch.productionText();
        x.expiry = e.productBatch.expiryText();
    }
    return x;
}

void TF_Cfkb::entryPreview(Entry& e) {
    if (!e.lines->hasRows() || IsTrue(cs_bcqdy)) return;
    const stock::SplitBundleEntry x = entryOf(e);
    const double cost = e.cost->text().toDouble();
    // The keys are the names under which the preview looks up its values, so they must stay as
    // spelled. The amount of a split is calculated from the cost, while a bundle already has its
    // parts total in the label.
    QMap<QString, QString> v{{QStringLiteral("jhDate"), x.date},
                             {QStringLiteral("aName"), CurrentOperatorName},
                             {QStringLiteral("ckName"), e.warehouse->currentText()},
                             {QStringLiteral("uName"), e.handler->currentText()},
                             {QStringLiteral("gName"), e.name->text()},
                             {QStringLiteral("gSn"), e.goods},
                             {QStringLiteral("dwName"), e.unit->text()},
                             {QStringLiteral("ggName"), e.spec->text()},
                             {QStringLiteral("colorName"), QString()},
                             {QStringLiteral("cfCbj"), num(cost)},
                             {QStringLiteral("cfSl"), QString::number(x.qty)},
                             {QStringLiteral("cfZje"), isSplit(e.kind) ? num(cost * x.qty) : e.total->text()},
                             {QStringLiteral("cfNote"), x.note},
                             {QStringLiteral("tYxq"), x.expiry},
                             {QStringLiteral("tPh"), isSplit(e.kind) ? x.batch : SanitizeInput(x.batch)},
                             {QStringLiteral("tSccs"), e.maker->text()}};
    forms::PreviewDocument(x.proposedNo, this, v);
}

// The entry is checked before the preview is built, and a refusal leaves the user on the lines
// page. The preview view is opened after the build because it shows what that step wrote.
void TF_Cfkb::btnNextClick(Entry& e) {
    if (!e.lines->hasRows()) return;
    const stock::SplitBundleEntry x = entryOf(e);
    const Outcome o = stock::CheckSplitBundleEntry(x);
    if (!o.ok()) return ShowOutcome(o);
    ShowOutcome(stock::BuildSplitBundlePreview(x));
    e.preview->open();
    e.stack->setCurrentIndex(1);
    for (QWidget* w : {static_cast<QWidget*>(e.warehouse), static_cast<QWidget*>(e.qty), static_cast<QWidget*>(e.date),
                       static_cast<QWidget*>(e.goodsEdit)})
        w->setEnabled(false);
}

void TF_Cfkb::btnPrevClick(Entry& e) {
    e.stack->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(e.warehouse), static_cast<QWidget*>(e.qty), static_cast<QWidget*>(e.date),
                       static_cast<QWidget*>(e.goodsEdit)})
        w->setEnabled(true);
}

// Saves the entry and, depending on cs_shdj, audits it straight away. Fields are checked before
// the confirmation is asked, so the user is not asked about an entry that cannot be saved yet.
void TF_Cfkb::btnOkClick(Entry& e) {
    const QString w = word(e.kind);
    // An empty setting counts as yes, so audit on saving is the default.
    const bool auditNow = IsTrue(cs_shdj) || cs_shdj.isEmpty();
    const QString question =
        auditNow ? QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") + w +
                       QStringLiteral("查询”功能中取消审核！")
                 : QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + w +
                       QStringLiteral("单，可以在“待审核") + w.left(1) + QStringLiteral("\r\n\r\n") + w.mid(1) +
                       QStringLiteral("单”面板中，进行修改及审核操作！");
    if (CurrentComboCode(e.handler, QString()).isEmpty()) return ui::Info(QStringLiteral("请选择经办人！"));
    if (CurrentComboCode(e.warehouse, QString()).isEmpty()) return ui::Info(QStringLiteral("请选择仓库！"));
    if (!ui::ReadNumberEdits({e.qty})) return;
    if (!forms::UnusualQuantityConfirmed(e.qty->value(), w + QStringLiteral("数量"))) return e.qty->setFocus();
    if (!ui::Ask(question)) return;
    SavedDocument saved;
    const Outcome o = stock::SaveSplitBundle(entryOf(e), !auditNow, &saved);
    // A failed save returns here with the entry still on screen, so that it can be corrected and
    // tried again.
    if (!o.ok()) return ShowOutcome(o);
    // The document is stored by now. If the checks do not pass or the audit fails, this method
    // does not take the save back; it goes on to a new entry all the same.
    if (auditNow && PassChecks(CheckStockAudit(saved.number)))
        ShowOutcome(stock::AuditSplitBundle(e.kind, saved.id));
    initEntry(e);
    e.picker->hidePanel();
}

// ------------------------------------------------------------ the lists

void TF_Cfkb::search(ListPage& p) {
    p.list->open();
    p.lines->open();
    const bool has = p.list->hasRows();
    for (QPushButton* b : {p.addLine, p.modiLine, p.delLine})
        if (b) b->setEnabled(has);
}

// Audits the current document. The stock check comes before the audit, and the search afterwards
// drops the document from the pending list once it is audited.
void TF_Cfkb::auditOne(ListPage& p) {
    if (!p.list->hasRows() || !ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
    if (!HasPermission(QStringLiteral("kcgl"), 11)) return ShowOutcome(Outcome::refused(QStringLiteral("您没有审核的权限！")));
    const QString no = p.list->value(QStringLiteral("gl_djh"));
    if (!PassChecks(CheckStockAudit(no))) return;
    ShowOutcome(stock::AuditSplitBundle(p.kind, p.list->value(QStringLiteral("id")).toLongLong()));
    search(p);
}

// Audits what the list currently shows, so a search text narrows the set.
void TF_Cfkb::auditAll(ListPage& p) {
    if (!p.list->hasRows()) return;
    if (!HasPermission(QStringLiteral("kcgl"), 11)) return ShowOutcome(Outcome::refused(QStringLiteral("您没有审核的权限！")));
    if (!ui::Ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"))) return;
    const db::Query* q = p.list->query();
    // Ids and numbers are copied out first, so the loop does not depend on the list's query while
    // documents change state.
    QVector<QPair<qint64, QString>> docs;
    for (int r = 0; r < q->recordCount(); ++r)
        docs << qMakePair(q->value(r, QStringLiteral("id")).toLongLong(), q->value(r, QStringLiteral("gl_djh")).toString());
    for (const auto& [id, no] : docs) {
        const Checks c = CheckStockAudit(no);
        // A refusal is shown and the loop moves on, so one document that cannot be audited does
        // not hold up the rest. The same goes for checks that do not pass and for a failing audit.
        if (c.refused()) {
            ShowOutcome(c.refusal);
            continue;
        }
        if (!PassChecks(c)) continue;
        const Outcome o = stock::AuditSplitBundle(p.kind, id);
        if (!o.ok()) ShowOutcome(o);
    }
    search(p);
}

void TF_Cfkb::deleteDocument(ListPage& p) {
    if (!p.list->hasRows() || !ui::Ask(QStringLiteral("您确定要删除“待审核”单据吗！"))) return;
    ShowOutcome(stock::DeletePendingStockDocument(p.list->value(QStringLiteral("gl_djh"))));
    search(p);
}

// Adds goods to a stored pending document. The target is filled from the list row and not from the
// entry tab, and headerId tells the picker which document the line belongs to.
void TF_Cfkb::addLine(ListPage& p) {
    if (!p.list->hasRows()) return;
    SplitBundlePicker::Target t;
    t.headerId = p.list->value(QStringLiteral("id")).toLongLong();
    t.exclude = p.list->value(QStringLiteral("g_sn"));
    t.date = p.list->value(QStringLiteral("rq"));
    t.warehouse = p.list->value(QStringLiteral("ck_sn"));
    // The list does not carry the factor, so it is read from the goods record. A null becomes 0 in
    // the statement, and a missing record also gives 0 because value(0) on an empty container
    // returns a default. Bundles use 0, as in an entry.
    t.factor = isSplit(p.kind) ? MainDb()
                                     ->select(QStringLiteral("select coalesce(g_clxs,0) from jxc_goods where g_sn=?"),
                                              {t.exclude})
                                     .rows.value(0)
                                     .value(0)
                                     .toDouble()
                               : 0;
    t.splitQty = p.list->value(QStringLiteral("sl")).toDouble();
    // Remembered before the picker runs, to find the same document again. The list is reopened
    // along with the lines so that the header's figures are read again as well.
    const QString no = p.list->value(QStringLiteral("gl_djh"));
    SplitBundlePickerOf(p.kind)->pick(t);
    p.list->open(QStringLiteral("gl_djh"), no);
    p.lines->open();
}

void TF_Cfkb::modiLine(ListPage& p) {
    if (!p.lines->hasRows()) return;
    const qint64 header = p.list->value(QStringLiteral("id")).toLongLong();
    stock::SplitBundleLine l =
        stock::ReadSplitBundleLine(p.kind, LineStore::Pending, p.lines->value(QStringLiteral("id")).toLongLong());
    if (l.id == 0 || !SplitBundleEditorOf(p.kind)->edit(&l, p.list->value(QStringLiteral("rq")))) return;
    // A pending line belongs to its header id, so no number or date is passed, the reverse of
    // btnModiClick.
    ShowOutcome(stock::StoreSplitBundleLine(p.kind, LineStore::Pending, l, nullptr, {}, header));
    const QString no = p.list->value(QStringLiteral("gl_djh"));
    p.list->open(QStringLiteral("gl_djh"), no);
    p.lines->open(QStringLiteral("id"), l.id);
}

void TF_Cfkb::delLine(ListPage& p) {
    if (!p.lines->hasRows() || !ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    bool gone = false;
    ShowOutcome(stock::DeleteSplitBundleLine(p.kind, LineStore::Pending,
                                                    p.lines->value(QStringLiteral("id")).toLongLong(),
                                                    p.list->value(QStringLiteral("id")).toLongLong(), &gone));
    // Has to be read before the list is reopened, since opening replaces the row it is taken from.
    // If the number is gone from the list afterwards, the lines follow whichever row is current
    // then.
    const QString no = p.list->value(QStringLiteral("gl_djh"));
    p.list->open(QStringLiteral("gl_djh"), no);
    p.lines->open();
}

// Searches again only if the audit was really withdrawn; the document then no longer belongs in
// this list.
void TF_Cfkb::unauditDocument(ListPage& p) {
    if (!p.list->hasRows()) return;
    if (RunUnaudit(p.list->value(QStringLiteral("gl_djh")))) search(p);
}

// The dialog writes its choices straight into the page's filter fields, and the search that
// follows passes them on through the list's source.
void TF_Cfkb::advanced(ListPage& p) {
    TF_Cfkb_Cx::Ask(isSplit(p.kind) ? QStringLiteral("拆分仓库：") : QStringLiteral("捆绑仓库："), &p.cxWarehouse,
                    &p.cxHandler);
    search(p);
}

void TF_Cfkb::viewDocument(ListPage& p) {
    if (!p.list->hasRows()) return;
    forms::PreviewDocument(p.list->value(QStringLiteral("gl_djh")), this);
}

// Changes the date of a pending document, which can change its number too. The right is tested
// here as well as on the button.
void TF_Cfkb::changeDate(ListPage& p) {
    if (!p.list->hasRows() || !MayChangeDocDate) return;
    documents::DocTarget t;
    t.kind = p.kind;
    t.store = LineStore::Pending;
    t.number = p.list->value(QStringLiteral("gl_djh"));
    t.date = p.list->value(QStringLiteral("rq"));
    t.headerId = p.list->value(QStringLiteral("id")).toLongLong();
    const bool changed = documents::ChangeDocumentDate(t, [](const documents::DocTarget& d, const QString& date, QString* no) {
        return stock::RedatePendingSplitBundle(d.kind, d.headerId, date, no);
    });
    if (!changed) return;
    // Uses t.number and not the list's value, so that the document is found under the number it
    // has after the change.
    p.list->open(QStringLiteral("gl_djh"), t.number);
    p.lines->open();
    // The entry takes a fresh number: the old one may be the document's now.
    Entry& e = isSplit(p.kind) ? split : bundle;
    e.no->setText(NextDocNo(isSplit(p.kind) ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"), QStringLiteral("gl_djh"),
                            p.kind));
    e.lines->open();
}

// Refuses without the cost price right, because the table includes cost and amount, which the grid
// hides from such users.
void TF_Cfkb::printList(ListPage& p) {
    if (!p.list->hasRows() || !MayViewCostPrice) return;
    const QString w = word(p.kind);
    QStringList head{QStringLiteral("打印日期：") + os::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    if (p.audited)
        head << QStringLiteral("查询日期：") + dateText(p.period.from) + QStringLiteral("至") + dateText(p.period.to);
    // The two lists at the end match by position: the second caption belongs to rq and the sixth
    // to cbj. A column added to one needs an entry in the other, even if it is an empty string.
    printView(p.list, (p.audited ? QStringLiteral("商品") : QStringLiteral("待审核商品")) + w + QStringLiteral("单据表"), head,
              {QStringLiteral("gl_djh"), QStringLiteral("rq"), QStringLiteral("ck_name"), QStringLiteral("g_sn"),
               QStringLiteral("g_name"), QStringLiteral("cbj"), QStringLiteral("sl"), QStringLiteral("zje")},
              {QString(), QStringLiteral("日期"), QString(), QString(), QString(), QStringLiteral("单价"), QString(),
               QString()});
}

// An open chooser comes first, so confirming picks the goods and does not save the entry. Saving
// works from the preview page alone; on the lines page and on the list tabs the key has no effect.
void TF_Cfkb::okPressed() {
    if (currentList()) return;
    Entry& e = currentEntry();
    if (e.picker->isShown()) return e.picker->pickCurrent();
    if (e.stack->currentIndex() == 1) btnOkClick(e);
}

#include "moc_cfkb.cpp"
