// The examination and treatment items: TF_Mzjcxm ("门诊检查项目管理") lists,
// searches, adds, changes, deletes, imports and exports them; TF_Mzjcxm_Sele
// ("门诊检查项目设置") edits one; TF_Mzjcxm_Import ("门诊检查项目导入") reads
// them from a workbook. The rules are services/clinic/examitems.h.
#pragma once

#include "forms/editform.h"
#include "forms/importwizard.h"
#include "forms/listform.h"

namespace ui {
// A forward declaration is enough, as tdj below is only a pointer.
class NumberEdit;
}


// Hands no search text around: searchKeys() just reopens the list, and listSource() picks up what
// tkey holds at that moment.
class TF_Mzjcxm : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Mzjcxm(QWidget* parent = nullptr);
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;

    void searchKeys() { reopen(); }
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnImportClick();

protected:
    ListSource listSource() const override;
    void onActivate() override;
};

// One form for adding and changing; the mode decides whether the save carries id 0 or the key of
// the item being edited.
class TF_Mzjcxm_Sele : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Mzjcxm_Sele(QWidget* parent = nullptr);
    QLineEdit* tbh = nullptr;
    QLineEdit* tname = nullptr;
    ui::NumberEdit* tdj = nullptr;
    QLineEdit* tdw = nullptr;
    QLineEdit* tnote = nullptr;
    void btnOK2Click();

protected:
    void onLoaded() override;
    void okPressed() override { btnOK2Click(); }
};

// Supplies the two halves of the base form's import: stage() takes the sheet, while write() takes
// none and relies on what was staged.
class TF_Mzjcxm_Import : public forms::StagedImportForm {
    Q_OBJECT
public:
    explicit TF_Mzjcxm_Import(QWidget* parent = nullptr);

protected:
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult write(const imports::Progress& progress) override;
};

extern TF_Mzjcxm* F_Mzjcxm;
extern TF_Mzjcxm_Sele* F_Mzjcxm_Sele;
extern TF_Mzjcxm_Import* F_Mzjcxm_Import;
