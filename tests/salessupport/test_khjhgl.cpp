// The lending window over the sales shop (today 2025-03-05 09:30): a borrow
// entered through the picker and its line editor, saved and audited; the
// refused save on closing that keeps the window; the pending page's
// corrections, re-dating beside an entry and audit; the query page's types
// and views with its returns, loans sold and un-audits; the prints.
// The figures of the postings are worked by hand in the services' tests;
// here the windows hand over what the operator typed.
#include "sales/salewindow.h"

#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "salessupport/khjhgl.h"
#include "salessupport/khjhgl_add.h"
#include "salessupport/khjhgl_hh.h"
#include "salessupport/khjhgl_xs.h"
#include "support/scripted.h"
#include "support/typedfigures.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QApplication>
#include <tuple>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

// One goods to lend: the batch row of the editor's list (newest first; -1
// the first row as the editor proposes it), quantity, rent, deposit and the
// account's position in the list.
struct Lend {
    QString goods;
    int batchRow = -1;
    const char* qty = "1";
    const char* rent = "0";
    const char* deposit = "0";
    int account = 0;
};

class KhjhglTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_kc = QStringLiteral("False");
        cs_lsj = QStringLiteral("False");
    }
    // The editor's fields as the operator types them.
    static void fill(TF_Khjhgl_Sele* e, const Lend& l) {
        if (l.batchRow >= 0) e->batchGrid->setCurrentRow(l.batchRow);
        e->tsl->setText(QString::fromLatin1(l.qty));
        e->tzj->setText(QString::fromLatin1(l.rent));
        e->tyj->setText(QString::fromLatin1(l.deposit));
        e->comKmmc->setCurrentIndex(l.account);
    }
    // The goods picked into the document `t` (the entry's, or a pending
    // one's) through "添加商品(F2)" or "新增商品": each staged through the
    // editor, then "确定(F5)".
    static bool pickInto(documents::DocTarget& t, const QVector<Lend>& goods) {
        int next = 0;
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Khjhgl_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Khjhgl_Sele*>(d);
            e->FormActivate();
            fill(e, goods[next]);
            e->btnOKClick();
            return e->result();
        });
        modals.on(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Khjhgl_Add*>(d);
            p->FormActivate();
            for (next = 0; next < goods.size(); ++next) {
                EXPECT_TRUE(focusGoods(p, goods[next].goods));
                p->btnSeleClick();
            }
            p->btnOKClick();
            return p->result();
        });
        return BorrowKind().pickGoods(t);
    }
    static bool pickIntoEntry(TF_Khjhgl* f, const QVector<Lend>& goods) {
        documents::DocTarget t = f->entryTarget();
        const bool picked = pickInto(t, goods);
        f->openGridViewData(t.number);
        return picked;
    }
    // A borrow of the customer entered and saved (audited with cs_shdj on);
    // its number.
    QString saveBorrow(TF_Khjhgl* f, const QVector<Lend>& goods) {
        f->cxPage->setCurrentIndex(0);
        EXPECT_TRUE(pickIntoEntry(f, goods));
        f->setParty(KH, QStringLiteral("康复诊所"));
        const QString no = f->number();
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick());
        return no;
    }
    // The usual loan: 3 capsules of batch A1 at 0.5 a day with 50 deposit in
    // cash, 10 tablets at 0.2 with 30 on the card; audited at once.
    QString auditedBorrow(TF_Khjhgl* f) {
        cs_shdj = QStringLiteral("1");
        const QString no = saveBorrow(f, {{G1, 1, "3", "0.5", "50", 0}, {G2, -1, "10", "0.2", "30", 1}});
        cs_shdj = QStringLiteral("0");
        EXPECT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {no}), QStringLiteral("1"));
        return no;
    }
    static qint64 lineOf(const QString& no, const QString& goods) {
        return qint64(num("select id from jxc_khjhsp where gl_djh=? and g_sn=?", {no, goods}));
    }
    static QString borrowLine(qint64 id) {
        return text("select jh_hhsl||'/'||jh_xssl||'/'||jh_yj2 from jxc_khjhsp where id=?", {id});
    }
    // The query page on the type and view, searched.
    static BorrowQueryPage* queryOn(TF_Khjhgl* f, bool returns, bool lines) {
        f->cxPage->setCurrentIndex(2);
        BorrowQueryPage* q = f->query;
        q->comType->setCurrentIndex(returns ? 1 : 0);
        (lines ? q->rMxb : q->rDjb)->setChecked(true);
        q->btnSearchClick();
        return q;
    }
    // Makes the row of `field` = `value` current in a view of the page.
    static bool focusRow(forms::QueryView* v, const QString& field, const QVariant& value) {
        if (!v->query()->locate(field, value)) return false;
        v->grid()->setCurrentRow(v->query()->recNo());
        return true;
    }
    static double stockOf(const QString& goods) {
        return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, WH});
    }
};

}  // namespace

