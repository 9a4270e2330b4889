// The stock query's search dialog ("查找"): the warehouse, the goods'
// supplier and a comparison of the current stock with a number, the
// operator taken from a fixed list and the number bound.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Kccx_Cx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Cx(QWidget* parent = nullptr);

    QComboBox* comCk = nullptr;
    QLineEdit* tGhs = nullptr;
    QPushButton* btnGhs = nullptr;
    QComboBox* comKc = nullptr;
    ui::NumberEdit* tkc = nullptr;  // the number the stock is compared with
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    struct Criteria {
        QString warehouse;   // "-1": every warehouse
        QString supplier;    // "": any
        QString compareOp;   // "": none
        double compareQty = 0;
    };
    // Shows the dialog (created once); the criteria when confirmed.
    static std::optional<Criteria> Ask(QWidget* parent);
    Criteria criteria() const;

protected:
    void showEvent(QShowEvent* e) override;
    // The number is read as typed; what is no figure is refused, the dialog
    // stays open.
    void okPressed() override;

private:
    QString m_supplier;
};

extern TF_Kccx_Cx* F_Kccx_Cx;
