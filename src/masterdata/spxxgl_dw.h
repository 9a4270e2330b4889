// The goods dialogs' child-row editors: an auxiliary unit ("辅助单位设置")
// and an extra barcode ("一品多码设置"), each on the staged rows of new goods
// or the rows of a goods item being modified (goods::ChildTarget), adding a
// row or changing the row with the id they are opened with.
#pragma once

#include "forms/editform.h"
#include "masterdata/goodschildren.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Spxxgl_Dw : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dw(QWidget* parent = nullptr);

    QComboBox* comDw = nullptr;
    ui::NumberEdit* tzhxs = nullptr;
    QLineEdit* ttm = nullptr;
    ui::NumberEdit* tjj = nullptr;
    ui::NumberEdit* tsj = nullptr;
    ui::NumberEdit* tsj1 = nullptr;
    ui::NumberEdit* tsj2 = nullptr;
    ui::NumberEdit* tsj3 = nullptr;
    ui::NumberEdit* tsj4 = nullptr;
    ui::NumberEdit* tsj5 = nullptr;
    ui::NumberEdit* tlsj = nullptr;

    // Opens the dialog on a new unit (id 0) or the unit row `id` of the
    // target. With `proposal` (the goods dialog's prices, new goods only),
    // every change of the factor proposes the prices times the factor.
    int openUnit(const goods::ChildTarget& target, int id,
                 const std::optional<goods::UnitValues>& proposal = std::nullopt);
    // The unit list behind the placeholder entry; the unit chosen there is selected.
    void chooseUnitFromList();

protected:
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override;

private:
    void proposePrices();
    goods::UnitValues shown() const;
    QWidget* m_levelPrices = nullptr;
    QWidget* m_retailPrice = nullptr;
    goods::ChildTarget m_target;
    int m_id = 0;
    std::optional<goods::UnitValues> m_proposal;
};

class TF_Spxxgl_Tm : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tm(QWidget* parent = nullptr);

    QLineEdit* ttm = nullptr;
    QLineEdit* tbz = nullptr;

    // Opens the dialog on a new extra barcode (id 0) or the row `id` of the target.
    int openBarcode(const goods::ChildTarget& target, int id);

protected:
    void onLoaded() override;
    void okPressed() override;

private:
    goods::ChildTarget m_target;
    int m_id = 0;
};

extern TF_Spxxgl_Dw* F_Spxxgl_Dw;
extern TF_Spxxgl_Tm* F_Spxxgl_Tm;
