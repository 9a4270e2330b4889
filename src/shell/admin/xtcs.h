// The settings form "系统设置": the company data and every setting of the
// three one-row settings tables jxc_xtcs, jxc_poscs and jxc_email on three
// pages, with the checks of saving, restoring the default settings and a
// test mail. Saving updates the rows in place: columns the form does not
// edit keep their values. The mailbox password and the merchant key are
// stored encrypted and never shown back.
#pragma once

#include "forms/binding.h"
#include "platform/ui/basedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVector>
#include <functional>

namespace forms {
class SecretEdit;
}
namespace ui {
class NumberEdit;
}

class TF_Xtcs : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* tsCompany;  // "公司信息"
    QWidget* tsSystem;   // "系统参数"
    QWidget* tsPos;      // "POS参数"

    // Company.
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* tlxr;
    QLineEdit* taddress;

    // jxc_xtcs.
    QComboBox *comCgdj, *comXsdj, *comXsjgts, *comDjsh, *comDbdj, *comCgje, *comXsje, *comActivatets, *comDjrq,
        *comDysx, *comKxsl;
    QCheckBox *chkXgdj, *chkKc, *chkYsdh, *chkSpbh, *chkCt, *chkXt, *chkCgyh, *chkXsyh, *chkShdj, *chkShtc,
        *chkXjyh, *chkZjews, *chkPosdj, *chkTjcyjf, *chkPoshooktoday, *chkBarcode, *chkBarunique, *chkZerocost,
        *chkPossk, *chkEmploy, *chkEmployts, *chkWxzf, *chkKp, *chkHs, *chkSms, *chkHcj, *chkSprk, *chkSpck, *chkLsj,
        *chkJhzk, *chkHt, *chkKddy, *chkFzdw, *chkActivate, *chkKhyfk, *chkXscbj, *chkFzdwsl, *chkCgdd, *chkXsdd,
        *chkGdcbj, *chkXsdgs, *chkCgdgs, *chkHuojia, *chkDjpfj, *chkXstime, *chkXsdhs, *chkDjzddycg, *chkGqspxs,
        *chkCgdhs, *chkPz, *chkBcqdy, *chkDjzddy, *chkTmzdsc, *chkPosrq;
    ui::NumberEdit *tCbjs, *tXsws, *tzjews, *tPosfkws, *txsdhs, *tcgdhs;
    ui::NumberEdit *tTax, *tzdzk;
    QLineEdit *tappid, *tXshbfh, *tmchid;
    forms::SecretEdit* tkey;

    // jxc_poscs.
    QComboBox *comQxjk, *comQxzl, *comKxjk, *comTmlx;
    QCheckBox* chkDkqx;
    QLineEdit *tjzqz, *tjsqz;
    ui::NumberEdit *tjews, *tdjws, *tzlws;

    // jxc_email.
    QComboBox* comLx;
    QLineEdit* tsmtp;
    QToolButton* btnMenu;
    QMenu* PopupMenu1;
    forms::SecretEdit* tsqpwd;
    QLineEdit* temail;
    QCheckBox *chkFj1, *chkFj2, *chkFj3, *chkFj4;
    QLabel* lyxsqmm;
    QPushButton* btnEmail;
    QLabel *lblSmtp, *lblSqpwd;
    QGroupBox* GroupWxzf;   // "微信支付宝参数"
    QGroupBox* GroupEmail;  // "邮件自动发送    只有系统管理员可以使用"

    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnDefault;

    void FormActivate();
    // Validates and saves; true when everything was written and the form closed.
    bool saveValue();
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void btnEmailClick();
    void chkCgyhClick();
    void chkShtcClick();
    void comLxPropertiesChange();
    void btnMenuClick();
    void btnT1Click();  // 163
    void btnU1Click();  // QQ
    void btnV1Click();  // Sina
    void lyxsqmmClick();

    bool loading() const { return m_loading; }

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override { btnCancelClick(); }

private:
    void buildCompanyPage();
    void buildSystemPage();
    void buildPosPage();
    bool checkMailbox();
    bool checkOpenLines(bool sprkWasOn, bool spckWasOn, bool repair);
    // Opens each switch's fields while it is ticked.
    void followSwitches();
    QVector<QPair<QCheckBox*, QVector<QWidget*>>> m_switches;
    bool m_sized = false;
    // Which control keeps which column of which table, and how.
    forms::Binding m_binding;
    bool m_loading = false;
    bool m_sprkLoaded = false;
    bool m_spckLoaded = false;
    QString m_employdate;
};

extern TF_Xtcs* F_Xtcs;
