/*
 * Shows the movements of restricted drugs in one of two grids that share a period, a keyword and a
 * warehouse. The constructor lays out the inputs, builds both grids and gives each a source that
 * reads the inputs when it is called. Activation resets the inputs, chooses the detail grid and
 * searches. A search takes one of two paths: the detail is simply opened, while the summary must
 * first be filled by the service and is opened only if that succeeded. From a detail row the
 * document behind it can be previewed by its number.
 */
#include "gsp/hmyp.h"

#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "services/gsp/restricted.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TF_Hmyp* F_Hmyp = nullptr;
REGISTER_FORM(TF_Hmyp, F_Hmyp);

namespace {

using Kind = forms::QueryFormBase::Kind;
using Col = forms::QueryFormBase::Column;

// Builds one column. The band stands before the kind here, unlike in Column, so a plain text
// column without a total can stop after the band. For example hmypCol("rksl", "数量", 64, 1,
// Kind::Qty, true) gives width 64, kind Qty, summed, band 1. Captions hold Chinese and need
// fromUtf8; read as Latin-1 they would be garbled.
Col hmypCol(const char* field, const char* caption, int width, int band, Kind kind = Kind::Text, bool sum = false) {
    return Col{QLatin1String(field), QString::fromUtf8(caption), width, kind, sum, band};
}

}  // namespace

TF_Hmyp::TF_Hmyp(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Hmyp"), QStringLiteral("含麻药品查询"), QSize(1000, 640)) {
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); });
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearch1Click(); });
    tkey->setMinimumWidth(140);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(120);
    // Two rows, to fit a small screen: the period and the goods; the
    // warehouse, the view and the search.
    QHBoxLayout* row = periodRow(QStringLiteral("查询日期："), period);
    row->addSpacing(8);
    row->addLayout(captioned(QStringLiteral("商品相关信息："), tkey), 1);
    rootLayout()->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addLayout(captioned(QStringLiteral("仓库名称："), comCk));
    row2->addSpacing(12);
    // Still empty here: it only keeps the place after the warehouse. addViewChoice receives it
    // further down, once both grids exist, to put the choice of view into it.
    auto* choice = new QHBoxLayout;
    row2->addLayout(choice);
    row2->addStretch(1);
    row2->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}));
    rootLayout()->addLayout(row2);
    // The export asks for views.shown() at the click, so it takes the grid chosen at that moment.
    addToolbar({{"btnChakan2", QStringLiteral("查看单据"), &btnChakan2, [this] { btnChakan2Click(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export,
                 [this] { exportView(views.shown(), windowTitle()); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }}});

    // Bands: 0 商品信息, 1 入库, 2 出库, 3 结存, 4 其他信息.
    detail = addView(nullptr, this, QStringLiteral("cxGrid1"),
                     {hmypCol("gl_djh", "单据号", 116, 0), hmypCol("gl_kdrq", "开单日期", 130, 0),
                      hmypCol("ghs_name", "相关单位", 110, 0), hmypCol("g_sn", "商品编号", 80, 0),
                      hmypCol("g_name", "商品名称", 120, 0), hmypCol("dw_name", "单位", 40, 0),
                      hmypCol("gg_name", "规格型号", 80, 0), hmypCol("g_xzsl", "限制数量", 60, 0, Kind::Qty),
                      hmypCol("dnote", "单据类型", 90, 0), hmypCol("ck_name", "仓库", 80, 0),
                      hmypCol("t_cfsm", "处方说明", 90, 0), hmypCol("gl_xm", "姓名", 60, 0),
                      hmypCol("gl_cardno", "身份证号", 130, 0), hmypCol("t_cfhm", "处方号码", 90, 0),
                      hmypCol("t_addr", "住址", 110, 0), hmypCol("t_mobile", "手机号码", 100, 0),
                      hmypCol("t_ph", "批号", 80, 0), hmypCol("rksl", "数量", 64, 1, Kind::Qty, true),
                      hmypCol("rkdj", "单价", 64, 1, Kind::Price), hmypCol("rkje", "金额", 76, 1, Kind::Amount, true),
                      hmypCol("cksl", "数量", 64, 2, Kind::Qty, true), hmypCol("ckdj", "单价", 64, 2, Kind::Price),
                      hmypCol("ckje", "金额", 76, 2, Kind::Amount), hmypCol("gl_kc", "数量", 64, 3, Kind::Qty),
                      hmypCol("gl_pjjj", "单价", 64, 3, Kind::Price), hmypCol("gl_kczje", "金额", 76, 3, Kind::Amount),
                      hmypCol("t_yxq", "有效期", 84, 4), hmypCol("t_scrq", "生产日期", 84, 4),
                      hmypCol("gl_chkrq", "审核日期", 84, 4), hmypCol("a_name", "操作员", 60, 4),
                      hmypCol("gl_checker", "质量管理员", 70, 4), hmypCol("gl_note", "备注", 100, 4)},
                     QStringLiteral("gl_djh"), QStringLiteral("记录数："),
                     {QStringLiteral("商品信息"), QStringLiteral("入库"), QStringLiteral("出库"), QStringLiteral("结存"),
                      QStringLiteral("其他信息")});
    // The detail's widths add up to 2660 while the form is created 1000 wide, so fitting the
    // columns to the window would squeeze them to well under half. The summary adds up to 1030 and
    // keeps the default.
    detail->grid()->setColumnAutoWidth(false);
    // Bands: 0 商品信息, 1 本期入库, 2 本期出库, 3 期末存量.
    summary = addView(nullptr, this, QStringLiteral("cxGrid2"),
                      {hmypCol("g_sn", "商品编号", 90, 0), hmypCol("g_name", "商品名称", 160, 0),
                       hmypCol("dw_name", "单位", 44, 0), hmypCol("gg_name", "规格型号", 90, 0),
                       hmypCol("color_name", "批准文号", 120, 0), hmypCol("g_xzsl", "限制数量", 64, 0, Kind::Qty),
                       hmypCol("rksl", "数量", 70, 1, Kind::Qty, true), hmypCol("rkzje", "金额", 84, 1, Kind::Amount, true),
                       hmypCol("cksl", "数量", 70, 2, Kind::Qty, true), hmypCol("ckzje", "金额", 84, 2, Kind::Amount, true),
                       hmypCol("glkc", "数量", 70, 3, Kind::Qty, true), hmypCol("glkczje", "金额", 84, 3, Kind::Amount, true)},
                      QStringLiteral("g_sn"), QStringLiteral("记录数："),
                      {QStringLiteral("商品信息"), QStringLiteral("本期入库"), QStringLiteral("本期出库"),
                       QStringLiteral("期末存量")});
    views = addViewChoice(rootLayout(), choice, this, detail, summary, QStringLiteral("rMxb"), QStringLiteral("rHzb"),
                          [this] { btnSearch1Click(); });
    // Reads the inputs at each call, not at construction. Both sources below keep their own copy
    // of this lambda, which holds just the form's pointer, so a later open picks up the inputs as
    // they stand then.
    auto filter = [this] {
        return gsp::RestrictedFilter{period.from->date(), period.to->date(), searchText(tkey), CurrentComboCode(comCk)};
    };
    detail->setSource([filter] { return gsp::RestrictedDetailStatement(filter()); });
    summary->setSource([filter] { return gsp::RestrictedSummaryStatement(filter()); });
    connect(detail->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnChakan2Click(); });
    setF2Action([this] { btnSearch1Click(); });
}

