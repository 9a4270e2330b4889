// The role list "角色管理": the roles of jxc_role with add, modify and
// delete. Only the administrator role works here; the built-in role
// "100001" can be neither changed nor deleted, nor can a role in use.
#pragma once

#include "platform/ui/basedialog.h"

#include <QPushButton>

namespace ui {
class DataGrid;
}

class TF_Role : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    ui::DataGrid* cxGrid;

    void FormActivate();
    void FormClose();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExitClick();
    void cxGridViewCellDblClick();
    // The footer under the code column: "记录数：" and the count.
    QString footerText() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override {}
    void addPressed() override { btn_AddClick(); }

private:
    bool m_denied = false;
};

extern TF_Role* F_Role;
