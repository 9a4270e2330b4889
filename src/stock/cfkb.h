// "商品拆分捆绑": the split (CF) and bundle (KB) window. Two entry wizards
// (goods and quantity, the lines, then the preview of the stock effect and
// the save), the pending documents of each kind (lines changed, audited,
// deleted) and the audited ones (narrowed by TF_Cfkb_Cx, un-audited). The
// two kinds are one page description told by the kind; every write goes
// through services/stock/splitbundle.h and the poster's audits.
#pragma once

#include "forms/batchfields.h"
#include "forms/queryform.h"
#include "services/stock/splitbundle.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;

namespace ui {
class NumberEdit;
}
namespace forms {
class PickerPanel;
}

class TF_Cfkb : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Cfkb(QWidget* parent = nullptr);

    // One entry wizard.
    struct Entry {
        QString kind;
        QStackedWidget* stack = nullptr;
        QLabel* no = nullptr;  // gldjh / gldjhkb
        QDateEdit* date = nullptr;
        QComboBox* warehouse = nullptr;
        QLineEdit* goodsEdit = nullptr;  // tspcf / tspkb
        ui::NumberEdit* qty = nullptr;   // tslcf / tslkb
        QLabel *name = nullptr, *spec = nullptr, *unit = nullptr, *maker = nullptr, *stock = nullptr, *cost = nullptr,
               *total = nullptr;
        // The split's batch as the chooser gave it (shown, kept as stored);
        // the batch the bundle product gets (entered).
        QLineEdit *batch = nullptr, *expiry = nullptr, *production = nullptr;
        forms::BatchFields productBatch;
        QComboBox* handler = nullptr;
        QLineEdit* note = nullptr;
        forms::QueryView *lines = nullptr, *preview = nullptr;
        QPushButton *add = nullptr, *modi = nullptr, *del = nullptr, *print = nullptr, *next = nullptr, *prev = nullptr,
                    *ok = nullptr;
        forms::PickerPanel* picker = nullptr;
        QString goods;
        double factor = 0;
        int shelfLife = 0;
        bool init = false;
    };
    // One list of saved documents: pending or audited.
    struct ListPage {
        QString kind;
        bool audited = false;
        QLineEdit* key = nullptr;
        Period period;
        forms::QueryView *list = nullptr, *lines = nullptr;
        QPushButton *addLine = nullptr, *modiLine = nullptr, *delLine = nullptr, *unaudit = nullptr, *print = nullptr,
                    *redate = nullptr, *auditAllButton = nullptr;
        QString cxWarehouse, cxHandler;
        QGroupBox* linesBox = nullptr;
    };
    QTabWidget* cxPage = nullptr;
    Entry split, bundle;
    ListPage pendingSplit, pendingBundle, querySplit, queryBundle;

    // ---- the entry
    void initEntry(Entry& e);
    void takeGoods(Entry& e);   // the picker's row chosen
    void setCandidates(Entry& e);
    void btnGoodsSeleClick(Entry& e);
    void qtyChanged(Entry& e);
    void warehouseChanged(Entry& e);
    void dateLeft(Entry& e);
    void btnAddClick(Entry& e);
    void btnModiClick(Entry& e);
    void btnDelClick(Entry& e);
    void btnNextClick(Entry& e);
    void btnPrevClick(Entry& e);
    void btnOkClick(Entry& e);
    // "预览单据(&Z)": the document being entered on its template, with the entry's values.
    void entryPreview(Entry& e);
    stock::SplitBundleEntry entryOf(const Entry& e) const;

    // ---- the lists
    void search(ListPage& p);
    void auditOne(ListPage& p);
    void auditAll(ListPage& p);
    void deleteDocument(ListPage& p);
    void addLine(ListPage& p);
    void modiLine(ListPage& p);
    void delLine(ListPage& p);
    void unauditDocument(ListPage& p);
    void advanced(ListPage& p);
    void viewDocument(ListPage& p);
    void changeDate(ListPage& p);
    void printList(ListPage& p);

protected:
    void onActivate() override;
    void okPressed() override;

private:
    void buildEntry(Entry& e, QWidget* page);
    void buildList(ListPage& p, QWidget* page);
    void setButtons(Entry& e);
    Entry& currentEntry();
    ListPage* currentList();
};

extern TF_Cfkb* F_Cfkb;
