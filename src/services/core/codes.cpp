#include "services/core/codes.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"

#include <QDate>
#include <QRegularExpression>

namespace {

const QString kFirstCode = QStringLiteral("100001");

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Largest numeric code of a column (codes that are digits only and fit a
// 64-bit integer); empty when there is none.
QString numericMax(const QString& table, const QString& column, db::SqlConnection* conn) {
    const QString t = CheckTableName(table, conn);
    const QString c = CheckColumnName(t, column, conn);
    return svc::scalar(QStringLiteral("select max(cast(%1 as integer)) from %2 "
                                      "where %1 <> '' and length(%1) <= 18 and %1 not glob '*[^0-9]*'")
                           .arg(c, t),
                       {}, conn);
}

QString nextCodeOn(const QString& table, const QString& column, db::SqlConnection* conn) {
    const QString max = numericMax(table, column, conn);
    if (max.isEmpty()) return kFirstCode;
    return QString::number(max.toLongLong() + 1);
}

// A pattern for "begins with" in LIKE: the prefix with LIKE's own
// characters escaped by '\'.
QString likePrefix(const QString& prefix) {
    QString p = prefix;
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return p + QLatin1Char('%');
}

// Text maximum of the numbers of a column that begin with `begin` and are
// longer than 12 characters.
QString maxNumberBeginningWith(const QString& table, const QString& column, const QString& begin) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, column);
    // The largest by walking the number column's index backwards from the end
    // of the prefix's range (the column's own collation, as max() would use).
    // Only numbers long enough to hold a serial take part: a shorter one
    // (typed by hand) can sort above them all and would restart the serial.
    return svc::scalar(
        QStringLiteral("select %1 from %2 where %1 like ? escape '\\' and length(%1) > 12 order by %1 desc limit 1")
            .arg(c, t),
        {likePrefix(begin)});
}

// The extra tables scanned always for a prefix.
QStringList extraDocTables(const QString& prefix) {
    const QString p = prefix.toUpper();
    if (p == QLatin1String("XS")) return {QStringLiteral("jxc_posxssp"), QStringLiteral("jxc_lsxssptemp")};
    if (p == QLatin1String("XT")) return {QStringLiteral("jxc_posthsp")};
    if (p == QLatin1String("YF") || p == QLatin1String("FK") || p == QLatin1String("YS") || p == QLatin1String("SK"))
        return {QStringLiteral("jxc_ysyfk_dj")};
    return {};
}

QDate docDate(const QString& dateText) {
    const QString t = dateText.trimmed().left(10);
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid()) throw db::Error(QStringLiteral("\"") + dateText + QStringLiteral("\" is not a valid date"));
    return d;
}

QString checkedPrefix(const QString& prefix) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{2}$"));
    if (!re.match(prefix).hasMatch())
        throw db::Error(QStringLiteral("\"") + prefix + QStringLiteral("\" is not a document kind prefix"));
    return prefix;
}

}  // namespace

// ------------------------------------------------------------ master codes

QString NextCode(const QString& table, const QString& codeColumn) {
    return nextCodeOn(table, codeColumn, svc::mainConn());
}

QString NextAccountSetCode(const QString& table, const QString& codeColumn) {
    return nextCodeOn(table, codeColumn, svc::ztConn());
}

QString NextMemberNo(const QString& table, const QString& numberColumn) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, numberColumn);
    const QString max = svc::scalar(
        QStringLiteral("select max(%1) from %2 where length(%1) = 6 and %1 not glob '*[^0-9]*'").arg(c, t));
    if (max.isEmpty()) return kFirstCode;
    const QString next = QString::number(max.toLongLong() + 1);
    return next.size() < 6 ? kFirstCode : next;
}

// ------------------------------------------------------ goods-class codes

