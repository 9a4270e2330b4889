// The split and bundle window as an operator uses it, over the posting
// fixture (G1 in W1: batches B1 100 and B2 50 at an average of 5.5; G2 in W2:
// batch C1 40 at 3; G1 splits into 10 of G2): a split entered from the goods
// chooser through the picker and the line editor, saved unaudited, audited
// from its pending list and un-audited from the query; a bundle saved and
// audited at once; pictures of the pages and dialogs with STOCKARA_SHOTS set.
#include "services/test_posting_fixture.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "stock/cfkb.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_sele.h"
#include "services/stock/splitbundle.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace posting_test;
using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

// Keeps the previews a print shows; with STOCKARA_SHOTS their first pages are
// saved as pictures.
struct Previews {
    QVector<report::Prepared> pages;
    void watch(ScriptedModals& modals) {
        modals.on(QStringLiteral("report::PreviewDialog"), [this](QDialog* d) {
            auto* p = static_cast<report::PreviewDialog*>(d);
            pages << p->prepared();
            const QString dir = qEnvironmentVariable("STOCKARA_SHOTS");
            if (!dir.isEmpty() && p->pageCount() > 0)
                report::renderPageImage(p->prepared().pages.first(), 90)
                    .save(QDir(dir).filePath(QStringLiteral("cfkb-print-%1.png").arg(pages.size())));
            return int(QDialog::Accepted);
        });
    }
};

class CfkbTest : public PostingTest {
protected:
    void SetUp() override {
        msgs = std::make_unique<ScriptedMessages>();
        msgs->defaultQuestionAnswer = ui::IDYES;
        PostingTest::SetUp();
        ASSERT_GE(testing_support::installShippedTemplates(), 1);
        MayViewCostPrice = MayViewSalePrice = MayChangeDocDate = true;
        openStock();
        exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});
        exec("update jxc_user set u_kc=1");
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms())
            if (key.startsWith(QLatin1String("TF_Cfkb"))) forms::ReleaseForm(key);
        PostingTest::TearDown();
        msgs.reset();
    }
    // The goods chosen in the entry's chooser: typed, then the row of `batch`.
    static void choose(TF_Cfkb::Entry& e, const QString& goods, const QString& batch) {
        QTest::keyClicks(e.goodsEdit, goods);
        ASSERT_TRUE(e.picker->isShown());
        db::Query* q = e.picker->query();
        for (int r = 0; r < q->recordCount(); ++r)
            if (q->value(r, QStringLiteral("t_ph")).toString() == batch) e.picker->grid()->setCurrentRow(r);
        e.picker->pickCurrent();
    }
    // The bundle page of the window shown: 2 of G2 (batch C1) made in W1.
    TF_Cfkb::Entry& bundleOfTwoG2(TF_Cfkb* f) {
        f->show();
        f->cxPage->setCurrentIndex(1);
        TF_Cfkb::Entry& e = f->bundle;
        e.warehouse->setCurrentIndex(FindComboItemByCode(e.warehouse, W1));
        choose(e, G2, QStringLiteral("C1"));
        e.qty->setValue(2);
        return e;
    }
    // The bundle's picker picks G1 in W1 through its part editor, then takes
    // what was staged (`take`) or is closed.
    static void pickG1AsPart(ScriptedModals& modals, bool take) {
        modals.on(QStringLiteral("TF_Cfkb_Add2"), [take](QDialog* d) {
            auto* p = static_cast<SplitBundlePicker*>(d);
            p->comCk->setCurrentIndex(FindComboItemByCode(p->comCk, W1));
            p->tkey->setText(G1);
            p->goods->open();
            p->btnSeleClick();
            if (take) p->btnOKClick();
            else p->reject();
            return d->result();
        });
    }
    std::unique_ptr<ScriptedMessages> msgs;
};

// The picker's part: `goods` through the line editor, where `edit` sets what
// the user changes, then confirmed.
void pickThroughEditor(ScriptedModals& modals, const QString& goods, std::function<void(SplitBundleLineEditor*)> edit) {
    auto editor = [edit](QDialog* d) {
        auto* ed = static_cast<SplitBundleLineEditor*>(d);
        edit(ed);
        ed->btnOKClick();
        return d->result();
    };
    modals.on(QStringLiteral("TF_Cfkb_Sele"), editor);
    modals.on(QStringLiteral("TF_Cfkb_Sele2"), editor);
    auto pick = [goods](QDialog* d) {
        auto* p = static_cast<SplitBundlePicker*>(d);
        p->tkey->setText(goods);
        p->goods->open();
        p->btnSeleClick();
        p->btnOKClick();
        return d->result();
    };
    modals.on(QStringLiteral("TF_Cfkb_Add"), pick);
    modals.on(QStringLiteral("TF_Cfkb_Add2"), pick);
}

