// Figures typed into the overflow's and the stocktake's line editors as a
// clerk types them, each case worked out by hand from the field's caption,
// places and length: what is no figure is refused naming the field and
// nothing is staged; a million is asked about, the Enter of habit answering
// No; what is taken is what the staged row and then the document hold.
#include "stock/stockdocwindow.h"

#include "documents/goodspicker.h"
#include "stock/bsby.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcbj_modi.h"
#include "stock/kccx_dphd.h"
#include "stock/kccx_jj.h"
#include "stock/kcpd_sele.h"
#include "stock/spjjxg.h"
#include "stock/sptj.h"
#include "stock/tmdy.h"
#include "stock/kccx_cx.h"
#include "stock/stockpicker.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"

#include <QComboBox>
#include <QLineEdit>

using namespace stock_tests;
using namespace testing_support;

namespace {

class StockLineFiguresTest : public StockDocWindowTest {
protected:
    // The quantities of the picker's "所选商品", as it lists them.
    static QString staged(documents::GoodsPicker* p) {
        QStringList l;
        for (int i = 0; i < p->picked()->recordCount(); ++i) l << p->picked()->value(i, QStringLiteral("ts_sl")).toString();
        return l.join(QLatin1Char('|'));
    }
    // The stocktake of W1 with its picker on batch B1 counted by `count`
    // in the editor; what the picker lists afterwards.
    QString countB1(const std::function<void(TF_Kcpd_Sele*)>& count) {
        ScriptedModals modals;
        TF_Kcpd* f = ui::ensureForm(F_Kcpd);
        ShowActive(f);
        chooseWarehouse(f->comCk, W1);
        QString listed;
        modals.on(QStringLiteral("TF_Kcpd_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Kcpd_Sele*>(d);
            ShowActive(e);
            count(e);
            if (e->isVisible()) PressKey(Qt::Key_Escape);
            return e->result();
        });
        modals.on(QStringLiteral("TF_Kcpd_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Kcpd_Add*>(d);
            p->FormActivate();
            EXPECT_TRUE(p->batches()->locate(QStringLiteral("t_ph"), QStringLiteral("B1")));
            p->cxGrid1->setCurrentRow(p->batches()->recNo());
            p->btnSeleClick();
            listed = staged(p);
            msgs->answer(ui::IDNO);  // closed without taking them
            p->reject();
            return p->result();
        });
        f->btnAddClick();
        return listed;
    }
};

}  // namespace