// A borrow entered in the picker and its editor, saved and audited at once:
// the goods leave the warehouse and the batch; the entry starts afresh.
TEST_F(KhjhglTest, ABorrowEnteredSavedAndAudited) {
    TF_Khjhgl* f = activated(F_Khjhgl);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("客户借货管理"));
    EXPECT_EQ(f->cxPage->tabText(0), QStringLiteral("客户借货"));
    EXPECT_EQ(f->cxPage->tabText(1), QStringLiteral("待审核借货单"));
    EXPECT_EQ(f->cxPage->tabText(2), QStringLiteral("借货查询"));
    EXPECT_EQ(f->number(), QStringLiteral("JH25030510001"));
    // Nothing to save yet.
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("还没有添加商品信息，不能保存！"));
    // The editor refuses a quantity of 0 and keeps the goods unstaged.
    {
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Khjhgl_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Khjhgl_Sele*>(d);
            e->FormActivate();
            EXPECT_EQ(e->tph->text(), QStringLiteral("A2"));  // the newest batch proposed
            EXPECT_EQ(e->batchKc->text(), QStringLiteral("8"));
            e->tsl->setText(QStringLiteral("0"));
            EXPECT_FALSE(e->btnOKClick());
            return int(QDialog::Rejected);
        });
        modals.on(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Khjhgl_Add*>(d);
            p->FormActivate();
            EXPECT_EQ(p->goodsList()->recordCount(), 2);
            focusGoods(p, G1);
            p->btnSeleClick();
            EXPECT_EQ(p->picked()->recordCount(), 0);
            return int(QDialog::Rejected);
        });
        documents::DocTarget t = f->entryTarget();
        f->kind().pickGoods(t);
        EXPECT_TRUE(msgs->saw(QStringLiteral("数量不能为0或负数，重新输入！")));
    }
    // A short batch is refused while stock may not go negative.
    ASSERT_TRUE(pickIntoEntry(f, {{G1, 0, "9", "0.5", "40", 0}}));  // A2 holds 8
    f->setParty(KH, QStringLiteral("康复诊所"));
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_TRUE(msgs->last().contains(G1)) << msgs->last().toStdString();
    EXPECT_EQ(num("select count(*) from jxc_khjh"), 0);
    msgs->answer(ui::IDYES);
    f->cxGrid1->setCurrentRow(0);
    f->btnDelClick();
    EXPECT_EQ(f->entryLines()->recordCount(), 0);

    const QString no = auditedBorrow(f);
    EXPECT_EQ(no, QStringLiteral("JH25030510001"));
    EXPECT_EQ(text("select jh_flag||'|'||kh_sn||'|'||ck_sn||'|'||u_sn||'|'||jh_checker||'|'||jh_chkrq from jxc_khjh"),
              QStringLiteral("jh|") + KH + QStringLiteral("|") + WH + QStringLiteral("|100001|admin|2025-03-05"));
    EXPECT_EQ(text("select group_concat(g_sn||':'||t_ph||':'||jh_sl||':'||jh_zj||':'||jh_yj||':'||jh_kmmc||':'||(id2=id), ',') "
                   "from jxc_khjhsp where gl_djh=? order by id",
                   {no}),
              G1 + QStringLiteral(":A1:3:0.5:50:现金:1,") + G2 + QStringLiteral(":B1:10:0.2:30:POS刷银行卡:1"));
    EXPECT_DOUBLE_EQ(stockOf(G1), 17);
    EXPECT_DOUBLE_EQ(stockOf(G2), 40);
    EXPECT_EQ(text("select t_sl from jxc_tkc where g_sn=? and t_ph='A1'", {G1}), QStringLiteral("9"));
    EXPECT_EQ(text("select group_concat(gl_flag||'/'||ghs_sn||'/'||gl_sl, ',') from jxc_goodslist where gl_djh=?", {no}),
              QStringLiteral("jh/") + KH + QStringLiteral("/3,jh/") + KH + QStringLiteral("/10"));
    // The entry starts afresh.
    EXPECT_EQ(f->number(), QStringLiteral("JH25030510002"));
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
}

