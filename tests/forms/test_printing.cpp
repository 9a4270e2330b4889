// Printing from the forms: the reprint of a terminal ticket shown in the
// preview, and the print-style chooser.
#include "services/terminal/till.h"
#include "data/datamodule.h"
#include "forms/docpreview.h"
#include "forms/prinsele.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/reportpreview.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "support/fixtures.h"
#include "support/scripted.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Plays the user against the printing dialogs without a screen. A test registers a handler under a
// dialog's class name, then calls the entry point that opens it; the handler runs inside that
// call, presses buttons or copies the prepared pages, and returns the dialog's result. Rights and
// template names are globals, so a test sets them before the call and reads the chosen template
// from them afterwards. The report templates and one article must be in place first, since the
// previews are built from them.
class PrintTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        c_name = QStringLiteral("康宁大药房");
        // The printing code works on the program's report folder, so the templates are copied
        // there from the source tree. QFile::copy does not overwrite: a template already at the
        // target stays as it is.
        const QDir src(QStringLiteral(STOCKARA_SOURCE_DIR "/report"));
        for (const QString& f : src.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QFile::copy(src.absoluteFilePath(f), os::programPath(QStringLiteral("report/") + f));
        testing_support::addGoods(QStringLiteral("20000001"), QStringLiteral("阿莫西林胶囊"));
    }
    void TearDown() override {
        // The chooser lives in a global and outlives the call that opened it, so it is released
        // here, before the base fixture takes its surroundings down.
        ui::releaseForm(F_PrinSele);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    static int exec(const char* sql) { return testing_support::exec(QString::fromUtf8(sql)); }
};

}  // namespace

TEST_F(PrintTest, TerminalReceiptReprint) {
    testing_support::ScriptedModals modals;
    exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile) values ('200001','8800001','王会员',66.5,120,'1380000')");
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, a_name) values ('XT0001','200001','2025-03-05 10:00:00',-40,-40,'收银甲')");
    // The order matters: the ticket must exist and the member must still hold 66.5 when the
    // balance is kept. The update to 100 that follows then shows whether the reprint takes the
    // kept figure or the current one.
    till::KeepBalanceAfter(QStringLiteral("XT0001"), QStringLiteral("200001"));  // as the till's return keeps it
    exec("update jxc_hyxx set hy_zhje=100 where hy_sn='200001'");  // a later top-up: the reprint keeps 66.5
    // Two pieces returned at 20 give -2 * 20 = -40, the ticket's amount. The return is what turns
    // the title into "POS退货单". The line carries just the article's code, so the printed name has
    // to come from the goods table.
    exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje) values ('XT0001','20000001',20,1,-2,-40)");
    report::Prepared shown;
    // The pages are copied out while the dialog exists; the checks run after it has closed.
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        shown = static_cast<report::PreviewDialog*>(d)->prepared();
        return int(QDialog::Rejected);
    });
    report::Report r;
    PrintPosReceipt(r, "XT0001");
    EXPECT_EQ(r.variable("sTitle"), "POS退货单");
    EXPECT_EQ(r.variable("hyname"), "王会员");
    EXPECT_EQ(r.variable("hyye"), "66.5");
    EXPECT_EQ(r.variable("yf"), MoneyToChineseUpper("-40"));
    ASSERT_EQ(shown.pages.size(), 1);
    EXPECT_TRUE(shown.containsText("POS退货单"));
    EXPECT_TRUE(shown.containsText("阿莫西林胶囊"));
    EXPECT_TRUE(shown.containsText("时间：2025-03-05 10:00:00"));
    // The article query must be closed again once the receipt is printed.
    EXPECT_FALSE(F_DataModule->Q_GoodsPrin()->active());
    report::renderPageImage(shown.pages[0], 200).save("/tmp/report_print_posxsd.png");
    // A ticket that does not exist still previews, with empty member values.
    PrintPosReceipt(r, "XS9999");
    // The same report object is used again on purpose: the title and member values of the ticket
    // before must be replaced, not left standing.
    EXPECT_EQ(r.variable("sTitle"), "POS销售单");
    EXPECT_EQ(r.variable("hybh"), "");
}

