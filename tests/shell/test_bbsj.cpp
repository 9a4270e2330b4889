// The report-designer launcher: one button per template; each opens its file
// in the designer, a new template when the file is missing.
#include "data/datamodule.h"
#include "platform/os/paths.h"
#include "platform/ui/reportdesigner.h"
#include "shell/admin/bbsj.h"
#include "support/scripted.h"

#include <QFile>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

class BbsjTest : public testing_support::ScriptedDbFixture {
protected:
    void TearDown() override {
        ui::releaseForm(F_Bbsj);
        testing_support::ScriptedDbFixture::TearDown();
    }
};

TEST_F(BbsjTest, ButtonsOpenTheirTemplatesInTheDesigner) {
    testing_support::ScriptedModals modals;
    TF_Bbsj* f = ui::ensureForm(F_Bbsj);
    EXPECT_EQ(f->windowTitle(), "报表设计");
    ASSERT_EQ(f->buttons.size(), 71);
    QSet<QString> files;
    int hidden = 0;
    for (const auto& e : TF_Bbsj::entries()) files.insert(QString::fromLatin1(e.file));
    for (QPushButton* b : f->buttons) hidden += b->isHidden() ? 1 : 0;
    EXPECT_EQ(files.size(), 71);
    EXPECT_EQ(hidden, 2);  // ghsfukuan.fr3 and khsk.fr3
    EXPECT_TRUE(f->buttonFor("khsk.fr3")->isHidden());
    EXPECT_EQ(f->buttonFor("possyymx58.fr3")->text(), "POS收银员明细58)");

    // An existing template opens as it is; saving writes the same file.
    const QString spxs = os::programPath("report/spxs.fr3");
    report::Template t = report::Template::blank("我的销售单");
    t.save(spxs);
    QString seenTitle, seenFile;
    modals.on("report::DesignerDialog", [&](QDialog* d) {
        auto* dd = static_cast<report::DesignerDialog*>(d);
        seenTitle = dd->currentTemplate().title;
        dd->select(0, -1);
        dd->addObject(report::ObjectType::Text);
        dd->setObjectText("改过的标题");
        EXPECT_TRUE(dd->save());
        return int(QDialog::Accepted);
    });
    f->buttonFor("spxs.fr3")->click();
    EXPECT_EQ(seenTitle, "我的销售单");
    EXPECT_EQ(f->frxReport1->fileName(), spxs);
    EXPECT_EQ(f->frxReport1->dataset("frxDBDataset1"), F_DataModule->Q_GoodsPrin());
    report::Report back;
    back.loadFromFile(spxs);
    EXPECT_EQ(back.tmpl().bands[0].objects.last().text, "改过的标题");

    // A missing template: a new one named after the button, saved under the file name.
    const QString mz = os::programPath("report/mzczd.fr3");
    ASSERT_FALSE(QFile::exists(mz));
    f->buttonFor("mzczd.fr3")->click();
    EXPECT_EQ(seenTitle, "门诊患者充值单");
    EXPECT_TRUE(QFile::exists(mz));

    // A damaged template: the user is told, a new template replaces it on saving.
    const QString bad = os::programPath("report/kccx.fr3");
    QFile bf(bad);
    ASSERT_TRUE(bf.open(QIODevice::WriteOnly));
    bf.write("{ not json");
    bf.close();
    f->buttonFor("kccx.fr3")->click();
    EXPECT_TRUE(msgs->saw("kccx.fr3"));
    EXPECT_EQ(seenTitle, "库存查询表");
    EXPECT_NO_THROW(back.loadFromFile(bad));
}
