// The registers drawn from the documents as their users open them: the
// acceptance and prescription registers with their prints, the split-pack
// register's printed batch sales, the restricted drugs' two views and a
// movement's document, the compliance documents' folder; and their windows
// pictured.
#include "services/test_posting_fixture.h"

#include "gsp/gspwd.h"
#include "gsp/hmyp.h"
#include "gsp/ysjl.h"

#include "forms/combos.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/desktop.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "support/docwindow.h"
#include "support/screenshots.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace posting_test;
using testing_support::ScriptedModals;

namespace {

QString rf(const char* s) { return QString::fromUtf8(s); }

// Gives each test the same small history: a receipt of G1 and G2 on 2 March, an audited sale of 4
// G1 on 3 March and an unaudited sale of 1 on 4 March. The counts and totals in the tests follow
// from these numbers, so a change here moves many expectations.
class GspRegisterFormsTest : public testing_support::DocumentWindowOver<PostingTest> {
protected:
    void SetUp() override {
        DocumentWindowOver<PostingTest>::SetUp();
        useWindowSettings();
        exec("update jxc_goods set g_iscf=1, g_clxs=10, g_xzsl=2, gsp_name='化学原制剂', g_yjlx='胶囊' where g_sn=?", {G1});
        exec("update jxc_goods set gc_sn='1000'");  // the documents' prints list goods of a class
        // The last argument is the document's total: 30 x 5 + 20 x 3 = 210. G1's batch B1 is the
        // one the next sale draws on, which leaves 30 - 4 = 26.
        saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1,
                    {{G1, 30, 5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                     {G2, 20, 3, QStringLiteral("C1"), QStringLiteral("2026-01-01")}},
                    210);
        EXPECT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")).ok());
        saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1,
                 {{G1, 4, 10, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 40);
        // These values are written straight onto the sale's lines by SQL. The prescription test
        // later looks for the name in both lists, for the number in one print and for the phone in
        // the other.
        exec("update jxc_lsxssp set ls_xm='张三', t_cfhm='CF20250303', t_yaoshi='李医生', t_mobile='13800000000' "
             "where gl_djh='XS25030310001'");
        EXPECT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")).ok());
        // It stays unaudited on purpose: were it listed, the prescription registers would show two
        // rows and a total of 4 + 1 = 5 instead of one row and 4.
        saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 1, 10}}, 10);  // unaudited
    }
    // The preview a command opens: its texts (and its first page as a picture when asked).
    QStringList previewOf(const std::function<void()>& command, const QString& picture = {}) {
        QStringList texts;
        bool shown = false;
        modals.on("report::PreviewDialog", [&](QDialog* d) {
            // The cast rests on the class name given to the script just above; the two must change
            // together.
            const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
            texts = pr.texts();
            shown = true;
            const QString out = qEnvironmentVariable("STOCKARA_SHOTS");
            // A picture is written only when the caller names one and STOCKARA_SHOTS is set, so an
            // ordinary run leaves no files.
            if (!picture.isEmpty() && !out.isEmpty())
                report::renderPageImage(pr.pages.front(), 110).save(QDir(out).filePath(picture));
            return int(QDialog::Accepted);
        });
        command();
        return shown ? texts : QStringList{QStringLiteral("<nothing shown>")};
    }
    ScriptedModals modals;
};

TEST_F(GspRegisterFormsTest, RegistersListTheAuditedLinesAndPrintThem) {
    TF_Ysjl* ys = ui::ensureForm(F_Ysjl);
    ys->FormActivate();
    EXPECT_EQ(ys->period.from->date(), QDate(2025, 3, 1));
    // One row for each line of the receipt, G1 and G2.
    ASSERT_EQ(ys->list->query()->recordCount(), 2);
    // The expected total is read from the receipt's stored lines, so the footer is checked against
    // the database and not against a number copied from the setup.
    EXPECT_EQ(ys->list->grid()->footerText(QStringLiteral("jh_rksl")).toDouble(),
              num("select sum(jh_rksl) from jxc_jhsp where j_sn='CJ25030210001'"));
    EXPECT_EQ(ys->list->value(QStringLiteral("hgz")), rf("有"));
    const QStringList printed = previewOf([ys] { ys->btn_Prin3Click(); }, QStringLiteral("gsp-print-gspysjl.png"));
    EXPECT_TRUE(printed.contains(rf("药品验收记录")));
    EXPECT_TRUE(printed.contains(rf("统计日期：2025-03-01 至 2025-03-05"))) << printed.join('|').toStdString();
    // Nothing found, nothing printed.
    ys->tKey3->setText(rf("阿莫西林"));  // goods names are not searched
    ys->btnSearch3Click();
    EXPECT_EQ(ys->list->query()->recordCount(), 0);
    EXPECT_EQ(previewOf([ys] { ys->btn_Prin3Click(); }), QStringList{QStringLiteral("<nothing shown>")});

    // Both prescription registers list the audited sale of G1, alike.
    for (RegisterForm* f : {static_cast<RegisterForm*>(ui::ensureForm(F_Yfgljl)), static_cast<RegisterForm*>(ui::ensureForm(F_Cfxsjl))}) {
        f->FormActivate();
        ASSERT_EQ(f->list->query()->recordCount(), 1) << f->objectName().toStdString();
        EXPECT_EQ(f->list->value(QStringLiteral("ls_xm")), rf("张三"));
        EXPECT_EQ(f->list->grid()->footerText(QStringLiteral("ls_sl")).toDouble(), 4);
    }
    // The phone column is where the two registers differ: F_Cfxsjl has it, F_Yfgljl does not.
    EXPECT_NE(F_Cfxsjl->list->grid()->column(QStringLiteral("t_mobile")), nullptr);
    EXPECT_EQ(F_Yfgljl->list->grid()->column(QStringLiteral("t_mobile")), nullptr);
    const QStringList rx = previewOf([] { F_Cfxsjl->btn_Prin3Click(); }, QStringLiteral("gsp-print-gspcfxsjl.png"));
    EXPECT_TRUE(rx.contains(QStringLiteral("13800000000"))) << rx.join('|').toStdString();
    const QStringList mg = previewOf([] { F_Yfgljl->btn_Prin3Click(); }, QStringLiteral("gsp-print-gspyfgljl.png"));
    EXPECT_TRUE(mg.contains(QStringLiteral("CF20250303"))) << mg.join('|').toStdString();
}

