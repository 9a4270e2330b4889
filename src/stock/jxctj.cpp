/*
 * Builds a query window with one row of filters and two grids on stacked pages, of which the radio
 * button rHzb picks one. A search opens the view of the current mode, whose source reads the
 * controls at that moment through a shared filter and returns the SQL with its parameters.
 * onActivate sets the defaults and modeChanged swaps the pages; both end in a search. They set
 * m_filling while changing controls, and the handlers of the warehouse combo and the checkboxes
 * skip their own search while it is set. m_goods, when handed over, takes the place of the typed
 * keyword.
 */
#include "stock/jxctj.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "forms/prinsele.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"
#include "services/stock/stockmovements.h"
#include "stock/jxctj_tb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

TF_Jxctj* F_Jxctj = nullptr;
REGISTER_FORM(TF_Jxctj, F_Jxctj);

namespace {
using Kind = forms::QueryFormBase::Kind;

// The first two letters of the document numbers that btn_UnChkClick passes on. The comparison is
// case sensitive and made against an upper-cased prefix, so an entry added here in lower case
// would never match.
const QStringList kUnauditPrefixes{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("XS"), QStringLiteral("XT"),
                                   QStringLiteral("DB"), QStringLiteral("PD"), QStringLiteral("CF"), QStringLiteral("KB"),
                                   QStringLiteral("BS"), QStringLiteral("BY"), QStringLiteral("JH"), QStringLiteral("HH")};
}  // namespace

