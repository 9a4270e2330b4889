// Combo boxes with a code behind each name: the fillers of the recurring
// lists, the order of their all-entries items and the warehouse restriction.
#include "forms/combos.h"
#include "services/core/context.h"
#include "support/fixtures.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using Lookups = testing_support::OperatorFixture;

// Local shorthand that makes the bound parameters optional, so plain setup statements need only
// their SQL text.
int exec(const QString& sql, const QVariantList& p = {}) { return testing_support::exec(sql, p); }

// Reads the captions in list order, blank and all-entries items included, so one comparison checks
// content and position together.
QStringList texts(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
// Same walk for the codes behind the names. It asks GetComboItemCode for each index and stays
// below count(), because that function throws for an index outside the list.
QStringList codes(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << GetComboItemCode(&c, i);
    return out;
}

}  // namespace

// One combo is refilled by each filler in turn, so each expected list also proves that the items
// of the previous fill are gone.
TEST_F(Lookups, CodedCombos) {
    // The trailing comma belongs to the stored list of operator codes: '100002,' assigns this
    // second warehouse to operator 100002, which the restricted fills below depend on.
    exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号库', '100002,')"));
    QComboBox cb;
    FillWarehouseCombo(&cb, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), {}, QStringLiteral("所有仓库"));
    // The all-entries item carries the code -1 and stands before the rows.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("-1"), QStringLiteral("100001"), QStringLiteral("100002")}));
    FillWarehouseCombo(&cb, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id desc"), {}, QStringLiteral("全部"));
    // Descending id puts the warehouse inserted last in front. This call, with its other caption,
    // gets no -1 item.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100002"), QStringLiteral("100001")}));

    // The operator's own warehouses, all-item last only with a condition and a caption.
    CurrentOperatorCode = QStringLiteral("100002");
    // OperatorWarehouseWhere() is evaluated here, so CurrentOperatorCode has to be set before the
    // call. Only the warehouse whose ck_asn holds 100002 remains, and the all-entries item follows
    // it.
    FillCodedComboWhere(&cb, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                        QStringLiteral("id"), OperatorWarehouseWhere(), QStringLiteral("所有"));
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100002"), QStringLiteral("-1")}));
    FillCodedComboWhere(&cb, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                        QStringLiteral("id"), {}, QStringLiteral("所有"));
    // With an empty condition the caption is ignored: both warehouses appear and no -1 item is
    // added.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100001"), QStringLiteral("100002")}));
    FillCodedComboWhereAllFirst(&cb, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                                QStringLiteral("id"), OperatorWarehouseWhere(), QStringLiteral("所有"));
    // Same condition and caption as two fills earlier, but this variant puts -1 at index 0. Code
    // that relies on a fixed index must know which variant filled the combo.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("-1"), QStringLiteral("100002")}));
    FillCodedCombo(&cb, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                   QStringLiteral("kt_sn"), QString());
    EXPECT_EQ(cb.count(), 6);
    // The empty caption adds no extra item, so the index counts table rows from zero and 1003 is
    // the fourth of the six.
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("1003")), 3);
    // An index of -1, which Qt reports when nothing is selected, throws instead of giving an empty
    // code, so callers must check the selection first.
    EXPECT_THROW(GetComboItemCode(&cb, -1), std::out_of_range);
    // The order argument may be a column with a direction, such as "id desc" above, but text
    // carrying a second statement is refused with db::Error.
    EXPECT_THROW(FillCodedCombo(&cb, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                                QStringLiteral("kt_sn; delete from jxc_khtype"), QString()),
                 db::Error);

    // With "1" two extra items come before the two units: a blank one, then the caption for adding
    // a unit.
    FillComboFromTable(&cb, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id"),
                       QStringLiteral("1"), QStringLiteral("增加新单位..."));
    EXPECT_EQ(texts(cb), (QStringList{QString(), QStringLiteral("增加新单位..."), QStringLiteral("盒"), QStringLiteral("袋")}));
    // Same arguments, but here the adding item comes first and the blank second, so the two
    // fillers are not interchangeable where an index is tested.
    FillCxComboFromTable(&cb, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id"),
                         QStringLiteral("1"), QStringLiteral("增加新单位..."));
    EXPECT_EQ(texts(cb), (QStringList{QStringLiteral("增加新单位..."), QString(), QStringLiteral("盒"), QStringLiteral("袋")}));
    // With "0" and no caption only the two table rows are left.
    FillComboFromTable(&cb, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id"),
                       QStringLiteral("0"), QString());
    EXPECT_EQ(cb.count(), 2);

    FillSettlementCombo(&cb, QStringLiteral("xs"));
    EXPECT_EQ(texts(cb), (QStringList{QStringLiteral("按实付款结算"), QStringLiteral("余款记入应收帐")}));
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// Operators, staff and salespeople with and without the warehouse restriction.
TEST_F(Lookups, StaffCombosUnderWarehouseRestriction) {
    // This operator and the next differ in a_jyt: 0 keeps op2 in the lists below, 1 keeps "off"
    // out of them.
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt) values ('100002', 'op2', '100002', 0)"));
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt) values ('100003', 'off', '100002', 1)"));
    exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号库', '100002,')"));
    // The three staff rows each fail or pass for one reason: B has u_xs set and is kept, C has
    // u_xs 0, and D has u_xs set but also u_jy 1.
    exec(QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs, u_jy, ck_sn) values ('100002', 'B', 1, 0, '100002')"));
    exec(QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs, u_jy, ck_sn) values ('100003', 'C', 0, 0, '100001')"));
    exec(QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs, u_jy, ck_sn) values ('100004', 'D', 1, 1, '-1')"));
    QComboBox cb;

    FillOperatorCombo(&cb, QStringLiteral("所有"));
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("-1"), QStringLiteral("100001"), QStringLiteral("100002")}));
    FillEmployeeCombo(&cb, QStringLiteral("u_xs"), QStringLiteral("所有"));
    // C drops out because the u_xs column is asked for, D because of u_jy; 100001 was in the table
    // already.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("-1"), QStringLiteral("100001"), QStringLiteral("100002")}));

    // op2 of another role with cs_shtc on: himself only; staff of his warehouse or of none; no all-item.
    CurrentOperatorName = QStringLiteral("op2");
    // The fillers take the operator, role and cs_shtc from these globals when called, so they are
    // set before the next fill.
    CurrentOperatorCode = QStringLiteral("100002");
    CurrentRoleCode = QStringLiteral("100002");
    cs_shtc = QStringLiteral("True");
    FillOperatorCombo(&cb, QStringLiteral("所有"));
    EXPECT_EQ(codes(cb), QStringList{QStringLiteral("100002")});
    FillEmployeeCombo(&cb, QString(), QStringLiteral("所有"));
    // No flag column is given, so C is not excluded for u_xs; it is missing because its warehouse
    // is 100001 while op2 has 100002.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100001"), QStringLiteral("100002")}));
    cs_shtc = QStringLiteral("False");
    FillOperatorCombo(&cb, QStringLiteral("所有"));
    // Switching cs_shtc off brings back the other operator, but still no -1 item, unlike the first
    // fill under the fixture's operator.
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100001"), QStringLiteral("100002")}));
    // The flag argument must be a plain column name; an expression in its place raises db::Error.
    EXPECT_THROW(FillEmployeeCombo(&cb, QStringLiteral("u_xs) or (1"), QString()), db::Error);

    // The customer's own salespeople first, the all-item last, the first selected.
    exec(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_usn) values ('K9', 'k9', '100002,')"));
    FillSalesmanCombo(&cb, QStringLiteral("K9"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("所有"));
    EXPECT_EQ(codes(cb), (QStringList{QStringLiteral("100002"), QStringLiteral("100001"), QStringLiteral("-1")}));
    EXPECT_EQ(cb.currentIndex(), 0);
}

