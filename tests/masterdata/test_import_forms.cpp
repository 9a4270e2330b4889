// The import dialogs driven as a user drives them: a workbook chosen in the
// open dialog, the mapping and row list shown, the import run and its
// summary; the auxiliary-unit dialog's check, list and import; the template
// link opening the template the build writes.
#include "masterdata/goodsimport.h"
#include "masterdata/importforms.h"
#include "masterdata/ghsgl.h"
#include "masterdata/khgl.h"
#include "masterdata/spxxgl.h"
#include "platform/os/paths.h"
#include "services/core/context.h"
#include "services/core/importtemplates.h"
#include "services/masterdata/partners.h"
#include "support/scripted.h"
#include "support/workbooks.h"

#include "data/schema.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <quazip.h>
#include <quazipfile.h>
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

// An invalid QVariant stands in these tests for a cell with no value.
QVariant null() { return QVariant(); }

// The real forms run here with their modal windows answered by script. A test must register the
// answer to a dialog or question before the click that opens it, because the modal runs inside
// click() and control returns only once it is closed.
class ImportFormsTest : public ScriptedOperatorFixture {
protected:
    QTemporaryDir dir;
    ScriptedModals modals;
    // The forms hang on F_ globals that outlast a test, so leftovers would reach the next one. All
    // four are released whichever test ran, which means releaseForm has to accept a form that was
    // not opened. The base fixture goes down last.
    void TearDown() override {
        ui::releaseForm(F_Spxxgl_Import);
        ui::releaseForm(F_Ghsgl_Import);
        ui::releaseForm(F_Khgl_Import);
        ui::releaseForm(F_Spxxgl_ImportFzdw);
        ScriptedOperatorFixture::TearDown();
    }
    // The open dialog answers with a workbook of these rows.
    void chooseWorkbook(const SheetRows& rows) {
        // The counter gives each workbook of a test its own file: book1.xlsx, then book2.xlsx on a
        // second call.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_books));
        // A failed ASSERT leaves only this helper, not the calling test; the dialog handler is
        // then not registered.
        ASSERT_TRUE(writeWorkbook(path, rows));
        // The path is captured by value because the handler runs later, when the form's open
        // button is clicked and this function's locals are gone. A second call registers a second
        // handler under the same class name, and the auxiliary-unit test relies on the newer one
        // answering.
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
        // Since f has a dependent type, the template keyword is needed for the compiler to parse
        // findChild<...> as a template call. An unknown object name gives a null pointer.
        return f->template findChild<QTableWidget*>(QString::fromLatin1(name));
    }
    int m_books = 0;
};

}  // namespace

