/*
 * Lists stock rows with their average cost and lets the operator replace the cost of one row.
 * Every search goes through the list's source, which turns the warehouse, the search text and the
 * zero-cost box into a statement. Editing hands the current row's values to a shared modal dialog,
 * which passes the new cost to the stock service under the row's id. After a successful change the
 * list is opened again on that same id.
 */
#include "stock/spjjxg.h"

#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/stock/stockcosts.h"
#include "services/stock/stockqueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TF_Spjjxg* F_Spjjxg = nullptr;
TF_Spjjxg_Modi* F_Spjjxg_Modi = nullptr;
REGISTER_FORM(TF_Spjjxg, F_Spjjxg);

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Spjjxg::TF_Spjjxg(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spjjxg"), QStringLiteral("商品均价修改"), QSize(900, 600)) {
    addToolbar({{"btnModi", QStringLiteral("修改均价"), &btnModi, [this] { btnModiClick(); }},
                {"btnPrin", QStringLiteral("打印"), &btnPrin,
                 [this] {
                     // The printout has its own column order: the warehouse follows the goods
                     // name, and the quantity comes before the cost, unlike in the grid.
                     printView(list, QStringLiteral("商品均价信息"), {QStringLiteral("操作员：") + CurrentOperatorName},
                               {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("ck_name"),
                                QStringLiteral("gg_name"), QStringLiteral("dw_name"), QStringLiteral("kc_sl"),
                                QStringLiteral("kc_cbj")});
                 }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportView(list, QStringLiteral("商品均价")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    auto* row = new QHBoxLayout;
    tKey = makeSearchField(QStringLiteral("tKey"), 40, [this] { btnSearchClick(); });
    tKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    chkZero = new QCheckBox(QStringLiteral("只显示成本均价为零的商品"), this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    row->addLayout(captioned(QStringLiteral("输入商品编号/名称："), tKey), 2);
    row->addLayout(captioned(QStringLiteral("请选择仓库："), comCk), 1);
    row->addWidget(chkZero);
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);
    list = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                   {{"g_sn", QStringLiteral("商品编号"), 80},
                    {"g_name", QStringLiteral("商品名称"), 180},
                    {"gg_name", QStringLiteral("规格型号"), 90},
                    {"dw_name", QStringLiteral("单位"), 45},
                    {"ck_name", QStringLiteral("仓库名称"), 90},
                    {"kc_cbj", QStringLiteral("本库成本均价"), 90, Kind::Price},
                    {"kc_sl", QStringLiteral("本库存量"), 90, Kind::Qty, true}},
                   QStringLiteral("g_sn"));
    list->setLayoutName(QStringLiteral("spjjxg"));
    // The statement is built inside the lambda, so it uses the filters as they stand when the list
    // is opened, not as they were when the window was built.
    list->setSource([this] {
        const stock::Statement s =
            stock::StockCostStatement(CurrentComboCode(comCk), searchText(tKey), chkZero->isChecked());
        return forms::QuerySource{s.sql, s.params};
    });
    connect(list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    // Choosing a warehouse searches at once. The guard is for onActivate, which refills this box
    // and would otherwise start searches while the filters are only half reset.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnSearchClick();
    });
    connect(chkZero, &QCheckBox::toggled, this, [this] {
        if (!m_filling) btnSearchClick();
    });
    setF2Action([this] { btnSearchClick(); });
}

void TF_Spjjxg::onActivate() {
    // The flag must cover the filling of comCk and the reset of chkZero, since both can emit the
    // signals that start a search. It is cleared before the one search below, which then sees all
    // three filters in their starting state.
    m_filling = true;
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    tKey->clear();
    chkZero->setChecked(false);
    m_filling = false;
    btnSearchClick();
}

void TF_Spjjxg::btnSearchClick() { list->open(); }

void TF_Spjjxg::btnModiClick() {
    if (!list->hasRows()) return;
    // The id is read from the query, as the grid has no column for it. It names one stock row,
    // whereas a goods code can appear once for each warehouse.
    const qint64 id = list->query()->field(QStringLiteral("id")).asInteger();
    // Edit is true only after the cost was stored. A cancelled dialog therefore leaves the list as
    // it is, and a stored one reloads it and looks for the edited row by id.
    if (TF_Spjjxg_Modi::Edit(this, id, list->value(QStringLiteral("g_sn")), list->value(QStringLiteral("g_name")),
                             list->value(QStringLiteral("ck_name")), list->query()->field(QStringLiteral("kc_cbj")).asFloat()))
        list->open(QStringLiteral("id"), id);
}

// ------------------------------------------------------------------ the dialog

TF_Spjjxg_Modi::TF_Spjjxg_Modi(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Spjjxg_Modi"));
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    resize(440, 260);
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(box);
    // Each pair holds the address of a label member, so the loop both creates the label and stores
    // it in the member. Only the first entry spells out std::pair; the other braces take their
    // type from it. The current cost is built separately because it shares its row with a unit
    // label.
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&ckname, "仓库名称："}}) {
        *label = new QLabel(box);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    cbj = new QLabel(box);
    auto* cur = new QHBoxLayout;
    cur->addWidget(cbj);
    cur->addWidget(new QLabel(QStringLiteral("(元)"), box));
    cur->addStretch();
    form->addRow(QStringLiteral("当前均价："), cur);
    v->addWidget(box);
    auto* now = new QHBoxLayout;
    txjj = forms::MakeNumberEdit(this, QStringLiteral("txjj"), 3, 99999.999);
    // The range is the same on both sides of zero, so a negative average can be entered too.
    txjj->setMinimum(-99999.999);  // at most nine characters
    auto* caption = new QLabel(QStringLiteral("新均价："), this);
    caption->setBuddy(txjj);
    now->addWidget(caption);
    now->addWidget(txjj, 1);
    now->addWidget(new QLabel(QStringLiteral("(元)"), this));
    v->addLayout(now);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Spjjxg_Modi::btnOKClick);
}

bool TF_Spjjxg_Modi::Edit(QWidget* parent, qint64 stockRowId, const QString& goods, const QString& goodsName,
                          const QString& warehouseName, double cost) {
    Q_UNUSED(parent);
    TF_Spjjxg_Modi* d = ui::ensureForm(F_Spjjxg_Modi);
    // The dialog is kept between uses, so each field is set again here. The id must belong to the
    // row whose texts are shown, because btnOKClick stores by id alone.
    d->m_id = stockRowId;
    d->gsn->setText(goods);
    d->gname->setText(goodsName);
    d->ckname->setText(warehouseName);
    // Fixed notation keeps trailing zeros: with PriceDecimals at 2, a cost of 12.5 is shown as
    // 12.50.
    d->cbj->setText(QString::number(cost, 'f', PriceDecimals));
    d->txjj->setValue(cost);
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Spjjxg_Modi::btnOKClick() {
    // If the entry cannot be read, the click ends here with nothing stored and the dialog still
    // open.
    if (!ui::ReadNumberEdits({txjj})) return;
    // The service answers with a text: empty means the cost was stored, anything else is the
    // reason shown to the operator. The dialog then stays open, so the value can be changed and
    // tried again.
    const QString refusal = stock::SetStockRowCost(m_id, txjj->value());
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_spjjxg.cpp"
