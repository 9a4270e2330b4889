#include "finance/dept.h"

#include "data/dbo.h"

#include <QPushButton>

TF_Dept* F_Dept = nullptr;
REGISTER_FORM(TF_Dept, F_Dept);

const LookupSpec& DepartmentSpec() {
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("TF_Dept");
        s.addFormName = QStringLiteral("TF_Dept_Sele");
        s.title = QStringLiteral("部门管理");
        s.table = QStringLiteral("jxc_dept");
        s.codeColumn = QStringLiteral("de_sn");
        s.nameColumn = QStringLiteral("de_name");
        s.codeCaption = QStringLiteral("部门编号");
        s.nameCaption = QStringLiteral("部门名称");
        s.addTitle = QStringLiteral("部门信息");
        s.addCaption = QStringLiteral("部门名称：");
        s.nameLength = 32;
        s.emptyMessage = QStringLiteral("部门名称必须填写！");
        // Two departments may share a name; the add dialog shows what it last held.
        s.keepLastName = true;
        s.deleteQuestion = QStringLiteral("您确定要删除该部门信息吗！");
        s.protectedCode = QStringLiteral("100001");
        s.protectedMessage = QStringLiteral("该部门是系统内置部门，不能删除！");
        s.inUseSql = QStringLiteral("select 1 from jxc_yyfy where de_sn = ? limit 1");
        s.inUseMessage = QStringLiteral("该部门已经在使用，不能删除！");
        // The ledger names a department as partner by code and name: only
        // rows that carry this code with the old name take the new one.
        s.renamed = [](const QString& code, const QString& before, const QString& after) {
            ExecSQL(QStringLiteral("update jxc_goodslist set ghs_name = ? where ghs_sn = ? and ghs_name = ?"),
                    {after, code, before});
        };
        s.modify = true;
        s.size = QSize(420, 460);
        return s;
    }();
    return spec;
}

TF_Dept::TF_Dept(QWidget* parent) : LookupListForm(parent, DepartmentSpec()) {
    setAddForm(new TF_Dept_Sele(this));
    // A double click opens the department for renaming; "确定" picks it.
    setRowAction([this] { btnModiClick(); });
}

TF_Dept_Sele::TF_Dept_Sele(QWidget* parent) : LookupAddForm(parent, DepartmentSpec()) {}

#include "moc_dept.cpp"
