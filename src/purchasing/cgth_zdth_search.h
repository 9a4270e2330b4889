// The advanced criteria of the purchase query ("高级查询"): supplier text,
// period, warehouse, operator and goods class. The dialog queries nothing;
// confirmed, it hands its criteria back to the query that opened it.
// Its supplier box has a drop-down list of its own,
// TF_Cgth_Zdth_Search_GhsSele, which writes the chosen supplier's name
// into the box (the name only: the query searches by text).
#pragma once

#include "masterdata/supplierpicker.h"
#include "platform/ui/basedialog.h"

#include <QString>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace masterdata {
class GoodsClassBox;
}

class TF_Cgth_Zdth_Search_GhsSele : public masterdata::SupplierPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search_GhsSele(QWidget* parent = nullptr);
};

class TF_Cgth_Zdth_Search : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search(QWidget* parent = nullptr);

    struct Criteria {
        QString from;         // "yyyy-MM-dd"
        QString to;
        QString supplier;     // trimmed supplier text, "" for any
        QString warehouse;    // a warehouse code, "" for every one
        QString operatorName; // "" for every operator
        QString classCode;    // goods class code prefix, "" for every class
    };
    // Shows the dialog (created once, reset as it opens); the criteria
    // when "查询(F5)" confirmed it.
    static std::optional<Criteria> Ask();
    Criteria criteria() const;
    // The supplier list under the supplier box.
    void btnGhsClick();

    QLineEdit* tghs = nullptr;
    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // The dialog's start state (tests call it directly; showing it runs it).
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { accept(); }
};

extern TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search;
extern TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele;
