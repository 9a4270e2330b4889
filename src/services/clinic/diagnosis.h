// The doctor's work on one visit without widgets: the visit opened and
// cancelled, the item and drug lines added, changed and deleted, the
// diagnosis saved with the visit's amounts, the patient's record, and the
// lists of the doctor's history.
//
// Each change is one write transaction. The save and every line change read
// the visit's state again inside it and go on only while the visit waits or
// is being diagnosed, as opening does ("该挂号单已确诊或已取消，不能诊断！"):
// another doctor may have confirmed it, or the desk cancelled it, since this
// doctor opened it. A line that was paid or refunded ("已结清", "已退款") is
// never changed or deleted: the charge desk counted it.
#pragma once

#include "services/clinic/clinicbase.h"

#include <QVector>

namespace clinic {

// ------------------------------------------------------------------ visit
// Opens the visit for the doctor: a waiting or diagnosed-but-open visit
// becomes "诊断中"; one cancelled or confirmed meanwhile is refused.
Outcome OpenVisit(const QString& number);
// "取消就诊": the visit waits again; lines and a saved diagnosis stay.
Outcome CancelVisit(const QString& number);

// The diagnosis's texts.
struct DiagnosisTexts {
    QString height, weight;     // ls_sg, ls_tz
    QString pressure, sugar;    // ls_xy, ls_xt
    QString history;            // ls_jws
    QString complaint;          // ls_zs
    QString type;               // ls_jblx, required
    QString disease;            // ls_jbmc
    QString symptom;            // ls_jbbz
    QString remarks;            // ls_fjsm
    QString advice;             // ls_yz
};
struct Diagnosis {
    DiagnosisTexts texts;
    QString state;  // ls_qzzt
    bool exists = false;
};
Diagnosis ReadDiagnosis(const QString& number);

struct DiagnosisSaved {
    double payable = 0;  // P
    double paid = 0;     // Q
    bool confirmed = false;
    bool created = false;
};
// Saves the diagnosis of the visit ("疾病类型必须填写！" without a disease
// type): texts trimmed and cleaned, pending or confirmed; a confirmed visit
// leaves the queue and stamps its drug lines with their own id and, those
// not paid yet, with today (a paid line keeps its payment day);
// the patient's height and weight; the lines' totals; the visit's amounts
// payable and paid on its charge record (made when missing).
Outcome SaveDiagnosis(const QString& number, const DiagnosisTexts& texts, bool confirmed, DiagnosisSaved* out = nullptr);
// The visit's amounts as the save writes them: the fee when charged after
// registration, the item lines and the drug lines, each counted once.
struct VisitAmounts {
    double payable = 0;
    double paid = 0;
};
VisitAmounts ComputeVisitAmounts(const QString& number);

// ------------------------------------------------------------------ lines
// The item master's rows picked (by id) become item lines of the visit, in
// the master's order, with the master's name, unit and price, quantity 1.
Outcome AddItemLines(const QString& number, const QVector<qint64>& itemIds, int* added = nullptr);
Outcome DeleteItemLine(qint64 lineId);

// A drug line as its dialog enters it.
struct DrugLineInput {
    qint64 lineId = 0;  // 0: a new line
    QString number;     // the visit (a new line)
    QString goods;      // g_sn (a new line)
    double price = 0;
    double quantity = 0;
    QString dose, usage, frequency, note;
};
// Adds or changes a drug line: the quantity above 0 ("数量必须大于0，请重新
// 输入！"), the cost of the default warehouse today; a paid line refused.
Outcome SaveDrugLine(const DrugLineInput& in, qint64* id = nullptr);
// A drug line's price and quantity within the money range, finite (the
// prescriptions' and the walk-in sale's lines alike).
Outcome CheckDrugLineFigures(const DrugLineInput& in);
Outcome DeleteDrugLine(qint64 lineId);

// The goods as the drug dialog shows them, with the stock of the default
// warehouse.
struct DrugGoods {
    QString code, name, spec, unit, maker, approval, remark;
    double stock = 0;
    bool found = false;
};
DrugGoods ReadDrugGoods(const QString& goods);
// The price proposed for a new line: the default retail customer's.
double ProposedDrugPrice(const QString& goods);
// A drug line's values for its dialog.
DrugLineInput ReadDrugLine(qint64 lineId);

// ---------------------------------------------------------------- patient
struct PatientRecord {
    QString name, card, birthday, phone, sex;
    double height = 0, weight = 0;
    QString native, marriage, children;    // hz_jg, hz_hf, hz_sy
    QString contact, contactPhone, relation;  // hz_lxr, hz_lxtele, hz_gx
    QString receiver, receiverPhone, address;  // hz_shr, hz_shtele, hz_address
    bool found = false;
};
PatientRecord ReadPatient(const QString& code);
// "患者姓名必须填写！" without a name; the log names the patient only.
Outcome SavePatient(const QString& code, const PatientRecord& p);

// ------------------------------------------------------------------ lists
// The visit's item lines and drug lines as the diagnosis shows them.
Statement ItemLines(const QString& number);
Statement DrugLines(const QString& number);
// The goods the doctor picks from: those with a stock row in the default
// warehouse, neither the pseudo-goods nor disabled, by code.
Statement DrugGoodsList();
// The item master in id order (the picker).
Statement ItemMasterList();

struct HistoryFilter {
    QDate from, to;
    QString doctor;   // a_name of the diagnosis; "" for every doctor
    QString keyword;  // in the patient's name, ID card or phone
};
// Saved diagnoses of the period, newest first.
Statement HistoryList(const HistoryFilter& f);
// A visit's item lines, then its drug lines.
Statement HistoryLines(const QString& number);

}  // namespace clinic
