// The member register "会员管理": four pages (the members with search, level,
// state and advanced criteria; their purchases; their stored-value
// movements; coming birthdays), every member command, prints and exports,
// and its four small dialogs: points "修改会员积分" (TF_Hygl_Jf), consumption
// (TF_Hygl_Je), the mobile-number export "导出手机号" (TF_Hygl_Mobile) and
// the advanced query "高级查询" (TF_Hygl_Gjcx). The rules and statements are
// the services' (register.h, cards.h).
#pragma once

#include "forms/formregistry.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "services/members/register.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QTabWidget;

namespace ui {
class NumberEdit;
}

namespace ui {
class DataGrid;
class PeriodPresetButton;
}

class TF_Hygl : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Hygl(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    // page 1
    QLineEdit* tKey = nullptr;
    QComboBox* comHyfl = nullptr;
    QComboBox* comStatus = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QPushButton *btn_Prin = nullptr, *btn_Dele = nullptr, *btn_Exit = nullptr, *btn_In = nullptr, *btn_Add = nullptr,
                *btn_Modi = nullptr, *btn_Hysz = nullptr, *btn_Cz = nullptr, *btn_Gjcx = nullptr, *btn_Out = nullptr,
                *btnDhzp = nullptr, *btnSms = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    QMenu* popMember = nullptr;
    QAction* actState = nullptr;
    QAction* actLayout = nullptr;
    // page 2
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QLineEdit* tKey2 = nullptr;
    ui::DataGrid* cxGrid2 = nullptr;
    // page 3
    QDateEdit *tdate3 = nullptr, *tdate4 = nullptr;
    QLineEdit* tKey3 = nullptr;
    ui::DataGrid* cxGrid3 = nullptr;
    // page 4
    ui::NumberEdit* tDays = nullptr;  // "查询还有" .. "天过生日的会员"
    ui::DataGrid* cxGrid4 = nullptr;

    db::Query* Q_Hyxx = nullptr;
    db::Query* Q_Hyxs = nullptr;
    db::Query* Q_Hyxf = nullptr;
    db::Query* Q_Hysr = nullptr;

    void FormActivate();
    // Searches: members (F2), purchases (F3), movements, birthdays.
    void btnSearch2Click();
    void btnSearch3Click();
    void btnSearch4Click();
    void btnSearch5Click();
    void cxPageChange();
    // Commands of page 1 and its menu.
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CzClick();
    void btn_GjcxClick();
    void btn_InClick();
    void btn_OutClick();
    void btn_PrinClick();
    void btnRZtClick();
    void btnRPwdClick();
    void btnRCurrJfClick();
    void btnRAlljfClick();
    void btnRCurrJeClick();
    void btnRAllJeClick();
    void btnRMobileClick();
    void btnRPicClick();
    // Prints and exports of pages 2 to 4; the ticket of a movement.
    void btnPrin3Click();
    void btnExport3Click();
    void btnPrin4Click();
    void btnExport4Click();
    void btn_Chakan3Click();
    void btnPrin5Click();
    void btnExport5Click();

    // The member of the current row ("" when the list is empty).
    QString currentMember() const;
    // The filter the member list was opened with last.
    const members::MemberFilter& lastFilter() const { return m_filter; }
    // The advanced criteria applied to the next member search only.
    void setPendingCriteria(const members::AdvancedCriteria& c);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override {}

private:
    void reopenMembers(const QString& keepCode = {});
    void printList(const QString& file, const QString& dataset, db::Query* q, const QVector<QPair<QString, QString>>& vars);
    void exportGrid(ui::DataGrid* grid, const QString& name);
    void layoutEntry(ui::DataGrid* grid, const QString& name);
    members::MemberFilter m_filter;
    bool m_pending = false;
    members::AdvancedCriteria m_criteria;
};

// The points and the consumption adjustments of the current member.
class TF_Hygl_Jf : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    TF_Hygl_Jf(QWidget* parent = nullptr, bool consumption = false);
    QLabel* lblInfo = nullptr;
    ui::NumberEdit* tjf = nullptr;  // "增加积分：" / "增加金额："
    void setFormArgs(const forms::FormArgs& args) override { m_code = args.key.toString(); }
    QVariant formResult() const override { return m_result; }
    void FormActivate();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }

private:
    bool m_consumption;
    QString m_code;
    QVariant m_result;
};
class TF_Hygl_Je : public TF_Hygl_Jf {
    Q_OBJECT
public:
    explicit TF_Hygl_Je(QWidget* parent = nullptr) : TF_Hygl_Jf(parent, true) {}
};

// "导出手机号": the lines written to a text file of the operator's choice.
class TF_Hygl_Mobile : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Mobile(QWidget* parent = nullptr);
    QRadioButton *rAll = nullptr, *rJf = nullptr, *rWjf = nullptr, *rSr = nullptr;
    ui::NumberEdit* tjf = nullptr;  // "积分大于"
    void FormActivate();
    void btnSaveClick();
    // Writes the lines to the file (".txt" added unless it ends so); the
    // message to show: "导出成功！", that no member matched, or the failure.
    static QString writeLines(const QStringList& lines, QString path);

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
};

// "高级查询": nine ticked criteria for the next member search.
class TF_Hygl_Gjcx : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Hygl_Gjcx(QWidget* parent = nullptr);
    QCheckBox *chkHyyh = nullptr, *chkJf = nullptr, *chkXf = nullptr, *chkJe = nullptr, *chkSr = nullptr,
              *chkJr = nullptr, *chkSx = nullptr, *chkZjhm = nullptr, *chkAddress = nullptr;
    QComboBox* comHyyh = nullptr;
    QComboBox *comJf = nullptr, *comXf = nullptr, *comJe = nullptr;
    ui::NumberEdit *tJf = nullptr, *tXf = nullptr, *tJe = nullptr;
    QDateEdit *tSr1 = nullptr, *tSr2 = nullptr, *tJr1 = nullptr, *tJr2 = nullptr, *tSx1 = nullptr, *tSx2 = nullptr;
    QLineEdit *tZjhm = nullptr, *tAddress = nullptr;
    void setFormArgs(const forms::FormArgs&) override {}
    QVariant formResult() const override { return m_result; }
    void FormActivate();
    void btnOKClick();
    members::AdvancedCriteria criteria() const;

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }

private:
    QVariant m_result;
};

extern TF_Hygl* F_Hygl;
extern TF_Hygl_Jf* F_Hygl_Jf;
extern TF_Hygl_Je* F_Hygl_Je;
extern TF_Hygl_Mobile* F_Hygl_Mobile;
extern TF_Hygl_Gjcx* F_Hygl_Gjcx;