TEST_F(CfkbTest, SplitFromEntryToAuditAndBack) {
    cs_shdj = QStringLiteral("0");
    ScriptedModals modals;
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    f->show();
    TF_Cfkb::Entry& e = f->split;
    EXPECT_EQ(e.no->text(), QStringLiteral("CF25030510001"));
    e.warehouse->setCurrentIndex(FindComboItemByCode(e.warehouse, W1));
    choose(e, G1, QStringLiteral("B2"));
    EXPECT_EQ(e.goods, G1);
    EXPECT_EQ(e.stock->text(), QStringLiteral("50"));  // the batch B2
    EXPECT_EQ(e.batch->text(), QStringLiteral("B2"));
    e.qty->setValue(2);

    // 20 of G2 into W2 at 0.60 through the picker and the editor.
    pickThroughEditor(modals, G2, [](SplitBundleLineEditor* ed) {
        EXPECT_FALSE(ed->tsl->isEnabled());
        EXPECT_NEAR(ed->tsl->value(), 20, 1e-9);  // 10 x 2
        ed->comCk->setCurrentIndex(FindComboItemByCode(ed->comCk, W2));
        ed->tgpjjj->setValue(0.6);
    });
    f->btnAddClick(e);
    ASSERT_EQ(e.lines->query()->recordCount(), 1);
    EXPECT_NEAR(e.lines->value(QStringLiteral("sl")).toDouble(), 20, 1e-9);
    EXPECT_NEAR(e.lines->value(QStringLiteral("zje")).toDouble(), 12, 1e-9);
    // The split quantity goes to 3: the product follows.
    e.qty->setValue(3);
    EXPECT_NEAR(e.lines->value(QStringLiteral("sl")).toDouble(), 30, 1e-9);

    f->btnNextClick(e);
    ASSERT_EQ(e.stack->currentIndex(), 1);
    EXPECT_EQ(e.preview->query()->recordCount(), 2);
    f->btnOkClick(e);
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(count(QStringLiteral("jxc_cfd"), QStringLiteral("cf_status=0 and t_ph='B2' and cf_sl=3")), 1);
    EXPECT_EQ(e.stack->currentIndex(), 0);
    EXPECT_EQ(e.no->text(), QStringLiteral("CF25030510002"));

    // Pending: audited through the list's menu entry.
    f->cxPage->setCurrentIndex(2);
    ASSERT_EQ(f->pendingSplit.list->query()->recordCount(), 1);
    EXPECT_EQ(f->pendingSplit.lines->query()->recordCount(), 1);
    f->auditOne(f->pendingSplit);
    EXPECT_EQ(f->pendingSplit.list->query()->recordCount(), 0);
    EXPECT_NEAR(kcSl(G1, W1), 147, 1e-9);
    EXPECT_NEAR(kcSl(G2, W2), 70, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 47, 1e-9);

    // Query: listed, then un-audited.
    f->cxPage->setCurrentIndex(4);
    ASSERT_EQ(f->querySplit.list->query()->recordCount(), 1);
    f->unauditDocument(f->querySplit);
    EXPECT_EQ(f->querySplit.list->query()->recordCount(), 0);
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_cfd"), QStringLiteral("cf_status=0")), 1);
}

TEST_F(CfkbTest, BundleSavedAndAuditedAtOnce) {
    cs_shdj = QStringLiteral("1");
    ScriptedModals modals;
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    TF_Cfkb::Entry& e = bundleOfTwoG2(f);
    // A part above its batch is refused in the editor, and the entry keeps nothing.
    modals.on(QStringLiteral("TF_Cfkb_Sele2"), [](QDialog* d) {
        auto* ed = static_cast<SplitBundleLineEditor*>(d);
        ed->tsl->setValue(51);  // B2, the newest batch with stock, holds 50
        ed->btnOKClick();
        EXPECT_EQ(d->result(), 0);
        ed->tsl->setValue(2);
        ed->btnOKClick();
        return d->result();
    });
    pickG1AsPart(modals, true);
    f->btnAddClick(e);
    EXPECT_TRUE(msgs->saw(QStringLiteral("被捆绑商品的数量不能大于库存数量！")));
    ASSERT_EQ(e.lines->query()->recordCount(), 1);
    EXPECT_EQ(e.cost->text(), QStringLiteral("5.50"));  // 11.00 of parts for 2
    f->btnNextClick(e);
    f->btnOkClick(e);
    EXPECT_EQ(count(QStringLiteral("jxc_kbd"), QStringLiteral("kb_status=1 and kb_cbj=5.5")), 1);
    EXPECT_NEAR(kcSl(G2, W1), 2, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 48, 1e-9);
}

