/*
 * Describes five name lists as constant data and gives each a list form and an add dialog that run
 * on shared base classes. A list's constructor hands its Spec() to LookupListForm, then creates
 * the matching add dialog, whose constructor hands the same Spec() to LookupAddForm, so both
 * windows work from one set of table, columns and messages. Each description is a function-local
 * static, built on the first call and kept until the program exits, so the returned references
 * stay valid while forms use them. The lists differ in their data alone; the constructors add no
 * behaviour of their own.
 */
#include "masterdata/goodslookups.h"

#include "forms/formregistry.h"

// All five pointers start null, so code that may run before a form has been created has to test
// its pointer first.
TF_Dwgl* F_Dwgl = nullptr;
TF_Yjlx* F_Yjlx = nullptr;
TF_Tym* F_Tym = nullptr;
TF_HJxx* F_HJxx = nullptr;
TF_Gspcs* F_Gspcs = nullptr;
// Class and pointer on one line must belong together: the pointer is declared with exactly that
// class as its type.
REGISTER_FORM(TF_Dwgl, F_Dwgl);
REGISTER_FORM(TF_Yjlx, F_Yjlx);
REGISTER_FORM(TF_Tym, F_Tym);
REGISTER_FORM(TF_HJxx, F_HJxx);
REGISTER_FORM(TF_Gspcs, F_Gspcs);

// Each list is one description; fields left out keep LookupSpec's defaults.

const LookupSpec& TF_Dwgl::Spec() {
    // Designated initializers have to follow the order in which LookupSpec declares its fields, so
    // a new field goes in at its declared position, not simply at the end. No duplicateMessage is
    // given here, unlike the dosage form list below.
    static const LookupSpec s{.formName = QStringLiteral("F_Dwgl"),
                              .title = QStringLiteral("单位管理"),
                              .table = QStringLiteral("jxc_dw"),
                              .codeColumn = QStringLiteral("dw_sn"),
                              .nameColumn = QStringLiteral("dw_name"),
                              .newestFirst = true,
                              .nameCaption = QStringLiteral("单位名称"),
                              .placeholder = QStringLiteral("增加新单位..."),
                              .addTitle = QStringLiteral("增加单位"),
                              .addCaption = QStringLiteral("单位名称："),
                              .emptyMessage = QStringLiteral("单位名称必须填写！"),
                              .deleteQuestion = QStringLiteral("您确定要删除该单位信息吗！")};
    return s;
}

const LookupSpec& TF_Yjlx::Spec() {
    // nameColumn is g_yjlx, without the lx_ prefix of the code column lx_sn; the two names follow
    // no common pattern, so copy them from the table when adding a list.
    static const LookupSpec s{.formName = QStringLiteral("F_Yjlx"),
                              .title = QStringLiteral("药剂类型"),
                              .table = QStringLiteral("jxc_yjlx"),
                              .codeColumn = QStringLiteral("lx_sn"),
                              .nameColumn = QStringLiteral("g_yjlx"),
                              .newestFirst = true,
                              .nameCaption = QStringLiteral("药剂类型"),
                              .placeholder = QStringLiteral("增加新剂型..."),
                              .addTitle = QStringLiteral("新药剂类型"),
                              .addCaption = QStringLiteral("药剂类型名："),
                              .emptyMessage = QStringLiteral("药剂类型名必须填写！"),
                              .duplicateMessage = QStringLiteral("药剂类型名称不能重复！"),
                              .deleteQuestion = QStringLiteral("您确定要删除该药剂类型吗！")};
    return s;
}

const LookupSpec& TF_Tym::Spec() {
    // Has the same set of fields as the dosage form list; only the values differ, so a field added
    // to one is worth considering for the other.
    static const LookupSpec s{.formName = QStringLiteral("F_Tym"),
                              .title = QStringLiteral("通用名"),
                              .table = QStringLiteral("jxc_tym"),
                              .codeColumn = QStringLiteral("tym_sn"),
                              .nameColumn = QStringLiteral("g_tym"),
                              .newestFirst = true,
                              .nameCaption = QStringLiteral("通用名"),
                              .placeholder = QStringLiteral("增加通用名..."),
                              .addTitle = QStringLiteral("新增通用名"),
                              .addCaption = QStringLiteral("药品通用名："),
                              .emptyMessage = QStringLiteral("药品通用名必须填写！"),
                              .duplicateMessage = QStringLiteral("药品通用名称不能重复！"),
                              .deleteQuestion = QStringLiteral("您确定要删除该药品通用名吗！")};
    return s;
}

