/*
 * Extends the kit's document window for purchase plans with a page that lists audited plans above
 * the lines of the current one. The constructor builds the page and its supplier popup;
 * resetExtras sets dates, warehouses and rights. Page change, period preset, Enter, supplier
 * choice and unauditing all lead to btnSearch3Click, which reopens m_audited and calls setCgsp to
 * reopen m_auditedLines. View and unaudit act on the current record of m_audited, which setCgsp
 * moves to the grid's row. Saving, printing and the pending list plug into the base class through
 * overrides.
 */
#include "purchasing/cgplan.h"

#include "masterdata/partypicker.h"

#include "documents/docprint.h"
#include "documents/headerchange.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "data/dbo.h"
#include "forms/combos.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "documents/headerchange.h"
#include "purchasing/purchasekinds.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/purchasing/purchaseplan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cgplan* F_Cgplan = nullptr;
REGISTER_FORM(TF_Cgplan, F_Cgplan);

using documents::Column;
using documents::Columns;
using documents::Format;
using documents::Shown;

namespace {

using Sum = ui::Summary;

// The fields are given by position, with the summary last, so a column that wants one must spell
// out format and visibility too. The names must exist in the select of btnSearch3Click: the cp_
// columns come from the plan header, ghs_name, ck_name and u_name from its joins.
Columns auditedColumns() {
    return {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 130, Format::Text, Shown::Always, {}, Sum::Count},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110},
        {QStringLiteral("cp_rq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("ck_name"), QStringLiteral("入库仓库"), 80},
        {QStringLiteral("cp_yfje"), QStringLiteral("计划金额"), 80, Format::Amount, Shown::CostPrice, {}, Sum::Sum},
        {QStringLiteral("cp_checker"), QStringLiteral("审核人"), 60},
        {QStringLiteral("cp_chkrq"), QStringLiteral("审核时间"), 80},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("cp_note"), QStringLiteral("备注"), 120},
    };
}

// Fed by the select in setCgsp. The amount before tax, rate, taxed price and tax share the tax
// rule, while the total cp_zje follows the cost price rule, so the total can remain when the tax
// columns are hidden.
Columns auditedLineColumns() {
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, Sum::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("g_yjlx"), QStringLiteral("剂型"), 60},
        {QStringLiteral("cp_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, {}, Sum::Sum},
        {QStringLiteral("cp_dj"), QStringLiteral("单价"), 70, Format::Price, Shown::CostPrice},
        {QStringLiteral("cp_dzl"), QStringLiteral("折扣"), 56, Format::Rate, Shown::Discount},
        {QStringLiteral("cp_je"), QStringLiteral("金额"), 80, Format::Amount, Shown::Tax, {}, Sum::Sum},
        {QStringLiteral("cp_tax"), QStringLiteral("税率"), 56, Format::Rate, Shown::Tax},
        {QStringLiteral("cp_taxdj"), QStringLiteral("含税单价"), 70, Format::Price, Shown::Tax},
        {QStringLiteral("cp_taxje"), QStringLiteral("税额"), 70, Format::Amount, Shown::Tax, {}, Sum::Sum},
        {QStringLiteral("cp_zje"), QStringLiteral("总金额"), 80, Format::Amount, Shown::CostPrice, {}, Sum::Sum},
    };
}

// Both resetExtras and btnSearch3Click ask this, and they must agree: one limits the warehouses
// offered, the other the plans found. The administrator role is exempt even with the setting on.
bool restrictedWarehouses() { return cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode; }

// "全部供货商" and "当前供货商" stand for no supplier filter.
QString supplierFilter(const QLineEdit* e) {
    // An empty or blank box also comes out as an empty string, which the search takes as no
    // filter.
    const QString t = SanitizeInput(e->text().trimmed());
    return t == QStringLiteral("全部供货商") || t == QStringLiteral("当前供货商") ? QString() : t;
}

// The literal gives escape '\', which has to agree with the escape character in the patterns of
// LikeContainsPattern.
const QString kLike = QStringLiteral(" like ? escape '\\'");

}  // namespace