// Texts that are no figure typed into the borrow line editor as a user types
// them: each refused naming its field, the line as it was. A field cutting
// a long text to its length leaves a figure: a quantity of a million or
// more is asked about (No the default), a rent beyond any money refused.
TEST_F(KhjhglTest, TypedFiguresAreReadAsFigures) {
    using namespace testing_support;
    TF_Khjhgl* f = activated(F_Khjhgl);
    ASSERT_TRUE(pickIntoEntry(f, {{G1, 1, "3", "0.5", "50", 0}}));
    const auto shown = [this] { return text("select jh_sl || '/' || jh_zj || '/' || jh_yj from jxc_khjhsp"); };
    ASSERT_EQ(shown(), QStringLiteral("3/0.5/50"));
    ShowActive(f);
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Khjhgl_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Khjhgl_Sele*>(d);
        ShowActive(e);
        const QVector<NoFigure> typed = NoFigures();
        for (const auto& [field, caption, kept] : {std::tuple{e->tsl, "数量", "3"}, std::tuple{e->tzj, "每天租金", "0.5"},
                                                    std::tuple{e->tyj, "借货押金", "50"}}) {
            const QVector<QStringList> seen = BoxesAfterTyping(field, NoFigureTexts(), QString::fromLatin1(kept), *msgs);
            for (int i = 0; i < typed.size(); ++i) {
                QString told = RefusalOf(typed[i], QString::fromUtf8(caption));
                if (typed[i].typed.size() > field->maxLength())
                    told = field == e->tsl ? QStringLiteral("数量“999999999”超过一百万，可能是把条码输入了数量栏。确定要保存这个数量吗？")
                                           : QStringLiteral("“%1”超出允许的范围，请重新输入！").arg(QString::fromUtf8(caption));
                EXPECT_EQ(seen[i], QStringList{told}) << caption << " " << TraceOf(typed[i]);
            }
        }
        EXPECT_TRUE(e->isVisible());
        PressKey(Qt::Key_Escape);
        return e->result();
    });
    f->cxGrid1->setCurrentRow(0);
    f->btnModiClick();
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("TF_Khjhgl_Sele")});
    EXPECT_EQ(shown(), QStringLiteral("3/0.5/50"));
}

// Closing with Yes while the save is refused keeps the window and its lines;
// No drops the lines.
TEST_F(KhjhglTest, ARefusedSaveOnClosingKeepsTheWindow) {
    TF_Khjhgl* f = ui::ensureForm(F_Khjhgl);
    f->show();
    f->FormActivate();
    ASSERT_TRUE(pickIntoEntry(f, {{G2, -1, "2", "0", "0", 0}}));
    f->setParty(KH, QStringLiteral("康复诊所"));
    f->comUser->setCurrentIndex(-1);
    const QString no = f->number();
    msgs->answer(ui::IDYES);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(msgs->saw(QStringLiteral("请选择经办人！")));
    EXPECT_EQ(num("select count(*) from jxc_khjhsp where gl_djh=?", {no}), 1);
    EXPECT_EQ(num("select count(*) from jxc_khjh"), 0);
    msgs->answer(ui::IDNO);
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(num("select count(*) from jxc_khjhsp"), 0);
}

