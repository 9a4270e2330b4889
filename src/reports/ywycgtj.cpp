/*
 * A purchase statistics window with three tabs: documents with the lines of the current one below,
 * ledger lines, and goods totals. The tabs share one filter, made by filter() from the dialog's
 * criteria with the window's own dates and purchaser laid over them. Buttons, F2, the purchaser
 * box and tab changes lead to btnSearch1Click, which opens the view of the current tab only.
 * m_activating holds back the searches that code-made changes to the boxes would set off, so that
 * each such batch ends in one explicit search. A staff code passed through setFormArgs waits in
 * m_staffCode until onActivate uses it up.
 */
#include "reports/ywycgtj.h"

#include "forms/combos.h"
#include "forms/docpreview.h"
#include "platform/ui/modal.h"
#include "reports/spcgtj.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

TF_Ywycgtj* F_Ywycgtj = nullptr;
REGISTER_FORM(TF_Ywycgtj, F_Ywycgtj);

namespace {
using YcKind = forms::QueryFormBase::Kind;
}

TF_Ywycgtj::TF_Ywycgtj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Ywycgtj"), QStringLiteral("业务员采购统计"), QSize(1000, 680)) {
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); });
    auto* row = reports_ui::PeriodRow(this, period.from, period.to, period.presets);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(120);
    row->addLayout(captioned(QStringLiteral("业务员名称："), comUser));
    row->addStretch();
    rootLayout()->addLayout(row);
    addToolbar({{"btnSearch1", QStringLiteral("统计(F2)"), nullptr, [this] { btnSearch1Click(); }},
                {"btn_Search1", QStringLiteral("查找"), nullptr, [this] { btn_Search1Click(); }},
                {"btn_ChaKan", QStringLiteral("查看单据"), nullptr, [this] { btn_ChaKanClick(); }},
                {"btn_Export", QStringLiteral("导出"), nullptr,
                 [this] { exportView(currentView(), QStringLiteral("业务员采购统计")); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    cxPage = reports_ui::Tabs(this, "cxPage");
    QWidget* t1 = reports_ui::AddPage(cxPage, "cxTab1", QStringLiteral("业务员采购单据表"));
    // The cast relies on AddPage giving the page a QVBoxLayout. It is kept in v1 because this tab
    // stacks three things: the documents, the label and the lines of one document.
    auto* v1 = static_cast<QVBoxLayout*>(t1->layout());
    documents = addView(v1, t1, QStringLiteral("cxGrid1"),
                        {{"rq", QStringLiteral("开单日期"), 80},
                         {"u_name", QStringLiteral("业务员"), 70},
                         {"zflx", QStringLiteral("业务类型"), 70},
                         {"djh", QStringLiteral("单据号"), 110},
                         {"yfje", QStringLiteral("应付金额"), 85, YcKind::Amount, true},
                         {"sfje", QStringLiteral("实付金额"), 85, YcKind::Amount, true},
                         {"ck_name", QStringLiteral("仓库名称"), 80},
                         {"ghs_name", QStringLiteral("供货商"), 130},
                         {"a_name", QStringLiteral("操作员"), 60},
                         {"dnote", QStringLiteral("备注"), 120}},
                        QStringLiteral("rq"));
    lblDoc = new QLabel(QStringLiteral("单据的详细信息："), t1);
    lblDoc->setObjectName(QStringLiteral("lblDoc"));
    v1->addWidget(lblDoc);
    docLines = addView(v1, t1, QStringLiteral("cxGrid11"),
                       {{"g_sn", QStringLiteral("商品编号"), 75},
                        {"g_name", QStringLiteral("商品名称"), 140},
                        {"dw_name", QStringLiteral("单位"), 40},
                        {"dj", QStringLiteral("单价"), 65, YcKind::Price},
                        {"sl", QStringLiteral("数量"), 60, YcKind::Qty, true},
                        {"je", QStringLiteral("金额"), 75, YcKind::Amount, true},
                        {"tax", QStringLiteral("税率"), 45},
                        {"taxdj", QStringLiteral("含税单价"), 65, YcKind::Price},
                        {"taxje", QStringLiteral("税额"), 65, YcKind::Amount, true},
                        {"zje", QStringLiteral("总金额"), 80, YcKind::Amount, true},
                        {"gg_name", QStringLiteral("规格型号"), 70}},
                       QStringLiteral("g_sn"));
    QWidget* t2 = reports_ui::AddPage(cxPage, "cxTab2", QStringLiteral("商品明细表"));
    lines = addView(static_cast<QVBoxLayout*>(t2->layout()), t2, QStringLiteral("cxGrid2"),
                    {{"gl_djh", QStringLiteral("单号"), 110},
                     {"gl_kdrq", QStringLiteral("开单日期"), 80},
                     {"ghs_name", QStringLiteral("供货商名称"), 120},
                     {"g_sn", QStringLiteral("商品编号"), 75},
                     {"g_name", QStringLiteral("商品名称"), 130},
                     {"ck_name", QStringLiteral("仓库名称"), 70},
                     {"dw_name", QStringLiteral("单位"), 40},
                     {"gl_dj", QStringLiteral("单价"), 65, YcKind::Price},
                     {"gl_sl", QStringLiteral("数量"), 60, YcKind::Qty, true},
                     {"gl_je", QStringLiteral("金额"), 75, YcKind::Amount, true},
                     {"gl_tax", QStringLiteral("税率"), 45},
                     {"gl_taxdj", QStringLiteral("含税单价"), 65, YcKind::Price},
                     {"gl_taxje", QStringLiteral("税额"), 65, YcKind::Amount, true},
                     {"gl_zje", QStringLiteral("总金额"), 80, YcKind::Amount, true},
                     {"gg_name", QStringLiteral("规格型号"), 70},
                     {"color_name", QStringLiteral("批准文号"), 90},
                     {"u_name", QStringLiteral("经办人"), 60}},
                    QStringLiteral("gl_djh"), QStringLiteral("记录数:"));
    QWidget* t3 = reports_ui::AddPage(cxPage, "cxTab3", QStringLiteral("商品汇总表"));
    summary = addView(static_cast<QVBoxLayout*>(t3->layout()), t3, QStringLiteral("cxGrid3"),
                      {{"g_sn", QStringLiteral("商品编号"), 75},
                       {"gname", QStringLiteral("商品名称"), 150},
                       {"dwname", QStringLiteral("单位"), 40},
                       {"ggname", QStringLiteral("规格型号"), 70},
                       {"colorname", QStringLiteral("批准文号"), 90},
                       {"sl", QStringLiteral("数量"), 65, YcKind::Qty, true},
                       {"je", QStringLiteral("金额"), 80, YcKind::Amount, true},
                       {"taxje", QStringLiteral("税额"), 70, YcKind::Amount, true},
                       {"zje", QStringLiteral("总金额"), 85, YcKind::Amount, true},
                       {"ghsname", QStringLiteral("供货商名称"), 130}},
                      QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    rootLayout()->addWidget(cxPage, 1);
    documents->setSource([this] { return reports::PurchaserDocuments(filter()); });
    // Depends on the current row of documents, so docLines may only be opened while that view has
    // rows; refreshLines sees to it.
    docLines->setSource([this] { return reports::PurchaseDocumentLines(documents->value(QStringLiteral("djh"))); });
    lines->setSource([this] { return reports::PurchaserLines(filter()); });
    summary->setSource([this] { return reports::PurchaseSummary(filter(), true); });
    // Two triggers are needed: opened covers a fresh result, an empty one included, and the row
    // signal covers moving within the same result.
    connect(documents, &forms::QueryView::opened, this, [this] { refreshLines(); });
    connect(documents->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshLines(); });
    for (forms::QueryView* q : {documents, lines})
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_ChaKanClick(); });
    // Tabs are searched when they are entered, not all at once, so a tab left behind keeps its old
    // rows until it is chosen again.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) btnSearch1Click();
    });
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating) btnSearch1Click();
    });
    setF2Action([this] { btnSearch1Click(); });
    // Opened from the staff window too: the window checks its own right.
    setOwnRight(QStringLiteral("tjgl"), 3, QStringLiteral("业务员采购统计！"));
}