TEST_F(ImportFormsTest, SupplierWizardMapsListsAndImports) {
    auto* f = ui::ensureForm(F_Ghsgl_Import);
    f->show();
    EXPECT_FALSE(f->btnNext->isEnabled());
    // The three headings cover the three cases: 供货商名称 has a field, 颜色 has none for a supplier, and
    // 期初应付 has one that the test takes away again.
    chooseWorkbook({{QStringLiteral("供货商名称"), QStringLiteral("颜色"), QStringLiteral("期初应付")},
                    {QStringLiteral("华东医药"), QStringLiteral("红"), 1500},
                    {QStringLiteral("华北医药"), null(), null()}});
    f->btnOpen->click();
    // The count is of the workbook's columns, so 颜色 is included although it has no field.
    EXPECT_EQ(f->grpMapping->title(), "请选择要导入的字段（共3个字段）");
    QTableWidget* mapping = grid(f, "grdMapping");
    ASSERT_EQ(mapping->rowCount(), 3);
    // The mapping grid has one row per workbook column, in sheet order, with the tick in column 0.
    // Ticked means a field was found.
    EXPECT_EQ(mapping->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(mapping->item(1, 0)->checkState(), Qt::Unchecked);
    // Unticking the balance column clears its field: no opening is booked.
    mapping->item(2, 0)->setCheckState(Qt::Unchecked);
    // Next has not been clicked yet, so the untick by itself must have updated jxc_importchk.
    EXPECT_EQ(scalar("select i_fieldid from jxc_importchk where i_excelfield = '期初应付'"), "");
    // What will not be imported is named first; No keeps the mapping.
    f->btnNext->click();
    // The list joins a column that had no match with one the user unticked, in sheet order. No
    // answer was scripted for this click, so it gets the default one, which leaves the wizard on
    // panel 0.
    EXPECT_EQ(msgs->last(), "以下Excel字段没有对应的数据库字段，不会导入：\r\n颜色、期初应付\r\n\r\n确定要继续导入吗？");
    EXPECT_EQ(f->panels->currentIndex(), 0);
    msgs->answer(ui::IDYES);
    f->btnNext->click();
    EXPECT_EQ(f->panels->currentIndex(), 1);
    EXPECT_EQ(f->grpRows->title(), "选择要导入的 供货商资料（共2条记录）");
    // With no row ticked there is nothing to run, so the import button goes dead; ticking all
    // again brings both rows back.
    f->chkAll->setChecked(false);
    EXPECT_FALSE(f->btnImport->isEnabled());
    f->chkAll->setChecked(true);
    f->btnImport->click();
    EXPECT_TRUE(msgs->saw("成功导入2条")) << msgs->last().toStdString();
    EXPECT_EQ(countRows("jxc_ghsxx", "ghs_name in ('华东医药', '华北医药')"), 2);
    // The workbook gives this supplier 1500, but its column was unticked, so the balance stays 0.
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
    // The second goods has no unit, so a single run yields one imported row and one refused row.
    chooseWorkbook({{QStringLiteral("商品名称"), QStringLiteral("单位")},
                    {QStringLiteral("窗体导入甲"), QStringLiteral("盒")},
                    {QStringLiteral("窗体导入乙"), null()}});
    f->btnOpen->click();
    // Both headings have a field, so no question about unplaced columns comes up and no answer is
    // scripted; the click leads straight to the row list.
    f->btnNext->click();
    QTableWidget* rows = grid(f, "grdRows");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_TRUE(rows->item(0, 2)->text().endsWith("窗体导入甲"));
    f->btnImport->click();
    // Refused is not the same as cancelled: of the two rows one is imported and one refused, which
    // leaves zero cancelled.
    EXPECT_TRUE(msgs->saw("取消导入0条"));
    // A refused row keeps the dialog open with its verdict in sight.
    EXPECT_TRUE(f->isVisible());
    // The verdict is written into column 3 of the row it concerns.
    EXPECT_EQ(rows->item(1, 3)->text(), "导入失败,单位不能为空!");
    // The workbook has no class column, so the code 1000 comes from the class accepted on panel 1.
    // The row is kept even though its neighbour was refused.
    EXPECT_EQ(scalar("select gc_sn from jxc_goods where g_name = '窗体导入甲'"), "1000");
}

TEST_F(ImportFormsTest, AuxUnitDialogChecksListsAndImports) {
    // The goods must exist before its auxiliary units can be imported. Its own unit 盒 and cost
    // price 2 decide both results below.
    addGoods(QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), {{"dw_name", QStringLiteral("盒")}, {"g_jj", 2}});
    auto* f = ui::ensureForm(F_Spxxgl_ImportFzdw);
    f->show();
    EXPECT_FALSE(f->btnNext->isEnabled());
    chooseWorkbook({{QStringLiteral("商品编号"), QStringLiteral("商品名称")}, {QStringLiteral("20000101"), QStringLiteral("x")}});
    f->btnOpen->click();
    // This first workbook lacks 商品条码 as well, yet the message leaves it out: that heading is
    // optional, while 单位 and 转换系数 are required.
    EXPECT_TRUE(msgs->saw("Excel文件第一行的标题与模板不一致，缺少：单位、转换系数。"));
    EXPECT_FALSE(f->btnNext->isEnabled());
    // 件 is a new unit holding 12 of the base unit; 盒 repeats the unit the goods already has.
    chooseWorkbook({{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                     QStringLiteral("转换系数"), QStringLiteral("商品条码")},
                    {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 12, null()},
                    {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("盒"), 12, null()}});
    f->btnOpen->click();
    ASSERT_TRUE(f->btnNext->isEnabled());
    f->btnNext->click();
    QTableWidget* staged = grid(f, "grdStaged");
    ASSERT_EQ(staged->rowCount(), 2);
    // The repeated unit is marked while listing, before the import runs. The row stays in the list
    // and is counted as the one failure in the summary.
    EXPECT_EQ(staged->item(1, 6)->text(), "单位不能重复");
    f->btnImport->click();
    EXPECT_EQ(msgs->last(), "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条");
    // The unit's price is derived from the goods: cost 2 times factor 12 gives 24.
    EXPECT_EQ(scalar("select g_jj from jxc_goodsdw where g_sn = '20000101' and dw_name = '件'"), "24");
}

