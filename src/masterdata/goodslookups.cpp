#include "masterdata/goodslookups.h"

#include "forms/formregistry.h"

TF_Dwgl* F_Dwgl = nullptr;
TF_Yjlx* F_Yjlx = nullptr;
TF_Tym* F_Tym = nullptr;
TF_HJxx* F_HJxx = nullptr;
TF_Gspcs* F_Gspcs = nullptr;
REGISTER_FORM(TF_Dwgl, F_Dwgl);
REGISTER_FORM(TF_Yjlx, F_Yjlx);
REGISTER_FORM(TF_Tym, F_Tym);
REGISTER_FORM(TF_HJxx, F_HJxx);
REGISTER_FORM(TF_Gspcs, F_Gspcs);

namespace {

LookupSpec makeSpec(const char* form, const char* title, const char* table, const char* code, const char* name,
                bool newestFirst, const char* nameCaption) {
    LookupSpec s;
    s.formName = QString::fromLatin1(form);
    s.title = QString::fromUtf8(title);
    s.table = QString::fromLatin1(table);
    s.codeColumn = QString::fromLatin1(code);
    s.nameColumn = QString::fromLatin1(name);
    s.newestFirst = newestFirst;
    s.nameCaption = QString::fromUtf8(nameCaption);
    return s;
}

}  // namespace

const LookupSpec& TF_Dwgl::Spec() {
    static const LookupSpec s = [] {
        LookupSpec s = makeSpec("F_Dwgl", "单位管理", "jxc_dw", "dw_sn", "dw_name", true, "单位名称");
        s.placeholder = QStringLiteral("增加新单位...");
        s.addTitle = QStringLiteral("增加单位");
        s.addCaption = QStringLiteral("单位名称：");
        s.emptyMessage = QStringLiteral("单位名称必须填写！");
        s.deleteQuestion = QStringLiteral("您确定要删除该单位信息吗！");
        return s;
    }();
    return s;
}

const LookupSpec& TF_Yjlx::Spec() {
    static const LookupSpec s = [] {
        LookupSpec s = makeSpec("F_Yjlx", "药剂类型", "jxc_yjlx", "lx_sn", "g_yjlx", true, "药剂类型");
        s.placeholder = QStringLiteral("增加新剂型...");
        s.addTitle = QStringLiteral("新药剂类型");
        s.addCaption = QStringLiteral("药剂类型名：");
        s.emptyMessage = QStringLiteral("药剂类型名必须填写！");
        s.duplicateMessage = QStringLiteral("药剂类型名称不能重复！");
        s.deleteQuestion = QStringLiteral("您确定要删除该药剂类型吗！");
        return s;
    }();
    return s;
}

const LookupSpec& TF_Tym::Spec() {
    static const LookupSpec s = [] {
        LookupSpec s = makeSpec("F_Tym", "通用名", "jxc_tym", "tym_sn", "g_tym", true, "通用名");
        s.placeholder = QStringLiteral("增加通用名...");
        s.addTitle = QStringLiteral("新增通用名");
        s.addCaption = QStringLiteral("药品通用名：");
        s.emptyMessage = QStringLiteral("药品通用名必须填写！");
        s.duplicateMessage = QStringLiteral("药品通用名称不能重复！");
        s.deleteQuestion = QStringLiteral("您确定要删除该药品通用名吗！");
        return s;
    }();
    return s;
}

const LookupSpec& TF_HJxx::Spec() {
    static const LookupSpec s = [] {
        LookupSpec s = makeSpec("F_HJxx", "库位信息", "jxc_hjxx", "hj_sn", "hj_name", false, "库位名称");
        s.codeCaption = QStringLiteral("库位编号");
        s.addTitle = QStringLiteral("增加货架信息");
        s.addCaption = QStringLiteral("货架名称：");
        s.nameLength = 16;
        s.keepLastName = true;
        s.emptyMessage = QStringLiteral("库位名称必须填写！");
        s.deleteQuestion = QStringLiteral("您确定要删除该库位信息吗！");
        s.protectedCode = QStringLiteral("1001");
        s.protectedMessage = QStringLiteral("默认库位不能删除！");
        return s;
    }();
    return s;
}

const LookupSpec& TF_Gspcs::Spec() {
    static const LookupSpec s = [] {
        LookupSpec s = makeSpec("F_Gspcs", "GSP参数管理", "jxc_gspcs", "gsp_sn", "gsp_name", false, "名称");
        s.addTitle = QStringLiteral("GSP参数设置");
        s.modiTitle = QStringLiteral("GSP参数设置");
        s.addCaption = QStringLiteral("GSP名称：");
        s.emptyMessage = QStringLiteral("参数名称必须填写！");
        s.duplicateMessage = QStringLiteral("参数名称已存在，请重新输入！");
        s.deleteQuestion = QStringLiteral("您确定要删除该参数信息吗！");
        s.protectedCode = QStringLiteral("1001");
        s.protectedMessage = QStringLiteral("该参数是系统内置参数，不能删除！");
        s.modify = true;
        s.exportList = true;
        s.countFooter = true;
        s.searchCaption = QStringLiteral("请输入相关信息进行查询：");
        s.size = QSize(520, 520);
        return s;
    }();
    return s;
}

TF_Dwgl_Add::TF_Dwgl_Add(QWidget* parent) : LookupAddForm(parent, TF_Dwgl::Spec()) {}
TF_Yjlx_Add::TF_Yjlx_Add(QWidget* parent) : LookupAddForm(parent, TF_Yjlx::Spec()) {}
TF_Tym_Add::TF_Tym_Add(QWidget* parent) : LookupAddForm(parent, TF_Tym::Spec()) {}
TF_Hjxx_Add::TF_Hjxx_Add(QWidget* parent) : LookupAddForm(parent, TF_HJxx::Spec()) {}
TF_Gspcs_Sele::TF_Gspcs_Sele(QWidget* parent) : LookupAddForm(parent, TF_Gspcs::Spec()) {}

TF_Dwgl::TF_Dwgl(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Dwgl_Add(this)); }
TF_Yjlx::TF_Yjlx(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Yjlx_Add(this)); }
TF_Tym::TF_Tym(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Tym_Add(this)); }
TF_HJxx::TF_HJxx(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Hjxx_Add(this)); }
TF_Gspcs::TF_Gspcs(QWidget* parent) : LookupListForm(parent, Spec()) { setAddForm(new TF_Gspcs_Sele(this)); }
