// The quotation book over the sales shop: batches of quotes entered in the
// picker become the customer's price (the newest wins, deleting it brings
// the older back), a goods twice in one batch, the price changed without
// touching date and note, the refused save that keeps the dialog and its
// staged goods, the lists' searches and rights, the printed list.
#include "sales/salewindow.h"

#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "salessupport/bjgl.h"
#include "salessupport/bjgl_add.h"
#include "services/core/lookups.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

const QString kBjglSupplier = QStringLiteral("200001");

class BjglTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        testing_support::addSupplier(kBjglSupplier, QStringLiteral("华东医药"),
                                     {{"ghs_jm", QStringLiteral("HDYY")}, {"ghs_forbid", 0}, {"ck_sn", QStringLiteral("-1")}});
        exec("insert into jxc_user (u_sn, u_name, u_jy, u_xs) values ('100002', '李报价', 0, 1)");
    }
    // The customer's price as the line editors look it up.
    static double priceOf(const QString& goods) { return GetCustomerGoodsPrice(KH, goods).toDouble(); }

    // One goods of the picker's list staged at `price` through the price dialog.
    static void stageAt(QuotePicker* p, const QString& goods, const QString& price) {
        ScriptedModals modals;
        modals.on("TF_Bjgl_Sele", [&](QDialog* d) {
            auto* s = static_cast<TF_Bjgl_Sele*>(d);
            s->tbj->setText(price);
            s->btnOKClick();
            return s->result();
        });
        ASSERT_TRUE(focusGoods(p, goods));
        p->btnSeleClick();
    }
    // The partner typed into the box and picked from its list.
    static void pickPartner(QuotePicker* p, const QString& typed) {
        type(p->tPartner, typed);
        ASSERT_TRUE(p->partnerPicker->isShown());
        p->partnerPicker->pickCurrent();
    }
    // A batch entered through "增加报价" of the tab: `drive` works the picker.
    static bool enterBatch(TF_Bjgl& f, TF_Bjgl::Page& page, const QString& pickerClass,
                           const std::function<void(QuotePicker*)>& drive) {
        ScriptedModals modals;
        bool accepted = false;
        modals.on(pickerClass, [&](QDialog* d) {
            auto* p = static_cast<QuotePicker*>(d);
            p->show();  // the partner's list shows over the dialog
            p->FormActivate();
            drive(p);
            accepted = p->result() == QDialog::Accepted;
            p->hide();
            return p->result();
        });
        f.btnAddClick(page);
        return accepted;
    }
    static int staged() { return num("select count(*) from jxc_tempspxf") ; }
    static QStringList quotedPrices(const QString& goods) {
        QStringList out;
        for (const auto& r : testing_support::rows("select kb_bj from jxc_khbj where kh_sn=? and g_sn=? order by id", {KH, goods}).rows)
            out << db::valueText(r.value(0));
        return out;
    }
};

}  // namespace

// A second quote becomes the customer's price; deleting it in the list
// brings the first back. A goods staged twice in one batch gives two quotes
// of the day, the later staged one current.
TEST_F(BjglTest, TheNewestQuoteIsTheCustomersPrice) {
    EXPECT_DOUBLE_EQ(priceOf(G1), 8);  // no quote: the preset sale price
    TF_Bjgl f;
    f.FormActivate();
    ASSERT_TRUE(enterBatch(f, f.page1, "TF_Bjgl_Add", [](QuotePicker* p) {
        pickPartner(p, QStringLiteral("康复"));
        stageAt(p, G1, QStringLiteral("7.5"));
        p->tnote->setText(QStringLiteral("首批"));
        p->btnOKClick();
    }));
    EXPECT_DOUBLE_EQ(priceOf(G1), 7.5);
    EXPECT_EQ(f.page1.view->query()->recordCount(), 1);  // the list searched again
    ASSERT_TRUE(enterBatch(f, f.page1, "TF_Bjgl_Add", [](QuotePicker* p) {
        pickPartner(p, QStringLiteral("KFZS"));
        stageAt(p, G1, QStringLiteral("7.2"));
        stageAt(p, G2, QStringLiteral("4"));
        stageAt(p, G2, QStringLiteral("3.9"));
        EXPECT_EQ(p->picked()->recordCount(), 3);
        p->btnOKClick();
    }));
    EXPECT_DOUBLE_EQ(priceOf(G1), 7.2);
    EXPECT_DOUBLE_EQ(priceOf(G2), 3.9);  // staged later
    EXPECT_EQ(quotedPrices(G2), (QStringList{"4", "3.9"}));
    EXPECT_EQ(text("select count(distinct kb_bjrq) from jxc_khbj where g_sn=?", {G2}), QStringLiteral("1"));
    EXPECT_EQ(text("select group_concat(distinct u_sn||'/'||a_name) from jxc_khbj"), QStringLiteral("100001/admin"));
    EXPECT_EQ(staged(), 0);

    // The newest quote of the capsules deleted from the list.
    f.btnSearch1Click();
    ASSERT_TRUE(f.page1.view->query()->locate(QStringLiteral("kb_bj"), 7.2));
    f.page1.view->grid()->setCurrentRow(f.page1.view->query()->recNo());
    msgs->answer(ui::IDYES);
    f.btnDeleClick(f.page1);
    EXPECT_EQ(msgs->last(), QStringLiteral("您确定要删除该客户报价信息吗！"));
    EXPECT_DOUBLE_EQ(priceOf(G1), 7.5);
    EXPECT_EQ(f.page1.view->query()->recordCount(), 3);
}

