/*
 * Reads and writes the branch row and turns query results into a workbook, one query per sheet.
 * The select list behind each sheet decides its columns and their order, because sheetOf carries a
 * result set across as it stands. The export refuses an unusable target before it runs a query,
 * then collects the sheets, saves, and only after that stamps the export date. A refused target or
 * a failed save leaves as db::Error, so the caller has to catch it.
 */
#include "shell/office/branchexport.h"

#include "services/core/lookups.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/excel/xlsxwriter.h"
#include "platform/os/clock.h"

#include <QDir>
#include <QFileInfo>

namespace branch {

namespace {

// The captions are the raw field names and the values go across unconverted, so renaming or
// reordering a column in the select changes the workbook itself.
excel::XlsxSheet sheetOf(const QString& name, const QString& sql, const QVariantList& params = {}) {
    const db::ResultSet rs = MainDb()->select(sql, params);
    excel::XlsxSheet s;
    s.name = name;
    for (const QString& f : rs.fields) s.columns << excel::XlsxColumn{f, {}, 0};
    s.rows.reserve(rs.rows.size());
    for (const db::Row& r : rs.rows) s.rows << QVector<QVariant>(r.begin(), r.end());
    return s;
}

}  // namespace

BranchInfo ReadBranch() {
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select fd_sn, fd_name, fd_dcrq from jxc_fd order by id limit 1"), {});
    BranchInfo b;
    // With no row the default BranchInfo goes back: exists is false and the three texts are empty.
    if (rs.rows.isEmpty()) return b;
    b.exists = true;
    b.number = rs.rows[0].value(0).toString();
    b.name = rs.rows[0].value(1).toString();
    b.lastExport = rs.rows[0].value(2).toString();
    return b;
}

void SaveBranch(const QString& number, const QString& name) {
    const QString sn = SanitizeName(number.trimmed());
    const QString nm = SanitizeName(name.trimmed());
    // The lookup and the insert or update belong to one transaction, which is committed only once
    // the write has gone through.
    db::Transaction t(MainDb());
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select id from jxc_fd where coalesce(fd_sn, '') <> '' order by id limit 1"), {});
    if (rs.rows.isEmpty())
        MainDb()->exec(QStringLiteral("insert into jxc_fd (fd_sn, fd_name, fd_dcrq) values (?, ?, '')"), {sn, nm});
    else
        MainDb()->exec(QStringLiteral("update jxc_fd set fd_sn = ?, fd_name = ? where id = ?"),
                       {sn, nm, rs.rows[0].value(0)});
    t.commit();
}

// The name carries the time down to the second: 2024-03-05 14:07:09 gives
// 系统数据库24_03_05_14_07_09.xlsx. Two exports within the same second would get the same name, and the
// second one is then refused by ExportBranchWorkbook.
QString ExportFilePath(const QString& folder, const QDateTime& at) {
    return QDir(folder).filePath(QStringLiteral("系统数据库") + at.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) +
                                 QStringLiteral(".xlsx"));
}

void ExportBranchWorkbook(const QString& path, const QString& d1, const QString& d2,
                          const std::function<void(int)>& progress) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw db::Error(QStringLiteral("导出路径不存在：") + QDir::toNativeSeparators(target.absolutePath()));
    if (target.exists()) throw db::Error(QStringLiteral("文件已经存在：") + QDir::toNativeSeparators(path));
    // The callback is optional, and calling an empty std::function would throw, hence the test.
    auto step = [&](int n) {
        if (progress) progress(n);
    };
    // The document dates can carry a time, so the upper bound is the last second of d2. With d2 =
    // 2024-03-05, a document of "2024-03-05 14:20:00" still sorts below "2024-03-05 23:59:59",
    // while it would sort above the bare day.
    const QString end = d2 + QStringLiteral(" 23:59:59");
    excel::XlsxWriter w(path);
    w.addSheet(sheetOf(QStringLiteral("1"), QStringLiteral("select * from jxc_goods order by id")));
    step(20);
    w.addSheet(sheetOf(QStringLiteral("2"), QStringLiteral("select g_sn, kc_sl, kc_cbj from jxc_kcsp order by id")));
    step(15);
    w.addSheet(sheetOf(QStringLiteral("3"),
                       QStringLiteral("select s.gl_djh, s.ls_dj, s.ls_sl, s.a_name, s.ls_zhje, d.ls_xsrq "
                                      "from jxc_lsxssp s join jxc_lsxsd d on d.gl_djh = s.gl_djh "
                                      "where d.ls_xsrq >= ? and d.ls_xsrq <= ? order by s.id"),
                       {d1, end}));
    step(35);
    w.addSheet(sheetOf(QStringLiteral("4"),
                       QStringLiteral("select s.gl_djh, s.th_dj, s.th_sl, s.a_name, s.th_zhje, d.th_xsrq "
                                      "from jxc_xsthsp s join jxc_xsthd d on d.gl_djh = s.gl_djh "
                                      "where d.th_xsrq >= ? and d.th_xsrq <= ? order by s.id"),
                       {d1, end}));
    step(25);
    w.addSheet(sheetOf(QStringLiteral("5"), QStringLiteral("select fd_sn, fd_name from jxc_fd order by id")));
    if (!w.save()) throw db::Error(w.errorString());
    // The stamp has no where clause, so every row of jxc_fd gets today's date. It must stay behind
    // save(), or a failed export would look like a finished one.
    MainDb()->exec(QStringLiteral("update jxc_fd set fd_dcrq = ?"), {os::Clock::todayText()});
    // The shares add up to 100 (20 + 15 + 35 + 25 + 5); the last 5 are reported only after the
    // file is saved and the date is stamped.
    step(5);
}

}  // namespace branch
