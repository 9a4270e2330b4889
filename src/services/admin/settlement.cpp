#include "services/admin/settlement.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"
#include "data/dcomm.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QVector>

namespace datacare {

namespace {

const QString kCarried = QStringLiteral("数据结算结转");

// One line of the settlement summary. The documents counted are the rows of
// `header` dated (by the expression `date`) up to the cut-off, only audited
// ones where `status` names the status column, narrowed by `filter`. A
// figure is "" (0), "#" (the count), "h:expr" (a sum over those headers) or
// "l:expr" (a sum over their rows of `lines`, joined by `key`).
struct SummaryItem {
    const char* item;
    const char* header;
    const char* date;
    const char* status;
    const char* filter;
    const char* lines;
    const char* key;
    const char* quantity;
    const char* amount;
};

const SummaryItem kSummary[] = {
    {"采购进货单", "jxc_jhd", "j_jhrq", "j_status", nullptr, "jxc_jhsp", "j_sn", "l:jh_sl", "h:j_yfje"},
    {"采购退货单", "jxc_thd", "th_thrq", "th_status", nullptr, "jxc_thsp", "gl_djh", "l:th_sl", "h:-th_yfje"},
    {"商品销售单", "jxc_lsxsd", "ls_xsrq", "ls_status", nullptr, "jxc_lsxssp", "gl_djh", "l:ls_sl", "h:ls_yfje"},
    {"顾客退货单", "jxc_xsthd", "th_xsrq", "th_status", nullptr, "jxc_xsthsp", "gl_djh", "l:th_sl", "h:-th_yfje"},
    {"商品入库单", "jxc_rkd", "rk_rq", "rk_status", nullptr, "jxc_rksp", "gl_djh", "l:rk_sl", ""},
    {"商品出库单", "jxc_ckd", "ck_rq", "ck_status", nullptr, "jxc_cksp", "gl_djh", "l:ck_sl", ""},
    {"库存调拨单", "jxc_kcdbd", "db_dbrq", "db_status", nullptr, "jxc_dbsp", "gl_djh", "l:db_sl", ""},
    {"商品报损单", "jxc_bsd", "bs_bsrq", "bs_status", nullptr, "jxc_bssp", "gl_djh", "l:bs_sl", "l:bs_zje"},
    {"商品报溢单", "jxc_byd", "by_byrq", "by_status", nullptr, "jxc_bysp", "gl_djh", "l:by_sl", "l:by_zje"},
    {"被拆分商品", "jxc_cfd", "cf_cfrq", "cf_status", nullptr, nullptr, nullptr, "h:cf_sl", "h:cf_sl*cf_cbj"},
    {"拆分成的商品", "jxc_cfd", "cf_cfrq", "cf_status", nullptr, "jxc_cfsp", "gl_djh", "l:cf_sl", "l:cf_zje"},
    {"捆绑成的商品", "jxc_kbd", "kb_kbrq", "kb_status", nullptr, nullptr, nullptr, "h:kb_sl", "h:kb_sl*kb_cbj"},
    {"被捆绑的商品", "jxc_kbd", "kb_kbrq", "kb_status", nullptr, "jxc_kbsp", "gl_djh", "l:kb_sl", "l:kb_zje"},
    {"库存盘点单", "jxc_kcpd", "pd_rq", "pd_status", nullptr, nullptr, nullptr, "h:pd_sl", "h:kc_sl"},
    {"客户借货单", "jxc_khjh", "jh_rq", nullptr, nullptr, "jxc_khjhsp", "gl_djh", "l:jh_sl", "l:jh_zje"},
    {"费用及收入--费用", "jxc_yyfy", "fy_rq", nullptr, "fy_flag='1'", nullptr, nullptr, "", "h:fy_je"},
    {"费用及收入--收入", "jxc_yyfy", "fy_rq", nullptr, "fy_flag='2'", nullptr, nullptr, "", "h:fy_je"},
    {"赠品兑换单", "jxc_dhd", "dh_dhrq", nullptr, nullptr, nullptr, nullptr, "h:dh_sl", ""},
    {"采购订单", "jxc_cgd", "j_jhrq", "j_status", nullptr, "jxc_cgsp", "gl_djh", "l:jh_sl", "h:j_yfje"},
    {"销售订单", "jxc_xsd", "ls_xsrq", "ls_status", nullptr, "jxc_xssp", "gl_djh", "l:ls_sl", "h:ls_yfje"},
    {"门诊挂号单", "jxc_ghxxb", "gh_rq", nullptr, nullptr, nullptr, nullptr, "#", "h:gh_sjfy"},
    {"门诊检查单", "jxc_mzd", "substr(ls_xsrq,1,10)", nullptr, nullptr, "jxc_mzjcd", "gl_djh", "l:ls_sl", "l:ls_zje"},
    {"门诊处方单", "jxc_mzd", "substr(ls_xsrq,1,10)", nullptr, nullptr, "jxc_mzsp", "gl_djh", "l:ls_sl", "l:ls_zje"},
    {"门诊开药售药单", "jxc_mzxsd", "substr(ls_xsrq,1,10)", nullptr, nullptr, "jxc_mzsp", "gl_djh", "l:ls_sl", "l:ls_zje"},
};

// Documents deleted up to the cut-off, in this order: the rows of each
// `lines` table (comma-separated) belonging to the headers, then the headers.
struct Deletion {
    const char* header;
    const char* date;
    const char* lines;
    const char* key;
};

const Deletion kDeletions[] = {
    {"jxc_jhd", "j_jhrq", "jxc_jhsp", "j_sn"},
    {"jxc_thd", "th_thrq", "jxc_thsp", "gl_djh"},
    {"jxc_lsxsd", "ls_xsrq", "jxc_lsxssp", "gl_djh"},
    {"jxc_xsthd", "th_xsrq", "jxc_xsthsp", "gl_djh"},
    {"jxc_rkd", "rk_rq", "jxc_rksp", "gl_djh"},
    {"jxc_ckd", "ck_rq", "jxc_cksp", "gl_djh"},
    {"jxc_kcdbd", "db_dbrq", "jxc_dbsp", "gl_djh"},
    {"jxc_bsd", "bs_bsrq", "jxc_bssp", "gl_djh"},
    {"jxc_byd", "by_byrq", "jxc_bysp", "gl_djh"},
    {"jxc_cfd", "cf_cfrq", "jxc_cfsp", "gl_djh"},
    {"jxc_kbd", "kb_kbrq", "jxc_kbsp", "gl_djh"},
    {"jxc_jhgl", "jh_rq", nullptr, nullptr},
    {"jxc_kcpd", "pd_rq", "jxc_kcpdsp", "gl_djh"},
    {"jxc_kcjs", "js_rq", nullptr, nullptr},
    {"jxc_posxsd", "pos_xsrq", "jxc_posxssp", "gl_djh"},
    {"jxc_cgd", "j_jhrq", "jxc_cgsp", "gl_djh"},
    {"jxc_xsd", "ls_xsrq", "jxc_xssp", "gl_djh"},
    {"jxc_tempspbd", "t_rq", nullptr, nullptr},
    {"jxc_dhd", "dh_dhrq", "jxc_dhzp", "gl_djh"},
    {"jxc_khjh", "jh_rq", "jxc_khjhsp", "gl_djh"},
    {"jxc_crk", "crk_rq", nullptr, nullptr},
    {"jxc_kdd", "kd_rq", nullptr, nullptr},
    {"jxc_ckwsd", "cw_rq", nullptr, nullptr},
    {"jxc_ghxxb", "gh_rq", nullptr, nullptr},
    {"jxc_mzd", "substr(ls_xsrq,1,10)", "jxc_mzjcd,jxc_mzsp", "gl_djh"},
    {"jxc_mzxsd", "substr(ls_xsrq,1,10)", "jxc_mzsp", "gl_djh"},
    {"jxc_mzxssp", "t_mobile", nullptr, nullptr},
    {"jxc_mzsf", "substr(ls_xsrq,1,10)", nullptr, nullptr},
    {"jxc_hzzl", "hz_jzrq", "jxc_mzcz", "hz_sn"},
    {"jxc_ysyfk_dj", "k_rq", nullptr, nullptr},
    {"jxc_yyfy", "fy_rq", nullptr, nullptr},
    {"jxc_log", "log_time", nullptr, nullptr},
};

// A running-balance ledger carried forward: per partition the row with the
// highest id among those at the partition's latest date up to the cut-off
// (over the rows `keepFilter` admits) is kept, every other row up to the
// cut-off deleted; with `dropZero`, kept rows whose balance is 0 go too;
// the kept rows then become opening rows through `opening`, whose values
// (bound before the cut-off) are `openingValues`.
struct Ledger {
    const char* table;
    const char* date;
    const char* partition;
    const char* keepFilter;
    const char* dropZero;  // balance column, or nullptr
    const char* opening;   // "set ..." list
    int openingValues;     // how many times the carried text is bound, then the cut-off
};

const Ledger kLedgers[] = {
    {"jxc_goodslist", "gl_kdrq", "g_sn, ck_sn", nullptr, nullptr,
     "gl_sl=gl_kc, gl_dj=gl_pjjj, gl_zje=gl_kczje, gl_je=gl_kczje, gl_sqje=gl_kczje, gl_sqsl=gl_kc, gl_djh='', "
     "gl_flag='qc', ghs_name=?, gl_note=?, gl_kdrq=?",
     2},
    {"jxc_fpdjb", "fp_rq", "fp_type, fp_ghskh", "fp_check <> 0 and fp_type in ('ghs','kh')", "fp_ljje",
     "gl_djh='', fp_yfje=fp_ljje, fp_sfje=0, fp_kpje=0, fp_djtxt=?, fp_note=?, fp_rq=?", 2},
    {"jxc_xjyh", "xj_rq", "xj_kmmc", "xj_chk = '1'", nullptr,
     "xj_je=xj_ljje, gl_djh='', xj_note=?, xj_rq=?, xj_dlx=?, ghs_name=''", -1},
    {"jxc_ysyfk", "k_rq", "k_type, k_ghskh", "k_type in ('ghs','kh')", "k_ljje",
     "gl_djh='', k_yfje=k_ljje, k_sfje=0, k_yhje=0, k_qcje=0, k_djtxt=?, k_note=?, k_rq=?", 2},
};

QString settleText(const char* text) { return QString::fromUtf8(text); }

QString headerWhere(const SummaryItem& it) {
    QString w = settleText(it.date) + QStringLiteral(" <= ?");
    if (it.status) w += QStringLiteral(" and ") + settleText(it.status) + QStringLiteral(" = 1");
    if (it.filter) w += QStringLiteral(" and ") + settleText(it.filter);
    return w;
}

double figure(const SummaryItem& it, const char* spec, const QString& cutoff, qint64 count) {
    const QString f = settleText(spec);
    if (f.isEmpty()) return 0;
    if (f == QLatin1String("#")) return double(count);
    const QString expr = f.mid(2);
    QString sql;
    if (f.startsWith(QLatin1String("h:"))) {
        sql = QStringLiteral("select sum(%1) from %2 where %3").arg(expr, settleText(it.header), headerWhere(it));
    } else {
        sql = QStringLiteral("select sum(%1) from %2 where %3 in (select %3 from %4 where %5)")
                  .arg(expr, settleText(it.lines), settleText(it.key), settleText(it.header), headerWhere(it));
    }
    return svc::scalar(sql, {cutoff}).toDouble();  // a sum over no rows is empty: 0
}

// Deletes the rows of `table` for which `cond` holds. When most of a large
// table goes, the rows that stay are set aside, the table emptied at once and
// the rows put back with their ids: the same result, without updating every
// index row by row. Tables with triggers always take the plain delete.
void deleteWhere(const QString& table, const QString& cond, const QVariantList& params) {
    const qint64 gone =
        svc::scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, cond), params).toLongLong();
    if (gone == 0) return;
    const qint64 total = svc::scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    const bool triggers =
        !svc::scalar(QStringLiteral("select 1 from sqlite_master where type='trigger' and tbl_name=? collate nocase"),
                     {table})
             .isEmpty();
    if (triggers || total < 10000 || gone * 2 < total) {
        svc::exec(QStringLiteral("delete from %1 where %2").arg(table, cond), params);
        return;
    }
    svc::exec(QStringLiteral("drop table if exists temp.settle_keep"));
    // A condition that is null keeps its row, as the plain delete would.
    svc::exec(QStringLiteral("create temp table settle_keep as select * from %1 where coalesce((%2), 0) = 0").arg(table, cond),
              params);
    svc::exec(QStringLiteral("delete from %1").arg(table));
    svc::exec(QStringLiteral("insert into %1 select * from temp.settle_keep order by id").arg(table));
    svc::exec(QStringLiteral("drop table temp.settle_keep"));
}

