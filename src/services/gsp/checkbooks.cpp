/*
 * Keeps two kinds of stock check records, each described by a CheckBook naming its tables, number
 * prefix and columns, so one set of functions serves both. A record is a header row and line rows
 * tied by the document number gl_djh, not by id. Batches picked from the stock table jxc_tkc are
 * first staged in jxc_tempspxf2 as the operator's own rows, and SaveStagedBatches then moves them
 * into a header that must already be saved. Functions returning a Statement only build SQL with
 * its parameters, while the writes run inside RunAtomically and leave it by a Refused exception
 * when a rule is broken.
 */
#include "services/gsp/checkbooks.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"
#include "services/posting/posting_sql.h"

#include "platform/db/cursor.h"

namespace gsp {

using posting::Exec;
using posting::Refused;
using posting::RunAtomically;
using posting::Sel;

namespace {

// Builds 29 column names once: four categories by six figures less the one left out gives 23, and
// six single columns follow. "yh" and "sl" make t_yhsl.
const QStringList& cbFigures() {
    static const QStringList f = [] {
        QStringList l;
        for (const char* cat : {"yh", "sw", "jxq", "zy"})
            for (const char* what : {"sl", "zl", "hgsl", "pssl", "gqsl", "ycsl"}) {
                // Near-expiry batches have no expired count.
                if (QLatin1String(cat) == QLatin1String("jxq") && QLatin1String(what) == QLatin1String("gqsl")) continue;
                l << QStringLiteral("t_%1%2").arg(QLatin1String(cat), QLatin1String(what));
            }
        for (const char* c : {"t_dnwd", "t_dnsd", "t_ylgwd", "t_ylgsd", "t_lcgwd", "t_lcgsd"}) l << QLatin1String(c);
        return l;
    }();
    return f;
}

CheckBook cbDisplay() {
    CheckBook b{BookKind::Display, QStringLiteral("CL"), QStringLiteral("jxc_cljcd"), QStringLiteral("jxc_cljcsp"),
                QStringLiteral("report/clypjcjl.fr3"), {}, {}};
    // SaveCheckHeader filters its caller's values by this list. gl_djh and a_name are not in it
    // because that function sets them itself, and only on a new record.
    b.headerColumns << QStringLiteral("t_rq") << QStringLiteral("ck_sn") << QStringLiteral("u_sn") << cbFigures();
    b.headerTexts = {QStringLiteral("t_yhzl"), QStringLiteral("t_swzl"), QStringLiteral("t_jxqzl"), QStringLiteral("t_zyzl")};
    return b;
}

CheckBook cbNearExpiry() {
    CheckBook b{BookKind::NearExpiry, QStringLiteral("JX"), QStringLiteral("jxc_jxqd"), QStringLiteral("jxc_jxqsp"),
                QStringLiteral("report/jxqjcjl.fr3"), {}, {}};
    b.headerColumns = {QStringLiteral("t_rq"),   QStringLiteral("ck_sn"), QStringLiteral("u_sn"),
                       QStringLiteral("t_hsdy"), QStringLiteral("t_bgz"), QStringLiteral("t_yx"),
                       QStringLiteral("t_nian"), QStringLiteral("t_yue"), QStringLiteral("t_qsxq"),
                       QStringLiteral("t_jsxq"), QStringLiteral("t_zt"),  QStringLiteral("t_jdbs"),
                       QStringLiteral("t_note")};
    b.headerTexts = {QStringLiteral("t_hsdy"), QStringLiteral("t_bgz"), QStringLiteral("t_yx"), QStringLiteral("t_zt"),
                     QStringLiteral("t_note")};
    return b;
}

// Leaves the surrounding RunAtomically body by exception, so no statement after the call runs.
// Call it only from inside such a body.
[[noreturn]] void cbRefuse(const QString& text) { throw Refused(Outcome::refused(text)); }

// Batch fields are compared and stored empty rather than null.
QString cbKey(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

const char* const kCbGoodsColumns =
    "g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_yjlx, g.g_zczh, g.gsp_name, g.g_bz";

}  // namespace

const CheckBook& DisplayCheckBook() {
    static const CheckBook b = cbDisplay();
    return b;
}

const CheckBook& NearExpiryBook() {
    static const CheckBook b = cbNearExpiry();
    return b;
}

// ---------------------------------------------------------------- counts

Statement CategoryCountStatement(Category c, const QString& warehouse, const QDate& checkDate) {
    Statement s;
    // The inner join leaves out stock rows whose goods record is missing, and coalesce makes an
    // empty result 0. Each case below appends its condition and its parameters together, after the
    // warehouse, so that the placeholders stay in step.
    s.sql = QStringLiteral("select coalesce(sum(t.t_sl), 0) from jxc_tkc t join jxc_goods g on g.g_sn = t.g_sn "
                           "where t.ck_sn = ?");
    s.params << warehouse;
    switch (c) {
    case Category::Care:
        // Goods without a care type (null or empty) are not counted; written
        // so that the goods are found by their care type's index.
        s.sql += QStringLiteral(" and g.g_yhlx > '' and g.g_yhlx <> '不养护'");
        break;
    case Category::Biological:
        s.sql += QStringLiteral(" and g.gsp_name = ?");
        s.params << QStringLiteral("生物制品");
        break;
    case Category::Herbal:
        s.sql += QStringLiteral(" and g.gsp_name = ?");
        s.params << QStringLiteral("中药饮片");
        break;
    case Category::NearExpiry:
        // Months compared as months: an expiry stored with its day counts
        // within its month.
        s.sql += QStringLiteral(" and substr(t.t_yxq, 1, 7) >= ? and substr(t.t_yxq, 1, 7) <= ?");
        // For a check on 2024-03-15, 180 days later is 2024-09-11, so the months 2024-03 to
        // 2024-09 count in full: a batch expiring on 2024-09-30 is in, and so is one that expired
        // on 2024-03-01. A null or empty expiry fails the comparison and is not counted.
        s.params << checkDate.toString(QStringLiteral("yyyy-MM"))
                 << checkDate.addDays(180).toString(QStringLiteral("yyyy-MM"));
        break;
    }
    return s;
}

double CategoryCount(Category c, const QString& warehouse, const QDate& checkDate) {
    const Statement s = CategoryCountStatement(c, warehouse, checkDate);
    return posting::ScalarNum(s.sql, s.params);
}

CategoryCounts CountCategories(const QString& warehouse, const QDate& checkDate) {
    // The four statements side by side on helper connections, at one snapshot.
    QVector<db::StatementPart> parts;
    // The results are read back by position, so this order must match the fields of CategoryCounts
    // filled in the return below. The categories can overlap: a herbal batch near its expiry
    // counts under both.
    for (Category c : {Category::Care, Category::Biological, Category::NearExpiry, Category::Herbal}) {
        const Statement s = CategoryCountStatement(c, warehouse, checkDate);
        parts.push_back({s.sql, s.params});
    }
    const std::vector<QVector<QVariant>> rows = db::SelectSideBySide(*svc::mainConn(), parts);
    auto figure = [&](size_t i) { return i < rows.size() && !rows[i].isEmpty() ? posting::Num(rows[i].value(0)) : 0.0; };
    return {figure(0), figure(1), figure(2), figure(3)};
}

// ---------------------------------------------------------------- headers

Statement HeaderListStatement(const CheckBook& b, const QDate& from, const QDate& to) {
    Statement s;
    // The names come from subqueries with limit 1 rather than joins, so a warehouse or user code
    // that occurs twice cannot list a record twice, and an unknown code shows an empty name.
    s.sql = QStringLiteral("select h.*, coalesce((select c.ck_name from jxc_ckxx c where c.ck_sn = h.ck_sn order by c.id "
                           "limit 1), '') ck_name, coalesce((select u.u_name from jxc_user u where u.u_sn = h.u_sn "
                           "order by u.id limit 1), '') u_name from %1 h where h.t_rq >= ? and h.t_rq <= ?")
                .arg(b.headerTable);
    // Dates are compared as text. The time suffix keeps the last day whole: "2024-05-31 14:20:00"
    // sorts after a bare "2024-05-31" but before "2024-05-31 23:59:59".
    s.params << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // ScopeCondition is handed the parameter list, so it has to come after both dates are in it
    // and its text has to follow theirs.
    s.sql += ScopeCondition(QStringLiteral("h.ck_sn"), s.params);
    s.sql += QStringLiteral(" order by h.id desc");
    return s;
}

// Inserts a new record when s.id is 0 and otherwise updates that one. Warehouse, inspector and
// date are checked in both cases, so an update must carry all three even if only another column
// changes. savedId may be null and is written only on success.
Outcome SaveCheckHeader(const CheckBook& b, const HeaderSave& s, qint64* savedId) {
    qint64 id = s.id;
    const Outcome o = RunAtomically([&] {
        const ColumnValues values = AllowedValues(b.headerTable, s.values, b.headerColumns, b.headerTexts);
        if (db::valueText(ValueOf(values, QStringLiteral("ck_sn"))).trimmed().isEmpty()) cbRefuse(QStringLiteral("请选择仓库！"));
        if (db::valueText(ValueOf(values, QStringLiteral("u_sn"))).trimmed().isEmpty())
            cbRefuse(QStringLiteral("请选择检查人员！"));
        // Only the first ten characters are checked and used for numbering, so a value with a time
        // after the date is accepted.
        const QString date = db::valueText(ValueOf(values, QStringLiteral("t_rq"))).left(10);
        if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) cbRefuse(QStringLiteral("检查日期不正确！"));
        if (id == 0) {
            ColumnValues row = values;
            // The number is drawn in the same transaction as the insert that uses it, from the
            // check date and not from today.
            row.push_back({QStringLiteral("gl_djh"), NextDocNoForDate(b.headerTable, QStringLiteral("gl_djh"), b.prefix, date)});
            row.push_back({QStringLiteral("a_name"), CurrentOperatorName});
            id = InsertRowValues(b.headerTable, row).toLongLong();
            return;
        }
        // The number keeps the date it was issued for, and the record its operator.
        if (UpdateRowValues(b.headerTable, id, values) == 0) throw Refused(RowGone());
    });
    if (o.ok() && savedId) *savedId = id;
    return o;
}

// The lines know their record only by its number, so the number is read before the header row
// goes. A record that no longer exists counts as deleted and is no error.
Outcome DeleteCheckRecord(const CheckBook& b, qint64 id) {
    return RunAtomically([&] {
        const posting::Rows h = Sel(QStringLiteral("select gl_djh from %1 where id = ?").arg(b.headerTable), {id});
        if (h.empty()) return;  // deleted already
        Exec(QStringLiteral("delete from %1 where gl_djh = ?").arg(b.lineTable), {h.s(0, "gl_djh")});
        Exec(QStringLiteral("delete from %1 where id = ?").arg(b.headerTable), {id});
    });
}

// ---------------------------------------------------------------- lines

QString LinesSql(const CheckBook& b) {
    // Leaves one placeholder, the document number, for the caller to bind. The left join keeps a
    // line whose goods record is gone, with empty goods columns.
    return QStringLiteral("select l.id, l.gl_djh, l.g_sn, %2, l.t_sl, l.t_ph, l.t_scrq, l.t_yxq, l.t_zlzk, l.t_clqk "
                          "from %1 l left join jxc_goods g on g.g_sn = l.g_sn where l.gl_djh = ? order by l.id")
        .arg(b.lineTable, QLatin1String(kCbGoodsColumns));
}

// Gives one row per line with the header's columns repeated on each. The lines are inner joined,
// so a record without lines yields no rows at all. Unlike LinesSql it is keyed by the header's id.
Statement PrintStatement(const CheckBook& b, qint64 headerId) {
    Statement s;
    s.sql = QStringLiteral("select h.*, coalesce((select c.ck_name from jxc_ckxx c where c.ck_sn = h.ck_sn order by c.id "
                           "limit 1), '') ck_name, coalesce((select u.u_name from jxc_user u where u.u_sn = h.u_sn "
                           "order by u.id limit 1), '') u_name, l.g_sn, l.t_sl, l.t_zlzk, l.t_clqk, l.t_ph, l.t_scrq, "
                           "l.t_yxq, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_tym, g.g_yjlx, g.g_isjk, "
                           "g.g_zczh, g.gsp_name, g.g_sccs from %1 h join %2 l on l.gl_djh = h.gl_djh "
                           "left join jxc_goods g on g.g_sn = l.g_sn where h.id = ? order by l.id")
                .arg(b.headerTable, b.lineTable);
    s.params << headerId;
    return s;
}

// Zero is a valid quantity; only negative ones are refused, before a transaction is opened. A line
// deleted meanwhile updates no row and is reported as gone, whereas DeleteCheckLine accepts that
// silently.
Outcome ChangeCheckLine(const CheckBook& b, qint64 lineId, double quantity, const QString& quality,
                        const QString& handling) {
    if (quantity < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] {
        const int n = Exec(QStringLiteral("update %1 set t_sl = ?, t_zlzk = ?, t_clqk = ? where id = ?").arg(b.lineTable),
                           {quantity, FittedText(b.lineTable, QStringLiteral("t_zlzk"), quality.trimmed()),
                            FittedText(b.lineTable, QStringLiteral("t_clqk"), handling.trimmed()), lineId});
        if (n == 0) throw Refused(RowGone());
    });
}