TF_Jxctj::TF_Jxctj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Jxctj"), QStringLiteral("进销存统计"), QSize(1000, 660)) {
    auto* row = new QHBoxLayout;
    // The callbacks given to the period, the search field and the toolbar capture only this and
    // run later, so they may use members that are still null at this point of the constructor.
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); });
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(period.from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(period.to);
    row->addWidget(period.presets);
    tsplb = new masterdata::GoodsClassBox(this, QStringLiteral("tsplb"));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb));
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearch1Click(); });
    row->addLayout(captioned(QStringLiteral("商品相关信息："), tkey), 1);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    row->addLayout(captioned(QStringLiteral("仓库："), comCk));
    rootLayout()->addLayout(row);

    auto* row2 = new QHBoxLayout;
    auto check = [this, row2](QCheckBox*& box, const char* name, const QString& caption) {
        box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        row2->addWidget(box);
    };
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    row2->addWidget(rHzb);
    row2->addWidget(rMxb);
    check(chkCbj, "chkCbj", QStringLiteral("按成本价统计"));
    check(chkJq, "chkJq", QStringLiteral("精确查询"));
    check(chkBq, "chkBq", QStringLiteral("统计本期"));
    check(chkQcjz, "chkQcjz", QStringLiteral("查看期初建账信息"));
    check(chkZero, "chkZero", QStringLiteral("数量为0不显示"));
    row2->addStretch();
    rootLayout()->addLayout(row2);

    // Each entry passes the address of the member that receives its button, because onActivate and
    // the click handlers later read or change the enabled state. The exit button is not needed
    // again, hence its nullptr.
    addToolbar({{"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }},
                {"btnChakan2", QStringLiteral("查看单据"), &btnChakan2, [this] { btnChakan2Click(); }},
                {"btn_UnChk", QStringLiteral("取消审核"), &btn_UnChk, [this] { btn_UnChkClick(); }},
                {"btn_Jgtb", QStringLiteral("价格核对"), &btn_Jgtb, [this] { btn_JgtbClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export,
                 [this] {
                     // currentView and summaryMode change together in modeChanged, so the exported
                     // grid and its title belong to the same mode.
                     exportView(currentView(),
                                summaryMode() ? QStringLiteral("进销存汇总表") : QStringLiteral("进销存明细表"));
                 }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    // The order of the pages matters: the detail page is added first and gets index 0, the summary
    // page gets index 1, and onActivate and modeChanged select them by these numbers.
    views = new QStackedWidget(this);
    auto* pm = new QWidget(views);
    auto* vm = new QVBoxLayout(pm);
    vm->setContentsMargins(0, 0, 0, 0);
    auto* ph = new QWidget(views);
    auto* vh = new QVBoxLayout(ph);
    vh->setContentsMargins(0, 0, 0, 0);
    views->addWidget(pm);
    views->addWidget(ph);
    rootLayout()->addWidget(views, 1);

    // The enumerators are positions in the list of band captions at the end of addView: In is 2
    // and so falls under the third caption, "入库". A band added or moved must change in both
    // places. The bands are also what tells apart the columns captioned just "数量", "单价" or "金额".
    enum { Goods, Before, In, Out, After, Other };
    detail = addView(vm, pm, QStringLiteral("cxGrid1"),
                     {{"gc_name", QStringLiteral("商品类别"), 70, Kind::Text, false, Goods},
                      {"gl_djh", QStringLiteral("单据号"), 110, Kind::Text, false, Goods},
                      {"gl_kdrq", QStringLiteral("开单日期"), 80, Kind::Text, false, Goods},
                      {"g_sn", QStringLiteral("商品编号"), 75, Kind::Text, false, Goods},
                      {"g_name", QStringLiteral("商品名称"), 130, Kind::Text, false, Goods},
                      {"dw_name", QStringLiteral("单位"), 40, Kind::Text, false, Goods},
                      {"ghs_name", QStringLiteral("相关单位"), 100, Kind::Text, false, Goods},
                      {"gg_name", QStringLiteral("规格型号"), 70, Kind::Text, false, Goods},
                      {"dnote", QStringLiteral("单据类型"), 80, Kind::Text, false, Goods},
                      {"ck_name", QStringLiteral("仓库"), 70, Kind::Text, false, Goods},
                      {"gl_sqsl", QStringLiteral("数量"), 60, Kind::Qty, false, Before},
                      {"gl_sqje", QStringLiteral("金额"), 70, Kind::Amount, false, Before},
                      {"rkdj", QStringLiteral("单价"), 60, Kind::Price, false, In},
                      {"rksl", QStringLiteral("数量"), 60, Kind::Qty, true, In},
                      {"rkje", QStringLiteral("金额"), 70, Kind::Amount, true, In},
                      {"ckdj", QStringLiteral("单价"), 60, Kind::Price, false, Out},
                      {"cksl", QStringLiteral("数量"), 60, Kind::Qty, true, Out},
                      {"ckje", QStringLiteral("金额"), 70, Kind::Amount, true, Out},
                      {"gl_kc", QStringLiteral("数量"), 60, Kind::Qty, false, After},
                      {"gl_pjjj", QStringLiteral("单价"), 60, Kind::Price, false, After},
                      {"gl_kczje", QStringLiteral("金额"), 70, Kind::Amount, false, After},
                      {"gl_checker", QStringLiteral("审核人"), 60, Kind::Text, false, Other},
                      {"gl_chkrq", QStringLiteral("审核日期"), 80, Kind::Text, false, Other},
                      {"a_name", QStringLiteral("操作员"), 60, Kind::Text, false, Other},
                      {"gl_note", QStringLiteral("备注"), 100, Kind::Text, false, Other}},
                     QStringLiteral("gc_name"), QStringLiteral("记录数："),
                     {QStringLiteral("商品信息"), QStringLiteral("上期"), QStringLiteral("入库"), QStringLiteral("出库"),
                      QStringLiteral("结存"), QStringLiteral("其他信息")});
    detail->setLayoutName(QStringLiteral("jxctj"));
    // A second set of band positions, since the summary has five bands and not six. Beware of the
    // field names: here gl_kc and gl_kczje are the opening stock and glkc and glkczje the closing
    // stock, while in the detail grid gl_kc is the stock after the movement.
    enum { SGoods, SOpen, SIn, SOut, SClose };
    summary = addView(vh, ph, QStringLiteral("cxGrid2"),
                      {{"g_sn", QStringLiteral("商品编号"), 80, Kind::Text, false, SGoods},
                       {"gc_name", QStringLiteral("类别名称"), 80, Kind::Text, false, SGoods},
                       {"g_name", QStringLiteral("商品名称"), 150, Kind::Text, false, SGoods},
                       {"dw_name", QStringLiteral("单位"), 45, Kind::Text, false, SGoods},
                       {"gg_name", QStringLiteral("规格型号"), 80, Kind::Text, false, SGoods},
                       {"color_name", QStringLiteral("颜色"), 80, Kind::Text, false, SGoods},
                       {"gl_kc", QStringLiteral("数量"), 70, Kind::Qty, true, SOpen},
                       {"gl_kczje", QStringLiteral("金额"), 80, Kind::Amount, true, SOpen},
                       {"rksl", QStringLiteral("数量"), 70, Kind::Qty, true, SIn},
                       {"rkzje", QStringLiteral("金额"), 80, Kind::Amount, true, SIn},
                       {"cksl", QStringLiteral("数量"), 70, Kind::Qty, true, SOut},
                       {"ckzje", QStringLiteral("金额"), 80, Kind::Amount, true, SOut},
                       {"glkc", QStringLiteral("数量"), 70, Kind::Qty, true, SClose},
                       {"glkczje", QStringLiteral("金额"), 80, Kind::Amount, true, SClose}},
                      QStringLiteral("g_sn"), QStringLiteral("记录数："),
                      {QStringLiteral("商品信息"), QStringLiteral("上期结存"), QStringLiteral("本期入库"),
                       QStringLiteral("本期出库"), QStringLiteral("期末存量")});
    // Differs from the name given to the detail grid, so that the two column layouts are kept
    // apart.
    summary->setLayoutName(QStringLiteral("jxctj2"));

    // Both sources hold a copy of this lambda, but it captures only the window, so each call reads
    // the controls as they stand when a view is opened.
    auto filter = [this] {
        stock::MovementFilter f;
        f.from = period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
        f.to = period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
        // A handed-over code wins over the text of tkey. With m_goods "A1" the keyword is "A1"
        // whatever the field shows; once the user edits the field to "A", m_goods is empty and "A"
        // is used from the next search on. chkJq stays as it was, so that search is still exact if
        // the box was ticked.
        f.keyword = m_goods.isEmpty() ? searchText(tkey) : m_goods;
        f.exact = chkJq->isChecked();
        f.classCode = tsplb->code();
        f.warehouse = CurrentComboCode(comCk);
        f.atCost = chkCbj->isChecked();
        return f;
    };
    // With chkQcjz ticked the same grid shows the opening rows in place of the movements. chkZero
    // is passed only in that case, which is why it is hidden otherwise.
    detail->setSource([this, filter] {
        const stock::Statement s = chkQcjz->isChecked() ? stock::OpeningRowsStatement(filter(), chkZero->isChecked())
                                                        : stock::MovementDetailStatement(filter());
        return forms::QuerySource{s.sql, s.params};
    });
    // The filter is taken once and used for both steps, so the summary is filled and then read
    // with the same choices. The fill has to come before the statement is returned, and it runs
    // again at each call of this source, not only when a choice has changed.
    summary->setSource([this, filter] {
        const stock::MovementFilter f = filter();
        stock::FillMovementSummary(f, chkBq->isChecked());
        const stock::Statement s = stock::MovementSummaryStatement(f);
        return forms::QuerySource{s.sql, s.params, s.countSql, s.countParams};
    });
    // A double click goes round the button, so the enabled state that onActivate derives from the
    // price rights is checked here as well.
    connect(detail->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) {
        if (btnChakan2->isEnabled()) btnChakan2Click();
    });

    // The two radio buttons share a parent and exclude each other, so a switch either way toggles
    // rHzb. Connecting rMxb too would run modeChanged twice for one click.
    connect(rHzb, &QRadioButton::toggled, this, [this](bool) { modeChanged(); });
    // chkJq is not in this list: ticking it starts no search and counts from the next one.
    for (QCheckBox* box : {chkCbj, chkBq, chkQcjz, chkZero})
        connect(box, &QCheckBox::toggled, this, [this] {
            // Done before the test of m_filling, so that the visibility of chkZero follows chkQcjz
            // even when the box is set by code.
            chkZero->setVisible(chkQcjz->isChecked() && !summaryMode());
            if (!m_filling) btnSearch1Click();
        });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnSearch1Click();
    });
    connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { btnSearch1Click(); });
    // The goods handed over holds until the keyword is typed in.
    connect(tkey, &QLineEdit::textEdited, this, [this] { m_goods.clear(); });
    setF2Action([this] { btnSearch1Click(); });
}

