// Fixture of the shared-services tests: a fresh database, the operator
// context reset and the built-in administrator logged in, the clock fixed.
#pragma once

#include "services/core/comm.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "support/fixtures.h"

class ServicesTest : public testing_support::OperatorFixture {
protected:
    static db::SqlConnection* conn() { return MainDb(); }
    static int exec(const QString& sql, const QVariantList& p = {}) { return testing_support::exec(sql, p); }
    static QString scalar(const QString& sql, const QVariantList& p = {}) { return testing_support::scalar(sql, p); }
};
