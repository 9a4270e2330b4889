// Members for tests, stored by the members' own writer (the add dialog's
// save), so their card password is in the form every real member has.
#pragma once

#include "services/members/cards.h"
#include "support/fixtures.h"

#include <QStringList>
#include <stdexcept>

namespace testing_support {

// A member with card `card`, name `name` and password `password`, saved
// through members::SaveNewMember under the default scheme and level; then
// `code` becomes its hy_sn and `more` (columns other than the password) is
// written over the row. Returns the member code.
inline QString addMemberByWriter(const QString& code, const QString& card, const QString& name,
                                 const QString& password, const Fields& more = {}) {
    members::MemberEntry e;
    e.card = card;
    e.name = name;
    e.scheme = QStringLiteral("100001");
    e.level = QStringLiteral("100001");
    e.password = e.password2 = password;
    e.autoUpgrade = false;
    members::NewMemberResult r;
    const Outcome o = members::SaveNewMember(e, nullptr, &r);
    if (!o.ok()) throw std::runtime_error(("member not saved: " + o.text()).toStdString());
    QStringList sets{QStringLiteral("hy_sn=?")};
    QVariantList params{code};
    for (const schema::Value& v : more) {
        sets << QString::fromLatin1(v.column) + QStringLiteral("=?");
        params << v.value;
    }
    params << r.code;
    exec(QStringLiteral("update jxc_hyxx set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where hy_sn=?"), params);
    return code;
}

}  // namespace testing_support
