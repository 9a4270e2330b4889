// Fixture of the shell tests: a fresh database, an empty operator context,
// a fixed clock, skin files in the scratch program folder and a few helpers
// to make operators and roles.
#pragma once

#include "services/core/comm.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/password.h"
#include "shell/skin.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

class ShellTest : public testing_support::ScriptedDbFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedDbFixture::SetUp();
        ClearOperatorContext();
        ForgetSchemaCache();
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 30, 0)));
        // Small stand-ins for the shipped skins: one rule each, so a test can
        // tell which one is applied.
        for (const auto& s : TF_Skin::Skins()) {
            QFile f(QDir(programDir()).filePath(QStringLiteral("skinfiles/") + s.name + QStringLiteral(".qss")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("/* %1 */ QWidget { }\n").arg(s.name).toUtf8());
        }
    }
    void TearDown() override {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(QString());
        os::Clock::release();
        ClearOperatorContext();
        testing_support::ScriptedDbFixture::TearDown();
    }

    static QString scalar(const QString& sql, const QVariantList& p = {}) {
        const db::ResultSet rs = MainDb()->select(sql, p);
        if (rs.rows.isEmpty() || rs.rows.front().isEmpty() || rs.rows.front().front().isNull()) return {};
        return rs.rows.front().front().toString();
    }
    static int exec(const QString& sql, const QVariantList& p = {}) { return MainDb()->exec(sql, p); }

    // An operator; `storedPwd` goes into a_pwd as it is.
    static void addOperator(const QString& name, const QString& code, const QString& role, const QString& storedPwd,
                            int disabled = 0) {
        exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values (?,?,?,?,?,?)"),
             {code, name, role, storedPwd, disabled, disabled});
    }
    // A role whose nine strings are all '0' but for the listed module positions.
    static void addRole(const QString& code, const QMap<QString, QList<int>>& grants = {}) {
        const QStringList keys = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "gspgl", "zsgl", "qtcz"};
        QVariantList values{code, QStringLiteral("角色") + code};
        for (const QString& k : keys) {
            QString s(24, QLatin1Char('0'));
            for (int pos : grants.value(k)) s[pos - 1] = QLatin1Char('1');
            values << s;
        }
        exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,zsgl,qtcz) "
                            "values (?,?,?,?,?,?,?,?,?,?,?)"),
             values);
    }
    static void logInAs(const QString& name) {
        const db::ResultSet rs = MainDb()->select(QStringLiteral("select a_sn,r_sn from jxc_admin where a_name=?"), {name});
        CurrentOperatorName = name;
        CurrentOperatorCode = rs.rows.value(0).value(0).toString();
        CurrentRoleCode = rs.rows.value(0).value(1).toString();
    }
    static int logRows(const QString& note) {
        return scalar(QStringLiteral("select count(*) from jxc_log where log_note=?"), {note}).toInt();
    }
};
