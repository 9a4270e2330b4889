// Numbers that must never be issued twice, and a transaction whose commit
// fails: it must not stay open on the connection.
#include "test_services_fixture.h"

namespace {

using ReviewServices = ServicesTest;

bool goodsCodeHeld(const QString& code) {
    return !MainDb()->select(QStringLiteral("select 1 from jxc_goods where g_sn = ?"), {code}).rows.isEmpty();
}

}  // namespace

// A 7-digit class has room for nine codes of its own ("10001001" ...
// "10001009"); the tenth, "10001010", no longer begins with the class code,
// and a class code of 10 characters always starts over at its first 7
// characters. Neither may hand out a code some goods already carries.
TEST_F(ReviewServices, GoodsCodeIsNeverOneAlreadyStored) {
    struct Case {
        const char* cls;
        QStringList goods;
    } cases[] = {
        {"1000100",
         {"10001001", "10001002", "10001003", "10001004", "10001005", "10001006", "10001007", "10001008", "10001009",
          "10001010"}},
        {"1000100100", {"10001001"}},
        {"1000100100", {"10001001", "10001002"}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("delete from jxc_goods where g_sn <> '00000000'"));
        for (const QString& g : c.goods) exec(QStringLiteral("insert into jxc_goods (g_sn, g_name) values (?, 'x')"), {g});
        // Issue a few in a row, storing each, as the goods editor does.
        for (int i = 0; i < 3; ++i) {
            const QString code = NextGoodsCode(QString::fromLatin1(c.cls));
            EXPECT_EQ(code.size(), 8) << c.cls << " " << code.toStdString();
            EXPECT_FALSE(goodsCodeHeld(code)) << c.cls << " " << code.toStdString();
            exec(QStringLiteral("insert into jxc_goods (g_sn, g_name) values (?, 'x')"), {code});
        }
    }
}

// After the serial 99999 of a day a six-digit serial sorts below the
// five-digit ones, so the text maximum stops advancing: the routine must not
// hand out the same number twice (it refuses instead).
TEST_F(ReviewServices, DocumentNumberAfterLastSerialIsNeverRepeated) {
    exec(QStringLiteral("delete from jxc_lsxsd"));
    exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values ('XS25030599998', 'a')"));
    QStringList issued;
    for (int i = 0; i < 3; ++i) {
        QString no;
        try {
            no = NextDocNoForDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                                  QStringLiteral("2025-03-05"));
        } catch (const db::Error&) {
            break;  // refusing is sound; repeating is not
        }
        EXPECT_FALSE(issued.contains(no)) << no.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh = ?"), {no}), QStringLiteral("0"))
            << no.toStdString();
        issued << no;
        exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values (?, 'a')"), {no});
    }
    EXPECT_EQ(issued.value(0), QStringLiteral("XS25030599999"));
}

// A commit the engine refuses (here a deferred foreign key) must leave the
// transaction rolled back, not open behind the back of the next caller.
TEST_F(ReviewServices, FailedCommitDoesNotLeaveTheTransactionOpen) {
    db::SqlConnection* c = conn();
    c->exec(QStringLiteral("create table rv_parent (id integer primary key)"), {});
    c->exec(QStringLiteral("create table rv_child (id integer primary key, pid integer references rv_parent(id) "
                           "deferrable initially deferred)"),
            {});
    c->exec(QStringLiteral("PRAGMA foreign_keys=ON"), {});
    {
        db::Transaction t(c);
        c->exec(QStringLiteral("insert into rv_child (pid) values (5)"), {});
        EXPECT_THROW(t.commit(), db::Error);
    }
    EXPECT_EQ(c->depth(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rv_child")), QStringLiteral("0"));
    c->exec(QStringLiteral("PRAGMA foreign_keys=OFF"), {});
    // The connection takes a new transaction and its work is kept.
    {
        db::Transaction t(c);
        c->exec(QStringLiteral("insert into rv_parent (id) values (1)"), {});
        t.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rv_parent")), QStringLiteral("1"));
}

// After the serial 999 a child code gets a 4-digit serial ("10001000"),
// which the 3-digit maximum no longer sees; the same holds for a top-level
// code after "9999". The next class must not get the same code again.
TEST_F(ReviewServices, GoodsClassCodeIsNeverOneAlreadyStored) {
    // Seed: root key 1, class key 2 with code "1000".
    exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key, gc_sn) values ('a', 2, 3, '1000999')"));
    exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key, gc_sn) values ('b', 1, 4, '9999')"));
    int key = 10;
    for (const char* parent : {"2", "1"}) {
        QStringList issued;
        for (int i = 0; i < 3; ++i, ++key) {
            exec(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_key) values ('n', ?, ?)"),
                 {QString::fromLatin1(parent), key});
            const QString code = NextGoodsClassCode(QString::number(key));
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_goodsclass where gc_sn = ?"), {code}),
                      QStringLiteral("0"))
                << parent << " " << code.toStdString();
            exec(QStringLiteral("update jxc_goodsclass set gc_sn = ? where gc_key = ?"), {code, key});
            issued << code;
        }
        if (QLatin1String(parent) == QLatin1String("2")) EXPECT_EQ(issued.value(0), QStringLiteral("10001000"));
        else EXPECT_EQ(issued.value(0), QStringLiteral("10000"));
    }
}

// With warehouse binding on, an operator without a code is bound to no
// warehouse: an empty code is found "inside" every list of codes.
TEST_F(ReviewServices, OperatorWithoutCodeIsBoundToNoWarehouse) {
    exec(QStringLiteral("insert into jxc_role (r_sn, r_name, qtcz) values ('100077', 'r', '111111111111111111111')"));
    exec(QStringLiteral("update jxc_ckxx set ck_asn = '100001,'"));
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100077");
    CurrentOperatorCode = QStringLiteral("100001");
    EXPECT_TRUE(HasPermission(QStringLiteral("qtcz"), 3));
    CurrentOperatorCode = QStringLiteral("100002");
    EXPECT_FALSE(HasPermission(QStringLiteral("qtcz"), 3));
    CurrentOperatorCode.clear();
    EXPECT_FALSE(HasPermission(QStringLiteral("qtcz"), 3));
}

// A short number of the day (a hand-typed one, say) can sort above every
// full number in text order; it must not send the serial back to 10001.
TEST_F(ReviewServices, ShortNumberOfTheDayDoesNotRestartTheSerial) {
    exec(QStringLiteral("delete from jxc_lsxsd"));
    for (const char* n : {"XS25030510004", "XS2503059", "XS250305A"})
        exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values (?, 'a')"), {QString::fromLatin1(n)});
    EXPECT_EQ(NextDocNoForDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                               QStringLiteral("2025-03-05")),
              QStringLiteral("XS25030510005"));
    // Terminal lines count the same way.
    exec(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XS25030510009')"));
    exec(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XS25030599')"));
    EXPECT_EQ(NextDocNoForDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                               QStringLiteral("2025-03-05")),
              QStringLiteral("XS25030510010"));
}