Outcome DeleteCheckLine(const CheckBook& b, qint64 lineId) {
    return RunAtomically([&] { Exec(QStringLiteral("delete from %1 where id = ?").arg(b.lineTable), {lineId}); });
}

// ---------------------------------------------------------------- picking

Statement BatchListStatement(const QString& warehouse, const QString& gspType, bool byClass, const QString& classCode) {
    Statement s;
    // StageListedBatches wraps this statement and reads id, g_sn, kc_sl, t_ph, t_scrq and t_yxq by
    // name, so these columns and the kc_sl alias must stay. A null g_jy is treated as 0.
    s.sql = QStringLiteral("select t.id, t.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_sccs, t.t_sl kc_sl, t.t_ph, "
                           "t.t_scrq, t.t_yxq from jxc_tkc t join jxc_goods g on g.g_sn = t.g_sn where t.ck_sn = ? and "
                           "t.t_sl > 0 and coalesce(g.g_jy, 0) = 0 and t.g_sn <> '00000000'");
    s.params << warehouse;
    if (!gspType.isEmpty()) {
        s.sql += QStringLiteral(" and g.gsp_name = ?");
        s.params << gspType;
    }
    if (byClass) {
        // No class chosen: the class page lists nothing.
        s.sql += QStringLiteral(" and g.gc_sn = ?");
        // An empty code is not bound as it is, since it would match goods whose gc_sn is stored
        // empty.
        s.params << (classCode.isEmpty() ? QStringLiteral("-") : classCode);
    }
    s.sql += QStringLiteral(" order by t.g_sn, t.id");
    return s;
}