TEST_F(GspRegisterFormsTest, SplitPackRowsPrintTheirBatchSales) {
    TF_Ypcljl* f = ui::ensureForm(F_Ypcljl);
    f->FormActivate();
    ASSERT_EQ(f->list->query()->recordCount(), 2);  // the sale and the receipt of G1
    // The first row is the sale, although the receipt is a day older, so the receipt is row 1
    // counted from 0. The 26 checked next is what the sale left: 30 - 4.
    EXPECT_EQ(f->list->value(QStringLiteral("gl_djh")), QStringLiteral("XS25030310001"));
    EXPECT_DOUBLE_EQ(f->list->value(QStringLiteral("t_sl")).toDouble(), 26);
    // The receipt's row: its batch's sales.
    f->list->grid()->setCurrentRow(1);
    const QStringList printed = previewOf([f] { f->btnChakan2Click(); }, QStringLiteral("gsp-print-ypcljl.png"));
    EXPECT_TRUE(printed.contains(QStringLiteral("XS25030310001"))) << printed.join('|').toStdString();
    EXPECT_TRUE(printed.contains(rf("药品拆零记录")));
    // An empty list: nothing.
    f->period.from->setDate(QDate(2025, 4, 1));
    // The dates are taken as they stand: swapped into order, 1 March to 1 April would bring both
    // rows back.
    f->period.to->setDate(QDate(2025, 3, 1));  // the end before the start
    f->btnSearch3Click();
    EXPECT_EQ(f->list->query()->recordCount(), 0);
    EXPECT_EQ(previewOf([f] { f->btnChakan2Click(); }), QStringList{QStringLiteral("<nothing shown>")});
}

