/*
 * Builds the window and query page shared by the second-step stock documents, with every statement
 * put together from the table and column names of a StockStep. stepFormNames derives those names,
 * and small helpers add joins and conditions while appending bound values to one list, so text and
 * values must grow in the same order. The window's sources tab searches for source documents with
 * open lines, shows the lines of the current one, and can take it whole into the entry or cancel
 * its rest. m_sources and m_sourceLines hold these two lists, and the second follows the current
 * row of the first.
 */
#include "documents/stepform.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/documents/docentry.h"
#include "services/documents/stockstep.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

QString stepFormText(const char* s) { return QString::fromUtf8(s); }

// The names a step window's statements use: the step's own tables (header
// h, lines r), its party (p) and its source documents (header h, lines l).
struct StepFormNames {
    QString pre;         // rk_ / ck_: the step header's and lines' columns
    QString header, lines;
    QString partyTable, partyKey, partyName, partyQuick;
    QString srcHeader, srcHeaderKey, srcLines, srcLinesKey, srcQty, srcStatus, srcNote;
};

StepFormNames stepFormNames(const StockStep& k) {
    const posting::SideTables& s = posting::TablesOf(k.side);
    StepFormNames n;
    // The prefix is the first three characters of the step's quantity column, so that column must
    // begin with the same prefix as the header's status, date, checker and note columns.
    n.pre = QLatin1String(k.qty).left(3);
    n.header = stepFormText(k.header);
    n.lines = stepFormText(k.lines);
    n.partyTable = stepFormText(s.partyTable);
    n.partyKey = stepFormText(s.partyKey);
    n.partyName = stepFormText(s.partyName);
    // Keeps the party key up to and including its first underscore and adds jm, so ghs_sn becomes
    // ghs_jm. Without an underscore, indexOf gives -1, nothing is kept, and the result is just jm.
    n.partyQuick = n.partyKey.left(n.partyKey.indexOf(QLatin1Char('_')) + 1) + QStringLiteral("jm");
    n.srcHeader = stepFormText(s.header);
    n.srcHeaderKey = stepFormText(s.headerKey);
    n.srcLines = stepFormText(s.lines);
    n.srcLinesKey = stepFormText(s.linesKey);
    n.srcQty = stepFormText(s.qty);
    n.srcStatus = stepFormText(k.sourceStatus);
    // Built the same way from the status column: a name such as xx_status gives xx_note. The
    // source's note column must therefore share the prefix of its status column.
    n.srcNote = n.srcStatus.left(n.srcStatus.indexOf(QLatin1Char('_')) + 1) + QStringLiteral("note");
    return n;
}

// "(a like ? or b like ? ...)" for a non-empty text, each value bound.
QString stepFormAnyContains(const QStringList& cols, const QString& text, QVariantList& p) {
    // The column names go into the text as they are and must come from the program, while the
    // search text is bound once per column: three columns give three placeholders and three
    // values. The escape clause lets a pattern mark percent signs and underscores as plain
    // characters.
    QStringList parts;
    for (const QString& c : cols) {
        parts << QStringLiteral("coalesce(%1,'') like ? escape '\\'").arg(c);
        p << LikeContainsPattern(text);
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// With operators bound to warehouses, the rows of their warehouses only.
QString stepFormScope(const QString& column, QVariantList& p) {
    // No restriction applies unless cs_cgyh is "1", and the admin role is exempt even then. In
    // those cases no value is bound either, so placeholders and values stay matched.
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode) return {};
    p << CurrentOperatorCode;
    return QStringLiteral(" and %1 in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?)>0)").arg(column);
}

// The party, warehouse and handler of a header h, left joined: a document
// whose party, warehouse or handler is gone is listed with an empty name.
QString stepFormHeaderJoins(const StepFormNames& n, const QString& header) {
    return QStringLiteral(" from %1 h left join %2 p on p.%3=h.%3 left join jxc_ckxx c on c.ck_sn=h.ck_sn"
                          " left join jxc_user u on u.u_sn=h.u_sn")
        .arg(header, n.partyTable, n.partyKey);
}

// The step's lines r with their header h and party p.
QString stepFormLinesJoins(const StepFormNames& n) {
    // The header join is an inner one, so a line without its header drops out, while a missing
    // party leaves the line in place with empty party columns.
    return QStringLiteral(" from %1 r join %2 h on h.gl_djh=r.gl_djh left join %3 p on p.%4=h.%4")
        .arg(n.lines, n.header, n.partyTable, n.partyKey);
}

// The source line l of a step line r.
QString stepFormSourceLineJoin(const StepFormNames& n) {
    // Both the line key and the goods number have to agree. Being a left join, it keeps step lines
    // whose source line is not found and leaves the l columns null.
    return QStringLiteral(" left join %1 l on l.id2=r.id2 and l.g_sn=r.g_sn").arg(n.srcLines);
}

}  // namespace

