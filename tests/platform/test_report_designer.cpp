// The report designer: editing objects and bands of a template and saving
// them to the template's file.
#include "platform/ui/reportdesigner.h"
#include "support/scripted.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

TEST(ReportDesigner, EditsAddsDeletesAndSavesToTheSameFile) {
    testing_support::ScriptedMessages msgs;
    testing_support::ScriptedModals modals;
    QTemporaryDir dir;
    const QString path = dir.filePath("cgjh.fr3");
    Report r;
    r.loadOrNew(path, "采购进货单");  // a missing file: a new template under that name
    const int bandsBefore = r.tmpl().bands.size();
    // Runs inside r.design(), in place of a user at the dialog, so it has to be registered first.
    // Its return value stands for the dialog's result.
    modals.on("report::DesignerDialog", [&](QDialog* d) {
        auto* dd = static_cast<DesignerDialog*>(d);
        const int md = dd->currentTemplate().bandIndex(BandType::MasterData);
        // An object index of -1 selects the band itself, which is where addObject() then puts the
        // object.
        dd->select(md, -1);
        const int idx = dd->addObject(ObjectType::Text);
        EXPECT_EQ(dd->selectedObject(), idx);
        // Text and geometry go to the selected object, and addObject() selects what it adds. That
        // is also why deleteSelected() below removes the barcode and leaves the text.
        dd->setObjectText("[frxDBDataset1.\"g_name\"]");
        dd->setObjectGeometry(10, 0, 60, 6);
        dd->addObject(ObjectType::Barcode);
        dd->deleteSelected();  // the barcode again
        const int nb = dd->addBand(BandType::Footer);
        // The footer lands directly behind the master data band, so md still points at that band.
        EXPECT_EQ(nb, md + 1);
        EXPECT_TRUE(dd->modified());
        EXPECT_FALSE(dd->designImage().isNull());
        dd->designImage().save("/tmp/report_designer.png");
        dd->grab().save("/tmp/report_designer_dialog.png");
        EXPECT_TRUE(dd->save());
        EXPECT_FALSE(dd->modified());
        return int(QDialog::Accepted);
    });
    r.design();
    Report back;
    back.loadFromFile(path);
    ASSERT_EQ(back.tmpl().bands.size(), bandsBefore + 1);
    const Band& md = back.tmpl().bands[back.tmpl().bandIndex(BandType::MasterData)];
    // Stops here if the count is wrong, since objects[0] below could be out of range.
    ASSERT_EQ(md.objects.size(), 1);
    EXPECT_EQ(md.objects[0].text, "[frxDBDataset1.\"g_name\"]");
    EXPECT_DOUBLE_EQ(md.objects[0].x, 10);
    EXPECT_DOUBLE_EQ(md.objects[0].w, 60);
    // The report that opened the designer holds the saved template.
    EXPECT_EQ(r.tmpl().toJson(), back.tmpl().toJson());
}

TEST(ReportDesigner, ClosingWithChangesAsksToSave) {
    testing_support::ScriptedMessages msgs;
    testing_support::ScriptedModals modals;
    QTemporaryDir dir;
    const QString path = dir.filePath("x.fr3");
    Report r;
    r.loadOrNew(path, "x");
    // Set before design(), because the question comes up during the click on the close button
    // inside the handler.
    msgs.answer(ui::IDNO);
    modals.on("report::DesignerDialog", [&](QDialog* d) {
        auto* dd = static_cast<DesignerDialog*>(d);
        dd->select(0, -1);
        dd->addObject(ObjectType::Line);
        dd->btnClose->click();
        return int(QDialog::Rejected);
    });
    r.design();
    EXPECT_TRUE(msgs.saw("是否保存"));
    EXPECT_FALSE(QFile::exists(path));  // answered No
}
