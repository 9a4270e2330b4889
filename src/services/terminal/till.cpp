/*
 * Keeps the open ticket at the till as rows of `jxc_lsxssp` and carries out what a cashier does to
 * it before checkout. A typed or scanned text goes through FindGoods, a chosen row becomes a
 * TicketLine in LineFromCandidate, and AddTicketLine stores it and notes the ticket number for a
 * restart. Ticket statements pair the condition of tillOwner with the parameters of owner, so one
 * program's rows stay apart from another's. Line changes, gifts, doses and deletions then work on
 * those rows, and database errors in them come back as an Outcome through TillFailure.
 */
#include "services/terminal/till.h"

#include "services/core/moneyrange.h"

#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/heldsearch.h"
#include "services/core/lookups.h"
#include "services/core/password.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"
#include "services/documents/docsave.h"
#include "services/posting/stockledger.h"

#include <QFile>
#include <QMap>
#include <QSettings>
#include <cmath>
#include <cstdio>

namespace till {

namespace {

// The open ticket's lines: this operator's rows of this program (a_inst),
// so one cashier logged in at two tills, or at a till and the back office,
// never shares a ticket.
QString tillOwner() { return QStringLiteral("gl_djh=? and ") + OwnRows(); }

// A missing column and a null both read as 0. The row itself must exist, since `rows.at` does not
// check it.
double tillNum(const db::ResultSet& rs, int row, const QString& f) {
    const int i = rs.fieldIndex(f);
    return i < 0 ? 0.0 : rs.rows.at(row).value(i).toDouble();
}
QString txt(const db::ResultSet& rs, int row, const QString& f) { return svc::field(rs, row, f); }

bool isOn(const QVariant& v) {
    const QString s = v.toString();
    return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

// Off only for "0" and "False": an empty setting counts as on.
bool onUnlessOff(const QString& s) { return !(s == QLatin1String("0") || s == QLatin1String("False")); }

// An empty `cs_kc` allows negative stock, because only "0" and "False" switch it off.
bool tillNegativeStockAllowed() { return onUnlessOff(cs_kc); }

// The ticket number comes first and the own-row parameters after it, matching the placeholders of
// tillOwner. Callers put further values before or after the whole group, following the position of
// the condition in their SQL.
QVariantList owner(const QString& ticket) { return QVariantList{ticket} + OwnParams(); }

QString settingsFile() { return os::programPath(QStringLiteral("tillara.ini")); }

// Ticket quantity (base units) already taken from a batch, other lines than `exceptId`.
QString takenSql() {
    // A fragment for use inside a statement whose stock table has the alias `t`, and it needs the
    // values of owner(ticket) at its place in the parameter list. It adds up all lines of the
    // ticket with the same goods and batch, in base units. The coalesce pairs make a null batch
    // text equal to an empty one.
    return QStringLiteral(
        "coalesce((select sum(coalesce(l.ls_zsl,0)) from jxc_lsxssp l where l.gl_djh=? and ") + OwnRows(QStringLiteral("l")) + QStringLiteral(" "
        "and l.g_sn=t.g_sn and coalesce(l.t_yxq,'')=coalesce(t.t_yxq,'') and coalesce(l.t_ph,'')=coalesce(t.t_ph,'') "
        "and coalesce(l.t_scrq,'')=coalesce(t.t_scrq,'')),0)");
}

const QString kBatchCols = QStringLiteral("t.t_yxq, t.t_ph, t.t_scrq, t.t_sl");

void log(const QString& note) { WriteLog(note); }

}  // namespace

// The technical detail goes to the log, while the cashier gets only the plain message.
Outcome TillFailure(const db::Error& e) {
    qWarning("till: %s", qPrintable(e.detail().isEmpty() ? e.message() : e.detail()));
    return Outcome::failed(db::plainMessage(e));
}

// ------------------------------------------------------------ settings

PosSettings LoadPosSettings() {
    // Only the first row counts. Without one the struct's defaults are returned.
    PosSettings s;
    const db::ResultSet rs = svc::select(QStringLiteral("select * from jxc_poscs order by id limit 1"));
    if (rs.rows.isEmpty()) return s;
    auto i = [&](const char* f) { return int(tillNum(rs, 0, QLatin1String(f))); };
    s.qxjk = i("pos_qxjk");
    s.jkzl = i("pos_jkzl");
    s.kxjk = i("pos_kxjk");
    s.dkqx = isOn(rs.rows.at(0).value(rs.fieldIndex(QStringLiteral("pos_dkqx"))));
    s.tmlx = i("pos_tmlx");
    s.jzqz = txt(rs, 0, QStringLiteral("pos_jzqz"));
    s.jsqz = txt(rs, 0, QStringLiteral("pos_jsqz"));
    s.jews = i("pos_jews");
    s.djws = i("pos_djws");
    s.zlws = i("pos_zlws");
    return s;
}

// ------------------------------------------------------------ the ticket

QString NewTicketNumber() { return NextDocNo(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS")); }

int TicketLineCount(const QString& ticket) {
    return svc::scalar(QStringLiteral("select count(*) from jxc_lsxssp where ") + tillOwner(), owner(ticket)).toInt();
}

// Does nothing unless `cs_zjews` is on. `cs_jews` gives the number of decimals, and a text that is
// no number means whole amounts.
void RoundTicketAmounts(const QString& ticket) {
    if (!IsTrue(cs_zjews)) return;
    const int d = cs_jews.toInt();
    // Read first: a ticket already rounded (every scan but the new line's)
    // takes no write lock at all.
    const db::ResultSet rs = svc::select(
        QStringLiteral("select id, ls_zje, ls_je, ls_zcb from jxc_lsxssp where ") + tillOwner(), owner(ticket));
    // An amount counts as rounded when rounding it again gives exactly the same double. With 2
    // decimals 12.345 needs a write and 12.5 does not. One such amount is enough to stop the
    // search.
    bool anyToRound = false;
    for (int r = 0; r < rs.rows.size() && !anyToRound; ++r)
        for (const char* f : {"ls_zje", "ls_je", "ls_zcb"})
            if (RoundToDecimals(tillNum(rs, r, QLatin1String(f)), d) != tillNum(rs, r, QLatin1String(f))) anyToRound = true;
    if (!anyToRound) return;
    // The changed lines are written in one transaction, so the ticket is not left with some lines
    // rounded and others not.
    db::Transaction tx(svc::mainConn());
    for (int r = 0; r < rs.rows.size(); ++r) {
        const double zje = RoundToDecimals(tillNum(rs, r, QStringLiteral("ls_zje")), d);
        const double je = RoundToDecimals(tillNum(rs, r, QStringLiteral("ls_je")), d);
        const double zcb = RoundToDecimals(tillNum(rs, r, QStringLiteral("ls_zcb")), d);
        // Only lines with a changed amount are written. `value(0)` is the line's id, so id must
        // stay the first selected column.
        if (zje != tillNum(rs, r, QStringLiteral("ls_zje")) || je != tillNum(rs, r, QStringLiteral("ls_je")) ||
            zcb != tillNum(rs, r, QStringLiteral("ls_zcb")))
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_zje=?, ls_je=?, ls_zcb=? where id=?"),
                      {zje, je, zcb, rs.rows.at(r).value(0)});
    }
    tx.commit();
}

// Adds up `ls_zje`, and a ticket without lines gives 0. With `withoutPseudo` the rows under goods
// code "00000000" are left out.
double TicketTotal(const QString& ticket, bool withoutPseudo) {
    QString sql = QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where ") + tillOwner();
    if (withoutPseudo) sql += QStringLiteral(" and g_sn<>'00000000'");
    return svc::scalar(sql, owner(ticket)).toDouble();
}

// The left join keeps lines whose goods record is missing, and the coalesce calls stop one null
// part from blanking the whole name. Ordering by id shows the lines as they were entered. The
// parameters come from TicketGridParams.
QString TicketGridSql() {
    return QStringLiteral(
        "select l.*, coalesce(g.g_name,'') || coalesce(l.g_tmbz,'') || coalesce(l.t_zp,'') as g_name, g.gg_name, "
        "g.g_jj, g.g_sj, g.g_sccs, g.hj_name, g.color_name "
        "from jxc_lsxssp l left join jxc_goods g on g.g_sn=l.g_sn "
        "where l.gl_djh=? and ") + OwnRows(QStringLiteral("l")) + QStringLiteral(" order by l.id");
}
QVariantList TicketGridParams(const QString& ticket) { return owner(ticket); }

// Stores one number per operator, and an empty ticket removes the operator's entry. The file is
// written whole, so the notes of other operators are read first and written back with it. A
// failure to write is silent and leaves the old note.
void NoteOpenTicket(const QString& operatorName, const QString& ticket) {
    const QString file = settingsFile();
    // Hex keeps the key to letters and digits, so a name with spaces, signs or non-Latin
    // characters needs no escaping in the ini file. The name "A" becomes "41". NotedOpenTicket
    // must build the key in the same way.
    const QString key = QString::fromLatin1(operatorName.toUtf8().toHex());
    QMap<QString, QString> notes;
    {
        // The inner block ends the QSettings object before the file it reads is replaced below.
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("OpenTicket"));
        for (const QString& k : s.childKeys()) notes.insert(k, s.value(k).toString());
    }
    if (notes.value(key) == ticket) return;  // noted already: every scan of a ticket lands here
    if (ticket.isEmpty())
        notes.remove(key);
    else
        notes.insert(key, ticket);
    // The same ini layout QSettings reads, written whole to a side file and
    // renamed over the note: a till killed at any moment leaves the old note
    // or the new one. No file lock and no disk flush: the lines themselves
    // are in the database, the note only says which number to reopen. A
    // side file that did not reach the file system whole (a full disk shows
    // only when the buffer is written) never replaces the note.
    QByteArray text("[OpenTicket]\n");
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        text += it.key().toLatin1() + '=' + it.value().toUtf8() + '\n';
    const QString side = file + QStringLiteral(".new");
    QFile f(side);
    // Without a side file the old note stays as it is. The ticket's lines are not affected, since
    // they are in the database.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const bool whole = f.write(text) == text.size() && f.flush();
    f.close();
    if (!whole || f.error() != QFileDevice::NoError) {
        QFile::remove(side);
        return;
    }
    // The old note is untouched until the rename. If that fails, the side file is removed and the
    // old note still counts.
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(file).constData()) != 0) QFile::remove(side);
}

