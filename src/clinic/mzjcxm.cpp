/*
 * Maintains the examination items kept in jxc_mzjcxm through a searchable list, an editor for one
 * item and a workbook import. The list builds its query from the search box each time listSource()
 * is asked, so a search is nothing more than reopening the list. Adding and changing share the one
 * editor, which reads its boxes into an ExamItem and hands it to the clinic service. The import
 * works in two steps, staging the sheet and then writing the staged rows, and the list is read
 * again once its dialog closes.
 */
#include "clinic/mzjcxm.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/clinic/examitems.h"
#include "services/core/formats.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// These start out null, so the list window passes them to openEditor() and ui::ensureForm() and
// does not use them directly.
TF_Mzjcxm* F_Mzjcxm = nullptr;
TF_Mzjcxm_Sele* F_Mzjcxm_Sele = nullptr;
TF_Mzjcxm_Import* F_Mzjcxm_Import = nullptr;
REGISTER_FORM(TF_Mzjcxm, F_Mzjcxm);
REGISTER_FORM(TF_Mzjcxm_Sele, F_Mzjcxm_Sele);
REGISTER_FORM(TF_Mzjcxm_Import, F_Mzjcxm_Import);

using forms::MakeButton;
using forms::MakeLineEdit;

// ================================================================== TF_Mzjcxm

TF_Mzjcxm::TF_Mzjcxm(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Mzjcxm"), QStringLiteral("门诊检查项目管理"), QSize(860, 600)) {
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnDele", QStringLiteral("删除"), &btnDele, [this] { btnDeleClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnImport", QStringLiteral("导入"), &btnImport, [this] { btnImportClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportList(QStringLiteral("门诊检查项目")); }},
                stretch(),
                exitTool(&btnExit)});
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchKeys(); });
    btnSearch = MakeButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchKeys(); });
    rootLayout()->addLayout(makeSearchBox(QStringLiteral("请输入检查项目的相关信息进行查询："), tkey, btnSearch));
    addGrid({{QStringLiteral("xm_sn"), QStringLiteral("编号"), 80},
             {QStringLiteral("xm_bh"), QStringLiteral("社保编号"), 110},
             {QStringLiteral("xm_name"), QStringLiteral("项目名称"), 220},
             {QStringLiteral("xm_dw"), QStringLiteral("单位"), 60},
             {QStringLiteral("xm_dj"), QStringLiteral("单价"), 80, PriceDisplayFormat()},
             {QStringLiteral("xm_note"), QStringLiteral("备注"), 200}},
            QStringLiteral("xm_sn"));
    // Cells are not edited in place; a change goes through the editor, which the row action below
    // opens.
    setColumnsReadOnly();
    setListTable(QStringLiteral("jxc_mzjcxm"));
    setLayoutName(QStringLiteral("mzjcxm"));
    setRowAction([this] { btnModiClick(); });
    setF2Action([this] { searchKeys(); });
}

// Drops the text of the last search, which listSource() would otherwise still pass on.
void TF_Mzjcxm::onActivate() { tkey->clear(); }

ListFormBase::ListSource TF_Mzjcxm::listSource() const {
    const clinic::Statement s = clinic::ExamItemList(tkey->text());
    return {s.sql, s.params};
}

void TF_Mzjcxm::btnAddClick() {
    if (!denied()) openEditor(F_Mzjcxm_Sele, EditFormBase::Mode::Add);
}

void TF_Mzjcxm::btnModiClick() {
    if (listHasRows()) openEditor(F_Mzjcxm_Sele, EditFormBase::Mode::Modify);
}

void TF_Mzjcxm::btnDeleClick() {
    if (!listHasRows()) return;
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    // The check comes before the question, so the user is not asked to confirm a deletion that is
    // then refused by this check.
    const Outcome check = clinic::CheckDeleteExamItem(id);
    if (!check) {
        ShowOutcome(check);
        return;
    }
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该项目信息吗！"))) return;
    ShowOutcome(clinic::DeleteExamItem(id));
    reopen();
}

void TF_Mzjcxm::btnImportClick() {
    if (denied()) return;
    // The dialog's result is not looked at: the list is reopened even when nothing was imported.
    ui::showModal(ui::ensureForm(F_Mzjcxm_Import));
    reopen();
}

// ============================================================= TF_Mzjcxm_Sele

