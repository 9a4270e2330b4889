// The recalculation of the stock ledger from a date ("重新计算结存数据").
#pragma once

#include "forms/tooldialog.h"

class QComboBox;
class QDateEdit;

class TF_Kccx_Js : public forms::ToolDialogBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget* parent = nullptr);
    QComboBox* comCk = nullptr;
    QDateEdit* tdate1 = nullptr;
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
};

extern TF_Kccx_Js* F_Kccx_Js;
