// Every service that writes a quantity, price or amount, whoever calls it:
// texts that are no figure (the ones the windows refuse) are refused by the
// services that take text, and NaN, infinity and figures beyond the money
// range by the services that take numbers; nothing is written either way.
#include "test_posting_fixture.h"

#include "services/clinic/charges.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/examitems.h"
#include "services/clinic/registration.h"
#include "services/clinic/walkin.h"
#include "services/documents/docentry.h"
#include "services/documents/stockstep.h"
#include "services/purchasing/purchasereceipt.h"
#include "services/sales/returnline.h"
#include "services/sales/saleline.h"
#include "services/sales/saleorder.h"
#include "services/salessupport/lending.h"
#include "services/salessupport/quotes.h"
#include "services/salessupport/waybills.h"
#include "services/stock/openingstock.h"
#include "services/stock/pricing.h"
#include "services/stock/stockcosts.h"
#include "services/stock/splitbundle.h"
#include "services/stock/stockdocs.h"
#include "services/stock/stocktake.h"
#include "services/terminal/handover.h"
#include "support/typedfigures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

using posting_test::PostingTest;
using testing_support::NoFigure;

namespace {

// Negated in the loop below, so the one constant serves for infinity either way.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Adds a snapshot of the database to the posting fixture. A test takes written() once its own
// setup is done and compares it again after the refused calls, so one string comparison stands in
// for a check per table.
class TypedFiguresTest : public PostingTest {
protected:
    // Every table a figure could have been written to, counted.
    static QString written() {
        // Row counts catch a row added or removed but not one changed in place. The tests
        // therefore keep a second string of their own for the rows a service could edit: the
        // staged line in one, the receipt headers in the other.
        QStringList counts;
        // Each table goes in as name=count, so a failed comparison shows which one changed. A
        // service writing to a table outside this list would go unnoticed, so a new case below may
        // need its table added here.
        for (const char* t : {"jxc_tempspxf", "jxc_tempspxf2", "jxc_jhsp", "jxc_jhd", "jxc_lsxssp", "jxc_xssp", "jxc_xsthsp",
                              "jxc_dbsp", "jxc_tkc", "jxc_kcsp", "jxc_goodslist", "jxc_kcpdsp", "jxc_crk", "jxc_mzsp",
                              "jxc_mzcz", "jxc_mzsf", "jxc_mzjcxm", "jxc_khjhsptmp", "jxc_ysyfk", "jxc_xjyh",
                              "jxc_sptjb"})
            counts << QString::fromLatin1(t) + QLatin1Char('=') + QString::number(count(QString::fromLatin1(t)));
        // And the goods' own figures.
        counts << text("select group_concat(g_sn || ':' || coalesce(g_sj,0) || '/' || coalesce(g_pjjj,0) || '/' || "
                       "coalesce(g_kc,0)) from jxc_goods");
        // The goods' figures come last in the string. Their coalesce calls matter: a null operand
        // makes a whole || chain null and group_concat skips nulls, so goods with one unset figure
        // would otherwise drop out of the snapshot.
        return counts.join(QLatin1Char(' '));
    }
};

}  // namespace

