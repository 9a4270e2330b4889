// The registers drawn from the documents, read only, as one form told by
// its description (services/gsp/registers.h): the acceptance register
// TF_Ysjl, the prescription registers TF_Yfgljl and TF_Cfxsjl, and the
// split-pack register TF_Ypcljl with its printed drill-down of a batch's
// sales. A period with its presets and a keyword; print, export, exit.
#pragma once

#include "forms/queryform.h"
#include "services/gsp/gspcommon.h"

#include <QDate>
#include <functional>

class QLineEdit;

struct RegisterKind {
    QString objectName;
    QString title;
    QString keywordCaption;  // "单据号/供货商信息：", "单据号/客户信息："
    QString templateFile;    // printed with "打印" ("" for none)
    bool drillDown = false;  // "查看单据": the current row's batch sales on ypcljl.fr3
    QVector<forms::QueryFormBase::Column> columns;
    std::function<gsp::Statement(const QDate& from, const QDate& to, const QString& keyword)> statement;
};

class RegisterForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    Period period;                       // tdate1, tdate2
    QLineEdit* tKey3 = nullptr;
    QPushButton* btnSearch3 = nullptr;   // 查询(F2)
    QPushButton* btn_Prin3 = nullptr;    // 打印 (registers with a template)
    QPushButton* btnChakan2 = nullptr;   // 查看单据 (the split-pack register)
    QPushButton* btn_Export3 = nullptr;  // 导出
    QPushButton* btn_Exit3 = nullptr;    // 退出
    forms::QueryView* list = nullptr;

    void btnSearch3Click();
    void btn_Prin3Click();
    void btnChakan2Click();
    void btn_Export3Click();

protected:
    RegisterForm(QWidget* parent, const RegisterKind& kind);
    void onActivate() override;

private:
    const RegisterKind& m_kind;
    db::Query m_drill;
};

class TF_Ysjl : public RegisterForm {
    Q_OBJECT
public:
    explicit TF_Ysjl(QWidget* parent = nullptr);
};

class TF_Yfgljl : public RegisterForm {
    Q_OBJECT
public:
    explicit TF_Yfgljl(QWidget* parent = nullptr);
};

class TF_Cfxsjl : public RegisterForm {
    Q_OBJECT
public:
    explicit TF_Cfxsjl(QWidget* parent = nullptr);
};

class TF_Ypcljl : public RegisterForm {
    Q_OBJECT
public:
    explicit TF_Ypcljl(QWidget* parent = nullptr);
};

extern TF_Ysjl* F_Ysjl;
extern TF_Yfgljl* F_Yfgljl;
extern TF_Cfxsjl* F_Cfxsjl;
extern TF_Ypcljl* F_Ypcljl;
