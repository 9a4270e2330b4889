/*
 * Shows the customer levels for choosing one and lets a level be renamed. ChooseCustomerLevel()
 * runs the list modally and returns the confirmed code; the modify button opens the rename dialog
 * on the current row. That dialog hands the new name to RenameCustomerLevel() and does not write
 * the table itself.
 */
#include "masterdata/khgl_type.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "services/masterdata/partners.h"
#include "services/core/rowstore.h"

#include <QGridLayout>
#include <QLineEdit>

TF_Khgl_Type* F_Khgl_Type = nullptr;
TF_Khgl_Type_Sele* F_Khgl_Type_Sele = nullptr;
REGISTER_FORM(TF_Khgl_Type, F_Khgl_Type);
REGISTER_FORM(TF_Khgl_Type_Sele, F_Khgl_Type_Sele);

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Khgl_Type"), QStringLiteral("客户类型"), {420, 360}) {
    addGrid({{QStringLiteral("kt_sn"), QStringLiteral("类型编号"), 90}, {QStringLiteral("kt_name"), QStringLiteral("类型名称"), 200}});
    setColumnsReadOnly();
    addToolbar({{"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                stretch(),
                {"btnOK", QStringLiteral("确定"), &btnOK, [this] { btnOKClick(); }},
                exitTool(&btnExit)});
    setListSource(QStringLiteral("select * from jxc_khtype order by id"));
    setListTable(QStringLiteral("jxc_khtype"));
    setRowAction([this] { btnOKClick(); });
}

QString TF_Khgl_Type::choose() {
    // Blocks until the list is closed. Only btnOKClick() stores a code and onActivate() empties
    // it, so leaving in another way returns the empty string and not the code of an earlier visit.
    ui::showModal(this);
    return m_chosen;
}

void TF_Khgl_Type::btnModiClick() {
    if (listHasRows()) openEditor(F_Khgl_Type_Sele, EditFormBase::Mode::Modify);
}

void TF_Khgl_Type::btnOKClick() {
    // With no rows there is nothing to confirm, and the list stays open.
    if (!listHasRows()) return;
    m_chosen = currentValue(QStringLiteral("kt_sn"));
    accept();
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Khgl_Type_Sele"), QStringLiteral("客户类型修改"),
                   QStringLiteral("客户类型修改"), QStringLiteral("jxc_khtype")) {
    auto* g = new QGridLayout;
    rootLayout()->addLayout(g);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 16);
    addField(g, 0, 0, QStringLiteral("类型名称："), tname);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    binding().bind(tname, QStringLiteral("kt_name"), forms::FieldKind::Text).required(QStringLiteral("级别名称必须填写！"));
    resize(340, 120);
}

void TF_Khgl_Type_Sele::okPressed() {
    if (!checkBinding()) return;
    // The code comes from the loaded row because the dialog has no field for it; it tells the
    // service which level to rename. On a refusal the dialog stays open with the typed name, and
    // finishSave() is not reached.
    const Outcome o = RenameCustomerLevel(RowText(loadedRow(), QStringLiteral("kt_sn")), tname->text());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    finishSave(key());
}

QString ChooseCustomerLevel() { return ui::ensureForm(F_Khgl_Type)->choose(); }

#include "moc_khgl_type.cpp"
