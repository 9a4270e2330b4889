// The loss and overflow window driven as a clerk works it: a loss picked and
// entered (the batch's stock guards it), the kind held while lines are on
// the entry, an overflow beside it, both pending in one list and audited
// each as its kind, then un-audited again.
#include "stock/stockdocwindow.h"

#include "forms/outcomebox.h"
#include "stock/bsby.h"
#include "stock/stockpicker.h"
#include "stock/stockquery.h"
#include "platform/ui/reportpreview.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace stock_tests;

namespace {

class BsbyTest : public StockDocWindowTest {
protected:
    TF_Bsby* open() {
        TF_Bsby* f = ui::ensureForm(F_Bsby);
        f->FormActivate();
        return f;
    }
    // Picks G1 through the picker and enters `qty` of its proposed batch
    // with a note; the editor's first answer is kept in *refusal.
    static void pickThrough(testing_support::ScriptedModals& modals, const QString& qty, bool quick = false) {
        modals.on(QStringLiteral("TF_Bsby_Add"), [=, &modals](QDialog* d) {
            auto* p = static_cast<TF_Bsby_Add*>(d);
            p->FormActivate();
            p->cxGrid1->setCurrentRow(0);
            if (quick) {
                p->quickAdd();
            } else {
                modals.on(QStringLiteral("TF_Bsby_Sele"), [=](QDialog* e) {
                    auto* s = static_cast<TF_Bsby_Sele*>(e);
                    s->FormActivate();
                    s->tsl->setText(qty);
                    s->tnote->setText(QStringLiteral("破损"));
                    return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                p->btnSeleClick();
            }
            p->btnOKClick();
            return p->result();
        });
    }
};

}  // namespace

TEST_F(BsbyTest, LossAndOverflowFromEntryToAuditAndBack) {
    testing_support::ScriptedModals modals;
    TF_Bsby* f = open();
    chooseWarehouse(f->comCk, W1);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("BS25030510001"));
    EXPECT_FALSE(f->barcodePanel->isVisibleTo(f));
    EXPECT_EQ(f->comCkIn, nullptr);