// Only remembers the code. The purchaser box is filled in onActivate, so the arguments have to
// arrive before the window is activated.
void TF_Ywycgtj::setFormArgs(const forms::FormArgs& args) { m_staffCode = args.key.toString(); }

reports::PurchaseFilter TF_Ywycgtj::filter() const {
    reports::PurchaseFilter f = criteria;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    // The code -1 marks the entry for all purchasers and becomes an empty name. Otherwise the
    // filter goes by the displayed name, not by the staff code. Whatever period or purchaser the
    // dialog left in criteria is overwritten here.
    f.handlerName = CurrentComboCode(comUser) == QLatin1String("-1") ? QString() : comUser->currentText();
    f.supplierText.clear();  // only a supplier picked in the dialog filters
    return f;
}

void TF_Ywycgtj::onActivate() {
    // Raised before the boxes and tabs are touched: filling the combo, choosing an entry or
    // returning to the first tab would otherwise each start a search with a half-set filter.
    m_activating = true;
    criteria = reports::PurchaseFilter{};
    resetPeriod(period);
    FillEmployeeCombo(comUser, QStringLiteral("u_cg"), QStringLiteral("所有业务员"));
    // Looked up only after the combo is filled. A code that is not in the list gives a negative
    // index and falls back to entry 0, all purchasers.
    const int staff = m_staffCode.isEmpty() ? -1 : FindComboItemByCode(comUser, m_staffCode);
    comUser->setCurrentIndex(staff >= 0 ? staff : 0);
    // Used once, so that a later showing without arguments starts on all purchasers again.
    m_staffCode.clear();
    cxPage->setCurrentIndex(0);
    // Purchase values, the documents' due and paid amounts too, follow the cost right.
    const bool cost = MayViewCostPrice;
    // The tax columns need both the tax setting and the cost right; with cs_hs off, a holder of
    // the cost right sees dj and zje but not je, tax, taxdj or taxje.
    const bool tax = IsTrue(cs_hs) && cost;
    // The amounts are passed in the cost group on purpose, so the sale right has no say in them.
    reports_ui::ApplyPriceRights(documents->grid(), {{"yfje", "sfje"}, {}, {}, {}});
    for (forms::QueryView* q : {docLines, lines}) {
        // Both grids carry the same figures under different names: dj in docLines is gl_dj in
        // lines. The prefix lets one pair of loops serve both, and a column renamed in one grid
        // must keep this pattern.
        const QString p = q == lines ? QStringLiteral("gl_") : QString();
        for (const char* c : {"dj", "zje"}) q->grid()->column(p + QLatin1String(c))->setVisible(cost);
        for (const char* c : {"tax", "taxdj", "je", "taxje"}) q->grid()->column(p + QLatin1String(c))->setVisible(tax);
    }
    summary->grid()->column(QStringLiteral("zje"))->setVisible(cost);
    for (const char* c : {"je", "taxje"}) summary->grid()->column(QString::fromLatin1(c))->setVisible(tax);
    // btn_PrinClick tests this enabled state, so the button also stores whether printing is
    // allowed.
    btn_Prin->setEnabled(cost);
    m_activating = false;
    btnSearch1Click();
}

