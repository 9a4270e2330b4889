/*
 * Matches workbook columns to catalogue fields by title and imports the ticked rows, with the
 * mapping and the row list kept in the database between calls. WriteMapping stores one
 * jxc_importchk row per sheet column, and MappedSheet and LeftOutColumnsText read them back by
 * position, so the n-th mapping row stands for the n-th column. WriteRowList and ListedRows pair
 * list rows with sheet rows in the same way. RunListImport joins both and hands RunImport the
 * callbacks that judge, write and record each row. The mapping must therefore be written before a
 * MappedSheet is built, and the row list before ListedRows is called.
 */
#include "services/masterdata/catalogueimport.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "platform/db/db.h"
#include "services/core/context.h"

#include <algorithm>

namespace imports {

QVector<QPair<QString, QString>> CatalogueFields(const QString& importTable) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select i_fieldid, i_fieldname from jxc_import where i_tablename = ? order by id"), {importTable});
    QVector<QPair<QString, QString>> out;
    for (const db::Row& r : rs.rows) out << qMakePair(db::valueText(r.value(0)), db::valueText(r.value(1)));
    return out;
}

// Matches by the full title and stores what it finds in column order. The old mapping goes and the
// new one comes in one transaction, committed only after the last column, and a database error is
// returned as a failed outcome instead of being thrown.
Outcome WriteMapping(const QString& importTable, const Sheet& sheet, const QVector<OtherTitle>& otherTitles) {
    const auto fields = CatalogueFields(importTable);
    try {
        db::Transaction t(MainDb());
        // Rows with a null or empty a_inst go too, because the readers select them together with
        // the rows of this program key. One left behind would push every later mapping row to the
        // wrong column.
        ExecSQL(QStringLiteral("delete from jxc_importchk where a_name = ? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
        for (int c = 0; c < sheet.columnCount(); ++c) {
            QString title = sheet.titles[c];
            QString field;
            // The first catalogue field with the title wins, so the order given by CatalogueFields
            // decides between fields of the same title. An untitled column matches nothing, not
            // even a field whose catalogue title is empty.
            for (const auto& [f, caption] : fields)
                if (!title.isEmpty() && caption == title) {
                    field = f;
                    break;
                }
            // Other titles count only while the catalogue has given no field. The same test makes
            // the first fitting one win over later ones.
            for (const OtherTitle& o : otherTitles)
                if (field.isEmpty() && !title.isEmpty() && o.title == title) field = o.field;
            // Named after the matching, so that an invented title cannot hit a field. The column
            // with index 2 becomes "F3".
            if (title.isEmpty()) title = QStringLiteral("F%1").arg(c + 1);
            // A column without a field gets a row as well, since the row's position is what
            // identifies the column. The title is cut to 64 characters only here, after it was
            // compared in full.
            ExecSQL(QStringLiteral("insert into jxc_importchk (i_fieldid, i_excelfield, i_sele, i_image, a_name, a_inst) "
                                   "values (?, ?, ?, 0, ?, ?)"),
                    {field, title.left(64), field.isEmpty() ? 0 : 1, CurrentOperatorName, ProgramKey()});
        }
        t.commit();
    } catch (const db::Error& e) {
        return Outcome::failed(imports::failureWords(e));
    }
    return Outcome::done();
}

// Puts every mapping row into one of three groups or treats it as read. If columns A and C both
// name one field and B names none, B is listed as unplaced and C as a repeat of A. The index c
// serves as the row of the result and as the column of the sheet, which holds only while the
// mapping is the one written for this sheet.
QString LeftOutColumnsText(const Sheet& sheet, const QVector<QPair<QString, QString>>& leftOut) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select i_excelfield, coalesce(i_fieldid,''), coalesce(i_sele,0) from jxc_importchk where a_name = ? "
                       "and coalesce(a_inst,'') in ('',?) order by id"),
        {CurrentOperatorName, ProgramKey()});
    QStringList unplaced, twice, unread;
    QHash<QString, int> taken;  // field -> the mapping row (the sheet column) it is read from
    for (int c = 0; c < rs.rows.size(); ++c) {
        const db::Row& r = rs.rows[c];
        const QString title = db::valueText(r.value(0));
        // Lower case makes two spellings of a field count as one, as in the MappedSheet
        // constructor. The two must agree, or the operator would be told something other than what
        // is imported.
        const QString field = db::valueText(r.value(1)).trimmed().toLower();
        // An unticked column does not claim its field, so a later ticked column naming the same
        // field is still read.
        if (field.isEmpty() || db::toNumber(db::valueText(r.value(2))) == 0) {
            unplaced << title;
        } else if (taken.contains(field)) {
            twice << ReadOnceText(sheet, c, taken.value(field), QStringLiteral("对应同一个数据库字段"));
        } else {
            // Only the column that would really be read is compared with `leftOut`. A repeated
            // column has been reported already and is not named a second time.
            taken.insert(field, c);
            for (const auto& [f, why] : leftOut)
                if (f.compare(field, Qt::CaseInsensitive) == 0)
                    unread << QStringLiteral("“") + title + QStringLiteral("”（") + why + QStringLiteral("）");
        }
    }
    QStringList parts;
    if (!unplaced.isEmpty())
        parts << QStringLiteral("以下Excel字段没有对应的数据库字段，不会导入：\r\n") + unplaced.join(QStringLiteral("、"));
    if (!twice.isEmpty() || !unread.isEmpty())
        parts << QStringLiteral("以下Excel字段的内容不会导入：\r\n") + (twice + unread).join(QStringLiteral("\r\n"));
    return LeftOutQuestion(parts);
}

