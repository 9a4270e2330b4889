// The in-form picker panel: opened by typing in the form's edit, filtered in
// the query as the text changes, moved with the arrow keys, picked with F5,
// Enter or a double-click, hidden with Esc, its own keys taken from the form
// only while it is shown, and its own search box.
#include "forms/pickerpanel.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/grid.h"
#include "support/scripted.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testing_support::addCustomer;

namespace {

// Types text as key presses (QTest::keyClicks takes ASCII only).
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class Host : public ui::BaseDialog {
public:
    Host() {
        resize(800, 500);
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
        l->addStretch(1);
        panel = new forms::PickerPanel(this, QStringLiteral("pnlKh"));
        panel->setColumns({{QStringLiteral("kh_sn"), QStringLiteral("编号"), 80},
                           {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160}});
        panel->setStatement(QStringLiteral("select kh_sn, kh_name, kh_jm, kh_tele, kh_address from jxc_khxx "
                                           "where coalesce(kh_forbid,0)=0 order by id"));
        panel->setKeyFields(QStringLiteral("kh_sn"), QStringLiteral("kh_name"));
        panel->setSearchFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                                QStringLiteral("kh_tele"), QStringLiteral("kh_address")});
        panel->attachEdit(edit);
        panel->addButton(QStringLiteral("btnAdd"), QStringLiteral("添加(F8)"), Qt::Key_F8, [this] { ++adds; });
    }
    void okPressed() override { ++oks; }
    void cancelPressed() override { ++cancels; }
    QLineEdit* edit;
    forms::PickerPanel* panel;
    int oks = 0, cancels = 0, adds = 0;
};

class PickerPanelTest : public testing_support::Scripted<testing_support::OperatorFixture> {
protected:
    void SetUp() override {
        Scripted::SetUp();
        addCustomer("K1", "华康诊所", {{"kh_jm", "HKZS"}, {"kh_tele", "0571-1111"}});
        addCustomer("K2", "康华药房", {{"kh_jm", "KHYF"}, {"kh_address", "华山路"}});
        addCustomer("K3", "停用客户", {{"kh_jm", "TYKH"}, {"kh_forbid", 1}});
        addCustomer("K4", "仁和堂", {{"kh_jm", "RHT"}, {"kh_tele", "13800138000"}});
    }
    static QStringList shownCodes(const forms::PickerPanel* p) {
        QStringList out;
        for (int i = 0; i < p->grid()->rowCount(); ++i) out << p->grid()->value(i, QStringLiteral("kh_sn")).toString();
        return out;
    }
};

}  // namespace

TEST_F(PickerPanelTest, TypingFiltersByNameQuickCodeCodeTelephoneAndAddress) {
    Host h;
    h.show();
    ASSERT_FALSE(h.panel->isShown());
    type(h.edit, QStringLiteral("hk"));  // the quick code, any case
    ASSERT_TRUE(h.panel->isShown());
    EXPECT_EQ(shownCodes(h.panel), QStringList{QStringLiteral("K1")});
    struct Case {
        const char* text;
        QStringList codes;
    } cases[] = {
        {"华", {"K1", "K2"}},       // name, and the address of K2
        {"K4", {"K4"}},             // code
        {"13800", {"K4"}},          // telephone
        {"山路", {"K2"}},           // address
        {"TY", {}},                 // a disabled customer is not offered
        {"", {"100001", "K1", "K2", "K4"}},  // the built-in customer too
    };
    for (const Case& c : cases) {
        h.edit->clear();
        type(h.edit, QString::fromUtf8(c.text));
        if (!*c.text) {  // clearing is an edit too
            h.edit->setText(QStringLiteral("x"));
            QTest::keyClick(h.edit, Qt::Key_Backspace);
        }
        EXPECT_EQ(shownCodes(h.panel), c.codes) << c.text;
    }
}