// A saved split printed on its template (cfd.fr3 with costs, cfd2.fr3 without),
// and the pending list printed.
TEST_F(CfkbTest, PrintsTheDocumentAndTheList) {
    ScriptedModals modals;
    Previews previews;
    previews.watch(modals);
    exec("insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, cf_status, u_sn, a_name, cf_note, t_ph, t_yxq) "
         "values ('CF25030510001',?,'2025-03-05',?,5.5,2,0,?,'admin','整盒拆零','B1','2026-01-01')",
         {W1, G1, STAFF});
    exec("insert into jxc_cfsp (gl_djh, g_sn, cf_dj, cf_sl, cf_zje, ck_sn, a_name, t_ph, t_yxq) "
         "values ('CF25030510001',?,0.6,20,12,?,'admin','C2','2027-06')",
         {G2, W2});
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    f->show();
    f->cxPage->setCurrentIndex(2);
    ASSERT_EQ(f->pendingSplit.list->query()->recordCount(), 1);
    f->viewDocument(f->pendingSplit);
    ASSERT_EQ(previews.pages.size(), 1);
    const report::Prepared& doc = previews.pages.first();
    ASSERT_FALSE(doc.pages.isEmpty());
    for (const char* t : {"CF25030510001", "阿莫西林胶囊", "维生素C片", "整盒拆零"})
        EXPECT_TRUE(doc.containsText(QString::fromUtf8(t))) << t;
    f->printList(f->pendingSplit);
    ASSERT_EQ(previews.pages.size(), 2);
    EXPECT_TRUE(previews.pages[1].containsText(QStringLiteral("待审核商品拆分单据表")));
    EXPECT_TRUE(previews.pages[1].containsText(QStringLiteral("CF25030510001")));

    // The entry previewed before it is saved, with what the entry shows.
    f->cxPage->setCurrentIndex(0);
    TF_Cfkb::Entry& e = f->split;
    e.warehouse->setCurrentIndex(FindComboItemByCode(e.warehouse, W1));
    choose(e, G1, QStringLiteral("B1"));
    e.qty->setValue(1);
    e.note->setText(QStringLiteral("拆零预览"));
    QString no = e.no->text();
    ASSERT_TRUE(stock::StoreSplitBundleLine(QStringLiteral("CF"), LineStore::Entry,
                                            stock::ProposeSplitLine(G2, W2, QStringLiteral("2025-03-05"), 10, 1, false,
                                                                    QStringLiteral("2025-03-05")),
                                            &no, QStringLiteral("2025-03-05"), 0)
                    .ok());
    e.lines->open();
    f->entryPreview(e);
    ASSERT_EQ(previews.pages.size(), 3);
    for (const char* t : {"拆零预览", "阿莫西林胶囊", "维生素C片"})
        EXPECT_TRUE(previews.pages[2].containsText(QString::fromUtf8(t))) << t;
}

// A pending document re-dated: the dialog shows the number of the new day,
// the document and its lines carry it afterwards.
TEST_F(CfkbTest, PendingDocumentRedated) {
    ScriptedModals modals;
    exec("insert into jxc_kbd (gl_djh, ck_sn, kb_kbrq, g_sn, kb_cbj, kb_sl, kb_status, u_sn, a_name) "
         "values ('KB25030510001',?,'2025-03-05',?,5.5,1,0,?,'admin')",
         {W1, G2, STAFF});
    exec("insert into jxc_kbsp (gl_djh, g_sn, kb_dj, kb_sl, kb_zje, ck_sn, a_name, t_ph, t_yxq) "
         "values ('KB25030510001',?,5.5,1,5.5,?,'admin','B1','2026-01-01')",
         {G1, W1});
    QString shown;
    modals.on(QStringLiteral("QDialog"), [&](QDialog* d) {
        d->findChild<QDateEdit*>(QStringLiteral("tDate"))->setDate(QDate(2025, 3, 4));
        shown = d->findChild<QLabel*>(QStringLiteral("lblDjh"))->text();
        return int(QDialog::Accepted);
    });
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    f->show();
    f->cxPage->setCurrentIndex(3);
    ASSERT_EQ(f->pendingBundle.list->query()->recordCount(), 1);
    f->changeDate(f->pendingBundle);
    EXPECT_EQ(shown, QStringLiteral("KB25030410001"));
    EXPECT_EQ(f->pendingBundle.list->value(QStringLiteral("gl_djh")), QStringLiteral("KB25030410001"));
    EXPECT_EQ(text("select kb_kbrq from jxc_kbd"), QStringLiteral("2025-03-04"));
    EXPECT_EQ(count(QStringLiteral("jxc_kbsp"), QStringLiteral("gl_djh='KB25030410001'")), 1);
}

