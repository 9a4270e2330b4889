// The lookup-list base: the add dialog's cleaning, required and duplicate
// rules and its code, modify, delete with the protected entry, the choice
// handed back to the opener and the opener's box refilled from the table.
#include "data/dbo.h"
#include "forms/lookuplist.h"
#include "platform/ui/grid.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

LookupSpec dosageSpec() {
    LookupSpec s;
    s.formName = QStringLiteral("F_Probe");
    s.title = QStringLiteral("药剂类型");
    s.table = QStringLiteral("jxc_yjlx");
    s.codeColumn = QStringLiteral("lx_sn");
    s.nameColumn = QStringLiteral("g_yjlx");
    s.newestFirst = true;
    s.nameCaption = QStringLiteral("药剂类型");
    s.placeholder = QStringLiteral("增加新剂型...");
    s.addTitle = QStringLiteral("新药剂类型");
    s.addCaption = QStringLiteral("药剂类型名：");
    s.emptyMessage = QStringLiteral("药剂类型名必须填写！");
    s.duplicateMessage = QStringLiteral("药剂类型名称不能重复！");
    s.deleteQuestion = QStringLiteral("您确定要删除该药剂类型吗！");
    return s;
}

LookupSpec gspSpec() {
    LookupSpec s;
    s.formName = QStringLiteral("F_ProbeGsp");
    s.title = QStringLiteral("GSP参数管理");
    s.table = QStringLiteral("jxc_gspcs");
    s.codeColumn = QStringLiteral("gsp_sn");
    s.nameColumn = QStringLiteral("gsp_name");
    s.nameCaption = QStringLiteral("名称");
    s.addTitle = QStringLiteral("GSP参数设置");
    s.addCaption = QStringLiteral("GSP名称：");
    s.modiTitle = QStringLiteral("GSP参数设置");
    s.emptyMessage = QStringLiteral("参数名称必须填写！");
    s.duplicateMessage = QStringLiteral("参数名称已存在，请重新输入！");
    s.deleteQuestion = QStringLiteral("您确定要删除该参数信息吗！");
    s.protectedCode = QStringLiteral("1001");
    s.protectedMessage = QStringLiteral("该参数是系统内置参数，不能删除！");
    s.modify = true;
    s.exportList = true;
    s.countFooter = true;
    s.searchCaption = QStringLiteral("请输入相关信息进行查询：");
    return s;
}

class ProbeLookup : public LookupListForm {
public:
    explicit ProbeLookup(const LookupSpec& s) : LookupListForm(nullptr, s) { setAddForm(new LookupAddForm(this, s)); }
};

class LookupListTest : public testing_support::ScriptedDbFixture {
protected:
    // Answers the add dialog: types `name` and presses F5 (what a user does);
    // the dialog's own result is handed back.
    void typeInAdd(testing_support::ScriptedModals& modals, const QString& name) {
        modals.on(QStringLiteral("LookupAddForm"), [name](QDialog* d) {
            auto* a = static_cast<LookupAddForm*>(d);
            a->FormActivate();
            a->tname->setText(name);
            a->btnSave->click();
            return a->result();
        });
    }
    static QString count(const QString& table, const QString& where, const QVariantList& args) {
        return ExecScalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where), args);
    }
};

}  // namespace

// A name is cleaned before it is stored and before it is compared, so the
// same name typed twice is refused; the code is the next of the table; an
// empty name is refused; the new row becomes the list's current row.
TEST_F(LookupListTest, AddCleansComparesLikeWithLikeAndTakesTheNextCode) {
    for (const LookupSpec& spec : {dosageSpec(), gspSpec()}) {
        SCOPED_TRACE(spec.table.toStdString());
        ProbeLookup f(spec);
        f.FormActivate();
        const QString before = ExecScalar(QStringLiteral("select max(cast(%1 as integer)) from %2")
                                              .arg(spec.codeColumn, spec.table), {});
        testing_support::ScriptedModals modals;
        typeInAdd(modals, QStringLiteral("  外用,软膏 "));
        f.btnAddClick();
        EXPECT_EQ(count(spec.table, spec.nameColumn + QStringLiteral(" = ?"), {QStringLiteral("外用，软膏")}), "1");
        EXPECT_EQ(f.currentValue(spec.nameColumn), "外用，软膏");
        EXPECT_EQ(f.currentValue(spec.codeColumn), QString::number(before.toInt() + 1));

        msgs->clear();
        f.btnAddClick();  // the same text again, with its ASCII comma
        EXPECT_EQ(msgs->last(), spec.duplicateMessage);
        typeInAdd(modals, QStringLiteral("   "));
        f.btnAddClick();
        EXPECT_EQ(msgs->last(), spec.emptyMessage);
        EXPECT_EQ(count(spec.table, spec.nameColumn + QStringLiteral(" like ?"), {QStringLiteral("外用%")}), "1");
    }
}