// The texts the windows refuse, handed to the services that take typed
// text: each refused in the words the windows use, nothing written.
TEST_F(TypedFiguresTest, TextsThatAreNoFigureAreRefusedByTheServicesThatTakeText) {
    // A valid line is staged first, so that the edits in the loop have a real row to aim at.
    LineRecord rec;
    rec.goods = posting_test::G1;
    rec.v.dj = rec.v.taxdj = rec.v.je = rec.v.zje = 5;
    qint64 staged = 0;
    // Fatal on failure, because the row id StoreLine hands back through staged is what the edits
    // and the closing query look the line up by.
    ASSERT_TRUE(StoreLine(QStringLiteral("CJ"), LineStore::Staging, rec, &staged));
    const QString before = written();
    // An in-place edit leaves the row counts as they were, so the staged line's own quantity and
    // price are kept beside written().
    const QString line = text("select ts_sl || '/' || ts_dj from jxc_tempspxf2 where id=?", {staged});
    // The expected message is built from the sample and the field's caption, so each comparison
    // checks which field is named as well as the refusal.
    for (const NoFigure& f : testing_support::NoFigures()) {
        SCOPED_TRACE(testing_support::TraceOf(f));
        // A grid's in-place edit of a purchase or sales line, named by the
        // field, or by the column the caller gives.
        for (const auto& [field, caption] : {std::pair{"sl", "数量"}, std::pair{"dj", "单价"}})
            EXPECT_EQ(EditLineField(QStringLiteral("CJ"), LineStore::Staging, staged, QString::fromLatin1(field), f.typed,
                                    nullptr, {}, nullptr)
                          .text(),
                      testing_support::RefusalOf(f, QString::fromUtf8(caption)));
        // The field is still dj, but the caption given as last argument must replace 单价 in the
        // message.
        EXPECT_EQ(EditLineField(QStringLiteral("CJ"), LineStore::Staging, staged, QStringLiteral("dj"), f.typed, nullptr, {},
                                nullptr, QStringLiteral("进价"))
                      .text(),
                  testing_support::RefusalOf(f, QStringLiteral("进价")));
        // Goods lent: the line, the return's line and the loan sold.
        lending::BorrowLine b{posting_test::G1, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("现金")};
        // The member pointers serve as tags: comparing figure with the addresses inside b picks
        // the matching member of the copy. b itself is not altered, so each round has one bad
        // figure. With figure == &b.rent, bad.qty stays 1, bad.deposit stays 0 and the message
        // must name 每天租金.
        for (QString* figure : {&b.qty, &b.rent, &b.deposit}) {
            lending::BorrowLine bad = b;
            *(figure == &b.qty ? &bad.qty : figure == &b.rent ? &bad.rent : &bad.deposit) = f.typed;
            const QString caption = figure == &b.qty ? QStringLiteral("数量")
                                    : figure == &b.rent ? QStringLiteral("每天租金")
                                                        : QStringLiteral("借货押金");
            EXPECT_EQ(lending::StageBorrowLine(bad, posting_test::W1, QStringLiteral("2025-03-05")).text(),
                      testing_support::RefusalOf(f, caption));
        }
        // Only the quantity is bad. The test sets up no return line itself, so the id 1 is a mere
        // placeholder: the text has to be turned down before the row matters.
        lending::ReturnLine r{f.typed, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("现金")};
        EXPECT_EQ(lending::ChangeReturnLine(1, r).text(), testing_support::RefusalOf(f, QStringLiteral("数量")));
        // The paid and deducted sums are valid zeros, which leaves the price as the one figure to
        // refuse.
        lending::Conversion c;
        c.handler = posting_test::STAFF;
        c.price = f.typed;
        c.paid = c.deducted = QStringLiteral("0");
        EXPECT_EQ(lending::ConvertBorrowToSale(c).outcome.text(), testing_support::RefusalOf(f, QStringLiteral("销售单价")));
        // A quote's price, a waybill's weight.
        double price = 0;
        // The caption comes from the caller and must turn up in the refusal. The number would come
        // back through the pointer, which is of no interest here.
        EXPECT_EQ(quotes::ReadPrice(f.typed, QStringLiteral("我方报价"), &price).text(),
                  testing_support::RefusalOf(f, QStringLiteral("我方报价")));
        waybills::Waybill w;
        // Names, addresses and phones are filled in so that a missing one cannot be the reason for
        // the refusal.
        w.sender = w.senderAddress = w.senderPhone = w.receiver = w.receiverAddress = w.receiverPhone = QStringLiteral("x");
        w.weight = f.typed;
        EXPECT_EQ(waybills::CheckWaybill(w).text(), testing_support::RefusalOf(f, QStringLiteral("重量")));
    }
    // Compared once, after all samples, so a difference here does not say which sample caused it;
    // the trace ends with the loop body.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(text("select ts_sl || '/' || ts_dj from jxc_tempspxf2 where id=?", {staged}), line);
}