TEST_F(GspRegisterFormsTest, RestrictedDrugsShowBothViewsAndAMovementsDocument) {
    TF_Hmyp* f = ui::ensureForm(F_Hmyp);
    f->FormActivate();
    EXPECT_EQ(f->comCk->currentText(), rf("所有仓库"));
    EXPECT_TRUE(f->views.detailButton->isChecked());
    ASSERT_EQ(f->detail->query()->recordCount(), 2);  // G1's receipt and sale
    // The footers add up received and issued quantities apart. The unaudited sale is not in the 4.
    EXPECT_EQ(f->detail->grid()->footerText(QStringLiteral("rksl")).toDouble(), 30);
    EXPECT_EQ(f->detail->grid()->footerText(QStringLiteral("cksl")).toDouble(), 4);
    // The sale's document on the sales template.
    f->detail->query()->locate(QStringLiteral("gl_djh"), QStringLiteral("XS25030310001"));
    f->detail->grid()->setCurrentRow(f->detail->query()->recNo());
    const QStringList doc = previewOf([f] { f->btnChakan2Click(); });
    EXPECT_TRUE(doc.join('|').contains(QStringLiteral("XS25030310001"))) << doc.join('|').toStdString();
    // The summary: received 30, issued 4, closing 26; the operator's rows only.
    f->views.summaryButton->setChecked(true);
    ASSERT_EQ(f->summary->query()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->summary->value(QStringLiteral("rksl")).toDouble(), 30);
    EXPECT_DOUBLE_EQ(f->summary->value(QStringLiteral("cksl")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(f->summary->value(QStringLiteral("glkc")).toDouble(), 26);
    EXPECT_EQ(count("jxc_jxchz", "a_name<>'admin'"), 0);
    // A keyword of another goods finds none.
    f->tkey->setText(QStringLiteral("10000002"));
    // The summary is still the chosen view, so this search has to refresh it and empty the one row
    // found before.
    f->btnSearch1Click();
    EXPECT_EQ(f->summary->query()->recordCount(), 0);
}

TEST_F(GspRegisterFormsTest, DocumentFolderListsOpensAndSaysWhenItIsMissing) {
    const QString folder = TF_Gspwd::folder();
    // This deletes everything under the folder the form names, so the settings in force during the
    // test must point to a place with nothing worth keeping.
    QDir(folder).removeRecursively();
    TF_Gspwd* f = ui::ensureForm(F_Gspwd);
    f->FormActivate();
    // The form is never shown in this test, so isVisible() would be false in any case; isVisibleTo
    // asks whether the label would appear along with the form.
    EXPECT_TRUE(f->lblMissing->isVisibleTo(f));
    EXPECT_TRUE(f->lblMissing->text().startsWith(rf("GSP管理文档目录不存在："))) << f->lblMissing->text().toStdString();
    EXPECT_EQ(f->list->model()->rowCount(f->list->rootIndex()), 0);
    EXPECT_FALSE(QDir(folder).exists());  // nothing created

    // Creates the folder and its subfolder in one call. With the two files below, the top level
    // holds 2 entries and the subfolder 1, the counts awaited further down.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/制度")));
    for (const QString& name : {QStringLiteral("药品质量管理制度.doc"), QStringLiteral("制度/岗位职责.txt")}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GSP");
    }
    // The same form is activated again: the folder is looked up on each activation, so one that
    // appears later is picked up without a new form.
    f->FormActivate();
    EXPECT_FALSE(f->lblMissing->isVisibleTo(f));
    auto* model = qobject_cast<QFileSystemModel*>(f->list->model());
    ASSERT_NE(model, nullptr);
    // QFileSystemModel reads directories in the background, so the count is polled until it
    // arrives; a plain comparison could run too early.
    QTRY_COMPARE(model->rowCount(f->list->rootIndex()), 2);
    // Opened addresses are recorded here, so the test can check which file was asked for.
    testing_support::RecordedUrls urls;
    const QModelIndex doc = model->index(folder + rf("/药品质量管理制度.doc"));
    f->openItem(doc);
    ASSERT_EQ(urls.opened().size(), 1);
    // Both sides are compared as canonical paths, so a symbolic link on the way to the folder
    // makes no difference.
    EXPECT_EQ(urls.opened().front().toLocalFile(), QFileInfo(folder + rf("/药品质量管理制度.doc")).canonicalFilePath());
    // A folder opens in the list; Backspace goes back, never above the folder.
    f->openItem(model->index(folder + rf("/制度")));
    EXPECT_TRUE(f->currentFolder().endsWith(rf("/制度")));
    QTRY_COMPARE(model->rowCount(f->list->rootIndex()), 1);
    f->goUp();
    // The first call leaves the subfolder; this second one, already at the top, must change
    // nothing.
    f->goUp();
    EXPECT_EQ(f->currentFolder(), QFileInfo(folder).canonicalFilePath());
    // A file no program opens: told.
    ui::setUrlHandler([](const QUrl&) { return false; });
    f->openItem(doc);
    // The handler outlives this statement, so the failing one is taken out again before the test
    // goes on.
    ui::setUrlHandler({});
    EXPECT_EQ(msgs->last(), rf("没有可以打开该文件的程序：药品质量管理制度.doc"));
}

// Pictures of the registers, the two views and the folder. Only with
// STOCKARA_SHOTS set (a folder), under a real display.
TEST_F(GspRegisterFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("gspreg"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    // The form is limited to the screen's free area, shown before it is activated, and hidden
    // after its picture so that it does not stand in the next one.
    auto show = [&](QDialog* f, const std::function<void()>& activate, const char* name) {
        f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
        f->show();
        activate();
        shots.take(QString::fromLatin1(name));
        f->hide();
    };
    // The pair type is spelled out because the forms have different classes; a braced list needs
    // one common element type.
    for (auto [form, name] : {std::pair<RegisterForm*, const char*>{ui::ensureForm(F_Ysjl), "ysjl"},
                              std::pair<RegisterForm*, const char*>{ui::ensureForm(F_Yfgljl), "yfgljl"},
                              std::pair<RegisterForm*, const char*>{ui::ensureForm(F_Cfxsjl), "cfxsjl"},
                              std::pair<RegisterForm*, const char*>{ui::ensureForm(F_Ypcljl), "ypcljl"}})
        show(form, [form] { form->FormActivate(); }, name);
    TF_Hmyp* h = ui::ensureForm(F_Hmyp);
    show(h, [h] { h->FormActivate(); }, "hmyp-detail");
    // The form is not activated again, so this picture shows the summary reached from the detail
    // view just taken.
    show(h, [h] { h->views.summaryButton->setChecked(true); }, "hmyp-summary");
    // The folder has to exist before the file can be created in it; the empty file gives the list
    // something to show.
    QDir().mkpath(TF_Gspwd::folder());
    QFile note(TF_Gspwd::folder() + rf("/药品质量管理制度.txt"));
    note.open(QIODevice::WriteOnly);
    note.close();
    TF_Gspwd* w = ui::ensureForm(F_Gspwd);
    show(w, [w] {
        w->FormActivate();
        // Lets the event loop run while the file model loads the folder, or the picture could show
        // an empty list.
        QTest::qWait(200);
    }, "gspwd");
}

}  // namespace
