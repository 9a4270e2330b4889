// The picker and line editor of a borrow document. "增加借货商品"
// (TF_Khjhgl_Add) is the kit's goods picker over the goods stocked in the
// document's warehouse; each goods picked gets its quantity, batch, daily
// rent, deposit and account in "商品信息(商品借货)" (TF_Khjhgl_Sele) and waits
// in the operator's staging rows until "确定(F5)" copies them into the
// document (the entry, its number settled, or a pending borrow). The
// editor also changes a staged row or a line of the document.
#pragma once

#include "documents/goodspicker.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TF_Khjhgl_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Add(QWidget* parent = nullptr);
    void quickAdd() override;

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    Outcome deletePicked(qint64 id) override;
};

class TF_Khjhgl_Sele : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Sele(QWidget* parent = nullptr);

    // Opens the editor on the goods or line; true when something was written.
    bool edit(documents::DocTarget& target, documents::LineEditMode mode, qint64 lineId, const QString& goods);

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
           *colorname = nullptr, *gkc = nullptr, *gbz = nullptr;
    QLineEdit* tsl = nullptr;  // 数量
    QLineEdit* tzj = nullptr;  // 每天租金
    QLineEdit* tyj = nullptr;  // 借货押金
    QComboBox* comKmmc = nullptr;
    QLineEdit* tph = nullptr;  // 产品批号 (read-only)
    QLabel* batchKc = nullptr;
    QLabel* tyxq = nullptr;
    QLabel* tscrq = nullptr;
    ui::DataGrid* batchGrid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate();
    // The batch of the batch list's current row (none: no batch, quantity 0).
    void takeBatch();
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    void showBatchStock();
    documents::DocTarget m_target;
    documents::LineEditMode m_mode = documents::LineEditMode::AddStaged;
    qint64 m_lineId = 0;
    QString m_goods;
    bool m_written = false;
    bool m_opening = false;  // the batch list is being opened: its rows choose nothing
    db::Query m_batches;
};

extern TF_Khjhgl_Add* F_Khjhgl_Add;
extern TF_Khjhgl_Sele* F_Khjhgl_Sele;