// Figures that are no money, handed to the services that take numbers:
// NaN, infinity either way and a figure beyond the money range, each
// refused, nothing written.
TEST_F(TypedFiguresTest, FiguresBeyondTheMoneyRangeAreRefusedByEveryService) {
    // A saved receipt to audit, a line of the entry to save with.
    LineRecord good;
    // The purchase line cases copy this record and spoil one field, so the rest of it stays
    // acceptable.
    good.goods = posting_test::G1;
    good.v.dj = good.v.taxdj = good.v.je = good.v.zje = 5;
    // The entry number ties the two together: the line is stored under it and the header proposes
    // the same number.
    QString no = QStringLiteral("CJ25030510001");
    ASSERT_TRUE(StoreLine(QStringLiteral("CJ"), LineStore::Entry, good, nullptr, &no, QStringLiteral("2025-03-05")));
    ReceiptHeader h;
    h.proposedNo = no;
    h.date = QStringLiteral("2025-03-05");
    h.supplier = posting_test::GHS;
    h.warehouse = posting_test::W1;
    h.handler = posting_test::STAFF;
    const ReceiptSaveResult saved = SavePurchaseReceipt(h);
    ASSERT_TRUE(saved.outcome.ok()) << saved.outcome.text().toStdString();
    // A second line under the number, so that the "purchase receipt paid" case has something to
    // save and only its paid amount is left to refuse.
    ASSERT_TRUE(StoreLine(QStringLiteral("CJ"), LineStore::Entry, good, nullptr, &no, QStringLiteral("2025-03-05")));
    // Taken after the saved receipt and the second line, which are therefore part of the baseline.
    const QString before = written();
    // An audit could alter a header in place without changing the count of jxc_jhd, so the status
    // and j_sfje are compared as well.
    const QString receipts = text("select group_concat(j_sn || '/' || j_status || '/' || j_sfje) from jxc_jhd");

    using Write = std::function<Outcome(double)>;
    // Each entry pairs a trace label with a lambda of one shape, which lets services with
    // different parameters run through one loop. The lambdas capture by reference; good, h, no and
    // saved are declared earlier and outlive the array.
    const std::pair<const char*, Write> services[] = {
        {"purchase line quantity", [&](double v) {
             LineRecord r = good;
             r.v.sl = v;
             return StoreLine(QStringLiteral("CJ"), LineStore::Staging, r);
         }},
        {"purchase line price", [&](double v) {
             LineRecord r = good;
             r.v.dj = v;
             return StoreLine(QStringLiteral("CJ"), LineStore::Staging, r);
         }},
        {"purchase receipt paid", [&](double v) {
             ReceiptHeader x = h;
             // The second StoreLine was given &no after h had been filled, so the copy takes the
             // number as it stands now.
             x.proposedNo = no;
             x.paid = v;
             return SavePurchaseReceipt(x).outcome;
         }},
        {"purchase receipt audited with its paid amount",
         [&](double v) { return AuditConfirmedReceipt(saved.saved.id, {v, 0, {}, {}}); }},
        {"sales line", [&](double v) {
             SaleLineRecord r;
             r.goods = posting_test::G1;
             r.v.sl = v;
             return WriteSaleLine(SaleLineMode::AddStaged, r, 0, nullptr, {}, 0);
         }},
        {"sales order line", [&](double v) {
             SaleLineRecord r;
             r.goods = posting_test::G1;
             // A valid quantity, so that the price is what gets refused.
             r.v.sl = 1;
             r.v.dj = v;
             return WriteOrderLine(SaleLineMode::AddStaged, r, 0, 0);
         }},
        {"customer return line", [&](double v) {
             SaleLineRecord r;
             r.goods = posting_test::G1;
             r.v.sl = v;
             return WriteReturnLine(SaleLineMode::AddStaged, r, 0, 0);
         }},
        {"transfer line", [&](double v) {
             stock::StockLineValues l;
             l.goods = posting_test::G1;
             // Both quantities get the figure, so neither is left as a valid one beside it.
             l.qty = l.baseQty = v;
             return stock::StageStockLine(QStringLiteral("DB"), l);
         }},
        {"loss line price", [&](double v) {
             stock::StockLineValues l;
             l.goods = posting_test::G1;
             l.qty = l.baseQty = 1;
             l.price = v;
             return stock::UpdateStockLine(QStringLiteral("BS"), LineStore::Entry, 1, l);
         }},
        {"split part", [&](double v) {
             stock::SplitBundleLine l;
             l.goods = posting_test::G1;
             l.qty = v;
             // LineRefusal returns a text, empty when the line is acceptable. It is wrapped as an
             // Outcome so the loop can judge it like the others; an accepted figure becomes done()
             // and fails the kind check. The average cost and selling price cases do the same.
             const QString refusal = stock::LineRefusal(QStringLiteral("CF"), l);
             return refusal.isEmpty() ? Outcome::done() : Outcome::refused(refusal);
         }},
        {"split quantity", [&](double v) {
             // The call takes a pointer to the entry number, so every round starts from a fresh
             // copy.
             QString entry = QStringLiteral("CF25030510001");
             return stock::FollowSplitQuantity(&entry, QStringLiteral("2025-03-05"), 1, v);
         }},
        {"stocktake count", [&](double v) {
             return stock::StagePickedBatch(posting_test::W1, {posting_test::G1, QStringLiteral("B1"), QStringLiteral("2026-01"), {}}, v);
         }},
        {"stocktake line", [&](double v) { return stock::ChangeLineCount(1, v, false); }},
        {"opening stock", [&](double v) {
             stock::OpeningBatch b;
             b.goods = posting_test::G1;
             b.warehouse = posting_test::W1;
             b.prodDate = QStringLiteral("2025-01-01");
             b.qty = v;
             b.cost = 5;
             return stock::AddOpeningBatch(b);
         }},
        {"goods receipt quantity",
         [&](double v) { return StageSourceLine(GoodsReceiptStep(), 1, v, QStringLiteral("2025-03-05")); }},
        {"clinic drug line", [&](double v) { return clinic::SaveDrugLine({0, QStringLiteral("GH1"), posting_test::G1, v, 1}); }},
        {"walk-in line", [&](double v) { return clinic::SaveWalkInLine({0, QStringLiteral("MZ1"), posting_test::G1, 5, v}); }},
        {"clinic top-up", [&](double v) { return clinic::TopUp(QStringLiteral("100001"), v, QStringLiteral("100001")); }},
        {"clinic balance refund",
         [&](double v) { return clinic::RefundBalance(QStringLiteral("100001"), v, QStringLiteral("100001")); }},
        {"clinic charge", [&](double v) { return clinic::ChargeVisit(QStringLiteral("GH1"), QStringLiteral("100001"), v); }},
        {"clinic registration fee", [&](double v) {
             clinic::RegistrationInput in;
             // Name and phone are filled in to leave the fee as the figure in question.
             in.name = QStringLiteral("王五");
             in.phone = QStringLiteral("13800000000");
             in.fee = v;
             return clinic::Register(in);
         }},
        {"clinic item price", [&](double v) {
             clinic::ExamItem item;
             item.name = QStringLiteral("血常规");
             item.price = v;
             return clinic::SaveExamItem(item);
         }},
        {"till cash in", [&](double v) { return till::SaveCashMove(till::CashMove::In, v).outcome; }},
        {"average cost", [&](double v) {
             const QString refusal = stock::SetAverageCost(posting_test::G1, posting_test::W1, v);
             return refusal.isEmpty() ? Outcome::done() : Outcome::refused(refusal);
         }},
        {"selling price", [&](double v) {
             stock::SellingTerms t;
             t.salePrice = v;
             const QString refusal = stock::SaveSellingTerms(posting_test::G1, t);
             return refusal.isEmpty() ? Outcome::done() : Outcome::refused(refusal);
         }},
    };
    // Each service meets five figures. NaN compares false with everything, so a test like v < low
    // || v > high lets it through; it needs a check of its own. 1e12 and -1e12 are finite and can
    // only be caught by the range.
    for (const auto& [what, write] : services)
        for (const double v : {std::nan(""), kInf, -kInf, 1e12, -1e12}) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(v));
            const Outcome o = write(v);
            // The kind is checked apart from the wording, so an outcome of another kind does not
            // pass on its text. Below, v < 0 is false for NaN, so the wording about negatives is
            // accepted for -infinity and -1e12 alone.
            EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << o.text().toStdString();
            // Refused for the figure (a price below zero may meet its own
            // refusal first), never for something else.
            EXPECT_TRUE(o.text().contains(QStringLiteral("不是有效的数字")) ||
                        o.text().contains(QStringLiteral("超出允许的范围")) ||
                        (v < 0 && o.text().contains(QStringLiteral("不能为负数"))))
                << o.text().toStdString();
        }
    EXPECT_EQ(written(), before);
    EXPECT_EQ(text("select group_concat(j_sn || '/' || j_status || '/' || j_sfje) from jxc_jhd"), receipts);
}