TEST_F(PickerPanelTest, KeysActOnThePanelWhileItIsShown) {
    Host h;
    h.show();
    QSignalSpy picked(h.panel, &forms::PickerPanel::picked);
    // Hidden: F5 and Esc are the form's.
    QTest::keyClick(h.edit, Qt::Key_F5);
    QTest::keyClick(h.edit, Qt::Key_Escape);
    EXPECT_EQ(h.oks, 1);
    EXPECT_EQ(h.cancels, 1);

    type(h.edit, QStringLiteral("康"));
    ASSERT_TRUE(h.panel->isShown());
    EXPECT_EQ(h.panel->currentKey(), QStringLiteral("K1"));
    QTest::keyClick(h.edit, Qt::Key_Down);
    EXPECT_EQ(h.panel->currentKey(), QStringLiteral("K2"));
    QTest::keyClick(h.edit, Qt::Key_F8);
    EXPECT_EQ(h.adds, 1);
    QTest::keyClick(h.edit, Qt::Key_F5);
    EXPECT_FALSE(h.panel->isShown());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toString(), QStringLiteral("K2"));
    EXPECT_EQ(h.edit->text(), QStringLiteral("康华药房"));
    EXPECT_EQ(h.oks, 1);  // not the form's

    // Esc hides without a pick, and only the panel.
    type(h.edit, QStringLiteral("仁"));
    ASSERT_TRUE(h.panel->isShown());
    QTest::keyClick(h.edit, Qt::Key_Escape);
    EXPECT_FALSE(h.panel->isShown());
    EXPECT_EQ(h.cancels, 1);
    EXPECT_EQ(picked.size(), 1);
    // F8 does nothing while hidden.
    QTest::keyClick(h.edit, Qt::Key_F8);
    EXPECT_EQ(h.adds, 1);

    // Enter picks; a double-click on a row picks it.
    h.edit->clear();
    type(h.edit, QStringLiteral("仁"));
    QTest::keyClick(h.edit, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1][0].toString(), QStringLiteral("K4"));
    h.panel->popup();
    emit h.panel->grid()->rowDoubleClicked(0);
    EXPECT_EQ(picked.size(), 3);
    // Nothing to pick in an empty list.
    h.panel->popup(QStringLiteral("不存在"));
    h.panel->pickCurrent();
    EXPECT_EQ(picked.size(), 3);
    EXPECT_TRUE(h.panel->isShown());
}

TEST_F(PickerPanelTest, OwnSearchBoxAndRefresh) {
    ui::BaseDialog host;
    host.resize(700, 400);
    forms::PickerPanel p(&host, QStringLiteral("pnlDw"));
    p.setColumns({{QStringLiteral("kh_sn"), QStringLiteral("编号")}, {QStringLiteral("kh_name"), QStringLiteral("单位名称")}});
    p.setStatement(QStringLiteral("select kh_sn, kh_name, kh_jm from jxc_khxx order by id"));
    p.setKeyFields(QStringLiteral("kh_sn"), QStringLiteral("kh_name"));
    p.setSearchFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm")});
    QLineEdit* box = p.addSearchBox(QStringLiteral("查找单位(F2)："), QStringLiteral("tkey2"));
    host.show();
    p.popup();
    type(box, QStringLiteral("rht"));
    EXPECT_EQ(p.currentKey(), QStringLiteral("K4"));
    // A row added elsewhere shows after a refresh, with the cursor on it.
    addCustomer("K5", "仁和堂二店", {{"kh_jm", "RHTED"}});
    p.refresh(QStringLiteral("K5"));
    EXPECT_EQ(p.grid()->rowCount(), 2);
    EXPECT_EQ(p.currentKey(), QStringLiteral("K5"));
    // Refused search characters never reach the box.
    box->clear();
    type(box, QStringLiteral("a'%b"));
    EXPECT_EQ(box->text(), QStringLiteral("ab"));
    // The panel stays inside its form.
    EXPECT_TRUE(host.rect().contains(p.geometry()));
}
