/*
 * Lists stock whose expiry falls within a given number of days, filtered by goods and warehouse.
 * The constructor gives the list a source function that builds the statement from the fields as
 * they stand when it is called. onActivate() fills in the starting filters and searches; the
 * button, F2 and the search field all go through btnSearchClick(), which checks the days before it
 * opens the list.
 */
#include "stock/bzqcx.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "services/stock/stockqueries.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

TF_Bzqcx* F_Bzqcx = nullptr;
REGISTER_FORM(TF_Bzqcx, F_Bzqcx);

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Bzqcx::TF_Bzqcx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Bzqcx"), QStringLiteral("药品过期查询"), QSize(960, 600)) {
    // Each entry carries the address of the member that receives its button; the exit button
    // passes null because no member keeps it.
    addToolbar({{"btnTx", QStringLiteral("自动提醒"), &btnTx, [this] { btnTxClick(); }},
                {"btnPrin", QStringLiteral("打印"), &btnPrin, [this] { btnPrinClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportView(list, QStringLiteral("药品过期查询")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    auto* row = new QHBoxLayout;
    tKey = makeSearchField(QStringLiteral("tKey"), 40, [this] { btnSearchClick(); });
    tKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    tDays = new QLineEdit(this);
    tDays->setObjectName(QStringLiteral("tDays"));
    tDays->setMaximumWidth(60);
    // The validator limits typing only; btnSearchClick() still checks the text before a search.
    tDays->setValidator(new QIntValidator(0, 36500, tDays));
    row->addLayout(captioned(QStringLiteral("商品名称/编号："), tKey), 2);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk), 1);
    row->addWidget(new QLabel(QStringLiteral("查询还有"), this));
    row->addWidget(tDays);
    row->addWidget(new QLabel(QStringLiteral("天后过期的药品"), this));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);
    list = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                   {{"g_sn", QStringLiteral("商品编号"), 80},
                    {"g_name", QStringLiteral("商品名称"), 170},
                    {"dw_name", QStringLiteral("单位"), 45},
                    {"gg_name", QStringLiteral("商品规格"), 90},
                    {"t_ph", QStringLiteral("产品批号"), 90},
                    {"t_yxq", QStringLiteral("有效期至"), 90},
                    {"g_sccs", QStringLiteral("生产厂商"), 140},
                    {"t_sl", QStringLiteral("库存数量"), 80, Kind::Qty, true},
                    {"ck_name", QStringLiteral("所在仓库"), 80},
                    {"t_jhrq", QStringLiteral("进货日期"), 90},
                    {"t_scrq", QStringLiteral("生产日期"), 90}},
                   QStringLiteral("g_sn"));
    // The purchase and production dates are part of the list but start hidden; btnPrinClick()
    // still names t_jhrq among its columns.
    list->grid()->column(QStringLiteral("t_jhrq"))->setVisible(false);
    list->grid()->column(QStringLiteral("t_scrq"))->setVisible(false);
    list->setLayoutName(QStringLiteral("bzqcx"));
    list->setSource([this] {
        const QString days = tDays->text().trimmed();
        // An empty day field counts as 1 day, not as no limit. toInt() would turn text that is no
        // number into 0, which is why btnSearchClick() refuses such text before it opens the list.
        const stock::Statement s =
            stock::ExpiryStatement(CurrentComboCode(comCk), searchText(tKey), days.isEmpty() ? 1 : days.toInt());
        return forms::QuerySource{s.sql, s.params};
    });
    setF2Action([this] { btnSearchClick(); });
}

// Each activation starts over with the first warehouse choice, 60 days and no key. The search
// comes last because it reads all three fields.
void TF_Bzqcx::onActivate() {
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    tDays->setText(QStringLiteral("60"));
    tKey->clear();
    btnSearchClick();
}

void TF_Bzqcx::btnSearchClick() {
    bool ok = true;
    const QString days = tDays->text().trimmed();
    // An empty field skips the check and leaves ok true, since the source function has its own
    // value for it. "60" passes; "6x" makes toInt() clear ok, and the list keeps its present rows.
    if (!days.isEmpty()) days.toInt(&ok);
    if (!ok) {
        ui::Info(QStringLiteral("请输入整数天数！"));
        tDays->setFocus();
        return;
    }
    list->open();
}

// The reminder window is opened by its registered name, so this code needs no header of it; the
// name must match the one it is registered under.
void TF_Bzqcx::btnTxClick() { forms::OpenForm(QStringLiteral("TF_Sjtxgl2"), QStringLiteral("事件提醒管理")); }

// The printed columns are named here apart from the grid's: t_jhrq is included although the grid
// hides it at first, and t_scrq is left out. A column added to the grid has to be added here as
// well to be named for printing.
void TF_Bzqcx::btnPrinClick() {
    printView(list, QStringLiteral("查询还有") + tDays->text().trimmed() + QStringLiteral("天过期的药品"), {},
              {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
               QStringLiteral("g_sccs"), QStringLiteral("ck_name"), QStringLiteral("t_sl"), QStringLiteral("t_jhrq"),
               QStringLiteral("t_ph"), QStringLiteral("t_yxq")});
}

#include "moc_bzqcx.cpp"