// The pending page: the list outer-joins what it names and is searched by
// parts of names and numbers; lines are added, changed and deleted; a
// document re-dated beside an entry leaves the entry its number and lines;
// the audit from the list takes the goods out.
TEST_F(KhjhglTest, PendingBorrowsCorrectedRedatedAndAudited) {
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_xs) values ('100004', '临时工', 0, 1)");
    TF_Khjhgl* f = activated(F_Khjhgl);
    const QString first = saveBorrow(f, {{G1, 1, "2", "0.5", "20", 0}});
    f->comUser->setCurrentIndex(f->comUser->findText(QStringLiteral("临时工")));
    const QString second = saveBorrow(f, {{G2, -1, "1", "0", "0", 0}});
    exec("delete from jxc_user where u_sn='100004'");  // the handler left the shop
    EXPECT_EQ(second, QStringLiteral("JH25030510002"));
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    EXPECT_EQ(f->pendingList()->recordCount(), 2);
    ASSERT_TRUE(f->pendingList()->locate(QStringLiteral("gl_djh"), second));
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("u_name")).asString(), QString());
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("kh_name")).asString(), QStringLiteral("康复诊所"));
    for (const auto& [key, found] : {std::pair{"复诊", 2}, std::pair{"10002", 1}, std::pair{"无此", 0}}) {
        f->tKey->setText(QString::fromUtf8(key));
        f->btnSearch2Click();
        EXPECT_EQ(f->pendingList()->recordCount(), found) << key;
    }
    f->tKey->clear();

    // A line added to the first, then changed: its cost taken again at the
    // document's date.
    selectPending(f, first);
    documents::DocTarget t = f->pendingTarget();
    ASSERT_TRUE(pickInto(t, {{G2, -1, "4", "0.1", "10", 0}}));
    f->setShspList();
    EXPECT_EQ(f->pendingLines()->recordCount(), 2);
    exec("update jxc_goodslist set gl_pjjj=3.2 where g_sn=?", {G2});  // the cost of the day moved
    ASSERT_TRUE(f->pendingLines()->locate(QStringLiteral("g_sn"), G2));
    f->cxGrid3->setCurrentRow(f->pendingLines()->recNo());
    {
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Khjhgl_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Khjhgl_Sele*>(d);
            e->FormActivate();
            EXPECT_EQ(e->tsl->text(), QStringLiteral("4"));
            EXPECT_EQ(e->tyj->text(), QStringLiteral("10"));
            e->tzj->setText(QStringLiteral("0.3"));
            e->btnOKClick();
            return e->result();
        });
        f->btnTab2ModiClick();
    }
    EXPECT_EQ(text("select jh_zj||'/'||jh_sl||'/'||jh_zje from jxc_khjhsp where gl_djh=? and g_sn=?", {first, G2}),
              QStringLiteral("0.3/4/12.8"));
    // The last line of the second deleted: the document goes with it.
    selectPending(f, second);
    msgs->answer(ui::IDYES);
    f->cxGrid3->setCurrentRow(0);
    f->btnTab2DeleClick();
    EXPECT_EQ(num("select count(*) from jxc_khjh where gl_djh=?", {second}), 0);

    // An entry under way keeps its number and lines while the first is
    // re-dated away and back.
    f->cxPage->setCurrentIndex(0);
    ASSERT_TRUE(pickIntoEntry(f, {{G2, -1, "1", "0", "0", 0}}));
    const QString entry = f->number();
    ScriptedModals modals;
    for (const QDate& to : {QDate(2025, 3, 4), QDate(2025, 3, 5)}) {
        modals.on(QStringLiteral("QDialog"), [&](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("TF_ModiDate"));
            d->findChild<QDateEdit*>(QStringLiteral("tDate"))->setDate(to);
            return int(QDialog::Accepted);
        });
        f->cxPage->setCurrentIndex(1);
        f->btnSearch2Click();
        f->cxGrid2->setCurrentRow(0);
        f->setShspList();
        f->btn_DateClick();
        EXPECT_EQ(f->number(), entry);
        EXPECT_EQ(num("select count(*) from jxc_khjhsp where gl_djh=?", {entry}), 1);
    }
    const QString redated = f->pendingTarget().number;
    EXPECT_NE(redated, entry);
    EXPECT_EQ(text("select jh_rq from jxc_khjh where gl_djh=?", {redated}), QStringLiteral("2025-03-05"));
    EXPECT_EQ(num("select count(*) from jxc_khjhsp where gl_djh=?", {redated}), 2);

    // Audited from the list's menu.
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {redated}), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(stockOf(G1), 18);
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    f->cxPage->setCurrentIndex(0);
    f->hide();
}