// The two queries start without a connection; btnSearch3Click and setCgsp give them MainDb() just
// before opening.
TF_Cgplan::TF_Cgplan(QWidget* parent)
    : documents::DocumentForm(parent, PurchasePlanKind(), QStringLiteral("TF_Cgplan")),
      m_audited(nullptr, QStringLiteral("Q_Cgd")), m_auditedLines(nullptr, QStringLiteral("Q_Cgsp2")) {
    btn_Date->setText(QStringLiteral("更改日期"));
    btn_Lxdy->hide();
    // The page comes first: the popup hangs on tGhs3 and looks for the row layout that holds it,
    // both made by buildAuditedPage.
    buildAuditedPage();
    buildSupplierPopups();
    // The list is read again each time the page comes to the front, so a plan audited since the
    // last look can appear.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) btnSearch3Click();
    });
}

void TF_Cgplan::buildAuditedPage() {
    cxTab3 = new QWidget;
    // The page has to land at index 2, after the base class's pages, because addPressed,
    // btnSearch3Click and the page-change handler test for that number.
    cxPage->addTab(cxTab3, QStringLiteral("采购计划"));
    auto* v = new QVBoxLayout(cxTab3);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询时间："), cxTab3));
    tDate1 = new QDateEdit(cxTab3);
    tDate1->setObjectName(QStringLiteral("tDate1"));
    ui::SetupDateEdit(tDate1);
    tDate2 = new QDateEdit(cxTab3);
    tDate2->setObjectName(QStringLiteral("tDate2"));
    ui::SetupDateEdit(tDate2);
    btnPeriod = new ui::PeriodPresetButton(cxTab3);
    // The preset works on both date boxes and then searches, so no separate press of the search
    // button is needed.
    btnPeriod->setTarget(tDate1, tDate2, [this] { btnSearch3Click(); });
    search->addWidget(tDate1);
    search->addWidget(new QLabel(QStringLiteral("至"), cxTab3));
    search->addWidget(tDate2);
    search->addWidget(btnPeriod);
    search->addWidget(new QLabel(QStringLiteral("收货仓库："), cxTab3));
    comCk3 = new QComboBox(cxTab3);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    comCk3->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comCk3->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);  // "所有仓库" shown whole
    search->addWidget(comCk3, 1);
    search->addWidget(new QLabel(QStringLiteral("单据号："), cxTab3));
    tDjh3 = forms::MakeLineEdit(cxTab3, QStringLiteral("tDjh3"), 16);
    forms::RefuseSearchKeyChars(tDjh3);
    search->addWidget(tDjh3, 1);
    search->addWidget(new QLabel(QStringLiteral("供货商名称："), cxTab3));
    tGhs3 = forms::MakeLineEdit(cxTab3, QStringLiteral("tGhs3"), 32);
    forms::RefuseSearchKeyChars(tGhs3);
    search->addWidget(tGhs3, 1);
    btnSearch3 = forms::MakeButton(cxTab3, QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"));
    search->addWidget(btnSearch3);
    v->addLayout(search);

    auto* buttons = new QHBoxLayout;
    btn_ChaKan3 = forms::MakeButton(cxTab3, QStringLiteral("btn_ChaKan3"), QStringLiteral("查看单据"));
    btn_Prin3 = forms::MakeButton(cxTab3, QStringLiteral("btn_Prin3"), QStringLiteral("打印"));
    btn_Export3 = forms::MakeButton(cxTab3, QStringLiteral("btn_Export3"), QStringLiteral("导出"));
    btn_Qxsh = forms::MakeButton(cxTab3, QStringLiteral("btn_Qxsh"), QStringLiteral("取消审核"));
    auto* exit3 = forms::MakeButton(cxTab3, QStringLiteral("btn_Exit3"), QStringLiteral("退出"));
    for (QPushButton* b : {btn_ChaKan3, btn_Prin3, btn_Export3, btn_Qxsh}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit3);
    v->addLayout(buttons);

    auto* split = new QSplitter(Qt::Vertical, cxTab3);
    cxGrid4 = new ui::DataGrid(split);
    cxGrid4->setObjectName(QStringLiteral("cxGrid4"));
    setupGrid(cxGrid4, auditedColumns(), false);
    // Attached while still closed; each search reopens this same object, so the grid is connected
    // once.
    cxGrid4->setQuery(&m_audited);
    auto* linesBox = new QWidget(split);
    auto* lv = new QVBoxLayout(linesBox);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("单据的详细信息："), linesBox));
    lblDetail = new QLabel(linesBox);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    head->addWidget(lblDetail, 1);
    lv->addLayout(head);
    cxGrid5 = new ui::DataGrid(linesBox);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    setupGrid(cxGrid5, auditedLineColumns(), false);
    cxGrid5->setQuery(&m_auditedLines);
    lv->addWidget(cxGrid5, 1);
    split->addWidget(cxGrid4);
    split->addWidget(linesBox);
    v->addWidget(split, 1);

    connect(btnSearch3, &QPushButton::clicked, this, &TF_Cgplan::btnSearch3Click);
    connect(tDjh3, &QLineEdit::returnPressed, this, &TF_Cgplan::btnSearch3Click);
    connect(tGhs3, &QLineEdit::returnPressed, this, &TF_Cgplan::btnSearch3Click);
    // The lines below follow the row. btnSearch3Click also calls setCgsp itself, so the lines are
    // right even if reopening the list does not report a row change.
    connect(cxGrid4, &ui::DataGrid::currentRowChanged, this, [this] { setCgsp(); });
    connect(cxGrid4, &ui::DataGrid::rowDoubleClicked, this, &TF_Cgplan::btn_ChaKan3Click);
    connect(btn_ChaKan3, &QPushButton::clicked, this, &TF_Cgplan::btn_ChaKan3Click);
    connect(btn_Prin3, &QPushButton::clicked, this, [this] {
        // Before the first search, or when it found nothing, there is no list to print.
        if (!m_audited.active() || m_audited.isEmpty()) return;
        documents::PrintGridList(cxGrid4, QStringLiteral("采购订货单"), this);
    });
    // clicked carries a bool, which does not fit the QString parameter, so the lambda calls the
    // method with its default name.
    connect(btn_Export3, &QPushButton::clicked, this, [this] { btn_Export3Click(); });
    connect(btn_Qxsh, &QPushButton::clicked, this, &TF_Cgplan::btn_QxshClick);
    connect(exit3, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

// Both helpers take the edit box as a parameter and know nothing of the page, so another supplier
// box needs only two more calls like those at the end.
void TF_Cgplan::buildSupplierPopups() {
    // The "…" button beside each supplier box.
    auto besides = [](QLineEdit* edit, const QString& name) {
        auto* button = forms::MakeButton(edit->parentWidget(), name, QStringLiteral("…"), 28);
        button->setFixedWidth(30);
        // A widget does not know which nested layout holds it, so every row under the parent is
        // asked. indexOf gives -1 in the wrong rows; in the right one the button goes in just
        // after the box.
        for (QObject* o : edit->parentWidget()->findChildren<QHBoxLayout*>()) {
            auto* row = static_cast<QHBoxLayout*>(o);
            const int at = row->indexOf(edit);
            if (at >= 0) {
                row->insertWidget(at + 1, button);
                break;
            }
        }
        return button;
    };
    auto popup = [this](QLineEdit* edit, QPushButton* button, QCheckBox*& all, const QString& name,
                        std::function<void()> search) {
        auto* panel = new masterdata::PartyPicker(this, PartyKind::Supplier, edit, name, false);
        // Writes the caption that supplierFilter reads as no filter, then searches. The caption
        // here and the one compared there must stay the same text.
        all = panel->addCheck(name + QStringLiteral("All"), QStringLiteral("查询全部供货商"), [panel, edit, search] {
            panel->hidePanel();
            edit->setText(QStringLiteral("全部供货商"));
            search();
        });
        QCheckBox* check = all;
        connect(button, &QPushButton::clicked, this, [panel, check] {
            // Opening the panel to choose one supplier takes back an earlier tick for all of them.
            check->setChecked(false);
            panel->popup();
        });
        // textEdited fires for typing but not for setText, so the tick that writes the caption
        // into the box does not clear itself here.
        connect(edit, &QLineEdit::textEdited, this, [check] { check->setChecked(false); });
        connect(panel, &forms::PickerPanel::picked, this, [search] { search(); });
        return panel;
    };
    btnGhs3 = besides(tGhs3, QStringLiteral("btnGhs3"));
    pnlGhs3 = popup(tGhs3, btnGhs3, chkGhsAll3, QStringLiteral("pnlGhs3"), [this] { btnSearch3Click(); });
}

// Brings the audited page back to its starting state: the current month up to date, a fresh
// warehouse list and the operator's rights. It does not search; that waits for the page to be
// shown or a search to be asked for.
void TF_Cgplan::resetExtras() {
    const ui::DateRange month = ui::CurrentMonthToDate();
    tDate1->setDate(month.from);
    tDate2->setDate(month.to);
    // A restricted operator is offered only the warehouses of OperatorWarehouseWhere and no entry
    // for all of them; others get that entry as well.
    if (restrictedWarehouses()) {
        FillCodedComboWhere(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                            QStringLiteral("id"), OperatorWarehouseWhere());
    } else {
        FillCodedCombo(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), QStringLiteral("所有仓库"));
    }
    if (comCk3->count() > 0) comCk3->setCurrentIndex(0);
    cxPage->setTabVisible(1, MayAuditPurchasePlans());
    // btn_QxshClick tests this enabled state again, so the right also holds when the method is
    // called without a click.
    btn_Qxsh->setEnabled(MayUnauditPurchasePlans());
    documents::ShowGridColumns(cxGrid4, auditedColumns());
    documents::ShowGridColumns(cxGrid5, auditedLineColumns());
}

