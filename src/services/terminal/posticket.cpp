/*
 * Turns one saved payment row into a filled receipt report, and supplies the SQL for the reprint
 * list. PreparePosTicket picks a template by paper width, sets the header and payment variables,
 * clears and then fills the member variables, drops the lines whose variables are empty, and last
 * opens the goods lines on the data module's shared print query. The variables must be set before
 * the empty lines are dropped, because that step looks at their values. The SQL and parameter
 * functions of the reprint list come in pairs whose placeholder order must stay in step.
 */
#include "services/terminal/posticket.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "services/core/svcdb.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"

#include <QFile>

// Q_INIT_RESOURCE declares an external function and therefore cannot be used inside a namespace,
// so this wrapper has to stay above `namespace till`.
static void initPosTicketResources() { Q_INIT_RESOURCE(posticket); }

namespace till {

namespace {

// A result without rows gives an empty text, so the callers can read a missing payment or member
// row without testing for it first.
QString ticketField(const db::ResultSet& rs, const char* name) {
    return rs.rows.isEmpty() ? QString() : svc::field(rs, 0, QLatin1String(name));
}
double ticketNumber(const db::ResultSet& rs, const char* name) {
    const int i = rs.fieldIndex(QLatin1String(name));
    return rs.rows.isEmpty() || i < 0 ? 0.0 : rs.rows.at(0).value(i).toDouble();
}

// Anything but empty, "0" and "False" in any case counts as on after trimming, so a text such as
// "0.0" is on.
bool settingOn(const QString& t) {
    const QString s = t.trimmed();
    return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

}  // namespace

// Without a row the struct keeps its defaults: empty texts, wide paper, no preview and 0 copies.
TicketSettings ReadTicketSettings() {
    TicketSettings s;
    const db::ResultSet rs = svc::select(QStringLiteral("select * from jxc_posprint order by id limit 1"));
    if (rs.rows.isEmpty()) return s;
    s.title1 = ticketField(rs, "pp_bt1");
    s.title2 = ticketField(rs, "pp_bt2");
    s.footer1 = ticketField(rs, "pp_jz1");
    s.footer2 = ticketField(rs, "pp_jz2");
    s.preview = settingOn(ticketField(rs, "pp_bzxx"));
    s.narrow = IsNarrowTerminalPaper(ticketField(rs, "pp_kd"));
    s.printAfterSale = settingOn(ticketField(rs, "pp_zjdy"));
    // Read as a double and then cut to a whole number, so a stored "2.0" gives 2 where a direct
    // integer conversion would fail and give 0. A text that is no number gives 0.
    s.copies = int(ticketField(rs, "pp_fs").trimmed().toDouble());
    return s;
}

QString TicketTemplateFile(const TicketSettings& s) {
    return s.narrow ? QStringLiteral("posxp58.fr3") : QStringLiteral("posxp.fr3");
}

void PreparePosTicket(report::Report& report, const QString& docNo, const TicketSettings& s) {
    const QString file = TicketTemplateFile(s);
    const QString path = ReportTemplatePath(file);
    if (QFile::exists(path)) {
        report.loadFromFile(path);
    } else {
        // The built-in design, the same variables and data set.
        initPosTicketResources();
        // The resource name is the same file name as on disk, so both sources follow the paper
        // width in the same way.
        QFile builtIn(QStringLiteral(":/posticket/") + file);
        if (builtIn.open(QIODevice::ReadOnly)) report.loadFromText(builtIn.readAll(), file);
    }
    report.setVariable("bt1", s.title1);
    report.setVariable("bt2", s.title2);
    report.setVariable("jz1", s.footer1);
    report.setVariable("jz2", s.footer2);

    // Customer and guide may be missing: the payment row prints all the same.
    const db::ResultSet h = svc::select(
        QStringLiteral("select p.*, k.kh_name, u.u_name from jxc_posxsd p "
                       "left join jxc_khxx k on k.kh_sn=p.kh_sn left join jxc_user u on u.u_sn=p.u_sn "
                       "where p.gl_djh=? order by p.id limit 1"),
        {docNo});
    // The position in this array is what tells PosPaymentTextsOf which tender an amount belongs
    // to. Reordering the columns would put amounts under the wrong payment kind without any error.
    const char* const tenderCols[6] = {"pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje"};
    double tenders[6];
    double paidTotal = 0;
    for (int i = 0; i < 6; ++i) {
        tenders[i] = ticketNumber(h, tenderCols[i]);
        paidTotal += tenders[i];
    }
    const PosPaymentTexts pay =
        PosPaymentTextsOf(docNo, ticketNumber(h, "pos_sfje"), ticketNumber(h, "pos_zlje"), tenders);
    const bool hasRow = !h.rows.isEmpty();
    // Without a payment row this gives a plain "0" instead of an empty text, so the lines with
    // sums are not dropped as empty.
    auto money = [&](const char* col) { return hasRow ? report::plainNumber(ticketNumber(h, col)) : QStringLiteral("0"); };
    report.setVariable("jhDate", ticketField(h, "pos_xsrq"));
    report.setVariable("khName", ticketField(h, "kh_name"));
    report.setVariable("uName", ticketField(h, "u_name"));
    report.setVariable("yfje", money("pos_yfje"));
    report.setVariable("sfje", hasRow ? pay.handedOver : QStringLiteral("0"));
    report.setVariable("mlje", money("pos_mlje"));
    // The sum of the six tender columns, not a column of its own. With 50 in `pos_xj` and 30 in
    // `pos_yhk` it prints 80.
    report.setVariable("fkje", report::plainNumber(paidTotal));
    report.setVariable("zlje", pay.change);
    report.setVariable("zffs", pay.kind);
    report.setVariable("tkfs", pay.refundKind);
    // A number beginning with "XT" marks a return. Other tickets get an empty title, and an empty
    // variable lets its line be left out below.
    report.setVariable("title", docNo.startsWith(QLatin1String("XT")) ? QStringLiteral("退货小票") : QString());
    report.setVariable("Note", ticketField(h, "pos_note"));

    const QString member = ticketField(h, "hy_sn");
    // All eight are defined as empty first, because the test for empty lines below accepts only
    // variables that exist. Without this a ticket with no member would keep these lines.
    for (const char* v : {"bcjf", "zjf", "hybh", "hyye", "hyjf", "hytele", "hymobile", "hyname"})
        report.setVariable(QLatin1String(v), QString());
    // A non-empty member code also proves that `h` has a row, which the direct `rows.at(0)` for
    // the balance relies on.
    if (!member.isEmpty()) {
        // The points of this ticket and the member's points after it.
        report.setVariable("bcjf", money("pos_bcjf"));
        report.setVariable("zjf", money("pos_zjf"));
        const db::ResultSet m = svc::select(
            QStringLiteral("select hy_bh, hy_name, hy_jf, hy_zhje, hy_tele, hy_mobile from jxc_hyxx where hy_sn=? "
                           "order by id limit 1"),
            {member});
        report.setVariable("hybh", ticketField(m, "hy_bh"));
        report.setVariable("hyname", ticketField(m, "hy_name"));
        report.setVariable("hyjf", ticketField(m, "hy_jf"));
        // The balance after this ticket, also when it is printed again later.
        report.setVariable("hyye", PosBalanceAfterText(h.rows.at(0).value(h.fieldIndex(QStringLiteral("pos_hyye")))));
        report.setVariable("hytele", ticketField(m, "hy_tele"));
        report.setVariable("hymobile", ticketField(m, "hy_mobile"));
    }

    // A line with nothing to say is left out: the member's lines of a
    // walk-in customer, the return's lines on a sale, an empty note.
    report.tmpl().leaveOutEmptyLines(
        [&](const QString& v) { return report.hasVariable(v) && report.variable(v).isEmpty(); });

    // Each part of the goods name is wrapped in coalesce because joining a null with || makes the
    // whole text null. The left join keeps a line whose goods record is gone.
    OpenQuery(F_DataModule->Q_GoodsPrin(),
              QStringLiteral("select s.*, coalesce(g.g_name,'')||coalesce(s.g_tmbz,'')||coalesce(s.t_zp,'') as g_name, "
                             "g.g_sccs, g.gg_name, g.color_name, g.g_yjlx from jxc_posxssp s "
                             "left join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id"),
              {docNo});
    BindPrintDataset(report);
}

// The newest rows are taken by id, not by time. The two placeholders are the lower and the upper
// time, in the order ReprintListParams gives them.
QString ReprintListSql() {
    return QStringLiteral("select p.id, p.gl_djh, p.pos_xsrq, h.hy_bh, h.hy_name, p.pos_yfje, p.a_name from jxc_posxsd p "
                          "left join jxc_hyxx h on h.hy_sn=p.hy_sn where p.pos_xsrq>=? and p.pos_xsrq<=? "
                          "order by p.id desc");
}

// The times are compared as text, and a time on the last day sorts after its bare date. Without
// the added end of day, the sales of that day would be missing from the list.
QVariantList ReprintListParams(const QString& from, const QString& to) {
    return {from, to + QStringLiteral(" 23:59:59")};
}

// The discounted price is worked out here as price times factor: 10 at factor 0.9 shows 9.
QString ReprintLinesSql() {
    return QStringLiteral("select s.id, s.g_sn, coalesce(g.g_name,'')||coalesce(s.g_tmbz,'')||coalesce(s.t_zp,'') as g_name, "
                          "s.pos_dj, s.pos_dzl, s.pos_dj*s.pos_dzl as dhdj, s.pos_sl, s.pos_zje from jxc_posxssp s "
                          "left join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=? order by s.id");
}

QVariantList ReprintLinesParams(const QString& docNo) { return {docNo}; }

}  // namespace till
