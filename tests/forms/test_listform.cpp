// The list and editor form bases: activation, refusal, keys, row actions,
// layout menu, period presets, refresh after an editor, the condition panel
// and search handed to the list's own query, a detail grid, printing the
// list, and the editor base: its mode and key, its binding (load, insert,
// update, checks), changes and the close question; over small forms on the
// role table.
#include "services/core/context.h"
#include "forms/editform.h"
#include "forms/gridmsg.h"
#include "forms/listform.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts what its handlers run, so a test can tell that a key, click or menu entry reached its
// action and how often. The using lines below make members of the base callable from the tests.
class ProbeList : public ListFormBase {
public:
    // The right check runs after construction, when the parameter is gone, so its lambda must
    // capture allowed by value.
    explicit ProbeList(bool allowed = true)
        : ListFormBase(nullptr, QStringLiteral("F_Probe"), QStringLiteral("探针"), {400, 300}) {
        addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { ++adds; }}, stretch(), exitTool(&btn_Exit)});
        key = makeSearchField(QStringLiteral("tkey"), 20, [this] { ++searches; reopen(); });
        rootLayout()->addWidget(key);
        addGrid({{QStringLiteral("r_sn"), QStringLiteral("编号"), 80}, {QStringLiteral("r_name"), QStringLiteral("名称"), 120}},
                QStringLiteral("r_sn"));
        period = makePeriod(QStringLiteral("d1"), QStringLiteral("d2"), ui::PeriodPreset::Today);
        // This entry, the toolbar button and F2 all raise the same counter, so a test that uses
        // each once sees adds go 1, 2, 3.
        menu = addPopupMenu({{"btnRAdd", QStringLiteral("增加(&V)"), nullptr, [this] { ++adds; }}, separator(), layoutItem()});
        setListSource(QStringLiteral("select * from jxc_role order by id"));
        setListTable(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
        setSearch(key, {QStringLiteral("r_name")});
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
    using ListFormBase::addCondition;
    using ListFormBase::addDetailGrid;
    using ListFormBase::exportList;
    using ListFormBase::openEditor;

protected:
    // The count and the period texts are taken before the base reopens the list, so they show what
    // this reopening was asked with. A refused form must leave opened at 0. Without the base call
    // the list would stay closed and the footer and row checks would fail.
    void reopenList() override {
        ++opened;
        lastFrom = periodFromText();
        lastTo = periodToText();
        ListFormBase::reopenList();
    }
};

// Declares no Q_OBJECT, which the modal script relies on: with one, the class name would change
// and the handler registered for the base's name would no longer match.
class ProbeEditor : public EditFormBase {
public:
    ProbeEditor()
        : EditFormBase(nullptr, QStringLiteral("F_ProbeEdit"), QStringLiteral("增加探针"), QStringLiteral("修改探针"),
                       QStringLiteral("jxc_role")) {
        name = forms::MakeLineEdit(this, QStringLiteral("tname"), 16);
        rootLayout()->addWidget(name);
        addOkCancelRow();
    }
    QLineEdit* name;
    int saves = 0, activations = 0;
    // The checks are joined by &&, so the first one that fails tells its message and stops the
    // rest, and saves rises only when all four pass. "abcdefghijk" has 11 characters: it passes
    // the right, the required text and the duplicate check, then fails the limit of fewer than 10.
    // Nothing is written to the table.
    bool save() {
        return requireRight(CurrentRoleCode == QLatin1String("100001"), QStringLiteral("探针！")) &&
               requireText(name, QStringLiteral("名称必须填写！")) &&
               requireNone(QStringLiteral("select id from jxc_role where r_name=?"), {name->text().trimmed()}, name,
                           QStringLiteral("名称不能重复！")) &&
               check(name->text().size() < 10, nullptr, QStringLiteral("太长！")) && (++saves, true);
    }

protected:
    void onActivate() override { ++activations; }
    // Both F5 and a click on the OK button end here. The result of save is dropped and the form
    // stays open, so a test can try several texts on one editor.
    void okPressed() override { save(); }
};