RowValues BatchShown(const QString& warehouse, const CheckedBatch& batch) {
    // Joining from a one-row select returns a row even for unknown goods, which the read of
    // rows[0] below depends on. The subquery adds up all stock rows of the batch in the warehouse,
    // and its four parameters come first because its placeholders do.
    const posting::Rows r = Sel(
        QStringLiteral("select g.g_sn, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_bz, g.g_sccs, "
                       "coalesce((select sum(t.t_sl) from jxc_tkc t where t.g_sn = ? and t.ck_sn = ? and "
                       "coalesce(t.t_ph, '') = ? and coalesce(t.t_yxq, '') = ?), 0) t_sl "
                       "from (select 1) left join jxc_goods g on g.g_sn = ?"),
        {batch.goods, warehouse, cbKey(batch.batch), cbKey(batch.expiry), batch.goods});
    RowValues v;
    const db::ResultSet& rs = r.result();
    for (int i = 0; i < rs.fields.size(); ++i) v.insert(rs.fields[i].toLower(), rs.rows[0].value(i));
    // Set again from the batch because the join leaves g_sn null for unknown goods.
    v.insert(QStringLiteral("g_sn"), batch.goods);
    v.insert(QStringLiteral("t_ph"), batch.batch);
    v.insert(QStringLiteral("t_yxq"), batch.expiry);
    v.insert(QStringLiteral("t_scrq"), batch.production);
    return v;
}

