// The sales document window driven the way a user works it: lines scanned
// (units, the same code again, the duplicate switch), edited in place,
// saved unaudited and audited from the pending page.
#include "sales/salewindow.h"

#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "sales/saleskinds.h"
#include "sales/spxs.h"
#include "sales/modidatexs.h"
#include "sales/spxs_check.h"
#include "support/screenshots.h"

#include <QScreen>

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

class SpxsTest : public SaleWindowTest {
protected:
    TF_Spxs* open() {
        TF_Spxs* f = ui::ensureForm(F_Spxs);
        f->FormActivate();
        return f;
    }
    double line(TF_Spxs* f, const char* field) { return f->entryLines()->field(QString::fromLatin1(field)).asFloat(); }
};

}  // namespace

TEST_F(SpxsTest, ScannedLinesSavedUnauditedAndAuditedFromThePendingPage) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("商品销售"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS25030510001"));
    EXPECT_EQ(f->tghs->text(), QStringLiteral("普通客户"));
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    // The earliest-expiring batch, the customer's price, the cost of the date.
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("t_ph")).asString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(line(f, "ls_dj"), 8);
    EXPECT_DOUBLE_EQ(line(f, "ls_cbj"), 5);
    EXPECT_DOUBLE_EQ(line(f, "ls_cksl"), 1);
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("8.00"));
    EXPECT_FALSE(f->comCk->isEnabled());  // the warehouse stays while lines exist
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030510001'"), QStringLiteral("0"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS25030510002"));

    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    modals.on(QStringLiteral("TF_Spxs_Check"), [](QDialog* d) {
        auto* c = static_cast<TF_Spxs_Check*>(d);
        c->FormActivate();
        EXPECT_EQ(c->lblNo->text(), QStringLiteral("XS25030510001"));
        c->saveCheckedValueTab2();
        return int(QDialog::Accepted);
    });
    f->btnRChkClick();
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030510001'"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, WH}), 19);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and t_ph='A1'", {G1}), 11);
}

TEST_F(SpxsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spxs"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    cs_kddy = cs_kp = cs_ht = cs_spck = cs_cs008 = cs_ysdh = cs_barcode = cs_lsj = QStringLiteral("True");
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    for (const char* code : {"6901-BOX", "6902", "6901"}) scan(f, QString::fromLatin1(code));
    f->tnote->setText(QStringLiteral("送货上门"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    for (const char* code : {"6902", "6901"}) scan(f, QString::fromLatin1(code));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    modals.on(QStringLiteral("TF_Spxs_Check"), [&](QDialog* d) {
        d->show();
        static_cast<TF_Spxs_Check*>(d)->FormActivate();
        shots.take(QStringLiteral("check"));
        d->hide();
        return int(QDialog::Rejected);
    });
    f->btnRChkClick();
    modals.on(QStringLiteral("TF_ModiDateXs"), [&](QDialog* d) {
        d->show();
        static_cast<TF_ModiDateXs*>(d)->FormActivate();
        shots.take(QStringLiteral("modidate"));
        d->hide();
        return int(QDialog::Rejected);
    });
    f->btn_DateClick();
    f->hide();
}