// Runs the steps, reporting progress as steps done out of the total.
class Steps {
public:
    Steps(int total, const db::Progress& progress) : m_total(total), m_progress(progress) {}
    void done() {
        ++m_done;
        if (m_progress) m_progress(int(qMin(100, m_done * 100 / qMax(1, m_total))));
    }

private:
    int m_total;
    int m_done = 0;
    const db::Progress& m_progress;
};

void settle(const QDate& date, const db::Progress& progress) {
    const QString cutoff = SettlementCutoff(date);
    const QString year = os::dateText(date);
    const QString today = os::Clock::todayText();
    constexpr int kSummaryCount = int(std::size(kSummary));
    constexpr int kDeletionCount = int(std::size(kDeletions));
    constexpr int kLedgerCount = int(std::size(kLedgers));
    Steps steps(kSummaryCount + kDeletionCount + kLedgerCount + 1, progress);

    // A larger page cache while a year of rows is rewritten; the
    // connection's own size afterwards.
    struct Cache {
        QString before = svc::scalar(QStringLiteral("PRAGMA cache_size"));
        Cache() { svc::exec(QStringLiteral("PRAGMA cache_size=-131072")); }
        ~Cache() {
            try {
                svc::exec(QStringLiteral("PRAGMA cache_size=%1").arg(before.toLongLong()));
            } catch (const std::exception&) {
            }
        }
    } cache;
    db::Transaction t(svc::mainConn());
    // 1. The summary, before anything is deleted.
    for (const auto& it : kSummary) {
        const qint64 count =
            svc::scalar(QStringLiteral("select count(*) from %1 where %2").arg(settleText(it.header), headerWhere(it)), {cutoff})
                .toLongLong();
        svc::exec(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)"),
                  {today, year, settleText(it.item), count, figure(it, it.quantity, cutoff, count),
                   figure(it, it.amount, cutoff, count)});
        steps.done();
    }
    // 2. The documents, lines first. The ledgers' own rows and the log go
    // after the carrying forward (the last three entries of the list).
    auto deleteDocuments = [&](const Deletion& d) {
        const QString where = settleText(d.date) + QStringLiteral(" <= ?");
        if (d.lines) {
            for (const QString& lines : settleText(d.lines).split(QLatin1Char(',')))
                deleteWhere(lines, QStringLiteral("%1 in (select %1 from %2 where %3)").arg(settleText(d.key), settleText(d.header), where),
                            {cutoff});
        }
        deleteWhere(settleText(d.header), where, {cutoff});
        steps.done();
    };
    for (int i = 0; i < kDeletionCount - 3; ++i) deleteDocuments(kDeletions[i]);
    // 3. The ledgers carried forward.
    for (const auto& l : kLedgers) {
        const QString table = settleText(l.table), dateCol = settleText(l.date);
        const QString filter = l.keepFilter ? QStringLiteral(" and ") + settleText(l.keepFilter) : QString();
        deleteWhere(table,
                    QStringLiteral("%1 <= ? and id not in (select id from (select id, row_number() over "
                                   "(partition by %2 order by %1 desc, id desc) as rn from %3 where %1 <= ?%4) where rn = 1)")
                        .arg(dateCol, settleText(l.partition), table, filter),
                    {cutoff, cutoff});
        if (l.dropZero)
            svc::exec(QStringLiteral("delete from %1 where %2 <= ? and %3 = 0").arg(table, dateCol, settleText(l.dropZero)),
                      {cutoff});
        QVariantList values;
        if (l.openingValues < 0) {
            values = {kCarried, cutoff, kCarried};  // note, date, kind
        } else {
            for (int i = 0; i < l.openingValues; ++i) values << kCarried;
            values << cutoff;
        }
        values << cutoff;
        svc::exec(QStringLiteral("update %1 set %2 where %3 <= ?").arg(table, settleText(l.opening), dateCol), values);
        steps.done();
    }
    // 4. Receipts and payments, expenses and income, the log.
    for (int i = kDeletionCount - 3; i < kDeletionCount; ++i) deleteDocuments(kDeletions[i]);
    // 5. Summary lines of kinds without documents.
    svc::exec(QStringLiteral("delete from jxc_nj where nj_sl = 0 and nj_ds = 0"));
    steps.done();
    t.commit();
}

}  // namespace