TEST_F(PrintTest, PrintStyleChooser) {
    testing_support::ScriptedModals modals;
    struct Case {
        QString family;
        bool mayView;
        QString current;
        // An index into the three radio buttons as the handler lists them. With -1 the chooser is
        // left with the option it proposed.
        int click;  // 0..2, -1 none
        bool esc;
        QString expected;
        // An option that is hidden counts as not enabled, just like a greyed one. Without the
        // viewing right the middle option alone remains; the purchase family offers two even with
        // the right.
        QVector<bool> enabled;
    };
    // The first row starts without a template, clicks the third option and leaves by cancel, yet
    // expects "spxs2.fr3" to be set. The last row cancels with "cgjh.fr3" set and expects it
    // unchanged.
    const Case cases[] = {
        {"spxs", true, "", 2, true, "spxs2.fr3", {true, true, true}},
        {"spxs", false, "spxs.fr3", 1, false, "spxs4.fr3", {false, true, false}},
        {"spxs", true, "spxs3.fr3", -1, false, "spxs3.fr3", {true, true, true}},
        {"cgjh", true, "", 1, false, "cgjh2.fr3", {true, true, false}},
        {"cgjh", false, "cgjh.fr3", -1, true, "cgjh.fr3", {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString() + " " + c.current.toStdString());
        // Both rights move together, so a row holds whichever of the two its family looks at.
        MayViewSalePrice = MayViewCostPrice = c.mayView;
        (c.family == "spxs" ? SaleTemplateName : PurchaseTemplateName) = c.current;
        QString kindSeen;
        modals.on("TF_PrinSele", [&](QDialog* d) {
            auto* f = static_cast<TF_PrinSele*>(d);
            kindSeen = f->family();
            f->FormActivate();
            QRadioButton* opts[] = {f->rPrin1, f->rPrin2, f->rPrin3};
            for (int i = 0; i < 3; ++i)
                if (c.enabled[i]) EXPECT_TRUE(opts[i]->isEnabled() && !opts[i]->isHidden()) << i;
                else EXPECT_TRUE(!opts[i]->isEnabled() || opts[i]->isHidden()) << i;
            if (c.current.isEmpty()) EXPECT_TRUE(f->rPrin1->isChecked());
            if (c.click >= 0) opts[c.click]->click();
            if (c.esc) f->btnCancelClick();
            else f->btnOKClick();
            return f->result();
        });
        ChoosePrintStyle(c.family);
        // Stays empty if the chooser never opened, so this also proves that the handler ran.
        EXPECT_EQ(kindSeen, c.family);
        EXPECT_EQ(c.family == "spxs" ? SaleTemplateName : PurchaseTemplateName, c.expected);
    }
    // The form is still alive after the loop and shows the last row's family, "cgjh", hence the
    // purchase caption on the first option.
    EXPECT_EQ(F_PrinSele->windowTitle(), "选择打印单据样式");
    EXPECT_EQ(F_PrinSele->rPrin1->text(), "采购进货单");
}

// A document previewed from a statistics list: asked, the chooser comes
// under the settings as on the document forms; by rights it never comes, a
// purchase receipt takes the template with or without costs by the cost
// right, a sale the sales template as it stands.
TEST_F(PrintTest, PreviewWithOrWithoutStyleChooser) {
    testing_support::ScriptedModals modals;
    // Both settings are on for all rows, so a chooser missing in a "by rights" row is due to the
    // style asked for and not to the settings.
    cs_cs010 = cs_cs011 = QStringLiteral("1");
    SaleTemplateName = QStringLiteral("spxs.fr3");
    struct Case {
        QString docNo;
        forms::PrintStyle style;
        bool cost;
        bool chooserShown;
        bool costColumn;  // "进价" printed (purchase receipts)
    };
    const Case cases[] = {
        {"CJ2503050001", forms::PrintStyle::Asked, true, true, true},
        {"CJ2503050001", forms::PrintStyle::ByRights, true, false, true},
        {"CJ2503050001", forms::PrintStyle::ByRights, false, false, false},
        {"XS2503050001", forms::PrintStyle::Asked, true, true, false},
        {"XS2503050001", forms::PrintStyle::ByRights, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.docNo.toStdString() + (c.style == forms::PrintStyle::Asked ? " asked" : " by rights"));
        MayViewCostPrice = c.cost;
        MayViewSalePrice = true;
        // Set afresh in each round, because a preview by rights may pick another purchase template
        // and the next row must not start from it.
        PurchaseTemplateName = QStringLiteral("cgjh.fr3");
        bool chooser = false;
        // Presses nothing and hands back the result the dialog already holds; the preview is still
        // expected to follow.
        modals.on("TF_PrinSele", [&](QDialog* d) {
            chooser = true;
            return int(d->result());
        });
        report::Prepared shown;
        modals.on("report::PreviewDialog", [&](QDialog* d) {
            shown = static_cast<report::PreviewDialog*>(d)->prepared();
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(forms::PreviewDocument(c.docNo, nullptr, {}, c.style));
        EXPECT_EQ(chooser, c.chooserShown);
        ASSERT_FALSE(shown.pages.isEmpty());
        // The cost column is checked for purchase receipts alone; in the sale rows the expected
        // value is a filler.
        if (c.docNo.startsWith("CJ")) EXPECT_EQ(shown.containsText("进价"), c.costColumn);
    }
}
