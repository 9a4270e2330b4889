// The advanced criteria of the purchase query ("高级查询") on the kit's
// criteria dialog, with the supplier as its party. Its supplier list,
// TF_Cgth_Zdth_Search_GhsSele, writes the chosen supplier's name into the box.
#pragma once

#include "documents/partycriteria.h"
#include "masterdata/supplierpicker.h"

#include <QString>
#include <optional>

class QLineEdit;

class TF_Cgth_Zdth_Search_GhsSele : public masterdata::SupplierPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search_GhsSele(QWidget* parent = nullptr);
};

class TF_Cgth_Zdth_Search : public documents::PartyCriteriaDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search(QWidget* parent = nullptr);

    struct Criteria {
        QString from;          // "yyyy-MM-dd"
        QString to;
        QString supplier;  // trimmed supplier text, "" for any
        QString warehouse;     // a warehouse code, "" for every one
        QString operatorName;  // "" for every operator
        QString classCode;     // goods class code prefix, "" for every class
    };
    // Shows the dialog (created once, reset as it opens); the criteria
    // when "查询(F5)" confirmed it.
    static std::optional<Criteria> Ask();
    Criteria criteria() const;
    // The supplier list under the supplier box.
    void btnGhsClick();

    QLineEdit* tghs = nullptr;

protected:
    std::optional<QString> pickParty() override;
};

extern TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search;
extern TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele;