// Modify changes the current row's name; its own name is no duplicate of
// itself, another row's is.
TEST_F(LookupListTest, ModifyRenamesTheCurrentRowOnly) {
    ProbeLookup f(gspSpec());
    f.FormActivate();
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("gsp_sn"), QStringLiteral("1003")));
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("LookupAddForm"), [&](QDialog* d) {
        auto* a = static_cast<LookupAddForm*>(d);
        a->FormActivate();
        EXPECT_EQ(a->tname->text(), "中成药");
        a->tname->setText(QStringLiteral("中药饮片"));  // the name of 1002
        a->btnSave->click();
        EXPECT_EQ(msgs->last(), "参数名称已存在，请重新输入！");
        a->tname->setText(QStringLiteral("中成药"));  // unchanged: allowed
        a->btnSave->click();
        a->FormActivate();
        a->tname->setText(QStringLiteral("中成药(OTC)"));
        a->btnSave->click();
        return a->result();
    });
    f.btnModiClick();
    EXPECT_EQ(ExecScalar(QStringLiteral("select gsp_name from jxc_gspcs where gsp_sn = '1003'"), {}),
              "中成药（OTC）");
    EXPECT_EQ(count(QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_name = '中药饮片'"), {}), "1");
    EXPECT_EQ(count(QStringLiteral("jxc_gspcs"), QStringLiteral("1 = 1"), {}), "13");
}

// The protected entry is refused without a question; another row is
// deleted only on Yes.
TEST_F(LookupListTest, DeleteRefusesTheProtectedEntryAndAsksForOthers) {
    ProbeLookup f(gspSpec());
    f.FormActivate();
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("gsp_sn"), QStringLiteral("1001")));
    f.btnDelClick();
    EXPECT_EQ(msgs->texts(), QStringList{"该参数是系统内置参数，不能删除！"});
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("gsp_sn"), QStringLiteral("1005")));
    msgs->answer(ui::IDNO);
    f.btnDelClick();
    EXPECT_EQ(count(QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_sn = '1005'"), {}), "1");
    msgs->answer(ui::IDYES);
    f.btnDelClick();
    EXPECT_EQ(msgs->shown().back().title, ui::kTitleRemind);
    EXPECT_EQ(count(QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_sn = '1005'"), {}), "0");
    EXPECT_EQ(count(QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_sn = '1001'"), {}), "1");
}

// "确定" hands the current row back and closes; the opener refills its box
// (placeholder first, the list's order) and selects it. A list left with
// "退出" hands nothing back. The search narrows the list by code or name.
TEST_F(LookupListTest, ChoiceGoesBackToTheOpenerWhoseBoxIsRefilled) {
    ProbeLookup f(dosageSpec());
    f.FormActivate();
    EXPECT_EQ(f.currentValue(QStringLiteral("lx_sn")), "1017");  // newest first
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("lx_sn"), QStringLiteral("1007")));
    f.btnOKClick();
    ASSERT_TRUE(f.chosen());
    EXPECT_EQ(f.chosen()->code, "1007");
    EXPECT_EQ(f.chosen()->name, "口服液");
    EXPECT_EQ(f.formResult().toString(), "口服液");
    f.FormActivate();
    EXPECT_FALSE(f.chosen());

    QComboBox box;
    FillLookupBox(&box, dosageSpec(), f.chosen() ? f.chosen()->name : QStringLiteral("口服液"));
    ASSERT_EQ(box.count(), 18);
    EXPECT_EQ(box.itemText(0), "增加新剂型...");
    EXPECT_EQ(box.itemText(1), "润滑剂");
    EXPECT_EQ(box.currentText(), "口服液");
    FillLookupBox(&box, dosageSpec(), QStringLiteral("不在表中"));
    EXPECT_EQ(box.currentIndex(), -1);
    box.setEditable(true);
    FillLookupBox(&box, dosageSpec(), QStringLiteral("不在表中"));
    EXPECT_EQ(box.currentText(), "不在表中");

    ProbeLookup g(gspSpec());
    g.FormActivate();
    g.tkey->setText(QStringLiteral("100"));
    EXPECT_EQ(g.listQuery()->recordCount(), 9);  // 1001 ... 1009
    g.tkey->setText(QStringLiteral("药品"));
    EXPECT_EQ(g.listQuery()->recordCount(), 5);  // 生化, 麻醉, 精神, 医疗用毒性, 消毒
    g.tkey->setText(QStringLiteral("1013"));
    EXPECT_EQ(g.currentValue(QStringLiteral("gsp_name")), "医疗器械");
}

// The add dialog of a list that keeps the last name shows it again; the
// others open empty.
TEST_F(LookupListTest, AddDialogKeepsTheLastNameOnlyWhenAsked) {
    for (bool keep : {false, true}) {
        LookupSpec s = dosageSpec();
        s.keepLastName = keep;
        ProbeLookup f(s);
        f.FormActivate();
        testing_support::ScriptedModals modals;
        typeInAdd(modals, keep ? QStringLiteral("甲") : QStringLiteral("乙"));
        f.btnAddClick();
        QString shown;
        modals.on(QStringLiteral("LookupAddForm"), [&](QDialog* d) {
            auto* a = static_cast<LookupAddForm*>(d);
            a->FormActivate();
            shown = a->tname->text();
            return int(QDialog::Rejected);
        });
        f.btnAddClick();
        EXPECT_EQ(shown, keep ? "甲" : "");
    }
}

// A table of several kinds: the list shows the kind it was opened with, an
// entry added there carries that kind and continues the table's one code
// sequence, and the opener's box is refilled with that kind's names only.
TEST_F(LookupListTest, OneKindOfASharedTable) {
    LookupSpec s;
    s.formName = QStringLiteral("F_ProbeKind");
    s.title = QStringLiteral("门诊参数管理");
    s.table = QStringLiteral("jxc_mzcs");
    s.codeColumn = QStringLiteral("mz_sn");
    s.nameColumn = QStringLiteral("mz_name");
    s.kindColumn = QStringLiteral("mz_flag");
    s.addCaption = QStringLiteral("参数名称：");
    s.emptyMessage = QStringLiteral("参数名称必须填写！");
    s.deleteQuestion = QStringLiteral("您确定要删除该参数信息吗！");
    s.protectedCode = QStringLiteral("1001");
    s.protectedMessage = QStringLiteral("该参数是系统内置参数，不能删除！");
    ProbeLookup f(s);
    f.setFormArgs({QStringLiteral("mzyf"), {}});
    f.FormActivate();
    EXPECT_EQ(f.listQuery()->recordCount(), 6);  // 口服 ... 煎服
    EXPECT_EQ(f.currentValue(QStringLiteral("mz_name")), "口服");
    testing_support::ScriptedModals modals;
    typeInAdd(modals, QStringLiteral("含服"));
    f.btnAddClick();
    EXPECT_EQ(ExecScalar(QStringLiteral("select mz_sn || mz_flag from jxc_mzcs where mz_name = '含服'"), {}), "1021mzyf");
    EXPECT_EQ(f.listQuery()->recordCount(), 7);

    f.setKind(QStringLiteral("jtbm"));
    f.FormActivate();
    EXPECT_EQ(f.listQuery()->recordCount(), 0);
    typeInAdd(modals, QStringLiteral("感冒"));
    f.btnAddClick();
    EXPECT_EQ(ExecScalar(QStringLiteral("select mz_sn || mz_flag from jxc_mzcs where mz_name = '感冒'"), {}), "1022jtbm");

    QComboBox box;
    FillLookupBox(&box, s, QStringLiteral("含服"), QStringLiteral("mzyf"));
    EXPECT_EQ(box.count(), 7);
    EXPECT_EQ(box.currentText(), "含服");
    FillLookupBox(&box, s, {}, QStringLiteral("jtbz"));
    EXPECT_EQ(box.count(), 0);

    f.setKind(QStringLiteral("jblx"));
    f.FormActivate();
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("mz_sn"), QStringLiteral("1001")));
    f.btnDelClick();
    EXPECT_EQ(msgs->last(), "该参数是系统内置参数，不能删除！");
}

// A table without codes: the list shows the names, an added entry gets no
// code, and the choice hands the name back with the row's id.
TEST_F(LookupListTest, AListWithoutCodes) {
    LookupSpec s;
    s.formName = QStringLiteral("F_ProbePhrase");
    s.title = QStringLiteral("医嘱管理");
    s.table = QStringLiteral("jxc_mzyz");
    s.nameColumn = QStringLiteral("mz_yz");
    s.nameCaption = QStringLiteral("医嘱内容");
    s.addCaption = QStringLiteral("医嘱内容：");
    s.nameLength = 64;
    s.emptyMessage = QStringLiteral("医嘱内容必须填写！");
    s.deleteQuestion = QStringLiteral("您确定要删除该医嘱信息吗！");
    s.deleteDefaultNo = true;
    s.modify = true;
    ProbeLookup f(s);
    f.FormActivate();
    EXPECT_EQ(f.grid()->columnCount(), 1);
    EXPECT_EQ(f.listQuery()->recordCount(), 14);
    testing_support::ScriptedModals modals;
    typeInAdd(modals, QStringLiteral("多喝温水。"));
    f.btnAddClick();
    EXPECT_EQ(count(QStringLiteral("jxc_mzyz"), QStringLiteral("1 = 1"), {}), "15");
    EXPECT_EQ(f.currentValue(QStringLiteral("mz_yz")), "多喝温水。");
    f.btnOKClick();
    ASSERT_TRUE(f.chosen());
    EXPECT_EQ(f.chosen()->name, "多喝温水。");
    EXPECT_EQ(f.chosen()->code, ExecScalar(QStringLiteral("select max(id) from jxc_mzyz"), {}));
    // The delete question opens with "No" as its default.
    f.FormActivate();
    msgs->answer(ui::IDYES);
    f.btnDelClick();
    EXPECT_TRUE(msgs->shown().back().flags & 0x100);
    EXPECT_EQ(count(QStringLiteral("jxc_mzyz"), QStringLiteral("1 = 1"), {}), "14");
}
