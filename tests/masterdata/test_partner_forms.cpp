// The partner, staff and warehouse forms driven as the user does: a
// customer added with its opening balance, the balance changed and the
// customer deleted from the list; the dialogs' refusals; the warehouse list
// refusing a warehouse that holds stock and moving the default flag; the
// party picker filtered by the pinyin code; the remark phrases handed back
// to their opener.
#include "masterdata/checktree.h"
#include "masterdata/ckgl.h"
#include "masterdata/djbz.h"
#include "masterdata/ghsgl_type.h"
#include "masterdata/khgl.h"
#include "masterdata/khgl_add.h"
#include "masterdata/partypicker.h"
#include "masterdata/user.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "support/scripted.h"
#include "platform/ui/numberfield.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class PartnerFormsTest : public ScriptedOperatorFixture {
protected:
    void TearDown() override {
        ui::releaseForm(F_Khgl);
        ui::releaseForm(F_Khgl_Add);
        ui::releaseForm(F_Khgl_Modi);
        ui::releaseForm(F_Ckgl);
        ui::releaseForm(F_Ckgl_Add);
        ui::releaseForm(F_Ckgl_Modi);
        ui::releaseForm(F_Djbz);
        ui::releaseForm(F_Zone);
        ui::releaseForm(F_User);
        ui::releaseForm(F_User_Add);
        ui::releaseForm(F_User_Modi);
        ScriptedOperatorFixture::TearDown();
    }

    // Runs `open` (a list's button) with the editor `cls` answered by
    // `fill` and its OK button; true when the editor saved.
    template <class Editor>
    static bool runEditor(const QString& cls, const std::function<void()>& open,
                          const std::function<void(Editor*)>& fill) {
        ScriptedModals modals;
        int result = QDialog::Rejected;
        modals.on(cls, [&](QDialog* d) {
            auto* f = static_cast<Editor*>(d);
            f->setResult(QDialog::Rejected);  // as a modal run starts
            f->FormActivate();
            fill(f);
            f->btnOK->click();
            result = f->result();
            return result;
        });
        open();
        return result == QDialog::Accepted;
    }

    TF_Khgl* customerList() {
        TF_Khgl* f = ui::ensureForm(F_Khgl);
        f->FormActivate();
        return f;
    }
    static void selectRow(ListFormBase* f, const QString& field, const QString& value) {
        db::Query* q = f->listQuery();
        ASSERT_TRUE(q->locate(field, value)) << value.toStdString();
        f->grid()->setCurrentRow(q->recNo());
    }
};

