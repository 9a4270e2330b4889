#include "shell/office/mailreport.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/secrets.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/excel/xlsxwriter.h"
#include "platform/net/smtp.h"
#include "platform/os/clock.h"
#include "services/core/installsettings.h"
#include "services/salessupport/salesdocs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace mailreport {

namespace {

const QString kSalesCommission = QStringLiteral("业务员按销售额提成");

// A column of a report workbook: caption, field of the statement, Excel
// number format ("" general).
struct Column {
    const char* caption;
    const char* field;
    const char* format;
};

const char* const kMoney = "0.00";

void writeWorkbook(const QString& path, const QString& sheetName, const QVector<Column>& columns,
                   const db::ResultSet& rs) {
    excel::XlsxSheet sheet;
    sheet.name = sheetName;
    QVector<int> index;
    for (const Column& c : columns) {
        excel::XlsxColumn xc;
        xc.caption = QString::fromUtf8(c.caption);
        xc.numberFormat = QString::fromLatin1(c.format);
        sheet.columns << xc;
        index << rs.fieldIndex(QString::fromLatin1(c.field));
    }
    sheet.rows.reserve(rs.rows.size());
    for (const db::Row& r : rs.rows) {
        QVector<QVariant> line;
        line.reserve(index.size());
        for (int i : index) line << (i >= 0 ? r.value(i) : QVariant());
        sheet.rows << line;
    }
    excel::XlsxWriter w(path);
    w.addSheet(sheet);
    if (!w.save()) throw db::Error(w.errorString());
}

db::ResultSet run(const SqlStatement& s) { return MainDb()->select(s.sql, s.params); }

// Sums of one group of ledger rows and the margin rounded to two decimals
// (0 when the amount is 0).
QString ledgerSums(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral(
               "sum(%1gl_sl) as sl, sum(%1gl_zcb) as zcb, sum(%1gl_zje) as zje, sum(%1gl_lr) as lr, "
               "sum(%1gl_je) as je, sum(%1gl_taxje) as taxje, "
               "case when coalesce(sum(%1gl_je), 0) = 0 then 0 "
               "else round(sum(%1gl_lr) * 100.0 / sum(%1gl_je), 2) end as lrl")
        .arg(a);
}

int execInsert(const QString& sql, const QVariantList& params) { return MainDb()->exec(sql, params); }

const QString kInsertHz = QStringLiteral(
    "insert into jxc_jxchz (a_name, a_inst, g_sn, hz_txt1, hz_txt2, hz_flag, hz_kc, hz_kczje, hz_rksl, hz_rkzje, "
    "hz_cksl, hz_ckzje, hz_glkc, hz_glkczje) ");

}  // namespace

SqlStatement GoodsSalesSummarySql(const QString& d1, const QString& d2) {
    return {QStringLiteral("select g_sn, max(g_name) as gname, max(ghs_name) as ghsname, ") + ledgerSums({}) +
                QStringLiteral(" from jxc_goodslist where gl_flag in ('xs', 'xt') "
                               "and g_sn in (select g_sn from jxc_goods) and gl_kdrq >= ? and gl_kdrq <= ? "
                               "group by g_sn order by g_sn"),
            {d1, d2}};
}

