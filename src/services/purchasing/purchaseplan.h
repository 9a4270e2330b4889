// Saving, auditing and un-auditing a purchase plan (CP). A plan posts
// nothing: its audit only marks it approved and stamps its lines so that a
// later receipt can point at them; its un-audit is refused once a receipt
// has done so. Lines are entered with the routines of services/documents/docentry.h
// under the kind "CP", like every document entered line by line.
#pragma once

#include "services/documents/docsave.h"
#include "services/core/outcome.h"

#include <QString>
#include <QVector>

// What the plan's entry page holds at save.
struct PlanHeader {
    QString proposedNo;
    QString date;  // "yyyy-MM-dd"
    QString supplier;
    QString warehouse;
    QString handler;
    QString note;
    int settlement = 0;  // item index of the settlement combo
    QString account;     // payment account's name
};

// The rights of plans: auditing (cggl 14) and un-auditing (cggl 15).
bool MayAuditPurchasePlans();
bool MayUnauditPurchasePlans();

struct PlanSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;  // saved unaudited for want of the audit right
};
// In one write transaction: the number settled (a number a saved plan or
// another operator's lines hold gives way, the operator's lines move to the
// fresh one), the header written with status 0 and the lines' total, then
// with cs_shdj on (an empty setting counts as on) and the audit right the
// audit, otherwise the log line "增加未审核采购计划单<no>，共<n>种商品".
// Refused before anything is written: no line ("单据中没有业务发生！"), no
// supplier, handler or warehouse, a supplier no longer in the register, a
// line of a goods that is no longer in use or a line whose quantity is not
// above 0.
PlanSaveResult SavePurchasePlan(const PlanHeader& h);

// Audits the pending plan of that id: status 1 with the operator and today,
// every line's id2 and id3 set to its own id and its receipt marks cleared.
// An already audited plan is left as it is (done, nothing changed). No
// right is checked here: the callers decide.
Outcome AuditPurchasePlan(qint64 headerId);
// Audits the plans of those ids one by one, each in its own transaction;
// answers how many were audited now and the first refusal or failure.
Outcome AuditPurchasePlans(const QVector<qint64>& headerIds, int* audited = nullptr);

// Takes an audited plan back to pending: refused without the un-audit
// right, and when a line carries a receipt mark ("该计划已经有进货信息，不能
// 取消审核！"). The lines' id2, id3 and marks stay as they are.
Outcome UnauditPurchasePlan(qint64 headerId);

// A pending plan's new date: the plan keeps its number. Refused when the
// plan is no longer pending.
Outcome RedatePurchasePlan(qint64 headerId, const QString& date);
