// The sticky note (rich text kept in the database across a restart) and
// the tip of the day (which tip opens, stepping round, showing at start).
#include "shell/office/bqjl.h"
#include "shell/office/mryt.h"
#include "shell_fixture.h"

#include <QTextBlock>
#include <QTextCursor>

class NotesTipsTest : public ShellTest {
protected:
    void TearDown() override {
        ui::releaseForm(F_Bqjl);
        ui::releaseForm(F_Mryt);
        ShellTest::TearDown();
    }
    static TF_Bqjl* openNote() {
        TF_Bqjl* f = ui::ensureForm(F_Bqjl);
        f->FormActivate();
        return f;
    }
    // Closing the window as the user does.
    static void closeNote(TF_Bqjl* f) { f->reject(); }
    static TF_Mryt* openTip() {
        TF_Mryt* f = ui::ensureForm(F_Mryt);
        f->FormActivate();
        return f;
    }
    static QString tipId() { return scalar("select id from jxc_mryt where mr_state = '1'"); }
};

TEST_F(NotesTipsTest, TypedNoteIsKeptAsRichTextAcrossARestart) {
    TF_Bqjl* f = openNote();
    EXPECT_TRUE(f->bqNote->toPlainText().isEmpty());
    EXPECT_EQ(f->seSize->currentText(), QStringLiteral("12"));
    f->bqNote->insertPlainText(QStringLiteral("明天盘点 "));
    QTextCursor c = f->bqNote->textCursor();
    c.insertText(QStringLiteral("阿莫西林"));
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 4);
    f->bqNote->setTextCursor(c);
    f->btnBoldClick();
    f->cbColor->setCurrentIndex(1);
    emit f->cbColor->activated(1);  // red
    closeNote(f);
    EXPECT_EQ(scalar("select count(*) from jxc_bqjl"), "1");

    // A new program: the form is made again and reads the note back.
    ui::releaseForm(F_Bqjl);
    f = openNote();
    EXPECT_EQ(f->bqNote->toPlainText(), QStringLiteral("明天盘点 阿莫西林"));
    QTextCursor at(f->bqNote->document());
    at.setPosition(7);  // inside "阿莫西林"
    EXPECT_GE(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
    at.setPosition(2);  // inside "明天盘点"
    EXPECT_LT(at.charFormat().fontWeight(), QFont::Bold);
    // Opened and closed unchanged: nothing is written.
    const QString stored = scalar("select bq_txt from jxc_bqjl");
    closeNote(f);
    EXPECT_EQ(scalar("select bq_txt from jxc_bqjl"), stored);
}

TEST_F(NotesTipsTest, AnEmptiedNoteReadsNoContent) {
    exec("insert into jxc_bqjl (bq_txt) values ('旧的便签')");  // plain text of an earlier version
    TF_Bqjl* f = openNote();
    EXPECT_EQ(f->bqNote->toPlainText(), "旧的便签");
    f->bqNote->selectAll();
    f->bqNote->textCursor().removeSelectedText();
    closeNote(f);
    EXPECT_EQ(scalar("select count(*) from jxc_bqjl"), "1");
    f = openNote();
    EXPECT_EQ(f->bqNote->toPlainText(), "无内容");
}

TEST_F(NotesTipsTest, ToolsFindTimeAndToggles) {
    TF_Bqjl* f = openNote();
    f->bqNote->setPlainText(QStringLiteral("Amoxicillin 到货，amoxicillin 上架"));
    // The first occurrence, ignoring case, from the very beginning.
    f->tFind->setText(QStringLiteral(" AMOX "));
    f->btnFindClick();
    EXPECT_EQ(f->bqNote->textCursor().selectionStart(), 0);
    EXPECT_EQ(f->bqNote->textCursor().selectedText(), "A");
    f->tFind->setText(QStringLiteral("上架"));
    f->btnFindClick();
    EXPECT_EQ(f->bqNote->textCursor().selectedText(), "上");
    f->tFind->setText(QStringLiteral("退货"));  // not there: the selection stays
    f->btnFindClick();
    EXPECT_EQ(f->bqNote->textCursor().selectedText(), "上");

    // Bold twice on one selection leaves it as it was.
    QTextCursor c(f->bqNote->document());
    c.setPosition(0);
    c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    f->bqNote->setTextCursor(c);
    const int before = f->bqNote->currentCharFormat().fontWeight();
    f->btnBoldClick();
    EXPECT_NE(f->bqNote->currentCharFormat().fontWeight(), before);
    f->btnBoldClick();
    EXPECT_EQ(f->bqNote->currentCharFormat().fontWeight(), before);
    f->btnItalicClick();
    EXPECT_TRUE(f->bqNote->currentCharFormat().fontItalic());
    f->seSize->setCurrentText(QStringLiteral("20"));
    EXPECT_EQ(f->bqNote->currentCharFormat().fontPointSize(), 20);

    // The clock replaces the selection with the local time.
    f->btnTimeClick();
    EXPECT_TRUE(f->bqNote->toPlainText().startsWith(QStringLiteral("2025-03-05 09:30")))
        << f->bqNote->toPlainText().toStdString();
}

TEST_F(NotesTipsTest, TipOfTheDayAlternatesAndStepsRound) {
    const QString low = scalar("select min(id) from jxc_mryt");
    const QString high = scalar("select max(id) from jxc_mryt");
    const QString second = scalar("select id from jxc_mryt order by id limit 1 offset 1");
    const QString third = scalar("select id from jxc_mryt order by id limit 1 offset 2");
    // Seeded tips: the first opening shows the second tip, later openings
    // alternate between the second and the third, on one day and the next.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) os::Clock::setFixed(QDateTime(QDate(2025, 3, 6), QTime(8, 0)));
        TF_Mryt* f = openTip();
        shown << f->CurrentTipId;
        EXPECT_EQ(tipId(), f->CurrentTipId);
        EXPECT_EQ(f->lblTip->text(), scalar("select mr_ts from jxc_mryt where id = ?", {f->CurrentTipId}));
    }
    EXPECT_EQ(shown, QStringList({second, third, second, third}));
    EXPECT_EQ(scalar("select mr_rq from jxc_mryt where id = ?", {third}), "2025-03-06");

    TF_Mryt* f = ui::ensureForm(F_Mryt);
    f->btnPriorClick();
    f->btnPriorClick();
    EXPECT_EQ(f->CurrentTipId, low);
    f->btnPriorClick();
    EXPECT_EQ(f->CurrentTipId, high);
    f->btnNextClick();
    EXPECT_EQ(f->CurrentTipId, low);
    EXPECT_EQ(tipId(), low);
    // Shown today through the buttons and sorting first: shown again on opening.
    exec("update jxc_mryt set mr_state = '0' where id = ?", {low});
    f = openTip();
    EXPECT_EQ(f->CurrentTipId, low);
}

TEST_F(NotesTipsTest, ShowAtStartIsWrittenOnLeaving) {
    TF_Mryt* f = openTip();
    EXPECT_TRUE(f->chkDisp->isChecked());
    f->chkDisp->setChecked(false);
    f->btnExitClick();
    EXPECT_EQ(scalar("select t_mryt from jxc_txdisp"), "0");
    f = openTip();
    EXPECT_FALSE(f->chkDisp->isChecked());
    f->chkDisp->setChecked(true);
    f->btnNextClick();  // every step writes it too
    EXPECT_EQ(scalar("select t_mryt from jxc_txdisp"), "1");
}
