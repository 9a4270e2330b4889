/*
 * Gives the shared party list what is particular to customers: the columns, the statement that
 * feeds them, the two editors and the search dialog. The base class PartyListForm drives the
 * window and calls the overrides when it needs them. A column shows the field of the same name
 * from baseStatement(), so the two have to change together.
 */
#include "masterdata/khgl.h"

#include "forms/formregistry.h"
#include "masterdata/khgl_add.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"

TF_Khgl* F_Khgl = nullptr;
TF_Khgl_Search* F_Khgl_Search = nullptr;
REGISTER_FORM(TF_Khgl, F_Khgl);
REGISTER_FORM(TF_Khgl_Search, F_Khgl_Search);

namespace {
const QString kMoney = QStringLiteral("￥,0.00;￥-,0.00");
}  // namespace

TF_Khgl::TF_Khgl(QWidget* parent)
    : PartyListForm(parent, PartyKind::Customer, QStringLiteral("F_Khgl"), QStringLiteral("客户信息"),
                    {{QStringLiteral("kh_sn"), QStringLiteral("编号"), 70},
                     {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160},
                     {QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70},
                     {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
                     {QStringLiteral("ktname"), QStringLiteral("客户类型"), 80},
                     {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80},
                     {QStringLiteral("kh_lwje"), QStringLiteral("我方应收金额"), 100, kMoney},
                     {QStringLiteral("kh_address"), QStringLiteral("联系地址"), 160},
                     {QStringLiteral("kh_default"), QStringLiteral("默认客户"), 60, {}, true},
                     {QStringLiteral("kh_forbid"), QStringLiteral("禁用"), 45, {}, true},
                     {QStringLiteral("kh_jm"), QStringLiteral("简码"), 80},
                     {QStringLiteral("kh_note"), QStringLiteral("备注"), 120},
                     {QStringLiteral("kh_uname"), QStringLiteral("业务员"), 100},
                     {QStringLiteral("ck_name"), QStringLiteral("所属仓库"), 90}}) {}

QString TF_Khgl::baseStatement() const {
    // The alias k has to stay the one tableAlias() reports. The level name comes from the level
    // table as ktname, which keeps it apart from the kt_name kept in the customer row, and it is
    // null for a level code without a match.
    return QStringLiteral("select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn=k.kt_sn");
}

void TF_Khgl::openAdd() { openEditor(F_Khgl_Add, EditFormBase::Mode::Add); }

void TF_Khgl::openModify() { openEditor(F_Khgl_Modi, EditFormBase::Mode::Modify); }

std::optional<PartyCriteria> TF_Khgl::askCriteria() { return ui::ensureForm(F_Khgl_Search)->ask(); }

TF_Khgl_Search::TF_Khgl_Search(QWidget* parent)
    : PartySearchForm(parent, PartyKind::Customer, QStringLiteral("F_Khgl_Search"), QStringLiteral("客户查找")) {}

#include "moc_khgl.cpp"
