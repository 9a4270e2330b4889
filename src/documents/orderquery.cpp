/*
 * Adapts the general document query page to audited orders by adding a warehouse filter,
 * price-dependent columns and an un-audit of the current order. onActivate fills the filter and
 * applies the rights before the base class activates, so the base finds them ready. Subclasses
 * build their statements on orderWhere.
 */
#include "documents/orderquery.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace documents {

OrderQueryForm::OrderQueryForm(QWidget* parent, const Views& views, const Description& d)
    : DocumentQueryForm(parent, d.objectName, d.title, views), m_d(d) {
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(180);
    kindRow()->addWidget(new QLabel(d.warehouseCaption, this));
    kindRow()->addWidget(comCk);
    kindRow()->addStretch();
    // The audited orders are looked at, exported and taken back; they are
    // not printed as a list or one after the other.
    btn_Lxdy->setVisible(false);
    btn_Prin->setVisible(false);
    // Filling the box in onActivate also changes its index; m_filling keeps that from starting a
    // search before the page is set up.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) btnSearchClick();
    });
}

void OrderQueryForm::onActivate() {
    m_filling = true;
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    m_filling = false;
    const bool price = m_d.mayViewPrices();
    for (forms::QueryView* v : {documents, documentLines, detail})
        for (const QString& f : m_d.priceFields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(price);
    btn_UnChk->setEnabled(m_d.mayUnaudit());
    DocumentQueryForm::onActivate();
}

// Values go into p as from, to, then warehouse. Placeholders a caller puts ahead of this clause
// must have their values in p beforehand, later ones afterwards.
QString OrderQueryForm::orderWhere(const Criteria& c, QVariantList& p) const {
    QString sql = QStringLiteral(" where coalesce(h.%1,0)=1 and h.%2>=? and h.%2<=?").arg(m_d.status, m_d.date);
    p << c.from << c.to + QStringLiteral(" 23:59:59");
    const QString wh = CurrentComboCode(comCk);
    if (wh != QLatin1String("-1")) {
        sql += QStringLiteral(" and h.ck_sn=?");
        p << wh;
    }
    return sql;
}

// A valid statement that yields no rows, so the unused summary simply comes up empty.
forms::QuerySource OrderQueryForm::summaryStatement(const Criteria&) const {
    return {QStringLiteral("select null where 0"), {}};
}

forms::QuerySource OrderQueryForm::summaryLinesStatement(const QString&, const Criteria&) const {
    return {QStringLiteral("select null where 0"), {}};
}

// The order is found through the current row of documents, not through the number passed in, so
// that row must be the intended one. A missing right or a declined question returns false
// silently; a failed write shows its outcome first.
bool OrderQueryForm::unauditDocument(const QString& no) {
    Q_UNUSED(no)
    if (!m_d.mayUnaudit()) return false;
    if (!ui::Ask(m_d.unauditQuestion)) return false;
    const Outcome o = m_d.unaudit(documents->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

}  // namespace documents

#include "moc_orderquery.cpp"
