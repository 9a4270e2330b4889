// The role list "角色管理": the roles of jxc_role with add, modify and
// delete. Only the administrator role works here; the built-in role
// "100001" can be neither changed nor deleted, nor can a role in use.
#pragma once

#include "forms/listform.h"

class TF_Role : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    ui::DataGrid* cxGrid;

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void cxGridViewCellDblClick() { btn_ModiClick(); }
};

extern TF_Role* F_Role;