TEST_F(ImportFormsTest, TheTemplateLinkOpensTheTemplateTheBuildWrites) {
    QString error;
    ASSERT_TRUE(imports::WriteTemplates(QDir(os::programDir()).filePath(imports::kTemplateFolder), &error))
        << error.toStdString();
    imports::Sheet s;
    ASSERT_TRUE(imports::ReadFirstSheet(QDir(os::programDir()).filePath(imports::kTemplateFolder + "/供货商模板.xlsx"), &s).ok());
    // Only the first four titles are pinned, so columns further right can change without breaking
    // this check.
    EXPECT_EQ(s.titles.mid(0, 4), QStringList({"供货商名称", "联系人", "联系电话", "期初应付"}));
    // Codes, barcodes and approval numbers are text columns, so what is typed
    // into them keeps its leading zeros; prices stay numbers, dates dates.
    auto columnFormats = [](const QString& file) {
        QuaZip zip(QDir(os::programDir()).filePath(imports::kTemplateFolder + QLatin1Char('/') + file));
        // An xlsx file is a zip of XML parts, so the formats are read from the file itself: a
        // column's style attribute is a zero-based index into the cellXfs list, and the entry
        // found there carries the numFmtId.
        auto part = [&zip](const char* name) {
            // The archive is opened for the first part and stays open for the second. It has one
            // current file at a time, which works because each QuaZipFile is gone before the next
            // part is selected.
            if (!zip.isOpen()) zip.open(QuaZip::mdUnzip);
            zip.setCurrentFile(QString::fromLatin1(name));
            QuaZipFile f(&zip);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        };
        const QString sheet = part("xl/worksheets/sheet1.xml"), styles = part("xl/styles.xml");
        QStringList xfFormats;
        static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
        // The search starts at cellXfs because cellStyleXfs comes earlier in the part and holds xf
        // elements too; counting those would shift every index.
        for (auto it = xf.globalMatch(styles.mid(styles.indexOf(QStringLiteral("<cellXfs")))); it.hasNext();)
            xfFormats << it.next().captured(1);
        QStringList out;
        static const QRegularExpression col(QStringLiteral("<col [^>]*>"));
        static const QRegularExpression style(QStringLiteral("style=\"(\\d+)\""));
        // One entry is produced per col element, so the list matches the columns only while the
        // template writes a separate element for each. The size check below catches a merged
        // range.
        for (auto it = col.globalMatch(sheet); it.hasNext();) {
            const auto m = style.match(it.next().captured());
            // A column without a style counts as format 0. An index beyond the list gives an empty
            // string instead of a crash, and the comparison then fails.
            out << (m.hasMatch() ? xfFormats.value(m.captured(1).toInt()) : QStringLiteral("0"));
        }
        return out;
    };
    const QStringList goods = columnFormats(QStringLiteral("商品信息模板.xlsx"));
    const QStringList titles = schema::ImportCatalogueTitles(QStringLiteral("jxc_goods"));
    // Equal sizes let a title's position in the catalogue serve as the index into the formats. A
    // title absent from the catalogue would give -1, so the loops below may name only catalogue
    // titles.
    ASSERT_EQ(goods.size(), titles.size());
    // 49 is the spreadsheet format's built-in id for text, and 0 is General.
    for (const char* t : {"商品编号", "商品条码", "批准文号"}) EXPECT_EQ(goods[titles.indexOf(QString::fromUtf8(t))], "49") << t;
    for (const char* t : {"预设进价", "零售价", "有效期(月)"}) EXPECT_EQ(goods[titles.indexOf(QString::fromUtf8(t))], "0") << t;
    // Ids from 164 upwards are defined by the workbook itself, so the last two columns carry a
    // custom format.
    EXPECT_EQ(columnFormats(QStringLiteral("采购进货单模板.xlsx")),
              QStringList({"49", "49", "49", "0", "0", "49", "164", "164"}));
    RecordedUrls urls;
    auto* f = ui::ensureForm(F_Spxxgl_ImportFzdw);
    // The signal is emitted directly, as a click on the link would do. Its target "#" holds no
    // path, so the dialog itself has to supply the file.
    f->findChild<QLabel*>(QStringLiteral("lblTemplate"))->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(urls.opened().size(), 1);
    EXPECT_TRUE(urls.opened().front().toLocalFile().endsWith("模板文件/商品辅助单位模板.xlsx"));
}

