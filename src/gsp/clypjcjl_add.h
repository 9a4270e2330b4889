// The batch pickers of the two check books ("增加商品(质量异常品种)" for CL,
// "增加商品(近效期药品)" for JX): the kit's goods picker over the batches with
// stock of the record's warehouse ("商品清单" all of them, "商品列表" those of
// the class chosen in the tree), narrowed by the drug type "药品类型：", the
// batches staged so far on the right, and "保存(F5)" saving them as lines of
// the record (services/gsp/checkbooks.h). A batch is staged once.
#pragma once

#include "documents/goodspicker.h"
#include "services/gsp/checkbooks.h"

class QComboBox;

class CheckBatchPicker : public documents::GoodsPicker {
    Q_OBJECT
public:
    QComboBox* comGsp = nullptr;        // 药品类型
    QPushButton* btnAddAll = nullptr;   // 加入列表中的商品

    // Picks batches for the record with that id (its number and warehouse);
    // true when lines were saved into it.
    bool pickFor(qint64 headerId, const QString& number, const QString& warehouse);

    // The current batch through the line editor (F8, double click).
    void btnSeleClick() override;
    // The current batch as it stands (double click with cs_tmzdsc).
    void quickAdd() override;
    // Every batch the shown page lists, what the keyword hides included.
    void btnAddAllClick();

protected:
    CheckBatchPicker(QWidget* parent, const gsp::CheckBook& book, const QString& caption, const QString& objectName);
    void activated() override;
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    void editPicked(qint64 id, const QString& goods) override;
    Outcome deletePicked(qint64 id) override;

private:
    // The focused batch of the page shown; false when there is none or it is
    // staged already (told).
    bool focusedBatch(gsp::CheckedBatch* out);
    QString gspType() const;
    const gsp::CheckBook& m_book;
};

class TF_Clypjcjl_Add : public CheckBatchPicker {
    Q_OBJECT
public:
    explicit TF_Clypjcjl_Add(QWidget* parent = nullptr);
};

class TF_Jxqjcjl_Add : public CheckBatchPicker {
    Q_OBJECT
public:
    explicit TF_Jxqjcjl_Add(QWidget* parent = nullptr);
};

// The picker of a book.
CheckBatchPicker* CheckBatchPickerOf(const gsp::CheckBook& book);

extern TF_Clypjcjl_Add* F_Clypjcjl_Add;
extern TF_Jxqjcjl_Add* F_Jxqjcjl_Add;
