// The advanced criteria of the sales document query ("高级查询",
// TF_Xsth_Search): customer text, period, warehouse, operator and goods
// class. The dialog queries nothing; confirmed, it hands its criteria back
// to the query that opened it (none when it was left). Its customer box has
// a list of its own, TF_Xsth_Search_KhSele, which writes the chosen
// customer's name into the box (the query searches by text).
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

class TF_Xsth_Search_KhSele : public masterdata::SupplierPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Search_KhSele(QWidget* parent = nullptr);
};

class TF_Xsth_Search : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Search(QWidget* parent = nullptr);

    struct Criteria {
        QString from;          // "yyyy-MM-dd"
        QString to;
        QString customer;      // trimmed customer text, "" for any
        QString warehouse;     // a warehouse code, "" for every one
        QString operatorName;  // "" for every operator
        QString classCode;     // goods class code, "" for every class
    };
    // Shows the dialog (created once, reset as it opens); the criteria
    // when "查询(F5)" confirmed it.
    static std::optional<Criteria> Ask();
    Criteria criteria() const;
    // The customer list under the customer box.
    void btnKhClick();

    QLineEdit* tkh = nullptr;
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

extern TF_Xsth_Search* F_Xsth_Search;
extern TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele;
