// The warehouse register: the list TF_Ckgl ("仓库管理"), the dialogs
// TF_Ckgl_Add / TF_Ckgl_Modi ("增加仓库" / "修改仓库") with the operators
// working there ticked in a tree, and the criteria dialog TF_Ckgl_Search
// ("仓库查找"), which keeps its last inputs. Saving and deleting go through
// the staff services (services/masterdata/staff.h): a warehouse that still holds stock
// is refused.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "masterdata/boxdialog.h"

#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;

namespace masterdata {
class CheckTree;
}

struct WarehouseCriteria {
    QString name, head, telephone, address;
    bool empty() const { return name.isEmpty() && head.isEmpty() && telephone.isEmpty() && address.isEmpty(); }
};

class TF_Ckgl : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // "查询(F2)": the warehouses whose name, quick code, person in charge,
    // telephone or address holds the text; the criteria go.
    void searchKeys();
    // The criteria dialog's search: every filled criterion holds, newest
    // first.
    void filterData(const WarehouseCriteria& c);
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnFindClick();
    void btnAllClick();

protected:
    ListSource listSource() const override;
    void onActivate() override;

private:
    WarehouseCriteria m_criteria;
};

class WarehouseEditor : public EditFormBase {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkPos = nullptr;
    masterdata::CheckTree* chkTree = nullptr;

protected:
    WarehouseEditor(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle);
    void onActivate() override;
    void okPressed() override;
};

class TF_Ckgl_Add : public WarehouseEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(QWidget* parent = nullptr);
};

class TF_Ckgl_Modi : public WarehouseEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(QWidget* parent = nullptr);
};

class TF_Ckgl_Search : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    // The criteria when confirmed; the boxes keep what was typed.
    std::optional<WarehouseCriteria> ask();
};

extern TF_Ckgl* F_Ckgl;
extern TF_Ckgl_Add* F_Ckgl_Add;
extern TF_Ckgl_Modi* F_Ckgl_Modi;
extern TF_Ckgl_Search* F_Ckgl_Search;
