// The operator list "操作员设置": the login accounts of both programs with
// their role and department, searched by name or code; add, modify, delete,
// export, and copying an operator to paste a new one like it.
#pragma once

#include "forms/listform.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

class TF_Admin : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    QLineEdit* tkey;
    QPushButton* btnSearch2;
    ui::DataGrid* cxGrid;
    QMenu* PopupMenu1;
    QAction* btnRAdd;
    QAction* btnRModi;
    QAction* btnRDel;
    QAction* btnRCopy;
    QAction* btnRPaste;

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExportClick() { exportList(QStringLiteral("操作员")); }
    void btnSearch2Click();
    void cxGridViewCellDblClick() { btn_ModiClick(); }
    // Right button: paste is offered only after a copy.
    void cxGridViewMouseUp() { btnRPaste->setEnabled(m_copyFlag); }
    void btnRAddClick() { btn_AddClick(); }
    void btnRModiClick() { btn_ModiClick(); }
    void btnRDelClick() { btn_DeleClick(); }
    void btnRCopyClick();
    void btnRPasteClick();

    bool copyFlag() const { return m_copyFlag; }

    // Reopens the list under the search key and puts the cursor on the
    // operator with that id when given.
    void openList(const QVariant& currentId = {}) { reopen(currentId); }

protected:
    void onActivate() override;

private:
    // The copy buffer.
    bool m_copyFlag = false;
    QString m_copyName;
    QString m_copyRole;
    QString m_copyPwd;
    QString m_copyZreoje;
    QString m_copyDept;
};

extern TF_Admin* F_Admin;
