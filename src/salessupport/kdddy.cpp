/*
 * Lists courier waybills over a period, row by row or totalled, and edits, saves and prints a
 * single one. The list form turns its filter widgets into a criteria value, has a statement built
 * from it and reloads whichever of its two grids is shown. It opens the waybill dialog with a mode
 * and a key; these must arrive before the dialog is shown, because showing it is what loads the
 * fields. The dialog gathers its fields into one Waybill value for both saving and printing. Both
 * forms print through one shared query, which a scope guard closes afterwards.
 */
#include "salessupport/kdddy.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "salessupport/kdgs.h"
#include "services/core/context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Kdddy* F_Kdddy = nullptr;
TF_Kdddy_Sele* F_Kdddy_Sele = nullptr;
REGISTER_FORM(TF_Kdddy, F_Kdddy);
REGISTER_FORM(TF_Kdddy_Sele, F_Kdddy_Sele);

namespace {

using KdddyKind = forms::QueryFormBase::Kind;
// Used in both directions: the dialog writes a waybill's date with it and parses it back with it,
// so 2024-03-05 survives the round trip. The period bounds of the list use it too.
const QString kKdddyDate = QStringLiteral("yyyy-MM-dd");

// Opens the waybill of that id on the print query, as its template reads it.
db::Query* openWaybillToPrint(qint64 id) {
    // The query belongs to the data module, so the caller must not delete it. Whatever it held
    // from an earlier print is closed before the connection and the statement change.
    db::Query* q = F_DataModule->Q_GoodsPrin();
    const salessupport::Statement s = waybills::WaybillToPrint(id);
    q->close();
    q->setConnection(MainDb());
    q->open(s.sql, s.params);
    return q;
}

// Closes the shared print query at the end of the scope, on whichever path the scope is left.
// Declare it before the query is opened and keep it alive for as long as the report reads rows.
struct KdddyPrintQuery {
    ~KdddyPrintQuery() { F_DataModule->Q_GoodsPrin()->close(); }
};

}  // namespace

// ------------------------------------------------------------------ the list

