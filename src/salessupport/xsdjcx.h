// The sales document query "销售退货查询": audited sales and customer
// returns in the kit's views (documents, goods summary, lines), with the
// date basis (document or audit date), the document filter (all, sales
// "xs", returns "xt", documents with money still owed "qk") and the advanced
// criteria (warehouse, operator, goods class; cleared at every opening) of
// the sales criteria dialog; its own commands: the whole return of a sale,
// the receipt against a document, the contract and the express waybill of a
// document.
//
// Opened by the customer return window ({"xsth"}), "整单退货" hands the chosen
// sale back as the form's result and closes; opened from the menu it opens
// the return window on the sale ({"zdth", sale}).
#pragma once

#include "documents/docquery.h"
#include "forms/formregistry.h"

class QComboBox;
class QMenu;
class QRadioButton;
namespace forms {
class PickerPanel;
}
namespace ui {
class SeriesChart;
}

class TF_Xsdjcx : public documents::LedgerQueryForm {
    Q_OBJECT
public:
    explicit TF_Xsdjcx(QWidget* parent = nullptr);

    // "高级查询": the sales criteria dialog; confirmed, its period and
    // customer text replace the window's and its warehouse, operator and
    // class become the advanced criteria, and the query runs.
    void btn_ChaZhaoClick();
    // "整单退货": the current sale returned as a whole.
    void btn_ZdthClick();
    // "销售收款" / "单据收款(&Y)": the receipt form of finance for a document
    // with money still owed either way.
    void btn_FukuanClick();
    // "查看合同(&Z)": the current document's contract.
    void btnRHtClick();
    // "打快递单": the waybill dialog for the current document.
    void btnKddClick();

    QPushButton* btn_ChaZhao = nullptr;
    QPushButton* btn_Zdth = nullptr;
    QPushButton* btn_Fukuan = nullptr;
    QPushButton* btnKdd = nullptr;
    QMenu* documentMenu = nullptr;  // the document grid's right-click menu

    // The chart view "日销售统计图": what it shows ("销售总金额", "销售总数量",
    // "销售总毛利"), bars or a line, and the goods charted alone.
    ui::SeriesChart* chart = nullptr;
    QComboBox* comShow = nullptr;
    QRadioButton* rBar = nullptr;
    QRadioButton* rLine = nullptr;
    QLineEdit* tGoods = nullptr;
    QPushButton* btnGoods = nullptr;
    forms::PickerPanel* goodsPicker = nullptr;
    // Charts the sales of one goods per sale date over the period.
    void chartGoods(const QString& goods, const QString& name);

protected:
    QStringList documentHeaders() const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource detailPrintStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;
    void chartSearch() override;

private:
    // The kind's side of the goods ledger.
    static const Ledger& ledger();
    // Columns and commands shown by the settings and the operator's rights.
    void applyColumnRules();
    static Views makeViews();
    void buildChartPage();
    // Draws the rows read last with the value and style chosen.
    void drawChart();
    struct ChartRow {
        QString day;
        double qty = 0, amount = 0, profit = 0;
    };
    QVector<ChartRow> m_chartRows;
};

extern TF_Xsdjcx* F_Xsdjcx;