// Both tables are emptied in one transaction, so that no row list stays behind without its
// mapping. A database error is not caught here and reaches the caller.
void ClearImportRows() {
    db::Transaction t(MainDb());
    ExecSQL(QStringLiteral("delete from jxc_importchk where a_name = ? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
    ExecSQL(QStringLiteral("delete from jxc_importdata where a_name = ? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
    t.commit();
}

// Keeps only the pointer, so the sheet must outlive this object. The mapping is read once: a later
// change of jxc_importchk is not seen until a new MappedSheet is built.
MappedSheet::MappedSheet(const Sheet* sheet) : m_sheet(sheet) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select i_fieldid, i_sele from jxc_importchk where a_name = ? and coalesce(a_inst,'') in ('',?) order by id"), {CurrentOperatorName, ProgramKey()});
    for (int c = 0; c < rs.rows.size(); ++c) {
        const QString field = db::valueText(rs.rows[c].value(0)).trimmed().toLower();
        // Skipped rows still advance c, which keeps the remaining fields on their own columns.
        // With rows 0 and 2 ticked and row 1 not, the second field is read from column 2.
        if (field.isEmpty() || db::toNumber(db::valueText(rs.rows[c].value(1))) == 0) continue;
        if (!m_columns.contains(field)) m_columns.insert(field, c);
    }
}

QString MappedSheet::text(int row, const QString& field) const {
    const auto it = m_columns.constFind(field.toLower());
    return it == m_columns.constEnd() || !m_sheet ? QString() : m_sheet->text(row, *it);
}

QString MappedSheet::title(const QString& field) const {
    const auto it = m_columns.constFind(field.toLower());
    return it == m_columns.constEnd() || !m_sheet ? QString() : m_sheet->titles.value(*it);
}

// The field must come in lower case, as the keys of m_columns do, because the set holds lower-case
// names. A field the catalogue does not list counts as text.
bool MappedSheet::takesText(const QString& field) const {
    if (!m_numberFields) {
        // Filling the optional before the loop marks the catalogue as read even when it has no
        // number fields. Otherwise it would be queried again for each cell.
        m_numberFields.emplace();
        const db::ResultSet rs = MainDb()->select(QStringLiteral("select i_fieldid, i_fieldname from jxc_import"), {});
        for (const db::Row& r : rs.rows)
            if (!TitleTakesText(db::valueText(r.value(1)))) m_numberFields->insert(db::valueText(r.value(0)).toLower());
    }
    return !m_numberFields->contains(field);
}

// Reports only the first problem of the row, counted from the left: with bad cells in columns 4
// and 1, the one in column 1 is named. Without a sheet there is nothing to report.
QString MappedSheet::rowProblem(int row) const {
    if (!m_sheet) return {};
    // Told in the order of the columns.
    QVector<QPair<int, QString>> fields;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) fields << qMakePair(*it, it.key());
    // The hash gives its entries in no fixed order, so without sorting the cell named could differ
    // from run to run.
    std::sort(fields.begin(), fields.end());
    for (const auto& [column, field] : fields) {
        const QString p = takesText(field) ? m_sheet->textProblem(row, column) : m_sheet->problem(row, column);
        if (!p.isEmpty()) return p;
    }
    return {};
}

bool MappedSheet::isTitleRow(int row) const {
    return m_sheet && m_sheet->isTitleRow(row, QVector<int>(m_columns.cbegin(), m_columns.cend()));
}

// The sheet row in each entry is not stored. ListedRows restores it by position, so the caller has
// to keep the sheet rows in the order of `entries`. An empty list of entries just clears the old
// list.
Outcome WriteRowList(const QVector<QPair<int, QString>>& entries, bool ticked) {
    try {
        db::Transaction t(MainDb());
        ExecSQL(QStringLiteral("delete from jxc_importdata where a_name = ? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
        for (const auto& e : entries)
            ExecSQL(QStringLiteral("insert into jxc_importdata (id_exceldata, id_status, id_sele, id_image, a_name, a_inst) "
                                   "values (?, '', ?, ?, ?, ?)"),
                    {e.second.left(128), ticked ? 1 : 0, int(kPending), CurrentOperatorName, ProgramKey()});
        t.commit();
    } catch (const db::Error& e) {
        return Outcome::failed(imports::failureWords(e));
    }
    return Outcome::done();
}

QVector<ListedRow> ListedRows(const QVector<int>& sheetRows) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id, id_sele from jxc_importdata where a_name = ? and coalesce(a_inst,'') in ('',?) order by id"), {CurrentOperatorName, ProgramKey()});
    QVector<ListedRow> out;
    // The i-th list row belongs to the i-th sheet row, and pairing stops at the shorter side: five
    // list rows with three sheet rows give three results.
    for (int i = 0; i < rs.rows.size() && i < sheetRows.size(); ++i)
        out << ListedRow{rs.rows[i].value(0).toLongLong(), sheetRows[i],
                         db::toNumber(db::valueText(rs.rows[i].value(1))) != 0};
    return out;
}

// Changes the table only. ListedRow values read earlier keep their old ticks until ListedRows is
// called again.
void TickAllRows(bool ticked) {
    ExecSQL(QStringLiteral("update jxc_importdata set id_sele = ? where a_name = ? and coalesce(a_inst,'') in ('',?)"), {ticked ? 1 : 0, CurrentOperatorName, ProgramKey()});
}

// RunImport works with an index over the ticked rows alone, which the callbacks translate to a
// sheet row or a list id. If only rows 1 and 3 of the list are ticked, index 1 means row 3.
// `mapped` must hold a sheet, as it is dereferenced at once.
RunResult RunListImport(const MappedSheet& mapped, const QVector<ListedRow>& rows,
                        const std::function<Verdict(int sheetRow)>& check,
                        const std::function<Verdict(int sheetRow)>& write, const std::function<void()>& begin,
                        const Progress& progress, bool keepWarnings,
                        const std::function<void(const QVector<int>& sheetRows)>& prepare) {
    // These pointers lead into `rows`, which therefore must not change while the import runs.
    QVector<const ListedRow*> ticked;
    for (const ListedRow& r : rows)
        if (r.ticked) ticked << &r;
    Run run;
    run.count = ticked.size();
    const Sheet& sheet = *mapped.sheet();
    run.check = [&](int i) {
        const int row = ticked[i]->sheetRow;
        // A row of titles (the second of two title rows) is no data.
        if (mapped.isTitleRow(row)) return Verdict::refused(kTitleRowVerdict);
        // `check` runs before the cells are examined, so it must cope with a cell that has no
        // usable value. The cell problem is added to its verdict afterwards. Without a `check` the
        // row starts from a default verdict.
        Verdict v = check ? check(row) : Verdict();
        if (const QString problem = mapped.rowProblem(row); !problem.isEmpty()) v.refuse(problem);
        return v;
    };
    run.write = [&](int i) { return write ? write(ticked[i]->sheetRow) : Verdict(); };
    // Passes on sheet rows instead of indexes and leaves out those whose verdict is not
    // importable, so `prepare` never works on a refused row.
    if (prepare)
        run.prepare = [&](const QVector<Verdict>& verdicts) {
            QVector<int> passed;
            for (int i = 0; i < verdicts.size(); ++i)
                if (verdicts[i].importable()) passed << ticked[i]->sheetRow;
            prepare(passed);
        };
    run.begin = begin;
    // Writes one of three results to each list row: imported rows get the success text with their
    // notes and kImported, warned rows their own text and kPending, refused rows their own text
    // and kFailed.
    run.end = [&](const QVector<Verdict>& verdicts) {
        for (int i = 0; i < verdicts.size(); ++i) {
            const bool ok = verdicts[i].importable();
            // A warned row was imported all the same. Only its display differs, so that the
            // operator still sees the problem in the list.
            const bool warned = ok && keepWarnings && verdicts[i].mark == Mark::Problem;
            ExecSQL(QStringLiteral("update jxc_importdata set id_status = ?, id_image = ? where id = ?"),
                    {ok && !warned ? verdicts[i].withNotes(kImportedText) : verdicts[i].text,
                     int(warned ? kPending : ok ? kImported : kFailed), ticked[i]->id});
        }
    };
    run.rowLabel = [&](int i) { return QStringLiteral("Excel文件第%1行").arg(sheet.sheetRow(ticked[i]->sheetRow)); };
    RunResult r = RunImport(run, progress);
    // The run knew only the ticked rows, so the totals are set again for the whole list. Ten
    // listed rows with seven ticked give a total of 10 and 3 cancelled.
    r.counts.total = rows.size();
    r.counts.cancelled = rows.size() - ticked.size();
    return r;
}

}  // namespace imports
