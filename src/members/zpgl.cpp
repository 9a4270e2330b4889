/*
 * Shows redeemed gift lines on one tab and manages which goods serve as gifts on the other. Each
 * list is a view with a source function that builds its statement from the filter fields when
 * asked, so the handlers change a filter or call a service and then reopen the view. The settings
 * lists are loaded when their tab is entered, the history on activation. Adding and re-pricing
 * share one path through editGift and the points dialog, which gets its mode and goods code before
 * it is shown and writes through the gift service on OK.
 */
#include "members/zpgl.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "members/dhzp.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/formats.h"
#include "services/members/gifts.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

TF_Zpgl* F_Zpgl = nullptr;
TF_Zpgl_Sele* F_Zpgl_Sele = nullptr;

REGISTER_FORM(TF_Zpgl, F_Zpgl);
REGISTER_FORM(TF_Zpgl_Sele, F_Zpgl_Sele);

namespace {

// Carries the SQL and its parameters over together; the filter texts reach the service as
// arguments and are not joined into SQL here.
forms::QuerySource zpglSource(const gifts::Statement& s) { return forms::QuerySource{s.sql, s.params}; }

QString zpglDate(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TF_Zpgl::TF_Zpgl(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Zpgl"), QStringLiteral("赠品管理"), QSize(980, 640)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ------------------------------------------------------------ history
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabHistory"));
    auto* v1 = new QVBoxLayout(page1);
    addToolbar({{"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnDhzp", QStringLiteral("兑换赠品"), &btnDhzp, [this] { btnDhzpClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}},
               v1, page1);
    auto* filter = new QHBoxLayout;
    period = makePeriod(QStringLiteral("dtpFrom"), QStringLiteral("dtpTo"), [this] { btnCxClick(); }, page1);
    filter->addWidget(new QLabel(QStringLiteral("查询日期："), page1));
    filter->addWidget(period.from);
    filter->addWidget(new QLabel(QStringLiteral("至"), page1));
    filter->addWidget(period.to);
    filter->addWidget(period.presets);
    filter->addSpacing(8);
    tgift = makeSearchField(QStringLiteral("tgift"), 32, [this] { btnCxClick(); }, page1);
    tgift->setPlaceholderText(QStringLiteral("回车键开始查询"));
    filter->addLayout(captioned(QStringLiteral("赠品名称或编号："), tgift), 1);
    thy = makeSearchField(QStringLiteral("thy"), 32, [this] { btnCxClick(); }, page1);
    filter->addLayout(captioned(QStringLiteral("会员卡号或姓名："), thy), 1);
    filter->addWidget(makeTool({"btnCx", QStringLiteral("查询(F2)"), &btnCx, [this] { btnCxClick(); }}, page1));
    v1->addLayout(filter);
    history = addView(v1, page1, QStringLiteral("cxGrid1"),
                      {{"gl_djh", QStringLiteral("兑换单据号"), 120},
                       {"hy_bh", QStringLiteral("会员编号"), 80},
                       {"hy_name", QStringLiteral("会员姓名"), 80},
                       {"g_sn", QStringLiteral("赠品编号"), 80},
                       {"g_name", QStringLiteral("赠品名称"), 150},
                       {"dh_sl", QStringLiteral("数量"), 60, Kind::Qty, true},
                       {"dh_jf", QStringLiteral("兑换积分"), 70, Kind::Qty, true},
                       {"dh_dhrq", QStringLiteral("兑换日期"), 140},
                       {"ck_name", QStringLiteral("仓库名称"), 80},
                       {"a_name", QStringLiteral("操作员"), 70}},
                      QStringLiteral("gl_djh"));
    history->setLayoutName(QStringLiteral("zpgl"));
    // The lambda reads the period and both search fields when it is called, so a plain open()
    // picks up whatever the operator has entered by then.
    history->setSource([this] {
        return zpglSource(gifts::HistoryStatement(period.from->date(), period.to->date(), thy->text(), tgift->text()));
    });
    addPopupMenu(history, {});
    PageControl1->addTab(page1, QStringLiteral("赠品管理"));

    // ------------------------------------------------------------ settings
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabSettings"));
    auto* h2 = new QHBoxLayout(page2);
    auto* left = new QGroupBox(QStringLiteral("当前可用商品"), page2);
    left->setObjectName(QStringLiteral("gbAvailable"));
    auto* lv = new QVBoxLayout(left);
    auto* lrow = new QHBoxLayout;
    tfilter = forms::MakeLineEdit(left, QStringLiteral("tfilter"), 32);
    forms::RefuseSearchKeyChars(tfilter);
    lrow->addLayout(captioned(QStringLiteral("编号或名称："), tfilter), 1);
    lrow->addWidget(makeTool({"btnAdd", QStringLiteral("添加"), &btnAdd, [this] { btnAddClick(); }}, left));
    lv->addLayout(lrow);
    available = addView(lv, left, QStringLiteral("cxGrid2"),
                        {{"g_sn", QStringLiteral("商品编号"), 80},
                         {"g_name", QStringLiteral("商品名称"), 130},
                         {"dw_name", QStringLiteral("单位"), 40},
                         {"gg_name", QStringLiteral("规格型号"), 70},
                         {"color_name", QStringLiteral("颜色"), 60}},
                        QStringLiteral("g_sn"));
    available->setSource([this] { return zpglSource(gifts::AvailableGoodsStatement(tfilter->text())); });
    // textEdited fires for typing but not for clear() or setText(), so the list follows each
    // keystroke while the reset in onActivate runs no query.
    connect(tfilter, &QLineEdit::textEdited, this, [this] { available->open(); });
    connect(available->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnAddClick(); });
    h2->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("已选赠品列表"), page2);
    right->setObjectName(QStringLiteral("gbInUse"));
    auto* rv = new QVBoxLayout(right);
    addToolbar({{"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnUndo", QStringLiteral("撤销赠品"), &btnUndo, [this] { btnUndoClick(); }},
                stretch()},
               rv, right);
    inUse = addView(rv, right, QStringLiteral("cxGrid3"),
                    {{"g_sn", QStringLiteral("商品编号"), 80},
                     {"g_name", QStringLiteral("商品名称"), 130},
                     {"dw_name", QStringLiteral("单位"), 40},
                     {"gg_name", QStringLiteral("规格型号"), 70},
                     {"color_name", QStringLiteral("颜色"), 60},
                     {"g_zpjf", QStringLiteral("所需积分"), 60}},
                    QStringLiteral("g_sn"));
    inUse->setSource([] { return zpglSource(gifts::GiftsInUseStatement()); });
    connect(inUse->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
    h2->addWidget(right, 1);
    PageControl1->addTab(page2, QStringLiteral("赠品设置"));
    rootLayout()->addWidget(PageControl1, 1);

    // Connected after both tabs are added: QTabWidget emits currentChanged when its first tab goes
    // in, and that would run this handler in the middle of construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // The current view follows the tab, with the available goods standing for the settings
        // page although it has two lists. Both lists are reloaded at each entry, so they match the
        // filter and the stored settings.
        setCurrentView(i == 0 ? history : available);
        if (i == 1) openSettings();
    });
    // F2 searches on the history tab and does nothing on the settings tab, where the list already
    // follows the typing.
    setF2Action([this] {
        if (PageControl1->currentIndex() == 0) btnCxClick();
    });
}

