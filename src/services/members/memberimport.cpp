/*
 * Turns the rows of a mapped workbook into jxc_hyxx rows. CheckMemberMapping and MemberListEntries
 * serve the steps before the run: one judges the operator's column mapping, the other names the
 * rows with a preview of their cards. ImportMembers then hands RunListImport a set of closures
 * that share the password hashes and two counters. check judges a row without writing, prepare
 * hashes the passwords of the rows that passed, begin draws the first numbers inside the
 * transaction, and write tests the row again and inserts it. Closures rely on that order, since
 * write reads what prepare and begin left behind.
 */
#include "services/members/memberimport.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/members/cards.h"
#include "services/posting/posting_sql.h"

#include <QHash>

using namespace posting;

namespace imports {

namespace {

const QString kMemberNameEmpty = QStringLiteral("导入失败,会员名称不能为空!");
const QString kMemberCardEmpty = QStringLiteral("导入失败,会员卡号不能为空!");
// Both "taken" texts are used by check and again by write, so a row refused late reads the same as
// one refused early.
const QString kMemberCardTaken = QStringLiteral("导入失败,会员卡号不能重复!");
const QString kMemberNameTaken = QStringLiteral("导入失败,会员名称已经存在!");

// A card number longer than the column holds is refused, never cut: two
// long numbers cut alike would give two members one card. "" when it fits.
QString memberCardTooLong(const QString& card) {
    // The cut copy serves as the measure: equal lengths mean nothing was lost, and otherwise its
    // length is the limit the message names. If the column held 20 characters, a card of 23 would
    // come back as 20 and be refused with 20 in the text.
    const QString stored = FitColumn(kMemberImportTable, QStringLiteral("hy_bh"), card);
    if (stored.size() == card.size()) return {};
    return QStringLiteral("导入失败,会员卡号不能超过") + QString::number(stored.size()) + QStringLiteral("个字符!");
}

// There is no filter on hy_status, so the card of a disabled member counts as held too.
bool memberCardHeld(const QString& card) {
    return !Sel(QStringLiteral("select 1 from jxc_hyxx where hy_bh=? limit 1"), {card}).empty();
}

// Only cards made of digits alone take part, and 18 digits still fit SQLite's 64-bit integer in
// the cast. Of "A10001", "000123" and "100250" the first is left out by the glob and the result is
// 100250.
qint64 greatestNumericCard() {
    return qint64(ScalarNum(QStringLiteral("select max(cast(hy_bh as integer)) from jxc_hyxx where length(hy_bh) "
                                           "between 6 and 18 and hy_bh not glob '*[^0-9]*'")));
}

// A date cell: a date, or a text the import reads as one; invalid otherwise.
QDate memberCellDate(const MappedSheet& sheet, int row, const QString& field) {
    // An unmapped field gives an invalid date, just as an unreadable cell does, so write needs one
    // test to fall back on its default.
    const int c = sheet.column(field);
    return c < 0 ? QDate() : sheet.sheet()->date(row, c);
}

}  // namespace

const QVector<OtherTitle>& MemberRegisterTitles() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QVector<OtherTitle> titles = {{QStringLiteral("hy_bh"), QStringLiteral("会员编号")},
                                               {QStringLiteral("hy_sr"), QStringLiteral("会员生日")},
                                               {QStringLiteral("hy_dwzy"), QStringLiteral("单位职务")}};
    return titles;
}

Outcome CheckMemberMapping(bool autoNumber) {
    // Looks for one member field claimed by two selected workbook columns. A null i_sele counts as
    // not selected and a null i_fieldid as not mapped, so such rows cannot cause a refusal. With
    // several clashes only one is reported per call.
    const Rows dup = Sel(QStringLiteral("select i_fieldid from jxc_importchk where a_name=? and coalesce(a_inst,'') in "
                                        "('',?) and coalesce(i_sele,0)<>0 and coalesce(i_fieldid,'')<>'' "
                                        "group by i_fieldid having count(*)>1 limit 1"),
                         {CurrentOperatorName, ProgramKey()});
    if (!dup.empty()) {
        const QString title = ScalarText(QStringLiteral("select i_fieldname from jxc_import where i_tablename=? and "
                                                        "i_fieldid=? limit 1"),
                                         {kMemberImportTable, dup.s(0, "i_fieldid")});
        return Outcome::refused(QStringLiteral("数据库的字段“") + title + QStringLiteral("”对应了多个Excel字段，请只保留一个！"),
                                Outcome::Icon::Information);
    }
    // Skipped with automatic numbers, because check and write then never read the hy_bh cell.
    if (!autoNumber &&
        Sel(QStringLiteral("select 1 from jxc_importchk where a_name=? and coalesce(a_inst,'') in ('',?) and "
                           "coalesce(i_sele,0)<>0 and i_fieldid='hy_bh' limit 1"),
            {CurrentOperatorName, ProgramKey()})
            .empty())
        return Outcome::refused(QStringLiteral("没有选择自动编号时，必须有Excel字段对应“会员卡号”！"),
                                Outcome::Icon::Information);
    return Outcome::done();
}