class ListFormTest : public testing_support::ScriptedDbFixture {
protected:
    // The base must set up first, because the insert below needs its database. The layout flag is
    // a global that one test sets to "1", so it is cleared here to keep tests independent of their
    // order.
    void SetUp() override {
        testing_support::ScriptedDbFixture::SetUp();
        // Fixed before any form exists, because the period presets take their dates from this
        // clock: Today is 2025-03-05 and Yesterday 2025-03-04.
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        GridLayoutConfirmed.clear();
        // With the built-in role already in the table this makes three rows, the count the footer
        // checks expect.
        MainDb()->exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','收银员'),('100003','采购员')"), {});
    }
    // The clock and the operator context outlive a single test, and the editor test changes the
    // role code, so both are put back before the base tears down.
    void TearDown() override {
        os::Clock::release();
        ClearOperatorContext();
        testing_support::ScriptedDbFixture::TearDown();
    }
};

}  // namespace

TEST_F(ListFormTest, ActivationResetsThePeriodBindsTheGridAndOpensTheList) {
    ProbeList f;
    // A date far from today, so the check below can pass only if activation itself resets the
    // period.
    f.period.from->setDate(QDate(2020, 1, 1));
    f.FormActivate();
    EXPECT_EQ(f.period.from->date(), QDate(2025, 3, 5));  // the start preset: today
    EXPECT_EQ(f.lastFrom, "2025-03-05");
    EXPECT_EQ(f.lastTo, "2025-03-05 23:59:59");
    EXPECT_EQ(f.grid()->query(), f.listQuery());
    EXPECT_EQ(f.footerText(), "记录数：3");
    EXPECT_TRUE(f.listHasRows());
    // A preset reopens the list with its dates.
    f.period.presets->apply(ui::PeriodPreset::Yesterday);
    EXPECT_EQ(f.lastFrom, "2025-03-04");
    // Closing the form closes its query.
    f.reject();
    EXPECT_FALSE(f.listQuery()->active());
}

TEST_F(ListFormTest, RefusalTellsClosesAndLeavesTheHandlersIdle) {
    ProbeList f(false);
    f.show();
    EXPECT_EQ(msgs->last(), "您没有权限进行探针！");
    EXPECT_TRUE(f.denied());
    EXPECT_EQ(f.opened, 0);
    // An explicit reopen and a preset change are two separate ways to reach reopenList; after a
    // refusal neither may get there.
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
    // Replaces the "ab" left from the quote check. Of the three roles only 收银员 contains this text,
    // hence the footer of 1.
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
    // In id order 100003 is the third row, and after the insert it is neither first nor last, so a
    // cursor merely left at one end of the list would not pass.
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("r_sn"), QStringLiteral("100003")));
    MainDb()->exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100004','店长')"), {});
    f.reopenKeepingCurrent();
    EXPECT_EQ(f.currentValue(QStringLiteral("r_sn")), "100003");
    EXPECT_EQ(f.footerText(), "记录数：4");
    f.reopen(QStringLiteral("100002"));
    EXPECT_EQ(f.currentValue(QStringLiteral("r_sn")), "100002");
}

TEST_F(ListFormTest, EditorOpensWithItsModeAndTheCurrentRowsKey) {
    ProbeList f;
    f.FormActivate();
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("r_sn"), QStringLiteral("100002")));
    const QString id = f.currentValue(QStringLiteral("id"));
    testing_support::ScriptedModals modals;
    // Starts as Add, so the Modify check cannot pass unless the handler really ran.
    EditFormBase::Mode seen = EditFormBase::Mode::Add;
    QVariant key;
    // The probe has no meta-object of its own: it opens under its base's name.
    modals.on(QStringLiteral("EditFormBase"), [&](QDialog* d) {
        auto* e = static_cast<EditFormBase*>(d);
        seen = e->mode();
        key = e->key();
        return int(QDialog::Accepted);
    });
    ProbeEditor editor;
    EXPECT_EQ(f.openEditor(&editor, EditFormBase::Mode::Modify), QDialog::Accepted);
    EXPECT_EQ(seen, EditFormBase::Mode::Modify);
    EXPECT_EQ(key.toString(), id);
    // The same editor is opened again on purpose: the mode and key left from the Modify opening
    // must be replaced, and Add must carry an invalid key.
    EXPECT_EQ(f.openEditor(&editor, EditFormBase::Mode::Add), QDialog::Accepted);
    EXPECT_EQ(seen, EditFormBase::Mode::Add);
    EXPECT_FALSE(key.isValid());
}

