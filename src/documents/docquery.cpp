/*
 * Runs query windows over audited documents: one window stacks a document list with its lines,
 * goods totals with their lines, a detail list and a chart page. A search reads the input fields
 * through criteria(), opens the view shown, and that view's source builds its SQL; opening or
 * moving in an upper grid then refreshes the grid under it. LedgerQueryForm supplies the
 * statements over jxc_goodslist and the document headers, narrowed by m_kind and m_adv. SQL text
 * and its parameter list are built side by side, so conditions must be appended in the order of
 * their question marks. m_switching mutes handlers while code itself changes the controls.
 */
#include "documents/docquery.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "services/documents/docentry.h"
#include "documents/docprint.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/report/report.h"
#include "services/core/context.h"
#include "services/documents/printvars.h"
#include "services/posting/unaudit.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

// The current row's field of a view ("" without a row).
QString currentValue(forms::QueryView* v, const QString& field) {
    // Reading a field moves the query's cursor to the grid's current row. With no current row (-1)
    // the first row is read, so a filled view always gives a value from some row.
    if (!v->hasRows()) return {};
    const int row = v->grid()->currentRow();
    v->query()->moveTo(row < 0 ? 0 : row);
    return v->value(field);
}

// A page of the view stack: a grid, or a grid with a caption and a second
// grid under it.
QVBoxLayout* page(QStackedWidget* stack) {
    auto* w = new QWidget(stack);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(w);
    return v;
}

}  // namespace

