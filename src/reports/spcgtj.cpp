/*
 * Shows purchases of a period as document lines, totals per goods, totals per class, a chart of
 * the classes and a price comparison, one tab for each. filter() joins the search row with
 * criteria, the extra conditions that the search dialog writes through applyTo(), and the view
 * sources and the chart use it. btnSearch1Click() is the central step: it maps the current tab to
 * its view and reloads that one only, and activation, tab changes, F2 and the dialog lead there.
 * The tab positions 0 to 4 are used as plain numbers in several methods, so the order of the pages
 * must not change alone.
 */
#include "reports/spcgtj.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "masterdata/goodsclasspicker.h"
#include "masterdata/partypicker.h"
#include "platform/ui/chart.h"
#include "platform/ui/modal.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

TF_Spcgtj* F_Spcgtj = nullptr;
TF_Spcgtj_Cx* F_Spcgtj_Cx = nullptr;
TF_Ywycgtj_Cx* F_Ywycgtj_Cx = nullptr;
REGISTER_FORM(TF_Spcgtj, F_Spcgtj);

namespace {
using CgKind = forms::QueryFormBase::Kind;
}

// ------------------------------------------------------------ the dialog

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent)
    : TF_Spcgtj_Cx(parent, QStringLiteral("TF_Spcgtj_Cx"), QStringLiteral("经 办 人："), false) {}

