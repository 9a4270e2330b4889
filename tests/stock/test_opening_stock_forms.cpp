// The opening-stock window and its three dialogs as an operator uses them,
// over two goods items of one class in two warehouses: batches added and
// changed and the refusals of goods with business, a class opened at its
// preset prices, the opening stock of selected rows removed, and the input
// the dialogs do not take.
//
// ScreensAsUsersSeeThem saves the window and its dialogs as pictures with
// STOCKARA_SHOTS set, under a real display (xvfb-run at 1024x768x24 and
// 1920x1080x24).
#include "services/test_posting_fixture.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "services/documents/purchaseline.h"
#include "services/stock/openingstock.h"
#include "stock/qcjz.h"
#include "platform/ui/askdefault.h"
#include "stock/qcjz_add.h"
#include "stock/qcjz_dele.h"
#include "stock/qcjz_pl.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>

using namespace posting_test;
using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

const QString G3 = QStringLiteral("20000001");

class OpeningStockFormsTest : public PostingTest {
protected:
    void SetUp() override {
        msgs = std::make_unique<ScriptedMessages>();
        PostingTest::SetUp();
        MayViewCostPrice = true;
        exec("update jxc_goods set gc_sn='1000', g_bzq=12, g_sccs='华北制药' where g_sn in (?, ?)", {G1, G2});
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms())
            if (key.startsWith(QLatin1String("TF_Qcjz"))) forms::ReleaseForm(key);
        PostingTest::TearDown();
        msgs.reset();
    }
    TF_Qcjz* openWindow() {
        TF_Qcjz* f = ui::ensureForm(F_Qcjz);
        f->show();
        return f;
    }
    static void focus(forms::QueryView* v, const QString& field, const QVariant& value) {
        ASSERT_TRUE(v->query()->locate(field, value)) << value.toString().toStdString();
        v->grid()->setCurrentRow(v->query()->recNo());
    }
    static QStringList column(forms::QueryView* v, const QString& field) {
        QStringList out;
        for (int i = 0; i < v->query()->recordCount(); ++i) out << v->query()->value(i, field).toString();
        return out;
    }
    // A sale of the goods item in the warehouse: business there.
    static void saleRow(const QString& g, const QString& w) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) "
             "values ('xs', 'XS25030310001', '2025-03-03', ?, ?, 1)",
             {g, w});
    }
    static void addBatch(const QString& g, const QString& w, const QString& no, double qty, double cost) {
        ASSERT_TRUE(stock::AddOpeningBatch({g, w, QStringLiteral("2025-01-10"), no, QStringLiteral("2027-01"), qty, cost}));
    }
    std::unique_ptr<ScriptedMessages> msgs;
};

// ------------------------------------------------------------ add and change

