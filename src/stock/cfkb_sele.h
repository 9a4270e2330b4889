// The line editors of the split and bundle window: "商品信息(商品拆分)" edits a
// product a split brings in (its warehouse, cost, batch; the quantity follows
// the split), "商品信息(商品捆绑)" a part a bundle takes (its cost and quantity;
// the batch is chosen in the list of the warehouse's batches with stock, and
// the quantity may not exceed what that batch holds). One editor told by the
// kind; the opener hands the line and gets it back when confirmed.
#pragma once

#include "forms/batchfields.h"
#include "forms/queryform.h"
#include "services/stock/splitbundle.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class SplitBundleLineEditor : public forms::QueryFormBase {
    Q_OBJECT
public:
    // Edits `line` (goods and warehouse set; id 0 for a new one) of a
    // document dated `date`; true with *line as confirmed.
    bool edit(stock::SplitBundleLine* line, const QString& date);

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
           *colorname = nullptr, *gkc = nullptr, *gbz = nullptr, *gscjj = nullptr;
    ui::NumberEdit *tgpjjj = nullptr, *tsl = nullptr;
    QComboBox* comCk = nullptr;  // the split's warehouse
    // The split's product batch, entered; a bundle's part shows the batch
    // chosen in the list as it is stored (tph, tyxqText, tscrq).
    forms::BatchFields batch;
    QLineEdit *tph = nullptr, *tyxqText = nullptr, *tscrq = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    forms::QueryView* batches = nullptr;  // Q_Tkcpc

    void btnOKClick();
    // A batch row taken: its batch number, dates and stock.
    void setYpph();

protected:
    SplitBundleLineEditor(QWidget* parent, const QString& kind, const QString& name, const QString& title);
    void okPressed() override { btnOKClick(); }

private:
    void comCkChanged();
    void loadBatches();
    stock::SplitBundleLine current() const;

    QString m_kind;
    QString m_date;
    stock::SplitBundleLine m_line;
    int m_shelfLife = 0;
    bool m_loading = false;
};

class TF_Cfkb_Sele : public SplitBundleLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele(QWidget* parent = nullptr);
};
class TF_Cfkb_Sele2 : public SplitBundleLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele2(QWidget* parent = nullptr);
};
extern TF_Cfkb_Sele* F_Cfkb_Sele;
extern TF_Cfkb_Sele2* F_Cfkb_Sele2;

// The editor of the kind ("CF" or "KB"), created once.
SplitBundleLineEditor* SplitBundleEditorOf(const QString& kind);