// Reads the entry under the same hex key that NoteOpenTicket writes, and gives an empty text when
// there is none.
QString NotedOpenTicket(const QString& operatorName) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("OpenTicket/") + QString::fromLatin1(operatorName.toUtf8().toHex())).toString();
}

// Tries the noted number first and searches the lines only when that number no longer holds an
// open ticket. An empty result means there is nothing to reopen.
QString TicketToReopen(const QString& operatorName) {
    // A number is open when no saved sale in `jxc_lsxsd` has it and this operator still has a line
    // under it. Lines with an empty `a_inst` are accepted here too, while the search further down
    // takes only lines marked with this program's key.
    auto open = [&](const QString& no) {
        if (no.isEmpty()) return false;
        if (!svc::scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? limit 1"), {no}).isEmpty()) return false;
        return !svc::scalar(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and coalesce(a_name,'')=? and "
                                           "coalesce(a_inst,'') in ('',?) limit 1"),
                            {no, operatorName, ProgramKey()})
                    .isEmpty();
    };
    const QString noted = NotedOpenTicket(operatorName);
    if (open(noted)) return noted;
    // A till stopped between writing a line and noting its number (a scan
    // renumbered because another operator held the number) still has the
    // line: the latest number under which this program keeps lines that no
    // saved sale holds.
    const QString latest = svc::scalar(
        QStringLiteral("select l.gl_djh from jxc_lsxssp l where coalesce(l.a_name,'')=? and coalesce(l.a_inst,'')=? "
                       "and coalesce(l.gl_djh,'')<>'' and not exists (select 1 from jxc_lsxsd h where h.gl_djh=l.gl_djh) "
                       "order by l.id desc limit 1"),
        {operatorName, ProgramKey()});
    // The found number goes through the same test as the noted one, which also turns an empty
    // search result into an empty answer.
    return open(latest) ? latest : QString();
}

// Copies the member's balance as it stands at the moment of the call, so it has to run after the
// payment row exists and the balance has been changed. A later sale then no longer alters what a
// reprint of this ticket shows. With no row under that number nothing is updated.
void KeepBalanceAfter(const QString& ticket, const QString& memberCode) {
    if (memberCode.isEmpty()) return;
    svc::exec(QStringLiteral("update jxc_posxsd set pos_hyye=(select coalesce(hy_zhje,0) from jxc_hyxx where hy_sn=? "
                             "order by id limit 1) where gl_djh=?"),
              {memberCode, ticket});
}

