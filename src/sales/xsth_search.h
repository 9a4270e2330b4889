// The advanced criteria of the sales document query ("高级查询") on the
// kit's criteria dialog, with the customer as its party (none when it was
// left). Its customer list, TF_Xsth_Search_KhSele, writes the chosen
// customer's name into the box.
#pragma once

#include "documents/partycriteria.h"
#include "masterdata/supplierpicker.h"

#include <QString>
#include <optional>

class QLineEdit;

class TF_Xsth_Search_KhSele : public masterdata::SupplierPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Search_KhSele(QWidget* parent = nullptr);
};

class TF_Xsth_Search : public documents::PartyCriteriaDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Search(QWidget* parent = nullptr);

    struct Criteria {
        QString from;          // "yyyy-MM-dd"
        QString to;
        QString customer;  // trimmed customer text, "" for any
        QString warehouse;     // a warehouse code, "" for every one
        QString operatorName;  // "" for every operator
        QString classCode;     // goods class code prefix, "" for every class
    };
    // Shows the dialog (created once, reset as it opens); the criteria
    // when "查询(F5)" confirmed it.
    static std::optional<Criteria> Ask();
    Criteria criteria() const;
    // The customer list under the customer box.
    void btnKhClick();

    QLineEdit* tkh = nullptr;

protected:
    std::optional<QString> pickParty() override;
};

extern TF_Xsth_Search* F_Xsth_Search;
extern TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele;