// The same dialog with another caption for the handler row and, through the last argument, the
// additional document kind "付款单".
TF_Ywycgtj_Cx::TF_Ywycgtj_Cx(QWidget* parent)
    : TF_Spcgtj_Cx(parent, QStringLiteral("TF_Ywycgtj_Cx"), QStringLiteral("业 务 员："), true) {}

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent, const QString& name, const QString& handlerCaption, bool paymentKind)
    : ui::BaseDialog(parent) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("查找"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Takes the member pointer by reference, so the new combo is stored in comCk, comDj or comYg.
    auto combo = [this](QComboBox*& c, const char* name) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(220);
    };
    combo(comCk, "comCk");
    combo(comDj, "comDj");
    combo(comYg, "comYg");
    // applyTo() goes by the position of these entries, so new ones belong at the end.
    comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("退货单")});
    if (paymentKind) comDj->addItem(QStringLiteral("付款单"));
    tGhs = new QLineEdit(this);
    tGhs->setObjectName(QStringLiteral("tGhs"));
    tGhs->setMaxLength(64);
    form->addRow(QStringLiteral("仓        库："), comCk);
    form->addRow(QStringLiteral("单      据："), comDj);
    form->addRow(handlerCaption, comYg);
    form->addRow(QStringLiteral("供 货 商："), tGhs);
    v->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);
    ghsPicker = new masterdata::PartyPicker(this, PartyKind::Supplier, tGhs, QStringLiteral("pnlGhs"), false);
    ghsPicker->setPanelSize(QSize(420, 180));
    // Keeps the code for the filter and shows the name. setText() does not emit textEdited, so the
    // handler below does not clear the code that has just been stored.
    connect(ghsPicker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        m_supplier = code;
        tGhs->setText(name);
    });
    // Typing after a pick makes the stored code stale; it is dropped, and applyTo() then falls
    // back on the typed text.
    connect(tGhs, &QLineEdit::textEdited, this, [this] { m_supplier.clear(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    // Room for the supplier picker under its box.
    resize(440, 330);
}

// The dialog object is kept and shown again, so supplier, warehouse and handler are set up afresh
// at each showing and not in the constructor.
void TF_Spcgtj_Cx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void TF_Spcgtj_Cx::FormActivate() {
    m_supplier.clear();
    tGhs->clear();
    ghsPicker->hidePanel();
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(comYg, QStringLiteral("u_cg"), QStringLiteral("所有业务员"));
    if (comYg->count() > 0) comYg->setCurrentIndex(0);
}

// While the supplier panel is open, the button takes its current row and leaves the dialog open,
// so that the choice can be seen; the next press accepts the dialog.
void TF_Spcgtj_Cx::okPressed() {
    if (ghsPicker->isShown()) {
        ghsPicker->pickCurrent();
        return;
    }
    accept();
}

// The handler is filtered by the displayed name, not by code. The code -1 marks the entry for all
// handlers and becomes an empty name, so that the caption "所有业务员" is not taken for a person.
QString TF_Spcgtj_Cx::handlerName() const {
    return CurrentComboCode(comYg) == QLatin1String("-1") ? QString() : comYg->currentText();
}

// Writes the dialog's conditions into f and leaves period, keyword and class alone, which filter()
// sets itself. Supplier code and text exclude each other: after a pick the code is set and the
// text empty; with " abc " typed the code is empty and the text is "abc".
void TF_Spcgtj_Cx::applyTo(reports::PurchaseFilter& f) const {
    f.supplierCode = m_supplier;
    f.supplierText = m_supplier.isEmpty() ? tGhs->text().trimmed() : QString();
    f.handlerName = handlerName();
    const int kind = comDj->currentIndex();
    // Index 1 gives "cj" and index 2 gives "ct"; the first entry, for all documents, gives an
    // empty kind.
    f.docKind = kind == 1 ? QStringLiteral("cj") : kind == 2 ? QStringLiteral("ct") : QString();
    const QString ck = CurrentComboCode(comCk);
    f.warehouse = ck == QLatin1String("-1") ? QString() : ck;
}

// ------------------------------------------------------------ the window

TF_Spcgtj::TF_Spcgtj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spcgtj"), QStringLiteral("商品采购统计"), QSize(1000, 680)) {
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); });
    auto* row = reports_ui::PeriodRow(this, period.from, period.to, period.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearch1Click(); });
    row->addLayout(captioned(QStringLiteral("商品名称或编号："), tkey), 1);
    tsplb = new masterdata::GoodsClassBox(this, QStringLiteral("tsplb"));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb));
    rootLayout()->addLayout(row);
    addToolbar({{"btnSearch1", QStringLiteral("统计(F2)"), nullptr, [this] { btnSearch1Click(); }},
                {"btn_Search1", QStringLiteral("高级查找"), nullptr, [this] { btn_Search1Click(); }},
                {"btn_ChaKan", QStringLiteral("查看单据"), &btn_ChaKan, [this] { btn_ChaKanClick(); }},
                {"btn_Export", QStringLiteral("导出"), nullptr,
                 [this] {
                     // On the chart tab the current view is classes, so without this check the
                     // button would export the class table while the chart is showing.
                     if (cxPage->currentIndex() != 3) exportView(currentView(), QStringLiteral("商品采购统计"));
                 }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    // The pages are added in the order the tab numbers stand for: 0 lines, 1 summary, 2 classes, 3
    // chart, 4 prices.
    cxPage = reports_ui::Tabs(this, "cxPage");
    QWidget* t1 = reports_ui::AddPage(cxPage, "cxTab1", QStringLiteral("商品采购明细表"));
    lines = addView(static_cast<QVBoxLayout*>(t1->layout()), t1, QStringLiteral("cxGrid1"),
                    {{"gl_djh", QStringLiteral("单号"), 110},
                     {"gl_kdrq", QStringLiteral("日期"), 80},
                     {"ghsname", QStringLiteral("供货商"), 120},
                     {"g_sn", QStringLiteral("商品编号"), 75},
                     {"g_name", QStringLiteral("商品名称"), 130},
                     {"ckname", QStringLiteral("仓库"), 70},
                     {"dw_name", QStringLiteral("单位"), 40},
                     {"gl_dj", QStringLiteral("单价"), 65, CgKind::Price},
                     {"gl_sl", QStringLiteral("数量"), 60, CgKind::Qty, true},
                     {"gl_je", QStringLiteral("金额"), 75, CgKind::Amount, true},
                     {"gl_tax", QStringLiteral("税率"), 45},
                     {"gl_taxdj", QStringLiteral("含税单价"), 65, CgKind::Price},
                     {"gl_taxje", QStringLiteral("税额"), 65, CgKind::Amount, true},
                     {"gl_zje", QStringLiteral("总金额"), 80, CgKind::Amount, true},
                     {"gg_name", QStringLiteral("规格型号"), 70},
                     {"color_name", QStringLiteral("批准文号"), 90},
                     {"u_name", QStringLiteral("经办人"), 60}},
                    QStringLiteral("gl_djh"), QStringLiteral("合计数："));
    QWidget* t2 = reports_ui::AddPage(cxPage, "cxTab2", QStringLiteral("商品采购汇总表"));
    summary = addView(static_cast<QVBoxLayout*>(t2->layout()), t2, QStringLiteral("cxGrid2"),
                      {{"g_sn", QStringLiteral("商品编号"), 75},
                       {"gname", QStringLiteral("商品名称"), 150},
                       {"dwname", QStringLiteral("单位"), 40},
                       {"ggname", QStringLiteral("规格型号"), 70},
                       {"colorname", QStringLiteral("批准文号"), 90},
                       {"sl", QStringLiteral("数量"), 65, CgKind::Qty, true},
                       {"je", QStringLiteral("金额"), 80, CgKind::Amount, true},
                       {"taxje", QStringLiteral("税额"), 70, CgKind::Amount, true},
                       {"zje", QStringLiteral("总金额"), 85, CgKind::Amount, true},
                       {"ghsname", QStringLiteral("供货商名称"), 130}},
                      QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    QWidget* t3 = reports_ui::AddPage(cxPage, "cxTab3", QStringLiteral("商品采购分类统计表"));
    classes = addView(static_cast<QVBoxLayout*>(t3->layout()), t3, QStringLiteral("cxGrid3"),
                      {{"gcname", QStringLiteral("类别名称"), 160},
                       {"sl", QStringLiteral("采购数量"), 70, CgKind::Qty, true},
                       {"je", QStringLiteral("金额"), 85, CgKind::Amount, true},
                       {"taxje", QStringLiteral("税额"), 75, CgKind::Amount, true},
                       {"zje", QStringLiteral("总采购额"), 90, CgKind::Amount, true}},
                      QStringLiteral("gcname"));
    QWidget* t4 = reports_ui::AddPage(cxPage, "cxTab4", QStringLiteral("商品采购额分类图表显示"));
    auto* styles = new QHBoxLayout;
    rBar = reports_ui::Radio(t4, "rBar", QStringLiteral("柱状显示"));
    rPie = reports_ui::Radio(t4, "rPie", QStringLiteral("饼状显示"));
    styles->addWidget(rBar);
    styles->addWidget(rPie);
    styles->addStretch();
    static_cast<QVBoxLayout*>(t4->layout())->addLayout(styles);
    chart = new ui::SeriesChart(t4);
    chart->setObjectName(QStringLiteral("DBChart_Tjh"));
    static_cast<QVBoxLayout*>(t4->layout())->addWidget(chart, 1);
    QWidget* t5 = reports_ui::AddPage(cxPage, "cxTab5", QStringLiteral("商品进货比价"));
    prices = addView(static_cast<QVBoxLayout*>(t5->layout()), t5, QStringLiteral("cxGrid5"),
                     {{"g_sn", QStringLiteral("商品编号"), 75},
                      {"gname", QStringLiteral("商品名称"), 150},
                      {"ghsname", QStringLiteral("供货商名称"), 140},
                      {"dwname", QStringLiteral("单位"), 40},
                      {"ggname", QStringLiteral("规格型号"), 70},
                      {"colorname", QStringLiteral("批准文号"), 90},
                      {"dj", QStringLiteral("单价"), 70, CgKind::Price}},
                     QStringLiteral("g_sn"));
    rootLayout()->addWidget(cxPage, 1);

    // The four sources call filter() when they run, so the views follow the same controls and the
    // same dialog conditions, whichever tab was used to set them.
    lines->setSource([this] { return reports::PurchaseLines(filter()); });
    summary->setSource([this] { return reports::PurchaseSummary(filter()); });
    classes->setSource([this] { return reports::PurchaseByClass(filter()); });
    prices->setSource([this] { return reports::PurchasePriceComparison(filter()); });
    for (forms::QueryView* q : {lines, summary, classes, prices})
        addPopupMenu(q, {{"mnuExport", QStringLiteral("导出为Excel(&E)"), [this, q] { exportView(q, QStringLiteral("商品采购统计")); }}});
    connect(lines->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_ChaKanClick(); });
    // onActivate() itself goes back to the first tab. Without the flag that change would start a
    // search before the dates, the keyword and the class have been reset.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) btnSearch1Click();
    });
    connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { btnSearch1Click(); });
    // clicked comes from the user's choice, not from setChecked(), so onActivate() can preselect
    // the bars without drawing the chart.
    for (QRadioButton* r : {rBar, rPie}) connect(r, &QRadioButton::clicked, this, [this] { drawChart(); });
    setF2Action([this] { btnSearch1Click(); });
    // Opened from the business analysis too: the window checks its own right.
    setOwnRight(QStringLiteral("tjgl"), 2, QStringLiteral("商品采购统计！"));
}

