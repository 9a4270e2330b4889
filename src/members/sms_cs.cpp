/*
 * Moves the SMS settings between the service and the widgets through one SmsSettingsRow. Opening
 * reads the stored row into the fields and puts defaults where the signature or a template is
 * blank. OK checks account and password, fills a fresh row from the fields and hands it to the
 * service. In between, the widgets alone hold the edits, so leaving without OK stores nothing.
 */
#include "members/sms_cs.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/secretedit.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/members/smsdocs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TF_Sms_Cs* F_Sms_Cs = nullptr;

REGISTER_FORM(TF_Sms_Cs, F_Sms_Cs);

namespace {

const int kTemplateLimit = 200;

// A memo that takes at most `limit` characters.
QPlainTextEdit* makeMemo(QWidget* parent, const QString& name, int limit) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setTabChangesFocus(true);
    // QPlainTextEdit has no maximum length of its own, so the text is cut back after each change.
    // With a limit of 200, a paste that brings it to 205 characters loses the last 5, even if the
    // paste went into the middle.
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, limit] {
        const QString t = m->toPlainText();
        if (t.size() <= limit) return;
        // setPlainText emits textChanged again; the blocker keeps this handler from re-entering
        // itself.
        QSignalBlocker b(m);
        m->setPlainText(t.left(limit));
        m->moveCursor(QTextCursor::End);
    });
    return m;
}

}  // namespace

TF_Sms_Cs::TF_Sms_Cs(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Sms_Cs"), QStringLiteral("短信参数定义"), QStringLiteral("短信参数定义"), {}) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    tsign = forms::MakeLineEdit(this, QStringLiteral("tsign"), 16);
    tuser = forms::MakeLineEdit(this, QStringLiteral("tuser"), 32);
    tpwd = new forms::SecretEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setMaxLength(32);
    tcznote = makeMemo(this, QStringLiteral("tcznote"), kTemplateLimit);
    txfnote = makeMemo(this, QStringLiteral("txfnote"), kTemplateLimit);
    tcznote->setFixedHeight(90);
    txfnote->setFixedHeight(90);
    addField(g, 0, 0, QStringLiteral("短信签名："), tsign);
    addField(g, 1, 0, QStringLiteral("短信账号："), tuser);
    addField(g, 2, 0, QStringLiteral("短信密码："), tpwd);
    addField(g, 3, 0, QStringLiteral("充值短信内容："), tcznote);
    addField(g, 4, 0, QStringLiteral("消费短信内容："), txfnote);
    thelp = new QPlainTextEdit(this);
    thelp->setObjectName(QStringLiteral("thelp"));
    thelp->setReadOnly(true);
    thelp->setFocusPolicy(Qt::NoFocus);
    thelp->setPlainText(QStringList{QStringLiteral("短信帮助："), QStringLiteral("{hyname} 代表会员姓名，"),
                                    QStringLiteral("{hybh} 会员卡号，"), QStringLiteral("{hysr} 会员生日，"),
                                    QStringLiteral("{czje} 充值金额，"), QStringLiteral("{xfje} 消费金额，"),
                                    QStringLiteral("{czkje} 储值卡余额，"), QStringLiteral("{bcjf} 本次消费积分，"),
                                    QStringLiteral("{zjf} 总积分。"), QStringLiteral("内容不能超过200个字。"),
                                    QStringLiteral("不能出现“【”和“】”符号，否则发送将失败！")}
                            .join(QLatin1Char('\n')));
    thelp->setFixedWidth(220);
    g->addWidget(thelp, 0, 2, 5, 1);
    g->setColumnMinimumWidth(1, 360);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

void TF_Sms_Cs::onActivate() {
    const sms::SmsSettingsRow r = sms::ReadSmsSettings();
    // A blank signature is offered as the first 16 characters of c_jc, the limit tsign also has.
    // It stays a proposal until OK saves it.
    tsign->setText(r.sign.trimmed().isEmpty() ? c_jc.left(16) : r.sign);
    tuser->setText(r.user);
    tpwd->setStored(r.passwordStored);
    // Blank is judged after trimming, so a template of spaces also shows the default; OK then
    // saves the default as shown.
    tcznote->setPlainText(r.topUpTemplate.trimmed().isEmpty() ? sms::DefaultTopUpTemplate() : r.topUpTemplate);
    txfnote->setPlainText(r.saleTemplate.trimmed().isEmpty() ? sms::DefaultSaleTemplate() : r.saleTemplate);
    tsign->setFocus();
}

void TF_Sms_Cs::btnOkClick() {
    if (!requireText(tuser, QStringLiteral("用户名必须填写！"))) return;
    if (!check(!tpwd->text().isEmpty(), tpwd, QStringLiteral("密码必须填写！"))) return;
    sms::SmsSettingsRow r;
    r.sign = tsign->text();
    r.user = tuser->text();
    // The row takes the field's stored form, the counterpart of setStored on opening, and not its
    // text().
    r.passwordStored = tpwd->storedFormToSave();
    r.topUpTemplate = tcznote->toPlainText();
    r.saleTemplate = txfnote->toPlainText();
    sms::SaveSmsSettings(r);
    finishSave({});
}

#include "moc_sms_cs.cpp"