namespace {

QString classCodeForParent(const QString& parentKey) {
    if (parentKey == QLatin1String("1")) {
        const QString max = svc::scalar(QStringLiteral(
            "select max(gc_sn) from jxc_goodsclass where length(gc_sn) = 4 and gc_sn not glob '*[^0-9]*'"));
        QString code = max.isEmpty() ? QStringLiteral("1000") : QString::number(max.toLongLong() + 1);
        // After "9999" a 5-digit code is no longer among the 4-digit maximum.
        while (ValueExists(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_sn"), code))
            code = QString::number(code.toLongLong() + 1);
        return code;
    }
    const QString parent =
        svc::scalar(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key = ? order by id limit 1"),
                    {parentKey});
    const QString max = svc::scalar(
        QStringLiteral("select max(gc_sn) from jxc_goodsclass where substr(gc_sn, 1, ?) = ? and length(gc_sn) = ? "
                       "and substr(gc_sn, ? + 1) not glob '*[^0-9]*'"),
        {parent.size(), parent, parent.size() + 3, parent.size()});
    if (max.isEmpty()) return parent + QStringLiteral("100");
    // After the serial 999 the serial has 4 digits and is no longer among
    // the 3-digit maximum: step past serials already held.
    int serial = max.right(3).toInt() + 1;
    QString code = parent + QString::number(serial);
    while (ValueExists(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_sn"), code))
        code = parent + QString::number(++serial);
    return code;
}

}  // namespace

QString NextGoodsClassCode(const QString& gcKey) {
    const QString parentKey =
        svc::scalar(QStringLiteral("select gc_pid from jxc_goodsclass where gc_key = ? order by id limit 1"), {gcKey});
    return classCodeForParent(parentKey);
}

QString NextGoodsCode(const QString& classCode) {
    const QString max = svc::scalar(
        QStringLiteral("select max(g_sn) from jxc_goods where g_sn like ? escape '\\' and length(g_sn) = 8 "
                       "and g_sn not glob '*[^0-9]*'"),
        {likePrefix(classCode)});
    QString code;
    if (!max.isEmpty() && allDigits(max)) {
        code = QString::number(max.toLongLong() + 1);
    } else {
        QString base = classCode;
        if (base.size() < 9) base = base.leftJustified(9, QLatin1Char('0'));
        code = base.left(7) + QLatin1Char('1');
    }
    // A full 7-digit class runs into the next class's codes, and a longer
    // class code starts over at its first 7 characters: step past codes that
    // some goods already carries.
    while (allDigits(code) && ValueExists(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), code))
        code = QString::number(code.toLongLong() + 1);
    return code;
}

// ------------------------------------------------------- document numbers

QString DocumentDateRefusal(const QString& date) {
    const QDate today = os::Clock::today();
    const QString day = date.trimmed().left(10);
    if (day <= today.addYears(1).toString(QStringLiteral("yyyy-MM-dd"))) return {};
    return QStringLiteral("单据日期：") + day + QStringLiteral("，\r\n\r\n比计算机的当前日期：") +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 晚一年以上，\r\n\r\n不能作为单据日期！");
}

QString NextDocNo(const QString& table, const QString& numberColumn, const QString& prefix) {
    return NextDocNoForDate(table, numberColumn, prefix, os::Clock::todayText());
}

QString NextDocNoForDate(const QString& table, const QString& numberColumn, const QString& prefix,
                         const QString& dateText) {
    const QString begin = checkedPrefix(prefix) + docDate(dateText).toString(QStringLiteral("yyMMdd"));
    QString max = maxNumberBeginningWith(table, numberColumn, begin);
    for (const QString& extra : extraDocTables(prefix)) {
        const QString m = maxNumberBeginningWith(extra, QStringLiteral("gl_djh"), begin);
        if (QString::compare(m, max, Qt::CaseSensitive) > 0) max = m;
    }
    if (max.size() > 12) {
        bool ok = false;
        qint64 serial = max.mid(8, 5).toLongLong(&ok);
        if (!ok) throw db::Error(QStringLiteral("\"") + max.mid(8, 5) + QStringLiteral("\" is not a valid integer value"));
        if (serial < 10000) serial = 10000;
        // A sixth digit would sort below the five-digit serials, so the
        // maximum would stop advancing and the same number come again.
        if (serial >= 99999)
            throw db::Error(QStringLiteral("No document number is left for \"") + begin + QStringLiteral("\""));
        return begin + QString::number(serial + 1);
    }
    return begin + QStringLiteral("10001");
}

QString NextDocNoOverBoth(const QString& header, const QString& lines, const QString& numberColumn,
                          const QString& prefix, const QString& dateText) {
    const QString a = NextDocNoForDate(lines, numberColumn, prefix, dateText);
    const QString b = NextDocNoForDate(header, numberColumn, prefix, dateText);
    return QString::compare(a, b, Qt::CaseSensitive) >= 0 ? a : b;
}

bool IsDocNoUsedByOther(const QString& table, const QString& numberColumn, const QString& docNo) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, numberColumn);
    // Rows another program of the same operator keeps count as another's.
    const db::ResultSet rs = svc::select(
        QStringLiteral("select max(case when %3 then 1 else 0 end) from %1 where %2 = ?").arg(t, c, OthersRows()),
        OwnParams() << docNo);
    const QVariant other = rs.rows.isEmpty() ? QVariant() : rs.rows.front().value(0);
    if (!other.isNull()) return other.toInt() == 1;  // some row holds the number

    auto held = [&](const QString& tab) {
        return !svc::select(QStringLiteral("select 1 from %1 where gl_djh = ? limit 1").arg(tab), {docNo}).rows.isEmpty();
    };
    if (docNo.startsWith(QLatin1String("XS"), Qt::CaseInsensitive))
        return held(QStringLiteral("jxc_lsxssptemp")) || held(QStringLiteral("jxc_posxssp"));
    if (docNo.startsWith(QLatin1String("XT"), Qt::CaseInsensitive)) return held(QStringLiteral("jxc_posthsp"));
    return false;
}

namespace {

struct ConflictTables {
    QString header, number, status, date, lines;
};

// The stock documents without a party: their lines carry the operator too.
struct StockConflict {
    const char *code, *header, *status, *date, *lines;
};
const StockConflict* stockConflict(const QString& k) {
    static const StockConflict kinds[] = {
        {"DB", "jxc_kcdbd", "db_status", "db_dbrq", "jxc_dbsp"}, {"BS", "jxc_bsd", "bs_status", "bs_bsrq", "jxc_bssp"},
        {"BY", "jxc_byd", "by_status", "by_byrq", "jxc_bysp"},   {"CF", "jxc_cfd", "cf_status", "cf_cfrq", "jxc_cfsp"},
        {"KB", "jxc_kbd", "kb_status", "kb_kbrq", "jxc_kbsp"},
        // Customer borrows; their returns are saved audited at once.
        {"JH", "jxc_khjh", "jh_status", "jh_rq", "jxc_khjhsp"},
    };
    for (const StockConflict& c : kinds)
        if (k == QLatin1String(c.code)) return &c;
    return nullptr;
}

bool conflictTables(const QString& kind, ConflictTables& t) {
    const QString k = kind.toUpper();
    if (k == QLatin1String("CJ"))
        t = {QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("j_status"), QStringLiteral("j_jhrq"),
             QStringLiteral("jxc_jhsp")};
    else if (k == QLatin1String("CT"))
        t = {QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("th_status"),
             QStringLiteral("th_thrq"), QStringLiteral("jxc_thsp")};
    else if (k == QLatin1String("CD"))
        t = {QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("j_status"), QStringLiteral("j_jhrq"),
             QStringLiteral("jxc_cgsp")};
    else if (k == QLatin1String("XS"))
        t = {QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("ls_status"),
             QStringLiteral("ls_xsrq"), QStringLiteral("jxc_lsxssp")};
    else if (k == QLatin1String("XD"))
        t = {QStringLiteral("jxc_xsd"), QStringLiteral("gl_djh"), QStringLiteral("ls_status"),
             QStringLiteral("ls_xsrq"), QStringLiteral("jxc_xssp")};
    else if (k == QLatin1String("XT"))
        t = {QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("th_status"),
             QStringLiteral("th_xsrq"), QStringLiteral("jxc_xsthsp")};
    else if (k == QLatin1String("CK"))
        t = {QStringLiteral("jxc_ckd"), QStringLiteral("gl_djh"), QStringLiteral("ck_status"), QStringLiteral("ck_rq"),
             QStringLiteral("jxc_cksp")};
    else if (const StockConflict* sc = stockConflict(k))
        t = {QLatin1String(sc->header), QStringLiteral("gl_djh"), QLatin1String(sc->status), QLatin1String(sc->date),
             QLatin1String(sc->lines)};
    else
        return false;
    return true;
}

// A number not yet held in either the lines or the header table.
QString freshNumber(const ConflictTables& t, const QString& kind, const QString& dateText) {
    QString date = dateText.left(10);
    try {
        docDate(date);
    } catch (const db::Error&) {
        date = os::Clock::todayText();
    }
    return NextDocNoOverBoth(t.header, t.lines, t.number, kind.toUpper(), date);
}

}  // namespace

QString ResolveDocNoConflict(const QString& docNo, const QString& kind) {
    ConflictTables t;
    if (!conflictTables(kind, t)) return docNo;
    db::Transaction tx(svc::mainConn());

    const int headers =
        svc::scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(t.header, t.number), {docNo}).toInt();
    if (headers <= 1) return docNo;
    QString mine = docNo;