// The query page: types and views name their buttons and columns; the
// view-bound actions refuse elsewhere; the customer filter and all customers.
TEST_F(KhjhglTest, TheQueryPageTypesViewsAndFilter) {
    TF_Khjhgl* f = activated(F_Khjhgl);
    const QString no = auditedBorrow(f);
    BorrowQueryPage* q = queryOn(f, false, false);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("借货查询"));
    EXPECT_EQ(q->documents->query()->recordCount(), 1);
    EXPECT_EQ(q->btnHh->text(), QStringLiteral("整单还货"));
    EXPECT_TRUE(q->btnHh->isEnabled());
    EXPECT_EQ(q->documentLines->query()->recordCount(), 2);
    EXPECT_FALSE(q->documentLines->grid()->column(QStringLiteral("jh_zzj"))->visible());
    q->btnXsClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("商品还货操作只能在“明细表”进行。"));

    q = queryOn(f, false, true);
    EXPECT_EQ(q->btnHh->text(), QStringLiteral("客户还货"));
    EXPECT_EQ(q->detail->query()->recordCount(), 2);
    EXPECT_EQ(q->detail->grid()->column(QStringLiteral("jh_sl"))->caption(), QStringLiteral("数量"));
    q->btn_UnChkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    q->tkey->setText(QStringLiteral("维生素"));
    q->btnSearchClick();
    EXPECT_EQ(q->detail->query()->recordCount(), 1);

    q = queryOn(f, true, false);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("还货查询"));
    EXPECT_FALSE(q->btnHh->isEnabled());
    EXPECT_FALSE(q->btnXs->isEnabled());
    EXPECT_EQ(q->documents->query()->recordCount(), 0);
    q = queryOn(f, true, true);
    EXPECT_FALSE(q->btnHh->isEnabled());
    EXPECT_EQ(q->detail->grid()->column(QStringLiteral("jh_sl"))->caption(), QStringLiteral("借货数量"));
    EXPECT_TRUE(q->detail->grid()->column(QStringLiteral("jh_zzj"))->visible());

    // Another customer's borrows only, then all customers again.
    f->show();
    q = queryOn(f, false, false);
    type(q->tKh, QStringLiteral("康复"));
    ASSERT_TRUE(q->pnlKh->isShown());
    q->pnlKh->pickCurrent();
    EXPECT_EQ(q->tKh->text(), QStringLiteral("康复诊所"));
    EXPECT_EQ(q->documents->query()->recordCount(), 1);
    exec("update jxc_khjh set kh_sn='999999' where gl_djh=?", {no});
    q->btnSearchClick();
    EXPECT_EQ(q->documents->query()->recordCount(), 0);
    q->btnKh->click();
    q->chkAllKh->click();
    EXPECT_EQ(q->tKh->text(), QStringLiteral("全部客户"));
    EXPECT_EQ(q->documents->query()->recordCount(), 1);
    f->hide();
}

