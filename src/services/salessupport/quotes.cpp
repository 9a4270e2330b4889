/*
 * Builds and runs the SQL for two parallel quote tables, one for customers and one for suppliers,
 * with Side picking the names that are put into shared statement texts. A batch grows as staging
 * rows in jxc_tempspxf, and SaveQuotes copies them into the chosen table and clears them in one
 * transaction. Writes run inside RunAtomically and leave it by throwing Refused when a check or
 * row count fails. Only fixed names are formatted into the SQL, while outside values are bound by
 * position, so parameter lists must follow the order of the placeholders. The list functions run
 * nothing and return a Statement.
 */
#include "services/salessupport/quotes.h"
#include "services/core/figures.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

using namespace posting;

namespace quotes {

namespace {

// The names one side's table and partner go by.
struct QuoteTable {
    const char* table;    // jxc_khbj / jxc_ghsbj
    const char* price;    // kb_bj / gb_bj
    const char* date;     // kb_bjrq / gb_bjrq
    const char* note;     // kb_note / gb_note
    const char* partner;  // kh_sn / ghs_sn
    const char* partners; // jxc_khxx / jxc_ghsxx
    const char* name;     // kh_name / ghs_name
    const char* quick;    // kh_jm / ghs_jm
    const char* all;      // the partner box's "every partner" text
    const char* empty;    // the refusal of an empty partner box
    const char* wrong;    // the refusal of a partner not picked
};

// The two tables are function statics, so the returned reference stays valid after the call. Any
// side other than Customer gets the supplier names.
const QuoteTable& quoteTable(Side s) {
    static const QuoteTable customer{"jxc_khbj", "kb_bj", "kb_bjrq", "kb_note", "kh_sn", "jxc_khxx", "kh_name",
                                     "kh_jm", "全部客户", "客户名称必须填写！", "客户名称不正确，重新填写！"};
    static const QuoteTable supplier{"jxc_ghsbj", "gb_bj", "gb_bjrq", "gb_note", "ghs_sn", "jxc_ghsxx", "ghs_name",
                                     "ghs_jm", "全部供货商", "供货商名称必须填写！", "供货商名称不正确，重新填写！"};
    return s == Side::Customer ? customer : supplier;
}

QString quoteText(const char* s) { return QString::fromUtf8(s); }

Outcome quoteRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// The answer when a quote's update or delete by id does not hit exactly one row.
const QString kQuoteGone = QStringLiteral("该报价信息已被其他操作员删除，本次操作未执行！");

// The batch's staged rows: the operator's rows of this program under the
// quote batch's own key, never another feature's rows of the table.
QString batchRows(const QString& alias = {}) { return OwnRowsOfKind(alias); }
// The values for the placeholders in batchRows. Append them where that condition stands in the
// statement, after the values of the placeholders before it.
QVariantList batchParams() { return OwnParamsOfKind(ScratchKind::Quotes); }
// Opens no transaction itself; both callers run it inside RunAtomically.
void clearBatch() { Exec(QStringLiteral("delete from jxc_tempspxf where ") + batchRows(), batchParams()); }

}  // namespace

// On a refusal *price is left untouched. A null price only checks the text.
Outcome ReadPrice(const QString& text, const QString& caption, double* price) {
    // As the windows read a price: plain digits, the price decimals.
    double v = 0;
    if (const Outcome o = figures::ReadTyped(text, caption, {PriceDecimals, true, false, true}, &v); !o.ok()) return o;
    if (v < 0) return quoteRefused(caption + QStringLiteral("不能为负数！"));
    if (price) *price = RoundToDecimals(v, PriceDecimals);
    return Outcome::done();
}

// Adds a row without looking for the same goods in the batch, so goods staged twice become two
// quotes on saving.
Outcome StageQuote(const QString& goods, const QString& priceText, const QString& caption, qint64* id) {
    double price = 0;
    // The price is read before the transaction, so a mistyped figure is refused without touching
    // the database.
    if (const Outcome o = ReadPrice(priceText, caption, &price); !o.ok()) return o;
    return RunAtomically([&] {
        // Checked in the same transaction as the insert that relies on it.
        if (Sel(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {goods}).empty())
            throw Refused(quoteRefused(QStringLiteral("该商品不存在或已被删除！")));
        Exec(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_zje, ts_dzl, a_name, a_inst, ts_kind) "
                            "values (?,?,0,0,?,?,?)"),
             {goods, price, CurrentOperatorName, ProgramKey(), ScratchKey(ScratchKind::Quotes)});
        // Read straight after the insert, before another insert could replace the last id.
        if (id) *id = LastInsertId();
    });
}