    auto renumberHeader = [&](const QString& id, const QString& date) {
        const QString fresh = freshNumber(t, kind, date);
        CarryReturnMark(kind, id.toLongLong(), docNo, fresh);
        svc::exec(QStringLiteral("update %1 set %2 = ? where id = ?").arg(t.header, t.number), {fresh, id});
        return fresh;
    };
    auto headerDate = [&](const QString& id) {
        return svc::scalar(QStringLiteral("select %1 from %2 where id = ?").arg(t.date, t.header), {id});
    };

    // An audited document holds the number: its operator's unaudited
    // duplicates cannot own lines of their own (lines are told apart by
    // operator only), so they keep their header data under a fresh number.
    const db::ResultSet audited = svc::select(
        QStringLiteral("select a_name from %1 where %2 = ? and %3 = 1 order by id desc limit 1")
            .arg(t.header, t.number, t.status),
        {docNo});
    bool taken = !audited.rows.isEmpty();
    const QString auditedOwner = taken ? svc::text(audited.rows.front().value(0)) : QString();
    // Every unaudited header of one operator still holding the number gets a
    // number of its own.
    auto renumberRemaining = [&](const QString& owner) {
        const db::ResultSet rest = svc::select(
            QStringLiteral("select id from %1 where %2 = ? and coalesce(%3, 0) <> 1 and coalesce(a_name, '') = ? "
                           "order by id")
                .arg(t.header, t.number, t.status),
            {docNo, owner});
        for (const db::Row& r : rest.rows) {
            const QString id = svc::text(r.value(0));
            renumberHeader(id, headerDate(id));
        }
    };
    if (taken) renumberRemaining(auditedOwner);

