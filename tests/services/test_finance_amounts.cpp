// Every money service of the finance windows refuses an amount that is not a
// number, infinite or beyond the largest amount a stored figure keeps, before
// it writes anything, whoever calls it; the same calls with a plain amount
// save.
#include "services/finance/accounts.h"
#include "services/finance/arap.h"
#include "services/finance/assets.h"
#include "services/finance/expenses.h"
#include "services/finance/invoices.h"
#include "services/finance/journal.h"
#include "test_posting_fixture.h"

#include <functional>
#include <limits>

using namespace posting_test;
using namespace finance;

namespace {

// The fixture posts one sale on credit before the test body, so the settling and invoice calls
// have an existing document to work on. The sale's number, XS25030510001, is repeated in those
// calls and must stay the same in all of them.
class FinanceAmountsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("False");
        openStock();
        // 10 pieces at 10 make 100, and 30 is received, so 70 stays open on the customer's account
        // for the settling calls.
        saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
        // A fatal assertion in SetUp keeps the test body from running, so a failed posting is
        // reported here and not as many refused calls later.
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    }
    // Text that is no number, or a null value, converts to 0. The test relies on this to notice a
    // row that was not created.
    static qint64 idWhere(const char* sql, const QVariantList& p) { return val(QString::fromUtf8(sql), p).toLongLong(); }
};

}  // namespace