TEST_F(ListFormTest, LayoutEntryExplainsFirstThenSavesAndActivationRestores) {
    testing_support::ScriptedModals modals;
    QAction* entry = nullptr;
    {
        // The block destroys the first form before the second is built, so the width of 222 found
        // later comes from the saved layout and not from a live grid.
        ProbeList f;
        f.FormActivate();
        entry = f.menu->findChild<QAction*>(QStringLiteral("btnLayout"));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->text(), "定义列表布局(&B)");
        entry->trigger();
        EXPECT_EQ(modals.opened(), QStringList{"TF_GridMsg"});
        EXPECT_FALSE(f.grid()->columnAutoWidth());
        GridLayoutConfirmed = QStringLiteral("1");  // the hint's OK
        // The menu is never popped up here, so the signal that refreshes the entry's text is
        // emitted by hand.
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
    // The mode is set before activation, and the new title is checked after it. The id belongs to
    // 收银员, whose own name is still refused below, so this probe's duplicate check makes no
    // exception for the row being edited.
    ed.setMode(EditFormBase::Mode::Modify, ExecScalar(QStringLiteral("select id from jxc_role where r_sn='100002'")));
    ed.FormActivate();
    EXPECT_TRUE(ed.isModi());
    EXPECT_EQ(ed.windowTitle(), "修改探针");
    // Each case passes the checks before its own and fails there, so the four messages also prove
    // the order of the checks in save.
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
    // The last case left the role at 100001, so the right check passes, and no role in this test
    // has this name yet.
    ed.name->setText(QStringLiteral("店长"));
    ed.btnOK->click();
    EXPECT_EQ(ed.saves, 1);
    // The cancel button and Esc close the editor.
    ed.btnCancel->click();
    EXPECT_FALSE(ed.isVisible());
}

// The panel's controls become bound conditions of the list's own query
// (asked of SQL, not filtered in memory); the detail grid follows the
// current row; printing the list shows its captions, rows and count.
TEST_F(ListFormTest, ConditionPanelDetailGridAndPrinting) {
    // Two operators for 100002 and one for 100003: the detail grid's count and names then tell
    // which role it is showing.
    MainDb()->exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn) values ('200001','甲','100002'),"
                                  "('200002','乙','100002'),('200003','丙','100003')"),
                   {});
    ProbeList f;
    QLineEdit code;
    f.addCondition(&code, QStringLiteral("r_sn"));
    f.addDetailGrid({{QStringLiteral("a_name"), QStringLiteral("操作员"), 80}},
                    QStringLiteral("select a_name from jxc_admin where r_sn=? order by id"), QStringLiteral("r_sn"));
    f.FormActivate();
    EXPECT_EQ(f.footerText(), "记录数：3");
    // The spaces around the code must not reach the query; the bound value is checked to be
    // "100002".
    code.setText(QStringLiteral(" 100002 "));
    f.reopen();
    EXPECT_EQ(f.footerText(), "记录数：1");
    ASSERT_EQ(f.listQuery()->conditions().size(), 1);
    EXPECT_EQ(f.listQuery()->conditions()[0].value.toString(), "100002");
    // The operators of the current role, following the cursor.
    EXPECT_EQ(f.detailQuery()->recordCount(), 2);
    code.clear();
    f.reopen(QStringLiteral("100003"));
    EXPECT_EQ(f.detailQuery()->field(QStringLiteral("a_name")).asString(), "丙");
    // Only the cursor moves here, with no reopening, so the detail must follow the move itself.
    f.listQuery()->first();
    ASSERT_EQ(f.detailQuery()->recordCount(), 1);  // the built-in role: its administrator
    EXPECT_EQ(f.detailQuery()->field(QStringLiteral("a_name")).asString(), "admin");

    testing_support::ScriptedModals modals;
    report::Prepared shown;
    // The prepared report is copied out while the preview is open, and rejecting the dialog lets
    // printList return.
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        shown = static_cast<report::PreviewDialog*>(d)->prepared();
        return int(QDialog::Rejected);
    });
    f.printList(QStringLiteral("角色列表"));
    ASSERT_EQ(shown.pages.size(), 1);
    for (const char* t : {"角色列表", "编号", "名称", "收银员", "采购员", "记录数：3"})
        EXPECT_TRUE(shown.containsText(QString::fromUtf8(t))) << t;
}