// A batch is identified by goods, batch number and expiry; the production date plays no part. Null
// and empty are equal on both sides, and only the operator's own rows are searched. OwnParams
// comes first here because the OwnRows condition does.
bool BatchStaged(const CheckedBatch& batch) {
    return !Sel(QStringLiteral("select 1 from jxc_tempspxf2 where ") + OwnRows() +
                    QStringLiteral(" and g_sn = ? and coalesce(t_ph, '') = ? and coalesce(t_yxq, '') = ? limit 1"),
                OwnParams() + QVariantList{batch.goods, cbKey(batch.batch), cbKey(batch.expiry)})
                .empty();
}

namespace {

const QString kCbStaged = QStringLiteral("该商品已加入，不能重复加入！");

// Has to run inside the caller's transaction, so that the duplicate check and the insert belong
// together. The handling text is fitted to the line column t_clqk and not to ts_note, because
// SaveStagedBatches copies it there later.
void cbStage(const CheckedBatch& batch, double quantity, const QString& quality, const QString& handling) {
    if (BatchStaged(batch)) cbRefuse(kCbStaged);
    const QString t = QStringLiteral("jxc_tempspxf2");
    Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_sl, t_ph, t_scrq, t_yxq, t_cfsm, ts_note, a_name, a_inst) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {batch.goods, quantity, cbKey(batch.batch), cbKey(batch.production), cbKey(batch.expiry),
          FittedText(t, QStringLiteral("t_cfsm"), quality.trimmed()),
          FittedText(QStringLiteral("jxc_cljcsp"), QStringLiteral("t_clqk"), handling.trimmed()),
          CurrentOperatorName, ProgramKey()});
}

}  // namespace

