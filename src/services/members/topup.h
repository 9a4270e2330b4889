// Stored-value top-ups without widgets: one member with the tenders of the
// charge window, or many members at once in cash. The credit and gift come
// from the crediting rule the opening deposit uses (cards.h: CreditFor).
// Each top-up, and each batch, is one write transaction: the movement, the
// "现金" journal row and its balances, the member's balance (moved by
// difference in SQL), points and level. Messages follow the commit.
#pragma once

#include "services/members/cards.h"

#include <QStringList>
#include <QVector>

namespace members {

struct TopUpResult {
    QString memberCode;
    QString movement;      // "XF" number
    Credit credit;
    qint64 points = 0;     // points of this top-up
};

// Tops one member up by `amount` (any amount but 0; a negative one lowers
// the balance). For a kind-0 scheme `actualCredit`, when given, is the
// credit the cashier confirmed ("实际续费") instead of amount x hh_yh1.
Outcome TopUpMember(const QString& memberCode, double amount, const double* actualCredit, const Tenders& pay,
                    const QString& note, TopUpResult* out = nullptr);

// Tops every member of the list up by `amount` (above 0) in cash: one
// movement each, the cash account walked once, one transaction. The walk-in
// member and members deleted meanwhile are passed over.
Outcome BatchTopUp(const QStringList& memberCodes, double amount, const QString& note,
                   QVector<TopUpResult>* out = nullptr);
// "共有N个会员卡续费成功！"
QString BatchTopUpText(int count);

// The top-up message to the member (template sms_cznote) under `smsNumber`
// (a fresh one when empty). After the commit; nothing unless cs_sms is on
// and the member has a mobile number.
void NotifyTopUp(const TopUpResult& r, const QString& smsNumber = {});

}  // namespace members

namespace members {

// Card replacement: a new card number (refused when another member holds
// it) and a new password, after the old password was checked.
Outcome ReplaceCard(const QString& memberCode, const QString& newCard, const QString& oldPassword,
                    const QString& newPassword, const QString& newPassword2);

// A balance transfer from the giver to the member holding `receiverCard`
// (the typed number, cleaned): refused for no receiver, the giver itself,
// the walk-in member, an unknown card, an amount not above 0 or above the
// giver's balance. Two "会员转帐" movements under one number and both
// balances moved by difference, by member code, in one transaction.
struct TransferResult {
    QString movement;
    QString receiverCode;
};
Outcome TransferBalance(const QString& giverCode, const QString& receiverCard, double amount,
                        TransferResult* out = nullptr);
// The two fixed messages of a transfer under one "SM" number. After the commit.
void NotifyTransfer(const QString& giverCode, const QString& receiverCode, double amount);

}  // namespace members
