/*
 * Keeps the item table jxc_mzjcxm: reads, saves, deletes and searches items, and fills the table
 * from a sheet in two steps. StageExamItems judges the rows and parks them in a staging table;
 * ImportExamItems later reads them back and inserts them, so the two must agree on which staging
 * column holds what. Saving and importing both ask nameTaken and numberTaken at the moment of
 * writing, because an earlier answer may be out of date by then. A refusal inside a transaction is
 * thrown as Refused and reaches the caller as the Outcome.
 */
#include "services/clinic/examitems.h"
#include "services/core/moneyrange.h"

#include "services/core/codes.h"
#include "services/core/entryowner.h"
#include "services/core/importtemplates.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"

#include <QSet>

using namespace posting;
using namespace imports;

namespace clinic {

namespace {

const QString kBuiltInItem = QStringLiteral("100001");
const QString kNameTaken = QStringLiteral("项目名称已经存在");
const QString kNumberTaken = QStringLiteral("社保编号已经存在");

[[noreturn]] void refuseItem(const QString& text) { throw Refused(Outcome::refused(text, Outcome::Icon::Information)); }

// The item's own id goes in except, so saving it under an unchanged name does not clash with
// itself. New items and sheet rows pass 0, the id of an item not stored yet.
bool nameTaken(const QString& name, qint64 except) {
    return Scalar(QStringLiteral("select 1 from jxc_mzjcxm where xm_name = ? and id <> ? limit 1"), {name, except})
        .isValid();
}

bool numberTaken(const QString& number, qint64 except) {
    // An empty number is no duplicate, so several items may go without one.
    return !number.isEmpty() &&
           Scalar(QStringLiteral("select 1 from jxc_mzjcxm where xm_bh = ? and id <> ? limit 1"), {number, except})
               .isValid();
}

// Sheet texts compared as the database compares them (without case).
QString folded(const QString& s) { return s.toCaseFolded(); }

}  // namespace

ExamItem ReadExamItem(qint64 id) {
    ExamItem it;
    const Rows r = Sel(QStringLiteral("select id, xm_sn, xm_bh, xm_name, coalesce(xm_dj, 0) dj, xm_dw, xm_note "
                                      "from jxc_mzjcxm where id = ?"),
                       {id});
    // A missing item comes back with id 0, which SaveExamItem takes for a new item. Test the id
    // before saving what was read, or a deleted item is added again.
    if (r.empty()) return it;
    it.id = id;
    it.code = r.s(0, "xm_sn");
    it.number = r.s(0, "xm_bh");
    it.name = r.s(0, "xm_name");
    it.price = r.d(0, "dj");
    it.unit = r.s(0, "xm_dw");
    it.note = r.s(0, "xm_note");
    return it;
}

Outcome SaveExamItem(const ExamItem& item, qint64* id) {
    // The name is cleaned before the empty test, so a name of which cleaning leaves nothing is
    // refused as well.
    const QString name = SanitizeName(item.name.trimmed());
    const QString number = item.number.trimmed();
    if (name.isEmpty()) return Outcome::refused(QStringLiteral("项目名称必须填写！"), Outcome::Icon::Information);
    if (item.price < 0) return Outcome::refused(QStringLiteral("单价不能为负数！"), Outcome::Icon::Information);
    if (const Outcome o = money::CheckAmounts({item.price}); !o.ok()) return o;
    qint64 saved = item.id;
    const Outcome o = RunAtomically([&] {
        if (nameTaken(name, item.id)) refuseItem(QStringLiteral("项目名称已存在，请重新输入！"));
        if (numberTaken(number, item.id)) refuseItem(QStringLiteral("社保编号已存在，请重新输入！"));
        // The order number, name, price, unit, note serves both statements below; their column
        // lists must keep it, with the id or the new code appended last.
        const QVariantList values{number, name, item.price, SanitizeName(item.unit.trimmed()),
                                  SanitizeName(item.note.trimmed())};
        // No row updated means the item was deleted after the caller read it. The code xm_sn is
        // not in the update: an item keeps the one drawn at its insert.
        if (item.id) {
            if (Exec(QStringLiteral("update jxc_mzjcxm set xm_bh = ?, xm_name = ?, xm_dj = ?, xm_dw = ?, xm_note = ? "
                                    "where id = ?"),
                     QVariantList(values) << item.id) == 0)
                throw Refused(Outcome::changed(QStringLiteral("该项目已被删除！")));
            return;
        }
        Exec(QStringLiteral("insert into jxc_mzjcxm (xm_bh, xm_name, xm_dj, xm_dw, xm_note, xm_sn, xm_sele) "
                            "values (?, ?, ?, ?, ?, ?, 0)"),
             QVariantList(values) << NextCode(QStringLiteral("jxc_mzjcxm"), QStringLiteral("xm_sn")));
        saved = LastInsertId();
    });
    if (o && id) *id = saved;
    return o;
}

Outcome CheckDeleteExamItem(qint64 id) {
    if (ScalarText(QStringLiteral("select xm_sn from jxc_mzjcxm where id = ?"), {id}) == kBuiltInItem)
        return Outcome::refused(QStringLiteral("该项目是系统内置项目，不能删除！"), Outcome::Icon::Information);
    return Outcome::done();
}

Outcome DeleteExamItem(qint64 id) {
    // The built-in check runs again inside the transaction, since a caller may have asked it some
    // time before. Deleting an item that is already gone changes no row and still counts as done.
    return RunAtomically([&] {
        const Outcome check = CheckDeleteExamItem(id);
        if (!check) throw Refused(check);
        // Lines already copied into visits keep their own name and price.
        Exec(QStringLiteral("delete from jxc_mzjcxm where id = ?"), {id});
    });
}

Statement ExamItemList(const QString& keyword) {
    Statement s;
    s.sql = QStringLiteral("select id, xm_sn, xm_bh, xm_name, xm_dj, xm_dw, xm_note from jxc_mzjcxm");
    // KeywordCondition appends its values to s.params while it builds the text, and an empty
    // result means no filter, so the where is added only with a condition behind it.
    const QString key = KeywordCondition(
        {QStringLiteral("xm_sn"), QStringLiteral("xm_name"), QStringLiteral("xm_bh"), QStringLiteral("xm_note")}, keyword,
        s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" where ") + key;
    s.sql += QStringLiteral(" order by id");
    return s;
}

// ------------------------------------------------------------------ import

const Staging& ExamItemStaging() {
    static const Staging s{QStringLiteral("jxc_tempspxf2"), QStringLiteral("ghs_sn"), QStringLiteral("ts_note")};
    return s;
}

StageResult StageExamItems(const Sheet& sheet, const Progress& progress) {
    const QString table = QStringLiteral("jxc_mzjcxm");
    // Codes shown beside the rows; the import draws them again as it writes.
    qint64 nextCode = NextCode(table, QStringLiteral("xm_sn")).toLongLong();
    // A refused row does not reserve its name or number. If row 3 has a negative price and row 4
    // repeats its name with a good price, row 4 can still be imported.
    QSet<QString> names, numbers;  // of the sheet's importable rows so far
    return StageRows(
        ExamItemStaging(), sheet,
        [&](int i, StagedRow* out) {
            // Texts are fitted to their columns before any check, so the duplicate tests see the
            // same text that is staged and later inserted.
            const QString number = FitColumn(table, QStringLiteral("xm_bh"), sheet.text(i, 0));
            const QString name = FitColumn(table, QStringLiteral("xm_name"), sheet.text(i, 1));
            const QString unit = FitColumn(table, QStringLiteral("xm_dw"), sheet.text(i, 2));
            const QString priceText = sheet.text(i, 3);
            const QString note = FitColumn(table, QStringLiteral("xm_note"), sheet.text(i, 4));
            bool isNumber = true;
            const double price = CellNumber(priceText, &isNumber);
            Verdict& v = out->verdict;
            if (name.isEmpty()) v.refuse(QStringLiteral("项目名称必须填写"));
            if (!name.isEmpty() && (nameTaken(name, 0) || names.contains(folded(name)))) v.refuse(kNameTaken);
            if (numberTaken(number, 0) || (!number.isEmpty() && numbers.contains(folded(number)))) v.refuse(kNumberTaken);
            if (!isNumber) v.refuse(QStringLiteral("单价必须是数字"));
            else if (!priceText.isEmpty() && price < 0) v.refuse(QStringLiteral("单价不能为负数"));
            QString code;
            // This has to follow all the checks above. Refused rows use up no code: with 100010
            // next, an importable, a refused and an importable row show 100010, nothing and
            // 100011.
            if (v.importable()) {
                code = QString::number(nextCode++);
                names.insert(folded(name));
                if (!number.isEmpty()) numbers.insert(folded(number));
            }
            // The staging columns' names do not tell their content: g_sn holds the number, dw_name
            // the item's name, t_cfhm the unit, t_addr the note and hy_sn the preview code.
            // ImportExamItems reads the same mapping, so change both together.
            out->values = {{QStringLiteral("g_sn"), number},
                           {QStringLiteral("dw_name"), name},
                           {QStringLiteral("t_cfhm"), unit},
                           {QStringLiteral("ts_dj"), isNumber ? NumberValue(price) : QVariant(0)},
                           {QStringLiteral("t_addr"), note},
                           {QStringLiteral("hy_sn"), code}};
            return true;
        },
        progress);
}

RunResult ImportExamItems(const Progress& progress) {
    const QString table = QStringLiteral("jxc_mzjcxm");
    // Filled by begin and counted up by write, which share it by reference. The table is asked for
    // its next code once, and each inserted row takes the following one.
    qint64 nextCode = 0;
    StagedImport imp;
    imp.begin = [&] { nextCode = NextCode(table, QStringLiteral("xm_sn")).toLongLong(); };
    imp.write = [&](const StagedRecord& r) {
        const QString name = r.text(QStringLiteral("dw_name"));
        const QString number = r.text(QStringLiteral("g_sn"));
        // What another operator saved since the sheet was read.
        if (nameTaken(name, 0)) return Verdict::refused(kNameTaken);
        // Rows inserted earlier in this import are in the table by now, so this also catches a
        // number repeated among the staged rows.
        if (numberTaken(number, 0)) return Verdict::refused(kNumberTaken);
        Exec(QStringLiteral("insert into jxc_mzjcxm (xm_sn, xm_bh, xm_name, xm_dj, xm_dw, xm_note, xm_sele) "
                            "values (?, ?, ?, ?, ?, ?, 0)"),
             {QString::number(nextCode++), number, name, r.value(QStringLiteral("ts_dj")), r.text(QStringLiteral("t_cfhm")),
              r.text(QStringLiteral("t_addr"))});
        return Verdict();
    };
    return ImportStaged(ExamItemStaging(), imp, progress);
}

QString StagedExamItemsSql() {
    // The returned text carries no values; whatever OwnRows needs bound has to be supplied by the
    // caller.
    return QStringLiteral("select id, ghs_sn, hy_sn, g_sn, dw_name, ts_dj, ts_note from jxc_tempspxf2 where %1 order by id")
        .arg(OwnRows());
}

}  // namespace clinic
