// The import dialogs driven as a user drives them: a workbook chosen in the
// open dialog, the mapping and row list shown, the import run and its
// summary; the auxiliary-unit dialog's check, list and import; the template
// link opening the template the build writes.
#include "masterdata/importforms.h"
#include "platform/os/paths.h"
#include "services/importtemplates.h"
#include "support/scripted.h"
#include "support/workbooks.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QVariant null() { return QVariant(); }

class ImportFormsTest : public ScriptedOperatorFixture {
protected:
    QTemporaryDir dir;
    ScriptedModals modals;
    void TearDown() override {
        ui::releaseForm(F_Spxxgl_Import);
        ui::releaseForm(F_Ghsgl_Import);
        ui::releaseForm(F_Khgl_Import);
        ui::releaseForm(F_Spxxgl_ImportFzdw);
        ScriptedOperatorFixture::TearDown();
    }
    // The open dialog answers with a workbook of these rows.
    void chooseWorkbook(const SheetRows& rows) {
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_books));
        ASSERT_TRUE(writeWorkbook(path, rows));
        modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    template <class F>
    static QPushButton* button(F* f, const char* name) {
        return f->template findChild<QPushButton*>(QString::fromLatin1(name));
    }
    template <class F>
    static QTableWidget* grid(F* f, const char* name) {
        return f->template findChild<QTableWidget*>(QString::fromLatin1(name));
    }
    int m_books = 0;
};

}  // namespace

TEST_F(ImportFormsTest, SupplierWizardMapsListsAndImports) {
    auto* f = ui::ensureForm(F_Ghsgl_Import);
    f->show();
    EXPECT_FALSE(f->btnNext->isEnabled());
    chooseWorkbook({{QStringLiteral("供货商名称"), QStringLiteral("颜色"), QStringLiteral("期初应付")},
                    {QStringLiteral("华东医药"), QStringLiteral("红"), 1500},
                    {QStringLiteral("华北医药"), null(), null()}});
    f->btnOpen->click();
    EXPECT_EQ(f->grpMapping->title(), "请选择要导入的字段（共3个字段）");
    QTableWidget* mapping = grid(f, "grdMapping");
    ASSERT_EQ(mapping->rowCount(), 3);
    EXPECT_EQ(mapping->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(mapping->item(1, 0)->checkState(), Qt::Unchecked);
    // Unticking the balance column clears its field: no opening is booked.
    mapping->item(2, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(scalar("select i_fieldid from jxc_importchk where i_excelfield = '期初应付'"), "");
    f->btnNext->click();
    EXPECT_EQ(f->panels->currentIndex(), 1);
    EXPECT_EQ(f->grpRows->title(), "选择要导入的 供货商资料（共2条记录）");
    f->chkAll->setChecked(false);
    EXPECT_FALSE(f->btnImport->isEnabled());
    f->chkAll->setChecked(true);
    f->btnImport->click();
    EXPECT_TRUE(msgs->saw("成功导入2条")) << msgs->last().toStdString();
    EXPECT_EQ(countRows("jxc_ghsxx", "ghs_name in ('华东医药', '华北医药')"), 2);
    EXPECT_EQ(scalar("select ghs_lwje from jxc_ghsxx where ghs_name = '华东医药'"), "0");
}

TEST_F(ImportFormsTest, GoodsWizardImportsIntoTheFirstClassWithoutSubclasses) {
    auto* f = ui::ensureForm(F_Spxxgl_Import);
    f->show();
    EXPECT_EQ(f->panels->currentIndex(), 0);
    f->btnStart->click();
    EXPECT_EQ(f->panels->currentIndex(), 1);
    EXPECT_EQ(f->lblClass->text(), "默认类别");
    f->btnClassNext->click();
    chooseWorkbook({{QStringLiteral("商品名称"), QStringLiteral("单位")},
                    {QStringLiteral("窗体导入甲"), QStringLiteral("盒")},
                    {QStringLiteral("窗体导入乙"), null()}});
    f->btnOpen->click();
    f->btnNext->click();
    QTableWidget* rows = grid(f, "grdRows");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_TRUE(rows->item(0, 2)->text().endsWith("窗体导入甲"));
    f->btnImport->click();
    EXPECT_TRUE(msgs->saw("取消导入0条"));
    // A refused row keeps the dialog open with its verdict in sight.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(rows->item(1, 3)->text(), "导入失败,单位不能为空!");
    EXPECT_EQ(scalar("select gc_sn from jxc_goods where g_name = '窗体导入甲'"), "1000");
}

TEST_F(ImportFormsTest, AuxUnitDialogChecksListsAndImports) {
    addGoods(QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), {{"dw_name", QStringLiteral("盒")}, {"g_jj", 2}});
    auto* f = ui::ensureForm(F_Spxxgl_ImportFzdw);
    f->show();
    EXPECT_FALSE(f->btnNext->isEnabled());
    chooseWorkbook({{QStringLiteral("商品编号"), QStringLiteral("商品名称")}, {QStringLiteral("20000101"), QStringLiteral("x")}});
    f->btnOpen->click();
    EXPECT_TRUE(msgs->saw("Excel文件第一行的标题与模板不一致，缺少：单位、转换系数。"));
    EXPECT_FALSE(f->btnNext->isEnabled());
    chooseWorkbook({{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                     QStringLiteral("转换系数"), QStringLiteral("商品条码")},
                    {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 12, null()},
                    {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("盒"), 12, null()}});
    f->btnOpen->click();
    ASSERT_TRUE(f->btnNext->isEnabled());
    f->btnNext->click();
    QTableWidget* staged = grid(f, "grdStaged");
    ASSERT_EQ(staged->rowCount(), 2);
    EXPECT_EQ(staged->item(1, 6)->text(), "单位不能重复");
    f->btnImport->click();
    EXPECT_EQ(msgs->last(), "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条");
    EXPECT_EQ(scalar("select g_jj from jxc_goodsdw where g_sn = '20000101' and dw_name = '件'"), "24");
}

TEST_F(ImportFormsTest, TheTemplateLinkOpensTheTemplateTheBuildWrites) {
    QString error;
    ASSERT_TRUE(imports::WriteTemplates(QDir(os::programDir()).filePath(imports::kTemplateFolder), &error))
        << error.toStdString();
    imports::Sheet s;
    ASSERT_TRUE(imports::ReadFirstSheet(QDir(os::programDir()).filePath(imports::kTemplateFolder + "/供货商模板.xlsx"), &s).ok());
    EXPECT_EQ(s.titles.mid(0, 4), QStringList({"供货商名称", "联系人", "联系电话", "期初应付"}));
    RecordedUrls urls;
    auto* f = ui::ensureForm(F_Spxxgl_ImportFzdw);
    f->findChild<QLabel*>(QStringLiteral("lblTemplate"))->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(urls.opened().size(), 1);
    EXPECT_TRUE(urls.opened().front().toLocalFile().endsWith("模板文件/商品辅助单位模板.xlsx"));
}