void TF_Ywycgtj::btnSearch1Click() {
    // The list must follow the order in which the tabs were added, since the tab's index picks the
    // view. The export takes currentView(), so it depends on setCurrentView being called here.
    forms::QueryView* q = QVector<forms::QueryView*>{documents, lines, summary}[cxPage->currentIndex()];
    setCurrentView(q);
    q->open();
    q->grid()->setFocus();
}

void TF_Ywycgtj::refreshLines() {
    // With no document there is no number to ask for, so the lower grid is closed instead of left
    // showing the lines of an earlier result.
    if (!documents->hasRows()) {
        docLines->close();
        lblDoc->setText(QStringLiteral("单据的详细信息："));
        return;
    }
    lblDoc->setText(QStringLiteral("单据的详细信息：") + documents->value(QStringLiteral("djh")) + QStringLiteral("  ") +
                    documents->value(QStringLiteral("u_name")) + QStringLiteral("  ") +
                    documents->value(QStringLiteral("ghs_name")));
    docLines->open();
}

void TF_Ywycgtj::btn_Search1Click() {
    TF_Ywycgtj_Cx* d = ui::ensureForm(F_Ywycgtj_Cx);
    // A cancelled dialog leaves criteria, the purchaser box and the grids as they were.
    if (ui::showModal(d) != QDialog::Accepted) return;
    d->applyTo(criteria);
    // The dialog's purchaser stands in the window's box.
    const QString who = d->handlerName();
    // filter() takes the purchaser from the box, so the dialog's choice has to be copied there to
    // count. The flag keeps that change from searching, as the search below would then run twice.
    m_activating = true;
    // No name means entry 0, all purchasers. A name the box does not hold gives -1, and the box
    // then keeps its present choice.
    const int i = who.isEmpty() ? 0 : comUser->findText(who);
    if (i >= 0) comUser->setCurrentIndex(i);
    m_activating = false;
    btnSearch1Click();
}