TF_Mzjcxm_Sele::TF_Mzjcxm_Sele(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Mzjcxm_Sele"), QStringLiteral("门诊检查项目设置"),
                   QStringLiteral("门诊检查项目设置"), QStringLiteral("jxc_mzjcxm")) {
    auto* g = new QGridLayout;
    tbh = MakeLineEdit(this, QStringLiteral("tbh"), 16);
    addField(g, 0, 0, QStringLiteral("社保编号："), tbh);
    tname = MakeLineEdit(this, QStringLiteral("tname"), 64);
    tname->setMinimumWidth(260);
    addField(g, 1, 0, QStringLiteral("项目名称："), tname);
    tdj = forms::MakePriceEdit(this, QStringLiteral("tdj"));
    addField(g, 2, 0, QStringLiteral("单价："), tdj);
    tdw = MakeLineEdit(this, QStringLiteral("tdw"), 16);
    addField(g, 3, 0, QStringLiteral("单位："), tdw);
    tnote = MakeLineEdit(this, QStringLiteral("tnote"), 64);
    addField(g, 4, 0, QStringLiteral("备注："), tnote);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("确定(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    // Ties each box to its column. btnOK2Click() reads the boxes itself and saves through
    // SaveExamItem().
    binding().bind(tbh, QStringLiteral("xm_bh"), forms::FieldKind::Text);
    binding().bind(tname, QStringLiteral("xm_name"), forms::FieldKind::Text);
    binding().bind(tdj, QStringLiteral("xm_dj"), forms::FieldKind::Number);
    binding().bind(tdw, QStringLiteral("xm_dw"), forms::FieldKind::Text);
    binding().bind(tnote, QStringLiteral("xm_note"), forms::FieldKind::Text);
    // The number takes 16 characters here though the column holds more.
    tbh->setMaxLength(16);
}

void TF_Mzjcxm_Sele::onLoaded() { tbh->setFocus(); }

void TF_Mzjcxm_Sele::btnOK2Click() {
    // A price that cannot be read stops the save here, before tdj->value() is used below.
    if (!ui::ReadNumberEdits({tdj})) return;
    clinic::ExamItem it;
    // An id of 0 marks a new item; when modifying, the editor's key is the id.
    it.id = isModi() ? key().toLongLong() : 0;
    it.number = tbh->text();
    it.name = tname->text();
    it.price = tdj->value();
    it.unit = tdw->text();
    it.note = tnote->text();
    qint64 id = 0;
    const Outcome o = clinic::SaveExamItem(it, &id);
    // The box to return to is picked from the message text: one that contains 社保编号 sends the focus
    // to the number, any other to the name. Rewording that message in the service changes which
    // box gets the focus.
    if (!o) {
        ShowOutcome(o);
        (o.text().contains(QStringLiteral("社保编号")) ? tbh : tname)->setFocus();
        return;
    }
    finishSave(id);
}

// =========================================================== TF_Mzjcxm_Import

namespace {

// Describes the import to the base form. captions and widths go together by position, five of
// each, so a column added to one needs its partner in the other.
forms::StagedImportForm::Description examItemImport() {
    forms::StagedImportForm::Description d;
    // Only the address is stored, so the layout object must outlive its use by the form.
    d.layout = &clinic::ExamItemImportLayout();
    d.staging = clinic::ExamItemStaging();
    d.rowsCaption = QStringLiteral("选择导入的项目");
    d.captions = {QStringLiteral("编号"), QStringLiteral("社保编号"), QStringLiteral("项目名称"), QStringLiteral("单价"),
                  QStringLiteral("提示信息")};
    d.widths = {80, 110, 220, 80, 200};
    d.stagedSql = clinic::StagedExamItemsSql();
    d.rowsOnOpen = true;
    return d;
}

}  // namespace

TF_Mzjcxm_Import::TF_Mzjcxm_Import(QWidget* parent)
    : forms::StagedImportForm(parent, QStringLiteral("F_Mzjcxm_Import"), QStringLiteral("门诊检查项目导入"),
                              examItemImport()) {}

imports::StageResult TF_Mzjcxm_Import::stage(const imports::Sheet& sheet, const imports::Progress& progress) {
    return clinic::StageExamItems(sheet, progress);
}

// Gets no sheet: it works on the rows that stage() put aside, so staging has to come first.
imports::RunResult TF_Mzjcxm_Import::write(const imports::Progress& progress) {
    return clinic::ImportExamItems(progress);
}

#include "moc_mzjcxm.cpp"
