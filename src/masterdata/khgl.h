// The customer list TF_Khgl ("客户信息") and its criteria dialog
// TF_Khgl_Search ("客户查找"). Customers of a level no longer in the level
// table are listed too (without a level name).
#pragma once

#include "masterdata/partylist.h"

class TF_Khgl : public PartyListForm {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget* parent = nullptr);

protected:
    QString baseStatement() const override;
    QString tableAlias() const override { return QStringLiteral("k"); }
    QString typeColumn() const override { return QStringLiteral("kt_name"); }
    void openAdd() override;
    void openModify() override;
    QString importForm() const override { return QStringLiteral("TF_Khgl_Import"); }
    std::optional<PartyCriteria> askCriteria() override;
};

class TF_Khgl_Search : public PartySearchForm {
    Q_OBJECT
public:
    explicit TF_Khgl_Search(QWidget* parent = nullptr);
};

extern TF_Khgl* F_Khgl;
extern TF_Khgl_Search* F_Khgl_Search;