// The goods register's export imported again into an empty register gives
// the same goods: codes and barcodes with their zeros (kept as text), the
// prices as numbers, the count footer "记录数：N" no record.
TEST_F(ImportFormsTest, TheGoodsRegistersExportImportsAgain) {
    // The row 00000000 stays, and every query and delete below leaves it out as well.
    exec("delete from jxc_goods where g_sn <> '00000000'");
    addGoods(QStringLiteral("00201001"), QStringLiteral("阿莫西林胶囊"),
             {{"dw_name", QStringLiteral("盒")}, {"gg_name", QStringLiteral("0.25g*24粒")},
              {"color_name", QStringLiteral("国药准字H44021351")}, {"g_sptm", QStringLiteral("0690123456789")},
              {"g_jj", 12.6}, {"g_lsj", 18}, {"g_sj1", 16.5}, {"g_bzq", 24}, {"g_zdkc", 5},
              {"g_sccs", QStringLiteral("华南制药")}});
    addGoods(QStringLiteral("00201002"), QStringLiteral("板蓝根颗粒"),
             {{"dw_name", QStringLiteral("袋")}, {"g_sptm", QStringLiteral("6901234567892")}, {"g_jj", 6},
              {"g_lsj", 9.8}});
    // The register is folded into one string for comparison. Joining a null with || gives null and
    // group_concat skips nulls, so without coalesce a goods with one blank column would drop out
    // entirely. The price of this is that null compares equal to 0 or to empty text.
    const char* goods =
        "select group_concat(g_sn||'/'||g_name||'/'||dw_name||'/'||coalesce(gg_name,'')||'/'||coalesce(color_name,'')||'/'||"
        "g_sptm||'/'||g_jj||'/'||g_lsj||'/'||coalesce(g_sj1,0)||'/'||coalesce(g_bzq,0)||'/'||coalesce(g_zdkc,0)||'/'||"
        "coalesce(g_sccs,''), '|') from (select * from jxc_goods where g_sn <> '00000000' order by g_sn)";
    const QString before = scalar(goods);
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    // The price columns shown (those hidden from an operator are not exported).
    MayViewCostPrice = true;
    cs_lsj = QStringLiteral("True");
    cs_cs013 = QStringLiteral("True");
    {
        TF_Spxxgl f;
        // The form is never shown here, so its activation is called by hand before the export.
        f.FormActivate();
        modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(path);
            return int(QDialog::Accepted);
        });
        f.btnExportClick();
    }
    // Once the goods are deleted, whatever the last comparison finds can have come only from the
    // workbook.
    exec("delete from jxc_goods where g_sn <> '00000000'");
    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(path, &sheet).ok());
    EXPECT_EQ(sheet.rowCount(), 2);
    // Counting from one, the headings are row 1, the goods rows 2 and 3, and the footer row 4;
    // rowCount leaves the footer out.
    EXPECT_EQ(sheet.footerRow(), 4);
    // From here the wizard's steps are called without the form: store the mapping, list the rows,
    // then import the listed ones.
    ASSERT_TRUE(imports::WriteMapping(goods::kGoodsImportTable, sheet).ok());
    // The sheet is passed by address, so it has to outlive the mapped view.
    const imports::MappedSheet mapped(&sheet);
    goods::GoodsImportOptions o;
    o.classId = 2;
    o.classCode = QStringLiteral("1000");
    // With automatic numbering off the codes come from the workbook, which the comparison with the
    // earlier state depends on.
    o.autoNumber = false;
    const auto entries = goods::GoodsListEntries(mapped, o);
    ASSERT_TRUE(imports::WriteRowList(entries, true).ok());
    QVector<int> rows;
    for (const auto& e : entries) rows << e.first;
    const imports::RunResult r = goods::ImportGoods(mapped, imports::ListedRows(rows), o);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.imported, 2);
    EXPECT_EQ(scalar(goods), before);
    // Equality alone would also hold if both states were wrong in the same way, so the text is
    // pinned too. The second goods shows the blanks: no specification or approval number gives
    // "///", and the missing numbers read 0.
    EXPECT_EQ(before, QStringLiteral("00201001/阿莫西林胶囊/盒/0.25g*24粒/国药准字H44021351/0690123456789/12.6/18/16.5/24/5/华南制药|"
                                     "00201002/板蓝根颗粒/袋///6901234567892/6/9.8/0/0/0/"));
}

