/*
 * Finds audited orders and has a subclass write one whole order, or selected lines, into an entry
 * document. importInto keeps the target and runs the dialog; onActivate resets the filters and
 * ends in setDetailView, which starts the first search. Both lists get their statements from keyed
 * and orderWhere, so they share the period, taken and warehouse filters. btnOkClick passes the
 * choice to importWhole or importLines and, on success, stores the settled number in m_target and
 * accepts. m_switching is raised while code changes the controls, so that their signals don't
 * start searches of their own.
 */
#include "documents/orderimport.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace documents {

OrderImportForm::OrderImportForm(QWidget* parent, const Description& d)
    : forms::QueryFormBase(parent, d.objectName, d.title, QSize(960, 640)), m_d(d) {
    auto* row1 = new QHBoxLayout;
    // Without a caption comCk stays null, which is why the connection, the activation and
    // orderWhere each test it first.
    if (!d.warehouseCaption.isEmpty()) {
        comCk = new QComboBox(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        row1->addLayout(captioned(d.warehouseCaption, comCk));
    }
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    row1->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    row1->addWidget(period.from);
    row1->addWidget(new QLabel(QStringLiteral("至"), this));
    row1->addWidget(period.to);
    row1->addWidget(period.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { btnSearchClick(); });
    row1->addLayout(captioned(d.keyCaption, tkey), 1);
    rootLayout()->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    chkOriginal = new QCheckBox(QStringLiteral("导入单据的原始数量"), this);
    chkOriginal->setObjectName(d.originalName);
    chkImported = new QCheckBox(QStringLiteral("显示已导入单据"), this);
    chkImported->setObjectName(d.importedName);
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rDjb->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(chkOriginal), static_cast<QWidget*>(chkImported),
                       static_cast<QWidget*>(rDjb), static_cast<QWidget*>(rMxb)})
        row2->addWidget(w);
    addToolbar({{d.searchName, QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                {d.okName, QStringLiteral("确定"), &btnOk, [this] { btnOkClick(); }},
                {d.exportName, QStringLiteral("导出"), &btnExport, [this] { exportView(orders, m_d.exportTitle); }},
                stretch(),
                {d.exitName, QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               row2);
    rootLayout()->addLayout(row2);
    if (!d.hint.isEmpty()) {
        auto* hint = new QLabel(d.hint, this);
        hint->setStyleSheet(QStringLiteral("color: blue;"));
        rootLayout()->addWidget(hint);
    }

    m_stack = new QStackedWidget(this);
    rootLayout()->addWidget(m_stack, 1);
    auto* docPage = new QWidget(m_stack);
    auto* dv = new QVBoxLayout(docPage);
    dv->setContentsMargins(0, 0, 0, 0);
    orders = addView(dv, docPage, QStringLiteral("cxGrid1"), d.orderColumns, QStringLiteral("gl_djh"));
    m_lowerPanel = new QWidget(docPage);
    auto* lv = new QVBoxLayout(m_lowerPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    lblDetail = new QLabel(d.detailCaption, m_lowerPanel);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lv->addWidget(lblDetail);
    orderLines = addView(lv, m_lowerPanel, QStringLiteral("cxGrid2"), d.orderLineColumns, QStringLiteral("g_sn"));
    dv->addWidget(m_lowerPanel);
    m_stack->addWidget(docPage);
    auto* linePage = new QWidget(m_stack);
    auto* mv = new QVBoxLayout(linePage);
    mv->setContentsMargins(0, 0, 0, 0);
    lines = addView(mv, linePage, QStringLiteral("cxGrid3"), d.lineColumns, QStringLiteral("gl_djh"));
    lines->grid()->setMultiSelect(true);
    addPopupMenu(lines, {{"mnuAdd", QStringLiteral("添加选中商品(&Z)"), [this] { btnOkClick(); }}});
    m_stack->addWidget(linePage);

    // The sources are callbacks rather than fixed statements, so the filters and the current order
    // are read when the statement is asked for, not here in the constructor.
    orders->setSource([this] { return keyed(m_d.ordersSelect, m_d.ordersKey, m_d.ordersOrder); });
    orderLines->setSource([this] {
        return forms::QuerySource{m_d.orderLinesSql, {orders->value(QStringLiteral("gl_djh"))}};
    });
    lines->setSource([this] { return keyed(m_d.linesSelect, m_d.linesKey, m_d.linesOrder); });
    // Keeps the lower panel in step with the current order. With no order number the caption
    // stands alone, and the lines are still reopened so that those of an earlier order don't
    // remain.
    const auto refreshLines = [this] {
        const QString no = orders->value(QStringLiteral("gl_djh"));
        lblDetail->setText(m_d.detailCaption +
                           (no.isEmpty() ? QString() : no + QStringLiteral(" ") + orders->value(m_d.detailField)));
        orderLines->open();
    };
    // Both signals are needed: a new search can put a different order on the same row, which a row
    // change alone need not report.
    connect(orders, &forms::QueryView::opened, this, refreshLines);
    connect(orders->grid(), &ui::DataGrid::currentRowChanged, this, [refreshLines](int) { refreshLines(); });
    if (d.okOnDoubleClick) connect(orders->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnOkClick(); });
    // Switching the pair toggles both buttons, one off and one on. Acting only on the one turned
    // on gives one view change and one search per click.
    for (QRadioButton* r : {rDjb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_switching) setDetailView(rMxb->isChecked());
        });
    connect(chkImported, &QCheckBox::toggled, this, [this] {
        if (!m_switching) btnSearchClick();
    });
    if (comCk)
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_switching) btnSearchClick();
        });
    setF2Action([this] { btnSearchClick(); });
}

