/*
 * Writes goods reminders to jxc_tx, finds the ones that are due, and builds the SQL of the event
 * lists. TimeText and KindText turn a Reminder into column texts and FromRow reads it back, so the
 * stored form is shared with the instr tests in DueReminderIds and GoodsRemindersSql. The list
 * builders return a statement with its values, which must be appended in the order in which their
 * question marks stand in the text. tx_zt carries the shown state: writing a reminder sets it to
 * '0', MarkShown to '1'.
 */
#include "shell/office/reminders.h"

#include "services/core/lookups.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"

#include <algorithm>

namespace reminders {

namespace {

// "(col contains ? or ...)": the text is found as it stands (no pattern
// characters), without regard to case; an empty text matches every row.
QString anyContains(const QStringList& columns, const QString& text, QVariantList& params) {
    // Only the text is bound; column names go into the SQL as they are, so they must be constants
    // from the code. The text is bound once for each column: three columns give three question
    // marks and three values.
    QStringList parts;
    for (const QString& c : columns) {
        parts << QStringLiteral("instr(lower(coalesce(%1, '')), lower(?)) > 0").arg(c);
        params << text;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Upper bound for comparing texts: "2024-05-20 14:00:00" sorts before "2024-05-20 23:59:59", so a
// value with a time on the last day stays in the range.
QString dayEnd(const QDate& d) { return os::dateText(d) + QStringLiteral(" 23:59:59"); }

}  // namespace

QString KindText(int kind) {
    switch (kind) {
    case Once:
        return QStringLiteral("提醒一次");
    case Daily:
        return QStringLiteral("每日提醒");
    case Weekly:
        return QStringLiteral("每周提醒");
    case Monthly:
        return QStringLiteral("每月提醒");
    default:
        return {};
    }
}

// The due check searches this text, so its form must stay in step with FromRow and DueReminderIds:
// weekdays {5, 1, 5} become "每周1,5" and month day 5 becomes "每月05日".
QString TimeText(const Reminder& r) {
    switch (r.kind) {
    case Once:
        return r.date.isValid() ? os::dateText(r.date) : QString();
    case Daily:
        return kAtStart;
    case Weekly: {
        QVector<int> days = r.weekdays;
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        QStringList parts;
        for (int d : days)
            if (d >= 1 && d <= 7) parts << QString::number(d);
        return parts.isEmpty() ? QString() : QStringLiteral("每周") + parts.join(QLatin1Char(','));
    }
    case Monthly:
        // Two digits always, because a search for a bare "1" would also hit days 10 and 21;
        // FromRow also relies on the fixed width to cut the day out.
        return QStringLiteral("每月%1日").arg(qBound(1, r.monthDay, 31), 2, 10, QLatin1Char('0'));
    default:
        return {};
    }
}

// Accepts odd rows: an unknown kind becomes Once, a flag other than "1" counts as an expiry
// reminder, and an unreadable date leaves r.date invalid.
Reminder FromRow(const QString& flag, int kind, const QString& timeText, const QString& days, const QString& recipient) {
    Reminder r;
    r.recipient = recipient;
    r.kind = kind >= Once && kind <= Monthly ? kind : Once;
    r.expiry = flag != QLatin1String("1");
    r.days = r.expiry ? days.toInt() : 0;
    if (r.kind == Once) r.date = QDate::fromString(timeText, QStringLiteral("yyyy-MM-dd"));
    if (r.kind == Weekly)
        for (int d = 1; d <= 7; ++d)
            if (timeText.contains(QString::number(d))) r.weekdays << d;
    // Characters 2 and 3 hold the day: "每月05日" gives 5. A text without a number there gives 0,
    // which is raised to 1.
    if (r.kind == Monthly) r.monthDay = qBound(1, timeText.mid(2, 2).toInt(), 31);
    return r;
}

namespace {

// The columns the dialog writes on adding and modifying alike.
QVariantList writtenValues(const Reminder& r, const QString& operatorName) {
    // The order must match the first eight question marks in both AddReminder and ModifyReminder,
    // which append their own values behind these. A stock alarm stores an empty tx_ts.
    return {r.recipient,
            r.kind,
            KindText(r.kind),
            TimeText(r),
            r.expiry ? QStringLiteral("商品过期提醒") : QStringLiteral("库存报警提醒"),
            r.expiry ? QStringLiteral("2") : QStringLiteral("1"),
            r.expiry ? QString::number(r.days) : QString(),
            operatorName};
}

}  // namespace

qint64 AddReminder(const Reminder& r, const QString& goodsCode, const QString& operatorName) {
    QVariantList p = writtenValues(r, operatorName);
    p << os::Clock::todayText() << goodsCode;
    db::Transaction t(MainDb());
    MainDb()->exec(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_fstxt, tx_sj, tx_note, tx_flag, tx_ts, a_name, "
                                  "tx_zt, tx_lb, tx_tjsj, g_sn) values (?, ?, ?, ?, ?, ?, ?, ?, '0', 0, ?, ?)"),
                   p);
    const qint64 id = MainDb()->lastInsertId().toLongLong();
    t.commit();
    return id;
}

// The id goes last because its question mark stands in the where clause. tx_zt returns to '0', so
// a once-reminder moved to a later date can become due again.
void ModifyReminder(qint64 id, const Reminder& r, const QString& operatorName) {
    QVariantList p = writtenValues(r, operatorName);
    p << id;
    MainDb()->exec(QStringLiteral("update jxc_tx set tx_dx = ?, tx_fs = ?, tx_fstxt = ?, tx_sj = ?, tx_note = ?, "
                                  "tx_flag = ?, tx_ts = ?, a_name = ?, tx_zt = '0' where id = ?"),
                   p);
}

void DeleteReminder(qint64 id) { MainDb()->exec(QStringLiteral("delete from jxc_tx where id = ?"), {id}); }

// Only the once branch looks at tx_zt; daily, weekly and monthly reminders stay due on every
// matching day even after MarkShown. On a Wednesday the 5th the monthly test looks for "05" and
// the weekly one for "3".
QVector<qint64> DueReminderIds(const QString& operatorName, const QDate& today) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id from jxc_tx where (tx_dx = ? or tx_dx = ?) and (tx_sj = ? "
                       "or (tx_sj = ? and tx_zt = '0') or (tx_fs = 4 and instr(tx_sj, ?) > 0) "
                       "or (tx_fs = 3 and instr(tx_sj, ?) > 0)) order by id"),
        {kAllStaff, operatorName, kAtStart, os::dateText(today), today.toString(QStringLiteral("dd")),
         QString::number(today.dayOfWeek())});
    QVector<qint64> ids;
    for (const db::Row& r : rs.rows) ids << r.value(0).toLongLong();
    return ids;
}

