/*
 * Two query windows whose constructors build the widgets and give each view a source callback that
 * reads the search fields when the view is opened. In the document window a search opens the list,
 * then puts the current document's number into the caption and opens its lines; moving to another
 * row repeats that second half. The batch window has a single view, opened when the batch query
 * accepts the typed text. Activation clears the fields of both windows, but the document window
 * then searches at once, while the batch window waits with its view closed.
 */
#include "reports/djcx.h"

#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/reports/documentquery.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Djcx* F_Djcx = nullptr;
REGISTER_FORM(TF_Djcx, F_Djcx);
TF_Spcx* F_Spcx = nullptr;
REGISTER_FORM(TF_Spcx, F_Spcx);

namespace {
using DjKind = forms::QueryFormBase::Kind;
}

TF_Djcx::TF_Djcx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Djcx"), QStringLiteral("单据查询"), QSize(980, 660)) {
    auto* row = new QHBoxLayout;
    // The period, the search field, the button and F2 all end in btnSearch3Click, so the list, the
    // caption and the lines are refreshed together whichever of them starts the search.
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch3Click(); });
    row->addLayout(forms::PeriodRow(period.from, period.to, period.presets));
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearch3Click(); });
    row->addLayout(captioned(QStringLiteral("输入单据号、原始单号或备注信息进行查询："), tkey));
    row->addWidget(makeTool({"btnSearch3", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch3Click(); }}));
    row->addStretch();
    rootLayout()->addLayout(row);
    addToolbar({{"btnChakan2", QStringLiteral("查看单据"), nullptr, [this] { btnChakan2Click(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    // The note's line break as the form's text keeps it.
    const QString explanation = QStringLiteral("单据查询可以查询系统中的所有有关库存操作的单据，包括：\r采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。");
    // QLabel breaks a line at a line feed, so the carriage return is replaced. The replacement
    // changes a string in place, hence the copy of the constant.
    auto* note = new QLabel(QStringLiteral("说明：") + QString(explanation).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: blue"));
    rootLayout()->addWidget(note);
    // The djh field has to stay in this result: the caption, the lines query and the preview all
    // take the document number from the current row by that name.
    Q_Djcx1 = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                      {{"djh", QStringLiteral("单据号"), 110},
                       {"rq", QStringLiteral("开单日期"), 130},
                       {"zflx", QStringLiteral("单据类型"), 80},
                       {"ghskh", QStringLiteral("供货商/客户"), 150},
                       {"ck_name", QStringLiteral("仓库名称"), 90},
                       {"yfje", QStringLiteral("应付金额"), 85, DjKind::Amount},
                       {"sfje", QStringLiteral("实付金额"), 85, DjKind::Amount},
                       {"u_name", QStringLiteral("经办人"), 70},
                       {"djh2", QStringLiteral("原始单号"), 100},
                       {"dnote", QStringLiteral("备注"), 140}},
                      QStringLiteral("djh"), QStringLiteral("单据合计："));
    // The filter is built afresh on every call, so a search uses the dates and text as they stand
    // then, not as they were when the window was built.
    Q_Djcx1->setSource([this] {
        reports::DocumentFilter f;
        // Both ends go in as year-month-day text, so 5 March 2024 becomes "2024-03-05".
        f.period = {period.from->date().toString(QStringLiteral("yyyy-MM-dd")),
                    period.to->date().toString(QStringLiteral("yyyy-MM-dd"))};
        f.search = searchText(tkey);
        // No column is hidden by right in this window. Both price rights travel with the filter
        // instead, and DocumentList has to take them into account for the amounts.
        f.mayViewCost = MayViewCostPrice;
        f.mayViewSale = MayViewSalePrice;
        return reports::DocumentList(f);
    });
    lblLines = new QLabel(QStringLiteral("单据的详细内容："), this);
    lblLines->setObjectName(QStringLiteral("lblLines"));
    rootLayout()->addWidget(lblLines);
    auto* lines = new QVBoxLayout;
    Q_Djcx2 = addView(lines, this, QStringLiteral("cxGrid2"),
                      {{"g_sn", QStringLiteral("商品编号"), 90},
                       {"g_name", QStringLiteral("商品名称"), 200},
                       {"dw_name", QStringLiteral("单位"), 50},
                       {"gg_name", QStringLiteral("规格型号"), 110},
                       {"color_name", QStringLiteral("批准文号"), 140},
                       {"sl", QStringLiteral("数量"), 80, DjKind::Qty, true}},
                      QStringLiteral("g_sn"));
    // The grid height is 245 - 36 = 209, and it does not grow with the window.
    Q_Djcx2->grid()->setFixedHeight(209);  // the lines panel's 245, less its caption
    rootLayout()->addLayout(lines);
    // The lines depend on the current row of the upper list, so that list has to be opened first.
    Q_Djcx2->setSource([this] { return reports::DocumentLines(Q_Djcx1->value(QStringLiteral("djh"))); });
    setCurrentView(Q_Djcx1);
    connect(Q_Djcx1->grid(), &ui::DataGrid::currentRowChanged, this, [this] { showLines(); });
    connect(Q_Djcx1->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnChakan2Click(); });
    setF2Action([this] { btnSearch3Click(); });
}

// The period and the text are reset before the search, so the first list shown does not depend on
// what was typed on an earlier visit.
void TF_Djcx::onActivate() {
    resetPeriod(period);
    tkey->clear();
    btnSearch3Click();
}

// The lines are refreshed here and not left to the row signal alone, so they also follow a new
// list that is empty or whose current row has the same index as before. The focus then goes to the
// grid, where the arrow keys can move through the documents.
void TF_Djcx::btnSearch3Click() {
    Q_Djcx1->open();
    showLines();
    Q_Djcx1->grid()->setFocus();
}

// Without a current document the number is empty and the caption is blanked. The lines view is
// opened even then, with the empty number, so the lines of the previous document do not stay on
// view.
void TF_Djcx::showLines() {
    const QString no = Q_Djcx1->value(QStringLiteral("djh"));
    lblLines->setText(no.isEmpty() ? QString() : QStringLiteral("单据") + no + QStringLiteral("的详细内容："));
    Q_Djcx2->open();
}

// The prefix is compared in upper case, so both "DH0001" and "dh0001" are passed over. A double
// click on a row comes here too.
void TF_Djcx::btnChakan2Click() {
    const QString no = Q_Djcx1->value(QStringLiteral("djh"));
    if (no.isEmpty() || no.left(2).toUpper() == QLatin1String("DH")) return;
    forms::PreviewDocument(no, this);
}

// ------------------------------------------------------------ batch query

TF_Spcx::TF_Spcx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spcx"), QStringLiteral("商品批号查询"), QSize(980, 620)) {
    auto* row = new QHBoxLayout;
    tkey = makeSearchField(QStringLiteral("tkey"), 64, [this] { btnSearch2Click(); });
    row->addLayout(captioned(QStringLiteral("单据号/生产批号/有效期："), tkey));
    row->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch2Click(); }}));
    row->addWidget(makeTool({"btn_Export", QStringLiteral("导出"), nullptr,
                             [this] { exportView(Q_Spbzq, QStringLiteral("商品批号查询")); }}));
    row->addStretch();
    row->addWidget(makeTool({"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}));
    rootLayout()->addLayout(row);
    Q_Spbzq = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                      {{"gl_kdrq", QStringLiteral("开单日期"), 85},
                       {"gl_djh", QStringLiteral("单据号"), 110},
                       {"g_sn", QStringLiteral("商品编号"), 85},
                       {"g_name", QStringLiteral("商品名称"), 170},
                       {"dw_name", QStringLiteral("单位"), 45},
                       {"gg_name", QStringLiteral("规格型号"), 100},
                       {"t_scrq", QStringLiteral("生产日期"), 85},
                       {"t_ph", QStringLiteral("生产批号"), 90},
                       {"t_yxq", QStringLiteral("有效期"), 85},
                       {"gl_sl", QStringLiteral("数量"), 70, DjKind::Qty, true},
                       {"ck_name", QStringLiteral("仓库"), 80},
                       {"ghs_name", QStringLiteral("单位名称"), 150}},
                      QStringLiteral("gl_kdrq"));
    // BatchQuery gives no statement for a text it does not accept, and the source must return one,
    // so an empty Statement takes its place. btnSearch2Click makes the same test first and does
    // not open the view in that case.
    Q_Spbzq->setSource([this] { return reports::BatchQuery(searchText(tkey)).value_or(reports::Statement{}); });
    setCurrentView(Q_Spbzq);
    setF2Action([this] { btnSearch2Click(); });
}

// The rows of an earlier visit are dropped and no query runs until the user searches.
void TF_Spcx::onActivate() {
    tkey->clear();
    Q_Spbzq->close();
}

// The test comes before open(), so a text that yields no statement leaves the rows of the last
// search as they are.
void TF_Spcx::btnSearch2Click() {
    if (!reports::BatchQuery(searchText(tkey))) return;
    Q_Spbzq->open();
}

#include "moc_djcx.cpp"