// ====================================================================== query page

StepQueryForm::StepQueryForm(QWidget* parent, const StockStep& step, const DocumentKind& kind, const Description& d)
    : DocumentQueryForm(parent, d.objectName, d.title, d.views), m_step(step), m_kind(kind),
      m_summaryUnitOfSource(d.summaryUnitOfSource), m_summaryKeyMatchesBatch(d.summaryKeyMatchesBatch),
      m_newestByDate(d.newestByDate) {
    const WarehouseAndGoodsKey wg = addWarehouseAndGoodsKey(d.warehouseCaption);
    comCk = wg.warehouse;
    tGoodsKey = wg.goodsKey;
}

void StepQueryForm::onActivate() {
    resetWarehouseAndGoodsKey(comCk, tGoodsKey);
    // The right is looked up again at each activation, and one result governs both the single and
    // the all button.
    const bool unaudit = HasPermission(stepFormText(m_step.rightKey), m_step.unauditRight);
    btn_UnChk->setEnabled(unaudit);
    btn_UnChkAll->setEnabled(unaudit);
    DocumentQueryForm::onActivate();
}

// Returns the where clause common to the page's statements and appends its values in the order of
// the placeholders: period, warehouse, operator, search text. The caller must have aliased the
// header h and the party p. withBatch also needs the step lines as r, which is why
// documentsStatement, having no lines joined, leaves it off.
QString StepQueryForm::filters(const Criteria& c, QVariantList& p, bool withBatch) const {
    const StepFormNames n = stepFormNames(m_step);
    QString w = QStringLiteral(" where h.%1status=1 and h.%1rq>=? and h.%1rq<=?").arg(n.pre);
    // The end of the period gets the last second of its day, so documents of that day stored with
    // a time are still included.
    p << c.from << c.to + QStringLiteral(" 23:59:59");
    // An empty code or -1 means that no single warehouse is chosen, and the condition is left out.
    const QString wh = CurrentComboCode(comCk);
    if (!wh.isEmpty() && wh != QLatin1String("-1")) {
        w += QStringLiteral(" and h.ck_sn=?");
        p << wh;
    }
    w += stepFormScope(QStringLiteral("h.ck_sn"), p);
    if (!c.search.isEmpty()) {
        QStringList cols{QStringLiteral("h.gl_djh"), QStringLiteral("p.") + n.partyName,
                         QStringLiteral("p.") + n.partyQuick, QStringLiteral("h.") + n.partyKey};
        // The position in the list does not matter for binding, since the same pattern is bound
        // for each column.
        if (withBatch) cols.insert(1, QStringLiteral("r.t_ph"));
        w += stepFormAnyContains(cols, c.search, p);
    }
    return w;
}

forms::QuerySource StepQueryForm::documentsStatement(const Criteria& c) const {
    const StepFormNames n = stepFormNames(m_step);
    QVariantList p;
    QString sql = QStringLiteral("select h.id, h.gl_djh djh, h.%1rq rq, h.%2, p.%3, c.ck_name, h.%1zsl, h.%1checker, "
                                 "h.%1chkrq, u.u_name, h.a_name, h.%1note")
                      .arg(n.pre, n.partyKey, n.partyName) +
                  stepFormHeaderJoins(n, n.header);
    sql += filters(c, p);
    if (!c.descending)
        sql += QStringLiteral(" order by h.%1rq, h.id").arg(n.pre);
    else
        sql += m_newestByDate ? QStringLiteral(" order by h.%1rq desc, h.id desc").arg(n.pre)
                              : QStringLiteral(" order by h.id desc");
    return {sql, p};
}