// On the audited page the add command repeats the search; on the other pages it keeps the base
// class's meaning.
void TF_Cgplan::addPressed() {
    if (cxPage->currentIndex() == 2) btnSearch3Click();
    else documents::DocumentForm::addPressed();
}

TF_Cgplan::SaveResult TF_Cgplan::saveEntry() {
    PlanHeader h;
    // A proposal only: the number the plan really got comes back in r.saved.number, and that is
    // the one returned to the base class.
    h.proposedNo = number();
    h.date = dateText();
    h.supplier = partyCode();
    h.warehouse = warehouseCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    // A combo without a selection has index -1, which is stored as 0, the first settlement.
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.account = comKmmc->currentText();
    const PlanSaveResult r = SavePurchasePlan(h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

QMap<QString, QString> TF_Cgplan::entryPrintVariables() const {
    QMap<QString, QString> v = documents::DocumentForm::entryPrintVariables();
    // Replaces any yf of the base class with the amount due on this entry, written in Chinese
    // capital numerals. It is first rounded to two decimals as text, so 12.5 goes in as 12.50.
    v[QStringLiteral("yf")] = MoneyToChineseUpper(FormatFloat(QStringLiteral("0.00"), EntryDue(kind().code, number())));
    return v;
}

// Lists the plans not yet audited; a null cp_status counts as 0. Left joins keep a plan in the
// list when its supplier, warehouse or handler record is missing.
void TF_Cgplan::openPendingList(const QString& party, const QString& key, bool descending) {
    QVariantList p;
    QString sql = QStringLiteral(
        "select h.*, g.ghs_name, c.ck_name, u.u_name from jxc_cgplan h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where coalesce(h.cp_status,0)=0");
    // Extends the statement and its values together, so it must run while the text still ends in
    // the where clause, before the order by is added.
    appendPendingFilters(sql, p, party, key, QStringLiteral("gl_djh"), QStringLiteral("cp_note"));
    // Newest first unless the order combo asks for dates in sequence.
    sql += descending || comOrder->currentIndex() < 0 ? QStringLiteral(" order by h.id desc")
                                                      : QStringLiteral(" order by h.cp_rq, h.id");
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

// ---------------------------------------------------------------- audited page

qint64 TF_Cgplan::currentAuditedId() const {
    // 0 stands for no current plan, whether the list was never opened, is empty or has no current
    // record. Callers test for 0 before reading fields.
    if (!m_audited.active() || m_audited.isEmpty() || m_audited.recNo() < 0) return 0;
    return m_audited.field(QStringLiteral("id")).asInteger();
}

// Builds the statement piece by piece. Each question mark needs its value added to p in the same
// order: with every filter in use that is two dates, one warehouse, one number and three supplier
// patterns, seven in all.
void TF_Cgplan::btnSearch3Click() {
    QVariantList p;
    QString sql = QStringLiteral(
        "select h.*, g.ghs_name, c.ck_name, u.u_name from jxc_cgplan h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where h.cp_status=1 "
        "and h.cp_rq>=? and h.cp_rq<=?");
    p << ui::PeriodFromText(tDate1->date()) << ui::PeriodToText(tDate2->date());
    const QString wh = comCk3->currentIndex() >= 0 ? GetComboItemCode(comCk3, comCk3->currentIndex()) : QString();
    // An empty code or -1 means that no single warehouse is chosen.
    if (!wh.isEmpty() && wh != QLatin1String("-1")) {
        sql += QStringLiteral(" and h.ck_sn=?");
        // Without a chosen warehouse a restricted operator still sees only plans whose warehouse
        // lists his code in ck_asn. A missing warehouse record counts as an empty text, so such a
        // plan drops out. With a chosen one the limit lies in the combo, which resetExtras filled
        // with his warehouses.
        p << wh;
    } else if (restrictedWarehouses()) {
        sql += QStringLiteral(" and instr(coalesce(c.ck_asn,''), ?) > 0");
        p << CurrentOperatorCode;
    }
    const QString no = SanitizeInput(tDjh3->text().trimmed());
    if (!no.isEmpty()) {
        sql += QStringLiteral(" and h.gl_djh") + kLike;
        p << LikeContainsPattern(no);
    }
    const QString party = supplierFilter(tGhs3);
    if (!party.isEmpty()) {
        // arg puts the like clause in at all three places, so the one typed text is bound three
        // times: against name, g.ghs_jm and code.
        sql += QStringLiteral(" and (g.ghs_name%1 or g.ghs_jm%1 or h.ghs_sn%1)").arg(kLike);
        const QString pattern = LikeContainsPattern(party);
        p << pattern << pattern << pattern;
    }
    sql += QStringLiteral(" order by h.id desc");
    m_audited.setConnection(MainDb());
    m_audited.open(sql, p);
    setCgsp();
    // Only when the page is in front, so a search run from elsewhere does not pull the focus away.
    if (cxPage->currentIndex() == 2) cxGrid4->setFocus();
}

void TF_Cgplan::setCgsp() {
    if (currentAuditedId() == 0) {
        // With no current plan the old lines must go too, or they would seem to belong to the
        // empty list above.
        lblDetail->clear();
        m_auditedLines.close();
        return;
    }
    const int row = cxGrid4->currentRow();
    // Puts the query on the row selected in the grid before its fields are read, so that number,
    // warehouse and lines come from the same plan.
    if (row >= 0) m_audited.moveTo(row);
    const QString no = m_audited.field(QStringLiteral("gl_djh")).asString();
    lblDetail->setText(no + QStringLiteral(" ") + m_audited.field(QStringLiteral("ck_name")).asString());
    m_auditedLines.setConnection(MainDb());
    m_auditedLines.open(QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_yjlx from jxc_cgplansp l "
                                       "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
                        {no});
}

void TF_Cgplan::btn_QxshClick() {
    const qint64 id = currentAuditedId();
    if (id == 0 || !btn_Qxsh->isEnabled()) return;
    const QString no = m_audited.field(QStringLiteral("gl_djh")).asString();
    // One line with cp_sele or cp_sele2 set to 1 is enough to refuse; nulls count as 0. The test
    // comes before the question, so the operator is not asked to confirm something that would then
    // be turned down.
    if (!MainDb()
             ->select(QStringLiteral("select 1 from jxc_cgplansp where gl_djh=? and (coalesce(cp_sele,0)=1 or "
                                     "coalesce(cp_sele2,0)=1) limit 1"),
                      {no})
             .rows.isEmpty()) {
        ui::Info(QStringLiteral("该计划已经有进货信息，不能取消审核！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？"))) return;
    const Outcome o = UnauditPurchasePlan(id);
    if (!o.ok()) ShowOutcome(o);
    // Runs after a failure as well, so the list shows what the database now holds.
    btnSearch3Click();
}

void TF_Cgplan::btn_ChaKan3Click() {
    const qint64 id = currentAuditedId();
    if (id == 0) return;
    // Viewing a plan means its print preview, looked up by document number; the id only tells
    // whether there is a current plan.
    documents::PrintDocument(kind(), m_audited.field(QStringLiteral("gl_djh")).asString(),
                             documents::PrintOutput::Preview);
}

void TF_Cgplan::btn_Export3Click(const QString& given) { exportGrid(cxGrid4, QStringLiteral("采购计划"), given); }

// ---------------------------------------------------------------- re-dating

bool ChangePlanDate(documents::DocTarget& t) {
    // A plan keeps its number on another day.
    return documents::ChangeDocumentDate(t, [](const documents::DocTarget& d, const QString& date, QString* no) {
        *no = d.number;
        // The plan is found by its header id, and the outcome goes back through ChangeDocumentDate
        // to the caller.
        return RedatePurchasePlan(d.headerId, date);
    });
}

#include "moc_cgplan.cpp"