// Starts from a copy of the dialog's conditions and overwrites period, keyword and class with the
// search row. criteria itself stays unchanged, so those conditions last until the dialog is
// accepted again or the window is activated.
reports::PurchaseFilter TF_Spcgtj::filter() const {
    reports::PurchaseFilter f = criteria;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    f.keyword = searchText(tkey);
    f.classCode = tsplb->code();
    return f;
}

// Drops the dialog conditions and resets the search row, then sets the columns by the current
// rights and searches once at the end, when everything is in place.
void TF_Spcgtj::onActivate() {
    m_activating = true;
    criteria = reports::PurchaseFilter{};
    cxPage->setCurrentIndex(0);
    resetPeriod(period);
    tkey->clear();
    tsplb->reset();
    rBar->setChecked(true);
    const bool cost = MayViewCostPrice;
    // Tax amounts need both the setting and the cost right; with either missing, the tax columns
    // and the amounts before tax are hidden, while the totals follow the cost right alone.
    const bool tax = IsTrue(cs_hs) && cost;
    reports_ui::ApplyPriceRights(lines->grid(), {{"gl_dj", "gl_zje"}, {}, {}, {}});
    for (const char* c : {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"}) lines->grid()->column(QString::fromLatin1(c))->setVisible(tax);
    summary->grid()->column(QStringLiteral("zje"))->setVisible(cost);
    classes->grid()->column(QStringLiteral("zje"))->setVisible(cost);
    prices->grid()->column(QStringLiteral("dj"))->setVisible(cost);
    for (forms::QueryView* q : {summary, classes})
        for (const char* c : {"je", "taxje"}) q->grid()->column(QString::fromLatin1(c))->setVisible(tax);
    btn_Prin->setEnabled(cost);
    m_activating = false;
    btnSearch1Click();
}

void TF_Spcgtj::btnSearch1Click() {
    const int tab = cxPage->currentIndex();
    // The list is indexed by tab and must have an entry for each of the five pages. classes stands
    // in it twice, because the chart on tab 3 is drawn from the same figures as the table on tab
    // 2.
    forms::QueryView* q = QVector<forms::QueryView*>{lines, summary, classes, classes, prices}[tab];
    setCurrentView(q);
    if (tab == 3)
        drawChart();
    else
        q->open();
}

// Refreshes the class view, then runs the same statement directly to get its rows as plain data
// for the chart. Label and value are appended together for each row, so the two lists stay equally
// long and in the order of the query.
void TF_Spcgtj::drawChart() {
    classes->open();
    const reports::Statement s = reports::PurchaseByClass(filter());
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : rs.rows) {
        labels << r.value(rs.fieldIndex(QStringLiteral("gcname"))).toString();
        values << r.value(rs.fieldIndex(QStringLiteral("zje"))).toDouble();
    }
    const reports::Period p = reports_ui::PeriodOf(period.from, period.to);
    chart->setTitle(QStringLiteral("分类采购额(") + p.from + QStringLiteral("至") + p.to + QLatin1Char(')'));
    chart->setValueTitle(QStringLiteral("采购额(元)"));
    chart->setLegendVisible(false);
    chart->setPieMarks(ui::PieMarks::LabelAndPercent);
    chart->setStyle(rPie->isChecked() ? ui::SeriesChart::Style::Pie : ui::SeriesChart::Style::Bars);
    chart->setPoints(labels, values);
}

// The dialog can be opened from the first two tabs only, but what it sets also applies to the
// others, since filter() starts from criteria. Cancelling leaves the earlier conditions as they
// are.
void TF_Spcgtj::btn_Search1Click() {
    if (cxPage->currentIndex() > 1) return;
    TF_Spcgtj_Cx* d = ui::ensureForm(F_Spcgtj_Cx);
    if (ui::showModal(d) == QDialog::Accepted) {
        d->applyTo(criteria);
        btnSearch1Click();
    }
}

// Also reached by a double click on a line. The first two characters of the number tell the kind,
// in either case: "cj" and "CJ" both open the preview, while a number with a prefix other than CJ
// or CT does nothing.
void TF_Spcgtj::btn_ChaKanClick() {
    if (cxPage->currentIndex() != 0 || !lines->hasRows()) return;
    const QString no = lines->value(QStringLiteral("gl_djh"));
    const QString prefix = no.left(2).toUpper();
    if (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT")) forms::PreviewDocument(no, this);
}

void TF_Spcgtj::btn_PrinClick() {
    // The printed lists contain prices and totals, so the button's state, set from the cost right
    // in onActivate(), also holds for calls that do not come from the button.
    if (!btn_Prin->isEnabled()) return;
    const reports::Period p = reports_ui::PeriodOf(period.from, period.to);
    const QStringList head{QStringLiteral("采购日期：") + p.from + QStringLiteral(" 至 ") + p.to};
    switch (cxPage->currentIndex()) {
    case 0:
        printView(lines, reports_ui::CountedPrint(QStringLiteral("商品采购统计"), head,
                                                  {"gl_djh", "gl_kdrq", "ghsname", "g_sn", "g_name", "ckname", "dw_name",
                                                   "gg_name", "color_name", "gl_dj", "gl_sl", "gl_zje", "u_name"},
                                                  {},
                                                  {{"gl_sl", QStringLiteral("数量合计：")},
                                                   {"gl_zje", QStringLiteral("金额合计：")}}));
        return;
    case 1:
        printView(summary, reports_ui::PurchaseSummaryPrint(head));
        return;
    // The braces give this case its own scope: p is the print description here and hides the
    // period p above, which head has already used.
    case 2: {
        forms::ListPrint p = reports_ui::CountedPrint(QStringLiteral("商品采购分类汇总表"), head, {"gcname", "sl", "zje"}, {},
                                                      {{"sl", QStringLiteral("总数量：")}, {"zje", QStringLiteral("总金额：")}});
        p.countCaption = QStringLiteral("共%1条记录");
        printView(classes, p);
        return;
    }
    default:
        return;  // the chart and the price comparison print nothing
    }
}

#include "moc_spcgtj.cpp"