void TF_Ywycgtj::btn_ChaKanClick() {
    QString no;
    // The goods summary matches neither test: a total belongs to no single document, so the number
    // stays empty and nothing opens.
    if (cxPage->currentIndex() == 0 && documents->hasRows()) no = documents->value(QStringLiteral("djh"));
    if (cxPage->currentIndex() == 1 && lines->hasRows()) no = lines->value(QStringLiteral("gl_djh"));
    const QString prefix = no.left(2).toUpper();
    // Only numbers beginning with CJ or CT are previewed, in upper or lower case. Ledger lines
    // with another prefix are passed over silently.
    if (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT")) forms::PreviewDocument(no, this);
}

void TF_Ywycgtj::btn_PrinClick() {
    if (!btn_Prin->isEnabled()) return;
    const reports::Period p = reports_ui::PeriodOf(period.from, period.to);
    const QStringList head{QStringLiteral("统计日期：") + p.from + QStringLiteral(" 至 ") + p.to};
    switch (cxPage->currentIndex()) {
    case 0:
        // Captions go by position and the list may stop early: 单号 renames djh, the first field,
        // and 仓库 renames ck_name, the seventh. ghs_name, the eighth, keeps the caption it has.
        printView(documents, reports_ui::CountedPrint(QStringLiteral("业务员采购单据表"), head,
                                                      {"djh", "rq", "u_name", "zflx", "yfje", "sfje", "ck_name", "ghs_name"},
                                                      {QStringLiteral("单号"), QString(), QString(), QString(), QString(),
                                                       QString(), QStringLiteral("仓库")},
                                                      {{"yfje", QStringLiteral("合计应付金额：")},
                                                       {"sfje", QStringLiteral("合计实付金额：")}}));
        return;
    case 1:
        // The print has its own choice and order of fields, independent of the grid: the tax
        // columns are left out and gl_zje is the amount that is summed.
        printView(lines, reports_ui::CountedPrint(QStringLiteral("业务员采购商品明细表"), head,
                                                  {"gl_djh", "gl_kdrq", "ghs_name", "g_sn", "g_name", "ck_name", "dw_name",
                                                   "gg_name", "color_name", "gl_dj", "gl_sl", "gl_zje", "u_name"},
                                                  {QString(), QString(), QStringLiteral("供货商"), QString(), QString(),
                                                   QStringLiteral("仓库")},
                                                  {{"gl_sl", QStringLiteral("数量合计：")},
                                                   {"gl_zje", QStringLiteral("金额合计：")}}));
        return;
    default:
        printView(summary, reports_ui::PurchaseSummaryPrint(head));
    }
}

#include "moc_ywycgtj.cpp"
