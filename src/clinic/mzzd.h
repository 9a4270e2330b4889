// The doctor's work list TF_Mzzd ("诊断管理"): the tab "待诊断信息" is the
// waiting queue (visits waiting or being diagnosed, by visit time) from
// which "诊断" opens a visit in TF_Mzzd_Zd; the tab "诊断信息查询" is the
// history of saved diagnoses with each visit's lines, the prescription and
// case-record prints and the patient's record.
#pragma once

#include "clinic/clinicquery.h"

class TF_Mzzd : public ClinicQueryForm {
    Q_OBJECT
public:
    explicit TF_Mzzd(QWidget* parent = nullptr);

    // ---- the queue
    Period period1;
    QComboBox* comYs1 = nullptr;
    QLineEdit* tkey1 = nullptr;
    forms::QueryView* queue = nullptr;
    // ---- the history
    Period period2;
    QComboBox* comYs2 = nullptr;
    QLineEdit* tkey2 = nullptr;
    forms::QueryView* history = nullptr;
    QWidget* pnlLines = nullptr;
    QLabel* lCaption = nullptr;
    forms::QueryView* lines = nullptr;

    void btnSearch1Click();
    void btnSearch2Click();
    // "诊断": the current queue row's visit in the diagnosis form.
    void btn_ZdClick();
    void prinMzcfd();
    void btn_Prin3Click();
    void btn_ModiClick();

protected:
    void onActivate() override;
};

extern TF_Mzzd* F_Mzzd;
