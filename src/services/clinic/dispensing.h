// The clinic's pharmacy counter without widgets: paid prescription lines
// handed out and taken back. Each is one write transaction that re-checks
// every chosen line's states inside it (a line refunded, dispensed or taken
// back meanwhile refuses the whole step), moves the visit's dispensing
// state and re-posts the visit's clinic sale (PostClinicSale) before it
// commits, so stock and ledgers always match the lines dispensed.
#pragma once

#include "services/clinic/clinicbase.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace clinic {

// The default warehouse's stock against drug lines about to leave it (a
// condition on jxc_mzsp aliased "s", with its values), summed per goods in
// line order: with negative stock off (cs_kc) the first goods short refuses
// ("当前仓库中商品‘…’库存不足，…不能销售。"), with it on each goods short asks
// whether to go on ("…销售将会出现负库存，是否继续？").
Checks StockChecks(const QString& where, const QVariantList& params);
// The stock checks of the chosen lines of a visit or a walk-in sale before
// they are handed out (only those still paid and not handed out count).
Checks CheckDispensingStock(const QString& number, const QStringList& lineIds);

// Hands out the chosen lines (ids of the visit's paid, undispensed lines);
// none chosen: "请选择药品进行发药！". Answers how many lines went out.
Outcome Dispense(const QString& visit, const QStringList& lineIds, int* changed = nullptr);
// Takes back the chosen dispensed lines; none chosen: "请选择需要撤回的药品！".
Outcome Withdraw(const QString& visit, const QStringList& lineIds, int* changed = nullptr);

// What both steps share, for prescriptions and walk-in sales alike: the
// chosen lines of the document moved between "未发药" and "已发药" (each must
// still be paid and where the dialog saw it; lines handed out must be
// covered by stock unless negative stock is allowed), `after` with the count
// moved, then the document's sale re-posted, in one transaction.
Outcome MoveDispensing(const QString& number, const QStringList& lineIds, bool handOut, int* changed,
                       const std::function<void(int moved)>& after);

struct DispensingFilter {
    QDate from, to;   // the diagnosis time
    QString keyword;  // in the patient's name, ID card or phone
};
// Paid visits with drugs still to hand out (tab 1), visits handed out (tab 2).
Statement VisitsToDispense(const DispensingFilter& f);
Statement DispensedVisits(const DispensingFilter& f);
// A visit's paid lines still to hand out, or handed out.
Statement UndispensedLines(const QString& visit);
Statement DispensedLines(const QString& visit);

}  // namespace clinic