const LookupSpec& TF_HJxx::Spec() {
    // newestFirst and placeholder are left out, while codeCaption gives the code a caption beside
    // the name. protectedCode is a value of hj_sn, written as text; if the default location ever
    // gets another code, this literal has to change with it.
    static const LookupSpec s{.formName = QStringLiteral("F_HJxx"),
                              .title = QStringLiteral("库位信息"),
                              .table = QStringLiteral("jxc_hjxx"),
                              .codeColumn = QStringLiteral("hj_sn"),
                              .nameColumn = QStringLiteral("hj_name"),
                              .codeCaption = QStringLiteral("库位编号"),
                              .nameCaption = QStringLiteral("库位名称"),
                              .addTitle = QStringLiteral("增加货架信息"),
                              .addCaption = QStringLiteral("货架名称："),
                              .nameLength = 16,
                              .emptyMessage = QStringLiteral("库位名称必须填写！"),
                              .keepLastName = true,
                              .deleteQuestion = QStringLiteral("您确定要删除该库位信息吗！"),
                              .protectedCode = QStringLiteral("1001"),
                              .protectedMessage = QStringLiteral("默认库位不能删除！")};
    return s;
}

const LookupSpec& TF_Gspcs::Spec() {
    // The only list that sets modify, so it also needs modiTitle; adding and modifying share one
    // title text. exportList, countFooter, searchCaption and size are likewise set here alone. The
    // protected row is matched by the code 1001 and not by its name, so the two protected fields
    // belong together.
    static const LookupSpec s{.formName = QStringLiteral("F_Gspcs"),
                              .title = QStringLiteral("GSP参数管理"),
                              .table = QStringLiteral("jxc_gspcs"),
                              .codeColumn = QStringLiteral("gsp_sn"),
                              .nameColumn = QStringLiteral("gsp_name"),
                              .nameCaption = QStringLiteral("名称"),
                              .addTitle = QStringLiteral("GSP参数设置"),
                              .addCaption = QStringLiteral("GSP名称："),
                              .modiTitle = QStringLiteral("GSP参数设置"),
                              .emptyMessage = QStringLiteral("参数名称必须填写！"),
                              .duplicateMessage = QStringLiteral("参数名称已存在，请重新输入！"),
                              .deleteQuestion = QStringLiteral("您确定要删除该参数信息吗！"),
                              .protectedCode = QStringLiteral("1001"),
                              .protectedMessage = QStringLiteral("该参数是系统内置参数，不能删除！"),
                              .modify = true,
                              .exportList = true,
                              .countFooter = true,
                              .searchCaption = QStringLiteral("请输入相关信息进行查询："),
                              .size = QSize(520, 520)};
    return s;
}

// Each add dialog must take the Spec() of its own list: with another one it would work on that
// other list's table.
TF_Dwgl_Add::TF_Dwgl_Add(QWidget* parent) : LookupAddForm(parent, TF_Dwgl::Spec()) {}
TF_Yjlx_Add::TF_Yjlx_Add(QWidget* parent) : LookupAddForm(parent, TF_Yjlx::Spec()) {}
TF_Tym_Add::TF_Tym_Add(QWidget* parent) : LookupAddForm(parent, TF_Tym::Spec()) {}
TF_Hjxx_Add::TF_Hjxx_Add(QWidget* parent) : LookupAddForm(parent, TF_HJxx::Spec()) {}
TF_Gspcs_Sele::TF_Gspcs_Sele(QWidget* parent) : LookupAddForm(parent, TF_Gspcs::Spec()) {}

// Spec() is static, so it can be called here before the derived object exists. setAddForm has to
// receive exactly this dialog class, because addDialog() in the header turns addForm() back into
// it with an unchecked static_cast.
TF_Dwgl::TF_Dwgl(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Dwgl_Add(this)); }
TF_Yjlx::TF_Yjlx(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Yjlx_Add(this)); }
TF_Tym::TF_Tym(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Tym_Add(this)); }
// The list is spelled HJxx and its dialog Hjxx; the two differ only in the case of one letter.
TF_HJxx::TF_HJxx(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Hjxx_Add(this)); }
TF_Gspcs::TF_Gspcs(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Gspcs_Sele(this)); }

#include "moc_goodslookups.cpp"