TEST_F(OpeningStockFormsTest, BatchesAreAddedAndChangedUntilTheGoodsHasBusiness) {
    ScriptedModals modals;
    TF_Qcjz* f = openWindow();
    EXPECT_EQ(f->comCkxx->count(), 2);
    EXPECT_EQ(f->warehouse(), W1);
    EXPECT_EQ(column(f->goods, QStringLiteral("g_sn")), (QStringList{G1, G2}));
    EXPECT_FALSE(f->batches->hasRows());

    // The first batch of G1: its preset price, made today, expiring after its
    // shelf life of twelve months.
    const QDate today = os::Clock::today();
    modals.on(QStringLiteral("TF_Qcjz_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Qcjz_Add*>(d);
        EXPECT_EQ(a->gsn->text(), G1);
        EXPECT_EQ(a->ckname->text(), text("select ck_name from jxc_ckxx where ck_sn=?", {W1}));
        EXPECT_DOUBLE_EQ(a->tcbj->value(), 5);
        EXPECT_EQ(a->batch.tdate1->date(), today);
        const bool days = forms::BatchFields::settingWithDay();
        EXPECT_EQ(a->batch.expiryText(), ExpiryText(DefaultExpiry(today, 12, days), days));
        a->tsl->setValue(10);
        a->batch.tph->setText(QStringLiteral("A"));
        a->saveValue();
        return d->result();
    });
    focus(f->goods, QStringLiteral("g_sn"), G1);
    f->btnAddClick();
    EXPECT_EQ(column(f->batches, QStringLiteral("t_ph")), QStringList{QStringLiteral("A")});
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 10);
    // G1 is stocked in W1 now: drawn red in the goods grid.
    focus(f->goods, QStringLiteral("g_sn"), G1);
    EXPECT_TRUE(f->goods->grid()->cellTextColor(f->goods->grid()->viewRow(f->goods->grid()->currentRow()),
                                                QStringLiteral("g_name")).isValid());

    // The same batch again is refused and the dialog stays with its input;
    // another batch number saves.
    modals.on(QStringLiteral("TF_Qcjz_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Qcjz_Add*>(d);
        a->tsl->setValue(5);
        a->tcbj->setValue(8);
        a->batch.tph->setText(QStringLiteral("A"));
        a->saveValue();
        EXPECT_DOUBLE_EQ(kcSl(G1, W1), 10);
        EXPECT_TRUE(msgs->saw(QStringLiteral("不需要添加，可以修改数量！")));
        a->batch.tph->setText(QStringLiteral("B"));
        a->saveValue();
        return d->result();
    });
    f->btnAddClick();
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 15);
    EXPECT_DOUBLE_EQ(kcCbj(G1, W1), 6);  // (10 x 5 + 5 x 8) / 15
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_flag='qc' and g_sn=?"), {G1}), 1);

    // Batch A changed through F3: the dialog shows it as stored.
    modals.on(QStringLiteral("TF_Qcjz_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Qcjz_Add*>(d);
        EXPECT_EQ(a->btnFlag, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(a->tsl->value(), 10);
        EXPECT_EQ(a->batch.tph->text(), QStringLiteral("A"));
        EXPECT_FALSE(a->batch.chkYxq->isChecked());
        a->tsl->setValue(4);
        a->saveValue();
        return d->result();
    });
    focus(f->batches, QStringLiteral("t_ph"), QStringLiteral("A"));
    QTest::keyClick(f, Qt::Key_F3);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 9);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_kc"), 9);
    EXPECT_EQ(f->batches->value(QStringLiteral("t_ph")), QStringLiteral("A"));  // back on the changed batch

    // A sale of G1 in W1: its rows turn green, and neither a change nor
    // another batch is taken there.
    saleRow(G1, W1);
    f->btnSearchClick();
    EXPECT_EQ(f->batches->grid()->cellTextColor(0, QStringLiteral("g_name")), QColor(0, 128, 0));
    const int opened = modals.opened().size();
    f->btnModiClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品发生过业务，不能修改建账信息！"));
    focus(f->goods, QStringLiteral("g_sn"), G1);
    f->btnAddClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已经发生业务，不能重复建账！"));
    EXPECT_EQ(modals.opened().size(), opened);

    // In the other warehouse G1 is opened, and its stock is the sum of both.
    f->comCkxx->setCurrentIndex(FindComboItemByCode(f->comCkxx, W2));
    EXPECT_FALSE(f->batches->hasRows());
    // A barcode scanned into the quantity is asked about, No by default:
    // answered No nothing is stored and the dialog stays with its input.
    modals.on(QStringLiteral("TF_Qcjz_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Qcjz_Add*>(d);
        a->tsl->setValue(100261200);
        msgs->clear();
        msgs->answer(ui::IDNO);
        a->saveValue();
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("100261200")));
        EXPECT_TRUE(msgs->shown().back().flags & ui::MB_DEFBUTTON2);
        EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W2}), 0);
        a->tsl->setValue(3);
        a->saveValue();
        EXPECT_EQ(msgs->shown().size(), 1u);  // a usual quantity asks nothing
        return d->result();
    });
    focus(f->goods, QStringLiteral("g_sn"), G1);
    f->btnAddClick();
    EXPECT_DOUBLE_EQ(kcSl(G1, W2), 3);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_kc"), 12);
}

// ------------------------------------------------------------ batch opening and deletion