forms::QuerySource StepQueryForm::documentLinesStatement(const QString& no) const {
    return {QStringLiteral("select r.*, g.g_name, g.gg_name, g.color_name from %1 r left join jxc_goods g on g.g_sn=r.g_sn "
                           "where r.gl_djh=? order by r.id")
                .arg(stepFormNames(m_step).lines),
            {no}};
}

// Groups twice so that a source line taken several times counts its own quantity once. For a
// source line of 10 taken as 3 and then 4, the inner query gives one row with 7 taken and 10
// sourced. Summing the joined rows directly would give 20 sourced. The max calls pick a single
// value from columns that the grouping by id2 does not cover.
forms::QuerySource StepQueryForm::summaryStatement(const Criteria& c) const {
    // What each source line gave the step in the period, then per goods and unit.
    const StepFormNames n = stepFormNames(m_step);
    const QString qty = stepFormText(m_step.qty);
    QVariantList p;
    QString inner = QStringLiteral("select r.id2, max(r.g_sn) g_sn, max(%1.dw_name) dw_name, sum(coalesce(r.%2,0)) %2, "
                                   "max(coalesce(l.%3,0)) %3")
                        .arg(m_summaryUnitOfSource ? QStringLiteral("l") : QStringLiteral("r"), qty, n.srcQty) +
                    stepFormLinesJoins(n) + stepFormSourceLineJoin(n);
    inner += filters(c, p, m_summaryKeyMatchesBatch);
    inner += QStringLiteral(" and r.g_sn<>'00000000' group by r.id2");
    QString sql = QStringLiteral("select x.g_sn, x.dw_name, sum(x.%1) %1, sum(x.%2) %2, g.g_name, g.gg_name, "
                                 "g.color_name, g.g_kc, g.g_bz from (")
                      .arg(qty, n.srcQty) +
                  inner + QStringLiteral(") x left join jxc_goods g on g.g_sn=x.g_sn where 1=1");
    // The goods filter is added after the inner query's conditions, so its values follow theirs in
    // the list. The "where 1=1" before it gives the filter a clause to extend.
    sql += goodsKeyFilter(tGoodsKey, p);
    sql += QStringLiteral(" group by x.g_sn, x.dw_name order by x.g_sn");
    return {sql, p};
}

// Lists the step lines behind one goods number of the summary, under the same period, warehouse
// and operator conditions. The goods number is bound last because its placeholder is appended
// after the filters.
forms::QuerySource StepQueryForm::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    const StepFormNames n = stepFormNames(m_step);
    QVariantList p;
    QString sql = QStringLiteral("select r.*, r.gl_djh djh, g.g_name, g.gg_name, g.color_name, l.%1, p.%2")
                      .arg(n.srcQty, n.partyName) +
                  stepFormLinesJoins(n) + stepFormSourceLineJoin(n) +
                  QStringLiteral(" left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += QStringLiteral(" and r.g_sn=? order by r.id");
    p << goods;
    return {sql, p};
}

// One row per step line, with header, warehouse, source quantity and goods joined in. The header
// columns are named one by one because r.* covers the line table alone, and the number and date
// get the aliases djh and rq.
forms::QuerySource StepQueryForm::detailStatement(const Criteria& c) const {
    const StepFormNames n = stepFormNames(m_step);
    QVariantList p;
    QString sql = QStringLiteral("select r.*, r.gl_djh djh, h.%1rq rq, h.%1checker, h.%1chkrq, h.%1note, c.ck_name, l.%2, "
                                 "g.g_name, g.gg_name, g.color_name, p.%3")
                      .arg(n.pre, n.srcQty, n.partyName) +
                  stepFormLinesJoins(n) + QStringLiteral(" left join jxc_ckxx c on c.ck_sn=h.ck_sn") +
                  stepFormSourceLineJoin(n) + QStringLiteral(" left join jxc_goods g on g.g_sn=r.g_sn");
    sql += filters(c, p);
    sql += goodsKeyFilter(tGoodsKey, p);
    sql += QStringLiteral(" order by r.id");
    return {sql, p};
}