QString NextMemberCardNo() {
    const QString n = NextMemberNo(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_bh"));
    // The fallback starts at 100001 at the lowest, so it has six digits even when no card
    // qualifies. A greatest card of 100250 gives 100251; a greatest of "000123" gives 124, which
    // is raised to 100001.
    if (n.size() <= 6 && !memberCardHeld(n)) return n;
    return QString::number(qMax<qint64>(greatestNumericCard() + 1, 100001));
}

QVector<QPair<int, QString>> MemberListEntries(const MappedSheet& sheet, bool autoNumber) {
    QVector<QPair<int, QString>> out;
    // These numbers are a preview and reserve nothing. ImportMembers draws its own at the write
    // and steps on only for rows it writes, so a member may end with another card than the list
    // showed.
    qint64 counter = autoNumber ? NextMemberCardNo().toLongLong() : 0;
    for (int row = 0; row < sheet.sheet()->rowCount(); ++row) {
        const QString name = sheet.text(row, QStringLiteral("hy_name"));
        if (!name.isEmpty()) {
            const QString card = autoNumber ? QString::number(counter) : sheet.text(row, QStringLiteral("hy_bh"));
            out << qMakePair(row, QLatin1Char('[') + card + QLatin1Char(']') + name);
        }
        // Outside the name test on purpose: starting at 100001, a nameless second row leaves the
        // third row shown with 100003.
        if (autoNumber) ++counter;
    }
    return out;
}

RunResult ImportMembers(const MappedSheet& sheet, const QVector<ListedRow>& rows, const MemberImportOptions& o,
                        const Progress& progress) {
    const QString today = os::Clock::todayText();
    // 360 months is 30 years before today. Both defaults are taken once, so a run that passes
    // midnight still gives its rows the same dates.
    const QString defaultBirthday = os::dateText(os::Clock::today().addMonths(-360));
    // The password hashes of the rows that passed the checks, made on several
    // threads before the transaction: the slow part of a row.
    QHash<int, QString> hashes;
    qint64 nextCard = 0;

    auto text = [&](int row, const char* field) { return sheet.text(row, QString::fromLatin1(field)); };

    // A refusal returns at once and replaces the warnings gathered so far. Warnings concern only
    // fields for which write has a default.
    auto check = [&](int row) {
        Verdict v;
        const QString name = text(row, "hy_name");
        if (name.isEmpty()) return Verdict::refused(kMemberNameEmpty);
        // The warnings; the last that applies is the row's.
        if (text(row, "hy_sr").isEmpty()) v.fail(Mark::Problem, QStringLiteral("生日为空，将使用默认日期!"));
        else if (!memberCellDate(sheet, row, QStringLiteral("hy_sr")).isValid())
            v.fail(Mark::Problem, QStringLiteral("生日不是日期，将使用默认日期!"));
        if (text(row, "hy_jrrq").isEmpty()) v.fail(Mark::Problem, QStringLiteral("加入日期为空，将使用默认日期!"));
        else if (!memberCellDate(sheet, row, QStringLiteral("hy_jrrq")).isValid())
            v.fail(Mark::Problem, QStringLiteral("加入日期不是日期，将使用默认日期!"));
        // Being the last warning, this one wins: a row lacking both birthday and sex shows the
        // text about the sex.
        if (text(row, "hy_sex").isEmpty()) v.fail(Mark::Problem, QStringLiteral("性别为空，将使用默认性别!"));
        // This compares with members already stored, so two rows of the sheet with the same card
        // both get through here; write catches the second.
        if (!o.autoNumber) {
            const QString card = text(row, "hy_bh");
            if (card.isEmpty()) return Verdict::refused(kMemberCardEmpty);
            const QString tooLong = memberCardTooLong(card);
            if (!tooLong.isEmpty()) return Verdict::refused(tooLong);
            if (memberCardHeld(card)) return Verdict::refused(kMemberCardTaken);
        }
        if (o.uniqueNames && !Sel(QStringLiteral("select 1 from jxc_hyxx where hy_name=? limit 1"), {name}).empty())
            return Verdict::refused(kMemberNameTaken);
        return v;
    };

    // Both numbers are drawn once inside the run's write transaction and
    // counted on: nobody else inserts members meanwhile, so the next code is
    // the one just written plus one without reading every member again.
    qint64 nextMemberCode = 0;
    auto begin = [&] {
        nextCard = o.autoNumber ? NextMemberCardNo().toLongLong() : 0;
        nextMemberCode = NextCode(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn")).toLongLong();
    };

    // Each refusal comes before the insert, so a refused row leaves no member behind.
    auto write = [&](int row) {
        Verdict v;
        const QString name = text(row, "hy_name");
        QString card;
        // Numbers already held are stepped over. With nextCard at 100001 and both 100001 and
        // 100002 held, this row gets 100003 and the next row starts looking at 100004.
        if (o.autoNumber) {
            while (memberCardHeld(QString::number(nextCard))) ++nextCard;
            card = QString::number(nextCard++);
        } else {
            card = text(row, "hy_bh");
            const QString tooLong = memberCardTooLong(card);
            if (!tooLong.isEmpty()) return Verdict::refused(tooLong);
            // Another program, or an earlier row of this sheet, may hold it now.
            if (memberCardHeld(card)) return Verdict::refused(kMemberCardTaken);
        }
        // Repeated from check because an earlier row of this run may have added the name. With
        // automatic numbers a row refused here has already used its card number, which leaves a
        // gap.
        if (o.uniqueNames && !Sel(QStringLiteral("select 1 from jxc_hyxx where hy_name=? limit 1"), {name}).empty())
            return Verdict::refused(kMemberNameTaken);
        // A cell that CellNumber cannot read counts as 0 and does not stop the row.
        auto number = [&](const char* field) {
            bool ok = true;
            const double d = CellNumber(text(row, field), &ok);
            return ok ? d : 0.0;
        };
        const QDate birthday = memberCellDate(sheet, row, QStringLiteral("hy_sr"));
        const QDate joined = memberCellDate(sheet, row, QStringLiteral("hy_jrrq"));
        // Only two values are stored: an empty cell or 男 gives 男, and other text of whatever kind
        // gives 女.
        const QString sex = text(row, "hy_sex");
        // The same figure opens both hy_jf and hy_zjf.
        const double points = number("hy_jf");
        // The bound values follow the column order, with the literals in between, so a new column
        // must be placed in both lists. A row without a prepared hash gets the hash of a null
        // QString. hy_address stays null when no column is mapped to it, which keeps "not
        // imported" apart from an imported cell.
        Exec(QStringLiteral(
                 "insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_mm, hy_jf, hy_zjf, hy_zhje, "
                 "hy_zje, hy_status, hy_sj, hy_qx, hy_dqrq, hy_sr, hy_jrrq, hy_fsn, hy_sex, hy_tele, hy_mobile, "
                 "hy_email, hy_zjlx, hy_zjhm, hy_dwzy, hy_address, hy_qtxx, hy_note, hy_ye, hy_cs, hy_cg, hy_syje, "
                 "hy_xjsyje, hy_chk) values (?,?,?,?,?,?,?,?,?,?,?,1,1,0,'2100-12-31',?,?,'',?,?,?,?,?,?,?,?,'','',"
                 "0,0,0,0,0,0)"),
             {QString::number(nextMemberCode++), card,
              FitColumn(kMemberImportTable, QStringLiteral("hy_name"), name), GetPinyinInitials(name).left(32), o.level,
              o.scheme, hashes.contains(row) ? hashes.value(row) : members::CardPasswordHash(QString()), points, points, number("hy_zhje"),
              number("hy_zje"), birthday.isValid() ? os::dateText(birthday) : defaultBirthday,
              joined.isValid() ? os::dateText(joined) : today,
              sex.isEmpty() || sex == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女"),
              FitColumn(kMemberImportTable, QStringLiteral("hy_tele"), text(row, "hy_tele")),
              FitColumn(kMemberImportTable, QStringLiteral("hy_mobile"), text(row, "hy_mobile")),
              FitColumn(kMemberImportTable, QStringLiteral("hy_email"), text(row, "hy_email")),
              FitColumn(kMemberImportTable, QStringLiteral("hy_zjlx"), text(row, "hy_zjlx")),
              FitColumn(kMemberImportTable, QStringLiteral("hy_zjhm"), text(row, "hy_zjhm")),
              FitColumn(kMemberImportTable, QStringLiteral("hy_dwzy"), text(row, "hy_dwzy")),
              sheet.has(QStringLiteral("hy_address"))
                  ? QVariant(FitColumn(kMemberImportTable, QStringLiteral("hy_address"), text(row, "hy_address")))
                  : QVariant()});
        return v;
    };
    // Hashes are matched to rows by position, so the texts must be gathered in the order of
    // passed, with no row skipped.
    auto prepare = [&](const QVector<int>& passed) {
        QStringList texts;
        texts.reserve(passed.size());
        for (int row : passed) texts << text(row, "hy_mm");
        const QStringList made = members::CardPasswordHashes(texts);
        hashes.reserve(passed.size());
        for (int i = 0; i < passed.size(); ++i) hashes.insert(passed[i], made[i]);
    };
    RunResult r = RunListImport(sheet, rows, check, write, begin, progress, true, prepare);
    return r;
}

}  // namespace imports