TEST_F(OpeningStockFormsTest, ClassOpeningAndBulkDeletionOfSelectedRows) {
    ScriptedModals modals;
    exec("insert into jxc_goodsclass (gc_sn, gc_name) values ('1001', '器械')");
    testing_support::addGoods(G3, QStringLiteral("医用口罩"), {{"gc_sn", QStringLiteral("1001")}, {"g_jj", 2}, {"g_kc", 0}});
    addBatch(G1, W1, QStringLiteral("A"), 4, 5);
    TF_Qcjz* f = openWindow();

    // The current class: G2 only, G1 being stocked already.
    modals.on(QStringLiteral("TF_Qcjz_Pl"), [&](QDialog* d) {
        auto* p = static_cast<TF_Qcjz_Pl*>(d);
        EXPECT_EQ(p->lbName->text(), text("select gc_name from jxc_goodsclass where gc_sn='1000'"));
        EXPECT_EQ(p->ckname->text(), text("select ck_name from jxc_ckxx where ck_sn=?", {W1}));
        EXPECT_DOUBLE_EQ(p->tsl->value(), 1);
        EXPECT_EQ(p->batch.tyxq->date(), os::Clock::today().addMonths(24));
        EXPECT_EQ(p->comFw->currentText(), QStringLiteral("当前类别"));
        p->tsl->setValue(6);
        p->batch.tph->setText(QStringLiteral("P1"));
        p->btnOKClick();
        return d->result();
    });
    focus(f->goods, QStringLiteral("g_sn"), G1);
    f->btnPlAddClick();
    EXPECT_EQ(column(f->batches, QStringLiteral("g_sn")), (QStringList{G1, G2}));
    EXPECT_DOUBLE_EQ(kcSl(G2, W1), 6);
    EXPECT_DOUBLE_EQ(kcCbj(G2, W1), 3);  // its preset price
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn=?"), {G3}), 0);

    // Every goods item: G3 is left; the batch number is kept from last time.
    modals.on(QStringLiteral("TF_Qcjz_Pl"), [&](QDialog* d) {
        auto* p = static_cast<TF_Qcjz_Pl*>(d);
        EXPECT_EQ(p->batch.tph->text(), QStringLiteral("P1"));
        p->comFw->setCurrentIndex(1);
        p->btnOKClick();
        return d->result();
    });
    f->btnPlAddClick();
    EXPECT_DOUBLE_EQ(kcSl(G3, W1), 1);
    EXPECT_DOUBLE_EQ(goodsField(G3, "g_kc"), 1);

    // The lists narrowed: goods as the name is typed, batches by the search
    // box and by the focused row's class from the menu.
    f->tKey->setText(QStringLiteral("口罩"));
    EXPECT_EQ(column(f->goods, QStringLiteral("g_sn")), QStringList{G3});
    f->tKey->clear();
    f->tkey2->setText(QStringLiteral("维生素"));
    QTest::keyClick(f, Qt::Key_F4);
    EXPECT_EQ(column(f->batches, QStringLiteral("g_sn")), QStringList{G2});
    f->showAllGoods();
    EXPECT_TRUE(f->tkey2->text().isEmpty());
    focus(f->batches, QStringLiteral("g_sn"), G3);
    f->showClassOfRow();
    EXPECT_EQ(column(f->batches, QStringLiteral("g_sn")), QStringList{G3});

    // G1 gets a second batch; G2 a purchase receipt for W1 (never audited).
    addBatch(G1, W1, QStringLiteral("B"), 6, 5);
    exec("insert into jxc_jhd (j_sn, ck_sn) values ('CJ25030110009', ?)", {W1});
    exec("insert into jxc_jhsp (j_sn, g_sn) values ('CJ25030110009', ?)", {G2});
    f->btnSearchClick();
    ASSERT_EQ(f->batches->query()->recordCount(), 4);
    f->batches->grid()->view()->selectAll();
    modals.on(QStringLiteral("TF_Qcjz_Dele"), [&](QDialog* d) {
        auto* x = static_cast<TF_Qcjz_Dele*>(d);
        EXPECT_EQ(x->lNum->text(), QStringLiteral("4"));
        msgs->answer(ui::IDNO);
        x->btnDeleClick();  // not confirmed: nothing happens
        EXPECT_DOUBLE_EQ(kcSl(G1, W1), 10);
        msgs->answer(ui::IDYES);
        x->btnDeleClick();
        EXPECT_EQ(x->tnote->toPlainText(), QStringLiteral("商品编号：") + G2 +
                                              QStringLiteral(" 商品名称：维生素C片  已发生过业务，单据号：CJ25030110009 不能删除！"));
        return int(QDialog::Rejected);
    });
    f->deleteSelected();
    // G1's two rows removed it once; G3 removed; G2 kept. The count counts goods.
    EXPECT_EQ(msgs->last(), QStringLiteral("成功删除：2  个商品信息。"));
    EXPECT_EQ(column(f->batches, QStringLiteral("g_sn")), QStringList{G2});
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_kc"), 0);
    EXPECT_DOUBLE_EQ(goodsField(G3, "g_kc"), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn in (?, ?)"), {G1, G3}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn in (?, ?)"), {G1, G3}), 0);
}