// Refusals of the entry, in the order the user meets them.
TEST_F(CfkbTest, EntryRefusals) {
    ScriptedModals modals;
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    f->show();
    TF_Cfkb::Entry& e = f->split;
    f->btnAddClick(e);
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择被拆分商品！"));
    choose(e, G1, QStringLiteral("B2"));
    e.qty->setValue(0);
    f->btnAddClick(e);
    EXPECT_EQ(msgs->last(), QStringLiteral("被拆分商品数量必须大于0！"));
    // Above the chosen batch B2 (50) though W1 holds 150.
    e.qty->setValue(1);
    pickThroughEditor(modals, G2, [](SplitBundleLineEditor*) {});
    f->btnAddClick(e);
    e.qty->setValue(60);
    f->btnNextClick(e);
    EXPECT_EQ(msgs->last(), QStringLiteral("拆分数量不允许大于库存数量！"));
    EXPECT_EQ(e.stack->currentIndex(), 0);
}

// The bundle's part editor as a clerk types into it: "捆绑成本：" and
// "捆绑数量：" keep two places, every key stays as typed, and F5 refuses what
// is no figure naming the field (ten thousand nines are no figure either);
// the part is not taken.
TEST_F(CfkbTest, ThePartEditorRefusesWhatIsNoFigure) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    TF_Cfkb::Entry& e = bundleOfTwoG2(f);
    bool stayed = false;
    modals.on(QStringLiteral("TF_Cfkb_Sele2"), [&](QDialog* d) {
        auto* ed = static_cast<SplitBundleLineEditor*>(d);
        ShowActive(ed);
        for (const auto& [field, caption] : {std::pair{ed->tgpjjj, QStringLiteral("捆绑成本")},
                                             std::pair{ed->tsl, QStringLiteral("捆绑数量")}}) {
            const QString kept = field->text();
            ExpectTypedMet(field, NoFiguresByHand(caption, TypedByHand::Refused, NotAFigureRefusal(caption)), *msgs);
            RetypeInto(field, kept);
        }
        stayed = ed->isVisible();
        PressKey(Qt::Key_Escape);
        return d->result();
    });
    pickG1AsPart(modals, false);
    f->btnAddClick(e);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(e.lines->query()->recordCount(), 0);
}

// The window and its dialogs as a user sees them, at the screen's size.
TEST_F(CfkbTest, ScreensAsUsersSeeThem) {
    testing_support::ScreenShots shots(QStringLiteral("cfkb"));
    if (!shots.wanted()) GTEST_SKIP() << testing_support::ScreenShots::skipReason;
    cs_shdj = QStringLiteral("0");
    ScriptedModals modals;
    TF_Cfkb* f = ui::ensureForm(F_Cfkb);
    f->show();
    f->activateWindow();
    TF_Cfkb::Entry& e = f->split;
    e.warehouse->setCurrentIndex(FindComboItemByCode(e.warehouse, W1));
    QTest::keyClicks(e.goodsEdit, QStringLiteral("1000"));
    shots.take(QStringLiteral("split-chooser"));
    e.picker->pickCurrent();
    e.qty->setValue(2);
    modals.on(QStringLiteral("TF_Cfkb_Sele"), [&](QDialog* d) {
        d->show();
        shots.take(QStringLiteral("editor"));
        static_cast<SplitBundleLineEditor*>(d)->btnOKClick();
        return d->result();
    });
    modals.on(QStringLiteral("TF_Cfkb_Add"), [&](QDialog* d) {
        auto* p = static_cast<SplitBundlePicker*>(d);
        d->show();
        p->tkey->setText(G2);
        p->goods->open();
        p->btnSeleClick();
        shots.take(QStringLiteral("picker"));
        p->btnOKClick();
        return d->result();
    });
    f->btnAddClick(e);
    shots.take(QStringLiteral("split-lines"));
    f->btnNextClick(e);
    shots.take(QStringLiteral("split-preview"));
    f->btnOkClick(e);
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("bundle"));
    f->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("pending"));
    f->cxPage->setCurrentIndex(4);
    shots.take(QStringLiteral("query"));
}

}  // namespace