// The export's save dialog as a user fills it: the name typed (keys to the
// focused name box, Enter) is kept, with the workbook's own extension; a
// name typed with the older ".xls" is written as ".xlsx", the format the
// export writes, never as "name.xls.xlsx", and the dialog asks before it
// replaces a workbook of that name.
TEST_F(ListFormTest, AnExportKeepsTheTypedNameWithTheWorkbooksExtension) {
    QTemporaryDir dir;
    ProbeList f;
    f.show();
    QStringList asked;
    // Runs one export with a scripted save dialog. An answer of 0 queues no reply, for names where
    // no question is expected. Texts of questions gather in asked across calls.
    auto typeName = [&](const QString& typed, int answer) {
        testing_support::ScriptedModals modals;
        modals.on(QStringLiteral("QFileDialog"), [&](QDialog* d) {
            d->show();
            d->activateWindow();
            QCoreApplication::processEvents();
            QWidget* box = QApplication::focusWidget();
            EXPECT_TRUE(qobject_cast<QLineEdit*>(box));
            if (!box) return int(QDialog::Rejected);
            // Selects whatever name the box already holds, so the typed one replaces it instead of
            // being appended.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QCoreApplication::processEvents();
            // The question about a workbook of that name, answered.
            const qsizetype shown = msgs->shown().size();
            if (answer) msgs->answer(answer);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            for (qsizetype i = shown; i < msgs->shown().size(); ++i) asked << msgs->shown()[i].text;
            QCoreApplication::processEvents();
            // The dialog may still be open, for instance after a No, and has to be closed so the
            // export returns.
            if (d->isVisible()) d->reject();
            return d->result();
        });
        f.exportList(QStringLiteral("探针"));
    };
    struct Case {
        const char* typed;
        const char* written;
    };
    // The stems differ, so no case meets a file of an earlier one. "list2.XLS" shows that case
    // does not matter, and "v1.2" that a dot in the name is not taken for an extension.
    for (const Case& c : {Case{"list.xls", "list.xlsx"}, Case{"list2.XLS", "list2.xlsx"}, Case{"list3", "list3.xlsx"},
                          Case{"list4.xlsx", "list4.xlsx"}, Case{"v1.2", "v1.2.xlsx"}}) {
        SCOPED_TRACE(c.typed);
        typeName(dir.filePath(QString::fromUtf8(c.typed)), 0);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromUtf8(c.written))));
    }
    // The directory listing is sorted by name, so the expected list must be too. Comparing the
    // whole list also rules out a stray "list.xls" or "list.xls.xlsx".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"list.xlsx", "list2.xlsx", "list3.xlsx", "list4.xlsx", "v1.2.xlsx"}));
    EXPECT_TRUE(asked.isEmpty());
    // "list.xls" again: the workbook "list.xlsx" is there; kept when the
    // question is answered No.
    const QDateTime written = QFileInfo(dir.filePath("list.xlsx")).lastModified();
    typeName(dir.filePath("list.xls"), ui::IDNO);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), "文件“list.xlsx”已经存在，要替换它吗？");
    EXPECT_EQ(QFileInfo(dir.filePath("list.xlsx")).lastModified(), written);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("list.xls")));
    typeName(dir.filePath("list.xls"), ui::IDYES);
    // One question from the No and one from the Yes; the file count stays at five because the
    // workbook is replaced.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}