    // The other operators' unaudited headers, grouped by operator in name order.
    const db::ResultSet groups = svc::select(
        QStringLiteral("select coalesce(a_name, '') as op, min(id) as rid from %1 where %2 = ? and coalesce(%3, 0) <> 1 "
                       "group by coalesce(a_name, '') order by coalesce(a_name, '')")
            .arg(t.header, t.number, t.status),
        {docNo});
    for (const db::Row& g : groups.rows) {
        const QString op = svc::text(g.value(0));
        const QString rid = svc::text(g.value(1));
        if (!taken) {
            taken = true;  // this operator keeps the number, with any duplicates of its own
            continue;
        }
        const QString fresh = renumberHeader(rid, headerDate(rid));
        if (op.compare(CurrentOperatorName, Qt::CaseInsensitive) == 0) mine = fresh;
        svc::exec(QStringLiteral("update %1 set %2 = ? where %2 = ? and coalesce(a_name, '') = ?").arg(t.lines, t.number),
                  {fresh, docNo, op});
        // Further headers of this operator with the old number get numbers of their own.
        renumberRemaining(op);
    }
    tx.commit();
    return mine;
}

// ------------------------------------------------------------ return marks

namespace {
// Where a whole return marks its source, and how its header names it.
struct ReturnMark {
    const char *header, *source, *sourceTable, *sourceKey, *flag, *mark;
};
const ReturnMark* returnMarkOf(const QString& kind) {
    static const ReturnMark xt{"jxc_xsthd", "th_fdmc", "jxc_lsxsd", "gl_djh", "ls_th", "ls_fdmc"};
    static const ReturnMark ct{"jxc_thd", nullptr, "jxc_jhd", "j_sn", "j_th", "j_dhdid"};
    const QString k = kind.toUpper();
    if (k == QLatin1String("XT")) return &xt;
    if (k == QLatin1String("CT")) return &ct;
    return nullptr;
}
// The marked source's condition for the header `headerId` holding `no`
// ("" when the header holds no mark): by the source the header names, else
// by the number when the header is the first holding it.
QString markedSource(const ReturnMark& m, qint64 headerId, const QString& no, QVariantList& p) {
    const QString h = QLatin1String(m.header);
    if (m.source) {
        const QString source = svc::scalar(
            QStringLiteral("select coalesce(%1,'') from %2 where id = ?").arg(QLatin1String(m.source), h), {headerId});
        if (!source.isEmpty()) {
            p << no << source;
            return QStringLiteral("%1 = ? and %2 = ?").arg(QLatin1String(m.mark), QLatin1String(m.sourceKey));
        }
    }
    const QString first =
        svc::scalar(QStringLiteral("select min(id) from %1 where gl_djh = ?").arg(h), {no});
    if (first.toLongLong() != headerId) return {};
    p << no;
    return QStringLiteral("%1 = ?").arg(QLatin1String(m.mark));
}
}  // namespace