// The test has three stages: it creates the rows to be changed, sends each bad amount to each
// service and compares the database with its earlier state, then sends the largest allowed amount.
// The last stage writes, so it has to come after the comparison.
TEST_F(FinanceAmountsTest, EveryMoneyServiceRefusesAmountsOutOfRange) {
    // What the changing calls change: a pending receipt, voucher, expense,
    // own invoice, an account and the sale's invoice row.
    ArApDocInput receipt{0, KH, QStringLiteral("2025-03-05"), 10, 0, STAFF, QStringLiteral("现金"), {}};
    // The id 0 in the input asks for a new document. The changing call below sends the same input
    // with the id returned here.
    const qint64 receiptId = SaveArApDocument(ArApSide::Receivable, ArApDocKind::Money, receipt).id;
    const VoucherEntry voucher{QStringLiteral("现金"), QStringLiteral("默认员工"), {}, QStringLiteral("2025-03-05"), 10};
    const QString voucherNo = AddVoucher(VoucherKind::Receipt, voucher).number;
    const qint64 voucherId = idWhere("select id from jxc_xjyh where gl_djh=?", {voucherNo});
    const ExpenseEntry expense{QStringLiteral("费用"), STAFF, QStringLiteral("100002"), QStringLiteral("现金"),
                               QStringLiteral("2025-03-05"), {}, 10};
    const QString expenseNo = AddExpense(ExpenseKind::Expense, expense).number;
    const qint64 expenseId = idWhere("select id from jxc_yyfy where gl_djh=?", {expenseNo});
    const OwnInvoice own{KH, QStringLiteral("普通客户"), QStringLiteral("2025-03-05"), QStringLiteral("NO1"), STAFF, {}, 10};
    const QString ownNo = AddOwnInvoice(InvoiceSide::Sales, own).number;
    const qint64 ownId = idWhere("select id from jxc_fpdjb where gl_djh=?", {ownNo});
    // This row was left by the sale in SetUp; nothing in the test body adds it.
    const qint64 saleInvoiceId = idWhere("select id from jxc_fpdjb where gl_djh='XS25030510001'", {});
    // The account has to exist before the services run: the transfer names it as its target, and
    // two other calls change it by its id.
    ASSERT_TRUE(AddAccount({QStringLiteral("银行"), QStringLiteral("农行帐号"), {}, 0, QStringLiteral("2025-03-01")}));
    const qint64 accountId = idWhere("select id from jxc_yhzh where yh_name='农行帐号'", {});
    // One id of 0 makes the whole product 0, so this single check stops the test if one of the six
    // rows is missing. Without it, a changing call could be refused for its missing row instead of
    // its amount.
    ASSERT_GT(receiptId * voucherId * expenseId * ownId * saleInvoiceId * accountId, 0);

    // Each entry wraps one service call so that the amount is its only variable. The other inputs
    // are fixed, and the last loop shows that they are acceptable for the services it runs.
    struct Service {
        const char* what;
        std::function<Outcome(double)> call;
    };
    // The entries that capture by reference use the inputs and ids above, so the table must not
    // outlive this test body.
    const Service services[] = {
        {"entry", [](double v) {
             return SaveArApDocument(ArApSide::Payable, ArApDocKind::Entry,
                                     {0, GHS, QStringLiteral("2025-03-05"), v, 0, STAFF, {}, {}})
                 .outcome;
         }},
        {"receipt", [](double v) {
             return SaveArApDocument(ArApSide::Receivable, ArApDocKind::Money,
                                     {0, KH, QStringLiteral("2025-03-05"), v, 0, STAFF, QStringLiteral("现金"), {}})
                 .outcome;
         }},
        {"receipt's rounding-off", [](double v) {
             // The amount stays at a valid 10 and the tested value goes into the next field, so a
             // refusal can only come from that second figure.
             return SaveArApDocument(ArApSide::Receivable, ArApDocKind::Money,
                                     {0, KH, QStringLiteral("2025-03-05"), 10, v, STAFF, QStringLiteral("现金"), {}})
                 .outcome;
         }},
        {"receipt changed", [&](double v) {
             ArApDocInput in = receipt;
             in.id = receiptId;
             in.amount = v;
             return SaveArApDocument(ArApSide::Receivable, ArApDocKind::Money, in).outcome;
         }},
        {"payment", [](double v) {
             return SaveArApDocument(ArApSide::Payable, ArApDocKind::Money,
                                     {0, GHS, QStringLiteral("2025-03-05"), v, 0, STAFF, QStringLiteral("现金"), {}})
                 .outcome;
         }},
        {"settle", [](double v) {
             return SettleDocument(ArApSide::Receivable, {QStringLiteral("XS25030510001"), v, STAFF, QStringLiteral("现金"),
                                                          QStringLiteral("2025-03-05"), {}})
                 .outcome;
         }},
        {"settle's figure seen", [](double v) {
             // The payment itself is a plain 10; only the owed figure passed along with it varies.
             SettleInput in{QStringLiteral("XS25030510001"), 10, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}};
             in.owedSeen = v;
             return SettleDocument(ArApSide::Receivable, in).outcome;
         }},
        {"voucher", [&](double v) {
             // Working on a copy keeps the shared voucher at 10, so no call sees the amount of an
             // earlier one.
             VoucherEntry e = voucher;
             e.amount = v;
             return AddVoucher(VoucherKind::Payment, e).outcome;
         }},
        {"voucher changed", [&](double v) {
             VoucherEntry e = voucher;
             e.amount = v;
             return ModifyVoucher(voucherId, VoucherKind::Receipt, e);
         }},
        {"transfer", [](double v) {
             return AddTransfer({QStringLiteral("现金"), QStringLiteral("农行帐号"), QStringLiteral("默认员工"), {},
                                 QStringLiteral("2025-03-05"), v})
                 .outcome;
         }},
        {"expense", [&](double v) {
             ExpenseEntry e = expense;
             e.amount = v;
             return AddExpense(ExpenseKind::Income, e).outcome;
         }},
        {"expense changed", [&](double v) {
             ExpenseEntry e = expense;
             e.amount = v;
             return ModifyExpense(expenseId, ExpenseKind::Expense, e);
         }},
        {"own invoice", [&](double v) {
             OwnInvoice e = own;
             e.amount = v;
             return AddOwnInvoice(InvoiceSide::Sales, e).outcome;
         }},
        {"own invoice changed", [&](double v) {
             OwnInvoice e = own;
             e.amount = v;
             return ModifyOwnInvoice(InvoiceSide::Sales, ownId, e);
         }},
        {"invoice registered", [&](double v) {
             return RegisterInvoice(InvoiceSide::Sales, saleInvoiceId, QStringLiteral("XS25030510001"),
                                    {QStringLiteral("FP1"), QStringLiteral("2025-03-05"), STAFF, {}, {}, v});
         }},
        {"account", [](double v) {
             return AddAccount({QStringLiteral("信用社"), QStringLiteral("信用社帐号"), {}, v, QStringLiteral("2025-03-01")});
         }},
        {"account changed", [&](double v) {
             return ModifyAccount(accountId, {QStringLiteral("银行"), QStringLiteral("农行帐号"), {}, v, {}}, true);
         }},
        {"opening amount", [&](double v) { return SetOpeningAmount(accountId, v); }},
        {"asset movement", [](double v) {
             AssetMovement m;
             m.number = QStringLiteral("ZC001");
             m.name = QStringLiteral("冷藏柜");
             m.handler = QStringLiteral("默认员工");
             m.date = QStringLiteral("2025-03-05");
             m.amount = v;
             return SaveAssetMovement(0, m);
         }},
    };
    // NaN compares false with every number, so a check for too large an amount alone would let it
    // through. Hence it is tried apart from the infinities.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const QString notANumber = QStringLiteral("金额不是有效的数字，不能保存！");
    const QString tooLarge = QStringLiteral("金额超出允许的范围，不能保存！");
    // Both signs are covered, and the finite values expect a different message from the others.
    // 1e9 is the tightest case: it lies just 0.01 above the accepted 999999999.99.
    const struct {
        double amount;
        QString said;
    } amounts[] = {{nan, notANumber}, {inf, notANumber}, {-inf, notANumber}, {1e300, tooLarge}, {-1e12, tooLarge},
                   {1e9, tooLarge}};
    // Taken after the preparation, so the rows created above belong to the expected state.
    const auto before = snapshot();
    for (const Service& s : services) {
        SCOPED_TRACE(s.what);
        for (const auto& a : amounts) {
            const Outcome o = s.call(a.amount);
            // The kind is checked besides the text, so a call that fails in another way does not
            // pass as a refusal.
            EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << a.amount;
            EXPECT_EQ(o.text(), a.said) << a.amount;
        }
    }
    // One comparison covers all 19 services with 6 amounts each. A failure here shows that
    // something was written, but not by which call.
    EXPECT_EQ(snapshot(), before);
    // The largest amount itself is taken (a transfer of it is more than the
    // cash holds, and no document owes it).
    for (const Service& s : services) {
        SCOPED_TRACE(s.what);
        const QString what = QString::fromUtf8(s.what);
        if (what == QLatin1String("transfer") || what == QLatin1String("settle's figure seen")) continue;
        // Each service runs once, in table order, on the data left by those before it. The
        // settling call is expected to succeed although the sale was posted with only 70 open.
        const Outcome o = s.call(999999999.99);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
    }
}