DocumentQueryForm::DocumentQueryForm(QWidget* parent, const QString& objectName, const QString& title,
                                     const Views& views)
    : forms::QueryFormBase(parent, objectName, title, QSize(1000, 660)), m_views(views) {
    auto* row = new QHBoxLayout;
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    row->addWidget(new QLabel(views.periodCaption, this));
    row->addWidget(period.from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(period.to);
    row->addWidget(period.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearchClick(); });
    if (views.keyCaption == QLatin1String("查询：")) tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    QHBoxLayout* key = captioned(views.keyCaption, tkey);
    // The label is fetched back from the layout's first item, so captioned() must put a QLabel
    // there. showKeyCaption rewrites its text when the view changes.
    m_keyLabel = qobject_cast<QLabel*>(key->itemAt(0)->widget());
    m_keyLabel->setObjectName(QStringLiteral("lblKey"));
    row->addLayout(key, 1);
    comOrder = new QComboBox(this);
    comOrder->setObjectName(QStringLiteral("comOrder"));
    comOrder->addItems({QStringLiteral("倒序"), QStringLiteral("顺序")});
    QHBoxLayout* order = captioned(QStringLiteral("日期排列："), comOrder);
    row->addLayout(order);
    // The caption label is reached only through the layout, so the loop hides it together with the
    // box. The hidden box stays at its first entry, and criteria() then sorts descending.
    for (int i = 0; i < order->count(); ++i)
        if (QWidget* w = order->itemAt(i)->widget()) w->setVisible(views.withOrderChoice);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    // Checked before the toggled signals are connected below, so building the form starts no
    // search.
    rDjb->setChecked(true);
    rChart = new QRadioButton(views.chartCaption, this);
    rChart->setObjectName(QStringLiteral("rChart"));
    if (!views.viewChoiceBelow)
        for (QRadioButton* r : {rHzb, rMxb, rDjb, rChart}) row->addWidget(r);
    // Unwanted choices are hidden rather than left out, because view() and setView() use all four
    // buttons.
    rHzb->setVisible(views.withSummary);
    rChart->setVisible(!views.chartCaption.isEmpty());
    rootLayout()->addLayout(row);

    m_tools = addToolbar({{"btnSearch", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                          {"btnChakan", QStringLiteral("查看单据"), &btnChakan, [this] { btnChakanClick(); }},
                          {"btn_UnChk", QStringLiteral("取消审核"), &btn_UnChk, [this] { btn_UnChkClick(); }},
                          {"btn_UnChkAll", QStringLiteral("全部取消"), &btn_UnChkAll, [this] { btn_UnChkAllClick(); }},
                          {"btn_Lxdy", QStringLiteral("连续打印"), &btn_Lxdy, [this] { btn_LxdyClick(); }},
                          {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                          {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                          stretch(),
                          {"btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    m_kindRow = new QHBoxLayout;
    rootLayout()->addLayout(m_kindRow);
    if (views.viewChoiceBelow)
        for (QRadioButton* r : {rHzb, rMxb, rDjb, rChart}) m_kindRow->addWidget(r);
    btn_UnChkAll->setVisible(views.withUnauditAll);
    btn_Lxdy->setVisible(views.withContinuousPrint);
    m_stack = new QStackedWidget(this);
    rootLayout()->addWidget(m_stack, 1);
    // setView() uses the View value as the stack index, so the pages must be added in the order of
    // that enum: documents, summary, detail, chart.
    QVBoxLayout* d = page(m_stack);
    // front() must not be called on an empty list, so a view without columns passes an empty field
    // name; the other views do the same.
    documents = addView(d, d->parentWidget(), QStringLiteral("cxGrid1"), views.documents,
                        views.documents.isEmpty() ? QString() : views.documents.front().field);
    lblDocument = new QLabel(views.linesHeading, d->parentWidget());
    lblDocument->setObjectName(QStringLiteral("lblDocument"));
    d->addWidget(lblDocument);
    documentLines = addView(d, d->parentWidget(), QStringLiteral("cxGrid2"), views.documentLines,
                            views.documentLines.isEmpty() ? QString() : views.documentLines.front().field);
    QVBoxLayout* s = page(m_stack);
    summary = addView(s, s->parentWidget(), QStringLiteral("cxGrid3"), views.summary,
                      views.summary.isEmpty() ? QString() : views.summary.front().field);
    // A form without its own heading for the goods lines shares the documents' heading;
    // refreshSummaryLines makes the same choice.
    lblGoods = new QLabel(views.summaryLinesHeading.isEmpty() ? views.linesHeading : views.summaryLinesHeading,
                          s->parentWidget());
    lblGoods->setObjectName(QStringLiteral("lblGoods"));
    s->addWidget(lblGoods);
    summaryLines = addView(s, s->parentWidget(), QStringLiteral("cxGrid4"), views.summaryLines,
                           views.summaryLines.isEmpty() ? QString() : views.summaryLines.front().field);
    QVBoxLayout* m = page(m_stack);
    detail = addView(m, m->parentWidget(), QStringLiteral("cxGrid5"), views.detail,
                     views.detail.isEmpty() ? QString() : views.detail.front().field);
    m_chartPage = new QWidget(m_stack);
    m_chartPage->setObjectName(QStringLiteral("chartPage"));
    m_stack->addWidget(m_chartPage);

    // The sources are closures, so the dates, search text and sort order are read when a source
    // runs, not fixed at construction.
    documents->setSource([this] { return documentsStatement(criteria()); });
    documentLines->setSource([this] {
        const QString no = currentValue(documents, m_views.numberField);
        // Without a current document the statement yields no rows, which empties the lower grid
        // instead of leaving the lines of an earlier document there.
        return no.isEmpty() ? forms::QuerySource{QStringLiteral("select null where 0"), {}}
                            : documentLinesStatement(no);
    });
    summary->setSource([this] { return summaryStatement(criteria()); });
    summaryLines->setSource([this] {
        const QString goods = currentValue(summary, m_views.goodsField);
        return goods.isEmpty() ? forms::QuerySource{QStringLiteral("select null where 0"), {}}
                               : summaryLinesStatement(goods, criteria());
    });
    detail->setSource([this] { return detailStatement(criteria()); });

    // Both signals are needed: the row change follows the user through the list, and opened covers
    // a new result in which the current row number may be the same as before.
    connect(documents, &forms::QueryView::opened, this, [this] { refreshDocumentLines(); });
    connect(documents->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshDocumentLines(); });
    connect(summary, &forms::QueryView::opened, this, [this] { refreshSummaryLines(); });
    connect(summary->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshSummaryLines(); });
    for (forms::QueryView* v : {documents, detail})
        connect(v->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnChakanClick(); });
    for (QRadioButton* r : {rHzb, rMxb, rDjb, rChart})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // One switch toggles two buttons, the old one off and the new one on; only the one
            // going on acts. m_switching stops setView()'s own setChecked from calling setView()
            // again.
            if (on && !m_switching) setView(view());
        });
    // exportMenu is made only when documentsExport has a text; btn_ExportClick tests the pointer
    // and otherwise exports the upper grid directly.
    if (!views.documentsExport.isEmpty()) {
        // The menu's entries follow the view shown.
        exportMenu = new QMenu(this);
        exportMenu->setObjectName(QStringLiteral("exportMenu"));
        QAction* upper = exportMenu->addAction(QString());
        upper->setObjectName(QStringLiteral("mnuExportUpper"));
        QAction* lower = exportMenu->addAction(QString());
        lower->setObjectName(QStringLiteral("mnuExportLower"));
        connect(exportMenu, &QMenu::aboutToShow, this, [this, upper, lower] {
            const bool docs = view() == View::Documents;
            upper->setText(docs ? m_views.documentsExport : m_views.summaryExport);
            lower->setText(docs ? m_views.documentLinesExport : m_views.summaryLinesExport);
        });
        connect(upper, &QAction::triggered, this,
                [this] { exportGrid(view() == View::Documents ? documents : summary); });
        connect(lower, &QAction::triggered, this,
                [this] { exportGrid(view() == View::Documents ? documentLines : summaryLines); });
    }
    // Connected after the entries were added, since filling an empty combo box changes its index
    // and would run a search during construction.
    connect(comOrder, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching) btnSearchClick();
    });
    setF2Action([this] { btnSearchClick(); });
}

void DocumentQueryForm::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // An embedded form keeps the grid heights it has, because the window's height says nothing
    // about its own layout there.
    if (m_embedded) return;
    // The lower grids get a fixed height and the upper ones take the rest. A window 900 high gives
    // a panel of (900 - 260) / 2 = 320 and a grid of 284; one 650 high or less gives 245 and 209.
    const int panel = height() <= 650 ? 245 : (height() - 260) / 2;
    for (forms::QueryView* v : {documentLines, summaryLines}) v->grid()->setFixedHeight(panel - 36);
}