void TF_Zpgl::onActivate() {
    {
        // With the signal blocked, going back to the first tab does not run the currentChanged
        // handler. That is why the current view is set by hand below; without it, the view of the
        // tab last used would remain current.
        QSignalBlocker b(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    setCurrentView(history);
    resetPeriod(period);
    tgift->clear();
    thy->clear();
    tfilter->clear();
    // The query comes last because the source reads the period and search fields, which must be
    // reset by then.
    btnCxClick();
}

void TF_Zpgl::btnCxClick() { history->open(); }

void TF_Zpgl::btnPrintClick() {
    if (!history->hasRows()) return;
    // The field names and the captions are two parallel lists matched by position, eight each: the
    // third field, dh_dhrq, prints under the third caption, 兑换日期. A column added to or moved in
    // one list needs the same change in the other.
    printView(history, QStringLiteral("兑换赠品信息"),
              {QStringLiteral("统计日期：") + zpglDate(period.from) + QStringLiteral("至") + zpglDate(period.to)},
              {QStringLiteral("a_name"), QStringLiteral("hy_name"), QStringLiteral("dh_dhrq"), QStringLiteral("hy_bh"),
               QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dh_sl"), QStringLiteral("ck_name")},
              {QStringLiteral("操作员"), QStringLiteral("会员名称"), QStringLiteral("兑换日期"), QStringLiteral("会员编号"),
               QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("赠品数量"),
               QStringLiteral("仓库名称")});
}

void TF_Zpgl::btnExportClick() { exportView(history, QStringLiteral("兑换赠品信息")); }

void TF_Zpgl::btnDhzpClick() {
    TF_Dhzp* f = ui::ensureForm(F_Dhzp);
    f->setFormArgs({});
    ui::showModal(f);
    // Queried again whatever the window's result, since lines may have been redeemed while it was
    // open.
    btnCxClick();
}

void TF_Zpgl::btnDelClick() {
    if (!history->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除该兑换商品信息吗！"))) return;
    // The line is identified by id, which is not among the grid's columns, so HistoryStatement has
    // to keep returning it. The gl_djh shown is the document number and is not what gets passed.
    const Outcome o = gifts::DeleteRedeemedLine(history->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    // Runs after a refusal too, so the list shows the stored state either way.
    btnCxClick();
}

void TF_Zpgl::openSettings() {
    available->open();
    inUse->open();
}

// Common path of adding and re-pricing: the mode tells the dialog what to do, and the view tells
// where the goods code comes from. An empty list ends it at once, which also covers a double click
// with no row.
void TF_Zpgl::editGift(const QString& mode, forms::QueryView* from) {
    if (!from->hasRows()) return;
    // Copied before the dialog opens, because the code is needed again after the lists are
    // reloaded and the current row may have changed.
    const QString goods = from->value(QStringLiteral("g_sn"));
    TF_Zpgl_Sele* d = ui::ensureForm(F_Zpgl_Sele);
    d->setFormArgs({mode, goods});
    ui::showModal(d);
    // Both lists are reloaded, even after a cancel, since putting goods in use concerns the two of
    // them. The code is passed for the second list so that the goods just handled can be found
    // there again.
    available->open();
    inUse->open(QStringLiteral("g_sn"), goods);
}

void TF_Zpgl::btnAddClick() { editGift(QStringLiteral("add"), available); }
void TF_Zpgl::btnModiClick() { editGift(QStringLiteral("modi"), inUse); }

void TF_Zpgl::btnUndoClick() {
    if (!inUse->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要撤销该赠品信息吗！"))) return;
    gifts::WithdrawGift(inUse->value(QStringLiteral("g_sn")));
    // No code is passed here, unlike in editGift: the row that was current is the one being
    // withdrawn.
    openSettings();
}

// ------------------------------------------------------------------ TF_Zpgl_Sele

TF_Zpgl_Sele::TF_Zpgl_Sele(QWidget* parent)
    : GoodsPointsDialog(parent, QStringLiteral("F_Zpgl_Sele"), QStringLiteral("赠品设置")) {
    auto* v = new QVBoxLayout(this);
    tname = addGoodsBox(v, "tname");
    addPointsRow(v, QStringLiteral("该商品赠送一件需"));
    addButtons(v);
}

// Has to run before each showing, because the dialog is reached through a global pointer and would
// otherwise keep the mode, goods and points of its last use. The points are read from the service
// by code rather than taken from the grid row.
void TF_Zpgl_Sele::setFormArgs(const forms::FormArgs& args) {
    m_mode = args.mode;
    m_goods = args.key.toString();
    const gifts::GiftGoods g = gifts::ReadGiftGoods(m_goods);
    showGoods(g);
    tjf->setValue(g.points);
    tjf->setFocus();
    tjf->selectAll();
}

void TF_Zpgl_Sele::btnOKClick() {
    double points = 0;
    // Input that readPoints turns down leaves the dialog open and writes nothing.
    if (!readPoints(&points)) return;
    // The last argument is true for "add" and false for any other mode, so "modi" re-prices goods
    // already in use.
    const Outcome o = gifts::SetGiftPoints(m_goods, points, m_mode == QLatin1String("add"));
    // After a refusal the dialog stays open with the entered points, so they can be corrected and
    // sent again.
    if (!o.ok()) return ShowOutcome(o);
    accept();
}

#include "moc_zpgl.cpp"
