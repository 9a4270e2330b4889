// The stocktake's goods picker ("盘点商品添加"): the batches of the counted
// warehouse ("商品清单" all of them, "商品列表" those of the class chosen in
// the class tree), the batches picked so far with their counts (the
// operator's staging rows), and "确定(F5)" copying them into the stocktake,
// each batch its own line (services/stocktools/stocktake.h).
#pragma once

#include "documents/dockind.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "services/stocktools/stocktake.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;
class GoodsClassTreeModel;

namespace ui {
class DataGrid;
}

class TF_Kcpd_Add : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);

    // Picks batches for the stocktake (the entry, or a pending document by
    // its header id); true when lines were copied. The entry's settled
    // number comes back in target.number.
    static bool Pick(documents::DocTarget& target);
    bool pick(documents::DocTarget& target);

    QLineEdit* tSearch = nullptr;
    QLabel* lblSearch = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;  // 商品清单
    ui::DataGrid* cxGrid2 = nullptr;  // 商品列表
    ui::DataGrid* cxGrid3 = nullptr;  // 所选商品
    QTreeView* classTree = nullptr;
    QPushButton* btnSele = nullptr;    // 加入所选商品
    QPushButton* btnModi = nullptr;    // 修改(F9)
    QPushButton* btnDele = nullptr;    // 删除(Del)
    QPushButton* btnOK = nullptr;      // 确定(F5)
    QPushButton* btnCancel = nullptr;  // 取消(Esc)

    db::Query* batches() { return &m_batches; }
    db::Query* classBatches() { return &m_classBatches; }
    db::Query* picked() { return &m_picked; }

    void FormActivate();
    void loadBatches();
    void search();
    // The focused batch through the line editor (F8, menu, double click).
    void btnSeleClick();
    // The focused batch as booked (double click with cs_tmzdsc).
    void quickAdd();
    void btnModiClick();
    void btnDeleClick();
    void deleteAll();
    // Copies and closes; stays open with the refusal when the copy is refused.
    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ui::DataGrid* activeGrid() const;
    db::Query* activeQuery();
    // The focused batch of the list shown; false when there is none or it
    // is staged already (told).
    bool focusedBatch(stock::CountedBatch* out);
    void openPicked(qint64 focusId = 0);

    documents::DocTarget m_target;
    db::Query m_batches;
    db::Query m_classBatches;
    db::Query m_picked;
    bool m_copied = false;
    GoodsClassTreeModel* m_classes = nullptr;
    QSplitter* m_split = nullptr;
};

extern TF_Kcpd_Add* F_Kcpd_Add;
