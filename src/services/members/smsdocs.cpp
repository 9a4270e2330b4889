/*
 * Keeps bulk messages, the list of sent messages and the SMS settings in the database, and sends
 * bulk messages line by line through sendSms. A document begins as jxc_smshy rows with an empty
 * sms_rq; SendDocument adds the jxc_sms header and then stamps the rows, which takes them out of
 * the unsent set and into the sent list. The functions that edit a document being composed share
 * the smsOwnUnsent filter, while DeleteSentRow and Resend go by row id alone. SaveSmsSettings
 * replaces the stored settings and reloads them for later sends.
 */
#include "services/members/smsdocs.h"

#include "data/dbo.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "services/members/sms.h"
#include "platform/os/clock.h"

namespace sms {

namespace {

const QString kSmshy = QStringLiteral("jxc_smshy");
const QString kNumber = QStringLiteral("gl_djh");
const QString kPrefix = QStringLiteral("SM");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A search text for LIKE ... escape '\': the wildcards match only themselves.
QString likePattern(const QString& text) {
    QString t = text;
    // The backslash has to be doubled first; done last, it would also double the ones just put
    // before "%" and "_". "5%_a" ends up as "%5\%\_a%".
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// coalesce makes a null sms_rq count as unsent, the same as an empty one.
const QString kUnsent = QStringLiteral("coalesce(sms_rq, '') = ''");

// The unsent lines this program composes for its operator: two programs
// under one operator never see, move or drop each other's.
QString smsOwnUnsent() { return OwnRows() + QStringLiteral(" and ") + kUnsent; }
// Appends the values for OwnRows() at the end, so a statement must place that condition after all
// its other placeholders. ChangeDocumentDate, for example, binds the fresh number, the old number
// and then these.
QVariantList smsWithOwn(QVariantList params) {
    params << OwnParams();
    return params;
}

}  // namespace

// Both tables are consulted because a number can exist in jxc_smshy alone: a document still being
// composed and an automatic notification have no header in jxc_sms.
QString DocumentNumber(const QDate& date) {
    return NextDocNoOverBoth(QStringLiteral("jxc_sms"), kSmshy, kNumber, kPrefix, dateText(date));
}

// Each line takes its mobile number from the member row at this moment, so a later change to the
// member does not reach a line already added. A code without a member selects nothing and adds no
// line, without an error.
void AddLines(const QString& number, const QStringList& memberCodes) {
    QStringList codes = memberCodes;
    // SendDocument walks the lines by id, so the order of insertion here becomes the order of
    // sending.
    std::sort(codes.begin(), codes.end());
    db::Transaction t(svc::mainConn());
    for (const QString& code : codes)
        svc::exec(QStringLiteral("insert into jxc_smshy (gl_djh, hy_sn, hy_mobile, a_name, a_inst, sms_rq, sms_note) "
                                 "select ?, hy_sn, hy_mobile, ?, ?, '', '' from jxc_hyxx where hy_sn = ? "
                                 "order by id limit 1"),
                  {number, CurrentOperatorName, ProgramKey(), code});
    t.commit();
}

// An id that belongs to a stamped row or to another operator or program matches nothing, and the
// call ends quietly.
void DeleteLine(qint64 id) {
    svc::exec(QStringLiteral("delete from jxc_smshy where id = ? and ") + smsOwnUnsent(), smsWithOwn({id}));
}

QString ChangeDocumentDate(const QString& number, const QDate& date) {
    db::Transaction t(svc::mainConn());
    // Drawn inside the transaction that moves the lines to it. It is returned even when there was
    // no line to move.
    const QString fresh = DocumentNumber(date);
    svc::exec(QStringLiteral("update jxc_smshy set gl_djh = ? where gl_djh = ? and ") + smsOwnUnsent(),
              smsWithOwn({fresh, number}));
    t.commit();
    return fresh;
}

bool HasUnsentLines(const QString& number) {
    return !svc::scalar(QStringLiteral("select 1 from jxc_smshy where gl_djh = ? and ") + smsOwnUnsent() +
                            QStringLiteral(" limit 1"),
                        smsWithOwn({number}))
                .isEmpty();
}

// The two deletes use different filters: the lines go by smsOwnUnsent, the header by operator
// name, as headers are written without a_inst.
void DiscardDocument(const QString& number) {
    db::Transaction t(svc::mainConn());
    svc::exec(QStringLiteral("delete from jxc_smshy where gl_djh = ? and ") + smsOwnUnsent(), smsWithOwn({number}));
    svc::exec(QStringLiteral("delete from jxc_sms where gl_djh = ? and a_name = ?"), {number, CurrentOperatorName});
    t.commit();
}

// lines counts the undelivered messages too: 5 lines with 2 not delivered reads as 5 members, 2 of
// them not reached.
QString BulkResult::text() const {
    QString t = QStringLiteral("短信发送成功，共") + QString::number(lines) + QStringLiteral("个会员");
    if (notDelivered > 0)
        t = QStringLiteral("短信发送完毕，共") + QString::number(lines) + QStringLiteral("个会员，其中") +
            QString::number(notDelivered) + QStringLiteral("条短信没有送达短信网关！");
    return t;
}

// Works in three phases: checks that write nothing, one transaction for number and header, then
// the sending, where each line is updated on its own. If the program stops during the last phase,
// the lines not yet reached keep their empty sms_rq under r.number, with the header already in
// place.
BulkResult SendDocument(const QString& number, const QDate& date, const QString& message) {
    BulkResult r;
    r.number = number;
    // Trimmed before the comparison below, so the opening text with blanks around it is refused as
    // well.
    const QString text = message.trimmed();
    const int lines =
        svc::scalar(QStringLiteral("select count(*) from jxc_smshy where gl_djh = ? and ") + smsOwnUnsent(),
                    smsWithOwn({number}))
            .toInt();
    if (lines == 0) {
        r.outcome = Outcome::refused(QStringLiteral("单据中会员信息，不能保存！"), Outcome::Icon::Information);
        return r;
    }
    if (text.isEmpty() || text == kOpeningText) {
        r.outcome = Outcome::refused(QStringLiteral("请输入短信内容！"), Outcome::Icon::Information);
        return r;
    }
    // Account and switch are tested once for the whole document. sendSms would only answer NotSent
    // for each line, and the loop below would still stamp every one of them as sent.
    if (sms_user.isEmpty() || sms_pwd.isEmpty()) {
        r.outcome = Outcome::refused(QStringLiteral("您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！"),
                                     Outcome::Icon::Information);
        return r;
    }
    if (!IsTrue(cs_sms)) {
        r.outcome = Outcome::refused(QStringLiteral("系统参数中没有开启发送短信功能，短信不能发送！"),
                                     Outcome::Icon::Information);
        return r;
    }

    {
        db::Transaction t(svc::mainConn());
        // Another operator or program composing under the same number, or a
        // document already sent under it: this one takes a fresh number.
        const bool held =
            !svc::scalar(QStringLiteral("select 1 from jxc_smshy where gl_djh = ? and ") + OthersRows() +
                             QStringLiteral(" limit 1"),
                         smsWithOwn({number}))
                 .isEmpty() ||
            !svc::scalar(QStringLiteral("select 1 from jxc_sms where gl_djh = ? limit 1"), {number}).isEmpty();
        // From here on r.number is the document's number. Rows still under the old one may belong
        // to someone else, so the statements below must not use `number` again.
        if (held) {
            r.number = DocumentNumber(date);
            svc::exec(QStringLiteral("update jxc_smshy set gl_djh = ? where gl_djh = ? and ") + smsOwnUnsent(),
                      smsWithOwn({r.number, number}));
        }
        svc::exec(QStringLiteral("insert into jxc_sms (gl_djh, sms_rq, sms_note, a_name) values (?, ?, ?, ?)"),
                  {r.number, dateText(date), text, CurrentOperatorName});
        WriteLog(QStringLiteral("增加短信单") + r.number + QStringLiteral("，共") + QString::number(lines) +
                 QStringLiteral("个会员"));
        // Committed before the first message goes out, so no transaction stays open while the
        // gateway is waited for, which may take 15 s a line.
        t.commit();
    }

    // The rows are loaded in full before the loop, so stamping them, which takes them out of this
    // very filter, does not disturb the walk.
    const db::ResultSet rs = svc::select(
        QStringLiteral("select id, hy_sn, hy_mobile from jxc_smshy where gl_djh = ? and ") + smsOwnUnsent() +
            QStringLiteral(" order by id"),
        smsWithOwn({r.number}));
    for (int i = 0; i < rs.rows.size(); ++i) {
        const QString now = os::Clock::nowText();
        // The markers are read afresh for each line. When the member has been deleted since, there
        // are no values and "{hyname}" stays in the text as typed.
        const QString sent = Signed(FillTemplate(text, MemberMarkers(svc::field(rs, i, QStringLiteral("hy_sn")))));
        if (sendSms(sent, svc::field(rs, i, QStringLiteral("hy_mobile"))) != SendResult::Delivered) ++r.notDelivered;
        // The stamp is set whatever sendSms answered, so an undelivered message also leaves the
        // unsent set; Resend is the way to try it again.
        svc::exec(QStringLiteral("update jxc_smshy set sms_rq = ?, sms_note = ? where id = ?"),
                  {now, sent, rs.rows[i][0]});
        ++r.lines;
    }
    return r;
}

// sms_rq is compared as text. The end of the period gets 23:59:59 so that its last day counts in
// full, and unstamped rows drop out because an empty text sorts before any date. The inner join
// leaves out rows whose member no longer exists.
ListStatement SentListStatement(const QDate& from, const QDate& to, const QString& search) {
    ListStatement s;
    s.sql = QStringLiteral(
        "select s.id, s.gl_djh, s.sms_rq, h.hy_sn, h.hy_bh, h.hy_name, s.hy_mobile, h.hy_sr, s.sms_note, s.a_name "
        "from jxc_smshy s join jxc_hyxx h on h.hy_sn = s.hy_sn where s.sms_rq >= ? and s.sms_rq <= ?");
    s.params << dateText(from) << dateText(to) + QStringLiteral(" 23:59:59");
    // Tested after cleaning: if nothing is left of the search text, the whole period is listed.
    const QString word = SanitizeInput(search.trimmed());
    if (!word.isEmpty()) {
        const QStringList columns{QStringLiteral("s.gl_djh"), QStringLiteral("s.sms_note"), QStringLiteral("h.hy_sn"),
                                  QStringLiteral("h.hy_jm"),  QStringLiteral("h.hy_name"),  QStringLiteral("h.hy_bh"),
                                  QStringLiteral("s.hy_mobile")};
        QStringList terms;
        // Each column has a placeholder of its own, so the same pattern is bound seven times after
        // the two dates, nine values in all.
        for (const QString& c : columns) {
            terms << c + QStringLiteral(" like ? escape '\\'");
            s.params << likePattern(word);
        }
        s.sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    s.sql += QStringLiteral(" order by s.gl_djh desc, h.hy_sn");
    return s;
}

void DeleteSentRow(qint64 id) {
    db::Transaction t(svc::mainConn());
    // Read before the delete, because afterwards the row can no longer tell its number. The header
    // goes only when no row is left under that number, stamped or not; for an automatic
    // notification the last delete finds no header.
    const QString number = svc::scalar(QStringLiteral("select gl_djh from jxc_smshy where id = ?"), {id});
    svc::exec(QStringLiteral("delete from jxc_smshy where id = ?"), {id});
    if (!number.isEmpty() &&
        svc::scalar(QStringLiteral("select 1 from jxc_smshy where gl_djh = ? limit 1"), {number}).isEmpty())
        svc::exec(QStringLiteral("delete from jxc_sms where gl_djh = ?"), {number});
    t.commit();
}

// There is no filter on operator or sms_rq, so documents that anyone is still composing lose their
// lines too.
void DeleteAllMessages() {
    db::Transaction t(svc::mainConn());
    svc::exec(QStringLiteral("delete from jxc_smshy"));
    svc::exec(QStringLiteral("delete from jxc_sms"));
    t.commit();
}

// The stored text is already filled and signed, so it goes out as it is; passing it through Signed
// would add a second signature. The number dialled is the one in the row, not the member's present
// one. The new row is written even when the send fails.
bool Resend(qint64 id) {
    const db::ResultSet rs =
        svc::select(QStringLiteral("select hy_sn, hy_mobile, sms_note from jxc_smshy where id = ?"), {id});
    if (rs.rows.isEmpty()) return false;
    const QString mobile = svc::field(rs, 0, QStringLiteral("hy_mobile"));
    const QString note = svc::field(rs, 0, QStringLiteral("sms_note"));
    const bool delivered = sendSms(note, mobile) == SendResult::Delivered;
    svc::exec(QStringLiteral("insert into jxc_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name) "
                             "values (?, ?, ?, ?, ?, ?)"),
              {NewSmsNumber(), svc::field(rs, 0, QStringLiteral("hy_sn")), mobile, os::Clock::nowText(), note,
               CurrentOperatorName});
    return delivered;
}

SmsSettingsRow ReadSmsSettings() {
    const db::ResultSet rs = svc::select(
        QStringLiteral("select sms_sign, sms_user, sms_pwd, sms_cznote, sms_xfnote from jxc_smscs order by id limit 1"));
    SmsSettingsRow r;
    if (rs.rows.isEmpty()) return r;
    r.sign = svc::field(rs, 0, QStringLiteral("sms_sign"));
    r.user = svc::field(rs, 0, QStringLiteral("sms_user"));
    r.passwordStored = svc::field(rs, 0, QStringLiteral("sms_pwd"));
    r.topUpTemplate = svc::field(rs, 0, QStringLiteral("sms_cznote"));
    r.saleTemplate = svc::field(rs, 0, QStringLiteral("sms_xfnote"));
    return r;
}

// passwordStored is written untouched, so the caller must hand over the encrypted form that
// sendSms later decrypts.
void SaveSmsSettings(const SmsSettingsRow& row) {
    db::Transaction t(svc::mainConn());
    svc::exec(QStringLiteral("delete from jxc_smscs"));
    svc::exec(QStringLiteral("insert into jxc_smscs (sms_sign, sms_user, sms_pwd, sms_cznote, sms_xfnote) "
                             "values (?, ?, ?, ?, ?)"),
              {row.sign.trimmed(), row.user.trimmed(), row.passwordStored, row.topUpTemplate.trimmed(),
               row.saleTemplate.trimmed()});
    t.commit();
    CheckpointMainDb();  // the replaced password leaves the log at once
    // Must follow the commit, so that the globals used for sending are refreshed from the new row.
    LoadSmsSettings();
}

// MemberMarkers does not supply {czje}; NotifyTopUp does, so this template suits top-up messages
// only.
QString DefaultTopUpTemplate() {
    return QStringLiteral("尊敬的{hyname} 您好：您已成功充值{czje}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

// {xfje} and {bcjf} are added by NotifyConsumption, and the other markers come from MemberMarkers.
QString DefaultSaleTemplate() {
    return QStringLiteral(
        "尊敬的{hyname} 您好：您的会员卡{hybh}，消费{xfje}元，本次消费积分{bcjf}，当前总积分{zjf}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

}  // namespace sms