Outcome StageBatch(const CheckedBatch& batch, double quantity, const QString& quality, const QString& handling) {
    if (quantity < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] { cbStage(batch, quantity, quality, handling); });
}

Outcome StageBatchAsHeld(const QString& warehouse, const CheckedBatch& batch) {
    return RunAtomically([&] {
        // Stock of one batch can be spread over several rows: 30 and 20 are staged as 50. A batch
        // without stock is staged with 0.
        const double held = posting::ScalarNum(QStringLiteral("select coalesce(sum(t_sl), 0) from jxc_tkc where g_sn = ? and "
                                                              "ck_sn = ? and coalesce(t_ph, '') = ? and coalesce(t_yxq, '') = ?"),
                                               {batch.goods, warehouse, cbKey(batch.batch), cbKey(batch.expiry)});
        cbStage(batch, held, QStringLiteral("良好"), QString());
    });
}

// Stages a whole list, normally that of BatchListStatement, with one insert. Its SQL is embedded
// twice, and the parameters follow the text: the three constants, the list's own, then OwnParams
// for the "not exists" check. Selecting b.* beside min(b.id) relies on the database taking the
// other columns from the row with the smallest id, as SQLite does. Counting inside the transaction
// keeps both figures on the same stock.
Outcome StageListedBatches(const Statement& list, int* staged, int* skipped) {
    int added = 0, listed = 0;
    const Outcome o = RunAtomically([&] {
        listed = int(posting::ScalarNum(QStringLiteral("select count(*) from (") + list.sql + QStringLiteral(")"), list.params));
        // One row per batch (its first listed row), unless staged already.
        added = Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_sl, t_ph, t_scrq, t_yxq, t_cfsm, ts_note, a_name, "
                                    "a_inst) select g_sn, kc_sl, coalesce(t_ph, ''), coalesce(t_scrq, ''), coalesce(t_yxq, ''), "
                                    "?, '', ?, ? from (select b.*, min(b.id) from (") +
                         list.sql +
                         QStringLiteral(") b group by b.g_sn, coalesce(b.t_ph, ''), coalesce(b.t_yxq, '')) r where not exists "
                                        "(select 1 from jxc_tempspxf2 s where ") +
                         OwnRows(QStringLiteral("s")) +
                         QStringLiteral(" and s.g_sn = r.g_sn and coalesce(s.t_ph, '') = coalesce(r.t_ph, '') and "
                                        "coalesce(s.t_yxq, '') = coalesce(r.t_yxq, '')) order by r.g_sn, r.id"),
                     QVariantList{QStringLiteral("良好"), CurrentOperatorName, ProgramKey()} + list.params + OwnParams());
    });
    if (o.ok()) {
        if (staged) *staged = added;
        // Rows are counted here, not batches. With ten rows listed, one batch among them twice and
        // three other batches staged already, six are added and four skipped.
        if (skipped) *skipped = listed - added;
    }
    return o;
}

