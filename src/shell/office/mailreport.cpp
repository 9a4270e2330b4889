/*
 * Builds the previous day's reports as workbooks and mails them, or sends a plain test mail.
 * SendDailyReport reads jxc_email, decrypts the password, lets ResolveSender pick the account, has
 * WriteReportWorkbooks fill a temporary folder and passes the files to send. SendTestMail shares
 * ResolveSender and send but takes its settings from the caller. Both report through an Outcome
 * and through the shared CallerTag, which is emptied at the start and becomes "ok" only after the
 * mail was accepted. The date in jxc_email is written last, so a failed attempt does not count as
 * today's report.
 */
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
#include "services/reports/commission.h"
#include "services/reports/inoutreports.h"
#include "services/reports/salesstats.h"
#include "services/salessupport/salesdocs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace mailreport {

namespace {

// A column of a report workbook: caption, field of the statement, Excel
// number format ("" general).
struct Column {
    // Converted as UTF-8, because the captions are Chinese; field and format are read as Latin-1
    // and must stay plain ASCII.
    const char* caption;
    const char* field;
    const char* format;
};

const char* const kMoney = "0.00";

// Picks the listed columns out of the result by field name, so the workbook's order is that of
// `columns`, not of the statement. Fields the list does not name are left out, and a failed save
// is thrown as db::Error.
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
        // The positions are looked up once here and reused for every row. They stay in step with
        // sheet.columns, because both lists grow in the same loop.
        index << rs.fieldIndex(QString::fromLatin1(c.field));
    }
    sheet.rows.reserve(rs.rows.size());
    for (const db::Row& r : rs.rows) {
        QVector<QVariant> line;
        line.reserve(index.size());
        // A negative index means the statement has no such field; the cell stays empty, so the
        // cells after it keep their columns.
        for (int i : index) line << (i >= 0 ? r.value(i) : QVariant());
        sheet.rows << line;
    }
    // Dates the ledgers keep as text are written as dates, as the grids
    // export them.
    QVector<bool> general;
    // Only columns without a number format are marked as general. Money columns carry "0.00" and
    // are therefore not offered for date conversion.
    for (const Column& c : columns) general << (*c.format == '\0');
    // This works on the finished rows, so it has to come after they are filled and before the
    // sheet is handed to the writer.
    excel::WriteDatesAsDates(sheet, general);
    excel::XlsxWriter w(path);
    w.addSheet(sheet);
    if (!w.save()) throw db::Error(w.errorString());
}

db::ResultSet run(const SqlStatement& s) { return MainDb()->select(s.sql, s.params); }

}  // namespace

SqlStatement SalesDocumentsSql(const QString& d1, const QString& d2) {
    // The sales document query's own list, so the mailed rows are the rows it shows.
    const salessupport::Statement s = salessupport::SalesDocumentsOfPeriod(d1, d2);
    return {s.sql, s.params};
}

// Each chosen report becomes one file, except that salesmen yields two, the commission and the
// documents. The list grows in the order of writing, which is also the order of attachment; with
// nothing chosen it is empty. An exception from a query or a save ends the whole run, and the
// caller gets no partial list.
QVector<ReportFile> WriteReportWorkbooks(const QString& folder, const QString& day, const ReportChoices& c) {
    const QString d1 = day;
    // Only the documents statement needs the end of the day spelled out: for 2024-02-29 it runs
    // from "2024-02-29" to "2024-02-29 23:59:59". The other reports get the bare day as both ends
    // of their period.
    const QString d2 = day + QStringLiteral(" 23:59:59");
    // The statistics windows' own statements over the day: every warehouse,
    // whatever the operator's scope; the commission of every salesperson and
    // category, gifts counted.
    reports::GoodsSalesFilter sales;
    sales.period = {day, day};
    sales.scoped = false;
    auto statement = [](const reports::Statement& st) { return SqlStatement{st.sql, st.params}; };
    reports::InOutFilter goodsIn;
    goodsIn.period = {day, day};
    goodsIn.scoped = false;
    reports::CommissionArgs commission;
    commission.period = {day, day};
    commission.scoped = false;
    QVector<ReportFile> files;
    const QDir dir(folder);
    // The title serves as sheet name, file name and attachment name alike, so it must be valid as
    // a file name and differ between reports. The file joins the list only after it has been
    // written.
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
              statement(reports::GoodsSalesSummary(sales)));
    if (c.classSummary)
        write(QStringLiteral("商品销售分类统计表"), QVector<Column>{{"类别名称", "gcname", ""}} + figures,
              statement(reports::GoodsSalesByClass(sales)));
    if (c.salesmen) {
        // The hz_ field names do not tell what they hold here; the caption beside each one does.
        // For example, hz_kc carries the sales amount and hz_glkc the minimum commission profit,
        // so a caption and its field must be moved together.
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
              statement(reports::CommissionSummary(commission)));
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
              statement(reports::InOutDaySummary(goodsIn)));
    return files;
}

