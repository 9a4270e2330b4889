// The ticket settings and the ticket worked by hand, as a cashier meets
// them: "打印设置" on a fresh database shows the paper the tickets print on
// (80mm, the seed's width being empty), saved unchanged it stays on 80 mm;
// 58mm chosen with the keyboard and saved prints on 58 mm. A box sold for
// cash at the till, paid exactly and paid with a note of 50, prints the
// change given after "找零：" on either paper, read from the ticket's
// preview as the cashier sees it.
#include "forms/formregistry.h"
#include "members/posprinset.h"
#include "platform/report/report.h"
#include "platform/ui/reportpreview.h"
#include "support/scanner.h"
#include "support/scripted.h"
#include "terminal/posmainform.h"
#include "terminal/posxs_fk.h"
#include "terminal/tillshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace testing_support;

namespace {

class TicketWidthByHand : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        useTillDialogSettings();
        cs_wxzf = QStringLiteral("False");
        addTillGoods(QStringLiteral("10000001"), QStringLiteral("100001"), {});
        installShippedTemplates();
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ui::releaseForm(F_PosPrinSet);
        ScriptedOperatorFixture::TearDown();
    }
    // The settings as the till's menu opens them.
    static TF_PosPrinSet* settingsDialog() {
        TF_PosPrinSet* d = ui::ensureForm(F_PosPrinSet);
        d->setFormArgs({QStringLiteral("posxs"), {}});
        d->FormActivate();
        ShowActive(d);
        return d;
    }

    struct Ticket {
        QStringList texts;
        double width = 0;  // millimetres
        bool shown = false;
    };
    // One box of 6901 scanned at the till and paid in cash: F5 opens the
    // payment, `paid` typed into the cash (empty: the due it proposes), F5;
    // the ticket's preview read.
    Ticket sellOneBox(const QString& paid) {
        TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
        EXPECT_TRUE(f->FormActivate());
        useTillDialogSettings();
        cs_wxzf = QStringLiteral("False");
        showActive(f);
        scanAsScanner(QStringLiteral("6901"));
        Ticket t;
        ScriptedModals modals;
        const auto preview = [&t](QDialog* d) {
            auto* p = qobject_cast<report::PreviewDialog*>(d);
            if (!p || p->prepared().pages.isEmpty()) return int(QDialog::Rejected);
            t.shown = true;
            t.texts = p->prepared().texts();
            t.width = p->prepared().pages.front().size.width();
            return int(QDialog::Rejected);
        };
        modals.on(QStringLiteral("report::PreviewDialog"), preview);
        modals.on(QStringLiteral("PreviewDialog"), preview);
        modals.on(QStringLiteral("TF_Posxs_Fk"), [&](QDialog* d) {
            ShowActive(d);
            auto* fk = static_cast<TF_Posxs_Fk*>(d);
            EXPECT_TRUE(fk->chkXp->isChecked()) << "the ticket is printed after checkout";
            if (!paid.isEmpty()) {
                fk->tfkje->setFocus();
                RetypeFocused(paid);
            }
            PressKey(Qt::Key_F5);
            return d->result();
        });
        PressKey(Qt::Key_F5);
        f->hide();
        return t;
    }
    static bool holds(const Ticket& t, const QString& fragment) {
        for (const QString& s : t.texts)
            if (s.contains(fragment)) return true;
        return false;
    }
};

}  // namespace

TEST_F(TicketWidthByHand, TheSettingsShowThePaperThatPrintsAndTheTicketTheChange) {
    ASSERT_EQ(scalar("select coalesce(pp_kd, 'empty') from jxc_posprint"), QStringLiteral("empty"));
    // Fresh: 80mm shown; "结账后打印销售单" ticked with the space bar, the
    // preview left on, F5.
    TF_PosPrinSet* d = settingsDialog();
    EXPECT_EQ(d->cbKd->currentText(), QStringLiteral("80mm"));
    d->chkZjdy->setFocus();
    PressKey(Qt::Key_Space);
    msgs->clear();
    PressKey(Qt::Key_F5);
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(scalar("select pp_kd from jxc_posprint"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select pp_zjdy from jxc_posprint"), QStringLiteral("1"));

    // Paid exactly and with a note of 50 (the box at 22.00), on `width` mm.
    const auto expectChangePrinted = [this](double width) {
        const struct {
            const char* paid;
            const char* change;
        } sales[] = {{"", "找零：0.00"}, {"50", "找零：28.00"}};
        for (const auto& s : sales) {
            SCOPED_TRACE(std::to_string(int(width)) + " mm, paid " + (*s.paid ? s.paid : "exactly"));
            const Ticket t = sellOneBox(QString::fromLatin1(s.paid));
            ASSERT_TRUE(t.shown) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_DOUBLE_EQ(t.width, width);
            EXPECT_TRUE(holds(t, QString::fromUtf8(s.change))) << t.texts.join(QStringLiteral(" | ")).toStdString();
        }
    };
    expectChangePrinted(80);

    // 58mm chosen in the width list with the keyboard and saved.
    d = settingsDialog();
    EXPECT_EQ(d->cbKd->currentText(), QStringLiteral("80mm"));
    d->cbKd->setFocus();
    PressKey(Qt::Key_Home);
    EXPECT_EQ(d->cbKd->currentText(), QStringLiteral("58mm"));
    msgs->clear();
    PressKey(Qt::Key_F5);
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(scalar("select pp_kd from jxc_posprint"), QStringLiteral("0"));
    d = settingsDialog();
    EXPECT_EQ(d->cbKd->currentText(), QStringLiteral("58mm"));
    PressKey(Qt::Key_Escape);
    expectChangePrinted(58);
}

// Without a row at all the tickets print on 80 mm: the dialog shows 80mm.
TEST_F(TicketWidthByHand, WithoutARowTheSettingsShow80mm) {
    exec("delete from jxc_posprint");
    TF_PosPrinSet* d = settingsDialog();
    EXPECT_EQ(d->cbKd->currentText(), QStringLiteral("80mm"));
    PressKey(Qt::Key_Escape);
}