// The search comes last because it reads everything set before it: the key, the period, the
// warehouse's code and the chosen view. Run earlier, it would use the values of the previous
// showing.
void TF_Hmyp::onActivate() {
    tkey->clear();
    resetPeriod(period);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    views.choose(true);
    setCurrentView(detail);
    btnSearch1Click();
}

void TF_Hmyp::btnSearch1Click() {
    if (views.detailChosen()) {
        detail->open();
        return;
    }
    // Must name the same four inputs as the constructor's filter: this one decides what is filled,
    // that one what is read back by the summary's source.
    const gsp::RestrictedFilter f{period.from->date(), period.to->date(), searchText(tkey), CurrentComboCode(comCk)};
    const Outcome o = gsp::FillRestrictedSummary(f);
    // On failure the summary is not opened, so rows of an unfinished run are not presented as the
    // result.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    summary->open();
}

// Works for the detail only, since the summary has one row per goods and no gl_djh column. An
// empty grid or a row without a number is passed over silently.
void TF_Hmyp::btnChakan2Click() {
    if (!views.detailChosen() || !detail->hasRows()) return;
    const QString no = detail->value(QStringLiteral("gl_djh"));
    if (no.isEmpty()) return;
    forms::PreviewDocument(no, this, {}, forms::PrintStyle::ByRights);
}

#include "moc_hmyp.cpp"