// Joins select, the shared conditions, the optional key search and the order clause. The select
// must end so that a condition can follow directly, as orderWhere adds no "where". It can't hold
// placeholders of its own either, because p starts with orderWhere's values. With two key columns
// a and b, the text adds " and (a like ? ... or b like ? ...)" and the same pattern is bound
// twice, once per column.
forms::QuerySource OrderImportForm::keyed(const QString& select, const QStringList& key, const QString& order) const {
    QVariantList p;
    QString sql = select + orderWhere(p);
    const QString text = searchText(tkey);
    if (!text.isEmpty()) {
        QStringList ors;
        const QString pattern = LikeContainsPattern(text);
        for (const QString& col : key) {
            ors << col + QStringLiteral(" like ? escape '\\'");
            p << pattern;
        }
        sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    sql += order;
    return {sql, p};
}

// Appends its values to p in the order of the placeholders: from, to, then the warehouse if one is
// chosen. A new condition has to keep text and values in the same order. The coalesce calls make a
// null status count as not audited and a null taken mark as not taken.
QString OrderImportForm::orderWhere(QVariantList& p) const {
    QString sql = QStringLiteral("coalesce(h.%1,0)=1 and h.%2>=? and h.%2<=?").arg(m_d.status, m_d.date);
    // The time suffix keeps the last day in the period: an order stamped "2024-05-31 10:15:00"
    // sorts after the bare "2024-05-31" and would otherwise drop out.
    p << period.from->date().toString(QStringLiteral("yyyy-MM-dd"))
      << period.to->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    if (!chkImported->isChecked()) sql += QStringLiteral(" and coalesce(h.%1,0)=0").arg(m_d.taken);
    if (comCk) {
        const QString wh = CurrentComboCode(comCk);
        // The code "-1" stands for no single warehouse, so no condition is added.
        if (wh != QLatin1String("-1")) {
            sql += QStringLiteral(" and h.ck_sn=?");
            p << wh;
        }
    }
    return sql;
}

// Works on a copy of the target. The caller's number changes only after a successful write, and
// the answer comes from m_wrote rather than from the modal result.
bool OrderImportForm::importInto(DocTarget& target) {
    m_target = target;
    m_wrote = false;
    ui::showModal(this);
    if (m_wrote) target.number = m_target.number;
    return m_wrote;
}

void OrderImportForm::onActivate() {
    // Filling the warehouse box and clearing the check box can emit signals that would search with
    // half-reset filters. The single search of an activation comes from setDetailView at the end.
    m_switching = true;
    if (comCk) forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    resetPeriod(period, ui::PeriodPreset::ThisMonth);
    tkey->clear();
    chkOriginal->setChecked(false);
    chkImported->setChecked(false);
    m_switching = false;
    m_wrote = false;
    resetImported();
    applyColumnRules();
    setDetailView(false);
}

// Runs at each activation, so a changed price right or setting shows the next time the form opens.
// The discount column needs both the price right and cs_jhzk. Fields that have no column in a grid
// are passed over.
void OrderImportForm::applyColumnRules() {
    const bool price = m_d.mayViewPrices();
    const bool discount = price && IsTrue(cs_jhzk);
    auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    show(orders, {m_d.orderAmount}, price);
    show(orders, {QStringLiteral("gl_djh2")}, IsTrue(cs_ysdh));
    for (forms::QueryView* v : {orderLines, lines}) {
        show(v, m_d.linePrices, price);
        show(v, {m_d.lineDiscount}, discount);
    }
}

// Serves both the radio buttons and onActivate. The flag is raised because setChecked emits
// toggled, which would call this method again and search twice. It ends with a search because
// btnSearchClick opens only the visible list, so the other one may still reflect older filters.
void OrderImportForm::setDetailView(bool detail) {
    m_switching = true;
    (detail ? rMxb : rDjb)->setChecked(true);
    m_switching = false;
    m_stack->setCurrentIndex(detail ? 1 : 0);
    setCurrentView(detail ? lines : orders);
    btnSearchClick();
}

void OrderImportForm::btnSearchClick() {
    if (rMxb->isChecked()) lines->open();
    else orders->open();
}

// Answers true only after a successful write. The number is handed over as a local copy, so a
// failed write leaves m_target.number as it was.
bool OrderImportForm::btnOkClick() {
    QString no = m_target.number;
    Outcome o;
    const bool whole = !rMxb->isChecked();
    if (whole) {
        if (!orders->hasRows()) return false;
        o = importWhole(orders->value(QStringLiteral("gl_djh")), chkOriginal->isChecked(), &no, m_target.date);
    } else {
        if (!lines->hasRows()) return false;
        QVector<qint64> ids;
        db::Query* q = lines->query();
        // Field values are read at the query's cursor, so it has to be moved to each selected row
        // before the id is taken.
        for (int row : lines->grid()->selectedRows()) {
            q->moveTo(row);
            ids << q->field(QStringLiteral("id")).asString().toLongLong();
        }
        if (ids.isEmpty()) return false;
        o = importLines(ids, chkOriginal->isChecked(), &no, m_target.date);
    }
    // On failure the dialog stays open with its selection, and another attempt is possible.
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_target.number = no;
    // The subclass hook runs before accept, while the dialog is still open; m_wrote must also be
    // set by then, because importInto reads it once the modal run ends.
    tookOrder(whole);
    m_wrote = true;
    accept();
    return true;
}

void OrderImportForm::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // The lower panel keeps a readable height on small screens.
    const int h = height() <= 650 ? 245 : (height() - 260) / 2;
    // The panel pointer is null until the constructor has built it.
    if (m_lowerPanel) m_lowerPanel->setFixedHeight(h);
}

}  // namespace documents

#include "moc_orderimport.cpp"
