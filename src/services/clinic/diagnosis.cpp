/*
 * Takes a visit from opening to the confirmed diagnosis, with its item and drug lines, its patient
 * and the lists the forms show. Writes run inside RunAtomically, and the state of the visit or
 * line is read again in there; a Refused thrown from the work abandons it. Lines can change only
 * while the visit is waiting or being diagnosed and the line is not settled. SaveDiagnosis
 * recomputes the line amounts, then the visit's totals, then the charge record, each step reading
 * what the one before stored.
 */
#include "services/clinic/diagnosis.h"
#include "services/core/moneyrange.h"

#include "services/clinic/drugline.h"
#include "services/core/entryowner.h"

#include "platform/format/rounding.h"
#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace posting;

namespace clinic {

namespace {

[[noreturn]] void refuseDiagnosis(const QString& text) {
    // Thrown rather than returned, so that a helper deep inside a transaction can stop the whole
    // of it.
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

// Texts are stored in the cleaned form that the keyword search also looks for.
QString cleaned(const QString& text) { return SanitizeInput(text.trimmed()); }

// Copied field by field: a field added to DiagnosisTexts but not here would reach SaveDiagnosis
// empty.
DiagnosisTexts cleanedTexts(const DiagnosisTexts& in) {
    DiagnosisTexts t;
    t.height = cleaned(in.height);
    t.weight = cleaned(in.weight);
    t.pressure = cleaned(in.pressure);
    t.sugar = cleaned(in.sugar);
    t.history = cleaned(in.history);
    t.complaint = cleaned(in.complaint);
    t.type = cleaned(in.type);
    t.disease = cleaned(in.disease);
    t.symptom = cleaned(in.symptom);
    t.remarks = cleaned(in.remarks);
    t.advice = cleaned(in.advice);
    return t;
}

// An amount as the lines store it: price x quantity at the amount decimals.
QString amountSql(const QString& expr) { return numbers::roundStoredSql(expr, AmountDec()); }

// A line counted by the charge desk is left as it is.
bool settled(const QString& state) { return state == kPaid || state == kRefunded; }

// `found` separates a missing line from one whose payment state is empty; an empty state counts as
// not settled. The table name goes into the SQL text itself, so pass only fixed names.
QString lineState(const QString& table, qint64 id, bool* found) {
    const Rows r = Sel(QStringLiteral("select coalesce(t_fk, '') fk from %1 where id = ?").arg(table), {id});
    *found = !r.empty();
    return r.empty() ? QString() : r.s(0, "fk");
}

QString numberText(double v) { return svc::shortNumber(v, 2); }

const QString kVisitClosed = QStringLiteral("该挂号单已确诊或已取消，不能诊断！");

// The visit as the doctor may still change it, read inside the caller's
// write transaction: there, and waiting or being diagnosed. Another doctor's
// program may have confirmed it, the desk cancelled and refunded it, since
// this one opened it.
Visit openVisit(const QString& number) {
    const Visit v = ReadVisit(number);
    if (!v.found) throw Refused(Outcome::changed(QStringLiteral("该挂号单已被删除！")));
    // Confirmed and cancelled visits end here, and so does any state other than "0" and "2".
    if (v.state != kStateWaiting && v.state != kStateDiagnosing) throw Refused(Outcome::changed(kVisitClosed));
    return v;
}

// The same for the visit a line belongs to; a line not found is left to the
// caller.
void lineOfOpenVisit(const QString& table, qint64 lineId) {
    const Rows r = Sel(QStringLiteral("select gl_djh from %1 where id = ?").arg(table), {lineId});
    if (!r.empty()) openVisit(r.s(0, "gl_djh"));
}

}  // namespace

// ------------------------------------------------------------------ visit

Outcome OpenVisit(const QString& number) {
    // The state is tested in the update's own condition, so check and change are one step. A visit
    // already being diagnosed matches too and can be opened again. No row changed means the visit
    // is missing, confirmed or cancelled, all answered with the same text.
    return RunAtomically([&] {
        const int n = Exec(QStringLiteral("update jxc_ghxxb set gh_zt = ?, gh_zttxt = ? where gl_djh = ? and gh_zt in (?, ?)"),
                           {kStateDiagnosing, kDiagnosingText, number, kStateWaiting, kStateDiagnosing});
        if (n == 0) throw Refused(Outcome::changed(kVisitClosed));
    });
}

// Puts a visit back to waiting when the doctor leaves it; it does not set the cancelled state "3".
// A visit in any other state is left alone and the call still succeeds, so closing a confirmed
// visit does not reopen it.
Outcome CancelVisit(const QString& number) {
    return RunAtomically([&] {
        Exec(QStringLiteral("update jxc_ghxxb set gh_zt = ?, gh_zttxt = ? where gl_djh = ? and gh_zt = ?"),
             {kStateWaiting, kWaitingText, number, kStateDiagnosing});
    });
}

// Without a diagnosis the result has empty texts and `exists` stays false. If a visit had several
// rows, the one with the lowest id is read.
Diagnosis ReadDiagnosis(const QString& number) {
    Diagnosis d;
    const Rows r = Sel(QStringLiteral("select ls_sg, ls_tz, ls_xy, ls_xt, ls_jws, ls_zs, ls_jblx, ls_jbmc, ls_jbbz, ls_fjsm, "
                                      "ls_yz, ls_qzzt from jxc_mzd where gl_djh = ? order by id limit 1"),
                       {number});
    if (r.empty()) return d;
    d.exists = true;
    d.state = r.s(0, "ls_qzzt");
    DiagnosisTexts& t = d.texts;
    t.height = r.s(0, "ls_sg");
    t.weight = r.s(0, "ls_tz");
    t.pressure = r.s(0, "ls_xy");
    t.sugar = r.s(0, "ls_xt");
    t.history = r.s(0, "ls_jws");
    t.complaint = r.s(0, "ls_zs");
    t.type = r.s(0, "ls_jblx");
    t.disease = r.s(0, "ls_jbmc");
    t.symptom = r.s(0, "ls_jbbz");
    t.remarks = r.s(0, "ls_fjsm");
    t.advice = r.s(0, "ls_yz");
    return d;
}

// Adds the amounts as stored, so lines must be recomputed before the call. The registration fee
// counts only when its handling is "挂号后收费"; a waived one adds nothing to either sum. With a fee of
// 15 already paid and unpaid items of 60 and drugs of 40, payable is 115 and paid is 15. A sum
// without grouping always returns one row, so row 0 exists even for a visit without lines.
VisitAmounts ComputeVisitAmounts(const QString& number) {
    VisitAmounts a;
    // Each part on its own: two parts of equal value both count.
    const Rows fee = Sel(QStringLiteral("select coalesce(sum(gh_fy), 0) fy, coalesce(sum(gh_sjfy), 0) sjfy from jxc_ghxxb "
                                        "where gl_djh = ? and gh_fycl = ?"),
                         {number, kFeeCharged});
    const Rows items = Sel(QStringLiteral("select coalesce(sum(ls_zje), 0) zje, coalesce(sum(ls_fkje), 0) fkje "
                                          "from jxc_mzjcd where gl_djh = ?"),
                           {number});
    const Rows drugs = Sel(QStringLiteral("select coalesce(sum(ls_zje), 0) zje, coalesce(sum(ls_fkje), 0) fkje "
                                          "from jxc_mzsp where gl_djh = ?"),
                           {number});
    a.payable = fee.d(0, "fy") + items.d(0, "zje") + drugs.d(0, "zje");
    a.paid = fee.d(0, "sjfy") + items.d(0, "fkje") + drugs.d(0, "fkje");
    return a;
}

// Saves a draft or, with `confirmed`, closes the visit. The type is checked after cleaning, so one
// made only of blanks is refused before any transaction starts. `out` is filled only when
// everything was written.
Outcome SaveDiagnosis(const QString& number, const DiagnosisTexts& in, bool confirmed, DiagnosisSaved* out) {
    const DiagnosisTexts t = cleanedTexts(in);
    if (t.type.isEmpty()) return Outcome::refused(QStringLiteral("疾病类型必须填写！"), Outcome::Icon::Information);
    DiagnosisSaved res;
    res.confirmed = confirmed;
    const Outcome o = RunAtomically([&] {
        // This also refuses a second save after a confirmation, as the visit is then no longer
        // open.
        const Visit v = openVisit(number);
        const QString now = os::Clock::nowText();
        const QString state = confirmed ? kConfirmedText : kPendingDiagnosis;
        // The order follows the first eleven columns of both statements below, where remarks and
        // advice stand before the type, unlike in DiagnosisTexts. Changing it in one place alone
        // would store texts in the wrong columns.
        const QVariantList texts{t.height, t.weight,  t.pressure, t.sugar,   t.history, t.complaint,
                                 t.remarks, t.advice, t.type,     t.disease, t.symptom};
        // An existing diagnosis is updated in its texts and state only: it keeps the date and the
        // operator of its first save, which HistoryList filters by.
        if (Scalar(QStringLiteral("select 1 from jxc_mzd where gl_djh = ? limit 1"), {number}).isValid()) {
            Exec(QStringLiteral("update jxc_mzd set ls_sg = ?, ls_tz = ?, ls_xy = ?, ls_xt = ?, ls_jws = ?, ls_zs = ?, "
                                "ls_fjsm = ?, ls_yz = ?, ls_jblx = ?, ls_jbmc = ?, ls_jbbz = ?, ls_qzzt = ? where gl_djh = ?"),
                 QVariantList(texts) << state << number);
        } else {
            res.created = true;
            Exec(QStringLiteral("insert into jxc_mzd (ls_sg, ls_tz, ls_xy, ls_xt, ls_jws, ls_zs, ls_fjsm, ls_yz, ls_jblx, "
                                "ls_jbmc, ls_jbbz, gl_djh, hz_sn, ls_xsrq, a_name, ls_th, ls_status, ls_checker, ls_chkrq, "
                                "ls_qzzt, ls_sfzt, ls_fyzt, gh_xh) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', '', ?, ?, ?, ?)"),
                 QVariantList(texts) << number << v.patient << now << CurrentOperatorName << state << kUnpaid
                                     << kUndispensed << v.queue);
        }
        if (confirmed) {
            // From here on openVisit refuses the visit, so its lines and diagnosis can no longer
            // be changed through these functions.
            Exec(QStringLiteral("update jxc_ghxxb set gh_zt = ?, gh_zttxt = ? where gl_djh = ?"),
                 {kStateConfirmed, kConfirmedText, number});
            // Only a visit with drug lines gets ls_th = 1 and the dates on its lines; one with
            // items alone skips both.
            if (Scalar(QStringLiteral("select 1 from jxc_mzsp where gl_djh = ? limit 1"), {number}).isValid()) {
                Exec(QStringLiteral("update jxc_mzd set ls_th = 1 where gl_djh = ?"), {number});
                // A line paid before the confirmation keeps its payment day:
                // the clinic sale is dated by it.
                Exec(QStringLiteral("update jxc_mzsp set t_mobile = case when coalesce(t_fksj, '') = '' then ? "
                                    "else t_mobile end, id2 = id where gl_djh = ?"),
                     {os::Clock::todayText(), number});
            }
        }
        // The patient record takes the height and weight of this visit as entered, blank ones
        // included.
        Exec(QStringLiteral("update jxc_hzzl set hz_sg = ?, hz_tz = ? where hz_sn = ?"), {t.height, t.weight, v.patient});
        // Line amounts come first because ComputeVisitAmounts sums the stored ls_zje. A null price
        // or quantity counts as 0.
        Exec(QStringLiteral("update jxc_mzjcd set ls_zje = %1 where gl_djh = ?")
                 .arg(amountSql(QStringLiteral("coalesce(ls_dj, 0) * coalesce(ls_sl, 0)"))),
             {number});
        const QString amount = amountSql(QStringLiteral("coalesce(ls_dj, 0) * coalesce(ls_sl, 0)"));
        // arg() with two texts fills %1 and %2 in one pass; %1 is used twice, for ls_zje and
        // ls_je. The cost total uses the unit cost drugline::Write stored with the line, not a new
        // one.
        Exec(QStringLiteral("update jxc_mzsp set ls_zje = %1, ls_je = %1, ls_zcb = %2, ls_cbj2 = ls_cbj, ls_zsl = ls_sl, "
                            "ls_qxsl = 0, ls_lsj = 0, ls_tax = 0, ls_taxdj = ls_dj, ls_taxje = 0 where gl_djh = ?")
                 .arg(amount, amountSql(QStringLiteral("coalesce(ls_cbj, 0) * coalesce(ls_sl, 0)"))),
             {number});
        // Runs in the same transaction, so it already sees the amounts just written.
        const VisitAmounts a = ComputeVisitAmounts(number);
        res.payable = a.payable;
        res.paid = a.paid;
        // The update is tried first and the insert follows only when it met no row, so saving
        // again does not add a second charge record. An existing record keeps its date, account
        // and payment state; a refund of the visit has its own TK number and is not touched.
        const int n = Exec(QStringLiteral("update jxc_mzsf set ls_yfje = ?, ls_sfje = ?, ls_tkje = 0, ls_qzzt = ? "
                                          "where gl_djh = ?"),
                           {a.payable, a.paid, state, number});
        if (n == 0)
            Exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, ls_yfje, ls_sfje, ls_tkje, u_sn, ls_name, a_name, "
                                "de_sn, ls_kmmc, ls_sfzt, gh_xh, hz_sn, ls_qzzt) "
                                "values (?, ?, ?, ?, 0, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
                 {number, now, a.payable, a.paid, kClinicStaff,
                  QStringLiteral("挂号单：") + number + QStringLiteral("，诊断收入"), CurrentOperatorName, kClinicStaff,
                  kUnpaid, v.queue, v.patient, state});
    });
    // Handed out only after success, so the caller never sees totals of a save that was rolled
    // back.
    if (o && out) *out = res;
    return o;
}

// ------------------------------------------------------------------ lines

Outcome AddItemLines(const QString& number, const QVector<qint64>& itemIds, int* added) {
    // Copies the chosen master items into the visit as unpaid lines with quantity 1, so that
    // amount and price are equal at first. Name, unit and price are copies: a later change of the
    // master item leaves the line as it was.
    int count = 0;
    const Outcome o = RunAtomically([&] {
        // An empty choice succeeds with 0 added, without looking at the visit.
        if (itemIds.isEmpty()) return;
        const Visit v = openVisit(number);
        QJsonArray ids;
        for (qint64 id : itemIds) ids.append(id);
        // All ids travel as one JSON text that json_each unfolds, so a single mark serves any
        // number of them. An id given twice adds one line and an unknown id none: for 7, 7 and 9,
        // with no item 9, the count is 1. It can therefore be lower than the number of ids passed.
        count = Exec(QStringLiteral("insert into jxc_mzjcd (gl_djh, ls_rq, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, t_fk, "
                                    "ls_note, a_name, gh_xh, hz_sn) "
                                    "select ?, ?, xm_name, xm_dw, coalesce(xm_dj, 0), 1, coalesce(xm_dj, 0), ?, '', ?, ?, ? "
                                    "from jxc_mzjcxm where id in (select value from json_each(?)) order by id"),
                     {number, os::Clock::nowText(), kUnpaid, CurrentOperatorName, v.queue, v.patient,
                      QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    });
    if (o && added) *added = count;
    return o;
}

// A line that is already gone counts as deleted. Otherwise the visit must still be open and the
// line neither paid nor refunded, tested in that order.
Outcome DeleteItemLine(qint64 lineId) {
    return RunAtomically([&] {
        bool found = false;
        const QString state = lineState(QStringLiteral("jxc_mzjcd"), lineId, &found);
        if (!found) return;
        lineOfOpenVisit(QStringLiteral("jxc_mzjcd"), lineId);
        if (settled(state)) refuseDiagnosis(QStringLiteral("该诊疗项目已经付款或退款，不能删除！"));
        Exec(QStringLiteral("delete from jxc_mzjcd where id = ?"), {lineId});
    });
}

// Writes a drug line for a visit or, with `walkIn`, for a sale without one. It opens no
// transaction and checks neither the figures nor the visit, so callers such as SaveDrugLine must
// do that first. For an existing line the goods are read from its row and in.goods is ignored: an
// edit cannot turn the line into another drug.
qint64 drugline::Write(const DrugLineInput& in, bool walkIn) {
    const QString goods =
        in.lineId ? ScalarText(QStringLiteral("select g_sn from jxc_mzsp where id = ?"), {in.lineId}) : in.goods;
    // The cost is taken anew at every write, as of today and for the default warehouse, so editing
    // an old line also refreshes its cost.
    const double cost = GetCostPriceAt(goods, GetDefaultWarehouseCode(), os::Clock::todayText());
    // Rounded before storing, so that sums over the lines agree with what each line shows. With
    // two amount decimals, 0.333 x 3 = 0.999 is stored as 1.00.
    const double amount = numbers::roundStored(in.price * in.quantity, AmountDec());
    const double totalCost = numbers::roundStored(cost * in.quantity, AmountDec());
    // One list serves both the update and the insert, so its fifteen values must follow the
    // leading columns of both. Amount and cost appear twice because the table keeps each in two
    // columns. The last value, ls_cksl, is the quantity for a walk-in sale and 0 for a visit.
    const QVariantList values{in.price, in.quantity, amount, amount, cost, cost, totalCost, in.quantity, in.price,
                              cleaned(in.note), cleaned(in.dose), in.usage.trimmed(), in.frequency.trimmed(),
                              CurrentOperatorName, walkIn ? in.quantity : 0.0};
    if (in.lineId) {
        bool found = false;
        const QString state = lineState(QStringLiteral("jxc_mzsp"), in.lineId, &found);
        // An edit of a vanished line is refused, unlike a deletion, because the doctor's input
        // would be lost unnoticed.
        if (!found) throw Refused(Outcome::changed(QStringLiteral("该药品已被删除！")));
        if (settled(state)) refuseDiagnosis(QStringLiteral("该药品已经付款或退款，不能修改！"));
        // Visit number, goods and the payment and dispensing states are not in this update, so
        // they stay as they were.
        Exec(QStringLiteral("update jxc_mzsp set ls_dj = ?, ls_sl = ?, ls_zje = ?, ls_je = ?, ls_cbj = ?, ls_cbj2 = ?, "
                            "ls_zcb = ?, ls_zsl = ?, ls_taxdj = ?, ls_bz = ?, t_dcyl = ?, t_yf = ?, t_pl = ?, a_name = ?, "
                            "ls_cksl = ? where id = ?"),
             QVariantList(values) << in.lineId);
        return in.lineId;
    }
    // Walk-in lines carry the key of this program in a_inst, visit lines an empty one. A new line
    // starts undispensed and unpaid.
    Exec(QStringLiteral("insert into jxc_mzsp (ls_dj, ls_sl, ls_zje, ls_je, ls_cbj, ls_cbj2, ls_zcb, ls_zsl, ls_taxdj, "
                        "ls_bz, t_dcyl, t_yf, t_pl, a_name, ls_cksl, gl_djh, g_sn, a_inst, ls_dzl, ls_tax, ls_taxje, ls_lsj, "
                        "ls_qxsl, t_fy, t_fk) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, ?, ?)"),
         QVariantList(values) << in.number << goods << (walkIn ? ProgramKey() : QString()) << kUndispensed << kUnpaid);
    // Must follow the insert directly: another insert in between would change the answer.
    return LastInsertId();
}

// Like Write, it relies on the caller for the transaction and the check of the visit. A missing
// line is accepted in silence.
void drugline::Delete(qint64 lineId) {
    bool found = false;
    const QString state = lineState(QStringLiteral("jxc_mzsp"), lineId, &found);
    if (!found) return;
    if (settled(state)) refuseDiagnosis(QStringLiteral("该药品已经付款或退款，不能删除！"));
    Exec(QStringLiteral("delete from jxc_mzsp where id = ?"), {lineId});
}

// The product is checked along with the price, since two figures that each fit can still give an
// amount that does not. The first failing check decides the message.
Outcome CheckDrugLineFigures(const DrugLineInput& in) {
    if (const Outcome o = money::CheckAmounts({in.price, in.price * in.quantity}); !o.ok()) return o;
    return money::CheckQuantities({in.quantity});
}

Outcome SaveDrugLine(const DrugLineInput& in, qint64* id) {
    if (const Outcome o = CheckDrugLineFigures(in); !o.ok()) return o;
    // Zero and negative quantities are stopped here, because drugline::Write would store them.
    if (in.quantity <= 0)
        return Outcome::refused(QStringLiteral("数量必须大于0，请重新输入！"), Outcome::Icon::Information);
    qint64 lineId = 0;
    const Outcome o = RunAtomically([&] {
        // For an existing line the visit is looked up from the stored row, not from in.number, so
        // the check applies to the visit the line really belongs to. A line not found passes this
        // check and is refused in Write.
        if (in.lineId) lineOfOpenVisit(QStringLiteral("jxc_mzsp"), in.lineId);
        else openVisit(in.number);
        lineId = drugline::Write(in, false);
    });
    if (o && id) *id = lineId;
    return o;
}

Outcome DeleteDrugLine(qint64 lineId) {
    return RunAtomically([&] {
        // The visit is checked before the line; a line that no longer exists passes both steps and
        // the call succeeds.
        lineOfOpenVisit(QStringLiteral("jxc_mzsp"), lineId);
        drugline::Delete(lineId);
    });
}

// Stock is that of the default warehouse alone. The warehouse is tested in the "on" part, so goods
// without a stock row are still found, with stock 0. That mark also stands before the one for the
// goods, hence the order of the values.
DrugGoods ReadDrugGoods(const QString& goods) {
    DrugGoods g;
    const Rows r = Sel(QStringLiteral("select g.g_sn, g.g_name, g.gg_name, g.dw_name, g.g_sccs, g.color_name, g.g_bz, "
                                      "coalesce(k.kc_sl, 0) kc_sl from jxc_goods g left join jxc_kcsp k "
                                      "on k.g_sn = g.g_sn and k.ck_sn = ? where g.g_sn = ? order by g.id limit 1"),
                       {GetDefaultWarehouseCode(), goods});
    if (r.empty()) return g;
    g.found = true;
    g.code = r.s(0, "g_sn");
    g.name = r.s(0, "g_name");
    g.spec = r.s(0, "gg_name");
    g.unit = r.s(0, "dw_name");
    g.maker = r.s(0, "g_sccs");
    g.approval = r.s(0, "color_name");
    g.remark = r.s(0, "g_bz");
    g.stock = r.d(0, "kc_sl");
    return g;
}

// The price is looked up under the clinic's fixed code "100001" in place of a customer, so the
// proposal does not depend on the patient.
double ProposedDrugPrice(const QString& goods) { return Num(GetCustomerGoodsPrice(kClinicStaff, goods)); }

// Fills the same structure SaveDrugLine takes, so a form can read a line, change it and pass it
// back; lineId then makes the save an update. A line not found leaves the defaults.
DrugLineInput ReadDrugLine(qint64 lineId) {
    DrugLineInput d;
    const Rows r = Sel(QStringLiteral("select id, gl_djh, g_sn, coalesce(ls_dj, 0) dj, coalesce(ls_sl, 0) sl, t_dcyl, t_yf, "
                                      "t_pl, ls_bz from jxc_mzsp where id = ?"),
                       {lineId});
    if (r.empty()) return d;
    d.lineId = lineId;
    d.number = r.s(0, "gl_djh");
    d.goods = r.s(0, "g_sn");
    d.price = r.d(0, "dj");
    d.quantity = r.d(0, "sl");
    d.dose = r.s(0, "t_dcyl");
    d.usage = r.s(0, "t_yf");
    d.frequency = r.s(0, "t_pl");
    d.note = r.s(0, "ls_bz");
    return d;
}

// ---------------------------------------------------------------- patient

PatientRecord ReadPatient(const QString& code) {
    // `found` stays false for an unknown code. Height and weight are read as numbers here, while a
    // diagnosis keeps them as text.
    PatientRecord p;
    const Rows r = Sel(QStringLiteral("select hz_name, hz_card, hz_birthday, hz_tele, hz_sex, hz_sg, hz_tz, hz_jg, hz_hf, "
                                      "hz_sy, hz_lxr, hz_lxtele, hz_gx, hz_shr, hz_shtele, hz_address from jxc_hzzl "
                                      "where hz_sn = ? order by id limit 1"),
                       {code});
    if (r.empty()) return p;
    p.found = true;
    p.name = r.s(0, "hz_name");
    p.card = r.s(0, "hz_card");
    p.birthday = r.s(0, "hz_birthday");
    p.phone = r.s(0, "hz_tele");
    p.sex = r.s(0, "hz_sex");
    p.height = r.d(0, "hz_sg");
    p.weight = r.d(0, "hz_tz");
    p.native = r.s(0, "hz_jg");
    p.marriage = r.s(0, "hz_hf");
    p.children = r.s(0, "hz_sy");
    p.contact = r.s(0, "hz_lxr");
    p.contactPhone = r.s(0, "hz_lxtele");
    p.relation = r.s(0, "hz_gx");
    p.receiver = r.s(0, "hz_shr");
    p.receiverPhone = r.s(0, "hz_shtele");
    p.address = r.s(0, "hz_address");
    return p;
}

// Changes an existing patient only; an unknown code is refused rather than added. The order of the
// values follows the columns of the update, with the code last for its condition.
Outcome SavePatient(const QString& code, const PatientRecord& p) {
    if (p.name.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("患者姓名必须填写！"), Outcome::Icon::Information);
    return RunAtomically([&] {
        const int n = Exec(
            QStringLiteral("update jxc_hzzl set hz_name = ?, hz_card = ?, hz_jg = ?, hz_lxr = ?, hz_lxtele = ?, hz_shr = ?, "
                           "hz_shtele = ?, hz_address = ?, hz_birthday = ?, hz_tele = ?, hz_sex = ?, hz_hf = ?, hz_sy = ?, "
                           "hz_gx = ?, hz_sg = ?, hz_tz = ? where hz_sn = ?"),
            {cleaned(p.name), cleaned(p.card), cleaned(p.native), cleaned(p.contact), cleaned(p.contactPhone),
             cleaned(p.receiver), cleaned(p.receiverPhone), cleaned(p.address), p.birthday, p.phone.trimmed(), p.sex,
             p.marriage, p.children, p.relation, numberText(p.height), numberText(p.weight), code});
        if (n == 0) throw Refused(Outcome::changed(QStringLiteral("该患者已被删除！")));
        // Logged only once a row was really changed, after the refusal above.
        WriteLog(QStringLiteral("更新患者信息：") + SanitizeName(p.name.trimmed()));
    });
}

// ------------------------------------------------------------------ lists

Statement ItemLines(const QString& number) {
    return {QStringLiteral("select id, gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, ls_note, t_fk, a_name, ls_rq "
                           "from jxc_mzjcd where gl_djh = ? order by id"),
            {number}};
}

// The goods are joined from the left, so a line whose goods row is gone still shows with its
// amounts.
Statement DrugLines(const QString& number) {
    return {QStringLiteral("select s.id, s.gl_djh, s.g_sn, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_yjlx, s.t_dcyl, "
                           "s.t_yf, s.t_pl, s.ls_dj, s.ls_sl, s.ls_zje, s.ls_bz, s.t_fk, s.t_fy, s.a_name "
                           "from jxc_mzsp s left join jxc_goods g on g.g_sn = s.g_sn where s.gl_djh = ? order by s.id"),
            {number}};
}

// Offers goods that have a stock row in the default warehouse, even one of 0; goods without such a
// row are not listed. A null g_jy counts as 0 and stays in, while any other value hides the goods.
Statement DrugGoodsList() {
    return {QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, k.kc_sl, k.kc_cbj from jxc_goods g "
                           "inner join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? "
                           "where g.g_sn <> '00000000' and coalesce(g.g_jy, 0) = 0 order by g.g_sn"),
            {GetDefaultWarehouseCode()}};
}

Statement ItemMasterList() {
    return {QStringLiteral("select id, xm_sn, xm_bh, xm_name, xm_dj, xm_dw, xm_note from jxc_mzjcxm order by id"), {}};
}

// Searches the diagnoses by the time of their first save. The doctor is compared with a_name, the
// operator who created the diagnosis, and not with the doctor of the registration.
Statement HistoryList(const HistoryFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select m.id, m.gl_djh, m.ls_xsrq, m.hz_sn, h.hz_name, h.hz_tele, h.hz_sex, h.hz_card, "
                           "h.hz_birthday, m.ls_jblx, m.ls_jbmc, m.ls_jbbz, m.gh_xh, m.ls_sg, m.ls_tz, m.ls_xy, m.ls_xt, "
                           "m.a_name, m.ls_qzzt, m.ls_sfzt, m.ls_fyzt from jxc_mzd m left join jxc_hzzl h "
                           "on h.hz_sn = m.hz_sn where m.ls_xsrq >= ? and m.ls_xsrq <= ?");
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to);
    if (!f.doctor.isEmpty()) {
        s.sql += QStringLiteral(" and m.a_name = ?");
        s.params << f.doctor;
    }
    // The keyword's values are appended during this call, so it has to come after the doctor's
    // condition, just as its text does.
    const QString key = PatientKeywordCondition(f.keyword, s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" and ") + key;
    s.sql += QStringLiteral(" order by m.id desc");
    return s;
}

// Shows items and drugs in one list: dsort puts the items (1) before the drugs (2), each in order
// of entry. Items have no dose, usage, frequency or dispensing state, so empty texts hold those
// places and keep the columns of both selects aligned. The number is bound twice, once for each
// select.
Statement HistoryLines(const QString& number) {
    return {QStringLiteral("select 1 as dsort, j.id, j.xm_name as gname, j.xm_dw as dw_name, j.ls_dj, j.ls_sl, j.ls_zje, "
                           "'' as t_dcyl, '' as t_yf, '' as t_pl, j.ls_note as ls_bz, j.t_fk, '' as t_fy, j.a_name "
                           "from jxc_mzjcd j where j.gl_djh = ? "
                           "union all select 2, s.id, g.g_name, g.dw_name, s.ls_dj, s.ls_sl, s.ls_zje, s.t_dcyl, s.t_yf, "
                           "s.t_pl, s.ls_bz, s.t_fk, s.t_fy, s.a_name from jxc_mzsp s left join jxc_goods g "
                           "on g.g_sn = s.g_sn where s.gl_djh = ? order by 1, 2"),
            {number, number}};
}

}  // namespace clinic