// Goods given back through the window: the whole borrow proposed, one line
// changed within its limits, the other dropped; the rest of the line later
// from the line view; a settled line refused; the return un-audited.
TEST_F(KhjhglTest, GoodsGivenBackThroughTheReturnWindow) {
    TF_Khjhgl* f = activated(F_Khjhgl);
    const QString no = auditedBorrow(f);
    const qint64 a = lineOf(no, G1), b = lineOf(no, G2);
    BorrowQueryPage* q = queryOn(f, false, false);
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Khjhgl_Hh_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Khjhgl_Hh_Sele*>(d);
        EXPECT_EQ(e->tsl->text(), QStringLiteral("3"));
        EXPECT_EQ(e->tts->text(), QStringLiteral("1"));  // returned on the borrow's day
        EXPECT_EQ(e->tzzj->text(), QStringLiteral("1.50"));
        EXPECT_EQ(e->tkyyj->text(), QStringLiteral("50.00"));
        EXPECT_EQ(e->tthyj->text(), QStringLiteral("48.50"));
        EXPECT_EQ(e->tlszj->text(), QStringLiteral("0.00"));  // the rent within the deposit
        type(e->tsl, QStringLiteral("4"));
        EXPECT_FALSE(e->btnOKClick());
        EXPECT_EQ(msgs->last(), QStringLiteral("还货数量不能超过：3"));
        e->tsl->setText(QStringLiteral("2"));
        EXPECT_EQ(e->tzzj->text(), QStringLiteral("1.00"));
        EXPECT_EQ(e->tthyj->text(), QStringLiteral("49.00"));
        e->tkyyj->setText(QStringLiteral("50.01"));
        EXPECT_FALSE(e->btnOKClick());
        EXPECT_EQ(msgs->last(), QStringLiteral("可用押金不能大于剩余押金，重新输入！"));
        e->tkyyj->setText(QStringLiteral("50"));
        EXPECT_TRUE(e->btnOKClick());
        return e->result();
    });
    modals.on(QStringLiteral("TF_Khjhgl_Hh"), [&](QDialog* d) {
        auto* w = static_cast<TF_Khjhgl_Hh*>(d);
        EXPECT_EQ(w->number(), QStringLiteral("HH25030510001"));
        EXPECT_EQ(w->lblKh->text(), QStringLiteral("康复诊所"));
        EXPECT_EQ(w->lines()->recordCount(), 2);
        EXPECT_TRUE(w->lines()->locate(QStringLiteral("g_sn"), G1));
        w->cxGrid1->setCurrentRow(w->lines()->recNo());
        w->btnModiClick();
        EXPECT_TRUE(w->lines()->locate(QStringLiteral("g_sn"), G2));
        w->cxGrid1->setCurrentRow(w->lines()->recNo());
        msgs->answer(ui::IDYES);
        w->btnDelClick();
        EXPECT_EQ(w->lines()->recordCount(), 1);
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(w->btnOKClick());
        return w->result();
    });
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), no));
    q->btnHhClick();
    EXPECT_EQ(borrowLine(a), QStringLiteral("2/0/1"));
    EXPECT_EQ(borrowLine(b), QStringLiteral("0/0/0"));
    EXPECT_DOUBLE_EQ(stockOf(G1), 19);
    EXPECT_EQ(text("select fy_kmmc||'/'||fy_je||'/'||fy_note from jxc_yyfy where gl_djh='HH25030510001'"),
              QStringLiteral("现金/1/还货单HH25030510001产生的借货收入"));
    EXPECT_EQ(q->documents->query()->recordCount(), 1);  // searched again

    // The rest of line A from the line view, as proposed.
    q = queryOn(f, false, true);
    modals.on(QStringLiteral("TF_Khjhgl_Hh"), [&](QDialog* d) {
        auto* w = static_cast<TF_Khjhgl_Hh*>(d);
        EXPECT_EQ(w->lines()->recordCount(), 1);
        EXPECT_EQ(w->lines()->field(QStringLiteral("jh_hhsl")).asString(), QStringLiteral("1"));
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(w->btnOKClick());
        return w->result();
    });
    ASSERT_TRUE(focusRow(q->detail, QStringLiteral("id"), a));
    q->btnHhClick();
    // The deposit all used or paid back: the rent of 0.5 is paid apart.
    EXPECT_EQ(borrowLine(a), QStringLiteral("3/0/1"));
    EXPECT_EQ(text("select jh_zzj||'/'||jh_yj2 from jxc_khjhsp where gl_djh='HH25030510002'"), QStringLiteral("0.5/0"));
    ASSERT_TRUE(focusRow(q->detail, QStringLiteral("id"), a));
    modals.on(QStringLiteral("TF_Khjhgl_Hh"), [](QDialog*) {
        ADD_FAILURE() << "a settled line opens no return";
        return int(QDialog::Rejected);
    });
    q->btnHhClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已经还货结束，无需还货！"));

    // The borrow cannot be un-audited under its returns; the newer return can.
    q = queryOn(f, false, false);
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), no));
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("已经有还货或借转销售的记录，不能取消审核！")));
    EXPECT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {no}), QStringLiteral("1"));
    q = queryOn(f, true, false);
    EXPECT_EQ(q->documents->query()->recordCount(), 2);
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), QStringLiteral("HH25030510002")));
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_EQ(q->documents->query()->recordCount(), 1);
    EXPECT_EQ(borrowLine(a), QStringLiteral("2/0/1"));
    EXPECT_DOUBLE_EQ(stockOf(G1), 19);
}