void MarkShown(const QVector<qint64>& ids) {
    if (ids.isEmpty()) return;
    db::Transaction t(MainDb());
    for (qint64 id : ids) MainDb()->exec(QStringLiteral("update jxc_tx set tx_zt = '1' where id = ?"), {id});
    t.commit();
}

bool EventsWindowAtEveryStart() {
    return !ExecScalar(QStringLiteral("select t_sjtx from jxc_txdisp where t_sjtx = '0' limit 1")).isEmpty();
}

void SetEventsWindowAtEveryStart(bool atEveryStart) {
    ExecSQL(QStringLiteral("update jxc_txdisp set t_sjtx = ?"),
            {atEveryStart ? QStringLiteral("0") : QStringLiteral("1")});
}

// Once-reminders are tested against the range, daily ones pass at any range, and weekly or monthly
// ones are tested against `today`, not the range. From a span of 7 days all weekly reminders pass,
// from 31 days all monthly ones. The recipient must be all staff or a name found in jxc_admin.
SqlStatement GoodsRemindersSql(const QString& text, const QDate& d1, const QDate& d2, const QDate& today) {
    SqlStatement s;
    s.params << kAllStaff;
    s.sql = QStringLiteral(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.tx_sj, t.tx_dx as txdx, t.tx_note, "
        "t.tx_tjsj, t.tx_fs, t.tx_fstxt, t.tx_flag, t.tx_ts, t.tx_zt "
        "from jxc_tx t join jxc_goods g on g.g_sn = t.g_sn "
        "where (t.tx_dx = ? or t.tx_dx in (select a_name from jxc_admin)) and ");
    s.sql += anyContains({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"),
                      QStringLiteral("t.tx_note")},
                     text, s.params);
    s.sql += QStringLiteral(
        " and ((t.tx_fs = 1 and t.tx_sj >= ? and t.tx_sj <= ?) or t.tx_fs = 2 "
        "or (t.tx_fs = 3 and instr(t.tx_sj, ?) > 0) or (t.tx_fs = 4 and instr(t.tx_sj, ?) > 0) "
        "or (t.tx_fs = 3 and ? > 6) or (t.tx_fs = 4 and ? > 30)) order by t.tx_tjsj, t.id");
    const qint64 span = d1.daysTo(d2);
    // Appended after the text values, because these question marks follow the search condition;
    // the span is bound twice, for the weekly and the monthly test.
    s.params << os::dateText(d1) << dayEnd(d2) << QString::number(today.dayOfWeek())
             << today.toString(QStringLiteral("dd")) << span << span;
    return s;
}

