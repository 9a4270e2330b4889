// Express waybills. "快递单打印" (TF_Kdddy) lists the waybills of a period
// ("单据表", newest first) or counts them per company and receiver's company
// ("汇总表"), searched by the waybill's number, names, phones and addresses
// and narrowed to one company; it adds, changes, deletes, exports and
// previews waybills on their company's template. "快递单信息设置"
// (TF_Kdddy_Sele) enters, changes and prints one waybill; opened for a
// sales document ({"kdddy_add", number}) it changes that document's
// waybill when there is one, else proposes the receiver from the sale.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "platform/ui/basedialog.h"
#include "services/salessupport/waybills.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
namespace forms {
class PickerPanel;
}

class TF_Kdddy : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Kdddy(QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;  // 快递单相关信息
    Period period;              // 寄件日期
    QComboBox* comKdgs = nullptr;
    QRadioButton* rDjb = nullptr;  // 单据表
    QRadioButton* rHzb = nullptr;  // 汇总表
    QPushButton *btnSearch = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr, *btnExport = nullptr,
                *btnChaKan = nullptr, *btnDesign = nullptr, *btnExit = nullptr;
    forms::QueryView* waybills = nullptr;  // 单据表
    forms::QueryView* summary = nullptr;   // 汇总表

    void btnSearch2Click();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExportClick();
    // "查看单据": the current waybill previewed on its company's template.
    void btnChaKanClick();
    // "表单设计": the companies and their templates.
    void btnDesignClick();
    bool summaryShown() const;

protected:
    void onActivate() override;

private:
    waybills::Criteria criteria() const;
    QStackedWidget* m_views = nullptr;
};

class TF_Kdddy_Sele : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Kdddy_Sele(QWidget* parent = nullptr);

    // {"kdddy_add", document number or ""} or {"kdddy_modi", waybill id}.
    void setFormArgs(const forms::FormArgs& args) override;
    // The id of the waybill saved (invalid when none was).
    QVariant formResult() const override;

    QComboBox* comKdgs = nullptr;
    QDateEdit* dateKd = nullptr;
    QLineEdit *tdh = nullptr, *tzl = nullptr, *tje = nullptr;
    QLineEdit *tjjr = nullptr, *tsrc = nullptr, *tdwmc = nullptr, *taddress = nullptr, *ttele = nullptr,
              *tmobile = nullptr, *tzip = nullptr;
    QLineEdit *tsjr = nullptr, *tdest = nullptr, *tdwmc2 = nullptr, *taddress2 = nullptr, *ttele2 = nullptr,
              *tmobile2 = nullptr, *tzip2 = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr, *btnPrin = nullptr, *btnKh = nullptr, *btnSjr = nullptr;
    QCheckBox* chkPrintSetup = nullptr;  // 显示打印设置
    forms::PickerPanel* receivers = nullptr;  // the recent receivers
    forms::PickerPanel* customers = nullptr;  // 选择客户作为收件人

    void FormActivate();
    // "保存(F5)": checks, saves and closes; false when refused.
    bool btnSaveClick();
    // "打印": with the required fields filled, saves and prints the waybill
    // this save wrote on its company's template, then closes.
    bool btnPrinClick();
    // The waybill being changed (0 while a new one is entered).
    qint64 waybillId() const { return m_id; }
    bool modifying() const { return m_id != 0; }

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }

private:
    void fillCompanies(const QString& select);
    void companyChosen();
    void showWaybill(const waybills::Waybill& w);
    waybills::Waybill waybill() const;
    bool save();
    QString m_mode;
    QString m_document;
    qint64 m_id = 0;
    qint64 m_saved = 0;
    bool m_loading = false;
};

extern TF_Kdddy* F_Kdddy;
extern TF_Kdddy_Sele* F_Kdddy_Sele;