// The buttons are the only record of the view shown, so there is no second value to keep in step.
// With none of the other three checked it is the documents view.
DocumentQueryForm::View DocumentQueryForm::view() const {
    if (rHzb->isChecked()) return View::Summary;
    if (rMxb->isChecked()) return View::Detail;
    if (rChart->isChecked()) return View::Chart;
    return View::Documents;
}

// The button is checked with the handlers muted, then page, caption and current view follow, and
// the search comes last because it acts on whatever view() now answers. The chart has no grid, so
// it passes a null current view. Calling this for the view already shown still searches again.
void DocumentQueryForm::setView(View v) {
    m_switching = true;
    (v == View::Summary ? rHzb : v == View::Detail ? rMxb : v == View::Chart ? rChart : rDjb)->setChecked(true);
    m_switching = false;
    m_stack->setCurrentIndex(int(v));
    showKeyCaption();
    setCurrentView(v == View::Summary ? summary : v == View::Detail ? detail : v == View::Chart ? nullptr : documents);
    btnSearchClick();
}

DocumentQueryForm::Criteria DocumentQueryForm::criteria() const {
    Criteria c;
    c.from = period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.to = period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.search = searchText(tkey);
    // Only the second entry sorts ascending; an empty selection (-1) counts as descending.
    c.descending = comOrder->currentIndex() != 1;
    return c;
}

void DocumentQueryForm::onActivate() {
    // Resetting the order box would run a search of its own, so it is muted; setView() below then
    // searches with the fresh period and order. The search text is not touched here.
    m_switching = true;
    resetPeriod(period, m_views.startPeriod);
    if (!m_views.keepOrder) comOrder->setCurrentIndex(0);
    m_switching = false;
    setView(View::Documents);
}

// Opens only the view shown. The lower grids need no call here, since the opened signal of the
// document list and of the goods totals refreshes them.
void DocumentQueryForm::btnSearchClick() {
    switch (view()) {
    case View::Documents:
        documents->open();
        documents->grid()->setFocus();
        break;
    case View::Summary:
        summary->open();
        break;
    case View::Detail:
        detail->open();
        break;
    case View::Chart:
        chartSearch();
        break;
    }
}

// The heading becomes the fixed text, the number, two spaces and the party, or the fixed text
// alone without a document. Opening the lines makes their source read the current number again, so
// heading and lines describe the same row.
void DocumentQueryForm::refreshDocumentLines() {
    const QString no = currentValue(documents, m_views.numberField);
    lblDocument->setText(m_views.linesHeading + no +
                         (no.isEmpty() ? QString() : QStringLiteral("  ") + currentValue(documents, m_views.partyField)));
    documentLines->open();
}

void DocumentQueryForm::showKeyCaption() {
    // The documents view keeps the main caption; the other views use the goods caption when the
    // form has one.
    if (m_keyLabel)
        m_keyLabel->setText(view() == View::Documents || m_views.keyCaptionGoods.isEmpty() ? m_views.keyCaption
                                                                                           : m_views.keyCaptionGoods);
}

void DocumentQueryForm::refreshSummaryLines() {
    lblGoods->setText((m_views.summaryLinesHeading.isEmpty() ? m_views.linesHeading : m_views.summaryLinesHeading) +
                      currentValue(summary, m_views.goodsName));
    summaryLines->open();
}

QString DocumentQueryForm::currentDocument() const {
    switch (view()) {
    case View::Documents:
        return currentValue(documents, m_views.numberField);
    case View::Detail:
        return currentValue(detail, m_views.numberField);
    case View::Summary:
        // The goods totals carry no document of their own, so the number comes from the line
        // selected in the grid under them.
        return currentValue(summaryLines, m_views.numberField);
    case View::Chart:
        break;
    }
    return {};
}

void DocumentQueryForm::btnChakanClick() {
    // A kind may keep its documents from operators without a right (the
    // button disabled); a double click then does nothing either.
    if (!btnChakan->isEnabled()) return;
    const QString no = currentDocument();
    if (no.isEmpty()) return;
    // A number whose kind is not known opens nothing and shows no message.
    if (const DocumentKind* k = kindOf(no)) PrintDocument(*k, no, PrintOutput::Preview);
}

// The single un-audit goes through here, while btn_UnChkAllClick calls CheckUnaudit and
// UnauditDocument itself. A change made here therefore does not reach the batch.
bool DocumentQueryForm::unauditDocument(const QString& no) { return RunUnaudit(no); }

// Turns the window into a plain child widget whose exit and save are handed to the host. Qt hides
// a widget when its window flags change, so the host has to show it afterwards. Either callback
// may be empty, and its action then does nothing.
void DocumentQueryForm::embed(std::function<void()> exit, std::function<void()> save) {
    setWindowFlags(Qt::Widget);
    m_embedded = true;
    m_exit = std::move(exit);
    m_save = std::move(save);
}

void DocumentQueryForm::reject() {
    if (!m_embedded) {
        forms::QueryFormBase::reject();
        return;
    }
    // An embedded form does not close itself; leaving is up to the host's callback.
    if (m_exit) m_exit();
}

