// The daily e-mail report and the test mail, without any window: the
// previous day's figures written as workbooks, the sender account chosen
// (the mailbox of jxc_email or the installation's shared account), the mail
// sent, and the day stamped only when it went out. The main window's timer
// and the settings form show what these return.
#pragma once

#include "shell/sqlstatement.h"

#include <QString>
#include <QVector>

namespace mailreport {

// The statement behind the documents workbook, over the days d1 .. d2
// (text comparison, both ends inclusive; d2 carries " 23:59:59"). The
// goods and class sales summaries, the salesman commission and the goods-in
// day report are the statistics windows' own (services/reports:
// GoodsSalesSummary, GoodsSalesByClass, CommissionSummary over the current
// operator's rows, InOutDaySummary).
SqlStatement SalesDocumentsSql(const QString& d1, const QString& d2);     // 销售退货单据表

// Which reports jxc_email asks for (e_fj1 .. e_fj4).
struct ReportChoices {
    bool goodsSummary = false;  // e_fj1
    bool classSummary = false;  // e_fj2
    bool salesmen = false;      // e_fj3: salesman performance and the day's documents
    bool goodsIn = false;       // e_fj4
};

struct ReportFile {
    QString name;  // as attached ("商品销售汇总表.xlsx")
    QString path;
};

// Writes the chosen reports of `day` ("yyyy-MM-dd") into `folder`, in the
// order they are attached; the commission is computed into the current
// operator's rows. Throws db::Error when a query or a file fails.
QVector<ReportFile> WriteReportWorkbooks(const QString& folder, const QString& day, const ReportChoices& choices);

// The account a mail goes out from.
struct Sender {
    QString address;
    QString server;
    QString password;  // in clear; never logged
};
// Kind 2 takes the installation's shared account; any other kind the given
// address, server and password. False with the reason when the account is
// incomplete (kind 2 without a shared account: not configured).
bool ResolveSender(int kind, const QString& address, const QString& server, const QString& password, Sender& out,
                   QString* why);

struct Outcome {
    enum Kind { NotDue, Sent, Failed };
    Kind kind = NotDue;
    QString message;  // why it failed, for the user
};

// The daily report (the timer's job): clears MailReportDue and CallerTag;
// nothing when jxc_email says today's report went out; otherwise the
// previous day's workbooks are built in a private temporary folder, mailed
// and removed, and e_date becomes today only when the mail went out
// (CallerTag "ok").
Outcome SendDailyReport();

// The settings form's test mail with the mailbox as entered (password in
// clear); CallerTag "ok" when it went out.
Outcome SendTestMail(int kind, const QString& address, const QString& server, const QString& password);

}  // namespace mailreport