TF_Kdddy::TF_Kdddy(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Kdddy"), QStringLiteral("快递单打印"), QSize(1000, 640)) {
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDele", QStringLiteral("删除"), &btnDele, [this] { btnDeleClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                {"btnChaKan", QStringLiteral("查看单据"), &btnChaKan, [this] { btnChaKanClick(); }},
                {"btnDesign", QStringLiteral("表单设计"), &btnDesign, [this] { btnDesignClick(); }},
                stretch(),
                {"btnSearch2", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearch2Click(); }},
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}});
    auto* row = new QHBoxLayout;
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearch2Click(); });
    row->addLayout(captioned(QStringLiteral("快递单相关信息："), tkey), 2);
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch2Click(); });
    row->addWidget(new QLabel(QStringLiteral("寄件日期："), this));
    row->addWidget(period.from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(period.to);
    row->addWidget(period.presets);
    comKdgs = new QComboBox(this);
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    comKdgs->setMinimumWidth(120);
    row->addLayout(captioned(QStringLiteral("快递公司："), comKdgs));
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    // Set before the toggled signal is connected further down, so this first check does not start
    // a search.
    rDjb->setChecked(true);
    row->addWidget(rDjb);
    row->addWidget(rHzb);
    rootLayout()->addLayout(row);

    m_views = new QStackedWidget(this);
    auto* page1 = new QWidget;
    auto* v1 = new QVBoxLayout(page1);
    v1->setContentsMargins(0, 0, 0, 0);
    using K = KdddyKind;
    waybills = addView(v1, page1, QStringLiteral("cxGrid1"),
                       {{QStringLiteral("kg_name"), QStringLiteral("快递公司"), 90},
                        {QStringLiteral("kd_dh"), QStringLiteral("快递单号"), 110},
                        {QStringLiteral("kd_rq"), QStringLiteral("寄件日期"), 80},
                        {QStringLiteral("kd_zl"), QStringLiteral("重量"), 60, K::Qty},
                        {QStringLiteral("kd_je"), QStringLiteral("金额"), 70, K::Amount, true},
                        {QStringLiteral("kd_sjr"), QStringLiteral("收件人"), 70},
                        {QStringLiteral("kd_dest"), QStringLiteral("目的地"), 70},
                        {QStringLiteral("kd_dwmc2"), QStringLiteral("收件单位"), 120},
                        {QStringLiteral("kd_tele2"), QStringLiteral("收件电话"), 100},
                        {QStringLiteral("kd_mobile2"), QStringLiteral("收件人手机"), 100},
                        {QStringLiteral("kd_address2"), QStringLiteral("收件人地址"), 160},
                        {QStringLiteral("kd_jjr"), QStringLiteral("寄件人"), 70},
                        {QStringLiteral("kd_src"), QStringLiteral("始发地"), 70},
                        {QStringLiteral("kd_dwmc"), QStringLiteral("单位名称"), 120},
                        {QStringLiteral("kd_tele"), QStringLiteral("寄件电话"), 100},
                        {QStringLiteral("kd_mobile"), QStringLiteral("寄件人手机"), 100},
                        {QStringLiteral("kd_address"), QStringLiteral("寄件地址"), 160},
                        {QStringLiteral("kd_zip"), QStringLiteral("寄件邮编"), 60},
                        {QStringLiteral("kd_zip2"), QStringLiteral("收件邮编"), 60},
                        {QStringLiteral("kd_note"), QStringLiteral("备注"), 120},
                        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}},
                       QStringLiteral("kg_name"));
    waybills->setLayoutName(QStringLiteral("TF_Kdddy_1"));
    // The source is a lambda so that the criteria are read when the view asks for its statement; a
    // filter changed later counts without setting the source again.
    waybills->setSource([this] {
        const salessupport::Statement s = waybills::WaybillList(criteria());
        return forms::QuerySource{s.sql, s.params};
    });
    auto* page2 = new QWidget;
    auto* v2 = new QVBoxLayout(page2);
    v2->setContentsMargins(0, 0, 0, 0);
    summary = addView(v2, page2, QStringLiteral("cxGrid2"),
                      {{QStringLiteral("kg_name"), QStringLiteral("快递公司"), 120},
                       {QStringLiteral("kd_dwmc2"), QStringLiteral("客户名称"), 200},
                       {QStringLiteral("djsl"), QStringLiteral("快递数量"), 80, K::Qty, true},
                       {QStringLiteral("yfje"), QStringLiteral("运费金额"), 90, K::Amount, true}},
                      QStringLiteral("kg_name"));
    summary->setLayoutName(QStringLiteral("TF_Kdddy_2"));
    // Takes the same criteria as the waybill grid, so both views cover the same period, search
    // text and company.
    summary->setSource([this] {
        const salessupport::Statement s = waybills::WaybillSummary(criteria());
        return forms::QuerySource{s.sql, s.params};
    });
    m_views->addWidget(page1);
    m_views->addWidget(page2);
    rootLayout()->addWidget(m_views, 1);
    setCurrentView(waybills);
    setF2Action([this] { btnSearch2Click(); });

    connect(comKdgs, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // One connection is enough: the two buttons exclude each other, so a switch either way toggles
    // rDjb once, while connecting both would search twice. Qt has already updated rHzb when this
    // fires, so summaryShown() gives the new state.
    connect(rDjb, &QRadioButton::toggled, this, [this] {
        m_views->setCurrentIndex(summaryShown() ? 1 : 0);
        setCurrentView(summaryShown() ? summary : waybills);
        btnSearch2Click();
    });
    // The handler serves both grids, but btnModiClick returns at once in the summary, so a double
    // click on a total row does nothing.
    for (forms::QueryView* v : {waybills, summary})
        connect(v->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
}

// The radio button is the one place that holds which view is active; the toolbar handlers ask here
// instead of looking at the stacked widget.
bool TF_Kdddy::summaryShown() const { return rHzb->isChecked(); }

waybills::Criteria TF_Kdddy::criteria() const {
    waybills::Criteria c;
    c.from = period.from->date().toString(kKdddyDate);
    c.to = period.to->date().toString(kKdddyDate);
    c.key = searchText(tkey);
    const QString company = CurrentComboCode(comKdgs);
    // With the code -1 the company keeps the value a fresh Criteria has; another code narrows the
    // list to that company. In the dialog's combo the same -1 marks the entry "增加新公司.....", so the
    // two uses must be kept apart.
    if (company != QLatin1String("-1")) c.company = company;
    return c;
}

void TF_Kdddy::onActivate() {
    {
        // Filling the combo and resetting the buttons would otherwise fire their handlers and
        // search with filters that are only half reset. The single search at the end replaces
        // them.
        const QSignalBlocker a(comKdgs), b(rDjb), c(rHzb);
        FillCodedCombo(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), QStringLiteral("kg_sn"),
                       QStringLiteral("id"), QStringLiteral("所有快递公司"));
        comKdgs->setCurrentIndex(0);
        rDjb->setChecked(true);
    }
    // The toggled handler was blocked above, so the page and the current view are put back to the
    // waybills by hand.
    m_views->setCurrentIndex(0);
    setCurrentView(waybills);
    const QDate today = os::Clock::today();
    // The default period is one month back up to today. Where the earlier month is shorter, Qt
    // takes its last day: on 2024-03-31 the period starts at 2024-02-29.
    period.from->setDate(today.addMonths(-1));
    period.to->setDate(today);
    tkey->clear();
    btnSearch2Click();
}

