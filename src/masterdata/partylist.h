// The customer and supplier lists are one design over two tables: a search
// strip, the buttons "增加" ... "导出", the grid, its right-click menu with
// the disable toggle and the quick code, the criteria dialog and the
// quick-code dialog. PartyListForm is that design; TF_Khgl and TF_Ghsgl
// give their table, columns and dialogs.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "masterdata/boxdialog.h"
#include "services/masterdata/partners.h"

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

// The six criteria of the criteria dialog (all that are filled must hold).
struct PartyCriteria {
    QString name, contact, telephone, address, type, zone;
    bool empty() const;
};

class PartyListForm : public ListFormBase {
    Q_OBJECT
public:
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnExport = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* btnForbid = nullptr;

    PartyKind kind() const { return m_kind; }
    // The code of the current row ("" when the list is empty).
    QString currentCode() const;

    // Quick search ("查询(F2)", F2): the rows whose code, name, quick code,
    // contact, telephone or address contains the text; the criteria go.
    void searchKeys();
    // The criteria dialog's search: with every criterion empty, the search
    // box is emptied and the quick search runs.
    void filterData(const PartyCriteria& c);
    const PartyCriteria& criteria() const { return m_criteria; }

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnForbidClick(bool forbidden);
    void btnJmClick();
    void btnFindClick();
    void btnAllClick();
    void btnPrintClick();
    void btnExportClick();
    void btnImportClick();

protected:
    PartyListForm(QWidget* parent, PartyKind kind, const QString& objectName, const QString& title,
                  std::initializer_list<Column> columns);
    ListSource listSource() const override;
    void onActivate() override;

    // The statement of the list before scoping and criteria, its alias of
    // the party table ("" when none) and the party's level or type column.
    virtual QString baseStatement() const = 0;
    virtual QString tableAlias() const { return {}; }
    virtual QString typeColumn() const = 0;
    virtual void openAdd() = 0;
    virtual void openModify() = 0;
    virtual QString importForm() const = 0;
    // The criteria dialog of the list.
    virtual std::optional<PartyCriteria> askCriteria() = 0;

private:
    QString column(const QString& name) const;
    PartyKind m_kind;
    PartyCriteria m_criteria;
};

// The criteria dialog of the two lists ("客户查找" / "供货商查找"): name,
// contact, telephone, address, the level or type and the region.
class PartySearchForm : public masterdata::BoxDialog {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QComboBox* comType = nullptr;
    QComboBox* comZone = nullptr;

    // Shows the dialog with every box cleared; the criteria when confirmed.
    std::optional<PartyCriteria> ask();

protected:
    PartySearchForm(QWidget* parent, PartyKind kind, const QString& objectName, const QString& title);

private:
    PartyKind m_kind;
};

// The quick-code dialog both lists share ("修改简码").
class TF_Ghsgl_Jm : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);
    QLabel* lName = nullptr;
    QLineEdit* tjm = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the party's name and quick code; the code typed when saved.
    std::optional<QString> edit(const QString& name, const QString& quickCode);

protected:
    void okPressed() override;
};

extern TF_Ghsgl_Jm* F_Ghsgl_Jm;