// Finds the first sale of the cashier's current run today, meaning the sales after the last one
// made by somebody else. With ids 1 (A), 2 (B), 3 (A) and 4 (A), the shift of A starts at the time
// of sale 3. The order is taken from the ids, not from the times.
QString ShiftStartTime(const QString& operatorName, const QDateTime& now) {
    const QString today = os::dateText(now.date());
    const QString like = today + QStringLiteral("%");
    // max(id) over no rows is null and arrives as an empty text. That is the case of a day on
    // which no one else has sold, and the cashier's first sale of the day is used.
    const QString otherLast = svc::scalar(
        QStringLiteral("select max(id) from jxc_posxsd where coalesce(a_name,'')<>? and pos_xsrq like ?"),
        {operatorName, like});
    QString found;
    if (!otherLast.isEmpty())
        found = svc::scalar(QStringLiteral("select pos_xsrq from jxc_posxsd where coalesce(a_name,'')=? and pos_xsrq "
                                           "like ? and id>? order by id limit 1"),
                            {operatorName, like, otherLast.toLongLong()});
    else
        found = svc::scalar(QStringLiteral("select pos_xsrq from jxc_posxsd where coalesce(a_name,'')=? and pos_xsrq "
                                           "like ? order by id limit 1"),
                            {operatorName, like});
    // A shift never starts before the end of the cashier's last handover:
    // a second handover of the day (the till restarted between them) does
    // not count the first shift again.
    const QString handedOver = svc::scalar(
        QStringLiteral("select max(jb_endtime) from jxc_poshb where coalesce(a_name,'')=? and jb_endtime>=? "
                       "and jb_endtime<=?"),
        {operatorName, today, os::dateTimeText(now)});
    // A text longer than 10 characters holds a time as well as a date, and shorter ones are
    // ignored. The texts can be compared directly because their year-to-second form sorts in time
    // order. The handover wins when it is later than the sale found or when no sale was found.
    if (handedOver.size() > 10 && (found.size() <= 10 || handedOver > found)) return handedOver;
    // Without a sale or a handover today the shift starts now.
    return found.size() > 10 ? found : os::dateTimeText(now);
}

// ------------------------------------------------------------ pricing

GoodsPricing ReadGoodsPricing(const QString& goods) {
    // Goods without a record get the struct's defaults.
    GoodsPricing g;
    const db::ResultSet rs = svc::select(
        QStringLiteral("select g_dzll, g_tjsp, g_tjqx, g_ks, g_js, g_tj, g_hyj from jxc_goods where g_sn=? limit 1"),
        {goods});
    if (rs.rows.isEmpty()) return g;
    const QVariantList& r = rs.rows.at(0);
    // Only a null factor becomes 1 here. A stored 0 is passed on, and ApplyPricingRules replaces
    // it at its end.
    g.dzll = r.value(0).isNull() ? 1.0 : r.value(0).toDouble();
    g.tjsp = isOn(r.value(1));
    g.tjqx = isOn(r.value(2));
    g.ks = r.value(3).toString();
    g.js = r.value(4).toString();
    g.tj = r.value(5).toDouble();
    g.hyj = r.value(6).toDouble();
    return g;
}

// The special factor of one goods for the member's level. No row gives nullopt, which is different
// from a row holding 0: the 0 still counts as a discount in ApplyPricingRules, so it shuts out
// special prices before it ends as factor 1.
std::optional<double> PerLevelDiscount(const QString& goods, const MemberShown& member) {
    QString level;
    if (member.selected())
        level = svc::scalar(QStringLiteral("select hl_sn from jxc_hyxx where hy_bh=? limit 1"), {member.number.trimmed()});
    const db::ResultSet rs = svc::select(
        // Without a member (or a member without a level) the empty level's
        // row: a null bound here would match nothing.
        QStringLiteral("select hl_dxzk from jxc_dxdz where g_sn=? and coalesce(hl_sn,'')=coalesce(?,'') "
                       "order by id limit 1"),
        {goods, level});
    if (rs.rows.isEmpty()) return std::nullopt;
    return rs.rows.at(0).value(0).toDouble();
}

// Later steps override earlier ones: level factor, the goods' own factor, the per-level discount,
// then the special price. With level factor 0.9 and goods factor 0.8 a member pays 0.9, because
// the goods' factor applies only while the factor is 1. A per-level discount of 0.85 would replace
// either. A special price is final and resets the factor to 1. It reads no database or setting, so
// the result depends on the arguments alone.
Priced ApplyPricingRules(double price, const GoodsPricing& g, const MemberShown& member,
                         const std::optional<double>& levelDiscount, bool memberDay, double memberDayFactor,
                         const QString& now) {
    Priced p{price, 1.0};
    // A member day ends the calculation here, so goods factors, level discounts and special prices
    // play no part in it. A customer without a member pays the plain price.
    if (memberDay) {
        p.factor = member.selected() ? memberDayFactor : 1.0;
        if (p.factor <= 0) p.factor = 1.0;
        return p;
    }
    // A special without a time limit always applies. Otherwise both ends are included and compared
    // as text, so the stored times need the same form as `now`.
    const bool special = g.tjsp && (!g.tjqx || (g.ks <= now && now <= g.js));
    // An empty or unreadable level factor becomes 0. That is not 1, so the goods' own factor is
    // skipped, and unless a later rule sets a factor the last check makes it 1.
    if (member.selected()) p.factor = member.levelFactor.trimmed().toDouble();
    if (g.dzll != 1 && p.factor == 1) p.factor = g.dzll;
    if (levelDiscount) p.factor = *levelDiscount;
    // A member takes the member price and anyone else the special price. A price of 0 means none
    // is set, and then the factor found so far stays.
    if (special && !levelDiscount) {
        if (member.selected() && g.hyj != 0) {
            p.price = g.hyj;
            p.factor = 1;
        } else if (!member.selected() && g.tj != 0) {
            p.price = g.tj;
            p.factor = 1;
        }
    }
    // No rule can bring the factor to 0 or below, so goods are not given away through an empty
    // setting.
    if (p.factor <= 0) p.factor = 1.0;
    return p;
}

// Collects what ApplyPricingRules needs from the goods, the member's level, the settings and the
// clock. Each call reads the database again, so a changed price counts from the next line on.
Priced PriceFor(const QString& goods, double price, const MemberShown& member) {
    return ApplyPricingRules(price, ReadGoodsPricing(goods), member, PerLevelDiscount(goods, member),
                             IsMemberDay == QLatin1String("1"), jf_hyrzk.toDouble(), os::Clock::nowText());
}