void TF_Kdddy::btnSearch2Click() { (summaryShown() ? summary : waybills)->open(); }

void TF_Kdddy::btnAddClick() {
    if (summaryShown()) return;
    // The key is an empty string because a waybill added from the list belongs to no document. The
    // dialog accepts after a successful save, so a cancelled entry leaves the list as it is.
    if (forms::OpenForm(QStringLiteral("TF_Kdddy_Sele"), QStringLiteral("快递单信息设置"), {},
                        {QStringLiteral("kdddy_add"), QString()}) == QDialog::Accepted)
        btnSearch2Click();
}

void TF_Kdddy::btnModiClick() {
    if (summaryShown() || !waybills->hasRows()) return;
    // The id is read before the dialog runs and used twice: as the key of the waybill to edit and,
    // after a save, to reopen the list on that id.
    const qint64 id = waybills->value(QStringLiteral("id")).toLongLong();
    if (forms::OpenForm(QStringLiteral("TF_Kdddy_Sele"), QStringLiteral("快递单信息设置"), {},
                        {QStringLiteral("kdddy_modi"), id}) == QDialog::Accepted)
        waybills->open(QStringLiteral("id"), id);
}

void TF_Kdddy::btnDeleClick() {
    if (summaryShown() || !waybills->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前信息吗！"))) return;
    // The id comes from the current row, read after the question is answered. A refusal shows its
    // message, and the list is reloaded in either case, so it shows what the table holds now.
    const Outcome o = waybills::DeleteWaybill(waybills->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
}

void TF_Kdddy::btnExportClick() {
    forms::QueryView* v = summaryShown() ? summary : waybills;
    exportView(v, summaryShown() ? QStringLiteral("快递单汇总表") : QStringLiteral("快递单"));
}

void TF_Kdddy::btnChaKanClick() {
    if (summaryShown() || !waybills->hasRows()) return;
    // The template is chosen by the company code of the current row and loaded first: when that
    // fails, the method ends before the shared query is touched.
    report::Report r;
    if (!LoadWaybillTemplate(r, waybills->value(QStringLiteral("kg_sn")))) return;
    // Declared ahead of the opening call, so the query stays open until showPreview returns and is
    // closed right after.
    KdddyPrintQuery closeAfter;
    r.setDataset(QStringLiteral("frxDBDataset1"), openWaybillToPrint(waybills->value(QStringLiteral("id")).toLongLong()));
    r.showPreview(this);
}

// Print templates are looked up by company code, so designing one starts from the companies' form
// and not from a waybill.
void TF_Kdddy::btnDesignClick() { forms::OpenForm(QStringLiteral("TF_Kdgs"), QStringLiteral("快递公司管理")); }

// ------------------------------------------------------------------ one waybill

TF_Kdddy_Sele::TF_Kdddy_Sele(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Kdddy_Sele"));
    setWindowTitle(QStringLiteral("快递单信息设置"));
    auto* root = new QVBoxLayout(this);
    auto edit = [this](QWidget* host, const char* name, int length) {
        QLineEdit* e = forms::MakeLineEdit(host, QString::fromLatin1(name), length);
        return e;
    };

    auto* info = new QGroupBox(QStringLiteral("快递信息"), this);
    auto* ig = new QGridLayout(info);
    comKdgs = new QComboBox(info);
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    comKdgs->setMinimumWidth(140);
    dateKd = new QDateEdit(info);
    dateKd->setObjectName(QStringLiteral("dateKd"));
    dateKd->setCalendarPopup(true);
    dateKd->setDisplayFormat(kKdddyDate);
    tdh = edit(info, "tdh", 32);
    tzl = edit(info, "tzl", 12);
    tje = edit(info, "tje", 12);
    tzl->setAlignment(Qt::AlignRight);
    tje->setAlignment(Qt::AlignRight);
    ig->addWidget(new QLabel(QStringLiteral("快递公司："), info), 0, 0);
    ig->addWidget(comKdgs, 0, 1);
    ig->addWidget(new QLabel(QStringLiteral("日期："), info), 0, 2);
    ig->addWidget(dateKd, 0, 3);
    ig->addWidget(new QLabel(QStringLiteral("快递单号："), info), 0, 4);
    ig->addWidget(tdh, 0, 5);
    ig->addWidget(new QLabel(QStringLiteral("重量："), info), 1, 0);
    ig->addWidget(tzl, 1, 1);
    ig->addWidget(new QLabel(QStringLiteral("运费："), info), 1, 2);
    ig->addWidget(tje, 1, 3);
    ig->setColumnStretch(5, 1);
    root->addWidget(info);

    auto* people = new QHBoxLayout;
    // Builds the sender's and the receiver's box from one layout. The pointers come in by
    // reference, so the new edits land directly in the dialog's members. It returns the grid
    // because the receiver's box gets one more button in column 2, beside the name.
    auto group = [&](const QString& title, QLineEdit*& who, const char* whoName, const QString& whoCaption,
                     QLineEdit*& place, const char* placeName, const QString& placeCaption, QLineEdit*& company,
                     const char* companyName, QLineEdit*& address, const char* addressName, const QString& addressCaption,
                     QLineEdit*& phone, const char* phoneName, QLineEdit*& mobile, const char* mobileName, QLineEdit*& zip,
                     const char* zipName, const QString& zipCaption) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        who = edit(box, whoName, 32);
        place = edit(box, placeName, 32);
        company = edit(box, companyName, 64);
        address = edit(box, addressName, 200);
        phone = edit(box, phoneName, 32);
        mobile = edit(box, mobileName, 32);
        zip = edit(box, zipName, 6);
        // Must stay below the assignments above: the array copies the pointers, so built any
        // earlier it would put unset ones into the grid.
        const std::pair<QString, QLineEdit*> rows[] = {{whoCaption, who},
                                                       {placeCaption, place},
                                                       {QStringLiteral("单位名称："), company},
                                                       {addressCaption, address},
                                                       {QStringLiteral("联系电话*："), phone},
                                                       {QStringLiteral("手机号码："), mobile},
                                                       {zipCaption, zip}};
        int r = 0;
        for (const auto& [caption, field] : rows) {
            g->addWidget(new QLabel(caption, box), r, 0);
            g->addWidget(field, r++, 1);
        }
        people->addWidget(box, 1);
        return g;
    };
    group(QStringLiteral("寄件人信息"), tjjr, "tjjr", QStringLiteral("寄件人*："), tsrc, "tsrc", QStringLiteral("始发地："),
          tdwmc, "tdwmc", taddress, "taddress", QStringLiteral("寄件地址*："), ttele, "ttele", tmobile, "tmobile", tzip,
          "tzip", QStringLiteral("寄件邮编："));
    QGridLayout* receiverGrid =
        group(QStringLiteral("收件人信息"), tsjr, "tsjr", QStringLiteral("收件人*："), tdest, "tdest",
              QStringLiteral("目的地："), tdwmc2, "tdwmc2", taddress2, "taddress2", QStringLiteral("收件地址*："), ttele2,
              "ttele2", tmobile2, "tmobile2", tzip2, "tzip2", QStringLiteral("收件邮编："));
    // The recent receivers' button beside the receiver.
    btnSjr = forms::MakeButton(this, QStringLiteral("btnSjr"), QStringLiteral("…"), 28);
    btnSjr->setFixedWidth(30);
    btnSjr->setToolTip(QStringLiteral("最近的收件人"));
    receiverGrid->addWidget(btnSjr, 0, 2);
    root->addLayout(people, 1);

    auto* noteRow = new QHBoxLayout;
    tnote = edit(this, "tnote", 200);
    noteRow->addWidget(new QLabel(QStringLiteral("备注："), this));
    noteRow->addWidget(tnote, 1);
    root->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    btnKh = forms::MakeButton(this, QStringLiteral("btnKh"), QStringLiteral("选择客户作为收件人"), 140);
    chkPrintSetup = new QCheckBox(QStringLiteral("显示打印设置"), this);
    chkPrintSetup->setObjectName(QStringLiteral("chkPrintSetup"));
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    buttons->addWidget(btnKh);
    buttons->addWidget(chkPrintSetup);
    buttons->addStretch();
    buttons->addWidget(btnPrin);
    forms::AddDialogButtons(this, buttons, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);

    receivers = new forms::PickerPanel(this, QStringLiteral("pnlSjr"));
    receivers->setColumns({{QStringLiteral("kd_sjr"), QStringLiteral("收件人"), 80},
                           {QStringLiteral("kd_dest"), QStringLiteral("目的地"), 80},
                           {QStringLiteral("kd_dwmc2"), QStringLiteral("收件单位"), 140},
                           {QStringLiteral("kd_address2"), QStringLiteral("收件人地址"), 180},
                           {QStringLiteral("kd_tele2"), QStringLiteral("收件电话"), 100},
                           {QStringLiteral("kd_mobile2"), QStringLiteral("收件人手机"), 100}});
    // The picked signal hands over the rid of the chosen row, and the handler finds the row again
    // by it. The statement must therefore return rid, and also kd_zip2, which the handler reads
    // although no column shows it.
    receivers->setKeyFields(QStringLiteral("rid"), QStringLiteral("kd_sjr"));
    receivers->setSearchFields({QStringLiteral("kd_sjr"), QStringLiteral("kd_dwmc2"), QStringLiteral("kd_tele2"),
                                QStringLiteral("kd_mobile2"), QStringLiteral("kd_address2")});
    receivers->attachEdit(tsjr);
    receivers->setPanelSize(QSize(720, 260));

    customers = new forms::PickerPanel(this, QStringLiteral("pnlKh"));
    customers->setColumns({{QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
                           {QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70},
                           {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
                           {QStringLiteral("kh_address"), QStringLiteral("联系地址"), 180},
                           {QStringLiteral("kt_name"), QStringLiteral("客户类型"), 80},
                           {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80}});
    // The customer code is the key given to the picked handler, which locates the row by it; the
    // name is only the text that goes with it.
    customers->setKeyFields(QStringLiteral("kh_sn"), QStringLiteral("kh_name"));
    customers->setSearchFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                                QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")});
    // A customer whose kh_forbid is null counts as in use, since coalesce turns it into 0. The
    // left join keeps customers without a matching type; they appear with an empty type name.
    customers->setStatement(QStringLiteral("select k.id, k.kh_sn, k.kh_name, k.kh_jm, k.kh_lxr, k.kh_tele, k.kh_address, "
                                           "t.kt_name, k.z_name from jxc_khxx k left join jxc_khtype t on t.kt_sn=k.kt_sn "
                                           "where coalesce(k.kh_forbid,0)=0 order by k.id"));
    customers->setSearchIndexKey(QStringLiteral("kh_sn"));
    customers->addSearchBox(QStringLiteral("查找客户(F2)："), QStringLiteral("tFindKh"));
    customers->setPanelSize(QSize(760, 280));

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    // The statement is built afresh at each click before the panel opens, in addition to the one
    // FormActivate sets when the dialog is shown.
    connect(btnSjr, &QPushButton::clicked, this, [this] {
        const salessupport::Statement s = waybills::RecentReceivers();
        receivers->setStatement(s.sql, s.params);
        receivers->popup();
    });
    // The panel is opened before its search box gets the focus, so the user can type at once.
    connect(btnKh, &QPushButton::clicked, this, [this] {
        customers->popup();
        customers->searchBox()->setFocus();
    });
    connect(receivers, &forms::PickerPanel::picked, this, [this](const QString& key) {
        db::Query* q = receivers->query();
        // A key that is no longer in the result leaves the fields as they are. Otherwise the whole
        // receiver is replaced, and a value that is blank in the row blanks its edit too, so
        // details of two receivers never mix.
        if (!q->locate(QStringLiteral("rid"), key)) return;
        auto f = [q](const char* name) { return q->field(QLatin1String(name)).asString(); };
        tsjr->setText(f("kd_sjr"));
        tdest->setText(f("kd_dest"));
        tdwmc2->setText(f("kd_dwmc2"));
        taddress2->setText(f("kd_address2"));
        ttele2->setText(f("kd_tele2"));
        tmobile2->setText(f("kd_mobile2"));
        tzip2->setText(f("kd_zip2"));
    });
    // Maps a customer to the receiver's box: contact person to receiver, area name to destination,
    // customer name to company.
    connect(customers, &forms::PickerPanel::picked, this, [this](const QString& key) {
        db::Query* q = customers->query();
        if (!q->locate(QStringLiteral("kh_sn"), key)) return;
        auto f = [q](const char* name) { return q->field(QLatin1String(name)).asString(); };
        tsjr->setText(f("kh_lxr"));
        tdest->setText(f("z_name"));
        tdwmc2->setText(f("kh_name"));
        taddress2->setText(f("kh_address"));
        ttele2->setText(f("kh_tele"));
        // The statement brings a single telephone number per customer, so it fills both the phone
        // and the mobile field.
        tmobile2->setText(f("kh_tele"));
        // The statement has no postcode, so the one of the receiver shown before is cleared
        // instead of staying beside a new address.
        tzip2->clear();
    });
    connect(comKdgs, &QComboBox::currentIndexChanged, this, [this] { companyChosen(); });
    resize(860, 520);
}

// The meaning of the key depends on the mode: a waybill id for "kdddy_modi", otherwise the
// document the waybill is for, which may be empty. Both members are reset first, so nothing of the
// previous call remains when the dialog is used again.
void TF_Kdddy_Sele::setFormArgs(const forms::FormArgs& args) {
    m_mode = args.mode;
    m_document.clear();
    m_id = 0;
    if (m_mode == QLatin1String("kdddy_modi")) m_id = args.key.toLongLong();
    else m_document = args.key.toString();
}

// Gives the id of the waybill saved since the dialog was shown, or an invalid QVariant when
// nothing was saved; callers can test isValid().
QVariant TF_Kdddy_Sele::formResult() const { return m_saved ? QVariant(m_saved) : QVariant(); }

void TF_Kdddy_Sele::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would throw away what the user has typed.
    if (!e->spontaneous()) FormActivate();
}

void TF_Kdddy_Sele::fillCompanies(const QString& select) {
    // The old flag is kept and put back, not simply cleared: FormActivate comes through here with
    // the flag already set and needs it to stay set until it is done. While it is set,
    // companyChosen ignores the index changes made here.
    const bool was = m_loading;
    m_loading = true;
    FillCodedCombo(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), QStringLiteral("kg_sn"), QStringLiteral("id"));
    AddComboItem(comKdgs, QStringLiteral("增加新公司....."), QStringLiteral("-1"));
    const int at = select.isEmpty() ? -1 : FindComboItemByCode(comKdgs, select);
    // A code that is found is selected; an empty or unknown one falls to entry 0. With two
    // companies the combo counts 3 entries and entry 0 is the first company. With none it counts
    // 1, the entry for adding, so -1 selects nothing and that entry is not taken for a company.
    comKdgs->setCurrentIndex(at >= 0 ? at : (comKdgs->count() > 1 ? 0 : -1));
    m_loading = was;
}

void TF_Kdddy_Sele::companyChosen() {
    // Reacts only to the entry "增加新公司.....". A real company needs no action, because waybill()
    // reads the combo when it is asked. With nothing selected the code is the empty default, which
    // does not match either.
    if (m_loading || CurrentComboCode(comKdgs, QString()) != QLatin1String("-1")) return;
    // "增加新公司.....": the companies' list; the one chosen there is taken.
    {
        // Takes the selection off the add entry while the companies' form is open. The blocker
        // keeps this change from calling the handler again.
        const QSignalBlocker quiet(comKdgs);
        comKdgs->setCurrentIndex(-1);
    }
    QString chosen;
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Kdgs"), QStringLiteral("快递公司管理"), {}, {}, &result);
    // The companies' form returns a name, while the combo works with codes, so the code is looked
    // up. Of several companies with the same name the one with the lowest id is taken; no match
    // gives an empty string.
    if (result.isValid())
        chosen = MainDb()
                     ->select(QStringLiteral("select kg_sn from jxc_kdgs where kg_name=? order by id limit 1"),
                              {result.toString()})
                     .rows.value(0)
                     .value(0)
                     .toString();
    // The combo is refilled even when nothing was chosen, since companies may have been added or
    // changed in that form.
    fillCompanies(chosen);
    // fillCompanies has just fallen back to the first company for the empty code. That is undone
    // here, so that backing out of the companies' form does not quietly pick a company.
    if (chosen.isEmpty()) {
        const QSignalBlocker quiet(comKdgs);
        comKdgs->setCurrentIndex(-1);
    }
}

// Puts every field of the value into the dialog, blank ones included, so nothing of the waybill
// shown before remains. The combo is refilled as well, and the company's code is selected in it.
void TF_Kdddy_Sele::showWaybill(const waybills::Waybill& w) {
    fillCompanies(w.company);
    // A date that is empty or not in the yyyy-MM-dd form becomes today.
    dateKd->setDate(QDate::fromString(w.date, kKdddyDate).isValid() ? QDate::fromString(w.date, kKdddyDate)
                                                                    : os::Clock::today());
    tdh->setText(w.number);
    tzl->setText(w.weight);
    tje->setText(w.freight);
    tjjr->setText(w.sender);
    tsrc->setText(w.origin);
    tdwmc->setText(w.senderCompany);
    taddress->setText(w.senderAddress);
    ttele->setText(w.senderPhone);
    tmobile->setText(w.senderMobile);
    tzip->setText(w.senderZip);
    tsjr->setText(w.receiver);
    tdest->setText(w.destination);
    tdwmc2->setText(w.receiverCompany);
    taddress2->setText(w.receiverAddress);
    ttele2->setText(w.receiverPhone);
    tmobile2->setText(w.receiverMobile);
    tzip2->setText(w.receiverZip);
    tnote->setText(w.note);
}

// Loads the dialog at each showing, since the same dialog may be shown again for another waybill.
// m_loading covers the whole method, so filling the combo cannot open the companies' form. m_saved
// is cleared so that formResult() does not report an earlier save.
void TF_Kdddy_Sele::FormActivate() {
    m_loading = true;
    m_saved = 0;
    receivers->hidePanel();
    customers->hidePanel();
    const salessupport::Statement s = waybills::RecentReceivers();
    receivers->setStatement(s.sql, s.params);
    // A document's waybill is changed, not made twice.
    if (m_mode != QLatin1String("kdddy_modi")) m_id = waybills::WaybillOfDocument(m_document);
    waybills::Waybill w;
    // An id alone is not enough: when the row cannot be read, the dialog goes on as for a new
    // waybill and drops the id, so that the save does not aim at it.
    if (m_id != 0 && waybills::ReadWaybill(m_id, &w)) {
        showWaybill(w);
    } else {
        m_id = 0;
        // A new waybill: the shop as sender (the sender's name, origin and
        // postcode stay as the dialog showed them last), the receiver from
        // the sale when there is one.
        w.sender = tjjr->text();
        // These edits are read before showWaybill overwrites them; this is how the sender's
        // details carry over from the last showing.
        w.origin = tsrc->text();
        w.senderZip = tzip->text();
        w.senderCompany = c_name;
        w.senderAddress = c_address;
        w.senderPhone = c_tele;
        // The shop has one telephone number here, which serves as phone and mobile alike.
        w.senderMobile = c_tele;
        w.date = os::Clock::today().toString(kKdddyDate);
        w.weight = QStringLiteral("0");
        w.freight = QStringLiteral("0");
        // Runs after the defaults are set, so what the sale provides is laid over them and not the
        // other way round.
        waybills::ProposeFromSale(m_document, &w);
        showWaybill(w);
        // A new waybill starts on the first company listed, whatever company code the value
        // carries by now.
        fillCompanies({});
    }
    m_loading = false;
    tdh->setFocus();
}

// Reads the dialog back into a value, the counterpart of showWaybill. The texts go out as typed,
// without trimming or number checks, which are left to the callers and the service functions.
waybills::Waybill TF_Kdddy_Sele::waybill() const {
    waybills::Waybill w;
    const QString code = CurrentComboCode(comKdgs, QString());
    // The add entry is no company, so its code goes out as empty, just as when nothing is
    // selected.
    w.company = code == QLatin1String("-1") ? QString() : code;
    w.date = dateKd->date().toString(kKdddyDate);
    w.number = tdh->text();
    w.weight = tzl->text();
    w.freight = tje->text();
    w.sender = tjjr->text();
    w.origin = tsrc->text();
    w.senderCompany = tdwmc->text();
    w.senderAddress = taddress->text();
    w.senderPhone = ttele->text();
    w.senderMobile = tmobile->text();
    w.senderZip = tzip->text();
    w.receiver = tsjr->text();
    w.destination = tdest->text();
    w.receiverCompany = tdwmc2->text();
    w.receiverAddress = taddress2->text();
    w.receiverPhone = ttele2->text();
    w.receiverMobile = tmobile2->text();
    w.receiverZip = tzip2->text();
    w.note = tnote->text();
    w.document = m_document;
    return w;
}

// Writes the fields to the row m_id, or to a new one when it is 0. On success m_id takes the id
// that was written, which btnPrinClick needs to open that same row. A refusal shows its message
// and leaves both ids unchanged, and the callers then keep the dialog open.
bool TF_Kdddy_Sele::save() {
    qint64 id = 0;
    const Outcome o = waybills::SaveWaybill(waybill(), m_id, &id);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_id = id;
    m_saved = id;
    return true;
}

// While a picker panel is open the save does nothing, so a key meant for the panel cannot store a
// half-filled waybill. The result tells whether the waybill was saved and the dialog accepted.
bool TF_Kdddy_Sele::btnSaveClick() {
    if (receivers->isShown() || customers->isShown()) return false;
    if (!save()) return false;
    accept();
    return true;
}

// Printing also saves. The order is required fields, check, template, save, print, and a failure
// at any step before the print returns false with the dialog still open and its fields untouched.
bool TF_Kdddy_Sele::btnPrinClick() {
    const waybills::Waybill w = waybill();
    // Without the six required fields the print does nothing.
    for (const QString* f : {&w.sender, &w.senderAddress, &w.senderPhone, &w.receiver, &w.receiverAddress, &w.receiverPhone})
        if (f->trimmed().isEmpty()) return false;
    // Checked ahead of the template and the save, so the user sees the reason for a refusal before
    // anything is loaded or written.
    if (const Outcome o = waybills::CheckWaybill(w); !o.ok()) {
        ShowOutcome(o);
        return false;
    }
    // The template first: nothing is saved for a print that cannot happen.
    report::Report r;
    if (!LoadWaybillTemplate(r, w.company)) return false;
    if (!save()) return false;
    {
        // The waybill this save wrote, never another operator's newer one.
        KdddyPrintQuery closeAfter;
        // m_id was set by the save just above, also for a new waybill. The inner block ends after
        // printing, so the shared query is closed before the dialog accepts.
        r.setDataset(QStringLiteral("frxDBDataset1"), openWaybillToPrint(m_id));
        documents::PrintReport(r, chkPrintSetup->isChecked() ? documents::PrintOutput::PrinterDialog
                                                             : documents::PrintOutput::Printer);
    }
    accept();
    return true;
}

#include "moc_kdddy.cpp"
