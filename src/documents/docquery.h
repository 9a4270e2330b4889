// The query page of the document kit: a kind's audited documents over a
// period in three views, "单据表" (the documents, and under them the lines
// of the current one), "汇总表" (the goods, and under them the current
// goods' lines) and "明细表" (every line), with the period presets, a
// search text, the order, F2, a look at a document, the un-audit of the
// current document and of every listed one, the print of every listed
// document in one run, and the printing and export of what the current view
// shows (the built list of the view's columns, or a report file for the
// line detail).
//
// A document query form derives from DocumentQueryForm, gives the five
// grids their columns (Views) and each view its statement for the criteria
// (the hooks below, every value bound), and adds what is truly its own
// (payments, whole returns, advanced criteria) to its toolbars.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"

class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
namespace report {
class Report;
}

namespace documents {

struct DocumentKind;

class DocumentQueryForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    // Chart: a page the kind draws itself (Views::chartCaption).
    enum class View { Documents, Summary, Detail, Chart };

    // What the statements are asked with: the period ("yyyy-MM-dd", both
    // ends included), the cleaned search text, the order of the dates.
    struct Criteria {
        QString from;
        QString to;
        QString search;
        bool descending = true;
    };

    View view() const;
    // Chooses the view and runs its query.
    void setView(View v);
    Criteria criteria() const;

    // Runs the current view's query ("查询(F2)").
    void btnSearchClick();
    // The number of the current document of the view ("" without one).
    QString currentDocument() const;
    // Previews the current document ("查看单据"); nothing while the button
    // is disabled.
    void btnChakanClick();
    // Un-audits the current document after its questions; only on "单据表".
    void btn_UnChkClick();
    // Un-audits every listed document after one question, passing over those
    // that refuse or would need a question, and tells how many of how many
    // were taken back ("全部取消"); only on "单据表". Returns that number.
    int btn_UnChkAllClick();
    // Prints every listed document straight to the printer, in the list's
    // order, after one question ("连续打印"); only on "单据表", nothing
    // while the button is disabled. Returns how many were printed.
    int btn_LxdyClick();
    void btn_PrinClick();
    // Exports the current view's grid; on the two-grid views the menu of
    // btn_Export chooses the grid (exportGrid).
    void btn_ExportClick();
    void exportGrid(forms::QueryView* v);
    QMenu* exportMenu = nullptr;

    // Makes the form a page of another window: it is shown inside it,
    // "退出" and Esc run `exit` (the window's own closing) and F5 runs
    // `save` (the window's save, when it has one).
    void embed(std::function<void()> exit, std::function<void()> save = {});
    void reject() override;

    Period period;
    QLineEdit* tkey = nullptr;
    QComboBox* comOrder = nullptr;  // 倒序 / 顺序
    QRadioButton* rDjb = nullptr;   // 单据表
    QRadioButton* rHzb = nullptr;   // 汇总表
    QRadioButton* rMxb = nullptr;   // 明细表
    QRadioButton* rChart = nullptr; // the kind's chart (Views::chartCaption), hidden without one
    QPushButton* btnSearch = nullptr;
    QPushButton* btnChakan = nullptr;
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_UnChkAll = nullptr;
    QPushButton* btn_Lxdy = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QLabel* lblDocument = nullptr;  // "单据详细信息：" and the current document
    QLabel* lblGoods = nullptr;     // "单据详细信息：" and the current goods