// The page lists documents of a single kind, so the argument is ignored.
const DocumentKind* StepQueryForm::kindOf(const QString&) const { return &m_kind; }

// ====================================================================== window

StepDocumentForm::StepDocumentForm(QWidget* parent, const DocumentKind& kind, const StockStep& step, const Description& d)
    : DocumentForm(parent, kind, d.objectName), m_step(step), m_d(d), m_sources(nullptr, d.sourcesQueryName),
      m_sourceLines(nullptr, d.sourceLinesQueryName) {
    // No re-dating, no batch print (the kit leaves out the money fields of quantity-only lines).
    btn_Date->hide();
    btn_Lxdy->hide();

    cxTab3 = new QWidget;
    // Tab positions matter here: addPressed and the currentChanged handler address the query page
    // as index 2 and the sources page as index 3, so this tab has to be added before the sources
    // page.
    cxPage->addTab(cxTab3, d.queryCaption);
    auto* v = new QVBoxLayout(cxTab3);
    v->setContentsMargins(0, 0, 0, 0);
    m_query = d.makeQuery(cxTab3);
    // A page of the window, not a window of its own.
    m_query->embed([this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(m_query);

    // The description supplies texts, names and columns, and the callbacks lead back into this
    // window. The page keeps pointers to both queries, which are members and so remain at the same
    // address while the window exists.
    OpenSourcesPage page;
    page.caption = d.sourcesCaption;
    page.keyCaption = d.keyCaption;
    page.wholeName = d.wholeName;
    page.wholeCaption = d.wholeCaption;
    page.cancelName = d.cancelName;
    page.cancelCaption = d.cancelCaption;
    page.linesLabelName = d.linesLabelName;
    page.sourceColumns = d.sourceColumns;
    page.lineColumns = d.sourceLineColumns;
    page.sources = &m_sources;
    page.lines = &m_sourceLines;
    page.search = [this] { btnSearch4Click(); };
    page.currentChanged = [this] { showSourceLines(); };
    page.takeWhole = [this] { takeWholeSource(); };
    page.cancelRest = [this] { btn_QxckClick(); };
    page.exportSources = [this] { btn_Export4Click(); };
    m_page4 = addOpenSourcesPage(page);
    cxTab4 = m_page4.tab;
    tDate41 = m_page4.from;
    tDate42 = m_page4.to;
    btnPeriod4 = m_page4.period;
    tKey4 = m_page4.key;
    btnSearch4 = m_page4.search;
    btn_Export4 = m_page4.exportButton;
    cxGrid7 = m_page4.sources;
    cxGrid8 = m_page4.lines;

    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        // Each switch to the sources tab searches again, so takings made in the meantime show up.
        // The key is cleared first where the kind asks for it, because the search reads that
        // field.
        if (i != 3) return;
        if (m_d.clearKeyOnShow) tKey4->clear();
        btnSearch4Click();
    });
}

void StepDocumentForm::resetExtras() { resetOpenSourcesPage(m_page4, m_d.sourceColumns, m_d.sourceLineColumns); }

// The add command searches on the two list tabs and keeps its base meaning on the others.
void StepDocumentForm::addPressed() {
    switch (cxPage->currentIndex()) {
    case 2: m_query->btnSearchClick(); break;
    case 3: btnSearch4Click(); break;
    default: DocumentForm::addPressed();
    }
}

