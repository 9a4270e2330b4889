// The express companies "快递公司管理" (jxc_kdgs) on the lookup list: add and
// rename through "快递公司设置" (a name is required and unique), delete after
// the question (the company's waybills stay, listed without its name), "确定"
// hands the chosen company back, and "表单设计" opens the report designer on
// the company's waybill template (a new empty one when the file is missing).
#pragma once

#include "forms/lookuplist.h"

namespace report {
class Report;
}

const LookupSpec& ExpressCompanySpec();

class TF_Kdgs : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Kdgs(QWidget* parent = nullptr);
    QPushButton* btnDesign = nullptr;
    // "表单设计": the designer on the current company's template.
    void btnDesignClick();
};

class TF_Kdgs_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Kdgs_Add(QWidget* parent = nullptr);
};

extern TF_Kdgs* F_Kdgs;

// Loads the waybill template of the company into the report; tells the
// user and answers false when the company's code cannot name a template or
// its file is missing or unreadable.
bool LoadWaybillTemplate(report::Report& r, const QString& companyCode);