// The total comes from jxc_goods.g_kc, the stock of one warehouse from jxc_kcsp, where the inner
// join drops goods without a row for that warehouse. Stock equal to the minimum is not listed. A
// missing minimum counts as 0, so then only negative stock shows.
SqlStatement StockAlarmSql(const QString& warehouseCode, const QString& text) {
    SqlStatement s;
    const bool all = warehouseCode.isEmpty() || warehouseCode == kAllEntriesCode;
    if (all) {
        s.sql = QStringLiteral(
            "select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, coalesce(g.g_kc, 0) as kc, "
            "g.g_zdkc from jxc_goods g where coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' "
            "and coalesce(g.g_kc, 0) < coalesce(g.g_zdkc, 0) and ");
    } else {
        s.sql = QStringLiteral(
            "select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, coalesce(k.kc_sl, 0) as kc, "
            "g.g_zdkc from jxc_goods g join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? "
            "where coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' "
            "and coalesce(k.kc_sl, 0) < coalesce(g.g_zdkc, 0) and ");
        s.params << warehouseCode;
    }
    s.sql += anyContains({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, text, s.params);
    s.sql += QStringLiteral(" order by kc, g.g_sn");
    return s;
}

// Whole months are compared: 20 May plus 15 days is 4 June, so the limit is June and a batch
// expiring on 30 June is listed too.
QString ExpiryLimitMonth(const QDate& today, int days) {
    return today.addDays(days).toString(QStringLiteral("yyyy-MM"));
}

SqlStatement ExpirySql(const QString& warehouseCode, const QString& text, const QDate& today, int days) {
    SqlStatement s;
    s.sql = QStringLiteral(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, c.ck_name, t.ck_sn, t.t_sl, t.t_jhrq, "
        "t.t_yxq, t.t_ph, t.t_scrq from jxc_tkc t join jxc_goods g on g.g_sn = t.g_sn "
        "left join jxc_ckxx c on c.ck_sn = t.ck_sn "
        "where t.t_sl > 0 and coalesce(t.t_ph, '') <> '' and coalesce(t.t_yxq, '') <> '' "
        "and substr(t.t_yxq, 1, 7) <> '0000-00' and substr(t.t_yxq, 1, 7) <= ? ");
    s.params << ExpiryLimitMonth(today, days);
    if (!warehouseCode.isEmpty() && warehouseCode != kAllEntriesCode) {
        s.sql += QStringLiteral("and t.ck_sn = ? ");
        s.params << warehouseCode;
    }
    s.sql += QStringLiteral("and ") +
             anyContains({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, text, s.params) +
             QStringLiteral(" order by t.id");
    return s;
}

// Ranks the 'kh' rows of each customer by date and id, newest first, and keeps rank 1. The zero
// test sees that row only: balances of 500, 200 and then 0 leave the customer out.
SqlStatement ReceivablesSql(const QString& customerCode) {
    SqlStatement s;
    s.sql = QStringLiteral(
        "select y.id, y.k_ghskh as kh_sn, k.kh_name, k.kh_tele, k.kh_address, y.gl_djh, y.k_rq, y.k_ljje, "
        "y.k_fkfs, u.u_name, y.k_djtxt, y.k_note "
        "from (select l.*, row_number() over (partition by l.k_ghskh order by l.k_rq desc, l.id desc) as rn "
        "from jxc_ysyfk l where l.k_type = 'kh') y "
        "join jxc_khxx k on k.kh_sn = y.k_ghskh left join jxc_user u on u.u_sn = y.u_sn "
        "where y.rn = 1 and coalesce(y.k_ljje, 0) <> 0 and coalesce(k.kh_forbid, 0) = 0");
    if (!customerCode.isEmpty()) {
        s.sql += QStringLiteral(" and y.k_ghskh = ?");
        s.params << customerCode;
    }
    // Takes s.params to add its own values, so it must run after the customer code is bound: its
    // condition comes later in the text.
    const QString scope = PartnerWarehouseCondition(QStringLiteral("k.ck_sn"), s.params);
    if (!scope.isEmpty()) s.sql += QStringLiteral(" and ") + scope;
    s.sql += QStringLiteral(" order by k.kh_sn, y.k_rq, y.id");
    return s;
}

// Each pair is a licence column and its expiry date column; one pair running out is enough to list
// the supplier. Each pair binds the limit once, so seven limit values follow the search text.
SqlStatement SupplierLicencesSql(const QString& text, const QDate& today, int days) {
    static const char* const licences[][2] = {{"ghs_yyzzh", "ghs_yyrq"},  {"ghs_xkzh", "ghs_xkrq"},
                                              {"ghs_gsp", "ghs_gsprq"},   {"ghs_gmp", "ghs_gmprq"},
                                              {"ghs_wtsh", "ghs_wtrq"},   {"ghs_zlbzxy", "ghs_zlrq"},
                                              {"ghs_zlrzqk", "ghs_zlrzrq"}};
    SqlStatement s;
    s.sql = QStringLiteral("select * from jxc_ghsxx where coalesce(ghs_forbid, 0) = 0 and ");
    s.sql += anyContains({QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")}, text, s.params);
    const QString limit = os::dateText(today.addDays(days));
    QStringList any;
    for (const auto& l : licences) {
        // A licence without an expiry date is not one that is running out.
        any << QStringLiteral("(coalesce(%1, '') <> '' and coalesce(%2, '') <> '' and %2 <= ?)")
                   .arg(QLatin1String(l[0]), QLatin1String(l[1]));
        s.params << limit;
    }
    s.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    const QString scope = PartnerWarehouseCondition(QStringLiteral("ck_sn"), s.params);
    if (!scope.isEmpty()) s.sql += QStringLiteral(" and ") + scope;
    s.sql += QStringLiteral(" order by ghs_sn");
    return s;
}

SqlStatement ReminderListSql(const QString& text, const QDate& d1, const QDate& d2) {
    SqlStatement s;
    s.sql = QStringLiteral(
        "select id, tx_sj, tx_fstxt, tx_dx, tx_ts, tx_note, "
        "case when tx_zt = '1' then '已提醒' else '未提醒' end as zt, a_name, tx_fs, tx_flag, tx_tjsj, g_sn "
        "from jxc_tx where tx_tjsj >= ? and tx_tjsj <= ? and ");
    s.params << os::dateText(d1) << dayEnd(d2);
    s.sql += anyContains({QStringLiteral("tx_sj"), QStringLiteral("tx_dx"), QStringLiteral("tx_fstxt"),
                      QStringLiteral("tx_note")},
                     text, s.params);
    s.sql += QStringLiteral(" order by id desc");
    return s;
}

SqlStatement CustomerPickerSql() {
    return {QStringLiteral("select kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kt_name from jxc_khxx "
                           "order by id"),
            {}};
}

// Sorting by tx_zt puts '0' ahead of '1', so an unshown reminder wins over a newer one already
// shown. A blank value also gives "1".
QString DefaultExpiryDays() {
    const QString days =
        ExecScalar(QStringLiteral("select tx_ts from jxc_tx where tx_flag = '2' order by tx_zt, id desc limit 1"));
    return days.trimmed().isEmpty() ? QStringLiteral("1") : days.trimmed();
}

}  // namespace reminders
