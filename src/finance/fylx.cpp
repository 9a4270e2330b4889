/*
 * One specification describes the type table, and both the list form and its add form are built
 * from it, so captions, lengths and refusal messages stay the same in the two. The list creates
 * the add form as its child and uses its row action to change a type.
 */
#include "finance/fylx.h"

#include "data/dbo.h"

TF_Fylx* F_Fylx = nullptr;
REGISTER_FORM(TF_Fylx, F_Fylx);

const LookupSpec& ExpenseTypeSpec() {
    // Built once, on the first call, and shared by reference afterwards.
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("TF_Fylx");
        s.addFormName = QStringLiteral("TF_Fylx_Sele");
        s.title = QStringLiteral("类型");
        s.table = QStringLiteral("jxc_fylx");
        s.nameColumn = QStringLiteral("fy_lx");
        s.kindColumn = QStringLiteral("fy_fx");
        s.nameCaption = QStringLiteral("类型名称");
        s.noteColumn = QStringLiteral("fy_note");
        s.noteCaption = QStringLiteral("附加说明");
        s.noteLength = 100;
        s.addTitle = QStringLiteral("类型设置");
        s.addCaption = QStringLiteral("类型名称：");
        s.nameLength = 32;
        s.silentWhenEmpty = true;
        // One name for one type, whichever its kind.
        s.duplicateMessage = QStringLiteral("类型已经存在，不能加入！");
        s.deleteQuestion = QStringLiteral("您确定要删除该类型信息吗！");
        s.protectedNames = {QStringLiteral("费用"), QStringLiteral("收入")};
        s.protectedMessage = QStringLiteral("系统内置类型，不能删除！");
        s.protectedRenameMessage = QStringLiteral("系统内置类型，不能修改名称！");
        // Gets the row id, but documents store the type's name, so the subquery turns one into the
        // other first.
        s.inUseSql = QStringLiteral("select 1 from jxc_yyfy where fy_lx = (select fy_lx from jxc_fylx where id = ?) limit 1");
        s.inUseMessage = QStringLiteral("该项目类型已发生业务，不能删除！");
        // Documents name their type: they follow it.
        s.renamed = [](const QString&, const QString& before, const QString& after) {
            // The new name is bound first, the old one second. No condition on the kind is needed,
            // as a name belongs to one type.
            ExecSQL(QStringLiteral("update jxc_yyfy set fy_lx = ? where fy_lx = ?"), {after, before});
        };
        s.modify = true;
        s.size = QSize(460, 420);
        return s;
    }();
    return spec;
}

TF_Fylx::TF_Fylx(QWidget* parent) : LookupListForm(parent, ExpenseTypeSpec()) {
    setAddForm(new TF_Fylx_Sele(this));
    setRowAction([this] { btnModiClick(); });
}

TF_Fylx_Sele::TF_Fylx_Sele(QWidget* parent) : LookupAddForm(parent, ExpenseTypeSpec()) {}

#include "moc_fylx.cpp"