// An overflow of the capsules in W1 through the picker: the editor's "数量："
// keeps two places and nine characters, so ten thousand nines become
// 999,999,999, a quantity asked about (No: nothing staged). 2 is staged;
// a million, asked, is staged on Yes (an overflow is not held to the
// stock); both become the document's lines.
TEST_F(StockLineFiguresTest, TheOverflowLineEditorTakesOnlyFigures) {
    ScriptedModals modals;
    TF_Bsby* f = ui::ensureForm(F_Bsby);
    ShowActive(f);
    f->comKind->setCurrentIndex(1);
    chooseWarehouse(f->comCk, W1);
    ASSERT_TRUE(f->jsn->text().startsWith(QLatin1String("BY")));

    QVector<TypedByHand> qty = NoFiguresByHand(QStringLiteral("数量"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("999999999")));
    qty.push_back({QStringLiteral("1000000"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("1000000"))});
    int session = 0;
    TF_Bsby_Add* picker = nullptr;
    modals.on(QStringLiteral("TF_Bsby_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Bsby_Sele*>(d);
        ShowActive(e);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("商品信息(商品报溢)"));
        if (session++ == 0) {
            ExpectTypedMet(e->tsl, qty, *msgs);
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(staged(picker), QString());
            ExpectTypedMet(e->tsl, {{QStringLiteral("2"), TypedByHand::Taken, {}}}, *msgs);
            EXPECT_FALSE(e->isVisible());
            return e->result();
        }
        return ConfirmAMillion(e, e->tsl, *msgs);
    });
    modals.on(QStringLiteral("TF_Bsby_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Bsby_Add*>(d);
        picker = p;
        p->FormActivate();
        p->cxGrid1->setCurrentRow(0);
        p->btnSeleClick();
        EXPECT_EQ(staged(p), QStringLiteral("2"));
        p->btnSeleClick();
        EXPECT_EQ(staged(p), QStringLiteral("2|1000000"));
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_EQ(text("select group_concat(by_sl, '|') from (select by_sl from jxc_bysp where gl_djh=? order by id)",
                   {f->number()}),
              QStringLiteral("2|1000000"));
}

// A stocktake of W1: "盘点数量：" keeps the quantity's two places. Batch B1 (100 booked) counted -1 is refused as the stocktake
// refuses a count below 0, a million is asked about (No keeps the editor),
// 0 is taken; B2 (50 booked) counted a million is taken on Yes.
TEST_F(StockLineFiguresTest, TheStocktakeCountTakesZeroAndAsksAboutAMillion) {
    ScriptedModals modals;
    TF_Kcpd* f = ui::ensureForm(F_Kcpd);
    ShowActive(f);
    chooseWarehouse(f->comCk, W1);

    const QVector<TypedByHand> count = {
        {QStringLiteral("-1"), TypedByHand::Refused, QStringLiteral("数量不能为负数！")},
        {QStringLiteral("1000000"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("1000000"))}};
    int session = 0;
    TF_Kcpd_Add* picker = nullptr;
    modals.on(QStringLiteral("TF_Kcpd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Kcpd_Sele*>(d);
        ShowActive(e);
        if (session++ == 0) {
            EXPECT_EQ(e->tph->text(), QStringLiteral("B1"));
            ExpectTypedMet(e->tsl, count, *msgs);
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(staged(picker), QString());
            ExpectTypedMet(e->tsl, {{QStringLiteral("0"), TypedByHand::Taken, {}}}, *msgs);
        } else {
            EXPECT_EQ(e->tph->text(), QStringLiteral("B2"));
            RetypeInto(e->tsl, QStringLiteral("1000000"));
            msgs->clear();
            msgs->answer(ui::IDYES);
            PressKey(Qt::Key_F5);
            EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
        }
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    modals.on(QStringLiteral("TF_Kcpd_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcpd_Add*>(d);
        picker = p;
        p->FormActivate();
        for (const char* batch : {"B1", "B2"}) {
            EXPECT_TRUE(p->batches()->locate(QStringLiteral("t_ph"), QString::fromLatin1(batch)));
            p->cxGrid1->setCurrentRow(p->batches()->recNo());
            p->btnSeleClick();
        }
        EXPECT_EQ(staged(p), QStringLiteral("1000000|0"));  // newest first
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_EQ(text("select group_concat(t_ph || '=' || pd_sl, '|') from (select * from jxc_kcpdsp where gl_djh=? order by t_ph)",
                   {f->number()}),
              QStringLiteral("B1=0|B2=1000000"));
}

// What is no figure typed as B1's count (ten thousand nines, cut to the
// field's length, among them) is refused naming "盘点数量", the editor stays
// open and nothing is picked.
TEST_F(StockLineFiguresTest, TheStocktakeCountRefusesWhatIsNoFigure) {
    const QVector<TypedByHand> rows =
        NoFiguresByHand(QStringLiteral("盘点数量"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("盘点数量")));
    for (const TypedByHand& row : rows) {
        const QString listed = countB1([&](TF_Kcpd_Sele* e) {
            ExpectTypedMet(e->tsl, {row}, *msgs);
            EXPECT_TRUE(e->isVisible());
        });
        EXPECT_EQ(listed, QString()) << TraceOfTyped(row.typed);
    }
}

// The stock tools' figures typed as a clerk types them: the average cost of
// a goods ("新均价：", two places) and of one stock row ("新均价：", three
// places), a batch's stock ("本批次库存：", two places), the minimum
// stock ("新库存下限：", whole), a goods' sale price ("商品售价：", the price
// places), the count of its labels ("条码数量：", whole) and the stock the
// stock list is searched by ("库存量", four places). Every key stays as
// typed; F5 refuses what is no figure, or has a place more than the field
// keeps, naming the field; the dialog stays open and nothing changes.
TEST_F(StockLineFiguresTest, TheStockToolsRefuseWhatIsNoFigure) {
    const qint64 row = qint64(num("select id from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}));
    const qint64 batch = qint64(num("select id from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B1'", {G1, W1}));
    const auto state = [&] {
        return text("select (select kc_cbj || '/' || kc_sl from jxc_kcsp where id=?) || '/' || "
                    "(select t_sl from jxc_tkc where id=?) || '/' || (select coalesce(g_zdkc, 0) || '/' || "
                    "coalesce(g_sj, 0) from jxc_goods where g_sn=? order by id limit 1)",
                    {row, batch, G1});
    };
    const QString before = state();
    const struct {
        const char* dialog;
        const char* field;
        const char* caption;
        const char* onePlaceMore;
        const char* refusedPlaces;
        std::function<void()> open;
    } tools[] = {
        {"TF_Kccx_Jj", "txjj", "新均价", "1.234", "“新均价”最多只能有2位小数，请重新输入！",
         [&] { TF_Kccx_Jj::Edit(nullptr, G1, QStringLiteral("胶囊"), QStringLiteral("主仓"), W1, 5); }},
        {"TF_Spjjxg_Modi", "txjj", "新均价", "1.2345", "“新均价”最多只能有3位小数，请重新输入！",
         [&] { TF_Spjjxg_Modi::Edit(nullptr, row, G1, QStringLiteral("胶囊"), QStringLiteral("主仓"), 5); }},
        {"TF_Kccx_Dphd", "tsl", "本批次库存", "1.234", "“本批次库存”最多只能有2位小数，请重新输入！",
         [&] { TF_Kccx_Dphd::Edit(nullptr, batch); }},
        {"TF_Kcbj_Modi", "tsl", "新库存下限", "1.5", "“新库存下限”必须是整数，请重新输入！",
         [&] { TF_Kcbj_Modi::Edit(nullptr, G1); }},
        {"TF_Spxxgl_Tj", "tsj", "商品售价", "1.234", "“商品售价”最多只能有2位小数，请重新输入！",
         [&] { TF_Spxxgl_Tj::Edit(nullptr, G1); }},
        {"TF_Tmdy_Modi", "tSl", "条码数量", "1.5", "“条码数量”必须是整数，请重新输入！",
         [&] { TF_Tmdy_Modi::Edit(nullptr, G1, 1); }},
        {"TF_Kccx_Cx", "tkc", "库存量", "1.23456", "“库存量”最多只能有4位小数，请重新输入！",
         [&] { TF_Kccx_Cx::Ask(nullptr); }},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.dialog);
        const QString caption = QString::fromUtf8(t.caption);
        QVector<TypedByHand> rows;
        for (const char* typed : {"inf", "nan", "1e1", "0x10", "2,5", "1,000"})
            rows.push_back({QString::fromLatin1(typed), TypedByHand::Refused, NotAFigureRefusal(caption)});
        rows.push_back({QStringLiteral("１２"), TypedByHand::Refused, NotAFigureRefusal(caption)});
        rows.push_back({TenThousandNines(), TypedByHand::Refused, NotAFigureRefusal(caption)});
        rows.push_back({QString::fromLatin1(t.onePlaceMore), TypedByHand::Refused, QString::fromUtf8(t.refusedPlaces)});
        ScriptedModals modals;
        bool stayed = false;
        TypeIntoDialog(modals, QString::fromLatin1(t.dialog), QString::fromLatin1(t.field), rows, *msgs, &stayed);
        t.open();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(state(), before);
    }
}