// The refusals of a batch keep the dialog open with its staged goods: no
// partner, a partner typed but not picked, a picked one typed over; closing
// with "Yes" to the question saves or, refused, stays. A price with letters
// or below zero is refused before anything is staged.
TEST_F(BjglTest, ARefusedSaveKeepsTheDialogAndItsGoods) {
    TF_Bjgl f;
    f.FormActivate();
    int closed = 0;
    ASSERT_TRUE(enterBatch(f, f.page1, "TF_Bjgl_Add", [&](QuotePicker* p) {
        QObject::connect(p, &QDialog::finished, [&closed] { ++closed; });
        // Bad prices: nothing staged.
        for (const auto& [price, said] : {std::pair{QStringLiteral("7a"), QStringLiteral("“我方报价”必须是数字，请重新输入！")},
                                          std::pair{QStringLiteral("-1"), QStringLiteral("我方报价不能为负数！")}}) {
            ScriptedModals modals;
            modals.on("TF_Bjgl_Sele", [&](QDialog* d) {
                auto* s = static_cast<TF_Bjgl_Sele*>(d);
                s->tbj->setText(price);
                s->btnOKClick();
                EXPECT_EQ(msgs->last(), said);
                EXPECT_NE(s->result(), QDialog::Accepted);
                return int(QDialog::Rejected);
            });
            ASSERT_TRUE(focusGoods(p, G1));
            p->btnSeleClick();
        }
        EXPECT_EQ(staged(), 0);
        stageAt(p, G1, QStringLiteral("6.8"));
        const struct {
            std::function<void()> partner;
            QString said;
        } cases[] = {
            {[p] { p->tPartner->clear(); }, QStringLiteral("客户名称必须填写！")},
            {[p] { type(p->tPartner, QStringLiteral("康复诊所")); }, QStringLiteral("客户名称不正确，重新填写！")},
            {[p] {
                 pickPartner(p, QStringLiteral("康复"));
                 type(p->tPartner, QStringLiteral("康复诊所二店"));
             },
             QStringLiteral("客户名称不正确，重新填写！")},
        };
        for (const auto& c : cases) {
            c.partner();
            p->partnerPicker->hidePanel();
            msgs->clear();
            p->btnOKClick();
            EXPECT_EQ(msgs->last(), c.said);
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(staged(), 1);
        }
        // Closing with "Yes" runs the save: refused, the dialog stays.
        msgs->answer(ui::IDYES);
        p->btnCancel->click();
        EXPECT_EQ(msgs->texts().value(msgs->texts().size() - 2), QStringLiteral("所选商品还未保存，是否保存？"));
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(p->picked()->recordCount(), 1);
        // Picked, "Yes" saves and closes.
        pickPartner(p, QStringLiteral("康复"));
        msgs->answer(ui::IDYES);
        p->btnCancel->click();
        EXPECT_EQ(closed, 1);
    }));
    EXPECT_EQ(quotedPrices(G1), QStringList{"6.8"});
    EXPECT_EQ(staged(), 0);
    // A batch confirmed with nothing staged saves nothing and closes.
    ASSERT_TRUE(enterBatch(f, f.page1, "TF_Bjgl_Add", [](QuotePicker* p) {
        pickPartner(p, QStringLiteral("康复"));
        p->btnOKClick();
    }));
    EXPECT_EQ(testing_support::countRows("jxc_khbj"), 1);
}