QDate ProposedSettlementDate(const QDate& today) { return QDate(today.addMonths(-12).year(), 12, 31); }

QString SettlementCutoff(const QDate& date) { return os::dateText(date) + QStringLiteral(" 23:59:59"); }

bool IsSettledAtOrAfter(const QDate& date) {
    return !svc::scalar(QStringLiteral("select 1 from jxc_nj where nj_year >= ? limit 1"), {os::dateText(date)}).isEmpty();
}

FileOutcome MakeSafetyCopy(const QString& prefix, const db::Progress& progress) {
    return CopyDatabase(LiveDatabasePath(), os::programPath(BackupFileName(prefix, os::Clock::now())), progress,
                        QStringLiteral("备份失败，"));
}

namespace {

// The progress of a copy and the work after it, as one bar: the copy takes
// the first third.
struct TwoPhase {
    const db::Progress& outer;
    bool withCopy;
    db::Progress copy() const {
        return [this](int p) {
            if (outer) outer(p / 3);
        };
    }
    db::Progress work() const {
        return [this](int p) {
            if (outer) outer(withCopy ? 33 + p * 67 / 100 : p);
        };
    }
};

// Makes the safety copy when asked, then runs `work` in its transaction;
// the outcome names the copy either way.
FileOutcome guarded(bool safetyCopy, const QString& copyPrefix, const QString& failure, const db::Progress& progress,
                    const std::function<void(const db::Progress&)>& work) {
    const TwoPhase phases{progress, safetyCopy};
    QString copy;
    if (safetyCopy) {
        const FileOutcome c = MakeSafetyCopy(copyPrefix, phases.copy());
        if (!c.ok())
            return Outcome::failed(c.text() + QStringLiteral("\r\n\r\n") + failure +
                                   QStringLiteral("未进行，数据没有任何改动。"));
        copy = c.file;
    }
    try {
        work(phases.work());
        return FileOutcome(Outcome::done(), copy);
    } catch (const std::exception& e) {
        QString text = failure + QStringLiteral("失败，数据库已保持原样。\r\n\r\n") + QString::fromUtf8(e.what());
        if (!copy.isEmpty()) text += QStringLiteral("\r\n\r\n备份文件保存在：") + QDir::toNativeSeparators(copy);
        return FileOutcome(Outcome::failed(text), copy);
    }
}

}  // namespace

FileOutcome SettleData(const QDate& date, bool safetyCopy, const db::Progress& progress) {
    return guarded(safetyCopy, BackupTitle() + QStringLiteral("(数据结算)"), QStringLiteral("数据结算"), progress,
                   [&](const db::Progress& p) { settle(date, p); });
}

FileOutcome InitialiseDatabase(ClearKind kind, bool safetyCopy, const db::Progress& progress) {
    return guarded(safetyCopy, BackupTitle(), QStringLiteral("系统初始化"), progress, [kind](const db::Progress& p) {
        switch (kind) {
        case ClearKind::ResetAll: ResetSystemTables(); break;
        case ClearKind::KeepGoods: ClearAllData(); break;
        case ClearKind::KeepPartners: ClearBusinessData(); break;
        }
        if (p) p(100);
    });
}

}  // namespace datacare
