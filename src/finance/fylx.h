// The types of expenses and income (jxc_fylx): TF_Fylx ("类型") lists the
// types of one kind, given by its opener (FormArgs mode "0" expense, "1"
// income), on the lookup-list kit; TF_Fylx_Sele ("类型设置") adds and changes
// one with its remark. Names are unique across both kinds; "费用" and "收入"
// are built in (never deleted or renamed); a type used by a document is not
// deleted, and a rename reaches the documents that carry the old name. The
// type chosen with "确定" is handed back to the opener.
#pragma once

#include "forms/lookuplist.h"

class TF_Fylx : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Fylx(QWidget* parent = nullptr);
};

class TF_Fylx_Sele : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Fylx_Sele(QWidget* parent = nullptr);
};

extern TF_Fylx* F_Fylx;
// The type list's description.
const LookupSpec& ExpenseTypeSpec();
