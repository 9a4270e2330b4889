// Fixture of the administration form tests: the shell fixture logged in as
// the built-in administrator, and the create-once forms released after each
// test (they hold grids bound to the data module of the test).
#pragma once

#include "shell/admin/admin.h"
#include "shell/admin/admin_add.h"
#include "shell/admin/role.h"
#include "shell/admin/role_add.h"
#include "shell/office/sendmail.h"
#include "shell/admin/viewlog.h"
#include "shell/admin/xtcs.h"
#include "shell_fixture.h"

#include "data/datamodule.h"
#include "platform/ui/grid.h"

class AdminTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        logInAs(QStringLiteral("admin"));
    }
    void TearDown() override {
        CallerTag.clear();
        ui::releaseForm(F_Role_Add);
        ui::releaseForm(F_Role);
        ui::releaseForm(F_Admin_Add);
        ui::releaseForm(F_Admin);
        ui::releaseForm(F_ViewLog);
        ui::releaseForm(F_Xtcs);
        ui::releaseForm(F_SendMail);
        ShellTest::TearDown();
    }

    // All texts of a column of a shared query's rows.
    static QStringList column(db::Query* q, const QString& field) {
        QStringList out;
        for (int i = 0; i < q->recordCount(); ++i) out << q->value(i, field).toString();
        return out;
    }
    static QStringList columnOf(const QString& sql, const QVariantList& p = {}) {
        QStringList out;
        for (const auto& r : MainDb()->select(sql, p).rows) out << r.value(0).toString();
        return out;
    }
};
