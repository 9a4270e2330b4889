/*
 * Shows everything about one supplier, customer or salesman in a single window: master data, sums,
 * audited documents with their lines, a remark and a contact log or diary. PartyOverviewForm does
 * the work for all three, steered by m_who and the Spec that each final class passes in. Picking a
 * party in the chooser runs chooseParty(), which sets m_code, rereads the document list and then
 * computes the sums; that order matters, since both depend on m_code. The log page is read only
 * when its tab is opened. Log entries are edited in ContactLogEditor dialogs, after which the page
 * is read again.
 */
#include "masterdata/overview.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/rowstore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>

TF_GhsZhgl* F_GhsZhgl = nullptr;
TF_Khzhgl* F_Khzhgl = nullptr;
TF_Ywygl* F_Ywygl = nullptr;
TF_Ghslx_Add* F_Ghslx_Add = nullptr;
TF_Ghslx_Modi* F_Ghslx_Modi = nullptr;
TF_Khlx_Add* F_Khlx_Add = nullptr;
TF_Khlx_Modi* F_Khlx_Modi = nullptr;
TF_Ywyrz_Add* F_Ywyrz_Add = nullptr;
TF_Ywyrz_Modi* F_Ywyrz_Modi = nullptr;
REGISTER_FORM(TF_GhsZhgl, F_GhsZhgl);
REGISTER_FORM(TF_Khzhgl, F_Khzhgl);
REGISTER_FORM(TF_Ywygl, F_Ywygl);
REGISTER_FORM(TF_Ghslx_Add, F_Ghslx_Add);
REGISTER_FORM(TF_Ghslx_Modi, F_Ghslx_Modi);
REGISTER_FORM(TF_Khlx_Add, F_Khlx_Add);
REGISTER_FORM(TF_Khlx_Modi, F_Khlx_Modi);
REGISTER_FORM(TF_Ywyrz_Add, F_Ywyrz_Add);
REGISTER_FORM(TF_Ywyrz_Modi, F_Ywyrz_Modi);

