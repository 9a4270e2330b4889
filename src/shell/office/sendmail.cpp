#include "shell/office/sendmail.h"

#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/office/mailreport.h"
#include "shell/shellhooks.h"

#include <QApplication>
#include <QCursor>

TF_SendMail* F_SendMail = nullptr;

namespace {

// The main window's e-mail timer runs the report; the settings form sends
// its test mail through here.
const bool kHooked = [] {
    shell::mainFormHooks().sendMailReport = [] { ui::ensureForm(F_SendMail)->sendmail(); };
    shell::testMailHook() = [](int kind, const QString& address, const QString& server, const QString& password,
                               QString* why) {
        ui::ensureForm(F_SendMail)->testmail(kind, address, server, password, why);
    };
    return true;
}();

// The program is busy while the workbooks are made and the mail goes out.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TF_SendMail::TF_SendMail(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("F_SendMail")); }

void TF_SendMail::sendmail() {
    mailreport::Outcome o;
    {
        BusyCursor busy;
        o = mailreport::SendDailyReport();
    }
    if (o.kind != mailreport::Outcome::Failed) return;
    // The reason without the mail library's detail in brackets, which may
    // differ between two tries of one reason (it tells the milliseconds a
    // refused connection took).
    const QString reason = o.message.section(QStringLiteral("\n("), 0, 0);
    if (m_told.contains(reason)) return;
    m_told << reason;
    ui::Info(QStringLiteral("前一天的数据报表邮件没有发出：") + QStringLiteral("\n\n") + o.message + QStringLiteral("\n\n") +
             QStringLiteral("系统会在以后再次发送。"));
}

bool TF_SendMail::testmail(int kind, const QString& address, const QString& server, const QString& password,
                           QString* why) {
    BusyCursor busy;
    const mailreport::Outcome o = mailreport::SendTestMail(kind, address, server, password);
    if (why) *why = o.message;
    return o.kind == mailreport::Outcome::Sent;
}

#include "moc_sendmail.cpp"
