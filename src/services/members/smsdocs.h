// Bulk text messages and the list of sent messages, without widgets.
//
// A bulk message is a document of kind "SM": its lines (one member each) sit
// in jxc_smshy under the shown number and the operator's name from the
// moment a member is added, unsent (empty sms_rq); sending writes the header
// to jxc_sms and stamps each line with the time and the text sent. The same
// table holds every automatic notification (rows with a number of their own
// and no header). The sent list shows the stamped rows of any origin.
#pragma once

#include "services/core/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace sms {

// The text a new message starts with; sending it unchanged is refused.
inline const QString kOpeningText = QStringLiteral("尊敬的{hyname}您好：");

// The next "SM" number for the date.
QString DocumentNumber(const QDate& date);
// One unsent line per member code of this operator under the number, in the
// order of the member codes (a member given twice gets two lines). One
// transaction.
void AddLines(const QString& number, const QStringList& memberCodes);
// Removes one unsent line of this operator.
void DeleteLine(qint64 id);
// The number for a new document date: this operator's unsent lines of the
// shown number move to it; nothing else is touched. One transaction.
QString ChangeDocumentDate(const QString& number, const QDate& date);
// This operator still has unsent lines under the number.
bool HasUnsentLines(const QString& number);
// Closing without sending: this operator's lines and header of the number go.
void DiscardDocument(const QString& number);

struct BulkResult {
    Outcome outcome;     // a refusal: nothing was written
    QString number;      // the number sent under (a fresh one when another operator held it)
    int lines = 0;
    int notDelivered = 0;  // messages that did not reach the gateway
    // "短信发送成功，共N个会员", and how many did not reach the gateway.
    QString text() const;
};
// Sends the document: the checks (lines, message, account, switch), then in
// one transaction a fresh number when another operator's lines or a header
// hold this one (this operator's lines move to it), the header and the log;
// then each line in order of id is filled, signed, sent and stamped.
BulkResult SendDocument(const QString& number, const QDate& date, const QString& message);

// The sent list of a period, searched in the document number, the text, the
// member's code, quick code, name and card number and the row's mobile
// number; the search is bound, "%" and "_" match only themselves.
struct ListStatement {
    QString sql;
    QVariantList params;
};
ListStatement SentListStatement(const QDate& from, const QDate& to, const QString& search);

// Deletes one sent row; the header of its number goes with the last row.
void DeleteSentRow(qint64 id);
// Empties jxc_smshy and jxc_sms.
void DeleteAllMessages();
// Sends a stored row's text again and records it as a new row under a new
// number (the old row stays). True when it reached the gateway.
bool Resend(qint64 id);

// ---- settings of jxc_smscs
struct SmsSettingsRow {
    QString sign;
    QString user;
    QString passwordStored;  // the stored (encrypted) form
    QString topUpTemplate;
    QString saleTemplate;
};
// The first row (empty values when there is none).
SmsSettingsRow ReadSmsSettings();
// Replaces the table's rows by one row of these values (texts trimmed) in
// one transaction, then reloads the context's copies.
void SaveSmsSettings(const SmsSettingsRow& row);

// The editor's defaults for blank templates.
QString DefaultTopUpTemplate();
QString DefaultSaleTemplate();

}  // namespace sms
