/*
 * Shows one source line of a stock step and writes the quantity and delivery date that a document
 * takes of it. edit stores the document, mode and line key and then runs the dialog modally; the
 * show event calls FormActivate, which resolves the source line and fills the fields. btnOKClick
 * checks the input, asks about short stock and calls the service that fits the mode. m_written
 * carries the result back to edit, while m_id2 and m_factor, set during filling, are used again on
 * confirming.
 */
#include "documents/stepeditor.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/documents/purchaseline.h"
#include "services/documents/stockstep.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace documents {

namespace {

QString stepEditorQtyText(double v) { return FormatFloat(QtyDisplayFormat(), v); }

}  // namespace

StepLineEditor::StepLineEditor(QWidget* parent, const StockStep& step, const StepEditorTexts& texts,
                               const QString& objectName)
    : ui::BaseDialog(parent), m_step(step) {
    setObjectName(objectName);
    setWindowTitle(texts.caption);
    auto* root = new QVBoxLayout(this);

    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(goods);
    // Places a caption in the given column and an empty value label in the column after it, so the
    // two captions of a row use columns 0 and 2 and the stretch goes to 1 and 3. The value label's
    // object name is the first argument.
    auto label = [&](const char* name, const QString& caption, int row, int col) {
        auto* l = new QLabel(goods);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(150);
        g->addWidget(new QLabel(caption, goods), row, col, Qt::AlignRight);
        g->addWidget(l, row, col + 1);
        return l;
    };
    gsn = label("gsn", QStringLiteral("商品编号："), 0, 0);
    gname = label("gname", QStringLiteral("商品名称："), 0, 2);
    ggname = label("ggname", QStringLiteral("规格型号："), 1, 0);
    dwname = label("dwname", QStringLiteral("单        位："), 1, 2);
    colorname = label("colorname", QStringLiteral("颜        色："), 2, 0);
    gkc = label("gkc", QStringLiteral("当前库存："), 2, 2);
    gsccs = label("gsccs", QStringLiteral("生产厂商："), 3, 0);
    gbz = label("gbz", QStringLiteral("备        注："), 3, 2);
    tgldjh = label("tgldjh", texts.sourceCaption, 4, 0);
    tph = label("tph", QStringLiteral("产品批号："), 4, 2);
    tscrq = label("tscrq", QStringLiteral("生产日期："), 5, 0);
    tyxq = label("tyxq", QStringLiteral("有效期至："), 5, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    root->addWidget(goods);

    auto* entry = new QGroupBox(this);
    auto* f = new QGridLayout(entry);
    tjhsl = forms::MakeLineEdit(entry, QStringLiteral("tjhsl"), 20);
    tjhsl->setReadOnly(true);
    trksl = forms::MakeLineEdit(entry, QStringLiteral("trksl"), 20);
    trksl->setReadOnly(true);
    tjhrq = new QDateEdit(entry);
    tjhrq->setObjectName(QStringLiteral("tjhrq"));
    ui::SetupDateEdit(tjhrq);
    tsl = forms::MakeLineEdit(entry, QStringLiteral("tsl"), 20);
    f->addWidget(new QLabel(texts.qtyCaption, entry), 0, 0, Qt::AlignRight);
    f->addWidget(tjhsl, 0, 1);
    f->addWidget(new QLabel(texts.doneCaption, entry), 0, 2, Qt::AlignRight);
    f->addWidget(trksl, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("交货日期："), entry), 1, 0, Qt::AlignRight);
    f->addWidget(tjhrq, 1, 1);
    m_takeCaption = new QLabel(texts.takeCaption, entry);
    f->addWidget(m_takeCaption, 1, 2, Qt::AlignRight);
    f->addWidget(tsl, 1, 3);
    root->addWidget(entry);

    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

bool StepLineEditor::edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods) {
    Q_UNUSED(goods)
    if (mode == LineEditMode::NewGoods) return false;  // a goods receipt receives bought lines only
    // The state has to be in place before showModal, because the show event reads it to fill the
    // fields. The call returns when the dialog closes, and m_written is then true only if a write
    // succeeded.
    m_target = target;
    m_mode = mode;
    m_lineId = lineId;
    m_written = false;
    ui::showModal(this);
    return m_written;
}

void StepLineEditor::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling again at that point would overwrite a quantity the user has already typed.
    if (!e->spontaneous()) FormActivate();
}