SqlStatement ClassSalesSummarySql(const QString& d1, const QString& d2) {
    return {QStringLiteral("select c.gc_sn, max(c.gc_name) as gcname, ") + ledgerSums(QStringLiteral("l")) +
                QStringLiteral(" from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn "
                               "join jxc_goodsclass c on c.gc_sn = g.gc_sn "
                               "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                               "group by c.gc_sn order by c.gc_sn"),
            {d1, d2}};
}

SqlStatement SalesDocumentsSql(const QString& d1, const QString& d2) {
    // The sales document query's own list, so the mailed rows are the rows it shows.
    const salessupport::Statement s = salessupport::SalesDocumentsOfPeriod(d1, d2);
    return {s.sql, s.params};
}

SqlStatement GoodsInDaySql(const QString& d1, const QString& d2) {
    return {QStringLiteral(
                "select t.ghs_name, t.gl_kdrq, t.g_sn, t.ghs_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
                "g.g_sptm, g.g_sccs, g.g_bz, t.sl, t.zje, t.je, t.taxje "
                "from (select ghs_name, g_sn, gl_kdrq, ghs_sn, sum(gl_sl) as sl, sum(gl_zje) as zje, "
                "sum(gl_je) as je, sum(gl_taxje) as taxje from jxc_goodslist "
                "where gl_flag in ('cj', 'ct') and ck_sn in (select ck_sn from jxc_ckxx) "
                "and gl_kdrq >= ? and gl_kdrq <= ? group by ghs_name, g_sn, gl_kdrq, ghs_sn) t "
                "left join jxc_goods g on g.g_sn = t.g_sn "
                "order by t.gl_kdrq desc, t.g_sn, t.ghs_name"),
            {d1, d2}};
}

SqlStatement ComputeSalesmanPerformance(const QString& d1, const QString& d2, const QString& op) {
    // The operator's rows of this program: two programs under one operator
    // never drop or read each other's.
    const QString own = OwnRows();
    const QString key = ProgramKey();
    const QString onSales = QStringLiteral("coalesce(u.u_tcfs, 0) = 0 and u.u_tc > 0");
    const QString onProfit = QStringLiteral("u.u_tcfs = 1 and u.u_tc > 0");
    const QString knownWarehouse = QStringLiteral("ck_sn in (select ck_sn from jxc_ckxx)");
    // Receivable (a), received (b) and the rate of a commission-on-sales row.
    const QString row101 = QStringLiteral(
        "select ?, ?, u.u_sn, max(u.u_name), ?, '101', %1, %2, 0, 0, 0, (%2) * max(u.u_tc) * 0.01, 0, max(u.u_tc) ");
    const QString due = QStringLiteral("sum(coalesce(k.k_yfje, 0))");
    const QString paid = QStringLiteral("sum(coalesce(k.k_sfje, 0))");
    // One kind of temporary row per staff member on sales commission, from
    // `fromWhere`, which takes the period's first and last day.
    auto insert101 = [&](const QString& receivable, const QString& received, const QString& fromWhere) {
        execInsert(kInsertHz + row101.arg(receivable, received) + fromWhere + QStringLiteral(" and ") + onSales +
                       QStringLiteral(" group by u.u_sn"),
                   {op, key, kSalesCommission, d1, d2});
    };

    db::Transaction t(MainDb());
    MainDb()->exec(QStringLiteral("delete from jxc_jxchz where ") + own, {op, key});
    // a, b: customer movements of audited sales and returns in a known warehouse.
    for (const auto& [table, status] : {std::pair{QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status")},
                                        std::pair{QStringLiteral("jxc_xsthd"), QStringLiteral("th_status")}})
        insert101(due, paid,
                  QStringLiteral("from jxc_ysyfk k join %1 d on d.gl_djh = k.gl_djh join jxc_user u on u.u_sn = k.u_sn "
                                 "where k.k_type = 'kh' and k.k_rq >= ? and k.k_rq <= ? and d.%2 = 1 and d.")
                          .arg(table, status) +
                      knownWarehouse);
    // c: receivable and receipt entries of customers.
    insert101(due, paid,
              QStringLiteral("from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn "
                             "where k.k_type = 'kh' and k.k_djlx in ('YS', 'SK') and k.k_rq >= ? and k.k_rq <= ?"));
    // d: less the lines of goods with a commission of their own (gifts left out) ...
    const QString lessSales = QStringLiteral("-sum(coalesce(s.ls_zje, 0))");
    insert101(lessSales, lessSales,
              QStringLiteral("from jxc_lsxssp s join jxc_lsxsd d on d.gl_djh = s.gl_djh "
                             "join jxc_goods g on g.g_sn = s.g_sn join jxc_user u on u.u_sn = d.u_sn "
                             "where d.ls_status = 1 and d.ls_xsrq >= ? and d.ls_xsrq <= ? "
                             "and coalesce(g.g_tclb, 0) <> 0 and coalesce(s.t_zp, '') <> '赠品'"));
    // e: ... and plus those of returns.
    const QString plusReturns = QStringLiteral("sum(coalesce(s.th_zje, 0))");
    insert101(plusReturns, plusReturns,
              QStringLiteral("from jxc_xsthsp s join jxc_xsthd d on d.gl_djh = s.gl_djh "
                             "join jxc_goods g on g.g_sn = s.g_sn join jxc_user u on u.u_sn = d.u_sn "
                             "where d.th_status = 1 and d.th_xsrq >= ? and d.th_xsrq <= ? "
                             "and coalesce(g.g_tclb, 0) <> 0"));
    // 1001 and 1002 over the temporary rows.
    execInsert(kInsertHz + QStringLiteral(
                               "select ?, ?, g_sn, max(hz_txt1), ?, '1001', sum(hz_kc), sum(hz_kczje), 0, 0, 0, "
                               "sum(hz_ckzje), 0, max(hz_glkczje) from jxc_jxchz where ") +
                   own + QStringLiteral(" and hz_flag = '101' group by g_sn"),
               {op, key, kSalesCommission, op, key});
    execInsert(kInsertHz + QStringLiteral(
                               "select ?, ?, g_sn, max(hz_txt1), ?, '1002', 0, -(sum(hz_kc) - sum(hz_kczje)), 0, 0, 0, "
                               "-(sum(hz_kc) - sum(hz_kczje)) * max(hz_glkczje) * 0.01, 0, max(hz_glkczje) "
                               "from jxc_jxchz where ") +
                   own + QStringLiteral(" and hz_flag = '101' group by g_sn"),
               {op, key, QStringLiteral("业务员按销售额提成欠款"), op, key});
    // 201: commission on profit, above the staff member's minimum per unit.
    const QString minProfit = QStringLiteral("coalesce(u.u_zdlr, 0)");
    execInsert(kInsertHz +
                   QStringLiteral("select ?, ?, u.u_sn, max(u.u_name), ?, '201', 0, 0, sum(l.gl_lr), "
                                  "sum((l.gl_dj * l.gl_dzl - l.gl_cbj - %1) * l.gl_sl), 0, 0, max(%1), max(u.u_tc) "
                                  "from jxc_goodslist l join jxc_user u on u.u_name = l.u_name "
                                  "join jxc_goods g on g.g_sn = l.g_sn "
                                  "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? and l.")
                       .arg(minProfit) +
                   knownWarehouse + QStringLiteral(" and coalesce(g.g_tclb, 0) = 0 and ") + onProfit +
                   QStringLiteral(" and (%1 = 0 or l.gl_dj - l.gl_cbj > %1) group by u.u_sn").arg(minProfit),
               {op, key, QStringLiteral("业务员按利润提成"), d1, d2});
    execInsert(kInsertHz + QStringLiteral(
                               "select ?, ?, g_sn, max(hz_txt1), ?, '2001', 0, 0, sum(hz_rksl), sum(hz_rkzje), 0, "
                               "sum(hz_rkzje) * max(hz_glkczje) * 0.01, max(hz_glkc), max(hz_glkczje) "
                               "from jxc_jxchz where ") +
                   own + QStringLiteral(" and hz_flag = '201' group by g_sn"),
               {op, key, QStringLiteral("业务员按利润提成"), op, key});
    // 3001 / 4001 / 5001: goods with a commission of their own, whatever the staff member's method.
    struct GoodsKind {
        int tclb;
        const char* flag;
        const char* text;
        const char* figures;  // hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje
    };
    static const GoodsKind kinds[] = {
        {1, "3001", "商品按件提成", "0, 0, 0, 0, sum(l.gl_sl), sum(l.gl_sl * g.g_tc)"},
        {2, "4001", "商品按金额提成", "sum(l.gl_zje), sum(l.gl_zje), 0, 0, 0, sum(l.gl_zje * g.g_tc * 0.01)"},
        {3, "5001", "商品按利润提成", "0, 0, sum(l.gl_lr), sum(l.gl_lr), 0, sum(l.gl_lr * g.g_tc * 0.01)"},
    };
    for (const GoodsKind& gk : kinds) {
        execInsert(kInsertHz + QStringLiteral("select ?, ?, u.u_sn, max(u.u_name), ?, '%1', %2, 0, 0 "
                                              "from jxc_goodslist l join jxc_user u on u.u_name = l.u_name "
                                              "join jxc_goods g on g.g_sn = l.g_sn "
                                              "where l.gl_flag in ('xs', 'xt') and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                              "and g.g_tclb = ? and l.")
                                   .arg(QLatin1String(gk.flag), QLatin1String(gk.figures)) +
                       knownWarehouse + QStringLiteral(" group by u.u_sn"),
                   {op, key, QString::fromUtf8(gk.text), d1, d2, gk.tclb});
    }
    MainDb()->exec(QStringLiteral("delete from jxc_jxchz where ") + own +
                       QStringLiteral(" and (hz_flag in ('101', '201') or "
                                      "(hz_flag = '1002' and abs(coalesce(hz_ckzje, 0)) < 0.0000005))"),
                   {op, key});
    t.commit();
    return {QStringLiteral("select * from jxc_jxchz where ") + own + QStringLiteral(" order by g_sn, hz_flag"),
            {op, key}};
}

QVector<ReportFile> WriteReportWorkbooks(const QString& folder, const QString& day, const ReportChoices& c,
                                         const QString& operatorName) {
    const QString d1 = day;
    const QString d2 = day + QStringLiteral(" 23:59:59");
    QVector<ReportFile> files;
    const QDir dir(folder);
    auto write = [&](const QString& title, const QVector<Column>& columns, const SqlStatement& s) {
        ReportFile f{title + QStringLiteral(".xlsx"), dir.filePath(title + QStringLiteral(".xlsx"))};
        writeWorkbook(f.path, title, columns, run(s));
        files << f;
    };
    // The figures both sales summaries show after their own columns.
    const QVector<Column> figures = {{"销售数量", "sl", ""},    {"金额", "je", kMoney},    {"税额", "taxje", kMoney},
                                     {"总成本", "zcb", kMoney}, {"总销售额", "zje", kMoney}, {"毛利", "lr", kMoney},
                                     {"毛利率(%)", "lrl", kMoney}};
    if (c.goodsSummary)
        write(QStringLiteral("商品销售汇总表"),
              QVector<Column>{{"商品编号", "g_sn", ""}, {"商品名称", "gname", ""}, {"最近供货商名称", "ghsname", ""}} +
                  figures,
              GoodsSalesSummarySql(d1, d2));
    if (c.classSummary)
        write(QStringLiteral("商品销售分类统计表"), QVector<Column>{{"类别名称", "gcname", ""}} + figures,
              ClassSalesSummarySql(d1, d2));
    if (c.salesmen) {
        write(QStringLiteral("业务员业绩统计"),
              {{"业务员编号", "g_sn", ""},
               {"业务员姓名", "hz_txt1", ""},
               {"统计类别", "hz_txt2", ""},
               {"销售金额", "hz_kc", kMoney},
               {"可提成金额", "hz_kczje", kMoney},
               {"销售毛利", "hz_rksl", kMoney},
               {"可提成毛利", "hz_rkzje", kMoney},
               {"提成数量", "hz_cksl", ""},
               {"提成比例", "hz_glkczje", ""},
               {"最低提成毛利", "hz_glkc", kMoney},
               {"提成金额", "hz_ckzje", kMoney}},
              ComputeSalesmanPerformance(d1, d2, operatorName));
        write(QStringLiteral("销售退货单据表"),
              {{"单据号", "gl_djh", ""},    {"开单日期", "rq", ""},     {"客户名称", "kh_name", ""},
               {"仓库名称", "ck_name", ""}, {"应收金额", "yfje", kMoney}, {"实收金额", "sfje", kMoney},
               {"欠款金额", "wfje", kMoney}, {"回款金额", "hkje", kMoney}, {"优惠金额", "yhje", kMoney},
               {"运费", "ls_yf", kMoney},   {"包装费", "ls_bzf", kMoney}, {"付费方式", "ls_yffs", ""},
               {"合同编号", "ht_sn", ""},   {"单据类型", "gtype", ""},  {"审核人", "checker", ""},
               {"审核日期", "chkrq", ""},   {"经办人", "u_name", ""},   {"操作员", "a_name", ""},
               {"原始单号", "gl_djh2", ""}, {"备注", "dnote", ""}},
              SalesDocumentsSql(d1, d2));
    }
    if (c.goodsIn)
        write(QStringLiteral("入库日报"),
              {{"供货商名称", "ghs_name", ""},
               {"日期", "gl_kdrq", ""},
               {"商品编号", "g_sn", ""},
               {"商品名称", "g_name", ""},
               {"单位", "dw_name", ""},
               {"规格型号", "gg_name", ""},
               {"颜色", "color_name", ""},
               {"数量", "sl", ""},
               {"金额", "je", kMoney},
               {"税额", "taxje", kMoney},
               {"合计金额", "zje", kMoney},
               {"备注", "g_bz", ""}},
              GoodsInDaySql(d1, d2));
    return files;
}

bool ResolveSender(int kind, const QString& address, const QString& server, const QString& password, Sender& out,
                   QString* why) {
    out = Sender{};
    if (kind == 2) {
        const install::SharedMailAccount a = install::sharedMailAccount();
        if (!a.configured()) {
            if (why) *why = QStringLiteral("公共邮箱尚未配置，不能用公共邮箱发送邮件，请与软件安装人员联系。");
            return false;
        }
        out = Sender{a.address, a.server, a.password};
        return true;
    }
    if (address.trimmed().isEmpty() || server.trimmed().isEmpty() || password.isEmpty()) {
        if (why) *why = QStringLiteral("SMTP邮件服务器和邮箱授权密码必须输入！");
        return false;
    }
    out = Sender{address.trimmed(), server.trimmed(), password};
    return true;
}

namespace {

Outcome failedWith(const QString& message) { return Outcome{Outcome::Failed, message}; }

net::SmtpResult send(const Sender& s, const QString& to, const QString& subject, const QString& body,
                     const QVector<ReportFile>& files) {
    net::SmtpLogin login;
    login.user = s.address;
    login.password = s.password;
    login.allowPlain = install::allowPlainSmtp();
    login.caFile = install::mailCaFile();
    login.stallSeconds = install::mailStallSeconds();
    // The window stays painted and its timers keep firing while the mail is
    // under way; what the user types waits until it is done.
    login.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    net::MailMessage m;
    m.from = s.address;
    m.to = to;
    m.subject = subject;
    m.body = body;
    m.highPriority = true;
    for (const ReportFile& f : files) m.attachments.push_back({f.path, f.name});
    net::SmtpResult r = net::sendMail(s.server, login, m);
    login.password.fill(QChar(0));
    return r;
}

}  // namespace

Outcome SendDailyReport() {
    CallerTag.clear();
    MailReportDue = QStringLiteral("0");
    const QString today = os::Clock::todayText();
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id, e_lx, e_smtp, e_sqpwd, e_email, e_fj1, e_fj2, e_fj3, e_fj4, e_date "
                       "from jxc_email order by id limit 1"),
        {});
    if (rs.rows.isEmpty()) return {};
    const db::Row& r = rs.rows.front();
    if (r.value(9).toString() == today) return {};

    bool readable = true;
    QString password = secrets::decryptSecret(r.value(3).toString(), &readable);
    if (!readable)
        return failedWith(QStringLiteral("邮箱授权密码无法读取，请在系统设置中重新输入邮箱授权密码。"));
    const QString recipient = r.value(4).toString().trimmed();
    Sender sender;
    QString why;
    const bool resolved = ResolveSender(r.value(1).toInt(), recipient, r.value(2).toString(), password, sender, &why);
    password.fill(QChar(0));
    if (!resolved) return failedWith(why);

    ReportChoices choices;
    choices.goodsSummary = r.value(5).toInt() != 0;
    choices.classSummary = r.value(6).toInt() != 0;
    choices.salesmen = r.value(7).toInt() != 0;
    choices.goodsIn = r.value(8).toInt() != 0;
    const QString day = os::dateText(os::Clock::today().addDays(-1));

    // The workbooks live only as long as this call, in a folder of their own,
    // so two programs sending at once never mix their files.
    QTemporaryDir folder;
    if (!folder.isValid()) return failedWith(QStringLiteral("无法建立邮件附件的临时文件夹。"));
    QVector<ReportFile> files;
    try {
        files = WriteReportWorkbooks(folder.path(), day, choices, CurrentOperatorName);
    } catch (const std::exception& e) {
        return failedWith(QStringLiteral("日数据报表生成失败：") + QString::fromUtf8(e.what()));
    }
    const QString subject = day + QStringLiteral(" 日数据报表");
    const net::SmtpResult sent = send(sender, recipient, subject, subject + QStringLiteral("，详见附件。"), files);
    sender.password.fill(QChar(0));
    if (!sent.ok) return failedWith(net::failureText(sent));
    CallerTag = QStringLiteral("ok");
    MainDb()->exec(QStringLiteral("update jxc_email set e_date = ? where id = ?"), {today, r.value(0)});
    return Outcome{Outcome::Sent, {}};
}

Outcome SendTestMail(int kind, const QString& address, const QString& server, const QString& password) {
    CallerTag.clear();
    Sender sender;
    QString why;
    if (!ResolveSender(kind, address, server, password, sender, &why)) return failedWith(why);
    const QString subject = QStringLiteral("测试邮件");
    const net::SmtpResult sent =
        send(sender, address.trimmed(), subject, QStringLiteral("测试邮件，没有其他信息了。"), {});
    sender.password.fill(QChar(0));
    if (!sent.ok) return failedWith(net::failureText(sent));
    CallerTag = QStringLiteral("ok");
    return Outcome{Outcome::Sent, {}};
}

}  // namespace mailreport
