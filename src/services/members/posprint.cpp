/*
 * Reads and writes the ticket print settings kept in jxc_posprint. Reading takes the row with the
 * lowest id, and saving replaces the whole table by one row, so the row saved last is the one read
 * back. Both directions build their SQL from the same column list.
 */
#include "services/members/posprint.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"

namespace posprint {

namespace {

// The order here is also the order of the values bound in SavePosPrintSettings; a column added or
// moved needs the same change there, with one placeholder each.
const char* const kTicketColumns =
    "pp_zjdy, pp_dkqx, pp_zdqz, pp_dyfs, pp_dyj, pp_kd, pp_bt1, pp_bt2, pp_jz1, pp_jz2, pp_khs, pp_fs, pp_xfjf, "
    "pp_fkfs, pp_jedx, pp_bzxx";

// Text that is no whole number is stored as NULL: " 2 " gives 2, while "" and "1.5" give NULL.
QVariant intOrNull(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

}  // namespace

PosPrintSettings ReadPosPrintSettings() {
    const db::ResultSet rs = svc::select(QStringLiteral("select ") + QLatin1String(kTicketColumns) +
                                         QStringLiteral(" from jxc_posprint order by id limit 1"));
    PosPrintSettings s;
    if (rs.rows.isEmpty()) return s;
    const auto f = [&](const char* n) { return svc::field(rs, 0, QString::fromLatin1(n)); };
    // The text "false" counts as off, whatever IsTrue makes of it.
    const auto b = [&](const char* n) { return IsTrue(f(n)) && f(n) != QLatin1String("false"); };
    s.exists = true;
    s.zjdy = b("pp_zjdy");
    s.dkqx = b("pp_dkqx");
    s.zdqz = b("pp_zdqz");
    s.dyfs = f("pp_dyfs");
    s.dyj = f("pp_dyj");
    s.kd = f("pp_kd");
    s.bt1 = f("pp_bt1");
    s.bt2 = f("pp_bt2");
    s.jz1 = f("pp_jz1");
    s.jz2 = f("pp_jz2");
    s.khs = f("pp_khs");
    s.fs = f("pp_fs");
    s.xfjf = b("pp_xfjf");
    s.fkfs = b("pp_fkfs");
    s.jedx = b("pp_jedx");
    s.bzxx = b("pp_bzxx");
    return s;
}

void SavePosPrintSettings(const PosPrintSettings& s) {
    const QString khs = s.khs.trimmed().isEmpty() ? QStringLiteral("5") : s.khs.trimmed();
    // Delete and insert commit together, so the table is not left without its row.
    db::Transaction t(svc::mainConn());
    svc::exec(QStringLiteral("delete from jxc_posprint"));
    svc::exec(QStringLiteral("insert into jxc_posprint (") + QLatin1String(kTicketColumns) +
                  QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {int(s.zjdy), int(s.dkqx), int(s.zdqz), intOrNull(s.dyfs), intOrNull(s.dyj), intOrNull(s.kd),
               s.bt1.trimmed(), s.bt2.trimmed(), s.jz1.trimmed(), s.jz2.trimmed(), khs, s.fs.trimmed(), int(s.xfjf),
               int(s.fkfs), int(s.jedx), int(s.bzxx)});
    t.commit();
}

}  // namespace posprint
