// The list and editor form bases: activation, refusal, keys, row actions,
// layout menu, period presets, refresh after an editor, and the save checks
// of the editor base, over a small form on the shared role list.
#include "services/context.h"
#include "forms/editform.h"
#include "forms/gridmsg.h"
#include "forms/listform.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/ui/grid.h"
#include "support/scripted.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProbeList : public ListFormBase {
public:
    explicit ProbeList(bool allowed = true)
        : ListFormBase(nullptr, QStringLiteral("F_Probe"), QStringLiteral("探针"), {400, 300}) {
        addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { ++adds; }}, stretch(), exitTool(&btn_Exit)});
        key = makeSearchField(QStringLiteral("tkey"), 20, [this] { ++searches; reopen(); });
        rootLayout()->addWidget(key);
        addGrid({{QStringLiteral("r_sn"), QStringLiteral("编号"), 80}, {QStringLiteral("r_name"), QStringLiteral("名称"), 120}},
                QStringLiteral("r_sn"));
        period = makePeriod(QStringLiteral("d1"), QStringLiteral("d2"), ui::PeriodPreset::Today);
        menu = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&V)"), nullptr, [this] { ++adds; }}, separator(), layoutItem()});
        setListQuery(QStringLiteral("Q_Role"), QStringLiteral("r_sn"));
        setOpenRight([allowed] { return allowed; }, QStringLiteral("探针！"));
        setF2Action([this] { ++adds; });
        setRowAction([this] { ++rowActions; }, true);
        setLayoutName(QStringLiteral("probe"));
    }
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Exit = nullptr;
    QLineEdit* key = nullptr;
    QMenu* menu = nullptr;
    Period period;
    int adds = 0, searches = 0, rowActions = 0, opened = 0;
    QString lastFrom, lastTo;
    using ListFormBase::exportList;
    using ListFormBase::openEditor;

protected:
    void reopenList() override {
        ++opened;
        lastFrom = periodFromText();
        lastTo = periodToText();
        OpenQuery(listQuery(), QStringLiteral("select * from jxc_role where instr(r_name, ?)>0 order by id"),
                  {searchText(key)});
    }
};

class ProbeEditor : public EditFormBase {
public:
    ProbeEditor()
        : EditFormBase(nullptr, QStringLiteral("F_ProbeEdit"), QStringLiteral("增加探针"), QStringLiteral("修改探针"),
                       QStringLiteral("probe_modi")) {
        name = forms::MakeLineEdit(this, QStringLiteral("tname"), 16);
        rootLayout()->addWidget(name);
        addOkCancelRow();
    }
    QLineEdit* name;
    int saves = 0, activations = 0;
    bool save() {
        return requireRight(CurrentRoleCode == QLatin1String("100001"), QStringLiteral("探针！")) &&
               requireText(name, QStringLiteral("名称必须填写！")) &&
               requireNone(QStringLiteral("select id from jxc_role where r_name=?"), {name->text().trimmed()}, name,
                           QStringLiteral("名称不能重复！")) &&
               check(name->text().size() < 10, nullptr, QStringLiteral("太长！")) && (++saves, true);
    }

protected:
    void onActivate() override { ++activations; }
    void okPressed() override { save(); }
};

class ListFormTest : public testing_support::ScriptedDbFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedDbFixture::SetUp();
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        GridLayoutConfirmed.clear();
        MainDb()->exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','收银员'),('100003','采购员')"), {});
    }
    void TearDown() override {
        os::Clock::release();
        ClearOperatorContext();
        testing_support::ScriptedDbFixture::TearDown();
    }
    db::Query* roles() { return F_DataModule->Q_Role(); }
};

}  // namespace

TEST_F(ListFormTest, ActivationResetsThePeriodBindsTheGridAndOpensTheList) {
    ProbeList f;
    f.period.from->setDate(QDate(2020, 1, 1));
    f.FormActivate();
    EXPECT_EQ(f.period.from->date(), QDate(2025, 3, 5));  // the start preset: today
    EXPECT_EQ(f.lastFrom, "2025-03-05");
    EXPECT_EQ(f.lastTo, "2025-03-05 23:59:59");
    EXPECT_EQ(f.grid()->query(), roles());
    EXPECT_EQ(f.footerText(), "记录数：3");
    EXPECT_TRUE(f.listHasRows());
    // A preset reopens the list with its dates.
    f.period.presets->apply(ui::PeriodPreset::Yesterday);
    EXPECT_EQ(f.lastFrom, "2025-03-04");
    // Closing the form closes the shared query.
    f.reject();
    EXPECT_FALSE(roles()->active());
}