// A customer list larger than a combo loads: the first rows only, the rest
// found in the database as the user types or when a code is asked for.
TEST_F(Lookups, CombosOverLargeTablesSearchAsTyped) {
    // Codes are padded to five digits so that their text order equals the numeric order, C00001 to
    // C03000. The names are not padded, which the search below makes use of.
    exec(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 3000) "
                        "insert into jxc_khxx (kh_sn, kh_name, kh_forbid) select 'C' || printf('%05d', x), "
                        "'顾客' || x, 0 from n"));
    QComboBox cb;
    cb.show();
    FillCodedComboWhereAllFirst(&cb, QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_sn"),
                                QStringLiteral("kh_sn"), {{QStringLiteral("kh_forbid"), QStringLiteral("="), 0}},
                                QStringLiteral("所有顾客"));
    EXPECT_LE(cb.count(), 60) << "not the whole table";
    EXPECT_EQ(GetComboItemCode(&cb, 0), kAllEntriesCode);
    // Index 0 is the all-entries item and index 1 a customer already in the table whose code sorts
    // before C00001.
    EXPECT_EQ(GetComboItemCode(&cb, 2), QStringLiteral("C00001"));
    EXPECT_TRUE(cb.isEditable());

    // A code far down the table is found and brought in, once.
    const int at = FindComboItemByCode(&cb, QStringLiteral("C02999"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(cb.itemText(at), QStringLiteral("顾客2999"));
    // The second lookup must return the same index; a different one would mean the row had been
    // added twice.
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("C02999")), at);
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("C99999")), -1);
    // Quotes in a code are compared as ordinary text, so this matches no customer and gives -1.
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("x' or '1'='1")), -1);

    // Typing asks the database for the names holding the text.
    cb.setFocus();
    // QLineEdit::setText does not emit textEdited, whereas a key click does. The last digit is
    // therefore typed as a real key, making the searched text 顾客271.
    cb.lineEdit()->setText(QStringLiteral("顾客27"));
    QTest::keyClicks(cb.lineEdit(), QStringLiteral("1"));
    // Keeps the event loop running so that a search started with a delay can finish before the
    // list is read.
    QTest::qWait(400);
    QStringList names;
    for (int i = 1; i < cb.count(); ++i) names << cb.itemText(i);
    // Of the numbers 1 to 3000 only 271 and 2710 to 2719 directly follow 顾客 with 271. A name like
    // 顾客1271 does not hold the typed text.
    EXPECT_EQ(names, (QStringList{QStringLiteral("顾客271"), QStringLiteral("顾客2710"), QStringLiteral("顾客2711"),
                                  QStringLiteral("顾客2712"), QStringLiteral("顾客2713"), QStringLiteral("顾客2714"),
                                  QStringLiteral("顾客2715"), QStringLiteral("顾客2716"), QStringLiteral("顾客2717"),
                                  QStringLiteral("顾客2718"), QStringLiteral("顾客2719")}));
    EXPECT_EQ(cb.currentText(), QStringLiteral("顾客271")) << "what was typed stays";
    EXPECT_EQ(GetComboItemCode(&cb, 0), kAllEntriesCode) << "the all-entries item stays first";
    // Index 0 is the all-entries item, 1 is 顾客271, 2 is 顾客2710, and so 顾客2715 is at 7.
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("C02715")), 7) << "the code index follows the new items";

    // Filled again from a small table, the combo loads it whole and is a
    // plain list again.
    FillCodedCombo(&cb, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                   QStringLiteral("kt_sn"), QString());
    EXPECT_EQ(cb.count(), 6);
    EXPECT_FALSE(cb.isEditable());
    // The refill must also drop the link to the customer table, or this code would still be
    // fetched from there.
    EXPECT_EQ(FindComboItemByCode(&cb, QStringLiteral("C02999")), -1);
}
