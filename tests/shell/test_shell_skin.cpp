// Skins: the operator's choice kept in jxc_skin, previews that are not kept,
// names of older databases, and the shipped style sheets.
#include "shell_fixture.h"

#include <QCoreApplication>

// Compares the two places where a choice leaves a trace: the operator's row in jxc_skin and the
// style sheet of the running application. A preview changes the second alone.
class SkinTest : public ShellTest {
protected:
    void TearDown() override {
        ui::releaseForm(F_Skin);
        ShellTest::TearDown();
    }
    static QString stored(const QString& op) {
        return scalar(QStringLiteral("select skin_name from jxc_skin where a_name=?"), {op});
    }
    static QString applied() { return qApp->styleSheet().section(QLatin1Char('*'), 1, 1).trimmed(); }
};

TEST_F(SkinTest, EachOperatorKeepsHisOwnChoiceAndPreviewsAreNotStored) {
    addOperator("clerk", "100002", "100001", QString());
    logInAs("clerk");
    TF_Skin* dlg = ui::ensureForm(F_Skin);
    // setAdminSkin works for whoever is logged in, so logInAs has to come before it each time
    // below.
    dlg->setAdminSkin();  // never chose one: gets the default and a row
    EXPECT_EQ(stored("clerk"), TF_Skin::DefaultSkinName());
    EXPECT_EQ(applied(), TF_Skin::DefaultSkinName());

    dlg->FormActivate();
    EXPECT_EQ(dlg->comSkin->currentData().toString(), TF_Skin::DefaultSkinName());
    for (const char* preview : {"Meadow", "Sand", "Slate"}) {
        // Looked up by the item's data, the skin's name as it is stored. Changing the selection is
        // enough to apply the skin, without OK.
        dlg->comSkin->setCurrentIndex(dlg->comSkin->findData(QString::fromLatin1(preview)));
        EXPECT_EQ(applied(), preview);  // applied at once
    }
    dlg->reject();
    // Three previews later the row still holds the default.
    EXPECT_EQ(stored("clerk"), TF_Skin::DefaultSkinName());

    dlg->FormActivate();
    dlg->comSkin->setCurrentIndex(dlg->comSkin->findData(QStringLiteral("Orchid")));
    dlg->btnOKClick();
    EXPECT_EQ(stored("clerk"), "Orchid");
    // OK changes the row that setAdminSkin created; a second one would make the operator's skin
    // ambiguous.
    EXPECT_EQ(scalar("select count(*) from jxc_skin where a_name='clerk'"), "1");

    // the administrator's row is untouched, and his login brings his skin back
    logInAs("admin");
    dlg->setAdminSkin();
    // The old name stays in the table. The default replaces it when the skin is applied and is not
    // written back.
    EXPECT_EQ(stored("admin"), "Harbor");
    EXPECT_EQ(applied(), TF_Skin::DefaultSkinName());  // an older database's name gives the default
    logInAs("clerk");
    dlg->setAdminSkin();
    EXPECT_EQ(applied(), "Orchid");
    // Returns the name as stored, without replacing an old one by the default.
    EXPECT_EQ(TF_Skin::FirstStoredSkin(), "Harbor");
}

TEST_F(SkinTest, MissingSkinFileIsAnErrorAndKeepsThePreviousSkin) {
    TF_Skin* dlg = ui::ensureForm(F_Skin);
    // Puts a known skin in place, so that the failure has something to keep.
    dlg->ChangeSkin(QStringLiteral("Sand"));
    QFile::remove(QDir(programDir()).filePath(QStringLiteral("skinfiles/Slate.qss")));
    EXPECT_THROW(dlg->ChangeSkin(QStringLiteral("Slate")), std::exception);
    // The sheet and the remembered name must both survive, or the two would disagree after a
    // failed change.
    EXPECT_EQ(applied(), "Sand");
    EXPECT_EQ(TF_Skin::CurrentSkinName(), "Sand");
}

TEST(ShippedSkins, EveryOfferedSkinHasAStyleSheetBesideTheProgram) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/skinfiles/");
    if (!QDir(dir).exists()) GTEST_SKIP() << "no skinfiles folder beside the test program";
    // Runs over the program's own list, so a newly offered skin is checked without touching the
    // test.
    for (const auto& s : TF_Skin::Skins()) {
        QFile f(dir + s.name + QStringLiteral(".qss"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s.name.toStdString();
        const QString sheet = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(sheet.contains(QStringLiteral("#topBar"))) << s.name.toStdString();
        // Unequal counts reveal a sheet that was cut off or badly edited; the nesting itself is
        // not checked.
        EXPECT_EQ(sheet.count(QLatin1Char('{')), sheet.count(QLatin1Char('}'))) << s.name.toStdString();
    }
}