// Ends only specials that have a time limit. An end equal to `today` is kept, since the comparison
// is strict, while a missing end reads as empty and counts as past.
int ClearExpiredSpecialPrices(const QString& today) {
    return svc::exec(QStringLiteral("update jxc_goods set g_tjsp=0, g_tjqx=0, g_ks=null, g_js=null "
                                    "where coalesce(g_tjsp,0)<>0 and coalesce(g_tjqx,0)<>0 and coalesce(g_js,'')<?"),
                     {today});
}

// ------------------------------------------------------------ look-up

namespace {

// The goods' code, name, quick code and barcode held in memory in code
// order, as the pickers hold theirs: a fragment is matched there and only
// the batches of the goods it finds are read.
const QStringList kFragmentColumns = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                      QStringLiteral("g_sptm")};
// A local static is built on first use and then shared by all look-ups in the process, so the
// goods texts are held once.
stock::HeldTextSearch& heldGoods() {
    static stock::HeldTextSearch held(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"));
    return held;
}

}  // namespace

// Loads the goods texts ahead of time so that the first scan need not wait for them. Failing here
// is not reported.
void PrepareGoodsLookup() {
    try {
        heldGoods().prepare(svc::mainConn(), kFragmentColumns);
    } catch (const db::Error&) {
        // Read by the first look-up instead.
    }
}

// Lists goods and batches that match a fragment, at most kMostFragmentRows rows in code order and
// with the earliest expiry first. It subtracts nothing for what the ticket has already taken.
// Blocked goods and code "00000000" are left out on both paths.
db::ResultSet FragmentCandidates(const QString& text, const QString& warehouse, bool negativeStock) {
    const QString columns = QStringLiteral("select g.*, ") + kBatchCols + QStringLiteral(", g.dw_name as dwname, g.g_sptm as sptm");
    const QString goodsAndBatches = QStringLiteral(
        " jxc_goods g join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=? where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0");
    // Shared by both statements below. The limit is its only placeholder and has to be bound last.
    const QString tail = (negativeStock ? QString() : QStringLiteral(" and coalesce(t.t_sl,0)>0")) +
                         QStringLiteral(" order by g.g_sn, coalesce(t.t_yxq,''), t.id limit ?");
    QVector<qint64> ids;
    // When the held texts cannot answer, the database does the matching itself with the same
    // columns, filters and order.
    if (!heldGoods().ids(svc::mainConn(), kFragmentColumns, text, ids)) {
        QStringList searched;
        for (const QString& c : kFragmentColumns) searched << QStringLiteral("g.") + c;
        // The warehouse is the first placeholder in the joined text. ContainsAny gets the list to
        // add the values for its own condition, and the row limit follows.
        QVariantList params{warehouse};
        const QString where = stock::ContainsAny(searched, text, params);
        params << kMostFragmentRows;
        return svc::select(columns + QStringLiteral(" from") + goodsAndBatches + QStringLiteral(" and ") + where + tail, params);
    }
    // The goods found, in code order, a block at a time (growing), until
    // the rows are enough: each block's rows follow the block before.
    // The goods of a block first, each read by its key (the engine would
    // otherwise walk the goods in code order looking each up in the block).
    const QString sql = columns + QStringLiteral(" from json_each(?) k cross join") + goodsAndBatches +
                        QStringLiteral(" and g.id=k.value") + tail;
    db::ResultSet out;
    int from = 0;
    // Blocks of 256, 1024, 4096 and so on. A fragment that finds many goods usually fills the list
    // from the first small block, and one whose goods have little stock gets through the rest in
    // few statements.
    int block = 256;
    while (from < ids.size() && int(out.rows.size()) < kMostFragmentRows) {
        const int to = qMin(int(ids.size()), from + block);
        // The ids travel as one JSON text such as [3,7,12], so the statement has the same three
        // parameters whatever the size of the block.
        QByteArray list = "[";
        for (int i = from; i < to; ++i) {
            if (i > from) list += ',';
            list += QByteArray::number(ids[i]);
        }
        list += ']';
        // Each block may only fill what is still free in the list. After 30 rows the limit is
        // kMostFragmentRows less 30.
        db::ResultSet part = svc::select(
            sql, {QString::fromLatin1(list), warehouse, kMostFragmentRows - int(out.rows.size())});
        if (out.fields.isEmpty()) out.fields = part.fields;
        for (db::Row& r : part.rows) out.rows.push_back(std::move(r));
        from = to;
        block *= 4;
    }
    // No goods matched, so no block ran. An empty list with limit 0 fetches no rows but still
    // supplies the column names that callers look up.
    if (out.fields.isEmpty()) out = svc::select(sql, {QStringLiteral("[]"), warehouse, 0});
    return out;
}