// m_goods and the title are set before the window is shown, because onActivate fills the keyword
// from m_goods and puts back the standard title only when it is empty. It is cleared after the
// modal run, so that the next ordinary opening is not tied to this goods code.
void TF_Jxctj::ShowGoods(QWidget* parent, const QString& goods, const QString& goodsName) {
    Q_UNUSED(parent);
    TF_Jxctj* f = ui::ensureForm(F_Jxctj);
    f->m_goods = goods;
    f->setWindowTitle(QStringLiteral("商品库存明细表(") + goodsName + QLatin1Char(')'));
    ui::showModal(f);
    f->m_goods.clear();
}

bool TF_Jxctj::summaryMode() const { return rHzb->isChecked(); }

// The window object can be shown again, so the choices of the last use are replaced at each
// activation, and the column visibility and enabled buttons are worked out anew from the current
// rights.
void TF_Jxctj::onActivate() {
    m_filling = true;
    tsplb->reset();
    chkZero->setVisible(false);
    chkQcjz->setChecked(false);
    chkJq->setChecked(false);
    chkZero->setChecked(false);
    if (!m_goods.isEmpty()) {
        tkey->setText(m_goods);
        chkJq->setChecked(true);
    } else {
        tkey->clear();
        setWindowTitle(QStringLiteral("进销存统计"));
    }
    resetPeriod(period);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    rMxb->setChecked(true);
    // If the detail mode was already selected, or neither radio button was, the line above does
    // not toggle rHzb and modeChanged does not run. The page, the current view and the visibility
    // of the boxes are therefore set here directly.
    chkBq->setChecked(true);
    chkBq->setVisible(false);
    chkQcjz->setVisible(true);
    chkCbj->setChecked(false);
    views->setCurrentIndex(0);
    setCurrentView(detail);
    // Rights and prices.
    ui::DataGrid* d = detail->grid();
    // Prices and amounts of stock and receipts follow the cost price right, those of issues the
    // sale price right. Quantities stay visible to everyone. The summary grid below is split the
    // same way.
    for (const char* f : {"gl_sqje", "rkdj", "rkje", "gl_pjjj", "gl_kczje"}) d->column(QString::fromLatin1(f))->setVisible(MayViewCostPrice);
    for (const char* f : {"ckdj", "ckje"}) d->column(QString::fromLatin1(f))->setVisible(MayViewSalePrice);
    ui::DataGrid* s = summary->grid();
    for (const char* f : {"gl_kczje", "rkzje", "glkczje"}) s->column(QString::fromLatin1(f))->setVisible(MayViewCostPrice);
    s->column(QStringLiteral("ckzje"))->setVisible(MayViewSalePrice);
    // The box was unticked above, so without the cost price right it stays off and the statistics
    // keep to the document prices.
    chkCbj->setVisible(MayViewCostPrice);
    btnChakan2->setEnabled(MayViewCostPrice && MayViewSalePrice);
    // The column lists in btn_PrinClick name cost and sale price fields together, so printing asks
    // for both rights.
    btn_Prin->setEnabled(MayViewCostPrice && MayViewSalePrice);
    // The price check opens an irreversible re-pricing: the average-cost right.
    btn_Jgtb->setEnabled(HasPermission(QStringLiteral("kcgl"), 18));
    m_filling = false;
    btnSearch1Click();
}

