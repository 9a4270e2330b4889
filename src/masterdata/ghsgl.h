// The supplier list TF_Ghsgl ("供货商信息") and its criteria dialog
// TF_Ghsgl_Search ("供货商查找").
#pragma once

#include "masterdata/partylist.h"

class TF_Ghsgl : public PartyListForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget* parent = nullptr);

protected:
    // The grid's fields are named after columns of this result, so a column added in the
    // constructor needs a field of that name in jxc_ghsxx.
    QString baseStatement() const override { return QStringLiteral("select * from jxc_ghsxx"); }
    QString typeColumn() const override { return QStringLiteral("gt_name"); }
    void openAdd() override;
    void openModify() override;
    // The import form is named by text, so the compiler won't notice when its class is renamed.
    QString importForm() const override { return QStringLiteral("TF_Ghsgl_Import"); }
    std::optional<PartyCriteria> askCriteria() override;
};

class TF_Ghsgl_Search : public PartySearchForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Search(QWidget* parent = nullptr);
};

extern TF_Ghsgl* F_Ghsgl;
extern TF_Ghsgl_Search* F_Ghsgl_Search;