// The modify dialog shows the stored price with its decimals and changes
// only the price: date, note, employee and operator stay as entered.
TEST_F(BjglTest, ModifyKeepsDateAndNote) {
    exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note) "
         "values (?, 12.35, ?, '2025-01-10', '100002', 'clerk', '春季')",
         {G1, KH});
    TF_Bjgl f;
    f.FormActivate();
    f.page1.period.from->setDate(QDate(2025, 1, 1));
    f.btnSearch1Click();
    ASSERT_EQ(f.page1.view->query()->recordCount(), 1);
    EXPECT_EQ(f.page1.view->value(QStringLiteral("u_name")), QStringLiteral("李报价"));
    ScriptedModals modals;
    modals.on("TF_Bjgl_Modi", [](QDialog* d) {
        auto* m = static_cast<TF_Bjgl_Modi*>(d);
        EXPECT_EQ(m->tbj->text(), QStringLiteral("12.35"));
        EXPECT_EQ(m->lblPrice->text(), QStringLiteral("我方报价："));
        EXPECT_EQ(m->lblName->text(), QStringLiteral("阿莫西林胶囊"));
        m->tbj->setText(QStringLiteral("11.8"));
        m->btnOKClick();
        return m->result();
    });
    f.btnModiClick(f.page1);
    EXPECT_EQ(text("select kb_bj||'|'||kb_bjrq||'|'||kb_note||'|'||u_sn||'|'||a_name from jxc_khbj"),
              QStringLiteral("11.8|2025-01-10|春季|100002|clerk"));
    EXPECT_DOUBLE_EQ(priceOf(G1), 11.8);
}

// The lists: the period, the customer box matched as text ("全部客户" is
// every customer), the goods box, the advanced query for one search only;
// supplier quotes always under the default employee; the supplier tab
// only with the cost-price right.
TEST_F(BjglTest, ListsSearchAndRights) {
    testing_support::addCustomer(QStringLiteral("100003"), QStringLiteral("仁和诊所"), {{"kh_jm", QStringLiteral("RHZS")}});
    for (const auto& [customer, goods, date, employee] :
         {std::tuple{KH, G1, "2025-03-01", "100002"}, std::tuple{KH, G2, "2025-03-03", "100001"},
          std::tuple{QStringLiteral("100003"), G1, "2025-03-04", "100001"}})
        exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name) values (?, 5, ?, ?, ?, 'admin')",
             {goods, customer, QString::fromLatin1(date), QString::fromLatin1(employee)});
    TF_Bjgl f;
    f.FormActivate();
    EXPECT_EQ(f.cxPage->currentIndex(), 0);
    const struct {
        const char* partner;
        const char* goods;
        int rows;
    } cases[] = {{"", "", 3}, {"全部客户", "", 3}, {"诊所", "", 3}, {"康复", "", 2},
                 {"RHZS", "", 1}, {"", "维生素", 1}, {"", "阿莫", 2}, {"康复", "阿莫", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.partner) + "/" + c.goods);
        f.page1.tPartner->setText(QString::fromUtf8(c.partner));
        f.page1.tGoods->setText(QString::fromUtf8(c.goods));
        f.btnSearch1Click();
        EXPECT_EQ(f.page1.view->query()->recordCount(), c.rows);
    }
    f.page1.tPartner->clear();
    f.page1.tGoods->clear();
    // An end before the start shows nothing.
    f.page1.period.to->setDate(QDate(2025, 2, 1));
    f.btnSearch1Click();
    EXPECT_FALSE(f.page1.view->hasRows());
    f.page1.period.to->setDate(QDate(2025, 3, 5));

    // "查询全部客户" puts its text in the box and searches.
    f.page1.picker->popup();
    f.page1.chkAll->click();
    EXPECT_EQ(f.page1.tPartner->text(), QStringLiteral("全部客户"));
    EXPECT_EQ(f.page1.view->query()->recordCount(), 3);

    // The advanced query: its employee narrows one search only.
    ScriptedModals modals;
    modals.on("TF_Bjgl_Cx", [](QDialog* d) {
        auto* cx = static_cast<TF_Bjgl_Cx*>(d);
        cx->FormActivate();
        EXPECT_EQ(cx->comUser->itemText(0), QStringLiteral("所有报价人"));
        cx->comUser->setCurrentIndex(cx->comUser->findText(QStringLiteral("李报价")));
        cx->tkh->setText(QStringLiteral("康复"));
        return int(QDialog::Accepted);
    });
    f.btn_ChaKanClick();
    EXPECT_EQ(f.page1.tPartner->text(), QStringLiteral("康复"));
    EXPECT_EQ(f.page1.view->query()->recordCount(), 1);
    f.btnSearch1Click();
    EXPECT_EQ(f.page1.view->query()->recordCount(), 2);

    // A supplier quote carries the default employee.
    f.cxPage->setCurrentIndex(1);
    ASSERT_TRUE(enterBatch(f, f.page2, "TF_Bjgl_Add2", [](QuotePicker* p) {
        EXPECT_EQ(p->comUser, nullptr);
        pickPartner(p, QStringLiteral("华东"));
        stageAt(p, G2, QStringLiteral("2.6"));
        p->btnOKClick();
    }));
    EXPECT_EQ(text("select ghs_sn||'|'||gb_bj||'|'||u_sn||'|'||gb_bjrq from jxc_ghsbj"),
              kBjglSupplier + QStringLiteral("|2.6|100001|2025-03-05"));
    EXPECT_EQ(f.page2.view->query()->recordCount(), 1);

    MayViewCostPrice = false;
    f.FormActivate();
    EXPECT_FALSE(f.cxPage->isTabVisible(1));
    EXPECT_FALSE(f.page1.view->grid()->column(QStringLiteral("g_jj"))->visible());
}

