// Fixture of the cash, invoice and expense window tests: the scripted
// operator fixture with the settings loaded, the shipped templates in the
// program folder and a handler "张三" (staff "100002"); every form made is
// freed afterwards.
#pragma once

#include "forms/formregistry.h"
#include "services/core/context.h"
#include "support/scripted.h"

class FinanceFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        LoadSystemSettings();
        testing_support::installShippedTemplates();
        testing_support::exec(QStringLiteral("insert into jxc_user (u_sn, u_name, u_jy) values ('100002', '张三', 0)"));
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
};
