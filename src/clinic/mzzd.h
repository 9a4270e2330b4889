// The doctor's work list TF_Mzzd ("诊断管理"): the tab "待诊断信息" is the
// waiting queue (visits waiting or being diagnosed, by visit time) from
// which "诊断" opens a visit in TF_Mzzd_Zd; the tab "诊断信息查询" is the
// history of saved diagnoses with each visit's lines, the prescription and
// case-record prints and the patient's record.
#pragma once

#include "forms/queryform.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

class TF_Mzzd : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Mzzd(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- the queue
    Period period1;
    QComboBox* comYs1 = nullptr;
    QLineEdit* tkey1 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    forms::QueryView* queue = nullptr;
    QPushButton* btn_Zd = nullptr;
    QPushButton* btn_Export1 = nullptr;
    QPushButton* btn_Exit1 = nullptr;
    // ---- the history
    Period period2;
    QComboBox* comYs2 = nullptr;
    QLineEdit* tkey2 = nullptr;
    QPushButton* btnSearch2 = nullptr;
    forms::QueryView* history = nullptr;
    QWidget* pnlLines = nullptr;
    QLabel* lCaption = nullptr;
    forms::QueryView* lines = nullptr;
    QPushButton* btn_Prin2 = nullptr;
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Export2 = nullptr;
    QPushButton* btn_Exit2 = nullptr;

    void btnSearch1Click();
    void btnSearch2Click();
    // "诊断": the current queue row's visit in the diagnosis form.
    void btn_ZdClick();
    // The lines of the current history row and their caption.
    void setMzcxList();
    void prinMzcfd();
    void btn_Prin3Click();
    void btn_ModiClick();

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;
};

extern TF_Mzzd* F_Mzzd;
