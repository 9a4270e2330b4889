// The goods register "商品信息管理": the class tree on the left, the goods
// of the chosen class on the right, narrowed in SQL by the class, the search
// text and the disabled switch; adding, modifying, copying, deleting and
// disabling goods; the bulk tools; price tags, the printed list and the
// export; the picture of a clicked row.
#pragma once

#include "forms/listform.h"

namespace db {
class BackgroundRead;
}

class GoodsClassTree;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

class TF_Spxxgl : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget* parent = nullptr);

    // Toolbar.
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnImportFzdw = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lblKey = nullptr;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkJy = nullptr;   // "显示禁用商品"
    QCheckBox* chkPic = nullptr;  // "单击显示图片"
    QLabel* imgPic = nullptr;     // the floating picture box
    // The class side.
    QLineEdit* tname = nullptr;
    QPushButton* btnFindClass = nullptr;
    GoodsClassTree* tvClass = nullptr;
    QAction* btnClassMove = nullptr;
    // The list's menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuDisable = nullptr;
    QAction* mnuDisableClass = nullptr;

    // The list narrowed to one class (by tree click) or to a search text.
    QString classFilter() const { return m_classCode; }
    QString searchFilter() const { return m_search; }
    QString listSearchText() const override;
    // The stock shown in the footer of the stock column (waited for when
    // it is still being read).
    QString stockFooter();

    // Handlers (the tests call them).
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnExportClick() {
        stockFooter();  // the exported footer holds the stock total
        exportList(QStringLiteral("商品信息"));
    }
    void btnImportClick();
    void btnImportFzdwClick();
    void btnPrintClick();
    void classClicked(int key);
    // The search of the key box: at once with "Enter starts the search"
    // (cs_hcj) off, on Enter with it on.
    void searchGoods();
    void findClass();
    void copyGoods();
    void pasteGoods();
    void changeClass();
    void batchDelete();
    void setMinimumStock();
    void toggleDisabled(bool disabled);
    void batchToggleDisabled();
    void changeQuickCode();
    void showClassGoods();
    void disableClass(bool disabled);
    void defineWholesalePrices();
    void setPresetPriceAsCost(bool on);
    void printPriceTags(bool all);
    void moveClass();
    void showRowPicture(int row);

protected:
    ListSource listSource() const override;
    void reopenList() override;
    void onActivate() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QVector<int> selectedIds() const;
    QVector<int> selectedRows() const;
    void updateFooter();
    void updateMenu();
    void afterDisabling();
    QString m_classCode;   // the tree's filter
    QString m_search;      // the key box's filter
    QString m_nodeCode;    // the code of the current tree node (footer)
    QVariant m_copyId;
    // The stock total, read beside the window: a newer list drops it.
    db::BackgroundRead* m_footerRead = nullptr;
};

extern TF_Spxxgl* F_Spxxgl;