// Clears `out` first, so after a refusal it holds no account. For kind 2 the given address, server
// and password are ignored. Address and server are trimmed but the password is kept exactly as
// given, since blanks may belong to it; `why` may be null.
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
    // Each file is read from its temporary path but shown to the recipient under f.name. The files
    // must therefore exist until sendMail returns.
    for (const ReportFile& f : files) m.attachments.push_back({f.path, f.name});
    net::SmtpResult r = net::sendMail(s.server, login, m);
    login.password.fill(QChar(0));
    return r;
}

}  // namespace

Outcome SendDailyReport() {
    CallerTag.clear();
    // Cleared before any other work: timers keep firing while the mail is under way, and one that
    // looks at this flag then finds the report already taken.
    MailReportDue = QStringLiteral("0");
    // Taken once and used both for the check and for the stamp, so a mail that goes out across
    // midnight is still booked on the day it was started.
    const QString today = os::Clock::todayText();
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id, e_lx, e_smtp, e_sqpwd, e_email, e_fj1, e_fj2, e_fj3, e_fj4, e_date "
                       "from jxc_email order by id limit 1"),
        {});
    // An empty Outcome means NotDue. It is returned both when no mail settings exist and when
    // e_date already holds today.
    if (rs.rows.isEmpty()) return {};
    // The values are read by position, so the numbers below depend on the order of the select
    // list: 1 is e_lx, 4 is e_email, 5 to 8 are e_fj1 to e_fj4 and 9 is e_date.
    const db::Row& r = rs.rows.front();
    if (r.value(9).toString() == today) return {};

    bool readable = true;
    QString password = secrets::decryptSecret(r.value(3).toString(), &readable);
    if (!readable)
        return failedWith(QStringLiteral("邮箱授权密码无法读取，请在系统设置中重新输入邮箱授权密码。"));
    // e_email is the recipient and, for any kind but 2, also the sender, so the mailbox then
    // writes to itself.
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
    // The report covers the day before: a run on 2024-03-01 reports 2024-02-29 and stamps e_date
    // with 2024-03-01.
    const QString day = os::dateText(os::Clock::today().addDays(-1));

    // The workbooks live only as long as this call, in a folder of their own,
    // so two programs sending at once never mix their files.
    QTemporaryDir folder;
    // QTemporaryDir deletes the folder when it goes out of scope, on failing returns too. It has
    // to stay declared at this level, because send still reads the attachments from it.
    if (!folder.isValid()) return failedWith(QStringLiteral("无法建立邮件附件的临时文件夹。"));
    QVector<ReportFile> files;
    try {
        files = WriteReportWorkbooks(folder.path(), day, choices);
    } catch (const std::exception& e) {
        return failedWith(QStringLiteral("日数据报表生成失败：") + QString::fromUtf8(e.what()));
    }
    const QString subject = day + QStringLiteral(" 日数据报表");
    const net::SmtpResult sent = send(sender, recipient, subject, subject + QStringLiteral("，详见附件。"), files);
    sender.password.fill(QChar(0));
    if (!sent.ok) return failedWith(net::failureText(sent));
    CallerTag = QStringLiteral("ok");
    // Reached only after a successful send. On the earlier failure returns e_date keeps its old
    // value, so a later call is not turned away as already done.
    MainDb()->exec(QStringLiteral("update jxc_email set e_date = ? where id = ?"), {today, r.value(0)});
    return Outcome{Outcome::Sent, {}};
}

// The mail goes to the given address itself, so for kind 2 that address is only the recipient and
// the shared account is the sender. It has no attachments and leaves both jxc_email and
// MailReportDue alone.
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
