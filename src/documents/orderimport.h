// Audited orders taken into the entry of the document that carries them out
// (purchase orders into a receipt, sales orders into a sale): a query form
// over the audited orders of a period, not yet taken unless asked for
// ("显示已导入单据"), with a key over number and party (and, line by line,
// goods). "单据表" lists the orders with the current one's lines under it
// and takes the focused order whole; "明细表" lists the lines and takes the
// selected ones; either with the remaining or ("导入单据的原始数量") the
// ordered quantities. Opened with the entry as its argument (importInto);
// answers whether it wrote lines, with the entry's number settled.
//
// A kind's dialog gives its description (columns, statements' tables and
// columns, captions) and the writes (importWhole, importLines), keeping
// what they answer of the order's header.
#pragma once

#include "documents/dockind.h"
#include "forms/queryform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace documents {

class OrderImportForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    bool importInto(DocTarget& target);
    void setTarget(const DocTarget& target) { m_target = target; }
    const DocTarget& target() const { return m_target; }

    void btnSearchClick();
    // "确定": the focused order as a whole ("单据表") or the selected lines ("明细表").
    bool btnOkClick();
    void setDetailView(bool detail);

    QComboBox* comCk = nullptr;  // the warehouse, where the kind filters by it
    Period period;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkOriginal = nullptr;  // 导入单据的原始数量
    QCheckBox* chkImported = nullptr;  // 显示已导入单据
    QRadioButton* rDjb = nullptr;
    QRadioButton* rMxb = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExport = nullptr;
    QLabel* lblDetail = nullptr;
    forms::QueryView* orders = nullptr;
    forms::QueryView* orderLines = nullptr;
    forms::QueryView* lines = nullptr;

    struct Description {
        QString objectName, title;
        QString warehouseCaption;  // with one, the orders of the chosen warehouse ("" none)
        QString keyCaption;
        QString originalName, importedName;                // the check boxes' names
        const char *searchName = nullptr, *okName = nullptr, *exportName = nullptr, *exitName = nullptr;
        QString exportTitle;
        QString hint;  // a line under the toolbar ("" none)
        QVector<Column> orderColumns, orderLineColumns, lineColumns;
        // The caption over the current order's lines and the order's field after its number.
        QString detailCaption, detailField;
        bool okOnDoubleClick = false;  // a double-clicked order is taken
        // The orders' statement up to "where", its key columns and order.
        QString ordersSelect;
        QStringList ordersKey;
        QString ordersOrder;
        // The current order's lines (its number bound).
        QString orderLinesSql;
        // The lines' statement up to "where", its key columns and order.
        QString linesSelect;
        QStringList linesKey;
        QString linesOrder;
        // The order header's status, date and taken-over columns (alias h).
        QString status, date, taken;
        // The price columns shown with the price right, the discount with
        // it and cs_jhzk.
        std::function<bool()> mayViewPrices;
        QString orderAmount;
        QStringList linePrices;
        QString lineDiscount;
    };

protected:
    OrderImportForm(QWidget* parent, const Description& d);

    // The writes: the whole order `orderNo`, or the order lines `ids`, into
    // the entry (*entryNo settled), with the original quantities or the rest.
    virtual Outcome importWhole(const QString& orderNo, bool original, QString* entryNo, const QString& date) = 0;
    virtual Outcome importLines(const QVector<qint64>& ids, bool original, QString* entryNo, const QString& date) = 0;
    // After a write the dialog accepts: whether the order was taken whole.
    virtual void tookOrder(bool whole) { Q_UNUSED(whole) }
    // As the form is shown, before the search: the kind's own state cleared.
    virtual void resetImported() {}

    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The conditions both views share (audited, period, taken, warehouse).
    QString orderWhere(QVariantList& p) const;
    forms::QuerySource keyed(const QString& select, const QStringList& key, const QString& order) const;
    void applyColumnRules();
    Description m_d;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_lowerPanel = nullptr;
    DocTarget m_target;
    bool m_wrote = false;
    bool m_switching = false;
};

}  // namespace documents
