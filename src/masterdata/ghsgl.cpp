/*
 * Sets up the supplier list and its criteria dialog on the shared party forms, which learn from
 * PartyKind::Supplier what they deal with. The constructor hands over the grid's columns; the
 * statement that feeds them stands in the header. Adding and modifying both go through the full
 * dialog F_Ghsgl_Add, and a search asks the criteria dialog and passes its answer on.
 */
#include "masterdata/ghsgl.h"

#include "forms/formregistry.h"
#include "masterdata/ghsgl_add.h"
#include "platform/ui/modal.h"

TF_Ghsgl* F_Ghsgl = nullptr;
TF_Ghsgl_Search* F_Ghsgl_Search = nullptr;
REGISTER_FORM(TF_Ghsgl, F_Ghsgl);
REGISTER_FORM(TF_Ghsgl_Search, F_Ghsgl_Search);

// The columns are given as field, caption and width, then an optional number format and an
// optional flag. The empty braces in the default and disabled columns hold the format's place so
// that true lands in the flag. The type, region and warehouse names are read from jxc_ghsxx like
// the rest, since the list's statement joins no other table.
TF_Ghsgl::TF_Ghsgl(QWidget* parent)
    : PartyListForm(parent, PartyKind::Supplier, QStringLiteral("F_Ghsgl"), QStringLiteral("供货商信息"),
                    {{QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70},
                     {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 170},
                     {QStringLiteral("ghs_lxr"), QStringLiteral("联系人"), 70},
                     {QStringLiteral("ghs_tele"), QStringLiteral("联系电话"), 100},
                     {QStringLiteral("gt_name"), QStringLiteral("供货商类型"), 90},
                     {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80},
                     {QStringLiteral("ghs_lwje"), QStringLiteral("我方应付金额"), 100, QStringLiteral("￥,0.00;￥-,0.00")},
                     {QStringLiteral("ghs_address"), QStringLiteral("联系地址"), 160},
                     {QStringLiteral("ghs_default"), QStringLiteral("默认供货商"), 70, {}, true},
                     {QStringLiteral("ghs_forbid"), QStringLiteral("禁用"), 45, {}, true},
                     {QStringLiteral("ghs_jm"), QStringLiteral("简码"), 80},
                     {QStringLiteral("ghs_note"), QStringLiteral("备注"), 120},
                     {QStringLiteral("ck_name"), QStringLiteral("所属仓库"), 90},
                     {QStringLiteral("ghs_fr"), QStringLiteral("法人"), 70},
                     {QStringLiteral("ghs_zczj"), QStringLiteral("注册资金"), 70},
                     {QStringLiteral("ghs_http"), QStringLiteral("企业网址"), 110},
                     {QStringLiteral("ghs_khh"), QStringLiteral("开户行"), 100},
                     {QStringLiteral("ghs_yhzh"), QStringLiteral("银行账号"), 120},
                     {QStringLiteral("ghs_yyzzh"), QStringLiteral("营业执照"), 110},
                     {QStringLiteral("ghs_xkzh"), QStringLiteral("许可证号"), 100},
                     {QStringLiteral("ghs_gsp"), QStringLiteral("GSP证号"), 100},
                     {QStringLiteral("ghs_gmp"), QStringLiteral("GMP证号"), 100},
                     {QStringLiteral("ghs_wtsh"), QStringLiteral("委托书号"), 100},
                     {QStringLiteral("ghs_zlbzxy"), QStringLiteral("质量保证协议号"), 110},
                     {QStringLiteral("ghs_zlrzqk"), QStringLiteral("质量认证情况"), 110},
                     {QStringLiteral("ghs_frno"), QStringLiteral("法人身份证"), 130},
                     {QStringLiteral("ghs_ypjyxkz"), QStringLiteral("药品经营许可证"), 120},
                     {QStringLiteral("ghs_spjyxkz"), QStringLiteral("食品经营许可证"), 120},
                     {QStringLiteral("ghs_ylqxxkz"), QStringLiteral("医疗器械许可证"), 120},
                     {QStringLiteral("ghs_elbapz"), QStringLiteral("二类备案凭证"), 120},
                     {QStringLiteral("ghs_wtr"), QStringLiteral("委托人姓名"), 80},
                     {QStringLiteral("ghs_wtrno"), QStringLiteral("委托人身份证号"), 130}}) {}

void TF_Ghsgl::openAdd() { openEditor(F_Ghsgl_Add, EditFormBase::Mode::Add); }

// Uses the same dialog as openAdd(); the mode alone tells it to change a supplier rather than to
// create one.
void TF_Ghsgl::openModify() { openEditor(F_Ghsgl_Add, EditFormBase::Mode::Modify); }

// ensureForm() supplies the dialog, so it need not have been opened before; an unset result of
// ask() goes back to the caller unchanged.
std::optional<PartyCriteria> TF_Ghsgl::askCriteria() { return ui::ensureForm(F_Ghsgl_Search)->ask(); }

TF_Ghsgl_Search::TF_Ghsgl_Search(QWidget* parent)
    : PartySearchForm(parent, PartyKind::Supplier, QStringLiteral("F_Ghsgl_Search"), QStringLiteral("供货商查找")) {}

#include "moc_ghsgl.cpp"