void DocumentQueryForm::okPressed() {
    if (m_embedded && m_save) m_save();
}

void DocumentQueryForm::btn_UnChkClick() {
    if (view() != View::Documents) {
        ui::Info(m_views.unauditOnDocumentsOnly);
        return;
    }
    const QString no = currentDocument();
    if (no.isEmpty()) return;
    // The row is taken before the list is reopened, because reopening may move the selection.
    const int row = documents->grid()->currentRow();
    if (unauditDocument(no)) {
        documents->open();
        // The selection stays at the same position, held within the shorter list: if row 4 of five
        // was un-audited and four rows remain, row 3 is selected. An empty list is left without a
        // selection.
        if (documents->hasRows()) documents->grid()->setCurrentRow(qMin(row, documents->query()->recordCount() - 1));
    }
}

int DocumentQueryForm::btn_UnChkAllClick() {
    if (view() != View::Documents) {
        ui::Info(m_views.unauditAllOnDocumentsOnly);
        return 0;
    }
    if (!documents->hasRows()) return 0;
    if (!ui::Ask(QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
                                "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
        return 0;
    // The numbers are copied out first, so the loop no longer depends on the query's cursor while
    // documents are being changed and the list gets reopened.
    QStringList numbers;
    db::Query* q = documents->query();
    for (q->first(); !q->eof(); q->next()) numbers << q->field(m_views.numberField).asString();
    int reversed = 0;
    for (const QString& no : numbers) {
        // A document that refuses, or would need a question answered (a
        // batch going short), is passed over: the user takes it back alone.
        const Checks c = CheckUnaudit(no, false);
        if (c.refused() || !c.questions.isEmpty()) continue;
        // Only reversals that succeed are counted. Of ten documents with two refused and one
        // raising a question, the closing message shows 10 and at most 7.
        if (UnauditDocument(no).ok()) ++reversed;
    }
    // The list is reopened once after the loop, so the grid shows the documents in their new state
    // before the message appears.
    documents->open();
    ui::Info(QStringLiteral("取消审核完成，共 %1 个单据，\r\n\r\n取消审核 %2 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n"
                            "请单独取消审核！")
                 .arg(numbers.size())
                 .arg(reversed));
    return reversed;
}

int DocumentQueryForm::btn_LxdyClick() {
    // The button's state is tested here too, so a call that does not come from the button obeys it
    // as well.
    if (!btn_Lxdy->isEnabled()) return 0;
    if (view() != View::Documents) {
        ui::Info(QStringLiteral("连续打印只能在“单据表”进行。"));
        return 0;
    }
    if (!documents->hasRows()) return 0;
    if (!ui::Ask(QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"))) return 0;
    QStringList numbers;
    db::Query* q = documents->query();
    for (q->first(); !q->eof(); q->next()) numbers << q->field(m_views.numberField).asString();
    // Runs of one kind in the list's order; the first failure ends the run.
    int printed = 0;
    // Neighbours of one kind go to PrintDocuments together, which loads their template once. Kinds
    // A, A, B, A make runs of 2, 1 and 1, so the list's order is kept. j starts one past i, so
    // every pass moves forward.
    for (int i = 0; i < numbers.size();) {
        const DocumentKind* kind = kindOf(numbers[i]);
        int j = i + 1;
        while (j < numbers.size() && kindOf(numbers[j]) == kind) ++j;
        const QStringList run = numbers.mid(i, j - i);
        const int n = kind ? PrintDocuments(*kind, run) : 0;
        printed += n;
        // A short count means a printing failure and ends everything. A run without a known kind
        // prints nothing either, but is passed over and the next run goes on.
        if (kind && n < run.size()) break;
        i = j;
    }
    return printed;
}

void DocumentQueryForm::printOnTemplate(const QString& file, const QString& dataset, const forms::QuerySource& rows,
                                        const Criteria& c) {
    // The rows are read by a query of their own, so the grid's cursor does not move. It is
    // declared before the report that points to it, and so outlives that report.
    db::Query q(MainDb());
    q.open(rows.sql, rows.params);
    report::Report r;
    r.loadFromFile(ReportTemplatePath(file));
    SetCompanyPrintVariables(r);
    r.setVariable(QStringLiteral("date1"), c.from);
    r.setVariable(QStringLiteral("date2"), c.to);
    listPrintVariables(r);
    r.setDataset(dataset, &q);
    r.showPreview(this);
}

void DocumentQueryForm::btn_PrinClick() {
    const Criteria c = criteria();
    const QStringList header{QStringLiteral("查询日期：") + c.from + QStringLiteral(" 至 ") + c.to};
    switch (view()) {
    case View::Documents:
        // A template takes precedence over the grid's own print, and with an empty list it prints
        // nothing. Without one, printView prints the grid, with a summary only when
        // documentsPrintSummary is set.
        if (!m_views.documentsTemplate.isEmpty()) {
            if (documents->hasRows())
                printOnTemplate(m_views.documentsTemplate, m_views.documentsDataset, documentsStatement(c), c);
        } else if (m_views.documentsPrintSummary.isEmpty()) {
            printView(documents, m_views.documentsTitle, header, m_views.documentsPrint, m_views.documentsPrintCaptions, {},
                      {}, {}, m_views.documentsPrintCount);
        } else {
            // Inside this branch c is a grid column and hides the criteria of the same name. The
            // summary borrows that column's display format, or gets an empty one when the grid
            // lacks the column.
            const ui::GridColumn* c = documents->grid()->column(m_views.documentsPrintSummaryFormatOf);
            printView(documents, m_views.documentsTitle, header, m_views.documentsPrint, m_views.documentsPrintCaptions,
                      {}, m_views.documentsPrintSummary, c ? c->displayFormat() : QString(), m_views.documentsPrintCount);
        }
        break;
    case View::Summary:
        printView(summary, m_views.summaryTitle, header, m_views.summaryPrint, m_views.summaryPrintCaptions);
        break;
    case View::Detail:
        if (m_views.detailTemplate.isEmpty()) {
            printView(detail, m_views.detailTitle, header, m_views.detailPrint, m_views.detailPrintCaptions);
            break;
        }
        // The template reads detailPrintStatement, not the grid's detailStatement, so the printed
        // rows can be chosen or ordered differently from those shown.
        if (detail->hasRows()) printOnTemplate(m_views.detailTemplate, m_views.detailDataset, detailPrintStatement(c), c);
        break;
    case View::Chart:
        break;
    }
}

void DocumentQueryForm::exportGrid(forms::QueryView* v) {
    // Named after the menu entry ("单据的详细信息(&Z)" gives "单据的详细信息").
    const QString entry = v == documents       ? m_views.documentsExport
                          : v == documentLines ? m_views.documentLinesExport
                          : v == summary       ? m_views.summaryExport
                                               : m_views.summaryLinesExport;
    // Cutting at the first bracket drops the shortcut mark; a caption without a bracket is used
    // whole.
    exportView(v, entry.section(QLatin1Char('('), 0, 0));
}

void DocumentQueryForm::btn_ExportClick() {
    if (view() == View::Chart) return;
    // The menu chooses between an upper and a lower grid, so the detail view, with one grid, skips
    // it. popup() returns at once, and the export runs later from the chosen entry's handler.
    if (exportMenu && view() != View::Detail) {
        exportMenu->popup(btn_Export->mapToGlobal(QPoint(0, btn_Export->height())));
        return;
    }
    switch (view()) {
    case View::Documents:
        exportView(documents, m_views.documentsTitle);
        break;
    case View::Summary:
        exportView(summary, m_views.summaryTitle);
        break;
    case View::Detail:
        exportView(detail, m_views.detailTitle);
        break;
    case View::Chart:
        break;
    }
}

// ---------------------------------------------------------------- warehouse and goods key

DocumentQueryForm::WarehouseAndGoodsKey DocumentQueryForm::addWarehouseAndGoodsKey(const QString& warehouseCaption) {
    WarehouseAndGoodsKey w;
    w.warehouse = new QComboBox(this);
    w.warehouse->setObjectName(QStringLiteral("comCk"));
    w.goodsKey = makeSearchField(QStringLiteral("tGoodsKey"), 32, [this] { btnSearchClick(); });
    w.goodsKey->setPlaceholderText(QStringLiteral("商品名称/编号/简码"));
    // The four widgets go in at positions 0 to 3, in front of the buttons already in the toolbar
    // row.
    QHBoxLayout* tools = toolbarRow();
    tools->insertWidget(0, new QLabel(warehouseCaption, this));
    tools->insertWidget(1, w.warehouse);
    auto* goodsCaption = new QLabel(QStringLiteral("商品名称/编号/简码："), this);
    // The buddy link is also how resetWarehouseAndGoodsKey finds this caption again, because the
    // returned struct does not carry it.
    goodsCaption->setBuddy(w.goodsKey);
    tools->insertWidget(2, goodsCaption);
    tools->insertWidget(3, w.goodsKey);
    connect(w.warehouse, &QComboBox::currentIndexChanged, this, [this] { btnSearchClick(); });
    QLineEdit* goodsKey = w.goodsKey;
    // The handler asks view() instead of using the signal's argument, as it runs for buttons going
    // off as well as on. rChart needs no connection: choosing it switches one of these three off.
    for (QRadioButton* r : {rDjb, rHzb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this, goodsKey, goodsCaption] {
            goodsKey->setVisible(view() != View::Documents);
            goodsCaption->setVisible(view() != View::Documents);
        });
    return w;
}

void DocumentQueryForm::resetWarehouseAndGoodsKey(QComboBox* warehouse, QLineEdit* goodsKey) {
    {
        // Filling the box changes its index, which would start a search. The blocker lives only in
        // this scope, so later choices by the user search again.
        const QSignalBlocker block(warehouse);
        forms::FillWarehouseChoice(warehouse, forms::WarehouseChoice::AllFirst);
    }
    tkey->clear();
    goodsKey->clear();
    // Hidden by hand because checking a button that is already checked emits no toggled signal. If
    // the documents view was the last one shown, the handler in addWarehouseAndGoodsKey would not
    // run.
    goodsKey->setVisible(false);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == goodsKey) l->setVisible(false);
}

// Returns the condition and appends one pattern per column, three in all, so the text must be
// placed in the statement at the point where p stands now. The statement has to join the goods
// table as g. An empty key adds neither text nor parameters.
QString DocumentQueryForm::goodsKeyFilter(QLineEdit* goodsKey, QVariantList& p) const {
    const QString key = searchText(goodsKey);
    if (key.isEmpty()) return {};
    QStringList parts;
    for (const char* c : {"g.g_sn", "g.g_name", "g.g_jm"}) {
        parts << QStringLiteral("coalesce(%1,'') like ? escape '\\'").arg(QLatin1String(c));
        p << LikeContainsPattern(key);
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Times are compared as text, and a bare date sorts before the same date with a time. Without the
// suffix, whatever was stamped during the last day would fall outside the period.
QString DocumentQueryForm::dayEnd(const QString& to) { return to + QStringLiteral(" 23:59:59"); }

// Over a long period most of the ledger qualifies: the goods totals then
// read the goods-ordered covering index whole rather than the date index
// row by row.
bool DocumentQueryForm::longPeriod(const Criteria& c) {
    const QDate from = QDate::fromString(c.from, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(c.to, QStringLiteral("yyyy-MM-dd"));
    // A difference of 92 days is still short and 93 is long. Dates that cannot be read count as
    // long.
    return !from.isValid() || !to.isValid() || from.daysTo(to) > 92;
}

QString DocumentQueryForm::scopeCondition(const QString& col, QVariantList& p) {
    // The restriction applies only with this setting at "1" and to operators outside the admin
    // role; in the other cases no text and no parameter is added.
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode) return {};
    p << CurrentOperatorCode;
    // instr gives a position counted from 1, or 0 when the code is absent, so this keeps the
    // warehouses whose ck_asn contains the operator's code. A null ck_asn becomes empty and
    // matches nobody.
    return QStringLiteral(" and ") + col +
           QStringLiteral(" in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?)>0)");
}

// Adds one question mark and one pattern for each column: two columns with one search text append
// the same pattern twice. cols must name at least one column when there is a text, or the brackets
// stay empty. The names go into the SQL as they stand, so they must come from code and not from
// input.
QString DocumentQueryForm::searchCondition(const QStringList& cols, const QString& text, QVariantList& p) {
    if (text.isEmpty()) return {};
    QStringList parts;
    for (const QString& c : cols) {
        parts << QStringLiteral("coalesce(") + c + QStringLiteral(",'') like ? escape '\\'");
        p << LikeContainsPattern(text);
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

void DocumentQueryForm::showColumns(forms::QueryView* v, const QStringList& fields, bool on) {
    // Fields the grid has no column for are passed over, so one list can serve grids with
    // different columns.
    for (const QString& f : fields)
        if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
}

LedgerQueryForm::LedgerQueryForm(QWidget* parent, const QString& objectName, const QString& title,
                                 const Views& views, const Ledger& ledger, const QStringList& flagCaptions,
                                 const QString& returnMode)
    : DocumentQueryForm(parent, objectName, title, views),
      m_ledger(ledger),
      m_numberField(views.numberField),
      m_returnMode(returnMode) {
    comDateField = new QComboBox(this);
    comDateField->setObjectName(QStringLiteral("comDateField"));
    comDateField->addItems({QStringLiteral("开单日期"), QStringLiteral("审核日期")});
    // Connected after the two entries are in, so that the first index change does not search
    // before the form is ready.
    connect(comDateField, &QComboBox::currentIndexChanged, this, [this] { btnSearchClick(); });
    btnFilter = new QPushButton(QStringLiteral("数据过滤"), this);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    auto* menu = new QMenu(btnFilter);
    menu->setObjectName(QStringLiteral("filterMenu"));
    auto entry = [this, menu](const QString& caption, const QString& kind) {
        menu->addAction(caption, this, [this, kind] { setDocKind(kind); });
    };
    entry(QStringLiteral("所有单据(&W)"), QString());
    // Captions and flags are paired by position and the shorter list ends the loop: two flags with
    // one caption give one entry.
    for (int i = 0; i < m_ledger.flags.size() && i < flagCaptions.size(); ++i) entry(flagCaptions[i], m_ledger.flags[i]);
    menu->addSeparator();
    // "qk" is not a ledger flag. documentsStatement turns it into a condition on the unpaid
    // amount, and ledgerWhere treats it like no choice at all.
    entry(QStringLiteral("欠款单据查询(&Z)"), QStringLiteral("qk"));
    btnFilter->setMenu(menu);
}

void LedgerQueryForm::setFormArgs(const forms::FormArgs& args) {
    m_forReturn = args.mode == m_returnMode;
    // Cleared at each opening, so that closing without a choice does not return the number picked
    // the time before.
    m_chosen.clear();
}

QVariant LedgerQueryForm::formResult() const { return m_chosen.isEmpty() ? QVariant() : QVariant(m_chosen); }

void LedgerQueryForm::done(int r) {
    // Only the return mode ends with the dialog. m_chosen is kept, so formResult() can still be
    // read after closing.
    DocumentQueryForm::done(r);
    m_forReturn = false;
}

// Answers whether the number was taken as the form's result; on false the caller carries on with
// its usual action. The number is stored before accept(), because closing makes it the result.
bool LedgerQueryForm::handBack(const QString& no) {
    if (!m_forReturn) return false;
    m_chosen = no;
    accept();
    return true;
}

void LedgerQueryForm::setDocKind(const QString& kind) {
    m_kind = kind;
    btnSearchClick();
}

void LedgerQueryForm::setAdvanced(const Advanced& a) {
    m_adv = a;
    // "-1" means no particular warehouse here; it is turned into the empty text that
    // warehouseAndOperator tests for.
    if (m_adv.warehouse == QLatin1String("-1")) m_adv.warehouse.clear();
    btnSearchClick();
}

bool LedgerQueryForm::byAuditDate() const { return comDateField->currentIndex() == 1; }

void LedgerQueryForm::colorDocuments(const QString& returnedField, const QString& returnableType) {
    // The rule is called long after this method returns, so it holds its own copies of both texts.
    // An invalid colour, returned at the end, leaves a cell's text as it is.
    documents->grid()->setTextColorRule([returnedField, returnableType](const db::Query& q, int row,
                                                                         const QString& field) -> QColor {
        if (field == QLatin1String("gtype")) {
            // Both conditions must hold: the row is marked "1" in returnedField and its type is
            // the returnable one. Other types keep their colour even when marked.
            if (db::valueText(q.value(row, returnedField)) == QLatin1String("1") &&
                db::valueText(q.value(row, QStringLiteral("gtype"))) == returnableType)
                return ui::cxStyleRed();
        } else if (field == QLatin1String("hkje")) {
            // Amounts are floating point, so a rounding remainder up to 1e-9 counts as zero. The
            // absolute value lets negative amounts be coloured too.
            if (qAbs(q.value(row, field).toDouble()) > 1e-9) return QColor(Qt::blue);
        } else if (field == QLatin1String("wfje")) {
            if (qAbs(q.value(row, field).toDouble()) > 1e-9) return ui::cxStyleRed();
        }
        return {};
    });
}

LedgerQueryForm::Filter LedgerQueryForm::filter() const { return {m_kind, byAuditDate(), m_adv}; }

forms::QuerySource LedgerQueryForm::documentsStatement(const Criteria& c) const {
    const Ledger& l = m_ledger;
    const Filter f = filter();
    // The header selects are joined into one derived table d. They receive no parameter list, so
    // they cannot contain question marks. Together they must offer the columns used below, such as
    // rq, chkrq, u_sn, ck_sn, wfje, a_name and dsort, and agree in column count for the union.
    const QStringList headers = documentHeaders();
    QVariantList p;
    const QString date = f.byAuditDate ? QStringLiteral("d.chkrq") : QStringLiteral("d.rq");
    // Outer joins: a document whose party, handler or warehouse row is gone
    // is still listed (and can still be un-audited).
    QString sql = QStringLiteral("select d.*, ") + l.documentColumns + QStringLiteral(" from (") +
                  headers.join(QStringLiteral(" union all ")) + QStringLiteral(") d") + l.documentPartyJoin +
                  QStringLiteral(" left join jxc_user u on u.u_sn=d.u_sn left join jxc_ckxx w on w.ck_sn=d.ck_sn where ") +
                  periodCondition(date, c, p);
    sql += searchCondition(l.documentSearch, c.search, p);
    // The small margin drops rounding remainders: 0.01 unpaid is listed, 0.0000001 is not.
    // Negative amounts are left out as well.
    if (f.kind == QLatin1String("qk")) sql += QStringLiteral(" and d.wfje>0.000001");
    sql += warehouseAndOperator(QStringLiteral("d"), p);
    sql += scopeCondition(QStringLiteral("d.ck_sn"), p);
    const QString dir = c.descending ? QStringLiteral(" desc") : QString();
    // Date and number follow the chosen direction, while dsort stays ascending between them, so
    // kinds sharing a date keep the same order either way.
    sql += QStringLiteral(" order by ") + date + dir + QStringLiteral(", d.dsort, d.") + m_numberField + dir;
    return {sql, p};
}

// Appends the two bounds in the order of the two marks. The column text is used twice as given, so
// a prefix put on it by the caller applies to both comparisons.
QString LedgerQueryForm::periodCondition(const QString& date, const Criteria& c, QVariantList& p) {
    p << c.from << dayEnd(c.to);
    return date + QStringLiteral(">=? and ") + date + QStringLiteral("<=?");
}

QString LedgerQueryForm::warehouseAndOperator(const QString& alias, QVariantList& p) const {
    QString w;
    if (!m_adv.warehouse.isEmpty()) {
        w += QStringLiteral(" and ") + alias + QStringLiteral(".ck_sn=?");
        p << m_adv.warehouse;
    }
    if (!m_adv.operatorName.isEmpty()) {
        w += QStringLiteral(" and ") + alias + QStringLiteral(".a_name=?");
        p << m_adv.operatorName;
    }
    return w;
}

QString LedgerQueryForm::ledgerWhere(const Criteria& c, QVariantList& p, bool summarySearch) const {
    const Ledger& l = m_ledger;
    const Filter f = filter();
    QString w;
    // A known flag is bound as a parameter. With no kind chosen, or "qk", every flag of the ledger
    // is listed in the text, so flags A and B give in ('A','B').
    if (l.flags.contains(f.kind) && !f.kind.isEmpty()) {
        w = QStringLiteral("l.gl_flag=?");
        p << f.kind;
    } else {
        // "欠款单据查询" filters documents: the goods and line views show
        // both flags under it.
        w = QStringLiteral("l.gl_flag in ('") + l.flags.join(QStringLiteral("','")) + QStringLiteral("')");
    }
    // In SQLite a unary plus leaves the value unchanged but keeps the column's index from being
    // used. It is applied to the goods totals over a long period; the line views keep the plain
    // column.
    const QString date = (summarySearch && longPeriod(c) ? QStringLiteral("+") : QString()) +
                         (f.byAuditDate ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq"));
    w += QStringLiteral(" and ") + periodCondition(date, c, p);
    w += searchCondition(summarySearch ? l.summarySearch : l.lineSearch, c.search, p);
    w += warehouseAndOperator(QStringLiteral("l"), p);
    if (!f.advanced.classPrefix.isEmpty()) {
        // This condition needs the goods table joined as g. summaryStatement adds that join when a
        // class is set, and ledgerLines has it at all times. A prefix "01" becomes "01%".
        w += QStringLiteral(" and g.gc_sn like ? escape '\\'");
        p << LikeContainsPattern(f.advanced.classPrefix).mid(1);  // a prefix: no leading %
    }
    w += scopeCondition(QStringLiteral("l.ck_sn"), p);
    return w;
}

forms::QuerySource LedgerQueryForm::summaryStatement(const Criteria& c) const {
    QVariantList p;
    // The joins below follow what this condition refers to: a new alias used in ledgerWhere needs
    // its join here and in ledgerLines.
    const QString where = ledgerWhere(c, p, true);
    // The ledger is summed alone; the party and the goods are joined per row
    // only when the search or the class asks for them.
    QString joins;
    // A search brings in the party join but not the goods, so summarySearch may name only columns
    // of l and of that join. The join must match at most one row per ledger line, or the sums
    // would count lines twice.
    if (!c.search.isEmpty()) joins += m_ledger.partyJoin;
    if (!m_adv.classPrefix.isEmpty()) joins += QStringLiteral(" left join jxc_goods g on g.g_sn=l.g_sn");
    // Summing inside s gives one row per goods code before the goods' details are attached. The
    // goods join is an inner one, so totals whose goods row is gone are not listed, while a
    // missing class only leaves its name empty.
    return {QStringLiteral("select g.id, g.g_sn, g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz, "
                           "gc.gc_name, s.sl, s.zje, s.je, s.taxje from (select l.g_sn, sum(l.gl_sl) sl, sum(l.gl_zje) zje, "
                           "sum(l.gl_je) je, sum(l.gl_taxje) taxje from jxc_goodslist l") +
                joins + QStringLiteral(" where ") + where +
                QStringLiteral(" group by l.g_sn) s join jxc_goods g on g.g_sn=s.g_sn "
                               "left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn order by g.id"),
            p};
}

// p arrives by value, already holding the parameters of first, and ledgerWhere appends its own. So
// first must stand before the rest of the condition: for one goods with a chosen flag the list is
// goods, flag, from, end of the last day.
forms::QuerySource LedgerQueryForm::ledgerLines(const Criteria& c, const QString& first, QVariantList p) const {
    const QString where = ledgerWhere(c, p, false);
    // Sorts by the same date the period filters on. The line id closes the order, so lines of one
    // document keep a fixed sequence; the flag alone stays ascending.
    const QString date = byAuditDate() ? QStringLiteral("l.gl_chkrq") : QStringLiteral("l.gl_kdrq");
    const QString dir = c.descending ? QStringLiteral(" desc") : QString();
    return {QStringLiteral("select l.*, ") + m_ledger.lineColumns + QStringLiteral(" from jxc_goodslist l") + m_ledger.partyJoin +
                QStringLiteral(" left join jxc_ckxx w on w.ck_sn=l.ck_sn left join jxc_goods g on g.g_sn=l.g_sn "
                               "left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn where ") +
                first + QStringLiteral(" and ") + where + QStringLiteral(" order by ") + date + dir +
                QStringLiteral(", l.gl_flag, l.gl_djh") + dir + QStringLiteral(", l.id") + dir,
            p};
}

forms::QuerySource LedgerQueryForm::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    return ledgerLines(c, QStringLiteral("l.g_sn=?"), {goods});
}

forms::QuerySource LedgerQueryForm::detailStatement(const Criteria& c) const {
    // Leaves out ledger rows with a null or empty document number. ledgerLines puts "and" after
    // this text, so it must be a complete condition even when nothing needs narrowing.
    return ledgerLines(c, QStringLiteral("coalesce(l.gl_djh,'')<>''"), {});
}

}  // namespace documents

#include "moc_docquery.cpp"