Outcome ChangeStagedPrice(qint64 id, const QString& priceText, const QString& caption) {
    double price = 0;
    if (const Outcome o = ReadPrice(priceText, caption, &price); !o.ok()) return o;
    return RunAtomically([&] {
        // The batch condition stands beside the id, so an id outside this operator's batch changes
        // no row and is refused like a deleted one.
        if (Exec(QStringLiteral("update jxc_tempspxf set ts_dj=? where id=? and ") + batchRows(),
                 QVariantList{price, id} + batchParams()) != 1)
            throw Refused(quoteRefused(QStringLiteral("该商品已不在所选商品中！")));
    });
}

// The row count is not looked at: deleting a row that has already gone succeeds, whereas
// ChangeStagedPrice refuses it.
Outcome DeleteStagedQuote(qint64 id) {
    return RunAtomically([&] {
        Exec(QStringLiteral("delete from jxc_tempspxf where id=? and ") + batchRows(), QVariantList{id} + batchParams());
    });
}

Outcome ClearQuoteStaging() {
    return RunAtomically([] { clearBatch(); });
}

// The left join keeps a staged row whose goods have been deleted, with empty goods columns. The
// alias passed to batchRows ties the batch condition to the staging table, not to jxc_goods.
salessupport::Statement StagedQuotes() {
    return {QStringLiteral("select t.id, t.g_sn, t.ts_dj, t.ts_sl, t.ts_note, g.g_name, g.dw_name, g.gg_name, g.color_name "
                           "from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn where ") +
                batchRows(QStringLiteral("t")) + QStringLiteral(" order by t.id"),
            batchParams()};
}

Outcome SaveQuotes(const Batch& b, int* saved) {
    const QuoteTable& t = quoteTable(b.side);
    // Set before the first check, so the caller reads 0 after any refusal.
    if (saved) *saved = 0;
    // Two different cases: a blank box gets the "must be filled in" text, while a name typed
    // without picking a partner leaves partnerCode empty and gets the "not correct" text.
    if (b.partnerText.trimmed().isEmpty()) return quoteRefused(quoteText(t.empty));
    if (b.partnerCode.isEmpty()) return quoteRefused(quoteText(t.wrong));
    // For a supplier quote b.employee is ignored.
    const QString employee = b.side == Side::Customer ? b.employee : QStringLiteral("100001");
    // The cut to 200 comes last, so it limits the cleaned text that is actually stored.
    const QString note = SanitizeName(b.note.trimmed()).left(200);
    return RunAtomically([&] {
        // The partner may have been deleted while the batch was entered.
        if (Sel(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(quoteText(t.partners), quoteText(t.partner)),
                {b.partnerCode})
                .empty())
            throw Refused(quoteRefused(quoteText(t.wrong)));
        // One quote per staged row, in the order staged (the later one of a
        // goods staged twice is the newer quote).
        const int n = Exec(QStringLiteral("insert into %1 (g_sn, %2, %3, %4, %5, a_name, u_sn) "
                                          "select g_sn, ts_dj, ?, ?, ?, ?, ? from jxc_tempspxf where ")
                               .arg(quoteText(t.table), quoteText(t.price), quoteText(t.date), quoteText(t.note),
                                    quoteText(t.partner)) +
                               batchRows() + QStringLiteral(" order by id"),
                           QVariantList{Today(), note, b.partnerCode, CurrentOperatorName, employee} + batchParams());
        // Must stay in the transaction of the insert: if the rows outlived a successful save, the
        // next save would write the same quotes again.
        clearBatch();
        // An empty batch is not refused; the insert then copies nothing and *saved is 0.
        if (saved) *saved = n;
    });
}