void CarryReturnMark(const QString& kind, qint64 headerId, const QString& oldNo, const QString& newNo) {
    const ReturnMark* m = returnMarkOf(kind);
    if (!m || oldNo == newNo) return;
    QVariantList p{newNo};
    const QString where = markedSource(*m, headerId, oldNo, p);
    if (where.isEmpty()) return;
    svc::exec(QStringLiteral("update %1 set %2 = ? where coalesce(%3, 0) = 1 and %4")
                  .arg(QLatin1String(m->sourceTable), QLatin1String(m->mark), QLatin1String(m->flag), where),
              p);
}

void ClearReturnMark(const QString& kind, qint64 headerId, const QString& no) {
    const ReturnMark* m = returnMarkOf(kind);
    if (!m) return;
    QVariantList p;
    const QString where = markedSource(*m, headerId, no, p);
    if (where.isEmpty()) return;
    svc::exec(QStringLiteral("update %1 set %2 = 0, %3 = '' where %4")
                  .arg(QLatin1String(m->sourceTable), QLatin1String(m->flag), QLatin1String(m->mark), where),
              p);
}

// ------------------------------------------------------------------ probes

bool RecordExists(const QString& table, const QString& column, const SqlWhere& where) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, column);
    QVariantList params;
    const QString w = BuildWhere(t, where, params);
    const db::ResultSet rs =
        svc::select(QStringLiteral("select %1 from %2 %3 limit 1").arg(c, t, w), params);
    return !rs.rows.isEmpty() && !svc::text(rs.rows.front().value(0)).isEmpty();
}

bool ValueExists(const QString& table, const QString& column, const QVariant& value) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, column);
    return !svc::select(QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(t, c), {value}).rows.isEmpty();
}

QString FindFirstId(const QString& table, const QString& column, const QVariant& value) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, column);
    return svc::scalar(QStringLiteral("select min(id) from %1 where %2 = ?").arg(t, c), {value});
}

void EnsureZone(const QString& zoneName) {
    if (zoneName.isEmpty()) return;
    if (ValueExists(QStringLiteral("jxc_zone"), QStringLiteral("z_name"), zoneName)) return;
    svc::exec(QStringLiteral("insert into jxc_zone (z_sn, z_name, z_jm, z_default) values (?, ?, ?, 0)"),
              {NextCode(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), zoneName, GetPinyinInitials(zoneName)});
}