// Works in two stages: the mode decides where the source key, quantity and date come from, then
// ReadSourceLine supplies the values shown for that key. When a staged row or document line is no
// longer found, it returns before any field is changed.
void StepLineEditor::FormActivate() {
    m_written = false;
    // The purchase-receipt line, and for a line already taken its quantity and delivery date.
    double qty = 0;
    QString delivered;
    // Correct as it stands for AddStaged, where the line key is already the source key. The two
    // edit modes replace it with the key read from their own row.
    m_id2 = m_lineId;
    if (m_mode == LineEditMode::EditStaged) {
        // The row must belong to the current operator, and its a_inst must be either this
        // ProgramKey or empty, so a row staged under another program key is not loaded.
        const db::ResultSet r = MainDb()->select(
            QStringLiteral("select ghs_sn, ts_sl, t_jhrq from jxc_tempspxf2 where id=? and a_name=? and coalesce(a_inst,'') in ('',?)"),
            {m_lineId, CurrentOperatorName, ProgramKey()});
        if (r.rows.isEmpty()) return;
        m_id2 = db::valueText(r.rows[0][0]).toLongLong();
        qty = r.rows[0][1].toDouble();
        delivered = db::valueText(r.rows[0][2]);
    } else if (m_mode == LineEditMode::EditLine) {
        const db::ResultSet r =
            MainDb()->select(QStringLiteral("select id2, %1, t_jhrq from %2 where id=?")
                                 .arg(QLatin1String(m_step.qty), QLatin1String(m_step.lines)),
                             {m_lineId});
        if (r.rows.isEmpty()) return;
        m_id2 = r.rows[0][0].toLongLong();
        qty = r.rows[0][1].toDouble();
        delivered = db::valueText(r.rows[0][2]);
    }
    const SourceLineInfo l = ReadSourceLine(m_step, m_id2);
    m_factor = l.factor;
    if (m_mode == LineEditMode::AddStaged) {
        // A new taking is offered everything the bound still allows, dated today. A bound of 5
        // fills in 5, and a bound of -2 is raised to 0.
        qty = qMax(0.0, StepLineBound(m_step, l));
        delivered = os::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    }
    const db::ResultSet g = MainDb()->select(
        QStringLiteral("select g_name, gg_name, color_name, g_sccs, g_bz from jxc_goods where g_sn=?"), {l.goods});
    // Goods that have no record get five empty values, so their name, model, colour, maker and
    // note labels are blanked instead of keeping the text of the line shown before.
    const QVector<QVariant> row = g.rows.isEmpty() ? QVector<QVariant>(5) : g.rows.front();
    gsn->setText(l.goods);
    gname->setText(db::valueText(row.value(0)));
    ggname->setText(db::valueText(row.value(1)));
    colorname->setText(db::valueText(row.value(2)));
    gsccs->setText(db::valueText(row.value(3)));
    gbz->setText(db::valueText(row.value(4)));
    dwname->setText(l.unit);
    gkc->setText(GetStockQty(m_target.warehouse, l.goods));
    tgldjh->setText(l.source);
    tph->setText(l.batch);
    tscrq->setText(l.production);
    tyxq->setText(l.expiry);
    tjhsl->setText(stepEditorQtyText(l.qty));
    trksl->setText(stepEditorQtyText(l.done));
    // Ten characters cover the date part, so a time stored after it is dropped. An empty or
    // unreadable value falls back to today.
    const QDate d = QDate::fromString(delivered.left(10), QStringLiteral("yyyy-MM-dd"));
    tjhrq->setDate(d.isValid() ? d : os::Clock::today());
    tsl->setText(stepEditorQtyText(qty));
    tsl->setFocus();
    tsl->selectAll();
}

// Checks run from the typed text, through the confirmation of unusual quantities, to the shelf.
// The source line is read afresh for the bound, so takings made since the dialog was filled count.
// The 1e-9 allows for binary rounding: 0.1 + 0.2 still passes a bound of 0.3. A quantity outside
// the range skips the shelf check and goes on to the service call.
bool StepLineEditor::btnOKClick() {
    // The quantity as typed: digits and one point, no minus.
    double qty = 0;
    if (!ui::ReadNumberField(tsl, m_takeCaption->text(), forms::QuantityRule(), &qty)) return false;
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    const QString date = tjhrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The quantity's own refusals first (the dialog stays), then the shelf
    // an issue takes from: a question with cs_kc on, else a refusal; the
    // dialog closes without writing when it does not go ahead.
    if (qty > 0 && qty <= StepLineBound(m_step, ReadSourceLine(m_step, m_id2)) + 1e-9) {
        // The shelf is compared with the typed quantity times the line's factor: 2 typed with a
        // factor of 12 is checked as 24.
        const QString shortText = StepStockShortText(m_step, gsn->text(), m_target.warehouse, qty * m_factor);
        if (!shortText.isEmpty()) {
            if (IsTrue(cs_kc)) {
                if (!ui::Ask(QStringLiteral("出库数量大于库存数量，出库后库存会出现负数，继续吗？"))) {
                    reject();
                    return false;
                }
            } else {
                ui::Info(shortText);
                reject();
                return false;
            }
        }
    }
    Outcome o;
    // Staging a new line is keyed by the source line (m_id2), whereas both edits are keyed by the
    // row being changed (m_lineId). A staged edit names the staging store outright; a document
    // line uses the store given by the target.
    switch (m_mode) {
    case LineEditMode::AddStaged: o = StageSourceLine(m_step, m_id2, qty, date); break;
    case LineEditMode::EditStaged: o = StoreStepLineQty(m_step, LineStore::Staging, m_lineId, qty, date); break;
    case LineEditMode::EditLine: o = StoreStepLineQty(m_step, m_target.store, m_lineId, qty, date); break;
    case LineEditMode::NewGoods: return false;
    }
    if (!o.ok()) {
        ShowOutcome(o);
        // A refusal keeps the dialog open with the focus on the quantity, so it can be corrected.
        // Any other failure closes it, and edit returns false because m_written was not set.
        if (o.kind() != Outcome::Kind::Refused) reject();
        else tsl->setFocus();
        return false;
    }
    m_written = true;
    accept();
    return true;
}

}  // namespace documents

#include "moc_stepeditor.cpp"
