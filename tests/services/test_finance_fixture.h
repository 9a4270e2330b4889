// Fixture of the finance services' tests: the services' fixture with a few
// helpers that book journal rows through the vouchers' own routines and read
// balances back.
#pragma once

#include "services/finance/journal.h"
#include "test_services_fixture.h"

#include <QMap>

class FinanceTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        LoadSystemSettings();  // the seeded settings: no audit at save
    }
    // An audited receipt (amount > 0) or payment (amount < 0) of the account
    // dated `date`; its number.
    static QString book(const QString& account, const QString& date, double amount) {
        const finance::VoucherKind k = amount >= 0 ? finance::VoucherKind::Receipt : finance::VoucherKind::Payment;
        const finance::VoucherSave s =
            finance::AddVoucher(k, {account, QStringLiteral("张三"), QString(), date, amount >= 0 ? amount : -amount});
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        EXPECT_TRUE(finance::AuditVoucherNumber(s.number).ok());
        return s.number;
    }
    // The running balances of the account's audited rows by number, and of
    // its opening row under "期初".
    static QMap<QString, double> balances(const QString& account) {
        QMap<QString, double> m;
        const db::ResultSet r = testing_support::rows(
            QStringLiteral("select gl_djh, xj_dlx, xj_ljje from jxc_xjyh where xj_kmmc=? and xj_chk='1' order by id"),
            {account});
        for (const db::Row& row : r.rows) {
            const QString no = row.value(0).toString();
            m[no.isEmpty() ? QStringLiteral("期初") : no] = row.value(2).toDouble();
        }
        return m;
    }
    // Every row of jxc_xjyh as text, to compare before and after a refusal.
    static QStringList journalSnapshot() {
        QStringList l;
        for (const db::Row& row : testing_support::rows(QStringLiteral("select * from jxc_xjyh order by id")).rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            l << cells.join(QLatin1Char('|'));
        }
        return l;
    }
};