// The OwnRows condition keeps the id from reaching another operator's row: such a row, like a
// deleted one, updates nothing and is refused. DeleteStagedBatch has the same condition but treats
// no match as success.
Outcome ChangeStagedBatch(qint64 stagingId, double quantity, const QString& quality, const QString& handling) {
    if (quantity < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] {
        const int n = Exec(QStringLiteral("update jxc_tempspxf2 set ts_sl = ?, t_cfsm = ?, ts_note = ? where id = ? and ") + OwnRows(),
                           QVariantList{quantity, FittedText(QStringLiteral("jxc_tempspxf2"), QStringLiteral("t_cfsm"), quality.trimmed()),
                                        FittedText(QStringLiteral("jxc_cljcsp"), QStringLiteral("t_clqk"), handling.trimmed()), stagingId} +
                               OwnParams());
        if (n == 0) cbRefuse(QStringLiteral("该商品已不在所选商品中！"));
    });
}

Outcome DeleteStagedBatch(qint64 stagingId) {
    return RunAtomically([&] {
        Exec(QStringLiteral("delete from jxc_tempspxf2 where id = ? and ") + OwnRows(), QVariantList{stagingId} + OwnParams());
    });
}

Statement StagedBatchesStatement() {
    return {QStringLiteral("select s.id, s.g_sn, g.g_name, g.dw_name, g.gg_name, s.ts_sl, s.t_ph, s.t_cfsm, s.ts_note, "
                           "s.t_scrq, s.t_yxq from jxc_tempspxf2 s left join jxc_goods g on g.g_sn = s.g_sn where ") +
                OwnRows(QStringLiteral("s")) + QStringLiteral(" order by s.id desc"),
            OwnParams()};
}

// Staged rows carry no book or record, so the arguments alone decide where they go. Copying and
// clearing share one transaction: if either fails, the staged rows remain and the record gains no
// lines. With nothing staged it succeeds and reports 0.
Outcome SaveStagedBatches(const CheckBook& b, qint64 headerId, int* saved) {
    int n = 0;
    const Outcome o = RunAtomically([&] {
        // The record is read inside the write: one another operator deleted
        // meanwhile takes no lines.
        const posting::Rows h = Sel(QStringLiteral("select gl_djh from %1 where id = ?").arg(b.headerTable), {headerId});
        if (h.empty()) throw Refused(RowGone());
        // The staging columns change names on the way: ts_sl becomes t_sl, t_cfsm becomes t_zlzk
        // and ts_note becomes t_clqk. Inserting in goods order matters because LinesSql and
        // PrintStatement sort by line id.
        n = Exec(QStringLiteral("insert into %1 (gl_djh, g_sn, t_sl, a_name, t_zlzk, t_clqk, t_ph, t_scrq, t_yxq) "
                                "select ?, g_sn, ts_sl, ?, t_cfsm, ts_note, t_ph, t_scrq, t_yxq from jxc_tempspxf2 where ")
                         .arg(b.lineTable) +
                     OwnRows() + QStringLiteral(" order by g_sn, id"),
                 QVariantList{h.s(0, "gl_djh"), CurrentOperatorName} + OwnParams());
        Exec(QStringLiteral("delete from jxc_tempspxf2 where ") + OwnRows(), OwnParams());
    });
    if (o.ok() && saved) *saved = n;
    return o;
}

}  // namespace gsp