// The supplier and customer lists' exports read back by their imports, as
// an operator does it: every column the import has a field for comes back
// as it was; the list's own columns it cannot place (the code, the balance
// owed now, which is no opening balance, the flags) are named before
// anything is imported.
TEST_F(ImportFormsTest, ThePartyListsExportsImportAgain) {
    // What differs between the two kinds: the headings the import must report as unplaced, and the
    // query that folds the parties into one string for comparing before and after.
    struct Kind {
        PartyKind kind;
        const char* unplaced;
        const char* rows;
    };
    const Kind kinds[] = {
        {PartyKind::Supplier, "编号、我方应付金额、默认供货商、禁用、简码",
         "select group_concat(ghs_name||'/'||coalesce(ghs_lxr,'')||'/'||coalesce(ghs_tele,'')||'/'||coalesce(gt_name,'')||'/'||"
         "coalesce(z_name,'')||'/'||coalesce(ghs_address,'')||'/'||coalesce(ghs_note,'')||'/'||coalesce(ghs_fr,'')||'/'||"
         "coalesce(ghs_yhzh,'')||'/'||coalesce(ghs_gsp,'')||'/'||coalesce(ghs_wtrno,''), '|') "
         "from (select * from jxc_ghsxx where ghs_name like '%医药%' order by ghs_name)"},
        {PartyKind::Customer, "编号、我方应收金额、默认客户、禁用、简码、业务员",
         "select group_concat(kh_name||'/'||coalesce(kh_lxr,'')||'/'||coalesce(kh_tele,'')||'/'||coalesce(kt_name,'')||'/'||"
         "coalesce(z_name,'')||'/'||coalesce(kh_address,'')||'/'||coalesce(kh_note,''), '|') "
         "from (select * from jxc_khxx where kh_name like '%医药%' order by kh_name)"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(int(k.kind));
        const bool supplier = k.kind == PartyKind::Supplier;
        const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
        auto save = [&](const QString& name, const ColumnValues& more, const QString& zone) {
            PartySave ps;
            ps.kind = k.kind;
            ps.values << qMakePair(p + QStringLiteral("name"), QVariant(name)) << more;
            // A zone is passed twice, as the z_name column and as the save's own zone member; an
            // empty one adds no column.
            if (!zone.isEmpty()) ps.values << qMakePair(QStringLiteral("z_name"), QVariant(zone));
            ps.zone = zone;
            ASSERT_TRUE(SaveParty(ps).ok());
        };
        if (supplier) {
            save(QStringLiteral("华东医药"),
                 {{QStringLiteral("ghs_lxr"), QStringLiteral("王经理")}, {QStringLiteral("ghs_tele"), QStringLiteral("0571-86001234")},
                  {QStringLiteral("gt_name"), QStringLiteral("A级供货商")}, {QStringLiteral("ghs_address"), QStringLiteral("杭州市莫干山路1号")},
                  {QStringLiteral("ghs_note"), QStringLiteral("月结")}, {QStringLiteral("ghs_fr"), QStringLiteral("吕强")},
                  {QStringLiteral("ghs_yhzh"), QStringLiteral("6222020200001234567")},
                  {QStringLiteral("ghs_gsp"), QStringLiteral("A-ZJ-20-0101")},
                  {QStringLiteral("ghs_wtrno"), QStringLiteral("330106198001010011")}},
                 QStringLiteral("华东"));
            // Nearly every field of this supplier is blank, so the round trip also has to bring
            // back blanks as blanks and the phone number with its leading zero.
            save(QStringLiteral("华北医药"), {{QStringLiteral("ghs_tele"), QStringLiteral("010-66001234")}}, QString());
        } else {
            save(QStringLiteral("仁和医药"),
                 {{QStringLiteral("kh_lxr"), QStringLiteral("赵六")}, {QStringLiteral("kh_tele"), QStringLiteral("13700000003")},
                  {QStringLiteral("kt_sn"), QStringLiteral("1002")}, {QStringLiteral("kt_name"), QStringLiteral("二级")},
                  {QStringLiteral("kh_address"), QStringLiteral("宁波市中山路8号")}, {QStringLiteral("kh_note"), QStringLiteral("现结")}},
                 QStringLiteral("华东"));
            save(QStringLiteral("同德医药"),
                 {{QStringLiteral("kt_sn"), QStringLiteral("1000")}, {QStringLiteral("kt_name"), QStringLiteral("零售客户")}},
                 QString());
        }
        const QString before = scalar(QString::fromUtf8(k.rows));
        const QString path = dir.filePath(supplier ? QStringLiteral("供货商.xlsx") : QStringLiteral("客户.xlsx"));
        // This one handler answers two dialogs: the export's when it asks where to save, and later
        // the import's when it asks what to open. That is why no workbook is chosen again below.
        modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(path);
            return int(QDialog::Accepted);
        });
        {
            // The list form lives only in this block, so it is destroyed before the import form is
            // opened.
            std::unique_ptr<PartyListForm> list;
            if (supplier) list = std::make_unique<TF_Ghsgl>();
            else list = std::make_unique<TF_Khgl>();
            list->FormActivate();
            list->btnExportClick();
        }
        ASSERT_TRUE(QFile::exists(path));
        exec(QStringLiteral("delete from ") + (supplier ? "jxc_ghsxx" : "jxc_khxx") + QStringLiteral(" where ") + p +
             QStringLiteral("name like '%医药%'"));

        // The two globals have different pointer types; casting one to the shared base gives the
        // conditional expression a common type.
        MappedImportForm* f = supplier ? static_cast<MappedImportForm*>(ui::ensureForm(F_Ghsgl_Import))
                                       : ui::ensureForm(F_Khgl_Import);
        f->show();
        f->btnOpen->click();
        // The Yes is queued ahead of the click because the question is raised inside it.
        msgs->answer(ui::IDYES);
        f->btnNext->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("以下Excel字段没有对应的数据库字段，不会导入：\r\n") + QString::fromUtf8(k.unplaced) +
                                    QStringLiteral("\r\n\r\n确定要继续导入吗？"));
        // The rows start out ticked, so the import can run without touching the list.
        ASSERT_TRUE(f->btnImport->isEnabled());
        f->btnImport->click();
        EXPECT_TRUE(msgs->saw(QStringLiteral("成功导入2条"))) << msgs->last().toStdString();
        EXPECT_EQ(scalar(QString::fromUtf8(k.rows)), before);
        // The form is only hidden here, so it is out of the way when the next kind runs; TearDown
        // releases it.
        f->hide();
    }
}