    // More than the proposed batch (B2 holds 50) is refused with negative stock off.
    pickThrough(modals, QStringLiteral("60"));
    f->btnAddClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("报损数量不能大于库存数量，重新输入！")));
    EXPECT_EQ(f->entryLines()->recordCount(), 0);

    pickThrough(modals, QStringLiteral("3"));
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    // Valued at the warehouse's cost price when copied: 5.5 x 3.
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("bs_dj")).asFloat(), 5.5);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("bs_zje")).asFloat(), 16.5);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("bs_note")).asString(), QStringLiteral("破损"));
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("dw_name")).asString(), QStringLiteral("盒"));
    // Kind and warehouse are held while the entry has lines.
    EXPECT_FALSE(f->comKind->isEnabled());
    EXPECT_FALSE(f->comCk->isEnabled());
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(num("select count(*) from jxc_log where log_note like '增加未审核商品报损单BS25030510001，共1种商品%'"), 1);

    // An overflow: the kind chosen gives its number and date caption.
    EXPECT_TRUE(f->comKind->isEnabled());
    f->comKind->setCurrentIndex(1);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("BY25030510001"));
    chooseWarehouse(f->comCk, W1);
    pickThrough(modals, {}, true);
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("t_ph")).asString(), QStringLiteral("B1"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    // After the save a new entry is a loss again.
    EXPECT_EQ(f->comKind->currentIndex(), 0);
    EXPECT_TRUE(f->jsn->text().startsWith(QLatin1String("BS")));

    // Both pending in one list; each audited as its kind.
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 2);
    EXPECT_EQ(f->pendingLines()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    EXPECT_EQ(num("select bs_status from jxc_bsd"), 1);
    EXPECT_EQ(num("select by_status from jxc_byd"), 1);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 150 - 3 + 1);
    EXPECT_DOUBLE_EQ(num("select fy_je from jxc_yyfy where gl_djh='BS25030510001'"), -16.5);
    EXPECT_DOUBLE_EQ(num("select fy_je from jxc_yyfy where gl_djh='BY25030510001'"), 5.5);

    // The query page shows one kind at a time; each un-audited from it.
    f->cxPage->setCurrentIndex(2);
    f->query->FormActivate();
    auto* page = static_cast<stockdocs::LossQueryPage*>(f->query);
    ASSERT_EQ(page->documents->query()->recordCount(), 1);
    EXPECT_EQ(page->documents->query()->field(QStringLiteral("djh")).asString(), QStringLiteral("BS25030510001"));
    // The captions and printed lists are worded for the kind shown; the
    // search looks in the header note on the documents, in the line note
    // on the goods and line views.
    testing_support::installShippedTemplates();
    QStringList printed;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        printed = static_cast<report::PreviewDialog*>(d)->prepared().texts();
        return int(QDialog::Accepted);
    });
    auto* key = page->findChild<QLabel*>(QStringLiteral("lblKey"));
    ASSERT_NE(key, nullptr);
    struct Shown {
        documents::DocumentQueryForm::View view;
        forms::QueryView* list;
        const char* key;
        const char* title;
        std::vector<const char*> captions;     // of the list
        std::vector<const char*> printedHeads;  // of its print
    };
    const std::vector<Shown> shown{
        {documents::DocumentQueryForm::View::Documents, page->documents, "单号或单据备注：", "商品报损单据表",
         {"报损单号", "报损日期"}, {"日期", "仓库名称", "单据号", "经办人", "操作员", "备注", "单据数：1"}},
        {documents::DocumentQueryForm::View::Summary, page->summary, "单号或商品备注：", "商品报损汇总表",
         {"报损数量"}, {"商品编号", "商品名称", "数量", "单位", "规格型号", "批准文号"}},
        {documents::DocumentQueryForm::View::Detail, page->detail, "单号或商品备注：", "商品报损明细表",
         {"报损单号", "报损日期", "报损数量", "仓库名称"}, {"单据号", "商品名称", "开单日期", "数量", "仓库", "备注", "经办人"}},
    };
    for (const Shown& v : shown) {
        SCOPED_TRACE(v.title);
        page->setView(v.view);
        EXPECT_EQ(key->text(), QString::fromUtf8(v.key));
        for (const char* c : v.captions) {
            bool found = false;
            for (const ui::GridColumn* col : v.list->grid()->visibleColumns()) found = found || col->caption() == QString::fromUtf8(c);
            EXPECT_TRUE(found) << c;
        }
        printed.clear();
        page->btn_PrinClick();
        EXPECT_TRUE(printed.contains(QString::fromUtf8(v.title)));
        for (const char* h : v.printedHeads) EXPECT_TRUE(printed.contains(QString::fromUtf8(h))) << h;
    }
    EXPECT_TRUE(page->lblGoods->text().startsWith(QStringLiteral("商品明细：")));
    page->comKind->setCurrentIndex(1);
    ASSERT_TRUE(page->detail->hasRows());
    EXPECT_EQ(page->detail->grid()->column(QStringLiteral("djh"))->caption(), QStringLiteral("报溢单号"));
    printed.clear();
    page->btn_PrinClick();
    EXPECT_TRUE(printed.contains(QStringLiteral("商品报溢明细表")));
    page->comKind->setCurrentIndex(0);

    page->setView(documents::DocumentQueryForm::View::Detail);
    page->btn_UnChkClick();  // only on the document table
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    page->setView(documents::DocumentQueryForm::View::Documents);
    msgs->answer(ui::IDYES);
    page->btn_UnChkClick();
    page->comKind->setCurrentIndex(1);
    ASSERT_EQ(page->documents->query()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(page->documentLines->query()->field(QStringLiteral("dj")).asFloat(), 5.5);
    msgs->answer(ui::IDYES);
    page->btn_UnChkClick();
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 150);
    EXPECT_EQ(num("select count(*) from jxc_yyfy"), 0);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_flag in ('bs','by')"), 0);
    f->btnSearch2Click();
    EXPECT_EQ(f->pendingList()->recordCount(), 2);
}

// A pending loss's line changed in the editor and deleted; deleting its last
// line takes the document.
TEST_F(BsbyTest, PendingLinesEditedAndDeleted) {
    testing_support::ScriptedModals modals;
    TF_Bsby* f = open();
    chooseWarehouse(f->comCk, W1);
    pickThrough(modals, QStringLiteral("2"));
    f->btnAddClick();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingLines()->recordCount(), 1);
    // The pending page's search asks for the number or the note.
    bool keyCaption = false;
    for (const QLabel* l : f->findChildren<QLabel*>())
        keyCaption = keyCaption || l->text() == QStringLiteral("请输入单据号或备注信息查询：");
    EXPECT_TRUE(keyCaption);
    modals.on(QStringLiteral("TF_Bsby_Sele"), [](QDialog* e) {
        auto* s = static_cast<TF_Bsby_Sele*>(e);
        s->FormActivate();
        EXPECT_EQ(s->tsl->text(), QStringLiteral("2"));
        s->tsl->setText(QStringLiteral("4"));
        return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    f->btnTab2ModiClick();
    EXPECT_DOUBLE_EQ(num("select bs_zje from jxc_bssp"), 22);
    msgs->answer(ui::IDYES);
    f->btnTab2DeleClick();
    EXPECT_EQ(num("select count(*) from jxc_bsd"), 0);
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
}
