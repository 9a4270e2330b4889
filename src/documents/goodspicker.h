// The goods picker of the document kit: goods to buy or return listed on
// the left ("商品清单" every goods of the list, "商品列表" the goods of the class
// chosen in the class tree), the lines picked so far on the right (the
// operator's staging rows of jxc_tempspxf2, every one of them shown, a
// free line of discount 0 included, so what is copied is what the user
// saw). Picking opens the kind's line editor on a staging row; "确定(F5)"
// copies the staging rows into the document (the entry, its number settled
// first, or a pending document) and closes.
//
// Lists of 100,000 goods are read in pages; the search box and a click on
// a column caption hand a bound condition and a checked column to the list's
// query (never spliced into its statement).
//
// A kind's picker is a GoodsPicker with its family description
// (PickerFamily): caption, columns searched, which goods are listed, and
// the few behaviours in which the kinds differ (quick add, the duplicate question,
// editing in the picked list, "添加新商品").
#pragma once

#include "documents/dockind.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"

#include <QStringList>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;
class QVBoxLayout;
class GoodsClassTreeModel;

namespace ui {
class DataGrid;
}

namespace documents {

struct PickerFamily {
    QString caption;           // "增加商品(采购进货)"
    QStringList searchColumns;  // g_name, g_jm, g_sn, g_sptm, gg_name, g_jc, color_name
    // Supplier history: lines and headers whose audited documents the
    // "当前供货商" box lists (jxc_jhsp / jxc_jhd on j_sn).
    QString historyLines = QStringLiteral("jxc_jhsp");
    QString historyHeader = QStringLiteral("jxc_jhd");
    QString historyNumber = QStringLiteral("j_sn");
    QString historyStatus = QStringLiteral("j_status");
    bool quickAdd = true;           // double click adds at once with cs_tmzdsc
    bool askDuplicate = true;       // "该商品已添加，需要重复添加吗？"
    bool refuseDuplicate = false;   // "该商品已添加，不能重复添加，..." (one line per goods)
    bool editPicked = true;         // price, quantity, price with tax, discount in the picked list
    bool newGoods = true;           // "添加新商品"
    bool returnList = false;        // goods in stock of the warehouse (returns)
    bool filterBoxes = true;        // the warehouse and supplier boxes over the lists
    bool pickedMenu = true;         // the picked list's popup (modify, delete, delete all)
    // The instruction over the lists and the search box's caption; empty:
    // the goods pickers' own.
    QString instruction;
    QString searchCaption;
    QString searchPlaceholder;  // the search box's hint
    // The hint of "加入所选商品"; empty: the purchase documents' own.
    QString addHint;
    // "确定(F5)" with nothing picked closes without copying (pick() answers
    // false); otherwise the copy runs (an entry's number is settled).
    bool closeWhenNothingPicked = false;
    // The picked list's width on a screen up to 1300 pixels wide (half the
    // width less 100 on a wider one); 0: the lists share the width 3:2.
    int pickedWidth = 0;
    // A picker whose lists are not the goods (the goods receipt lists
    // purchase-receipt lines) gives its lists' and picked list's columns;
    // empty: the goods' columns and the priced staging rows.
    Columns listColumns;
    Columns pickedColumns;
    // The texts under the first column in the footers of "商品清单" and
    // "商品列表"; empty: the goods lists' own ("合计：" and "合计数量",
    // "合计数量" on both for a return), none over a kind's own columns.
    QString listTotal;
    QString classTotal;
    // The field unique in the goods lists (each goods listed once): their
    // searched columns are then held in memory and each keystroke matched
    // there. Empty: the goods code when the lists show the goods' own
    // columns, else none.
    QString listKey;
    // The captions of the two boxes over the lists ("只显示所选仓库的商品信息",
    // "只显示当前供货商的商品信息" when empty) and the question asked when the
    // picker closes with picked lines ("当前单据还未保存，是否保存？" when empty).
    QString warehouseBoxCaption;
    QString partyBoxCaption;
    QString closeQuestion;
    // The line editor of a picked goods and of a picked line; empty: the kind's.
    std::function<bool(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods)> editLine = {};
    // Delete takes a picked line only while the picked list has the focus
    // (never from the lists picked from).
    bool deleteInPickedOnly = false;
};

// A picker of a warehouse's batches rather than goods (the stocktake, the
// compliance records): no duplicate question (the picker refuses a batch
// picked twice itself), no editing in the picked list, no new goods, no
// warehouse or supplier boxes; "确定(F5)" with nothing picked just closes;
// Delete only in the picked list. The caller adds its lists, search and texts.
PickerFamily BatchPickerFamily(const QString& caption);

class GoodsPicker : public ui::BaseDialog {
    Q_OBJECT
public:
    GoodsPicker(QWidget* parent, const DocumentKind& kind, const PickerFamily& family, const QString& objectName);