// The printed list of customer quotes: its title names the customer box,
// the period and the count of goods.
TEST_F(BjglTest, PrintedQuoteList) {
    exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name) values (?, 7.5, ?, '2025-03-02', '100001', 'admin')",
         {G1, KH});
    exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name) values (?, 4.2, ?, '2025-03-02', '100001', 'admin')",
         {G2, KH});
    TF_Bjgl f;
    f.FormActivate();
    ScriptedModals modals;
    QStringList texts;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
        texts = pr.texts();
        if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
            report::renderPageImage(pr.pages.front(), 110).save(QString::fromLocal8Bit(shots) + "/bjgl-print.png");
        return int(QDialog::Accepted);
    });
    f.btnPrinClick(f.page1);
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* t : {"(全部客户)报价表", "统计日期：2025-03-01 至 2025-03-05", "报价", "业务方", "共2种商品", "7.50",
                          "阿莫西林胶囊", "康复诊所"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t << "\n" << all.toStdString();
    // Without the sale-price right the quotes are not printed.
    MayViewSalePrice = false;
    f.FormActivate();
    EXPECT_FALSE(f.page1.btnPrin->isEnabled());
    texts.clear();
    f.btnPrinClick(f.page1);
    EXPECT_TRUE(texts.isEmpty());
}

// Pictures of the list and the batch entry as a user sees them. Only with
// STOCKARA_SHOTS set (a folder), under a real display.
TEST_F(BjglTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("bjgl"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    for (int i = 0; i < 12; ++i)
        exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note) "
             "values (?, ?, ?, '2025-03-02', '100002', 'admin', '春季报价')",
             {i % 2 ? G1 : G2, 5 + i * 0.1, KH});
    TF_Bjgl f;
    f.resize(f.size().boundedTo(shots.screen()->availableGeometry().size()));
    f.show();
    f.FormActivate();
    shots.take(QStringLiteral("customer-quotes"));
    type(f.page1.tPartner, QStringLiteral("康"));
    shots.take(QStringLiteral("customer-picker"));
    f.page1.picker->hidePanel();
    f.cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("supplier-quotes"));
    f.cxPage->setCurrentIndex(0);
    ScriptedModals modals;
    modals.on("TF_Bjgl_Add", [&](QDialog* d) {
        auto* p = static_cast<QuotePicker*>(d);
        p->resize(p->size().boundedTo(shots.screen()->availableGeometry().size()));
        p->show();
        pickPartner(p, QStringLiteral("康复"));
        stageAt(p, G1, QStringLiteral("7.5"));
        stageAt(p, G2, QStringLiteral("4.2"));
        shots.take(QStringLiteral("batch-entry"));
        type(p->tPartner, QStringLiteral("康"));
        shots.take(QStringLiteral("batch-entry-picker"));
        p->partnerPicker->hidePanel();
        ScriptedModals inner;
        shots.takeDialog(inner, "TF_Bjgl_Modi", "price-dialog");
        p->btnModiClick();
        p->hide();
        return int(QDialog::Rejected);
    });
    msgs->answer(ui::IDNO);
    f.btnAddClick(f.page1);
}