TEST_F(PartnerFormsTest, CustomerWithOpeningBalanceAddedChangedAndDeleted) {
    TF_Khgl* list = customerList();
    ASSERT_TRUE(runEditor<TF_Khgl_Add>(QStringLiteral("TF_Khgl_Add"), [&] { list->btnAddClick(); }, [](TF_Khgl_Add* f) {
        EXPECT_TRUE(f->tlwje->isEnabled());  // the administrator holds the receivable right
        f->tname->setText(QStringLiteral(" 华康诊所 "));
        f->ttele->setText(QStringLiteral("0571-88886666"));
        f->tZone->setText(QStringLiteral("新区"));
        f->tlwje->setValue(500);
    }));
    const QString code = scalar("select kh_sn from jxc_khxx where kh_name='华康诊所'");
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(scalar("select kh_jm from jxc_khxx where kh_sn=?", {code}), "HKZS");
    EXPECT_EQ(scalar("select k_yfje||'/'||k_check from jxc_ysyfk_dj where k_ghskh=?", {code}), "500/1");
    EXPECT_EQ(scalar("select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), "500");
    // The list stands on the new customer.
    EXPECT_EQ(list->currentCode(), code);

    // Modified: the opening amount is still open and its change lands on
    // the opening entry only.
    ASSERT_TRUE(runEditor<TF_Khgl_Modi>(QStringLiteral("TF_Khgl_Modi"), [&] { list->btnModiClick(); },
                                        [](TF_Khgl_Modi* f) {
                                            EXPECT_EQ(f->tname->text(), "华康诊所");
                                            EXPECT_TRUE(f->tlwje->isEnabled());
                                            EXPECT_DOUBLE_EQ(f->tlwje->value(), 500);
                                            f->tlwje->setValue(300);
                                        }));
    EXPECT_EQ(scalar("select k_yfje from jxc_ysyfk_dj where k_ghskh=?", {code}), "300");
    EXPECT_EQ(scalar("select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), "300");
    EXPECT_EQ(countRows("jxc_khxx", "kh_name='华康诊所'"), 1);

    // Deleted from the list after its question: the ledger goes with it.
    selectRow(list, QStringLiteral("kh_sn"), code);
    msgs->answer(ui::IDYES);
    list->btnDelClick();
    EXPECT_EQ(countRows("jxc_khxx", "kh_sn=?", {code}), 0);
    EXPECT_EQ(countRows("jxc_ysyfk", "k_ghskh=? and k_type='kh'", {code}), 0);
    EXPECT_EQ(countRows("jxc_ysyfk_dj", "k_ghskh=?", {code}), 0);
}

TEST_F(PartnerFormsTest, CustomerDialogRefusalsSaveNothing) {
    addCustomer(QStringLiteral("100002"), QStringLiteral("华康诊所"));
    struct Case {
        const char* name;
        const char* tele;
        const char* message;
    };
    const Case cases[] = {
        {"  ", "", "客户名称必须填写！"},
        {"新客户", "abc-def", "联系电话"},
    };
    TF_Khgl* list = customerList();
    for (const Case& c : cases) {
        msgs->clear();
        EXPECT_FALSE(runEditor<TF_Khgl_Add>(QStringLiteral("TF_Khgl_Add"), [&] { list->btnAddClick(); },
                                            [&](TF_Khgl_Add* f) {
                                                f->tname->setText(QString::fromUtf8(c.name));
                                                f->ttele->setText(QString::fromUtf8(c.tele));
                                                f->tlwje->setValue(100);
                                            }))
            << c.message;
        EXPECT_TRUE(msgs->saw(QString::fromUtf8(c.message))) << msgs->texts().join('|').toStdString();
        EXPECT_EQ(countRows("jxc_khxx"), 2) << c.message;  // the built-in one and 华康诊所
        EXPECT_EQ(countRows("jxc_ysyfk_dj"), 0) << c.message;
    }
    // A repeated name is asked about; "No" saves nothing.
    msgs->clear();
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(runEditor<TF_Khgl_Add>(QStringLiteral("TF_Khgl_Add"), [&] { list->btnAddClick(); },
                                        [](TF_Khgl_Add* f) { f->tname->setText(QStringLiteral("华康诊所")); }));
    EXPECT_TRUE(msgs->saw(QStringLiteral("客户已经存在")));
    EXPECT_EQ(countRows("jxc_khxx", "kh_name='华康诊所'"), 1);
}

TEST_F(PartnerFormsTest, WarehouseListMovesTheDefaultAndRefusesOneWithStock) {
    TF_Ckgl* list = ui::ensureForm(F_Ckgl);
    list->FormActivate();
    // Without an operator ticked the save is refused.
    EXPECT_FALSE(runEditor<TF_Ckgl_Add>(QStringLiteral("TF_Ckgl_Add"), [&] { list->btnAddClick(); },
                                        [](TF_Ckgl_Add* f) { f->tname->setText(QStringLiteral("二号仓库")); }));
    EXPECT_TRUE(msgs->saw(QStringLiteral("必须选择操作员！")));
    EXPECT_EQ(countRows("jxc_ckxx"), 1);

    ASSERT_TRUE(runEditor<TF_Ckgl_Add>(QStringLiteral("TF_Ckgl_Add"), [&] { list->btnAddClick(); },
                                       [](TF_Ckgl_Add* f) {
                                           f->tname->setText(QStringLiteral("二号仓库"));
                                           f->tfzr->setText(QStringLiteral("老王"));
                                           f->chkDefault->setChecked(true);
                                           f->chkTree->tickStored(QStringLiteral("admin,"));
                                       }));
    const QString code = scalar("select ck_sn from jxc_ckxx where ck_name='二号仓库'");
    EXPECT_EQ(scalar("select ck_aname||'|'||ck_asn||'|'||ck_default from jxc_ckxx where ck_sn=?", {code}),
              "admin,|100001,|1");
    EXPECT_EQ(scalar("select ck_default from jxc_ckxx where ck_sn='100001'"), "0");
    EXPECT_EQ(countRows("jxc_kcjs", "ck_sn=?", {code}), 1);

    // The modify dialog brings the operators back ticked.
    selectRow(list, QStringLiteral("ck_sn"), code);
    ASSERT_TRUE(runEditor<TF_Ckgl_Modi>(QStringLiteral("TF_Ckgl_Modi"), [&] { list->btnModiClick(); },
                                        [](TF_Ckgl_Modi* f) {
                                            EXPECT_EQ(f->chkTree->tickedNames(), "admin,");
                                            f->tname->setText(QStringLiteral("二号库"));
                                        }));
    EXPECT_EQ(scalar("select ck_name||'|'||ck_jm from jxc_ckxx where ck_sn=?", {code}), "二号库|EHK");
    // The criteria dialog finds it by its quick code typed in lower case.
    list->filterData({QStringLiteral("ehk"), {}, {}, {}});
    EXPECT_EQ(list->listQuery()->recordCount(), 1);
    list->btnAllClick();

    // Stock left in it: refused, nothing deleted.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('10000001', ?, 5, 5)", {code});
    selectRow(list, QStringLiteral("ck_sn"), code);
    msgs->clear();
    msgs->answer(ui::IDYES);
    list->btnDelClick();
    EXPECT_EQ(countRows("jxc_ckxx", "ck_sn=?", {code}), 1);
    EXPECT_FALSE(msgs->shown().isEmpty());
    // Emptied, it goes with its zero rows.
    exec("update jxc_kcsp set kc_sl=0, kc_zsl=0 where ck_sn=?", {code});
    msgs->clear();
    msgs->answer(ui::IDYES);
    list->btnDelClick();
    EXPECT_EQ(countRows("jxc_ckxx", "ck_sn=?", {code}), 0);
    EXPECT_EQ(countRows("jxc_kcsp", "ck_sn=?", {code}), 0);
    EXPECT_EQ(countRows("jxc_kcjs", "ck_sn=?", {code}), 0);
}

TEST_F(PartnerFormsTest, PartyPickerFiltersByPinyinCodeAndHandsBackTheParty) {
    addCustomer(QStringLiteral("100002"), QStringLiteral("张三药店"), {{"kh_jm", QStringLiteral("ZSYD")}});
    addCustomer(QStringLiteral("100003"), QStringLiteral("李四诊所"),
                {{"kh_jm", QStringLiteral("LSZS")}, {"kh_tele", QStringLiteral("13900001111")}});
    addCustomer(QStringLiteral("100004"), QStringLiteral("停用药房"),
                {{"kh_jm", QStringLiteral("TYYF")}, {"kh_forbid", 1}});
    QDialog host;
    host.resize(800, 600);
    QLineEdit edit(&host);
    masterdata::PartyPicker picker(&host, PartyKind::Customer, &edit);
    QString pickedCode, pickedName;
    QObject::connect(&picker, &forms::PickerPanel::picked, [&](const QString& c, const QString& n) {
        pickedCode = c;
        pickedName = n;
    });
    struct Case {
        const char* typed;
        int rows;
    };
    // Name, quick code (either case), code, telephone; disabled parties never.
    const Case cases[] = {{"zsy", 1}, {"ZS", 2}, {"诊所", 1}, {"100003", 1}, {"1390000", 1}, {"TYYF", 0}, {"", 3}};
    for (const Case& c : cases) {
        picker.popup(QString::fromUtf8(c.typed));
        EXPECT_EQ(picker.grid()->rowCount(), c.rows) << c.typed;
    }
    picker.popup(QStringLiteral("LSZS"));
    picker.pickCurrent();
    EXPECT_EQ(pickedCode, "100003");
    EXPECT_EQ(pickedName, "李四诊所");
    EXPECT_FALSE(picker.isShown());
}

TEST_F(PartnerFormsTest, RemarkPhrasesAreKeptUniqueAndHandedBack) {
    TF_Djbz* list = ui::ensureForm(F_Djbz);
    list->FormActivate();
    // With no phrase, "确定" hands back an empty text.
    list->btnOKClick();
    ASSERT_TRUE(list->chosenText().has_value());
    EXPECT_EQ(*list->chosenText(), "");

    list->FormActivate();
    ASSERT_TRUE(runEditor<TF_Djbz_Add>(QStringLiteral("TF_Djbz_Add"), [&] { list->btnAddClick(); },
                                       [](TF_Djbz_Add* f) { f->tname->setText(QStringLiteral("货到付款")); }));
    // The same phrase with blanks around it is a repeat.
    EXPECT_FALSE(runEditor<TF_Djbz_Add>(QStringLiteral("TF_Djbz_Add"), [&] { list->btnAddClick(); },
                                        [](TF_Djbz_Add* f) { f->tname->setText(QStringLiteral("  货到付款 ")); }));
    EXPECT_TRUE(msgs->saw(QStringLiteral("备注信息不能重复！")));
    EXPECT_EQ(countRows("jxc_djbz"), 1);

    // The history page lists the oldest ten receipt remarks.
    for (int i = 1; i <= 12; ++i)
        exec("insert into jxc_jhd (j_sn, j_note) values (?, ?)",
             {QStringLiteral("CJ%1").arg(i), i == 3 ? QString() : QStringLiteral("备注%1").arg(i)});
    list->FormActivate();
    EXPECT_EQ(list->historyQuery()->recordCount(), 10);
    list->historyQuery()->last();
    EXPECT_EQ(list->historyQuery()->field(QStringLiteral("j_note")).asString(), "备注11");

    list->btnOKClick();
    EXPECT_EQ(*list->chosenText(), "货到付款");
    list->FormActivate();
    list->PageControl1->setCurrentIndex(1);
    list->historyQuery()->first();
    list->btnOKClick();
    EXPECT_EQ(*list->chosenText(), "备注1");
}

TEST_F(PartnerFormsTest, StaffDialogsKeepTheCountersAndHandlersFollowTheirArea) {
    TF_User* list = ui::ensureForm(F_User);
    list->FormActivate();
    ASSERT_TRUE(runEditor<TF_User_Add>(QStringLiteral("TF_User_Add"), [&] { list->btnAddClick(); },
                                       [](TF_User_Add* f) {
                                           f->tname->setText(QStringLiteral("小李"));
                                           f->ttele->setText(QStringLiteral("13800001111"));
                                           f->chkXs->setChecked(false);  // purchasing and stock only
                                       }));
    const QString code = scalar("select u_sn from jxc_user where u_name='小李'");
    ASSERT_FALSE(code.isEmpty());
    // A repeated name is refused.
    EXPECT_FALSE(runEditor<TF_User_Add>(QStringLiteral("TF_User_Add"), [&] { list->btnAddClick(); },
                                        [](TF_User_Add* f) { f->tname->setText(QStringLiteral("小李")); }));
    EXPECT_TRUE(msgs->saw(QStringLiteral("员工姓名不能重复！")));

    // Modified: the usage counters stay.
    exec("update jxc_user set u_cgpl=7, u_xspl=3 where u_sn=?", {code});
    selectRow(list, QStringLiteral("u_sn"), code);
    ASSERT_TRUE(runEditor<TF_User_Modi>(QStringLiteral("TF_User_Modi"), [&] { list->btnModiClick(); },
                                        [](TF_User_Modi* f) {
                                            EXPECT_EQ(f->tname->text(), "小李");
                                            f->tduty->setText(QStringLiteral("采购员"));
                                        }));
    EXPECT_EQ(scalar("select u_duty||'|'||u_cgpl||'|'||u_xspl from jxc_user where u_sn=?", {code}), "采购员|7|3");

    // The handler lists of the documents: a purchase offers him, a sale does not.
    QComboBox box;
    ASSERT_TRUE(RefillHandlerCombo(&box, QStringLiteral("jh"), QStringLiteral("小李")));
    EXPECT_EQ(box.currentText(), "小李");
    ASSERT_TRUE(RefillHandlerCombo(&box, QStringLiteral("xs"), QStringLiteral("小李")));
    EXPECT_EQ(box.findText(QStringLiteral("小李")), -1);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_FALSE(RefillHandlerCombo(&box, QStringLiteral("cgd"), QStringLiteral("小李")));
}

TEST_F(PartnerFormsTest, RegionListAddsRenamesMovesTheDefaultAndKeepsRegionsInUse) {
    TF_Zone* f = ui::ensureForm(F_Zone);
    f->FormActivate();
    const int before = f->listQuery()->recordCount();
    auto add = [f](const QString& name, bool isDefault) {
        f->btnAddClick();
        ASSERT_TRUE(f->editing());
        f->tname->setText(name);
        f->chkDefault->setChecked(isDefault);
        f->btnSaveClick();
        EXPECT_FALSE(f->editing()) << name.toStdString();
    };
    add(QStringLiteral("东城"), true);
    add(QStringLiteral("西城"), true);
    EXPECT_EQ(f->listQuery()->recordCount(), before + 2);
    EXPECT_EQ(scalar("select group_concat(z_name) from jxc_zone where z_default=1"), "西城");
    EXPECT_EQ(scalar("select z_jm from jxc_zone where z_name='西城'"), "XC");

    // Renamed from the panel: the quick code follows.
    selectRow(f, QStringLiteral("z_name"), QStringLiteral("东城"));
    f->btnModiClick();
    f->tname->setText(QStringLiteral("南城"));
    f->btnSaveClick();
    EXPECT_EQ(scalar("select z_jm from jxc_zone where z_name='南城'"), "NC");

    // A region a customer is in stays; an unused one goes after the question.
    addCustomer(QStringLiteral("100002"), QStringLiteral("华康诊所"), {{"z_name", QStringLiteral("西城")}});
    selectRow(f, QStringLiteral("z_name"), QStringLiteral("西城"));
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(countRows("jxc_zone", "z_name='西城'"), 1);
    selectRow(f, QStringLiteral("z_name"), QStringLiteral("南城"));
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(countRows("jxc_zone", "z_name='南城'"), 0);
}

}  // namespace

// Each text typed into the party picker is answered by the database, also
// after a search that left few rows: replaced, widened and cleared.
TEST_F(PartnerFormsTest, PartyPickerSearchIsAnsweredByTheDatabase) {
    for (int k = 1; k <= 3; ++k) {
        addCustomer(QStringLiteral("10001%1").arg(k), QStringLiteral("康宁药店%1").arg(k), {{"kh_jm", QStringLiteral("KNYD")}});
        addCustomer(QStringLiteral("10002%1").arg(k), QStringLiteral("万家诊所%1").arg(k), {{"kh_jm", QStringLiteral("WJZS")}});
    }
    QDialog host;
    host.resize(800, 600);
    QLineEdit edit(&host);
    host.show();
    masterdata::PartyPicker picker(&host, PartyKind::Customer, &edit);
    picker.popup(QString());
    const int all = picker.grid()->rowCount();
    ASSERT_GE(all, 6);
    // Small pages, so that a search leaves a result held whole; the list
    // read again with them.
    picker.grid()->query()->setPaged(true, 3, 2);
    picker.hidePanel();
    struct Step {
        const char* typed;
        int rows;
    };
    const Step steps[] = {{"康宁", 3}, {"万家", 3}, {"万家诊所1", 1}, {"wjzs", 3}, {"诊所", 3}, {"", all}};
    auto type = [&](const Step& s) {
        picker.popup(QString::fromUtf8(s.typed));
        QCoreApplication::processEvents();  // the count, when it follows the first page
        EXPECT_EQ(picker.grid()->rowCount(), s.rows) << s.typed;
    };
    for (const Step& s : steps) type(s);
    // A customer added while the picker is open is found by the next search.
    addCustomer(QStringLiteral("100024"), QStringLiteral("万家诊所4"), {{"kh_jm", QStringLiteral("WJZS")}});
    for (const Step& s : {Step{"万家", 4}, Step{"wjzs", 4}, Step{"", all + 1}}) type(s);
}