    forms::QueryView* documents = nullptr;
    forms::QueryView* documentLines = nullptr;
    forms::QueryView* summary = nullptr;
    forms::QueryView* summaryLines = nullptr;
    forms::QueryView* detail = nullptr;

protected:
    // The grids' columns and the fields the form reads from their rows.
    struct Views {
        QVector<Column> documents;
        QVector<Column> documentLines;
        QVector<Column> summary;
        QVector<Column> summaryLines;
        QVector<Column> detail;
        QString numberField = QStringLiteral("djh");      // a document's number (documents and detail rows)
        QString partyField = QStringLiteral("ghs_name");  // shown after it above the lines
        QString goodsField = QStringLiteral("g_sn");      // a goods' code (summary rows)
        QString goodsName = QStringLiteral("g_name");
        // Titles of the printed views, and the columns printed ("": those shown).
        QString documentsTitle;
        QString summaryTitle;
        QString detailTitle;
        QStringList documentsPrint;
        QStringList documentsPrintCaptions;  // beside documentsPrint; "" keeps the grid's
        QString documentsPrintCount = QStringLiteral("记录数：");  // before the printed count
        // A line printed once under the document table (template text:
        // "合计：[SUM(<frxDBDataset1.\"yfje\">)]元"), its values in the display
        // format of the column `documentsPrintSummaryFormatOf`.
        QString documentsPrintSummary;
        QString documentsPrintSummaryFormatOf;
        QStringList summaryPrint;
        QStringList summaryPrintCaptions;    // beside summaryPrint
        // The line detail's printed columns and their captions, as above.
        QStringList detailPrint;
        QStringList detailPrintCaptions;
        // A report file (in the report folder) the line detail is printed on
        // instead, given the period as date1 and date2, the company and the
        // rows of detailPrintStatement as the data set `detailDataset`.
        QString detailTemplate;
        QString detailDataset;
        // The same for the document table (its rows those of the view).
        QString documentsTemplate;
        QString documentsDataset;
        // With captions, "导出" on "单据表" and "汇总表" offers the upper or
        // the lower grid in a menu (the captions of its two entries).
        QString documentsExport;
        QString documentLinesExport;
        QString summaryExport;
        QString summaryLinesExport;
        // The captions of the period and of the search text (its hint
        // "回车键开始查询" only under the plain "查询："), and the heading of
        // the lower lists, followed by the current document or goods.
        QString periodCaption = QStringLiteral("查询日期：");
        QString keyCaption = QStringLiteral("查询：");
        QString linesHeading = QStringLiteral("单据详细信息：");
        // Where the goods and line views search other fields than the
        // documents view, their caption of the search text and the heading
        // of the goods' lines ("": as above).
        QString keyCaptionGoods;
        QString summaryLinesHeading;
        // The period shown when the form opens.
        ui::PeriodPreset startPeriod = ui::PeriodPreset::ThisMonth;
        // Kinds without a goods summary or an un-audit of every listed
        // document leave them out.
        bool withSummary = true;
        bool withUnauditAll = true;
        // Kinds without the print of every listed document ("连续打印") or
        // the choice of the dates' order (newest first) leave them out.
        bool withContinuousPrint = true;
        bool withOrderChoice = true;
        // The dates' order kept from one opening to the next (else newest
        // first at every opening).
        bool keepOrder = false;
        // Said when "取消审核" or "全部取消" is pressed on another view than
        // "单据表".
        QString unauditOnDocumentsOnly = QStringLiteral("取消审核只能在单据表进行！");
        QString unauditAllOnDocumentsOnly = QStringLiteral("取消审核只能在单据表进行！");
        // A fourth view the kind draws itself (a chart over the period): the
        // caption of its radio button; "" for none. On it there is no
        // current document, and print and export do nothing.
        QString chartCaption;
        // The view choice at the start of the row under the toolbar instead
        // of beside the search text (a long search caption needs the room).
        bool viewChoiceBelow = false;
    };
    DocumentQueryForm(QWidget* parent, const QString& objectName, const QString& title, const Views& views);

    // The statements of the views.
    virtual forms::QuerySource documentsStatement(const Criteria& c) const = 0;
    virtual forms::QuerySource documentLinesStatement(const QString& docNo) const = 0;
    virtual forms::QuerySource summaryStatement(const Criteria& c) const = 0;
    virtual forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const = 0;
    virtual forms::QuerySource detailStatement(const Criteria& c) const = 0;
    // The rows the detail's report file is given (by default the view's).
    virtual forms::QuerySource detailPrintStatement(const Criteria& c) const { return detailStatement(c); }
    // Variables of the kind's own on a view's report file (besides the
    // company's and the period's date1 and date2).
    virtual void listPrintVariables(report::Report& r) const { Q_UNUSED(r) }
    // The kind of a listed document, for its preview (nullptr: none).
    virtual const DocumentKind* kindOf(const QString& docNo) const = 0;
    // The chart view's page (empty, for the kind to fill) and its search.
    QWidget* chartPage() const { return m_chartPage; }
    virtual void chartSearch() {}