// Works on the saved book, not on the staging rows. The quote is found by id alone, whoever
// entered it, and keeps its date, note and employee.
Outcome ChangeQuotePrice(Side side, qint64 id, const QString& priceText, const QString& caption) {
    const QuoteTable& t = quoteTable(side);
    double price = 0;
    if (const Outcome o = ReadPrice(priceText, caption, &price); !o.ok()) return o;
    return RunAtomically([&] {
        if (Exec(QStringLiteral("update %1 set %2=? where id=?").arg(quoteText(t.table), quoteText(t.price)), {price, id}) != 1)
            throw Refused(Outcome::changed(kQuoteGone));
    });
}

// The side must match the list the id came from, because each side's table has its own ids.
Outcome DeleteQuote(Side side, qint64 id) {
    const QuoteTable& t = quoteTable(side);
    return RunAtomically([&] {
        if (Exec(QStringLiteral("delete from %1 where id=?").arg(quoteText(t.table)), {id}) != 1)
            throw Refused(Outcome::changed(kQuoteGone));
    });
}

salessupport::Statement QuoteList(Side side, const Criteria& c) {
    const QuoteTable& t = quoteTable(side);
    const QString price = quoteText(t.price), date = quoteText(t.date), partner = quoteText(t.partner);
    // The two dates come first because their placeholders precede the optional conditions added
    // below.
    QVariantList p{c.from, c.to};
    QString sql = QStringLiteral("select q.id, q.g_sn, q.%1, q.%2, q.%3, q.%4, q.u_sn, q.a_name, g.g_name, g.dw_name, "
                                 "g.gg_name, g.color_name, g.g_jj, g.g_sj, k.%5, u.u_name from %6 q "
                                 "join jxc_goods g on g.g_sn=q.g_sn join %7 k on k.%4=q.%4 "
                                 "left join jxc_user u on u.u_sn=q.u_sn where q.%2>=? and q.%2<=?")
                      .arg(price, date, quoteText(t.note), partner, quoteText(t.name), quoteText(t.table),
                           quoteText(t.partners));
    // ContainsAny is handed p along with the key, so these calls must stay in the order in which
    // their conditions are appended to the SQL.
    const QString goods = stock::ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                              QStringLiteral("g.gg_name")},
                                             c.goodsKey, p);
    if (!goods.isEmpty()) sql += QStringLiteral(" and ") + goods;
    // The box's "every partner" text would otherwise be searched for as a name. Only this side's
    // own text is recognised.
    const QString key = c.partnerKey == quoteText(t.all) ? QString() : c.partnerKey;
    const QString party = stock::ContainsAny({QStringLiteral("k.") + partner, QStringLiteral("k.") + quoteText(t.quick),
                                              QStringLiteral("k.") + quoteText(t.name)},
                                             key, p);
    if (!party.isEmpty()) sql += QStringLiteral(" and ") + party;
    // Supplier quotes are saved under one fixed employee, so the filter applies to customers
    // alone.
    if (side == Side::Customer && !c.employee.isEmpty()) {
        sql += QStringLiteral(" and q.u_sn=?");
        p << c.employee;
    }
    return {sql + QStringLiteral(" order by q.id"), p};
}

// A null g_jy counts as 0, so such goods are offered. The flag byClass decides whether the class
// condition is added, even when classCode is empty.
salessupport::Statement QuotableGoods(bool byClass, const QString& classCode) {
    QString sql = QStringLiteral("select a.id, a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, "
                                 "a.g_sccs, a.g_jj, a.g_sj, a.g_kc kc_sl, a.gc_sn from jxc_goods a where coalesce(a.g_jy,0)=0 "
                                 "and a.g_sn<>'00000000'");
    QVariantList p;
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return {sql + QStringLiteral(" order by a.g_sn"), p};
}

}  // namespace quotes