// Collects the header from the window's fields and leaves the lines to SaveStepDocument. The total
// comes from EntryDue for the entry's number, and the result carries the number reported by the
// save, not the proposed one.
StepDocumentForm::SaveResult StepDocumentForm::saveEntry() {
    StepHeader h;
    h.proposedNo = number();
    h.date = dateText();
    h.warehouse = warehouseCode();
    h.party = partyCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    h.totalQty = EntryDue(kind().code, number());
    const StepSaveResult r = SaveStepDocument(m_step, h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

// A null status counts as pending just like 0. The status condition opens the where clause, so
// appendPendingFilters can extend it with the party and key conditions before the order is added.
void StepDocumentForm::openPendingList(const QString& party, const QString& key, bool descending) {
    const StepFormNames n = stepFormNames(m_step);
    QVariantList p;
    QString sql = QStringLiteral("select h.*, p.%1, c.ck_name, u.u_name").arg(n.partyName) +
                  stepFormHeaderJoins(n, n.header) + QStringLiteral(" where coalesce(h.%1status,0)=0").arg(n.pre);
    appendPendingFilters(sql, p, party, key, QStringLiteral("gl_djh"), n.pre + QStringLiteral("note"),
                         {QStringLiteral("p.") + n.partyName, QStringLiteral("p.") + n.partyQuick,
                          QStringLiteral("h.") + n.partyKey});
    sql += descending ? QStringLiteral(" order by h.id desc") : QStringLiteral(" order by h.%1rq, h.id").arg(n.pre);
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

QString StepDocumentForm::pendingLinesCaption() const {
    return QStringLiteral("仓库：") + pendingList()->field(QStringLiteral("ck_name")).asString();
}

// ---------------------------------------------------------------- sources with open lines

void StepDocumentForm::btnSearch4Click() {
    // Finds source documents whose status is 1 and that have at least one line with a quantity
    // still open. Testing with exists, not with a join, keeps a document with several open lines
    // to a single row. The text from OpenSourceQtySql is joined on after the arg calls, so it
    // takes no part in their placeholder substitution.
    const StepFormNames n = stepFormNames(m_step);
    QVariantList p;
    QString sql = QStringLiteral("select h.*, p.%1, c.ck_name, u.u_name").arg(n.partyName) +
                  stepFormHeaderJoins(n, n.srcHeader) +
                  QStringLiteral(" where h.%1=1 and exists (select 1 from %2 l where l.%3=h.%4 and l.g_sn<>'00000000' and ")
                      .arg(n.srcStatus, n.srcLines, n.srcLinesKey, n.srcHeaderKey) +
                  OpenSourceQtySql(m_step) + QStringLiteral(">0) and h.%1>=? and h.%1<=?").arg(m_d.sourceDate);
    // The period is bound first because its placeholders come first in the text; the operator
    // scope and the search key follow in the order they are appended.
    p << ui::PeriodFromText(tDate41->date()) << ui::PeriodToText(tDate42->date());
    sql += stepFormScope(QStringLiteral("h.ck_sn"), p);
    const QString key = SanitizeInput(tKey4->text().trimmed());
    if (!key.isEmpty())
        sql += stepFormAnyContains({QStringLiteral("h.") + n.srcHeaderKey, QStringLiteral("h.") + n.srcNote,
                                    QStringLiteral("p.") + n.partyName, QStringLiteral("p.") + n.partyQuick,
                                    QStringLiteral("h.") + n.partyKey},
                                   key, p);
    sql += QStringLiteral(" order by h.id desc");
    m_sources.setConnection(MainDb());
    m_sources.open(sql, p);
    // Has to come after the open, since the line list is chosen by the current row of the new
    // result. An empty result closes the line list as well.
    showSourceLines();
    // The focus moves only when the sources tab is in front, so a search started from elsewhere
    // does not pull it away from the visible page.
    if (cxPage->currentIndex() == 3) cxGrid7->setFocus();
}

QString StepDocumentForm::currentSource() const {
    // The method is const but the helper takes a non-const query pointer, hence the cast.
    return currentSourceNo(cxGrid7, const_cast<db::Query*>(&m_sources), stepFormNames(m_step).srcHeaderKey);
}

void StepDocumentForm::showSourceLines() {
    const StepFormNames n = stepFormNames(m_step);
    const QString no = currentSource();
    // With no current source the old lines are closed, so the lower grid does not go on showing
    // the lines of a document no longer selected.
    if (no.isEmpty()) {
        m_page4.linesLabel->setText(m_d.linesLabelEmpty);
        m_sourceLines.close();
        return;
    }
    // Both values are filled in by one arg call, so a percent sign followed by a digit in the
    // number is not replaced by the party name.
    m_page4.linesLabel->setText(m_d.linesLabel.arg(no, m_sources.field(n.partyName).asString()));
    m_sourceLines.setConnection(MainDb());
    // Uses the same line conditions as the exists test in btnSearch4Click, so the lines listed are
    // the ones that qualified the document.
    m_sourceLines.open(QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name from %1 l left join jxc_goods g on "
                                      "g.g_sn=l.g_sn where l.%2=? and l.g_sn<>'00000000' and ")
                               .arg(n.srcLines, n.srcLinesKey) +
                           OpenSourceQtySql(m_step) + QStringLiteral(">0 order by l.id"),
                       {no});
}

void StepDocumentForm::takeWholeSource() {
    const QString no = currentSource();
    // The button's state is checked here too, so a disabled whole-take is blocked however this
    // method is reached.
    if (no.isEmpty() || !m_page4.whole->isEnabled()) return;
    // An issue whose rest the shelf does not hold: with cs_kc off not at
    // all, with it on after a question; the window closes when it stops here.
    const QString shortGoods = WholeSourceStockShort(m_step, no);
    // Runs before anything is taken, so stopping at this point leaves the entry's lines as they
    // were. The returned text names one short item, and an empty text means that none was
    // reported.
    if (!shortGoods.isEmpty()) {
        const QString head = QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + shortGoods;
        if (!IsTrue(cs_kc)) {
            ui::Info(head + QStringLiteral("’不能整单出库！"));
            cancelPressed();
            return;
        }
        if (!ui::Ask(head + QStringLiteral("’继续出库吗？"))) {
            cancelPressed();
            return;
        }
    }
    const StepFormNames n = stepFormNames(m_step);
    // The header values are copied out of the current row before the take, so filling the entry
    // afterwards does not depend on that row staying current.
    const QString party = m_sources.field(n.partyKey).asString();
    const QString partyName = m_sources.field(n.partyName).asString();
    const QString warehouse = m_sources.field(QStringLiteral("ck_sn")).asString();
    const QString handler = m_sources.field(QStringLiteral("u_sn")).asString();
    const QString note = m_sources.field(n.srcNote).asString();
    // The number is passed by pointer, and openGridViewData below uses whatever it holds after the
    // take, which need not be the number the window started with.
    QString entry = number();
    const Outcome o = TakeWholeSource(m_step, no, &entry, dateText());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The source's party, warehouse, handler and note go with its lines; a
    // warehouse or handler not in the lists leaves the list unchosen.
    setParty(party, partyName);
    comCk->setCurrentIndex(FindComboItemByCode(comCk, warehouse));
    comUser->setCurrentIndex(FindComboItemByCode(comUser, handler));
    tnote->setText(note);
    // The grid is loaded before the entry tab comes to the front, so the user arrives at the lines
    // just taken.
    openGridViewData(entry);
    cxPage->setCurrentIndex(0);
}

void StepDocumentForm::btn_QxckClick() {
    const QString no = currentSource();
    if (no.isEmpty()) return;
    if (!ui::Ask(m_d.cancelQuestion)) return;
    // The kind supplies the action through its description, so the goods receipt and goods issue
    // can each cancel the rest of a source in their own way.
    const Outcome o = m_d.cancelRest(no);
    if (!o.ok()) ShowOutcome(o);
    // The search runs again after a failure as well, so the list shows what is stored and not what
    // was attempted.
    btnSearch4Click();
}

// Exports the source list, not the lines below it, and hands the optional argument on to
// exportGrid as it is.
void StepDocumentForm::btn_Export4Click(const QString& given) { exportGrid(cxGrid7, m_d.exportName, given); }

}  // namespace documents

#include "moc_stepform.cpp"