// Tries the roads from exact to vague: goods code or barcode, then a unit's barcode, an extra
// barcode, and last a fragment. The first road with rows wins and is named in `road`. The exact
// roads return one batch, a fragment may return many.
Lookup FindGoods(const QString& text, const QString& warehouse, const QString& ticket) {
    Lookup out;
    const bool neg = tillNegativeStockAllowed();
    const QVariantList taken = owner(ticket);
    // When the text is the code of one goods and the barcode of another, the goods with that code
    // is taken. Blocked goods are not matched.
    const QString goods = svc::scalar(
        QStringLiteral("select g_sn from jxc_goods where g_sn<>'00000000' and coalesce(g_jy,0)=0 and "
                       "(g_sptm=? or g_sn=?) order by case when g_sn=? then 0 else 1 end, g_sn limit 1"),
        {text, text, text});
    // The earliest-expiring batch a road's statement (bound by `params`)
    // finds with `need` more in stock than the open tickets take (any batch
    // when stock may go negative).
    auto earliestBatch = [&](QString sql, QVariantList params, const char* need, Road road) {
        // The stock condition goes behind the road's own conditions, so its parameters are added
        // at the end as well. With 5 in a batch and 4 on the ticket, one more still fits. With 5
        // on the ticket the batch is passed over and the next expiry date is tried. `need` is
        // pasted in as SQL and must stay a fixed text from this function.
        if (!neg) {
            sql += QStringLiteral(" and coalesce(t.t_sl,0) >= ") + takenSql() + QStringLiteral(" + ") + QLatin1String(need);
            params << taken;
        }
        sql += QStringLiteral(" order by coalesce(t.t_yxq,''), t.id limit 1");
        out.rows = svc::select(sql, params);
        if (out.rows.rows.isEmpty()) return false;
        out.road = road;
        return true;
    };
    // Once a goods matches by code or barcode, the unit and extra barcodes are not tried, even if
    // no batch has enough left. The search then goes straight to fragments.
    if (!goods.isEmpty()) {
        if (earliestBatch(QStringLiteral("select g.*, ") + kBatchCols +
                              QStringLiteral(", g.dw_name as dwname, g.g_sptm as sptm from jxc_goods g join jxc_tkc t on "
                                             "t.g_sn=g.g_sn and t.ck_sn=? where g.g_sn=?"),
                          {warehouse, goods}, "1", Road::Code))
            return out;
    } else if (IsTrue(cs_fzdw)) {
        // A unit's barcode: the line sells in that unit.
        if (earliestBatch(QStringLiteral("select g.*, ") + kBatchCols +
                              QStringLiteral(", u.dw_name as dwname, u.g_sptm as sptm from jxc_goodsdw u join jxc_goods g "
                                             "on g.g_sn=u.g_sn join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=? "
                                             "where u.g_sptm=? and g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0"),
                          {warehouse, text}, "coalesce(nullif(u.g_zhxs,0),1)", Road::UnitBarcode))
            return out;
        // An extra barcode: the base unit.
        if (earliestBatch(QStringLiteral("select g.*, ") + kBatchCols +
                              QStringLiteral(", g.dw_name as dwname, m.g_sptm as sptm from jxc_goodstm m join jxc_goods g "
                                             "on g.g_sn=m.g_sn join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=? "
                                             "where m.g_sptm=? and g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0"),
                          {warehouse, text}, "1", Road::ExtraBarcode))
            return out;
    }
    // Fragments of code, name, quick code or barcode.
    out.rows = FragmentCandidates(text, warehouse, neg);
    // The road tells the caller whether the rows are an exact hit or a choice to be offered. None
    // means that nothing matched at all.
    out.road = out.rows.rows.isEmpty() ? Road::None : Road::Fragment;
    return out;
}

// Goods without a batch or an expiry month never count as expired. The month of expiry itself is
// still good: a batch for month 06 sells in 06 and is expired from 07 on.
bool BatchExpired(const QString& batch, const QString& expiry, const QString& month) {
    if (batch.trimmed().isEmpty()) return false;
    if (expiry.isEmpty() || expiry == QLatin1String("0000-00")) return false;
    return month > expiry;
}

// Turns one row from FindGoods into a line of quantity 1. Unit and barcode come from the aliases
// `dwname` and `sptm`, which each road fills with its own source, so a new road must supply both.
// Nothing is stored until AddTicketLine.
TicketLine LineFromCandidate(const db::ResultSet& rows, int row, const QString& warehouse, const MemberShown& member,
                             const Registration& reg, bool restricted) {
    TicketLine l;
    l.goods = txt(rows, row, QStringLiteral("g_sn"));
    l.unit = txt(rows, row, QStringLiteral("dwname"));
    l.barcode = txt(rows, row, QStringLiteral("sptm"));
    l.batch = txt(rows, row, QStringLiteral("t_ph"));
    l.expiry = txt(rows, row, QStringLiteral("t_yxq"));
    l.production = txt(rows, row, QStringLiteral("t_scrq"));
    if (IsTrue(cs_fzdw)) {
        l.factor = GetUnitFactor(l.goods, l.unit);
        if (l.factor == 1) {
            const QString note = svc::scalar(
                QStringLiteral("select g_tmbz from jxc_goodstm where g_sn=? and g_sptm=? order by id limit 1"),
                {l.goods, l.barcode});
            // The leading space separates the note from the goods name, because the grid and the
            // receipt join the two texts directly.
            if (!note.isEmpty()) l.barcodeNote = QStringLiteral(" ") + note;
        }
    }
    double price = TillBasePrice(l.goods, tillNum(rows, row, QStringLiteral("g_sj")));
    l.listPrice = tillNum(rows, row, QStringLiteral("g_lsj"));
    // A line in another unit takes list price and sale price from that unit in place of the base
    // unit's. This comes before PriceFor, so the pricing rules work on the price of the unit being
    // sold.
    if (l.factor != 1) {
        l.listPrice = svc::scalar(QStringLiteral("select g_lsj from jxc_goodsdw where g_sn=? and dw_name=? "
                                                 "order by id limit 1"),
                                  {l.goods, l.unit})
                          .toDouble();
        price = GetCustomerUnitPrice(QStringLiteral("100001"), l.goods, l.unit).toDouble();
    }
    const Priced p = PriceFor(l.goods, price, member);
    l.price = p.price;
    l.discount = p.factor <= 0 ? 1 : p.factor;
    l.quantity = 1;
    l.amount = l.price * l.discount;
    // Cost per base unit. insertTillLine multiplies it by the unit factor.
    l.cost = GetCostPriceAt(l.goods, warehouse, os::Clock::todayText());
    l.reg = reg;
    // Only a buyer truly registered makes the note true.
    if (restricted && reg.complete()) l.note = kRegisteredNote;
    return l;
}

namespace {

// Writes quantities and costs both in the line's unit and in base units. For 3 units of factor 10
// at cost 2, `ls_zsl` is 30, `ls_cbj2` 2, `ls_cbj` 20 and `ls_zcb` 60. The values are bound by
// position, so the column list and the parameter list must change together. The operator name and
// program key stored here are what the own-row conditions look for.
void insertTillLine(const QString& ticket, const TicketLine& l) {
    // A `discounted` of 0 or more is stored as given. A negative one means not set, and price
    // times factor is used.
    const double dhdj = l.discounted >= 0 ? l.discounted : l.price * l.discount;
    svc::exec(QStringLiteral(
                  "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_taxdj, ls_dzl, ls_dhdj, ls_zje, ls_zhje, ls_je, "
                  "ls_sl, ls_cksl, ls_zsl, g_zhxs, ls_tax, ls_taxje, ls_lsj, dw_name, g_sptm, ls_cbj2, ls_cbj, ls_zcb, "
                  "t_yxq, t_ph, t_scrq, a_name, a_inst, t_zp, t_cfsm, ls_xm, ls_cardno, t_cfhm, t_addr, t_mobile, "
                  "t_yaoshi, g_tmbz) values (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {ticket, l.goods, l.price, l.price, l.discount, dhdj, l.amount, l.amount, l.amount, l.quantity,
               l.quantity, l.quantity * l.factor, l.factor, l.listPrice, l.unit, l.barcode, l.cost, l.cost * l.factor,
               l.cost * l.factor * l.quantity, l.expiry, l.batch, l.production, CurrentOperatorName, ProgramKey(), l.gift, l.note,
               l.reg.name, l.reg.idCard, l.reg.prescriptionNo, l.reg.address, l.reg.mobile, l.reg.pharmacist,
               l.barcodeNote});
}

}  // namespace

