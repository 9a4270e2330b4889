/*
 * Describes the two lookup lists as data and opens the parameter list for boxes elsewhere. Each
 * spec names a table, its columns, its captions and its delete rules, and the list window and its
 * entry dialog are built from the same spec, so the two agree. A choice runs from
 * ChooseClinicParameter through the shared F_Mzcs window, set to a kind first, and comes back as
 * an optional name that decides how the box is refilled.
 */
#include "clinic/mzcs.h"

#include <QComboBox>

TF_Mzcs* F_Mzcs = nullptr;
TF_Mzyz* F_Mzyz = nullptr;
REGISTER_FORM(TF_Mzcs, F_Mzcs);
REGISTER_FORM(TF_Mzyz, F_Mzyz);

const LookupSpec& ClinicParameterSpec() {
    // Built on the first call and kept from then on, so the reference stays valid for forms that
    // outlive the call.
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("F_Mzcs");
        s.addFormName = QStringLiteral("F_Mzcs_Sele");
        s.title = QStringLiteral("门诊参数管理");
        s.table = QStringLiteral("jxc_mzcs");
        s.codeColumn = QStringLiteral("mz_sn");
        s.nameColumn = QStringLiteral("mz_name");
        s.kindColumn = QStringLiteral("mz_flag");
        s.codeCaption = QStringLiteral("参数编号");
        s.nameCaption = QStringLiteral("参数名称");
        s.addTitle = QStringLiteral("门诊参数");
        s.addCaption = QStringLiteral("参数名称：");
        s.nameLength = 32;
        s.emptyMessage = QStringLiteral("参数名称必须填写！");
        s.deleteQuestion = QStringLiteral("您确定要删除该参数信息吗！");
        s.deleteDefaultNo = true;
        s.protectedCode = QStringLiteral("1001");
        s.protectedMessage = QStringLiteral("该参数是系统内置参数，不能删除！");
        s.modify = true;
        s.countFooter = true;
        s.size = QSize(420, 460);
        return s;
    }();
    return spec;
}

const LookupSpec& AdvicePhraseSpec() {
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("F_Mzyz");
        s.addFormName = QStringLiteral("F_Mzyz_Sele");
        s.title = QStringLiteral("医嘱管理");
        s.table = QStringLiteral("jxc_mzyz");
        // No kind or code column is set here: the phrases form one undivided list.
        s.nameColumn = QStringLiteral("mz_yz");
        s.nameCaption = QStringLiteral("医嘱内容");
        s.addTitle = QStringLiteral("医嘱设置");
        s.addCaption = QStringLiteral("医嘱内容：");
        s.nameLength = 64;
        s.emptyMessage = QStringLiteral("医嘱内容必须填写！");
        s.deleteQuestion = QStringLiteral("您确定要删除该医嘱信息吗！");
        s.deleteDefaultNo = true;
        s.modify = true;
        s.size = QSize(560, 460);
        return s;
    }();
    return spec;
}

TF_Mzcs::TF_Mzcs(QWidget* parent) : LookupListForm(parent, ClinicParameterSpec()) {
    setAddForm(new TF_Mzcs_Sele(this));
    // A double click opens the entry for a change; "确定" takes it.
    setRowAction([this] { btnModiClick(); });
}

std::optional<QString> TF_Mzcs::chooseOfKind(const QString& kind) {
    setKind(kind);
    const auto c = choose();
    // Must come before the next test, which would turn this case into nothing.
    if (!c && result() == QDialog::Accepted) return QString();  // "确定" on an empty list
    if (!c) return std::nullopt;
    return c->name;
}

TF_Mzcs_Sele::TF_Mzcs_Sele(QWidget* parent) : LookupAddForm(parent, ClinicParameterSpec()) {}

TF_Mzyz::TF_Mzyz(QWidget* parent) : LookupListForm(parent, AdvicePhraseSpec()) {
    setAddForm(new TF_Mzyz_Sele(this));
}

TF_Mzyz_Sele::TF_Mzyz_Sele(QWidget* parent) : LookupAddForm(parent, AdvicePhraseSpec()) {}

void FillClinicParameterBox(QComboBox* box, const QString& kind, const QString& select) {
    FillLookupBox(box, ClinicParameterSpec(), select, kind);
    // Without a name to select, the first parameter becomes the default; ChooseClinicParameter
    // leaves the box blank in that case.
    if (select.isEmpty() && box->count()) box->setCurrentIndex(0);
}

void ChooseClinicParameter(QComboBox* box, const QString& kind) {
    const std::optional<QString> chosen = ui::ensureForm(F_Mzcs)->chooseOfKind(kind);
    // The window was left without "确定", so the box keeps its list and its selection.
    if (!chosen) return;
    // The list's "确定" refills the box even when it chose nothing.
    FillLookupBox(box, ClinicParameterSpec(), *chosen, kind);
    if (chosen->isEmpty()) box->setCurrentIndex(-1);
}

#include "moc_mzcs.cpp"
