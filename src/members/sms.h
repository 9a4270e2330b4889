// Text messages to members "发送短信": a compose page where the operator
// picks members and writes one message, personalised per member when sent,
// and the list of every message sent ("已发短信": bulk, re-sent and the
// automatic notifications), searched by period and text, pruned, exported
// and re-sent from. The work is done by the services (services/members).
#pragma once

#include "forms/queryform.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace forms {
class PickerPanel;
}

class TF_Sms : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Sms(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- compose page "发送短信"
    QLabel* lDjh = nullptr;              // the number, red bold
    QDateEdit* dtpRq = nullptr;          // "发送日期："
    QPushButton* btnDel = nullptr;       // "删除"
    QPushButton* btnAdd = nullptr;       // "添加会员(F2)"
    forms::QueryView* lines = nullptr;   // the members of the document
    QPlainTextEdit* tnote = nullptr;     // "短信内容："
    QPlainTextEdit* thelp = nullptr;
    QPushButton* btnSend = nullptr;      // "发送(F5)"
    QPushButton* btnExit = nullptr;      // "退出(Esc)"
    forms::PickerPanel* picker = nullptr;  // the members offered
    QLineEdit* tfind = nullptr;          // "查找会员(F2)："
    // ---- sent page "已发短信"
    QPushButton* btnDel2 = nullptr;      // "删除"
    QPushButton* btnExit2 = nullptr;     // "退出"
    QPushButton* btnDelAll = nullptr;    // "删除全部"
    QPushButton* btnExport = nullptr;    // "导出"
    QPushButton* btnSmsCs = nullptr;     // "短信参数"
    QPushButton* btnResend = nullptr;    // "重发短信"
    QPushButton* btnCx = nullptr;        // "查询(F2)"
    QLineEdit* tkey = nullptr;
    Period period;
    forms::QueryView* sent = nullptr;

    QString number() const { return m_number; }

    void btnAddClick();
    // The picker's OK: one line per selected member.
    void pickerOkClick();
    void btnDelClick();
    // The document date changed: the number follows it.
    void dateChanged();
    // Sends the document; true when it was sent (a refusal leaves it).
    bool btnSendClick();
    void btnCxClick();
    void btnDel2Click();
    void btnDelAllClick();
    void btnResendClick();
    void btnExportClick();
    void btnSmsCsClick();
    // Esc and the window's close: unsent lines are asked about first.
    void reject() override;

protected:
    void onActivate() override;
    void okPressed() override { btnSendClick(); }

private:
    void startDocument();
    void openLines();
    QString m_number;
    bool m_filling = false;
};

extern TF_Sms* F_Sms;

