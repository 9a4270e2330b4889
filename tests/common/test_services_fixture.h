// Fixture of the shared-services tests: a fresh database, the operator
// context reset and the built-in administrator logged in, the clock fixed.
#pragma once

#include "common/comm.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "support/harness.h"

#include <QDateTime>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Wraps each test between a SetUp that extends the base fixture and a TearDown that unwinds in
// reverse order, the base going last. The helpers fetch MainDb() on every call and keep no
// connection of their own.
class ServicesTest : public testing_support::DbFixture {
protected:
    void SetUp() override {
        testing_support::DbFixture::SetUp();
        ClearOperatorContext();
        ForgetSchemaCache();
        CurrentOperatorName = QStringLiteral("admin");
        CurrentOperatorCode = QStringLiteral("100001");
        CurrentRoleCode = QStringLiteral("100001");
        // Given no time zone, QDateTime reads this as local time, 09:30 on 5 March 2025.
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 30, 0)));
    }
    void TearDown() override {
        os::Clock::release();
        ClearOperatorContext();
        testing_support::DbFixture::TearDown();
    }
    static db::SqlConnection* conn() { return MainDb(); }
    static int exec(const QString& sql, const QVariantList& p = {}) { return MainDb()->exec(sql, p); }
    static QString scalar(const QString& sql, const QVariantList& p = {}) {
        const db::ResultSet rs = MainDb()->select(sql, p);
        // The tests run left to right, so front() is never called on an empty list. A max() over
        // an empty table yields one row holding NULL, which the last test turns into a null
        // QString, just like no row.
        if (rs.rows.isEmpty() || rs.rows.front().isEmpty() || rs.rows.front().front().isNull()) return {};
        return rs.rows.front().front().toString();
    }
};
