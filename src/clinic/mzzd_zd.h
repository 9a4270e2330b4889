// The doctor's screen of one visit: TF_Mzzd_Zd ("病情诊断"), opened with the
// registration number, records the vital signs, history, complaint, disease
// and advice, adds examination items (TF_Mzzd_Jc, whose ticks live in the
// open picker) and drug lines (the goods panel, then TF_Mzzd_Sele), and
// saves the diagnosis pending or confirmed. It answers "ok" after a save.
// The advice phrases come from a panel over the phrase list, the disease
// boxes from the clinic parameters. Every write is the services'
// (services/clinic/diagnosis.h).
#pragma once

#include "clinic/clinicparts.h"
#include "platform/db/db.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace forms {
class PickerPanel;
}
namespace ui {
class DataGrid;
}

class TF_Mzzd_Zd : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    explicit TF_Mzzd_Zd(QWidget* parent = nullptr);

    // The visit and its patient (empty while none is open).
    QString gldjh;
    QString hzsn;

    clinic_ui::InfoPanel* patient = nullptr;
    QLineEdit* tsg = nullptr;
    QLineEdit* ttz = nullptr;
    QLineEdit* txy = nullptr;
    QLineEdit* txt = nullptr;
    QComboBox* comJblx = nullptr;
    QComboBox* comJbmc = nullptr;
    QComboBox* comJbbz = nullptr;
    QPushButton* btnJblx = nullptr;
    QPushButton* btnJbmc = nullptr;
    QPushButton* btnJbbz = nullptr;
    QLineEdit* tjws = nullptr;
    QLineEdit* tzs = nullptr;
    QLineEdit* tfjsm = nullptr;
    QPlainTextEdit* tyz = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::DataGrid* cxGridJc = nullptr;
    QPushButton* btnAddJc = nullptr;
    QPushButton* btnDelJc = nullptr;
    QLineEdit* tgoods = nullptr;
    QPushButton* btnGoods = nullptr;
    QPushButton* btnDelSp = nullptr;
    QPushButton* btnModiSp = nullptr;
    ui::DataGrid* cxGridSp = nullptr;
    QPushButton* btnOK = nullptr;
    QCheckBox* chkQz = nullptr;
    forms::PickerPanel* pnlGoods = nullptr;
    forms::PickerPanel* pnlYz = nullptr;

    db::Query* itemLines() { return &m_items; }
    db::Query* drugLines() { return &m_drugs; }

    void FormActivate() override;
    // "保存(F5)".
    void btnOKClick();
    // "取消就诊(Esc)": the visit waits again and the form closes.
    void btnCancelClick();
    void btnAddJcClick();
    void btnDelJcClick();
    // The goods panel's pick: the drug dialog for a new line.
    void goodsPicked(const QString& goods);
    void btnModiSpClick();
    void btnDelSpClick();
    // The advice phrase appended as a new line of the advice box.
    void appendAdvice(const QString& phrase);
    // The phrase panel, shown by a click into the advice box.
    void showPhrases();

protected:
    void okPressed() override { btnOKClick(); }
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void openLines();
    db::Query m_items;
    db::Query m_drugs;
};

// The item picker ("门诊检查项目管理"), opened with the registration number:
// every item ticked in it, shown or hidden by its filter, becomes a line of
// the visit. It answers "ok" when it added lines.
class TF_Mzzd_Jc : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    explicit TF_Mzzd_Jc(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
    clinic_ui::TickList* list = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate() override;
    void btnOK2Click();

protected:
    void okPressed() override { btnOK2Click(); }
};

extern TF_Mzzd_Zd* F_Mzzd_Zd;
extern TF_Mzzd_Jc* F_Mzzd_Jc;