// A loan sold through the dialog: rent charged against the deposit once the
// free rent is unticked, a price and a lower paid amount typed; the line is
// settled and its internal return keeps the sale.
TEST_F(KhjhglTest, ALoanSoldThroughTheDialog) {
    TF_Khjhgl* f = activated(F_Khjhgl);
    const QString no = auditedBorrow(f);
    const qint64 b = lineOf(no, G2);
    BorrowQueryPage* q = queryOn(f, false, true);
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Khjhgl_Xs"), [&](QDialog* d) {
        auto* x = static_cast<TF_Khjhgl_Xs*>(d);
        EXPECT_EQ(x->lblNo->text(), QStringLiteral("XS25030510001"));
        EXPECT_EQ(x->lblXssl->text(), QStringLiteral("10"));
        EXPECT_EQ(x->lblJhdj->text(), no);
        EXPECT_EQ(x->tdj->text(), QStringLiteral("4.50"));
        EXPECT_EQ(x->tyfje->text(), QStringLiteral("45.00"));
        EXPECT_TRUE(x->chkMzj->isChecked());
        EXPECT_EQ(x->tkcyj->text(), QStringLiteral("0.00"));
        EXPECT_EQ(x->tkyyj->text(), QStringLiteral("30.00"));
        EXPECT_EQ(x->tthyj->text(), QStringLiteral("30.00"));  // the whole deposit back
        EXPECT_FALSE(x->tlsj->isVisibleTo(x));
        x->chkMzj->setChecked(false);
        EXPECT_EQ(x->tkcyj->text(), QStringLiteral("2.00"));  // 10 x 0.2 x 1 day
        EXPECT_EQ(x->tlszj->text(), QStringLiteral("0.00"));
        EXPECT_EQ(x->tthyj->text(), QStringLiteral("28.00"));
        type(x->tdj, QStringLiteral("4"));
        EXPECT_EQ(x->tyfje->text(), QStringLiteral("40.00"));
        EXPECT_EQ(x->tsfje->text(), QStringLiteral("40.00"));
        x->tsfje->setText(QStringLiteral("38"));
        x->comJsfs->setCurrentIndex(0);  // 按实付款结算
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(x->btnOKClick());
        return x->result();
    });
    ASSERT_TRUE(focusRow(q->detail, QStringLiteral("id"), b));
    q->btnXsClick();
    EXPECT_EQ(borrowLine(b), QStringLiteral("0/10/2"));
    EXPECT_EQ(text("select ls_status||'/'||ls_yfje||'/'||ls_sfje||'/'||gl_djh2 from jxc_lsxsd where gl_djh='XS25030510001'"),
              QStringLiteral("1/38/38/") + no);
    const QString internal = text("select gl_djh from jxc_khjhsp where jh_flag='销售'");
    EXPECT_EQ(text("select xs_djh from jxc_khjhsp where gl_djh=?", {internal}), QStringLiteral("XS25030510001"));
    EXPECT_EQ(text("select fy_je from jxc_yyfy where gl_djh=?", {internal}), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(stockOf(G2), 40);  // back in by the return, out again by the sale
    // Sold: no further sale; its return stays while the sale is audited.
    ASSERT_TRUE(focusRow(q->detail, QStringLiteral("id"), b));
    q->btnXsClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已经还货结束，不能销售！"));
    q = queryOn(f, true, false);
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), internal));
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("是借货转销售产生的"))) << msgs->last().toStdString();
    EXPECT_EQ(borrowLine(b), QStringLiteral("0/10/2"));
}

// The prints: the borrow being entered, a stored return, the return being
// entered, and the lists of both views (their titles follow the type).
TEST_F(KhjhglTest, BorrowsAndReturnsOnPaper) {
    TF_Khjhgl* f = activated(F_Khjhgl);
    ASSERT_TRUE(pickIntoEntry(f, {{G1, 1, "3", "0.5", "50", 0}, {G2, -1, "10", "0.2", "30", 1}}));
    f->setParty(KH, QStringLiteral("康复诊所"));
    Printed* p = capturePrints(QStringLiteral("khjh-entry"), {QStringLiteral("djName"), QStringLiteral("khName"),
                                                              QStringLiteral("khLxr"), QStringLiteral("jhDate")});
    f->printEntry(false);
    EXPECT_EQ(p->prints, 1);
    EXPECT_EQ(p->vars.value(QStringLiteral("djName")), QStringLiteral("借货"));
    EXPECT_EQ(p->vars.value(QStringLiteral("khLxr")), QStringLiteral("王医生"));
    EXPECT_EQ(p->rows, 2);
    EXPECT_EQ(p->pages, 1);
    // Saved and audited as printed.
    const QString no = f->number();
    cs_shdj = QStringLiteral("1");
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    cs_shdj = QStringLiteral("0");
    BorrowQueryPage* q = queryOn(f, false, false);
    ScriptedModals modals;
    QStringList texts;
    int previews = 0;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
        texts = pr.texts();
        ++previews;
        if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
            report::renderPageImage(pr.pages.front(), 110)
                .save(QString::fromLocal8Bit(shots) + QStringLiteral("/khjh-print-") + QString::number(previews) +
                      QStringLiteral(".png"));
        return int(QDialog::Accepted);
    });
    // The stored borrow previewed on its template, named a borrow.
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), no));
    q->btnChakanClick();
    {
        const QString all = texts.join(QLatin1Char('\n'));
        for (const QString& t : {QStringLiteral("客户借货单"), no, QStringLiteral("康复诊所"), QStringLiteral("维生素C片")})
            EXPECT_TRUE(all.contains(t)) << t.toStdString() << "\n" << all.toStdString();
    }
    // The return being entered, and saved.
    modals.on(QStringLiteral("TF_Khjhgl_Hh"), [&](QDialog* d) {
        auto* w = static_cast<TF_Khjhgl_Hh*>(d);
        w->btnPrinClick();
        const QString all = texts.join(QLatin1Char('\n'));
        for (const char* t : {"客户还货单", "康复诊所", "阿莫西林胶囊", "维生素C片", "48.50"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t << "\n" << all.toStdString();
        msgs->answer(ui::IDYES);
        w->btnOKClick();
        return w->result();
    });
    ASSERT_TRUE(focusRow(q->documents, QStringLiteral("gl_djh"), no));
    q->btnHhClick();
    // The list of borrows, then of returns, documents and lines.
    // They carry the deposits and the rent charged (no cost prices): 80 of
    // deposit taken, 50 on the first line; 3.50 of rent, 1.50 on the first.
    for (const auto& [returns, lines, title, figure] :
         {std::tuple{false, false, "客户借货单据表", "80.00"}, std::tuple{false, true, "客户借货明细表", "50.00"},
          std::tuple{true, false, "客户还货单据表", "3.50"}, std::tuple{true, true, "客户还货明细表", "1.50"}}) {
        q = queryOn(f, returns, lines);
        texts.clear();
        q->btn_PrinClick();
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QString::fromUtf8(title))) << title << "\n" << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("阿莫西林胶囊")) || !lines) << title;
        EXPECT_TRUE(all.contains(QStringLiteral("康复诊所"))) << title;
        EXPECT_TRUE(all.contains(QString::fromUtf8(figure)) && all.contains(QStringLiteral("押金"))) << title << "\n"
                                                                                                   << all.toStdString();
    }
    // The stored return previewed on its template, named a return, with the
    // quantities it took back.
    q = queryOn(f, true, false);
    texts.clear();
    q->btnChakanClick();
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* t : {"客户还货单", "HH25030510001", "48.50", "28.00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t << "\n" << all.toStdString();
    // An empty return list prints nothing.
    exec("delete from jxc_khjh where jh_flag='hh'");
    q->btnSearchClick();
    texts.clear();
    q->btn_PrinClick();
    EXPECT_TRUE(texts.isEmpty());
}

