// An editor described by its binding: the row loaded into the bound
// controls, insert and update made from the binding (unbound columns keep
// their values), the checks in their order, the saved signal, and the
// close question asked only when something changed.
#include "data/dbo.h"
#include "forms/editform.h"
#include "services/core/context.h"
#include "support/scripted.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A role editor: its name and one rights string, and the number of its
// members as a tracked-only value.
class RoleEditor : public EditFormBase {
public:
    RoleEditor()
        : EditFormBase(nullptr, QStringLiteral("F_RoleProbe"), QStringLiteral("增加"), QStringLiteral("修改"),
                       QStringLiteral("jxc_role")) {
        name = forms::MakeLineEdit(this, QStringLiteral("tname"), 100);
        rights = forms::MakeLineEdit(this, QStringLiteral("tcggl"), 100);
        rootLayout()->addWidget(name);
        rootLayout()->addWidget(rights);
        addOkCancelRow();
        binding()
            .bind(name, QStringLiteral("r_name"), forms::FieldKind::Name)
            .required(QStringLiteral("名称必须填写！"))
            .unique(QStringLiteral("名称不能重复！"));
        binding()
            .bind(rights, QStringLiteral("cggl"), forms::FieldKind::Text)
            .initial(QStringLiteral("111"))
            .check([this] { return !rights->text().contains(QLatin1Char('x')); }, QStringLiteral("权限不对！"));
        setCloseQuestion(QStringLiteral("保存修改吗？"));
    }
    QLineEdit* name;
    QLineEdit* rights;

protected:
    void okPressed() override {
        if (!checkBinding()) return;
        finishSave(storeBinding({{QStringLiteral("r_sn"), QStringLiteral("100009")}}));
    }
};

class BindingTest : public testing_support::ScriptedDbFixture {};

QString roleValue(const QString& column, const QVariant& id) {
    return ExecScalar(QStringLiteral("select ") + column + QStringLiteral(" from jxc_role where id=?"), {id});
}

}  // namespace

TEST_F(BindingTest, InsertAndUpdateComeFromTheBinding) {
    RoleEditor ed;
    QVariantList saved;
    QObject::connect(&ed, &EditFormBase::saved, [&](const QVariant& id) { saved << id; });
    // Adding: the initial values, then the checks in their order.
    ed.setMode(EditFormBase::Mode::Add);
    ed.FormActivate();
    EXPECT_EQ(ed.rights->text(), "111");
    EXPECT_EQ(ed.name->maxLength(), 32);  // the column's declared length
    struct Case {
        const char* name;
        const char* rights;
        const char* message;
    } cases[] = {{" ", "11x", "名称必须填写！"}, {"收银", "11x", "权限不对！"}, {"系统管理员", "111", "名称不能重复！"}};
    for (const Case& c : cases) {
        ed.name->setText(QString::fromUtf8(c.name));
        ed.rights->setText(QString::fromUtf8(c.rights));
        ed.btnOK->click();
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(saved.isEmpty());
    ed.name->setText(QStringLiteral(" 收银'员 "));
    ed.btnOK->click();
    ASSERT_EQ(saved.size(), 1);
    const QVariant id = saved[0];
    EXPECT_EQ(roleValue(QStringLiteral("r_name"), id), "收银‘员");  // cleaned like a name
    EXPECT_EQ(roleValue(QStringLiteral("cggl"), id), "111");
    EXPECT_EQ(roleValue(QStringLiteral("r_sn"), id), "100009");

    // Modifying: loaded, written back; a column the form does not keep stays.
    ExecSQL(QStringLiteral("update jxc_role set xsgl='101' where id=?"), {id});
    ed.setMode(EditFormBase::Mode::Modify, id);
    ed.FormActivate();
    EXPECT_EQ(ed.name->text(), "收银‘员");
    EXPECT_FALSE(ed.dirty());
    ed.rights->setText(QStringLiteral("000"));
    EXPECT_TRUE(ed.dirty());
    ed.btnOK->click();
    EXPECT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1], id);
    EXPECT_EQ(roleValue(QStringLiteral("cggl"), id), "000");
    EXPECT_EQ(roleValue(QStringLiteral("xsgl"), id), "101");
    EXPECT_EQ(ExecScalar(QStringLiteral("select count(*) from jxc_role where r_sn='100009'")), "1");
}

TEST_F(BindingTest, TheCloseQuestionComesOnlyAfterAChange) {
    RoleEditor ed;
    const QString id = ExecScalar(QStringLiteral("select id from jxc_role where r_sn='100001'"));
    ed.setMode(EditFormBase::Mode::Modify, id);
    ed.show();
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_FALSE(ed.isVisible());

    ed.show();
    ed.rights->setText(QStringLiteral("1"));
    ed.rights->setText(ed.rights->text() + QStringLiteral("x"));
    ed.rights->setText(QString());  // typed and taken back: nothing changed
    ed.rights->setText(RowText(ReadRow(QStringLiteral("jxc_role"), id), QStringLiteral("cggl")));
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_TRUE(msgs->shown().isEmpty());

    ed.show();
    ed.rights->setText(QStringLiteral("0"));
    msgs->answer(ui::IDNO);
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_EQ(msgs->last(), "保存修改吗？");
    EXPECT_FALSE(ed.isVisible());
    EXPECT_NE(RowText(ReadRow(QStringLiteral("jxc_role"), id), QStringLiteral("cggl")), "0");

    ed.show();
    ed.rights->setText(QStringLiteral("0"));
    msgs->answer(ui::IDYES);  // yes saves
    QTest::keyClick(&ed, Qt::Key_Escape);
    EXPECT_EQ(RowText(ReadRow(QStringLiteral("jxc_role"), id), QStringLiteral("cggl")), "0");
    EXPECT_FALSE(ed.isVisible());
}
