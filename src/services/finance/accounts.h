// The cash and bank accounts (jxc_yhzh) without widgets: adding an account
// with its opening row in the journal, changing it, its opening amount, and
// deleting it, each in one write transaction that checks again what the
// form checked. Every journal row and every document names its account by
// the account's name, so a rename is carried, in the same transaction, into
// every column that holds the old name.
#pragma once

#include "services/core/outcome.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace finance {

inline const QString kCashAccountName = QStringLiteral("现金");
// xj_dlx of an account's opening row.
inline const QString kOpeningRowKind = QStringLiteral("期初金额");
// Codes up to this one (compared as text) are built in and never deleted.
inline const QString kLastBuiltInAccountCode = QStringLiteral("100005");

struct AccountEntry {
    QString type;         // yh_type
    QString name;         // yh_name
    QString note;         // yh_note
    double amount = 0;    // the opening amount
    QString openingDate;  // "yyyy-MM-dd" (adding only)
};

// Adds the account (the next code) and its opening row, audited, whose
// running balance is the amount. Refused: empty name ("账户名称必须填写！"),
// empty type ("账户类型必须填写！"), a name or type another account has
// ("账户名称或账户类型不能重复！").
Outcome AddAccount(const AccountEntry& e, QString* code = nullptr);

// The account has journal rows besides its opening row.
bool AccountHasBusiness(const QString& name);

// Changes the account with that id: type, name, remark, and while the
// opening amount is offered (`withAmount`: the account has no business) its
// opening amount. A new name reaches every journal row and every document
// column naming the account; the balances are walked again from the opening
// row's date. Refused as adding, and for "现金" ("“现金”不能修改！").
Outcome ModifyAccount(qint64 id, const AccountEntry& e, bool withAmount);

// The question the opening amount asks first when the account has business.
Checks OpeningAmountChecks(qint64 id);
// Sets the opening amount: yh_zje and the opening row's xj_je (the row is
// written first when the account has none), then the balances walked from
// the opening row's date.
Outcome SetOpeningAmount(qint64 id, double amount);

// The refusals and the question of a deletion: built in
// ("该账户是系统内置账户，不能删除！"), "现金" ("“现金”不能删除！"), in use by
// journal rows or documents ("该账户已发生过业务，不能删除！"), then
// "您确定要删除该银行账户吗！".
Checks DeleteAccountChecks(qint64 id);
// Deletes the account and its opening row after checking again.
Outcome DeleteAccount(qint64 id);

// The tables and columns that hold an account's name (the journal first).
const QVector<QPair<QString, QString>>& AccountNameColumns();

// The accounts in id order, for the list.
QString AccountsStatement();

}  // namespace finance