// Pictures of the three pages and the return and sale dialogs as a user sees
// them. Only with STOCKARA_SHOTS set (a folder), under a real display.
TEST_F(KhjhglTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("khjhgl"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Khjhgl* f = ui::ensureForm(F_Khjhgl);
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    f->FormActivate();
    const QString no = auditedBorrow(f);
    saveBorrow(f, {{G1, 0, "1", "0.5", "20", 0}});
    ASSERT_TRUE(pickIntoEntry(f, {{G1, 1, "2", "0.5", "30", 0}, {G2, -1, "5", "0.2", "20", 1}}));
    f->setParty(KH, QStringLiteral("康复诊所"));
    shots.take(QStringLiteral("entry"));
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    BorrowQueryPage* q = queryOn(f, false, false);
    shots.take(QStringLiteral("query-documents"));
    q = queryOn(f, false, true);
    shots.take(QStringLiteral("query-lines"));
    // One script answers every dialog (a second one would end the first's).
    ScriptedModals modals;
    shots.takeDialog(modals, "TF_Khjhgl_Hh_Sele", "return-line");
    modals.on(QStringLiteral("TF_Khjhgl_Hh"), [&](QDialog* d) {
        auto* w = static_cast<TF_Khjhgl_Hh*>(d);
        w->resize(w->size().boundedTo(shots.screen()->availableGeometry().size()));
        w->show();
        shots.take(QStringLiteral("return"));
        w->btnModiClick();
        w->hide();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(focusRow(q->detail, QStringLiteral("id"), lineOf(no, G1)));
    q->btnHhClick();
    shots.takeDialog(modals, "TF_Khjhgl_Xs", "sale");
    q->btnXsClick();
    f->cxPage->setCurrentIndex(0);
    shots.takeDialog(modals, "TF_Khjhgl_Sele", "line-editor", [](QDialog* d) { static_cast<TF_Khjhgl_Sele*>(d)->FormActivate(); });
    f->cxGrid1->setCurrentRow(0);
    f->btnModiClick();
    modals.on(QStringLiteral("TF_Khjhgl_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Khjhgl_Add*>(d);
        p->resize(p->size().boundedTo(shots.screen()->availableGeometry().size()));
        p->show();
        p->FormActivate();
        shots.take(QStringLiteral("picker"));
        p->hide();
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
    msgs->answer(ui::IDNO);
    f->hide();
}