// Unticking chkQcjz and chkZero would each start a search, so m_filling holds them back and a
// single search follows at the end. Both boxes serve the detail grid only; back in the detail mode
// the user starts from the movements, not the opening rows.
void TF_Jxctj::modeChanged() {
    const bool sum = summaryMode();
    m_filling = true;
    views->setCurrentIndex(sum ? 1 : 0);
    setCurrentView(sum ? summary : detail);
    chkBq->setVisible(sum);
    chkQcjz->setVisible(!sum);
    if (sum) {
        chkQcjz->setChecked(false);
        chkZero->setChecked(false);
    }
    chkZero->setVisible(!sum && chkQcjz->isChecked());
    m_filling = false;
    btnSearch1Click();
}

// Only the view in front is opened. The other keeps its former rows until modeChanged brings it
// forward and searches again.
void TF_Jxctj::btnSearch1Click() {
    if (summaryMode())
        summary->open();
    else
        detail->open();
}

void TF_Jxctj::btnChakan2Click() {
    // The summary has no document number to preview, as its rows stand for goods and not for
    // documents.
    if (summaryMode() || !detail->hasRows() || !btnChakan2->isEnabled()) return;
    forms::PreviewDocument(detail->value(QStringLiteral("gl_djh")), this);
}

void TF_Jxctj::btn_UnChkClick() {
    if (summaryMode()) {
        ui::Info(QStringLiteral("取消审核操作只能在“明细表”进行。"));
        return;
    }
    if (!detail->hasRows()) return;
    const QString no = detail->value(QStringLiteral("gl_djh"));
    // A number such as "cj01" gives "CJ" and goes on; one whose first two letters are not in the
    // list is left alone without a message. The grid is read again only when RunUnaudit reports
    // success.
    if (!kUnauditPrefixes.contains(no.left(2).toUpper())) return;
    if (RunUnaudit(no)) detail->open();
}