    // The toolbar row (the kit's buttons and the exit), and the row under it
    // the kind's own controls go to (empty, and so unseen, without them).
    QHBoxLayout* toolbarRow() const { return m_tools; }
    // The texts and printed columns, for a form whose titles and captions
    // follow a choice of its own (the grids are built from the columns once).
    Views& views() { return m_views; }
    QHBoxLayout* kindRow() const { return m_kindRow; }
    // The warehouse choice and the goods key in front of the toolbar (the
    // goods key, with its caption, only on the goods and line views); a new
    // warehouse or goods key searches again.
    struct WarehouseAndGoodsKey {
        QComboBox* warehouse = nullptr;
        QLineEdit* goodsKey = nullptr;
    };
    WarehouseAndGoodsKey addWarehouseAndGoodsKey(const QString& warehouseCaption);
    // As the form is shown: every warehouse to choose from (all first), no
    // keys, the goods key and its caption hidden.
    void resetWarehouseAndGoodsKey(QComboBox* warehouse, QLineEdit* goodsKey);
    // " and (...)": the goods (g) whose code, name or quick code holds the
    // goods key's text, each value bound; empty without a key.
    QString goodsKeyFilter(QLineEdit* goodsKey, QVariantList& p) const;
    // Un-audits the listed document `no` (the current row of "单据表") after
    // its questions; true when it was taken back. By default the engine's
    // un-audit by the number's kind.
    virtual bool unauditDocument(const QString& no);
    // As the form is shown: "单据表" chosen, the start period, the query run.
    void onActivate() override;
    void okPressed() override;
    // The lower lists of "单据表" and "汇总表" of a query window: 245 pixels
    // while the window is at most 650 high, else half of (height - 260);
    // their grids 36 less. A page inside a document window is left as laid out.
    void resizeEvent(QResizeEvent* e) override;

    // Both ends of the period included, whatever time a date text carries.
    static QString dayEnd(const QString& to);
    // More than 92 days (or an open end).
    static bool longPeriod(const Criteria& c);
    // " and col in (...)": with operators bound to warehouses, the rows of
    // their warehouses only; empty otherwise.
    static QString scopeCondition(const QString& col, QVariantList& p);
    // " and (col1 like ? escape '\' or ...)" for a non-empty search text.
    static QString searchCondition(const QStringList& cols, const QString& text, QVariantList& p);
    // Shows or hides the view's columns of these fields (those it has).
    static void showColumns(forms::QueryView* v, const QStringList& fields, bool on);

private:
    // A view's rows printed on a report file of the report folder.
    void printOnTemplate(const QString& file, const QString& dataset, const forms::QuerySource& rows, const Criteria& c);
    void refreshDocumentLines();
    void refreshSummaryLines();
    void showKeyCaption();
    Views m_views;
    QLabel* m_keyLabel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_chartPage = nullptr;
    QHBoxLayout* m_tools = nullptr;
    QHBoxLayout* m_kindRow = nullptr;
    bool m_switching = false;
    bool m_embedded = false;
    std::function<void()> m_exit;
    std::function<void()> m_save;
};

