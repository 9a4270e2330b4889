/*
 * Lists stock that disagrees with the ledger balance and leads to the two tools that deal with it.
 * Warehouse and keyword form a filter from which the list's statement is built, and the same
 * filter goes to the synchronisation dialog. Each activation resets the fields and runs one
 * search. After either tool closes, the list is opened again so that it shows the current state.
 */
#include "stock/kccx_hd.h"

#include "forms/combos.h"
#include "platform/ui/modal.h"
#include "services/stock/stockcheck.h"
#include "stock/kccx_js.h"
#include "stock/kccx_tb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TF_kccx_Hd* F_kccx_Hd = nullptr;

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_kccx_Hd"), QStringLiteral("库存核对"), QSize(900, 600)) {
    auto* note = new QLabel(QStringLiteral("下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。\n"
                                           "出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。\n"
                                           "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"),
                            this);
    note->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    rootLayout()->addWidget(note);
    auto* row = new QHBoxLayout;
    tKey = makeSearchField(QStringLiteral("tKey"), 40, [this] { btnSearch1Click(); });
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    row->addLayout(captioned(QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称："), tKey), 2);
    row->addLayout(captioned(QStringLiteral("当前仓库："), comCk), 1);
    row->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}));
    rootLayout()->addLayout(row);
    addToolbar({{"btnKchd", QStringLiteral("库存同步"), &btnKchd, [this] { btnKchdClick(); }},
                {"btn_Cxjs", QStringLiteral("重新计算"), &btn_Cxjs, [this] { btn_CxjsClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportView(list, QStringLiteral("库存核对")); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    list = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                   {{"g_sn", QStringLiteral("商品编号"), 80},
                    {"g_name", QStringLiteral("商品名称"), 160},
                    {"dw_name", QStringLiteral("单位"), 45},
                    {"gg_name", QStringLiteral("规格型号"), 90},
                    {"color_name", QStringLiteral("颜色"), 100},
                    {"ck_name", QStringLiteral("所在仓库"), 80},
                    {"kc_sl", QStringLiteral("当前库存"), 80, Kind::Qty},
                    {"kc_zsl", QStringLiteral("帐面库存(含未入库)"), 110, Kind::Qty},
                    {"gl_kc", QStringLiteral("结存数量"), 80, Kind::Qty}},
                   QStringLiteral("g_sn"));
    // The lambda reads the combo and the search field when it is called, so list->open() needs no
    // parameters and follows the current input.
    list->setSource([this] {
        stock::CheckFilter f;
        f.warehouse = CurrentComboCode(comCk);
        f.keyword = searchText(tKey);
        const stock::Statement s = stock::StockCheckStatement(f);
        return forms::QuerySource{s.sql, s.params};
    });
    // Synchronising makes sense only with rows to work on, so the button follows the result of
    // each opening.
    connect(list, &forms::QueryView::opened, this, [this] { btnKchd->setEnabled(list->hasRows()); });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the combo also changes its index. The flag keeps those changes from starting
        // searches of their own while onActivate is still preparing the form.
        if (!m_filling) btnSearch1Click();
    });
    setF2Action([this] { btnSearch1Click(); });
}

void TF_kccx_Hd::onActivate() {
    // The flag must be up before the combo is filled and down before the final search; a flag left
    // set would stop later warehouse changes from refreshing the list.
    m_filling = true;
    tKey->clear();
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    // The setting is read at each activation, so a change to it shows the next time the form is
    // activated.
    list->grid()->column(QStringLiteral("kc_zsl"))->setVisible(stock::CompareBookStock());
    m_filling = false;
    btnSearch1Click();
}

void TF_kccx_Hd::btnSearch1Click() { list->open(); }

void TF_kccx_Hd::btnKchdClick() {
    if (!list->hasRows()) return;
    // Built from the same two fields as the list's source. A condition added to one has to be
    // added to the other, or the synchronisation would cover other rows than the list.
    stock::CheckFilter f;
    f.warehouse = CurrentComboCode(comCk);
    f.keyword = searchText(tKey);
    TF_Kccx_Tb::Run(this, f);
    // Runs whatever the dialog's outcome; after a cancelled one it merely reloads the list.
    btnSearch1Click();
}

void TF_kccx_Hd::btn_CxjsClick() {
    // showModal returns once the dialog is closed, so the search below already sees recalculated
    // balances.
    ui::showModal(ui::ensureForm(F_Kccx_Js));
    btnSearch1Click();
}

#include "moc_kccx_hd.cpp"