namespace {

using Who = PartyOverviewForm::Who;

const QString kOverviewMoney = QStringLiteral("0.00");

// One kind of document of an overview: its header table, number, amounts,
// status, party column and caption.
struct DocKind {
    const char* table;
    const char* number;
    const char* due;
    const char* paid;
    const char* status;
    const char* party;
    const char* caption;
    int order;
};

const DocKind kPurchase = {"jxc_jhd", "j_sn", "j_yfje", "j_sfje", "j_status", "ghs_sn", "进货单", 1};
const DocKind kPurchaseReturn = {"jxc_thd", "gl_djh", "th_yfje", "th_sfje", "th_status", "ghs_sn", "退货单", 2};
const DocKind kSale = {"jxc_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "ls_status", "kh_sn", "销售单", 1};
const DocKind kSaleReturn = {"jxc_xsthd", "gl_djh", "th_yfje", "th_sfje", "th_status", "kh_sn", "退货单", 2};

// The audited documents of the kind whose `ownerColumn` holds the bound
// code, with their handler's and warehouse's names (outer joins: a deleted
// handler or warehouse hides no document), scoped to the operator's
// warehouses when operators are bound to them.
QString docSelect(const DocKind& k, const QString& caption, int order, const QString& ownerColumn, QVariantList& params,
                  const QString& code) {
    // Table and column names cannot be bound, so they are put into the text, while the party code
    // stays a bound value. The first arg() fills %1 to %4, the next takes %5 and the last %6 to
    // %8. For kPurchase the end reads "from jxc_jhd d ... where d.j_status = 1 and d.ghs_sn = ?".
    QString sql = QStringLiteral("select d.%1 as djh, d.%2 as yfje, d.%3 as sfje, '%4' as djlx, u.u_name, c.ck_name, "
                                 "%5 as xh, d.id as did from %6 d left join jxc_user u on u.u_sn = d.u_sn "
                                 "left join jxc_ckxx c on c.ck_sn = d.ck_sn where d.%7 = 1 and d.%8 = ?")
                      .arg(QLatin1String(k.number), QLatin1String(k.due), QLatin1String(k.paid), caption)
                      .arg(order)
                      .arg(QLatin1String(k.table), QLatin1String(k.status), ownerColumn);
    // Values are appended in the order of the question marks: the party code first, then the
    // operator code if the warehouse condition below is added. The caller joins several of these
    // statements over one shared list, so a new condition must append its value at the same place.
    params << code;
    // The restriction applies only when cs_cgyh is "1", and role 100001 is exempt from it. A
    // warehouse qualifies when its ck_asn contains the operator code followed by a comma.
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != QLatin1String("100001")) {
        sql += QStringLiteral(" and d.ck_sn in (select ck_sn from jxc_ckxx where instr(ck_asn, ?) > 0)");
        params << CurrentOperatorCode + QLatin1Char(',');
    }
    return sql;
}

// "#.##": no trailing zeros, "0" for zero.
QString figure(double v) {
    // Traced: 12.5 gives "12.50" and then "12.5"; 100 gives "100.00", then "100." and "100". The
    // loop stops at the decimal point, so the zeros of the whole part survive. A tiny negative
    // such as -0.001 rounds to "-0.00", is cut to "-0" and comes back as "0".
    QString s = QString::number(v, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString figureOrEmpty(const QString& stored) {
    // An empty text is what a null sum turns into. It reads "0.00", whereas a stored zero passes
    // through figure() and reads "0".
    return stored.trimmed().isEmpty() ? QStringLiteral("0.00") : figure(stored.toDouble());
}

// Stands in for a figure the operator has no right to see.
const QString kOverviewHidden = QStringLiteral("***");

}  // namespace

// ------------------------------------------------------------ log dialogs

ContactLogEditor::ContactLogEditor(QWidget* parent, ContactLog log, const QString& objectName, const QString& title)
    : EditFormBase(parent, objectName, title, title,
                   log == ContactLog::Supplier   ? QStringLiteral("jxc_ghslx")
                   : log == ContactLog::Customer ? QStringLiteral("jxc_khlx")
                                                 : QStringLiteral("jxc_ywyrz")),
      m_log(log) {
    // A salesman's diary belongs to the employee who is the owner, so it has no contact person:
    // comUser stays null, and the later methods test it before use. The diary also has its own
    // column names, rz_ in place of lx_.
    const bool diary = log == ContactLog::Salesman;
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    rootLayout()->addLayout(g);
    tdate = new QDateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    int r = 0;
    if (!diary) {
        comUser = new QComboBox(this);
        comUser->setObjectName(QStringLiteral("comUser"));
        addField(g, r++, 0, QStringLiteral("联系人："), comUser);
    }
    addField(g, r++, 0, diary ? QStringLiteral("日志日期：") : QStringLiteral("联系时间："), tdate);
    tnote = new QTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    // The remark is stored through toPlainText(), so formatting pasted in would be lost on saving;
    // it is refused at once.
    tnote->setAcceptRichText(false);
    auto* caption = new QLabel(diary ? QStringLiteral("日志内容：") : QStringLiteral("联系内容："), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    g->addWidget(caption, r, 0);
    g->addWidget(tnote, r++, 1);
    addOkCancelRow();

    forms::Binding& b = binding();
    b.bind(tdate, diary ? QStringLiteral("rz_rq") : QStringLiteral("lx_rq"), forms::FieldKind::Date);
    b.bind(tnote, diary ? QStringLiteral("rz_note") : QStringLiteral("lx_note"), forms::FieldKind::Text)
        .required(diary ? QStringLiteral("日志内容必须填写！") : QStringLiteral("联系内容必须填写！"));
    // Bound only when the combo exists, which leaves the diary dialog with two bound fields, date
    // and text.
    if (comUser) b.bind(comUser, QStringLiteral("u_sn"), forms::FieldKind::Code);
    resize(460, 320);
}

void ContactLogEditor::onActivate() {
    // Filled anew on activation, so that changes among the employees show up. Only those with u_jy
    // equal to 0 and a name that is not empty are offered.
    if (comUser)
        FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                            QStringLiteral("id"),
                            SqlWhere{{QStringLiteral("u_jy"), QStringLiteral("="), 0},
                                     {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
}

void ContactLogEditor::onLoaded() {
    // A new entry starts with today's date and the first employee, or with no selection when the
    // combo is empty. These presets would count as edits, so markClean() follows them. When
    // modifying, the loaded values are left alone.
    if (!isModi()) {
        tdate->setDate(os::Clock::today());
        if (comUser) comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        binding().markClean();
    }
    tnote->setFocus();
}

void ContactLogEditor::okPressed() {
    if (!checkBinding()) return;
    ContactLogEntry e;
    // An id of 0 marks a new entry; a change carries the key of the row that was loaded.
    e.id = isModi() ? key().toLongLong() : 0;
    e.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    e.note = tnote->toPlainText();
    e.employeeCode = comUser && comUser->currentIndex() >= 0 ? GetComboItemCode(comUser, comUser->currentIndex())
                                                             : QString();
    // The owner is no field of the dialog. It comes from setOwner(), which the opener has to call
    // before openEditor(), because the same dialog object serves one party after another.
    e.ownerCode = m_owner;
    const Outcome o = SaveContactLogEntry(m_log, e);
    // A refused save keeps the dialog open with what was typed; finishSave() runs only after
    // success.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    finishSave(isModi() ? key() : QVariant(ExecScalar(QStringLiteral("select max(id) from ") + table()).toLongLong()));
}

TF_Ghslx_Add::TF_Ghslx_Add(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Supplier, QStringLiteral("F_Ghslx_Add"), QStringLiteral("供货商联系记录")) {}
TF_Ghslx_Modi::TF_Ghslx_Modi(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Supplier, QStringLiteral("F_Ghslx_Modi"), QStringLiteral("供货商联系记录")) {}
TF_Khlx_Add::TF_Khlx_Add(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Customer, QStringLiteral("F_Khlx_Add"), QStringLiteral("客户联系记录")) {}
TF_Khlx_Modi::TF_Khlx_Modi(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Customer, QStringLiteral("F_Khlx_Modi"), QStringLiteral("客户联系记录")) {}
TF_Ywyrz_Add::TF_Ywyrz_Add(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Salesman, QStringLiteral("F_Ywyrz_Add"), QStringLiteral("业务员日志")) {}
TF_Ywyrz_Modi::TF_Ywyrz_Modi(QWidget* parent)
    : ContactLogEditor(parent, ContactLog::Salesman, QStringLiteral("F_Ywyrz_Modi"), QStringLiteral("业务员日志")) {}

// ------------------------------------------------------------- the form

PartyOverviewForm::PartyOverviewForm(QWidget* parent, const Spec& spec)
    : ListFormBase(parent, spec.formName, spec.title, {1000, 660}), m_spec(spec), m_who(spec.who) {
    // The top bar.
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { chooser->popup(tkey->text().trimmed()); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(spec.keyCaption, this));
    top->addWidget(tkey, 1);
    // The actions read m_spec and not the parameter spec: they run long after the constructor has
    // returned, when the temporary that the final class passed in no longer exists. The same goes
    // for chooser, which is created only at the end of this constructor and is looked up when a
    // button is pressed.
    addTools(top, {{"btnSearch", QStringLiteral("查询"), &btnSearch, [this] { chooser->popup(tkey->text().trimmed()); }},
                   spacing(16),
                   {"btnRegister", spec.registerCaption, &btnRegister,
                    [this] { openWithParty(m_spec.registerForm, m_spec.registerFormCaption); }},
                   {"btnAccounts", spec.accountsCaption, &btnAccounts, [this] { openAccounts(); }},
                   exitTool(&btnExit)});
    rootLayout()->addLayout(top);

    // The information panel: captions and values, four to a row.
    auto* box = new QGroupBox(this);
    auto* ig = new QGridLayout(box);
    // Four caption and value pairs share a row, so pair i sits in row i / 4 at columns (i % 4) * 2
    // and the one after. The sixth pair, i = 5, lands in row 1, columns 2 and 3. Only the value
    // columns stretch. The order of the captions counts: chooseParty() fills the first four from
    // the master record, and showFigures() fills the rest by index.
    for (int i = 0; i < spec.infoCaptions.size(); ++i) {
        auto* c = new QLabel(spec.infoCaptions[i], box);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* v = new QLabel(box);
        v->setObjectName(QStringLiteral("lInfo%1").arg(i + 1));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ig->addWidget(c, i / 4, (i % 4) * 2);
        ig->addWidget(v, i / 4, (i % 4) * 2 + 1);
        ig->setColumnStretch((i % 4) * 2 + 1, 1);
        info << v;
    }
    rootLayout()->addWidget(box);

    // The documents and their lines.
    addGrid({{QStringLiteral("djh"), QStringLiteral("单据号"), 130},
             {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
             {QStringLiteral("yfje"), QStringLiteral("应付金额"), 90, kOverviewMoney},
             {QStringLiteral("sfje"), QStringLiteral("实付金额"), 90, kOverviewMoney},
             {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
             {QStringLiteral("djlx"), QStringLiteral("单据类型"), 70}},
            QStringLiteral("djh"));
    setColumnsReadOnly();
    // The footers add up the listed documents, which is the same set that showFigures() sums for
    // suppliers and customers.
    for (const char* f : {"yfje", "sfje"}) grid()->column(QString::fromLatin1(f))->setFooterKind(ui::Summary::Sum, kOverviewMoney);
    // The detail statement may hold just one question mark, for the document number. The supplier
    // variant has to look in two tables, purchase lines and return lines, so it binds the number
    // once in d and joins both halves to it. The column names of a union come from its first half,
    // which is why only that half has aliases. "order by 1" sorts by line id.
    const QString lines =
        spec.who == Who::Supplier
            ? QStringLiteral(
                  "with d(no) as (select ?) "
                  "select s.id, s.g_sn, g.g_name, s.dw_name, s.jh_dj as dj, s.jh_sl as sl, s.jh_je as je, s.jh_tax as tax, "
                  "s.jh_taxdj as taxdj, s.jh_taxje as taxje, s.jh_zje as zje from jxc_jhsp s join d on s.j_sn = d.no "
                  "left join jxc_goods g on g.g_sn = s.g_sn "
                  "union all "
                  "select s.id, s.g_sn, g.g_name, s.dw_name, s.th_dj, s.th_sl, s.th_je, s.th_tax, s.th_taxdj, s.th_taxje, "
                  "s.th_zje from jxc_thsp s join d on s.gl_djh = d.no left join jxc_goods g on g.g_sn = s.g_sn "
                  "order by 1")
            : QStringLiteral("select id, g_sn, g_name, dw_name, gl_dj as dj, gl_sl as sl, gl_zje as je, gl_tax as tax, "
                             "gl_dj as taxdj, gl_taxje as taxje, gl_zje as zje from jxc_goodslist where gl_djh = ? "
                             "order by id");
    // The last argument names the master column djh, whose value in the current document row feeds
    // the question mark in the statement.
    ui::DataGrid* lineGrid = addDetailGrid({{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                            {QStringLiteral("dj"), QStringLiteral("单价"), 70, kOverviewMoney},
                                            {QStringLiteral("sl"), QStringLiteral("数量"), 60},
                                            {QStringLiteral("je"), QStringLiteral("金额"), 80, kOverviewMoney},
                                            {QStringLiteral("tax"), QStringLiteral("税率"), 50},
                                            {QStringLiteral("taxdj"), QStringLiteral("含税单价"), 70, kOverviewMoney},
                                            {QStringLiteral("taxje"), QStringLiteral("税额"), 70, kOverviewMoney},
                                            {QStringLiteral("zje"), QStringLiteral("总金额"), 80, kOverviewMoney}},
                                           lines, QStringLiteral("djh"));
    for (const char* f : {"zje", "sl", "je", "taxje"})
        lineGrid->column(QString::fromLatin1(f))->setFooterKind(ui::Summary::Sum);
    lineGrid->setFooterVisible(true);
    // Documents over their lines (each with the form's full width), on the
    // first page.
    auto* split = qobject_cast<QSplitter*>(grid()->parentWidget());
    rootLayout()->removeWidget(split);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The documents must remain page 0 and the log page 1: viewDocument(), chooseParty() and the
    // tab handler below go by these numbers.
    PageControl1->addTab(split, spec.pageDocs);
    addPopupMenu({{"btnView", QStringLiteral("查看单据(&Z)"), nullptr, [this] { viewDocument(); }}, separator(),
                  layoutItem()});
    setRowAction([this] { viewDocument(); });

    // The remark and the log.
    auto* page = new QWidget(PageControl1);
    auto* pl = new QVBoxLayout(page);
    auto* noteRow = new QHBoxLayout;
    tnote = new QTextEdit(page);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setAcceptRichText(false);
    tnote->setMaximumHeight(90);
    noteRow->addWidget(new QLabel(QStringLiteral("备注："), page), 0, Qt::AlignTop);
    noteRow->addWidget(tnote, 1);
    btnSaveNote = forms::MakeButton(page, QStringLiteral("btnSaveNote"), QStringLiteral("保存"));
    noteRow->addWidget(btnSaveNote, 0, Qt::AlignBottom);
    pl->addLayout(noteRow);
    auto* logButtons = new QHBoxLayout;
    btnLogAdd = forms::MakeButton(page, QStringLiteral("btnLogAdd"), QStringLiteral("增加"));
    btnLogModi = forms::MakeButton(page, QStringLiteral("btnLogModi"), QStringLiteral("修改"));
    btnLogDel = forms::MakeButton(page, QStringLiteral("btnLogDel"), QStringLiteral("删除"));
    for (QPushButton* b : {btnLogAdd, btnLogModi, btnLogDel}) logButtons->addWidget(b);
    logButtons->addStretch(1);
    pl->addLayout(logButtons);
    cxGridLog = new ui::DataGrid(page);
    cxGridLog->setObjectName(QStringLiteral("cxGridLog"));
    const bool diary = spec.who == Who::Salesman;
    cxGridLog->addColumn(diary ? QStringLiteral("rz_rq") : QStringLiteral("lx_rq"),
                         diary ? QStringLiteral("日期") : QStringLiteral("联系日期"), 90);
    cxGridLog->addColumn(diary ? QStringLiteral("rz_note") : QStringLiteral("lx_note"),
                         diary ? QStringLiteral("内容") : QStringLiteral("联系内容"), 480);
    if (!diary) cxGridLog->addColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 80);
    // The log is not edited in the grid. Changes go through the dialogs, so that
    // SaveContactLogEntry() gets to see them.
    for (int i = 0; i < cxGridLog->columnCount(); ++i) cxGridLog->columnAt(i)->setReadOnly(true);
    // Quoted text in the format is printed as it stands: three entries show as "3" for a supplier
    // and as "记录数：3" for the other two.
    cxGridLog->columnAt(0)->setFooterKind(ui::Summary::Count,
                                          spec.who == Who::Supplier ? QStringLiteral("0") : QStringLiteral("'记录数：'0"));
    cxGridLog->setFooterVisible(true);
    cxGridLog->setColumnAutoWidth(true);
    pl->addWidget(cxGridLog, 1);
    PageControl1->addTab(page, spec.pageLog);
    rootLayout()->addWidget(PageControl1, 1);
    // Reading the log waits until its tab is opened, so stepping through parties costs no log
    // query. chooseParty() goes back to page 0, and entering page 1 afterwards reads the log of
    // the new party.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) openLogPage();
    });
    connect(btnSaveNote, &QPushButton::clicked, this, [this] { btnSaveNoteClick(); });
    connect(btnLogAdd, &QPushButton::clicked, this, [this] { btnLogAddClick(); });
    connect(btnLogModi, &QPushButton::clicked, this, [this] { btnLogModiClick(); });
    connect(btnLogDel, &QPushButton::clicked, this, [this] { btnLogDelClick(); });
    connect(cxGridLog, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnLogModiClick(); });

    // The chooser under the key box.
    if (spec.who == Who::Salesman) {
        // Employees are not covered by PartyPicker, which works by PartyKind, so the general panel
        // is set up by hand with its columns, statement, key and search fields.
        chooser = new forms::PickerPanel(this, QStringLiteral("pnlChooser"));
        chooser->setColumns({{QStringLiteral("u_name"), QStringLiteral("员工姓名"), 100},
                             {QStringLiteral("u_duty"), QStringLiteral("职务"), 80},
                             {QStringLiteral("u_tele"), QStringLiteral("联系电话"), 110},
                             {QStringLiteral("u_address"), QStringLiteral("联系地址"), 200}});
        QVariantList params;
        QString sql = QStringLiteral("select u_sn, u_name, u_duty, u_tele, u_address, u_jm from jxc_user");
        // PartnerWarehouseCondition() adds the values for its condition to params. An empty text
        // means no restriction, and then no "where" may be written.
        const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), params);
        if (!scope.isEmpty()) sql += QStringLiteral(" where ") + scope;
        chooser->setStatement(sql + QStringLiteral(" order by id"), params);
        // The first field is the code that picked() delivers and currentKey() returns. It must be
        // u_sn, because chooseParty() looks the employee up by that column.
        chooser->setKeyFields(QStringLiteral("u_sn"), QStringLiteral("u_name"));
        chooser->setSearchFields({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn")});
        chooser->attachEdit(tkey);
    } else {
        // PartyPicker is given the key box directly, whereas the panel above is tied to it by
        // attachEdit().
        chooser = new masterdata::PartyPicker(
            this, spec.who == Who::Customer ? PartyKind::Customer : PartyKind::Supplier, tkey, QStringLiteral("pnlChooser"));
    }
    // Connected through the base type, so one connection serves both kinds of chooser. The name
    // that comes along is ignored, since the party is identified by its code alone.
    connect(chooser, &forms::PickerPanel::picked, this, [this](const QString& code, const QString&) { chooseParty(code); });
    setLayoutName(spec.formName);
}

ContactLog PartyOverviewForm::logKind() const {
    return m_who == Who::Supplier ? ContactLog::Supplier : m_who == Who::Customer ? ContactLog::Customer
                                                                                  : ContactLog::Salesman;
}

ListFormBase::ListSource PartyOverviewForm::listSource() const {
    ListSource src;
    QStringList parts;
    // Suppliers and customers are matched by their own code column, a salesman by u_sn, the
    // handler of the document. Each docSelect() call appends its values to src.params: a
    // salesman's four parts bind m_code four times, or eight values in total when the warehouse
    // restriction is active.
    switch (m_who) {
    case Who::Supplier:
        parts << docSelect(kPurchase, QStringLiteral("进货单"), 1, QStringLiteral("ghs_sn"), src.params, m_code)
              << docSelect(kPurchaseReturn, QStringLiteral("退货单"), 2, QStringLiteral("ghs_sn"), src.params, m_code);
        break;
    case Who::Customer:
        parts << docSelect(kSale, QStringLiteral("销售单"), 1, QStringLiteral("kh_sn"), src.params, m_code)
              << docSelect(kSaleReturn, QStringLiteral("退货单"), 2, QStringLiteral("kh_sn"), src.params, m_code);
        break;
    case Who::Salesman:
        parts << docSelect(kPurchase, QStringLiteral("采购进货"), 1, QStringLiteral("u_sn"), src.params, m_code)
              << docSelect(kPurchaseReturn, QStringLiteral("采购退货"), 2, QStringLiteral("u_sn"), src.params, m_code)
              << docSelect(kSale, QStringLiteral("商品销售"), 4, QStringLiteral("u_sn"), src.params, m_code)
              << docSelect(kSaleReturn, QStringLiteral("销售退货"), 5, QStringLiteral("u_sn"), src.params, m_code);
        break;
    }
    // The union is wrapped so that the sorting applies to the whole of it: first xh, the rank
    // given to each kind of document above, then the id within the kind. For a supplier all
    // purchases therefore come before the returns. The ranks 1, 2, 4 and 5 of a salesman only need
    // to ascend.
    src.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
              QStringLiteral(") order by xh, did");
    return src;
}

void PartyOverviewForm::applyRights() {
    // Amounts due and paid (and what we bought through a salesman) are
    // purchase figures: shown with the cost-price right only.
    const bool cost = MayViewCostPrice, sale = MayViewSalePrice;
    grid()->column(QStringLiteral("yfje"))->setVisible(cost);
    grid()->column(QStringLiteral("sfje"))->setVisible(cost);
    ui::DataGrid* lines = detailGrid();
    // Sets the visibility of several line columns at once. When a column is named in two calls the
    // later one wins, which the customer case below makes use of.
    auto show = [lines](std::initializer_list<const char*> fields, bool on) {
        for (const char* f : fields) lines->column(QString::fromLatin1(f))->setVisible(on);
    };
    // The tax columns depend on a right of their own, asked for the kind of prices on show:
    // purchase, sale or, for a salesman, both together.
    const QString kind = m_who == Who::Supplier ? QStringLiteral("cj") : m_who == Who::Customer ? QStringLiteral("xs")
                                                                                               : QStringLiteral("all");
    const bool tax = MayShowPrices(cs_hs, kind);
    switch (m_who) {
    case Who::Supplier:
        show({"dj", "zje"}, cost);
        show({"tax", "taxdj", "je", "taxje"}, tax);
        break;
    case Who::Customer:
        show({"dj", "zje", "je", "tax", "taxdj", "taxje"}, sale);
        // Narrows what the line above has opened. With the sale right but no tax right, price and
        // total stay while the four tax columns go. The condition is needed: without the sale
        // right, a granted tax right would bring those columns back.
        if (sale) show({"tax", "taxdj", "je", "taxje"}, tax);
        break;
    case Who::Salesman:
        // A salesman's list mixes purchases and sales in the same line columns, so price and
        // amounts need both rights at once. The three tax columns ask for the sale and the tax
        // right.
        show({"dj", "zje", "je"}, cost && sale);
        show({"tax", "taxdj", "taxje"}, sale && tax);
        break;
    }
}

void PartyOverviewForm::onActivate() {
    // The party is forgotten first, along with all that was shown of it, so a reopened form does
    // not carry over the previous visit. With an empty m_code the log page is not read and the
    // remark and log buttons do nothing; that is also how the form stays if the chooser has no
    // rows.
    m_code.clear();
    PageControl1->setCurrentIndex(0);
    tkey->clear();
    for (QLabel* l : info) l->clear();
    tnote->clear();
    m_log.close();
    // Rights are applied on each activation and not in the constructor, since the form object
    // outlives a single visit.
    applyRights();
    // The form starts on the first party of the list.
    chooser->refresh();
    chooser->hidePanel();
    const QString first = chooser->currentKey();
    if (!first.isEmpty()) {
        m_code = first;
        chooseParty(first);
    }
}

void PartyOverviewForm::chooseParty(const QString& code) {
    // Must come first: reopen() below builds its statement through listSource(), which reads
    // m_code.
    m_code = code;
    PageControl1->setCurrentIndex(0);
    chooser->hidePanel();
    // The three statements return name, contact or duty, telephone and address in the same order,
    // so that column i fits info[i] whoever is shown. A salesman has a duty where the others have
    // a contact person.
    QString sql;
    if (m_who == Who::Salesman)
        sql = QStringLiteral("select u_name, u_duty, u_tele, u_address from jxc_user where u_sn=? order by id limit 1");
    else if (m_who == Who::Customer)
        sql = QStringLiteral("select kh_name, kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1");
    else
        sql = QStringLiteral("select ghs_name, ghs_lxr, ghs_tele, ghs_address from jxc_ghsxx where ghs_sn=? order by id "
                             "limit 1");
    const db::ResultSet rs = MainDb()->select(sql, {code});
    // A code without a master record empties the four labels and does not keep those of the
    // previous party.
    for (int i = 0; i < 4; ++i) info[i]->setText(rs.rows.isEmpty() ? QString() : rs.rows[0].value(i).toString());
    // The sums start at "0". showFigures() leaves them so when a supplier or customer has no
    // documents, and the values of the previous party must not remain.
    for (int i = 4; i < info.size(); ++i) info[i]->setText(QStringLiteral("0"));
    // The list has to be open before showFigures(), which asks listHasRows() whether there is
    // anything to add up.
    reopen();
    showFigures();
    if (listHasRows()) grid()->setFocus();
}

void PartyOverviewForm::showFigures() {
    const bool cost = MayViewCostPrice;
    if (m_who == Who::Salesman) {
        // Every document the employee handled, audited or not.
        const SalesmanAmounts a = SalesmanAmountsOf(m_code);
        info[4]->setText(cost ? figure(a.purchases) : kOverviewHidden);
        info[5]->setText(figure(a.sales));
        return;
    }
    // For suppliers and customers alike, one missing right masks due, paid and balance together,
    // even when there are no documents.
    if (!cost) {
        for (int i = 4; i < info.size(); ++i) info[i]->setText(kOverviewHidden);
        return;
    }
    if (!listHasRows()) return;  // the figures stay "0"
    // The sums are taken over the very statement of the list, with the same bound values, so they
    // cover the same documents, including the audit condition and the warehouse restriction.
    const ListSource src = listSource();
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select sum(yfje), sum(sfje) from (") + src.sql + QStringLiteral(")"), src.params);
    info[4]->setText(figureOrEmpty(rs.rows.isEmpty() ? QString() : rs.rows[0].value(0).toString()));
    info[5]->setText(figureOrEmpty(rs.rows.isEmpty() ? QString() : rs.rows[0].value(1).toString()));
    // The balance is read from the party's ledger and is not the difference of the two sums above.
    // With 100 due and 60 paid it need not be 40, for instance when the ledger holds an opening
    // balance that no listed document carries.
    info[6]->setText(figureOrEmpty(
        PartyLedgerBalance(m_who == Who::Customer ? PartyKind::Customer : PartyKind::Supplier, m_code)));
}

void PartyOverviewForm::viewDocument() {
    // The popup entry and the row action both end here, so the page and the presence of a row are
    // checked once for the two of them.
    if (PageControl1->currentIndex() != 0 || !listHasRows()) return;
    forms::PreviewDocument(currentValue(QStringLiteral("djh")), this);
}

void PartyOverviewForm::openLogPage() {
    // Runs when the tab is opened and again after an entry was added, changed or deleted, which is
    // how the grid gets to show the result. Without a party there is nothing to read.
    if (m_code.isEmpty()) return;
    QString noteSql;
    if (m_who == Who::Salesman) {
        noteSql = QStringLiteral("select u_note from jxc_user where u_sn=? order by id limit 1");
        m_log.setConnection(MainDb());
        // In the diary table u_sn is the owner. In the two contact tables below the same column
        // names the employee who made the contact, and the owner is found by the supplier or
        // customer code.
        m_log.open(QStringLiteral("select * from jxc_ywyrz where u_sn=? order by id"), {m_code});
    } else {
        const bool customer = m_who == Who::Customer;
        noteSql = customer ? QStringLiteral("select kh_note from jxc_khxx where kh_sn=? order by id limit 1")
                           : QStringLiteral("select ghs_note from jxc_ghsxx where ghs_sn=? order by id limit 1");
        m_log.setConnection(MainDb());
        // The left join keeps entries whose employee no longer exists; they show an empty name.
        m_log.open(QStringLiteral("select l.*, u.u_name from %1 l left join jxc_user u on u.u_sn = l.u_sn "
                                  "where l.%2 = ? order by l.id")
                       .arg(customer ? QStringLiteral("jxc_khlx") : QStringLiteral("jxc_ghslx"),
                            customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn")),
                   {m_code});
    }
    // The grid stays attached to m_log, which is reopened with a new statement each time, so
    // attaching is needed just once.
    if (cxGridLog->query() != &m_log) cxGridLog->setQuery(&m_log);
    tnote->setPlainText(ExecScalar(noteSql, {m_code}));
}

void PartyOverviewForm::btnSaveNoteClick() {
    if (m_code.isEmpty()) return;
    Outcome o;
    // An employee's remark is written straight to jxc_user, trimmed here. Those of suppliers and
    // customers go through SetPartyNote(), which gets the text as typed and may refuse it with an
    // Outcome.
    if (m_who == Who::Salesman)
        ExecSQL(QStringLiteral("update jxc_user set u_note=? where u_sn=?"), {tnote->toPlainText().trimmed(), m_code});
    else
        o = SetPartyNote(m_who == Who::Customer ? PartyKind::Customer : PartyKind::Supplier, m_code,
                         tnote->toPlainText());
    if (!o.ok()) ShowOutcome(o);
}

void PartyOverviewForm::btnLogAddClick() {
    if (m_code.isEmpty()) return;
    ContactLogEditor* e = logEditor(false);
    // The owner is set before opening, because okPressed() of the dialog writes it into the entry.
    e->setOwner(m_code);
    e->openEditor(EditFormBase::Mode::Add);
    openLogPage();
}

void PartyOverviewForm::btnLogModiClick() {
    // Needs an open log with a current row, whose id becomes the key of the dialog. A double-click
    // on the grid ends here too, so the test also covers clicks on an empty list.
    if (m_code.isEmpty() || !m_log.active() || m_log.isEmpty()) return;
    ContactLogEditor* e = logEditor(true);
    e->setOwner(m_code);
    e->openEditor(EditFormBase::Mode::Modify, m_log.field(QStringLiteral("id")).value());
    openLogPage();
}

void PartyOverviewForm::btnLogDelClick() {
    if (m_code.isEmpty() || !m_log.active() || m_log.isEmpty()) return;
    if (!ui::Ask(m_spec.deleteQuestion)) return;
    const Outcome o = DeleteContactLogEntry(logKind(), m_log.field(QStringLiteral("id")).asInteger());
    if (!o.ok()) ShowOutcome(o);
    // Read again after a refusal as well, so the grid shows what is really stored.
    openLogPage();
}

void PartyOverviewForm::openWithParty(const QString& form, const QString& caption) {
    // The statement forms find the party by its code: names may repeat.
    forms::OpenForm(form, caption, {}, forms::FormArgs{QString(), m_code});
    // The form just opened may have changed the parties, so the chooser reads its list again with
    // the current code passed along. It is then hidden, as the operator did not call for it.
    chooser->refresh(m_code);
    chooser->hidePanel();
}

// ------------------------------------------------------------- the three

TF_GhsZhgl::TF_GhsZhgl(QWidget* parent)
    : PartyOverviewForm(parent, {Who::Supplier,
                                 QStringLiteral("F_GhsZhgl"),
                                 QStringLiteral("供货商管理"),
                                 QStringLiteral("输入供货商名称或编号："),
                                 QStringLiteral("供货商管理"),
                                 QStringLiteral("TF_Ghsgl"),
                                 QStringLiteral("供货商信息"),
                                 QStringLiteral("供货商账务"),
                                 QStringLiteral("供货商供货情况"),
                                 QStringLiteral("备注联系记录"),
                                 {QStringLiteral("供货商名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："),
                                  QStringLiteral("供货商地址："), QStringLiteral("我方应付："), QStringLiteral("我方实付："),
                                  QStringLiteral("我方欠款：")},
                                 QStringLiteral("您确定要删除该联系信息吗！")}) {}

void TF_GhsZhgl::openAccounts() { openWithParty(QStringLiteral("TF_WlzwGhs"), QStringLiteral("往来账务(供货商)")); }

ContactLogEditor* TF_GhsZhgl::logEditor(bool modify) {
    // The two dialogs have different pointer types, which the conditional operator cannot
    // reconcile. Casting one to the shared base lets the other convert to it.
    return modify ? static_cast<ContactLogEditor*>(ui::ensureForm(F_Ghslx_Modi)) : ui::ensureForm(F_Ghslx_Add);
}

TF_Khzhgl::TF_Khzhgl(QWidget* parent)
    : PartyOverviewForm(parent, {Who::Customer,
                                 QStringLiteral("F_Khzhgl"),
                                 QStringLiteral("客户管理"),
                                 QStringLiteral("输入客户名称或编号："),
                                 QStringLiteral("客户管理"),
                                 QStringLiteral("TF_Khgl"),
                                 QStringLiteral("客户信息"),
                                 QStringLiteral("客户账务"),
                                 QStringLiteral("客户销售情况"),
                                 QStringLiteral("备注联系记录"),
                                 {QStringLiteral("客户名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："),
                                  QStringLiteral("客户地址："), QStringLiteral("应收金额："), QStringLiteral("实收金额："),
                                  QStringLiteral("欠款金额：")},
                                 QStringLiteral("您确定要删除该联系信息吗！")}) {}

void TF_Khzhgl::openAccounts() { openWithParty(QStringLiteral("TF_WlzwKh"), QStringLiteral("往来账务(客户)")); }

ContactLogEditor* TF_Khzhgl::logEditor(bool modify) {
    return modify ? static_cast<ContactLogEditor*>(ui::ensureForm(F_Khlx_Modi)) : ui::ensureForm(F_Khlx_Add);
}

TF_Ywygl::TF_Ywygl(QWidget* parent)
    : PartyOverviewForm(parent, {Who::Salesman,
                                 QStringLiteral("F_Ywygl"),
                                 QStringLiteral("业务员管理"),
                                 QStringLiteral("输入业务员姓名："),
                                 QStringLiteral("业务员管理"),
                                 QStringLiteral("TF_User"),
                                 QStringLiteral("员工信息"),
                                 QStringLiteral("业务员业绩"),
                                 QStringLiteral("单据记录"),
                                 QStringLiteral("备注/日志"),
                                 {QStringLiteral("员工姓名："), QStringLiteral("员工职务："), QStringLiteral("联系电话："),
                                  QStringLiteral("联系地址："), QStringLiteral("采购金额："), QStringLiteral("销售金额：")},
                                 QStringLiteral("您确定要删除该日志信息吗！")}) {
    // "Accounts" means two things for a salesman, purchases and sales, so the button offers a menu
    // where the other two forms open a single ledger. Both entries pass the current employee on
    // through openWithParty().
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("采购业绩 (&Y)"), this,
                          [this] { openWithParty(QStringLiteral("TF_Ywycgtj"), QStringLiteral("业务员采购统计")); });
    PopupMenu2->addAction(QStringLiteral("销售业绩(&Z)"), this,
                          [this] { openWithParty(QStringLiteral("TF_Ywyxstj"), QStringLiteral("业务员销售统计")); });
}

// The point (0, height) of the button, turned into screen coordinates, puts the menu right under
// its lower left corner.
void TF_Ywygl::openAccounts() { PopupMenu2->popup(btnAccounts->mapToGlobal(QPoint(0, btnAccounts->height()))); }

ContactLogEditor* TF_Ywygl::logEditor(bool modify) {
    return modify ? static_cast<ContactLogEditor*>(ui::ensureForm(F_Ywyrz_Modi)) : ui::ensureForm(F_Ywyrz_Add);
}

#include "moc_overview.cpp"