// A document query over a kind whose documents post to the goods ledger
// under two flags: the document filter "数据过滤" (all, either flag,
// documents with money owed "qk"), the date basis (document or audit date)
// and the advanced criteria, and the statements of the views made from the
// kind's `Ledger`. The kind gives the selects of its audited headers, lays
// out `btnFilter` and `comDateField` on its own row and adds its commands.
class LedgerQueryForm : public DocumentQueryForm, public forms::FormWithArgs {
    Q_OBJECT
public:
    // The kind's side of the goods ledger (jxc_goodslist l): its party and
    // flags and the columns searched and selected; the statements are the
    // same for every kind.
    struct Ledger {
        QStringList flags;           // the two ledger flags, e.g. {"cj", "ct"}
        QString partyJoin;           // the party joined to l: " left join jxc_ghsxx p on p.ghs_sn=l.ghs_sn"
        QStringList summarySearch;   // the columns the search text is looked for in (goods summary)
        QStringList lineSearch;      // the same for the line lists
        // Selected after "l.*" by the line lists: l, the party, w.ck_name, gc.gc_name.
        QString lineColumns;
        // The document list: the columns selected after "d.*" (the party,
        // u.u_name, w.ck_name), the party joined to d, the searched columns.
        QString documentColumns;
        QString documentPartyJoin;
        QStringList documentSearch;
    };
    // The advanced criteria of a ledger kind: a warehouse code ("" every
    // one), an operator, a goods class code prefix.
    struct Advanced {
        QString warehouse;
        QString operatorName;
        QString classPrefix;
    };
    // What the statements are asked with besides the criteria: the document
    // filter ("" all, one of the flags, "qk" documents with money owed), the
    // audit date instead of the document date, the advanced criteria.
    struct Filter {
        QString kind;
        bool byAuditDate = false;
        Advanced advanced;
    };
    // The document filter: "" all, one of the flags, "qk".
    QString docKind() const { return m_kind; }
    void setDocKind(const QString& kind);  // and runs the query

    // The advanced criteria, in force until the next advanced search; a
    // warehouse "-1" is every one.
    void setAdvanced(const Advanced& a);  // and runs the query
    const Advanced& advanced() const { return m_adv; }

    QComboBox* comDateField = nullptr;  // 开单日期 / 审核日期; a new choice searches again
    QPushButton* btnFilter = nullptr;   // 数据过滤, with its menu

    // Opened by the kind's return window (args mode `returnMode`), the
    // document chosen for a whole return is handed back as the result
    // (handBack) and the window closes.
    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override;

protected:
    // flagCaptions: the filter menu's entries of the two flags.
    LedgerQueryForm(QWidget* parent, const QString& objectName, const QString& title, const Views& views,
                    const Ledger& ledger, const QStringList& flagCaptions, const QString& returnMode);
    void done(int r) override;
    // Opened by the return window: `no` becomes the result and the window
    // closes; true then, false otherwise.
    bool handBack(const QString& no);
    // The selects of the audited headers the document filter in force asks for.
    virtual QStringList documentHeaders() const = 0;
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    bool byAuditDate() const;
    // The document filter, the date basis and the advanced criteria in force.
    Filter filter() const;
    // The document list's colours: the type of a document returned as a
    // whole (its field `returnedField` "1", its type `returnableType`) red,
    // amounts settled later (hkje) blue, amounts owing (wfje) red.
    void colorDocuments(const QString& returnedField, const QString& returnableType);
    QString m_kind;
    Advanced m_adv;

private:
    // "date>=? and date<=?" over the period, its values added to p.
    static QString periodCondition(const QString& date, const Criteria& c, QVariantList& p);
    // " and a.ck_sn=? and a.a_name=?" for the advanced warehouse and
    // operator that are given, on the rows of alias a.
    QString warehouseAndOperator(const QString& alias, QVariantList& p) const;
    // The ledger conditions (flags, period on the chosen date, search,
    // advanced criteria, warehouse scope); summarySearch: those of the goods
    // summary (its own searched columns; over a long period "+" keeps the
    // planner off the date index).
    QString ledgerWhere(const Criteria& c, QVariantList& p, bool summarySearch) const;
    // The ledger rows under `first` (its values in `p`) and the conditions,
    // in the order of the date.
    forms::QuerySource ledgerLines(const Criteria& c, const QString& first, QVariantList p) const;
    const Ledger m_ledger;
    const QString m_numberField;
    const QString m_returnMode;
    bool m_forReturn = false;
    QString m_chosen;
};

}  // namespace documents