TEST_F(ListFormTest, RefusalTellsClosesAndLeavesTheHandlersIdle) {
    ProbeList f(false);
    f.show();
    EXPECT_EQ(msgs->last(), "您没有权限进行探针！");
    EXPECT_TRUE(f.denied());
    EXPECT_EQ(f.opened, 0);
    f.reopen();
    f.period.presets->apply(ui::PeriodPreset::AllTime);
    EXPECT_EQ(f.opened, 0);
    EXPECT_FALSE(f.listHasRows());
    QCoreApplication::processEvents();  // the queued close
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ListFormTest, KeysRowActionsAndTheSearchField) {
    ProbeList f;
    f.show();
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(f.adds, 1);
    f.btn_Add->click();
    EXPECT_EQ(f.adds, 2);
    f.menu->actions().first()->trigger();
    EXPECT_EQ(f.adds, 3);
    // Enter in the search field searches once and stays there.
    f.key->setFocus();
    QTest::keyClicks(f.key, QStringLiteral("a'b"));  // the quote is refused
    EXPECT_EQ(f.key->text(), "ab");
    f.key->setText(QStringLiteral("收银"));
    QTest::keyClick(f.key, Qt::Key_Return);
    EXPECT_EQ(f.searches, 1);
    EXPECT_EQ(f.focusWidget(), f.key);
    EXPECT_EQ(f.footerText(), "记录数：1");
    // Double-click and Enter on the grid run the row action.
    emit f.grid()->rowDoubleClicked(0);
    f.grid()->view()->setFocus();
    QTest::keyClick(f.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(f.rowActions, 2);
    // F5 does nothing on a list; Esc closes it.
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ListFormTest, ReopeningKeepsOrMovesTheCurrentRow) {
    ProbeList f;
    f.FormActivate();
    ASSERT_TRUE(roles()->locate(QStringLiteral("r_sn"), QStringLiteral("100003")));
    MainDb()->exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100004','店长')"), {});
    f.reopenKeepingCurrent();
    EXPECT_EQ(f.currentValue(QStringLiteral("r_sn")), "100003");
    EXPECT_EQ(f.footerText(), "记录数：4");
    ListFormBase::ReopenOrRefresh(&f, QStringLiteral("Q_Role"), QStringLiteral("100002"));
    EXPECT_EQ(f.currentValue(QStringLiteral("r_sn")), "100002");
    // Without a form the open shared query is read again.
    MainDb()->exec(QStringLiteral("delete from jxc_role where r_sn='100004'"), {});
    ListFormBase::ReopenOrRefresh(nullptr, QStringLiteral("Q_Role"));
    EXPECT_EQ(roles()->recordCount(), 3);
}

TEST_F(ListFormTest, EditorOpensWithItsModeAndTheTagIsClearedAfter) {
    ProbeList f;
    f.FormActivate();
    testing_support::ScriptedModals modals;
    QString seen;
    // The probe has no meta-object of its own: it opens under its base's name.
    modals.on(QStringLiteral("EditFormBase"), [&](QDialog*) {
        seen = CallerTag;
        return int(QDialog::Accepted);
    });
    ProbeEditor editor;
    EXPECT_EQ(f.openEditor(&editor, QStringLiteral("probe_modi")), QDialog::Accepted);
    EXPECT_EQ(seen, "probe_modi");
    EXPECT_TRUE(CallerTag.isEmpty());
}

TEST_F(ListFormTest, LayoutEntryExplainsFirstThenSavesAndActivationRestores) {
    testing_support::ScriptedModals modals;
    QAction* entry = nullptr;
    {
        ProbeList f;
        f.FormActivate();
        entry = f.menu->findChild<QAction*>(QStringLiteral("btnLayout"));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->text(), "定义列表布局(&B)");
        entry->trigger();
        EXPECT_EQ(modals.opened(), QStringList{"TF_GridMsg"});
        EXPECT_FALSE(f.grid()->columnAutoWidth());
        GridLayoutConfirmed = QStringLiteral("1");  // the hint's OK
        emit f.menu->aboutToShow();
        EXPECT_EQ(entry->text(), "保存当前列表布局(&B)");
        f.grid()->column(QStringLiteral("r_name"))->setWidth(222);
        entry->trigger();
        EXPECT_EQ(msgs->last(), "布局调整成功！");
        EXPECT_TRUE(QFileInfo::exists(GridLayoutFile(QStringLiteral("probe"))));
    }
    ProbeList g;
    g.FormActivate();
    EXPECT_EQ(g.grid()->column(QStringLiteral("r_name"))->width(), 222);
    EXPECT_FALSE(g.grid()->columnAutoWidth());
}

TEST_F(ListFormTest, EditorChecksTellFocusAndStopTheSave) {
    CurrentRoleCode = QStringLiteral("100001");
    ProbeEditor ed;
    ed.show();
    EXPECT_EQ(ed.activations, 1);
    EXPECT_EQ(ed.windowTitle(), "增加探针");
    CallerTag = QStringLiteral("probe_modi");
    ed.FormActivate();
    EXPECT_TRUE(ed.isModi());
    EXPECT_EQ(ed.windowTitle(), "修改探针");
    CallerTag.clear();
    struct Case {
        const char* role;
        const char* text;
        const char* message;
    } cases[] = {
        {"100002", "x", "您没有权限进行探针！"},
        {"100001", "  ", "名称必须填写！"},
        {"100001", "收银员", "名称不能重复！"},
        {"100001", "abcdefghijk", "太长！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CurrentRoleCode = QString::fromUtf8(c.role);
        ed.name->setText(QString::fromUtf8(c.text));
        ed.btnOK->setFocus();
        QTest::keyClick(&ed, Qt::Key_F5);
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(msgs->shown().back().title, ui::kTitleSystem);
    }
    EXPECT_EQ(ed.saves, 0);
    ed.name->setText(QStringLiteral("店长"));
    ed.btnOK->click();
    EXPECT_EQ(ed.saves, 1);
    // The cancel button and Esc close the editor.
    ed.btnCancel->click();
    EXPECT_FALSE(ed.isVisible());
}