// `ticket` goes in as the wished number and comes back as the number actually used, so it must not
// be null. The caller has to go on with the returned number, since the line is stored under it.
Outcome AddTicketLine(const TicketLine& line, QString* ticket) {
    {
        const Outcome range = money::CheckAmounts({line.price, line.quantity, line.discount, line.amount});
        if (!range.ok()) return range;
    }
    try {
        // The number is settled in the same transaction that writes the line. `*ticket` changes
        // only after the commit, so after a failure the caller still holds the number it came
        // with.
        db::Transaction tx(svc::mainConn());
        const QString no = SettleDocNo(QStringLiteral("XS"), *ticket, os::Clock::todayText());
        insertTillLine(no, line);
        tx.commit();
        *ticket = no;
        // Noted after the commit, so the note does not name a line that failed to be stored. A
        // stop between the two steps is covered by the search in TicketToReopen.
        NoteOpenTicket(CurrentOperatorName, no);
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// ------------------------------------------------------------ line changes

double PriceForFactor(double listPrice, double factor) { return RoundToDecimals(factor * listPrice, 2); }

// The reverse of PriceForFactor with four decimals, since two would be too coarse: price 1 of list
// price 3 gives 0.3333, which leads back to 1.00. A list price of 0 or less cannot be divided by
// and gives 1.
double FactorForPrice(double listPrice, double price) {
    if (listPrice <= 0) return 1;
    return RoundToDecimals(price / listPrice, 4);
}

namespace {

QString numText(double v) { return svc::shortNumber(v, 6); }

// The lines split off: the rest of `need` (base units) from the goods'
// other batches, earliest expiry first, as base-unit lines at the edited
// line's list price, factor and discounted price per base unit.
void splitRest(const QString& ticket, const QString& warehouse, const db::ResultSet& line, double rest,
               double discountedBase, double baseListPrice, double factor, qint64 lineId) {
    // Runs after the edited line has been cut down. The free stock is computed from the ticket's
    // stored lines, so the edited line's own batch then shows nothing free and is skipped. Run
    // earlier, it would see that line's old quantity.
    const QString goods = txt(line, 0, QStringLiteral("g_sn"));
    const db::ResultSet batches = svc::select(
        QStringLiteral("select t.t_ph, t.t_yxq, t.t_scrq, coalesce(t.t_sl,0) - ") + takenSql() +
            QStringLiteral(" as free from jxc_tkc t where t.g_sn=? and t.ck_sn=? and coalesce(t.t_sl,0)>0 "
                           "order by coalesce(t.t_yxq,''), t.id"),
        owner(ticket) << goods << warehouse);
    const db::ResultSet g = svc::select(QStringLiteral("select g_lsj, dw_name, g_sptm from jxc_goods where g_sn=?"), {goods});
    const double cost = GetCostPriceAt(goods, warehouse, os::Clock::todayText());
    // Goes through the batches until the rest is covered. The 1e-9 margin keeps tiny
    // floating-point remainders from producing an extra line.
    for (int b = 0; b < batches.rows.size() && rest > 1e-9; ++b) {
        const double free = tillNum(batches, b, QStringLiteral("free"));
        if (free <= 1e-9) continue;
        // For a rest of 7 with 3 and 10 free, the first batch gives a line of 3 and the second a
        // line of 4.
        const double take = std::min(rest, free);
        TicketLine l;
        l.goods = goods;
        l.unit = txt(g, 0, QStringLiteral("dw_name"));
        l.barcode = txt(g, 0, QStringLiteral("g_sptm"));
        l.factor = 1;
        // The split line keeps the edited line's prices: the original
        // price, the factor and the discounted price, which alone makes
        // the amount.
        l.price = baseListPrice;
        l.discount = factor;
        l.discounted = discountedBase;
        l.quantity = take;
        l.amount = discountedBase * take;
        l.listPrice = g.rows.isEmpty() ? baseListPrice : tillNum(g, 0, QStringLiteral("g_lsj"));
        l.cost = cost;
        l.batch = txt(batches, b, QStringLiteral("t_ph"));
        l.expiry = txt(batches, b, QStringLiteral("t_yxq"));
        l.production = txt(batches, b, QStringLiteral("t_scrq"));
        l.note = txt(line, 0, QStringLiteral("t_cfsm"));
        // Each new line carries the buyer's details of the edited line, so registered goods stay
        // documented after the split.
        l.reg = LineRegistration(lineId);
        insertTillLine(ticket, l);
        rest -= take;
    }
}

}  // namespace

// The values are assigned by position, so the selected columns must keep the order of the
// Registration members. An unknown line gives an empty registration.
Registration LineRegistration(qint64 lineId) {
    Registration r;
    const db::ResultSet rs = svc::select(QStringLiteral("select ls_xm, ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi "
                                                        "from jxc_lsxssp where id=?"),
                                         {lineId});
    if (rs.rows.isEmpty()) return r;
    const QVariantList& v = rs.rows.at(0);
    r = {v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
         v.value(3).toString(), v.value(4).toString(), v.value(5).toString()};
    return r;
}

// Checks the input first, then does everything else in one transaction: read the line, test the
// sale limits, and either discount the whole ticket or change this line. If the line's batch is
// too small, the line keeps what the batch has and splitRest spreads the remainder over other
// batches. A refusal returns before the commit.
Outcome ChangeTicketLine(const QString& ticket, const QString& warehouse, const LineChange& c) {
    {
        const Outcome range = money::CheckAmounts({c.quantity, c.listPrice, c.factor, c.price});
        if (!range.ok()) return range;
    }
    if (c.listPrice < 0) return Outcome::refused(QStringLiteral("单价不能为负数，请重新输入！"), Outcome::Icon::Information);
    if (c.quantity <= 0) return Outcome::refused(QStringLiteral("数量必须大于0，请重新输入！"), Outcome::Icon::Information);
    // An empty `cs_zdzk` sets the lowest factor to 0, so only negative factors are refused then.
    const double floor = cs_zdzk.isEmpty() ? 0.0 : cs_zdzk.toDouble();
    if (c.factor < floor)
        return Outcome::refused(QStringLiteral("商品的最低折扣为：“") + cs_zdzk + QStringLiteral("”，") +
                                    QStringLiteral("\r\n\r\n") + QStringLiteral("打折率不能低于最低折扣！"),
                                Outcome::Icon::Information);
    // A list price or factor of 0 cannot lead to the entered price by multiplication, so the price
    // itself is stored as the list price.
    const double listPrice = (c.listPrice == 0 || c.factor == 0) ? c.price : c.listPrice;
    try {
        db::Transaction tx(svc::mainConn());
        // Reading with the owner condition proves that the line belongs to this ticket, which is
        // why the later updates can go by id alone. The line may have been deleted since the
        // dialog opened.
        const db::ResultSet line = svc::select(
            QStringLiteral("select * from jxc_lsxssp where id=? and ") + tillOwner(), QVariantList{c.lineId} + owner(ticket));
        if (line.rows.isEmpty()) return Outcome::changed(QStringLiteral("该商品已不在当前单据中！"));
        const QString goods = txt(line, 0, QStringLiteral("g_sn"));
        const double f = tillNum(line, 0, QStringLiteral("g_zhxs")) > 0 ? tillNum(line, 0, QStringLiteral("g_zhxs")) : 1.0;
        const QString batch = txt(line, 0, QStringLiteral("t_ph")), expiry = txt(line, 0, QStringLiteral("t_yxq")),
                      production = txt(line, 0, QStringLiteral("t_scrq"));
        // The order goods, production, batch, expiry, id matches the placeholders of
        // `sameBatchCond`, which follows the owner condition in the SQL.
        const QVariantList sameBatch = owner(ticket) << goods << production << batch << expiry << c.lineId;
        const QString sameBatchCond = QStringLiteral(
            " and g_sn=? and coalesce(t_scrq,'')=? and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and id<>?");
        // What this goods and batch come to on the ticket, in base units.
        const double otherSame =
            svc::scalar(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where ") + tillOwner() + sameBatchCond,
                        sameBatch)
                .toDouble();
        // From here on quantities are compared in base units: 2 boxes of 10 are 20. `f` is the
        // line's unit factor, taken as 1 when it is missing or not positive.
        const double want = c.quantity * f;
        const double onTicket = otherSame + want;
        const db::ResultSet lim = svc::select(QStringLiteral("select g_xzsl, g_xzsl2 from jxc_goods where g_sn=?"), {goods});
        // Two separate limits per goods. Either one can refuse, and a limit of 0 or less does not
        // apply.
        for (const char* col : {"g_xzsl", "g_xzsl2"}) {
            const double limit = lim.rows.isEmpty() ? 0 : tillNum(lim, 0, QLatin1String(col));
            if (limit > 0 && onTicket > limit + 1e-9)
                return Outcome::refused(QStringLiteral("当前药品每次最多销售数量为“") + numText(limit) +
                                            QStringLiteral("”，不能超过这个数量！"),
                                        Outcome::Icon::Information);
        }
        // The new factor goes to every line, and the amounts are recalculated from the stored
        // prices and quantities, so a second discount replaces the first instead of adding to it.
        // Gifts stay at 0 because their price is 0. The quantity and price entered for the single
        // line are not used on this path.
        if (c.wholeTicket) {
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?, ls_dhdj=coalesce(ls_dj,0)*?, "
                                     "ls_je=coalesce(ls_dj,0)*coalesce(ls_sl,0)*?, "
                                     "ls_zje=coalesce(ls_taxdj,0)*coalesce(ls_sl,0)*?, "
                                     "ls_zhje=coalesce(ls_taxdj,0)*coalesce(ls_sl,0)*? where ") +
                          tillOwner(),
                      QVariantList{c.factor, c.factor, c.factor, c.factor, c.factor} + owner(ticket));
            log(QStringLiteral("POS整单折扣：") + ticket + QStringLiteral(" 折扣率") + numText(c.factor) +
                (c.supervisor.isEmpty() ? QString() : QStringLiteral(" 授权：") + c.supervisor));
            tx.commit();
            return Outcome::done();
        }
        // Writes the goods' sale price in the same transaction as the line, and the log names the
        // supervisor when there is one.
        if (c.permanentPrice) {
            svc::exec(QStringLiteral("update jxc_goods set g_sj=? where g_sn=?"), {c.price, goods});
            log(QStringLiteral("POS永久改价：") + goods + QStringLiteral(" 售价") + numText(c.price) +
                (c.supervisor.isEmpty() ? QString() : QStringLiteral(" 授权：") + c.supervisor));
        }
        // The batch the line sells from, less what other lines take of it.
        const double batchStock =
            svc::scalar(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? and "
                                       "coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and coalesce(t_scrq,'')=? and t_sl>0"),
                        {goods, warehouse, batch, expiry, production})
                .toDouble();
        const double cbj = tillNum(line, 0, QStringLiteral("ls_cbj"));
        // The amounts come from the discounted price and not from list price times factor, so they
        // agree with the price the cashier entered even when the factor was rounded. `cbj` is the
        // cost per unit of the line, so it is multiplied by `qty` and not by the base quantity.
        auto updateLine = [&](double qty) {
            svc::exec(QStringLiteral("update jxc_lsxssp set ls_dhdj=?, ls_sl=?, ls_cksl=?, ls_zsl=?, ls_dzl=?, ls_dj=?, "
                                     "ls_taxdj=?, ls_zje=?, ls_zhje=?, ls_je=?, ls_zcb=? where id=?"),
                      {c.price, qty, qty, qty * f, c.factor, listPrice, listPrice, qty * c.price, qty * c.price,
                       qty * c.price, qty * cbj, c.lineId});
        };
        // The batch covers this line and the other lines that sell from it, so no split is needed.
        if (batchStock + 1e-9 >= onTicket) {
            updateLine(c.quantity);
            tx.commit();
            return Outcome::done();
        }
        const double otherGoods =
            svc::scalar(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where ") + tillOwner() +
                            QStringLiteral(" and g_sn=? and id<>?"),
                        owner(ticket) << goods << c.lineId)
                .toDouble();
        const double allStock = svc::scalar(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and "
                                                           "ck_sn=? and t_sl>0"),
                                            {goods, warehouse})
                                    .toDouble();
        // This compares all batches of the goods with everything the ticket wants of it, so a
        // split starts only when the total stock can cover it.
        if (allStock + 1e-9 < otherGoods + want) return Outcome::refused(QStringLiteral("库存数量不足，不能出库！"),
                                                                          Outcome::Icon::Information);
        // This line keeps what its batch still holds, in its own unit.
        const double freeHere = std::max(0.0, batchStock - otherSame);
        // Example with 10 units of factor 2, so 20 base units: the batch holds 14 and other lines
        // take 2, which leaves 12 free. The line keeps 6 units, and 20 - 12 = 8 base units go to
        // splitRest.
        const double keep = freeHere / f;
        updateLine(keep);
        // The new lines sell in base units, so the prices are divided by the unit factor: 20 for a
        // unit of 2 becomes 10. The factor is a ratio and passes unchanged.
        splitRest(ticket, warehouse, line, want - keep * f, c.price / f, listPrice / f, c.factor, c.lineId);
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Sets prices and amounts to 0 but leaves quantity and cost alone, so the gift still counts
// against the batch and its cost stays on the ticket. The mark in `t_zp` appears behind the goods
// name in the grid and tells gifts from sold lines.
Outcome MakeGift(const QString& ticket, qint64 lineId) {
    try {
        db::Transaction tx(svc::mainConn());
        // The owner condition is tested here, so the update below needs only the id. An empty
        // goods code is treated as a line that has gone.
        const QString goods = svc::scalar(QStringLiteral("select g_sn from jxc_lsxssp where id=? and ") + tillOwner(),
                                          QVariantList{lineId} + owner(ticket));
        if (goods.isEmpty()) return Outcome::changed(QStringLiteral("该商品已不在当前单据中！"));
        svc::exec(QStringLiteral("update jxc_lsxssp set t_zp='(赠品)', ls_dj=0, ls_taxdj=0, ls_dhdj=0, ls_zje=0, "
                                 "ls_zhje=0, ls_je=0 where id=?"),
                  {lineId});
        log(QStringLiteral("POS设为赠品：") + ticket + QStringLiteral(" ") + goods);
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Multiplies quantities, amounts and costs and leaves unit prices alone: 3 grams at 2 become 15
// grams for 30 with 5 doses. Calling it again multiplies again. Stock is not tested here but by
// CheckoutChecks.
Outcome MultiplyDoses(const QString& ticket, double doses) {
    if (doses <= 0) return Outcome::refused(QStringLiteral("副数必须大于0！"), Outcome::Icon::Information);
    try {
        svc::exec(QStringLiteral("update jxc_lsxssp set ls_sl=coalesce(ls_sl,0)*?, ls_cksl=coalesce(ls_cksl,0)*?, "
                                 "ls_zsl=coalesce(ls_zsl,0)*?, ls_zje=coalesce(ls_zje,0)*?, ls_zhje=coalesce(ls_zhje,0)*?, "
                                 "ls_je=coalesce(ls_je,0)*?, ls_zcb=coalesce(ls_zcb,0)*? where ") +
                      tillOwner(),
                  QVariantList{doses, doses, doses, doses, doses, doses, doses} + owner(ticket));
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Deleting a line that is already gone also counts as done. The owner condition keeps an id from
// another till from being deleted.
Outcome DeleteTicketLine(const QString& ticket, qint64 lineId) {
    try {
        svc::exec(QStringLiteral("delete from jxc_lsxssp where id=? and ") + tillOwner(), QVariantList{lineId} + owner(ticket));
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// Does not touch the noted number. TicketToReopen rejects a number without lines, so the emptied
// ticket is not brought back.
Outcome DeleteTicketLines(const QString& ticket) {
    try {
        svc::exec(QStringLiteral("delete from jxc_lsxssp where ") + tillOwner(), owner(ticket));
        return Outcome::done();
    } catch (const db::Error& e) {
        return TillFailure(e);
    }
}

// ------------------------------------------------------------ checkout entry

Checks CheckoutChecks(const QString& ticket, const QString& warehouse) {
    // The sale limits come first, since breaking one is always a refusal. A batch shortage is a
    // question to the cashier when `cs_kc` is on and a refusal otherwise. The questions are only
    // collected here, and the caller has to ask them before it goes on.
    Checks c;
    const QString max = CheckMaxSaleQty(ticket);
    if (!max.isEmpty()) return Checks::refuse(Outcome::refused(max, Outcome::Icon::Information));
    const QString batch = CheckBatchStock(ticket, warehouse, QStringLiteral("XS"));
    if (!batch.isEmpty()) {
        if (IsTrue(cs_kc))
            c.questions << batch;
        else
            return Checks::refuse(Outcome::refused(batch, Outcome::Icon::Information));
    }
    return c;
}

// ------------------------------------------------------------ supervisors

QStringList SupervisorNames() {
    // Lists operators with a non-zero `a_pos`, the same condition CheckSupervisor tests, so each
    // name offered can also authorise.
    QStringList names;
    const db::ResultSet rs =
        svc::select(QStringLiteral("select a_name from jxc_admin where coalesce(a_pos,0)<>0 order by id"));
    for (const QVariantList& r : rs.rows) names << r.value(0).toString();
    return names;
}

// Succeeds only for an operator with a non-zero `a_pos` and a matching password. An unknown name
// and a wrong password both return false, so the caller cannot tell them apart.
bool CheckSupervisor(const QString& name, const QString& typed, const QString& what, QString* roleCode) {
    const db::ResultSet rs = svc::select(
        QStringLiteral("select a_pwd, r_sn from jxc_admin where a_name=? and coalesce(a_pos,0)<>0 order by id limit 1"),
        {name});
    if (rs.rows.isEmpty()) return false;
    if (!passwords::CheckOperatorPassword(rs.rows.at(0).value(0).toString(), typed)) return false;
    // Written only after the password has matched and left untouched on failure. A caller that
    // does not need the role may pass null.
    if (roleCode) *roleCode = rs.rows.at(0).value(1).toString();
    // Each successful authorisation is logged with its purpose, the cashier and the supervisor.
    // Failed attempts write nothing here.
    log(what + QStringLiteral("：收银员 ") + CurrentOperatorName + QStringLiteral("，授权 ") + name);
    return true;
}

bool CheckOperator(const QString& name, const QString& typed) {
    return passwords::CheckOperatorPasswordByName(name, typed);
}

}  // namespace till
