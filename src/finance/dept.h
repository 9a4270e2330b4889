// The departments (jxc_dept): TF_Dept ("部门管理") is their lookup list
// (forms/lookuplist.h), which also hands the department under its cursor
// back to the editor that opened it ("确定"); TF_Dept_Sele ("部门信息") adds
// and renames one. The built-in department "100001" and departments that
// expense and income documents use cannot be deleted; a rename carries the
// new name into the stock-ledger rows that name the department as partner.
#pragma once

#include "forms/lookuplist.h"

class TF_Dept : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr);
};

class TF_Dept_Sele : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Dept_Sele(QWidget* parent = nullptr);
};

extern TF_Dept* F_Dept;
// The department list's description.
const LookupSpec& DepartmentSpec();