    // Picks for the document; true when lines were copied into it. The
    // entry's number comes back in target.number.
    bool pick(DocTarget& target);

    QLineEdit* tSearch = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;  // 商品清单
    ui::DataGrid* cxGrid2 = nullptr;  // 商品列表
    ui::DataGrid* cxGrid3 = nullptr;  // picked
    QTreeView* classTree = nullptr;
    QCheckBox* chkCk = nullptr;   // 只显示所选仓库的商品信息
    QCheckBox* chkGhs = nullptr;  // 只显示当前供货商的商品信息
    QPushButton* btnSele = nullptr;   // 加入所选商品
    QPushButton* btnModi = nullptr;   // 修改(F9)
    QPushButton* btnDele = nullptr;   // 删除(Del)
    QPushButton* btnOK = nullptr;     // 确定(F5)
    QPushButton* btnCancel = nullptr; // 取消(Esc)
    QPushButton* btnNew = nullptr;    // 添加新商品

    db::Query* goodsList() { return &m_goods; }
    db::Query* classList() { return &m_classGoods; }
    db::Query* picked() { return &m_picked; }
    const DocTarget& target() const { return m_target; }

    void FormActivate();
    void loadGoods();
    void search();
    // Pick the focused goods of the active page (F8, Enter, double click).
    virtual void btnSeleClick();
    virtual void quickAdd();
    void btnModiClick();
    void btnDeleClick();
    void deleteAll();
    // Copy and close.
    void btnOKClick();
    void setPickedValue(const QString& field, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // What a picker of other lists than the goods gives of its own: the
    // lists' statement (the class code when the class page is shown), the
    // picked list's statement, the copy into the document (true when
    // copied, the entry's number settled in the target), and what follows
    // every reopening of the picked list.
    virtual QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const;
    virtual QString pickedStatement(QVariantList& params) const;
    virtual bool copyPicked(DocTarget& target);
    virtual void pickedReopened() {}
    // What a family sets up of its own at every showing, before the list is
    // read (boxes, column rights).
    virtual void activated() {}
    // The goods of the current row of the list shown, once the duplicate
    // question (when the family asks it) is answered Yes; "" otherwise.
    QString goodsToAdd();
    // Opens the family's (or the kind's) line editor on the picker's document.
    bool editPickedLine(LineEditMode mode, qint64 lineId, const QString& goods);
    // The picked line's editor ("修改(F9)"; the kind's line editor on the
    // staging row) and its deletion (the staging row of jxc_tempspxf2).
    virtual void editPicked(qint64 id, const QString& goods);
    virtual Outcome deletePicked(qint64 id);
    ui::DataGrid* activeGrid() const;
    db::Query* activeQuery();
    // The focused row of the list shown (false when there is none).
    bool moveToFocusedRow();
    void openPicked(qint64 focusId = 0);
    DocTarget& pickTarget() { return m_target; }
    // Lines were written into the document without the copy (pick() answers true).
    void markCopied() { m_copied = true; }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    // The row of the filter boxes over the lists (a picker's own filters go there).
    QHBoxLayout* filterRow() const { return m_filters; }
    // The column of the picked side: its caption "所选商品", the picked list
    // and the button row; a picker adds its own fields to it (the party and
    // note of a batch the picker saves itself).
    QVBoxLayout* pickedSide() const { return m_pickedSide; }

private:
    bool copy();

    const DocumentKind& m_kind;
    PickerFamily m_family;
    DocTarget m_target;
    QHBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_filters = nullptr;
    QVBoxLayout* m_pickedSide = nullptr;
    QSplitter* m_split = nullptr;
    db::Query m_goods;
    db::Query m_classGoods;
    db::Query m_picked;
    bool m_copied = false;
    GoodsClassTreeModel* m_classes = nullptr;
};

}  // namespace documents
