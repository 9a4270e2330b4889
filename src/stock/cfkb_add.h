// The pickers of the split and bundle window: "增加商品(拆分商品)" collects the
// products of a split, "增加商品(捆绑商品)" the parts of a bundle from one
// warehouse's stock. The goods are searched as the user types (any
// character); each chosen goods goes through the line editor (or, with
// cs_tmzdsc, straight in as the quick add proposes it) into the operator's
// staging rows, which "确定(F5)" copies into the document.
#pragma once

#include "forms/queryform.h"
#include "services/stock/splitbundle.h"

class QComboBox;
class QLineEdit;
namespace masterdata {
class GoodsClassBox;
}

class SplitBundlePicker : public forms::QueryFormBase {
    Q_OBJECT
public:
    // What the picker adds to: the entry (*entryNo, settled) or the pending
    // document `headerId`; the goods left out (split or bundle product); the
    // document's date; a split's factor and quantity and warehouse.
    struct Target {
        QString* entryNo = nullptr;
        qint64 headerId = 0;
        QString exclude, date, warehouse;
        double factor = 0, splitQty = 0;
    };
    // True when lines were copied into the document.
    bool pick(const Target& t);

    QLineEdit* tkey = nullptr;
    QComboBox* comCk = nullptr;  // the bundle's parts come from it
    masterdata::GoodsClassBox* tsplb = nullptr;  // the goods' class ("所有类别": every class)
    forms::QueryView *goods = nullptr, *staged = nullptr;
    QPushButton *btnSele = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

    void btnSeleClick();
    void AutoSelect();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();

protected:
    SplitBundlePicker(QWidget* parent, const QString& kind, const QString& name, const QString& title);
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString warehouse() const;
    // The line a goods row proposes: the quick add's or the editor's.
    bool propose(bool quick, stock::SplitBundleLine* l);
    void stage(const stock::SplitBundleLine& l);
    QString m_kind;
    Target m_target;
    bool m_copied = false;
};

class TF_Cfkb_Add : public SplitBundlePicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add(QWidget* parent = nullptr);
};
class TF_Cfkb_Add2 : public SplitBundlePicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add2(QWidget* parent = nullptr);
};
extern TF_Cfkb_Add* F_Cfkb_Add;
extern TF_Cfkb_Add2* F_Cfkb_Add2;

SplitBundlePicker* SplitBundlePickerOf(const QString& kind);
