// The mail sender of the back office (never shown): the daily e-mail report
// run by the main window's timer, and the settings form's test mail. The
// work itself is in mailreport.h; this object tells the user how it went.
#pragma once

#include <QObject>
#include <QString>

class TF_SendMail : public QObject {
    Q_OBJECT
public:
    explicit TF_SendMail(QObject* parent = nullptr);

    // The daily report. A failure is told once per program run and reason;
    // the report stays due and is tried again after a later activation of
    // the main window.
    void sendmail();
    // The test mail with the mailbox as entered (password in clear).
    // CallerTag reads "ok" when it went out; otherwise *why says what failed.
    bool testmail(int kind, const QString& address, const QString& server, const QString& password,
                  QString* why = nullptr);

private:
    QStringList m_told;
};

extern TF_SendMail* F_SendMail;