// ------------------------------------------------------------ bad input

TEST_F(OpeningStockFormsTest, TypedLettersOrMinusAreRefusedAndNoWarehouseOpensTheWarehouses) {
    ScriptedModals modals;
    TF_Qcjz_Add* a = ui::ensureForm(F_Qcjz_Add);
    ASSERT_TRUE(a->prepareAdd(G1, W1));
    EXPECT_FALSE(a->prepareAdd(QStringLiteral("不存在"), W1));
    ASSERT_TRUE(a->prepareAdd(G1, W1));
    testing_support::ShowActive(a);
    const int batches = count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1});
    // Typed as a clerk types, the other field holding 7, and saved by F5: a
    // minus or a letter stays as typed and is refused naming its field, never
    // dropped to make another figure; nothing is written.
    const struct {
        ui::NumberEdit* field;
        const char* typed;
        QString refusal;
    } cases[] = {{a->tsl, "-3", QStringLiteral("期初数量不能为负数！")},
                 {a->tsl, "1a2", QStringLiteral("“期初数量”必须是数字，请重新输入！")},
                 {a->tcbj, "abc", QStringLiteral("“成本价”必须是数字，请重新输入！")},
                 {a->tcbj, "-2.5", QStringLiteral("成本价不能为负数！")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (ui::NumberEdit* e : {a->tsl, a->tcbj}) {
            e->setFocus();
            testing_support::RetypeFocused(e == c.field ? QString::fromLatin1(c.typed) : QStringLiteral("7"));
        }
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed));
        msgs->clear();
        testing_support::PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), QStringList{c.refusal});
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_TRUE(a->isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1}), batches);
    a->reject();

    // Without a warehouse the window closes and the warehouses open instead.
    exec("delete from jxc_ckxx");
    modals.on(QStringLiteral("TF_Ckgl"), [](QDialog*) { return int(QDialog::Rejected); });
    TF_Qcjz* f = openWindow();
    EXPECT_EQ(msgs->last(), QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
    QTest::qWait(20);
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Ckgl")));
    EXPECT_FALSE(f->isVisible());
}

// ------------------------------------------------------------ pictures

TEST_F(OpeningStockFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("qcjz"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    for (int i = 0; i < 30; ++i)
        testing_support::addGoods(QStringLiteral("3%1").arg(i, 7, 10, QLatin1Char('0')),
                                  QStringLiteral("复方甘草片%1").arg(i),
                                  {{"gc_sn", QStringLiteral("1000")}, {"dw_name", QStringLiteral("瓶")},
                                   {"gg_name", QStringLiteral("100片")}, {"g_sccs", QStringLiteral("广州白云山制药")},
                                   {"g_jj", 4.5}, {"g_kc", 0}});
    addBatch(G1, W1, QStringLiteral("20250110"), 120, 5);
    addBatch(G1, W1, QStringLiteral("20250211"), 80, 5.2);
    addBatch(G2, W1, QStringLiteral("V2501"), 40, 3);
    saleRow(G2, W1);
    TF_Qcjz* f = ui::ensureForm(F_Qcjz);
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    f->FormActivate();
    shots.take(QStringLiteral("window"));
    f->setGeometry(shots.screen()->availableGeometry());
    shots.take(QStringLiteral("window-whole-screen"));
    auto look = [&](const char* form, const char* name) {
        shots.takeDialog(modals, form, name);
    };
    look("TF_Qcjz_Add", "add");
    focus(f->goods, QStringLiteral("g_sn"), G1);
    f->btnAddClick();
    look("TF_Qcjz_Pl", "batch-opening");
    f->btnPlAddClick();
    // The deletion after its run: G1 removed, G2 (sold) named in the result box.
    modals.on(QStringLiteral("TF_Qcjz_Dele"), [&](QDialog* d) {
        d->show();
        msgs->answer(ui::IDYES);
        static_cast<TF_Qcjz_Dele*>(d)->btnDeleClick();
        shots.take(QStringLiteral("deletion"));
        d->hide();
        return int(QDialog::Rejected);
    });
    f->batches->grid()->view()->selectAll();
    f->deleteSelected();
    shots.take(QStringLiteral("window-after-deletion"));
}

}  // namespace
