#include "masterdata/djbz.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/codes.h"
#include "services/lookups.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Djbz* F_Djbz = nullptr;
TF_Djbz_Add* F_Djbz_Add = nullptr;
REGISTER_FORM(TF_Djbz, F_Djbz);
REGISTER_FORM(TF_Djbz_Add, F_Djbz_Add);

// ------------------------------------------------------------------ the list

TF_Djbz::TF_Djbz(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Djbz"), QStringLiteral("单据备注信息设置"), {520, 460}) {
    addToolbar({{"btnAdd", QStringLiteral("新增"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                stretch(),
                {"btnOK", QStringLiteral("确定"), &btnOK, [this] { btnOKClick(); }},
                {"btnCancel", QStringLiteral("取消"), &btnCancel, [this] { reject(); }}});
    ui::DataGrid* phrases = addGrid({{QStringLiteral("dj_sn"), QStringLiteral("编号"), 80},
                                     {QStringLiteral("dj_name"), QStringLiteral("内容"), 320}});
    setColumnsReadOnly();
    // The phrases and the history each on a page of their own.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    rootLayout()->removeWidget(phrases);
    PageControl1->addTab(phrases, QStringLiteral("单据常用备注信息"));
    cxGridLs = new ui::DataGrid(PageControl1);
    cxGridLs->setObjectName(QStringLiteral("cxGridLs"));
    cxGridLs->addColumn(QStringLiteral("xh"), QString(), 40)->setReadOnly(true);
    cxGridLs->addColumn(QStringLiteral("j_note"), QStringLiteral("内容"), 360)->setReadOnly(true);
    cxGridLs->setColumnAutoWidth(true);
    PageControl1->addTab(cxGridLs, QStringLiteral("单据备注录入历史"));
    rootLayout()->addWidget(PageControl1, 1);
    setListSource(QStringLiteral("select * from jxc_djbz order by id"));
    setListTable(QStringLiteral("jxc_djbz"));
    setRowAction([this] { btnOKClick(); });
    connect(cxGridLs, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnOKClick(); });
}

std::optional<QString> TF_Djbz::choose() {
    ui::showModal(this);
    return m_chosen;
}

void TF_Djbz::onActivate() {
    m_chosen.reset();
    PageControl1->setCurrentIndex(0);
    // The oldest ten remarks typed on purchase receipts.
    m_history.setConnection(MainDb());
    m_history.open(QStringLiteral("select row_number() over (order by id) as xh, j_note from "
                                  "(select id, j_note from jxc_jhd where coalesce(j_note, '') <> '' order by id limit 10) "
                                  "order by id"));
    cxGridLs->setQuery(&m_history);
}

void TF_Djbz::done(int r) {
    m_history.close();
    ListFormBase::done(r);
}

void TF_Djbz::btnAddClick() { openEditor(F_Djbz_Add, EditFormBase::Mode::Add); }

void TF_Djbz::btnModiClick() {
    if (listHasRows()) openEditor(F_Djbz_Add, EditFormBase::Mode::Modify);
}

void TF_Djbz::btnDelClick() {
    if (!listHasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前备注信息吗！"))) return;
    ExecSQL(QStringLiteral("delete from jxc_djbz where id=?"), {listQuery()->field(QStringLiteral("id")).value()});
    reopen();
}

void TF_Djbz::btnOKClick() {
    if (PageControl1->currentIndex() == 0)
        m_chosen = listHasRows() ? currentValue(QStringLiteral("dj_name")) : QString();
    else
        m_chosen = m_history.isEmpty() ? QString() : m_history.field(QStringLiteral("j_note")).asString();
    accept();
}

// ------------------------------------------------------------ the dialog

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Djbz_Add"), QStringLiteral("增加常用备注信息"),
                   QStringLiteral("修改常用备注信息"), QStringLiteral("jxc_djbz")) {
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    rootLayout()->addLayout(g);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 32);
    forms::RefuseSearchKeyChars(tname);
    addField(g, 0, 0, QStringLiteral("内容："), tname);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    binding()
        .bind(tname, QStringLiteral("dj_name"), forms::FieldKind::Custom)
        .access([this] { return QVariant(SanitizeInput(tname->text().trimmed())); },
                [this](const QVariant& v) { tname->setText(v.toString()); })
        .required(QStringLiteral("备注信息必须填写！"))
        .unique(QStringLiteral("备注信息不能重复！"));
    resize(400, 130);
}

void TF_Djbz_Add::okPressed() {
    if (!checkBinding()) return;
    db::Transaction t(MainDb());
    const QVariant id = storeBinding({{QStringLiteral("dj_sn"), NextCode(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"))}});
    t.commit();
    finishSave(id);
}
