/*
 * Checks, stores and lists waybills in jxc_kdd and proposes receiver details from a sale. A
 * Waybill holds its weight and freight as text; they become numbers on saving and text again on
 * reading. The other stored texts pass through two parallel lists, one of columns and one of
 * members, which saving and reading walk in step. Saves and deletes run in RunAtomically, while
 * the list functions only return a Statement with its bound values.
 */
#include "services/salessupport/waybills.h"
#include "services/core/figures.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QRegularExpression>

using namespace posting;

namespace waybills {

namespace {

Outcome waybillRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// The stored columns in the order of a waybill's texts (weight and freight
// are numbers and go apart).
const char* const kWaybillTexts[] = {"kd_dh",      "kg_sn",      "kd_rq",    "kd_jjr",     "kd_src",     "kd_dwmc",
                                     "kd_address", "kd_tele",    "kd_mobile", "kd_zip",    "kd_sjr",     "kd_dest",
                                     "kd_dwmc2",   "kd_address2", "kd_tele2", "kd_mobile2", "kd_zip2",   "kd_note"};

// Entry i here belongs to column i of kWaybillTexts, 18 in both, so a new text needs the same
// place in each. A shifted entry would silently store one field in another's column. The pointers
// lead into w and are valid only as long as it lives.
QVector<QString*> waybillTexts(Waybill& w) {
    return {&w.number,          &w.company,         &w.date,         &w.sender,        &w.origin,
            &w.senderCompany,   &w.senderAddress,   &w.senderPhone,  &w.senderMobile,  &w.senderZip,
            &w.receiver,        &w.destination,     &w.receiverCompany, &w.receiverAddress, &w.receiverPhone,
            &w.receiverMobile,  &w.receiverZip,     &w.note};
}

// A weight or freight as typed, read as the windows read one (two places):
// "" is 0; anything else that is no figure, or a value below 0, refused.
Outcome readAmount(const QString& text, const QString& caption, double* v) {
    *v = 0;
    // A refusal from the reader is passed on as it is; both callers in this namespace supply the
    // caption it names.
    if (const Outcome o = figures::ReadTyped(text, caption, {2, true, true, true}, v); !o.ok()) return o;
    *v = RoundToDecimals(*v, 2);
    if (*v < 0) return waybillRefused(caption + QStringLiteral("不能为负数！"));
    return Outcome::done();
}

const QString kWaybillGone = QStringLiteral("该快递单已被其他操作员删除，本次操作未执行！");

// The id of the document's waybill (0 when none), inside or outside a transaction.
qint64 waybillOf(const QString& docNo) {
    // If several rows carry the document number, the lowest id is taken, so repeated calls settle
    // on the same waybill.
    const Rows r = Sel(QStringLiteral("select id from jxc_kdd where gl_djh=? order by id limit 1"), {docNo});
    return r.empty() ? 0 : r.i(0, "id");
}

}  // namespace

// Stops at the first failure, so the user sees one message at a time, in the order of this table
// and then weight before freight.
Outcome CheckWaybill(const Waybill& w) {
    const std::pair<const QString*, const char*> required[] = {
        {&w.sender, "寄件人必须填写！"},           {&w.senderAddress, "寄件地址必须填写！"},
        {&w.senderPhone, "寄件人联系电话必须填写！"}, {&w.receiver, "收件人必须填写！"},
        {&w.receiverAddress, "收件人联系地址必须填写！"}, {&w.receiverPhone, "收件人联系电话必须填写！"}};
    for (const auto& [field, message] : required)
        if (field->trimmed().isEmpty()) return waybillRefused(QString::fromUtf8(message));
    // The figures are read only for their refusal; SaveWaybill reads them again for the values.
    double v = 0;
    if (const Outcome o = readAmount(w.weight, QStringLiteral("重量"), &v); !o.ok()) return o;
    if (const Outcome o = readAmount(w.freight, QStringLiteral("运费"), &v); !o.ok()) return o;
    return Outcome::done();
}

Outcome SaveWaybill(const Waybill& in, qint64 id, qint64* savedId) {
    // Has to come first: the two readAmount calls below ignore their outcome because the same
    // texts have already passed here.
    if (const Outcome o = CheckWaybill(in); !o.ok()) return o;
    Waybill w = in;
    // Cleans the copy through the pointers. Weight, freight and document are not in that list and
    // keep the text they came with.
    for (QString* t : waybillTexts(w)) *t = SanitizeName(t->trimmed());
    double weight = 0, freight = 0;
    readAmount(w.weight, QStringLiteral("重量"), &weight);
    readAmount(w.freight, QStringLiteral("运费"), &freight);
    QVariantList values;
    for (QString* t : waybillTexts(w)) values << *t;
    // These three values match the three columns appended after the texts below. The operator is
    // written on a change too, so a_name names whoever saved last.
    values << weight << freight << CurrentOperatorName;
    QStringList columns;
    for (const char* c : kWaybillTexts) columns << QString::fromLatin1(c);
    columns << QStringLiteral("kd_zl") << QStringLiteral("kd_je") << QStringLiteral("a_name");
    return RunAtomically([&] {
        // An id given by the caller wins. The document is searched only for id 0, inside the
        // transaction that then inserts or updates.
        qint64 target = id;
        // A document has one waybill: a second save for it changes the first.
        if (target == 0 && !w.document.isEmpty()) target = waybillOf(w.document);
        if (target == 0) {
            // The 21 columns get 21 repeated placeholders, and the last one is for gl_djh. The
            // update branch leaves gl_djh out, so a waybill keeps the document it was created for.
            Exec(QStringLiteral("insert into jxc_kdd (") + columns.join(QLatin1Char(',')) +
                     QStringLiteral(", gl_djh) values (") + QStringLiteral("?,").repeated(columns.size()) +
                     QStringLiteral("?)"),
                 values + QVariantList{w.document});
            target = LastInsertId();
        } else if (Exec(QStringLiteral("update jxc_kdd set ") + columns.join(QStringLiteral("=?, ")) +
                            QStringLiteral("=? where id=?"),
                        values + QVariantList{target}) != 1) {
            // Reached when the row to be changed no longer exists; it is not inserted anew.
            throw Refused(Outcome::changed(kWaybillGone));
        }
        if (savedId) *savedId = target;
    });
}

Outcome DeleteWaybill(qint64 id) {
    return RunAtomically([&] {
        if (Exec(QStringLiteral("delete from jxc_kdd where id=?"), {id}) != 1) throw Refused(Outcome::changed(kWaybillGone));
    });
}

// Returns false and leaves *out untouched when the row is gone. The id is not part of Waybill, so
// the caller must keep it to save changes back to the same row.
bool ReadWaybill(qint64 id, Waybill* out) {
    const Rows r = Sel(QStringLiteral("select * from jxc_kdd where id=?"), {id});
    if (r.empty()) return false;
    Waybill w;
    const QVector<QString*> texts = waybillTexts(w);
    // Relies on the shared order of the two lists, as saving does.
    for (int i = 0; i < texts.size(); ++i) *texts[i] = r.s(0, kWaybillTexts[i]);
    w.weight = NumText(r.d(0, "kd_zl"));
    w.freight = NumText(r.d(0, "kd_je"));
    w.document = r.s(0, "gl_djh");
    *out = w;
    return true;
}

qint64 WaybillOfDocument(const QString& docNo) {
    // Waybills entered without a document are stored with the empty number they were given, so an
    // empty docNo must not be looked up as if it named one.
    return docNo.isEmpty() ? 0 : waybillOf(docNo);
}

// Overwrites only the freight and the receiver's fields; number, sender, note and document stay as
// the caller set them. With an unknown sale *w is unchanged. If only the customer row is missing,
// the freight is still proposed and the receiver's texts come out empty.
bool ProposeFromSale(const QString& docNo, Waybill* w) {
    if (docNo.isEmpty()) return false;
    const Rows r = Sel(QStringLiteral("select h.ls_yf, k.kh_lxr, k.z_name, k.kh_name, k.kh_address, k.kh_tele "
                                      "from jxc_lsxsd h left join jxc_khxx k on k.kh_sn=h.kh_sn where h.gl_djh=? "
                                      "order by h.id limit 1"),
                       {docNo});
    if (r.empty()) return false;
    w->freight = NumText(r.d(0, "ls_yf"));
    w->receiver = r.s(0, "kh_lxr");
    w->destination = r.s(0, "z_name");
    w->receiverCompany = r.s(0, "kh_name");
    w->receiverAddress = r.s(0, "kh_address");
    w->receiverPhone = r.s(0, "kh_tele");
    // The customer's single phone number fills both phone and mobile.
    w->receiverMobile = r.s(0, "kh_tele");
    // Cleared so that the zip of a receiver entered earlier does not stay beside the new address.
    w->receiverZip.clear();
    return true;
}

namespace {
// Expects jxc_kdd under the alias d and adds its values to p in the order of the placeholders. The
// dates are compared as stored, with both ends included.
QString waybillWhere(const Criteria& c, QVariantList& p) {
    QString w = QStringLiteral(" where d.kd_rq>=? and d.kd_rq<=?");
    p << c.from << c.to;
    const QString key = stock::ContainsAny({QStringLiteral("d.kd_dh"), QStringLiteral("d.kd_sjr"), QStringLiteral("d.kd_jjr"),
                                            QStringLiteral("d.kd_tele"), QStringLiteral("d.kd_tele2"),
                                            QStringLiteral("d.kd_address"), QStringLiteral("d.kd_address2")},
                                           c.key, p);
    if (!key.isEmpty()) w += QStringLiteral(" and ") + key;
    // The company is matched exactly by code, unlike the keyword above.
    if (!c.company.isEmpty()) {
        w += QStringLiteral(" and d.kg_sn=?");
        p << c.company;
    }
    return w;
}
}  // namespace

salessupport::Statement WaybillList(const Criteria& c) {
    QVariantList p;
    const QString where = waybillWhere(c, p);
    return {QStringLiteral("select d.*, g.kg_name from jxc_kdd d left join jxc_kdgs g on g.kg_sn=d.kg_sn") + where +
                QStringLiteral(" order by d.id desc"),
            p};
}

// Uses the same conditions as WaybillList, so it sums up the very rows that list shows. There is
// one line per courier code and receiver company: two waybills of one pair with freight 10 and
// null give djsl 2 and yfje 10.
salessupport::Statement WaybillSummary(const Criteria& c) {
    QVariantList p;
    const QString where = waybillWhere(c, p);
    // The condition goes inside the subquery, where d exists; the courier's name is joined after
    // grouping.
    return {QStringLiteral("select s.kg_sn, g.kg_name, s.kd_dwmc2, s.djsl, s.yfje from (select d.kg_sn, d.kd_dwmc2, "
                           "count(*) djsl, sum(coalesce(d.kd_je,0)) yfje from jxc_kdd d") +
                where +
                QStringLiteral(" group by d.kg_sn, d.kd_dwmc2) s left join jxc_kdgs g on g.kg_sn=s.kg_sn "
                               "order by s.kg_sn, s.kd_dwmc2"),
            p};
}

salessupport::Statement WaybillToPrint(qint64 id) {
    return {QStringLiteral("select d.*, g.kg_name from jxc_kdd d left join jxc_kdgs g on g.kg_sn=d.kg_sn where d.id=?"), {id}};
}

// Distinct covers all seven columns, so a receiver with two addresses appears twice. These rows
// have no id of their own, hence the running number rid.
salessupport::Statement RecentReceivers() {
    return {QStringLiteral("select row_number() over () rid, r.* from (select distinct kd_sjr, kd_dest, kd_dwmc2, "
                           "kd_address2, kd_tele2, kd_mobile2, kd_zip2 from jxc_kdd where coalesce(kd_sjr,'')<>'' "
                           "order by kd_sjr desc limit 100) r"),
            {}};
}

// The code becomes part of a file name, so it must be one to eight digits: "12" gives "kd12.fr3",
// while a code with a letter, a slash or nine digits gives an empty string.
QString TemplateFileOf(const QString& companyCode) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(companyCode).hasMatch()) return {};
    return QStringLiteral("kd") + companyCode + QStringLiteral(".fr3");
}

}  // namespace waybills
