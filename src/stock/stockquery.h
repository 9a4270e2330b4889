// The query pages of the transfer and loss/overflow windows ("库存调拨查询",
// "报损/报溢查询"): audited documents in the kit's three views inside the
// window, with the advanced criteria dialogs TF_Kcdb_Cx (out-warehouse,
// in-warehouse, handler) and TF_Bsby_Cx (warehouse, handler, stocktake
// losses only). The un-audit of the current document is the kit's, under the
// kind's un-audit right.
#pragma once

#include "documents/docquery.h"
#include "masterdata/boxdialog.h"

#include <functional>

class QCheckBox;
class QComboBox;

namespace stockdocs {

// A query page living inside a stock document window (the kit's embedding):
// its exit closes the window and F5 saves the window's entry.
class StockQueryPage : public documents::DocumentQueryForm {
    Q_OBJECT
public:
    QPushButton* btnAdvanced = nullptr;  // 高级查询

protected:
    StockQueryPage(QWidget* parent, const QString& objectName, const QString& title, const Views& views,
                   std::function<void()> exit, std::function<void()> save);
    // The advanced criteria asked; true when confirmed (then searched).
    virtual bool askAdvanced() = 0;
};

class TransferQueryPage : public StockQueryPage {
    Q_OBJECT
public:
    TransferQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save);
    QString outWarehouse, inWarehouse, handler;  // "" for all

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;
    bool askAdvanced() override;

private:
    static Views makeViews();
    QString filters(const Criteria& c, QVariantList& p) const;
};

class LossQueryPage : public StockQueryPage {
    Q_OBJECT
public:
    LossQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save);
    QComboBox* comKind = nullptr;  // 商品报损 / 商品报溢
    QString warehouse, handler;    // "" for all
    bool stocktakeOnly = false;
    bool overflow() const;

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;
    bool askAdvanced() override;

private:
    static Views makeViews();
    // Words the captions and print titles naming the kind for the kind chosen.
    void applyKind();
    QString filters(const Criteria& c, QVariantList& p, bool headerNote) const;
};

}  // namespace stockdocs

// "库存调拨高级查询": out-warehouse, in-warehouse and handler, each with its
// all-entry ("-1") unless the operator is bound to warehouses.
class TF_Kcdb_Cx : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget* parent = nullptr);
    QComboBox* comOut = nullptr;
    QComboBox* comIn = nullptr;
    QComboBox* comUser = nullptr;
    void FormActivate();
};
// "库存报损查询" / "库存报溢查询": warehouse, handler and the stocktake option.
class TF_Bsby_Cx : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(QWidget* parent = nullptr);
    QComboBox* comCk = nullptr;
    QComboBox* comUser = nullptr;
    QCheckBox* chkPd = nullptr;
    void FormActivate(bool overflow);
};
extern TF_Kcdb_Cx* F_Kcdb_Cx;
extern TF_Bsby_Cx* F_Bsby_Cx;