void TF_Jxctj::btn_JgtbClick() {
    if (summaryMode()) {
        ui::Info(QStringLiteral("价格同步作只能在“明细表”进行。"));
        return;
    }
    if (!detail->hasRows() || !btn_Jgtb->isEnabled()) return;
    // The dialog is accepted after a run and rejected when the user declines its question, so
    // declining leaves the grid as it is.
    if (ui::showModal(ui::ensureForm(F_Jxctj_Tb)) == QDialog::Accepted) detail->open();
}

void TF_Jxctj::btn_PrinClick() {
    const QString d1 = period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList head{QStringLiteral("统计日期：") + d1 + QStringLiteral(" 至 ") + d2,
                           QStringLiteral("仓库：") + comCk->currentText()};
    // Each mode has its own selection of fields, named as in the addView call of its grid; a field
    // renamed there must be renamed here too.
    if (summaryMode())
        printView(summary, QStringLiteral("进销存汇总表"), head,
                  {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gc_name"), QStringLiteral("gg_name"),
                   QStringLiteral("dw_name"), QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                   QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")});
    else
        printView(detail, QStringLiteral("进销存明细表"), head,
                  {QStringLiteral("gl_djh"), QStringLiteral("gl_kdrq"), QStringLiteral("ghs_name"), QStringLiteral("g_name"),
                   QStringLiteral("rkdj"), QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("ckdj"),
                   QStringLiteral("cksl"), QStringLiteral("ckje"), QStringLiteral("gl_kc"), QStringLiteral("gl_pjjj"),
                   QStringLiteral("gl_kczje")});
}

#include "moc_jxctj.cpp"
