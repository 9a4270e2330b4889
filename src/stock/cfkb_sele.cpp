/*
 * Edits one line of a split or a bundle: price, quantity, warehouse and batch. edit() copies the
 * line into m_line, fills the fields and runs the window. A row chosen in the batch list goes
 * through setYpph, and btnOKClick gathers the fields with current(), checks them and puts the
 * result into m_line for edit() to hand back. They share m_loading: while it is set, changes made
 * by code do not count as the operator's choice.
 */
#include "stock/cfkb_sele.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TF_Cfkb_Sele* F_Cfkb_Sele = nullptr;
TF_Cfkb_Sele2* F_Cfkb_Sele2 = nullptr;

namespace {
using Kind = forms::QueryFormBase::Kind;
bool seleIsSplit(const QString& kind) { return kind == QLatin1String("CF"); }
}  // namespace

// The kind decides which widgets exist: gscjj and comCk for a split, tyxqText and tscrq for a
// bundle. Code that uses them tests the pointer or the kind first, and new code has to do the
// same.
SplitBundleLineEditor::SplitBundleLineEditor(QWidget* parent, const QString& kind, const QString& name,
                                             const QString& title)
    : forms::QueryFormBase(parent, name, title, QSize(760, 600)), m_kind(kind) {
    const bool split = seleIsSplit(kind);
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(info);
    for (auto [label, caption] : {std::pair{&gsn, "商品编号："}, {&gname, "商品名称："}, {&ggname, "规格型号："},
                                  {&dwname, "单        位："}, {&gsccs, "生产厂商："}, {&colorname, "批准文号："},
                                  {&gkc, "当前库存："}, {&gbz, "备        注："}}) {
        *label = new QLabel(info);
        form->addRow(QString::fromUtf8(caption), *label);
    }
    gkc->setObjectName(QStringLiteral("gkc"));
    auto* top = new QHBoxLayout;
    top->addWidget(info, 1);
    rootLayout()->addLayout(top);

    auto* input = new QFormLayout;
    tgpjjj = new QDoubleSpinBox(this);
    tgpjjj->setObjectName(QStringLiteral("tgpjjj"));
    tgpjjj->setRange(-1e9, 1e9);  // a minus sign is kept, so the save can refuse it
    tgpjjj->setDecimals(PriceDecimals);
    tsl = new QDoubleSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setRange(-1e9, 1e9);
    tsl->setDecimals(QtyDecimals);
    if (split) {
        gscjj = new QLabel(this);
        comCk = new QComboBox(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        input->addRow(QStringLiteral("预设进价："), gscjj);
        input->addRow(QStringLiteral("拆分成本："), tgpjjj);
        input->addRow(QStringLiteral("入库仓库："), comCk);
        input->addRow(QStringLiteral("拆分数量："), tsl);
        tsl->setEnabled(false);  // follows the split
        batch.addTo(input, this, 32);
        // For a split tph points at the batch fields' own edit, so code shared by both kinds can
        // set the batch number through it.
        tph = batch.tph;
        batch.expiryFollowsProduction(this, [this] { return m_shelfLife; });
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] { comCkChanged(); });
        input->addRow(QString(), new QLabel(QStringLiteral("拆分成本是拆分商品的成本价"), this));
    } else {
        input->addRow(QStringLiteral("捆绑成本："), tgpjjj);
        input->addRow(QStringLiteral("捆绑数量："), tsl);
        // From the batch list only.
        tph = new QLineEdit(this);
        tph->setObjectName(QStringLiteral("tph"));
        tph->setEnabled(false);
        tyxqText = new QLineEdit(this);
        tyxqText->setObjectName(QStringLiteral("tyxq"));
        tscrq = new QLineEdit(this);
        tscrq->setObjectName(QStringLiteral("tscrq"));
        for (QLineEdit* f : {tyxqText, tscrq}) f->setReadOnly(true);
        input->addRow(QStringLiteral("产品批号："), tph);
        input->addRow(QStringLiteral("有效期至："), tyxqText);
        input->addRow(QStringLiteral("生产日期："), tscrq);
    }
    top->addLayout(input, 1);

    auto* tab = new QGroupBox(QStringLiteral("商品批次信息"), this);
    auto* tv = new QVBoxLayout(tab);
    tv->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), tab));
    batches = addView(tv, tab, QStringLiteral("cxGridPc"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", QStringLiteral("商品名称"), 150},
                       {"t_ph", QStringLiteral("产品批号"), 100},
                       {"t_yxq", QStringLiteral("有效期至"), 90},
                       {"t_sl", QStringLiteral("库存数量"), 80, Kind::Qty},
                       {"t_scrq", QStringLiteral("生产日期"), 90}});
    batches->setSource([this] {
        // A split lists every batch, a bundle those with stock left: of batches holding 0, 12 and
        // 3 the bundle shows two. The highest id comes first.
        const bool all = seleIsSplit(m_kind);
        return forms::QuerySource{
            QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_ph, t.t_yxq, t.t_sl, t.t_scrq, t.t_jhrq from jxc_tkc t "
                           "left join jxc_goods g on g.g_sn=t.g_sn where t.g_sn=? and t.ck_sn=?%1 order by t.id desc")
                .arg(all ? QString() : QStringLiteral(" and t.t_sl>0")),
            {m_line.goods, m_line.warehouse}};
    });
    connect(batches->grid(), &ui::DataGrid::currentRowChanged, this, [this] {
        // Opening the list can move the current row too; without this test that could overwrite
        // the batch of a saved line.
        if (!m_loading) setYpph();
    });
    rootLayout()->addWidget(tab, 1);
    auto* buttons = new QHBoxLayout;
    rootLayout()->addLayout(buttons);
    forms::AddDialogButtons(this, rootLayout(), btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &SplitBundleLineEditor::btnOKClick);
    tgpjjj->setVisible(MayViewCostPrice);
    if (gscjj) gscjj->setVisible(MayViewCostPrice);
}

// Reloads the list with the row handler silenced. The earlier flag is put back rather than false,
// because edit() calls this while it is still loading.
void SplitBundleLineEditor::loadBatches() {
    const bool was = m_loading;
    m_loading = true;
    batches->open();
    m_loading = was;
}

// Takes over the list's current batch; an empty list clears it and shows stock 0. For a split only
// the fields change, and current() reads them later; a bundle's fields are mere display, so m_line
// is written here. The expiry is set after the production date, so the stored one is what remains.
void SplitBundleLineEditor::setYpph() {
    const bool was = m_loading;
    m_loading = true;
    const bool has = batches->hasRows();
    const QString ph = has ? batches->value(QStringLiteral("t_ph")) : QString();
    const QString yxq = has ? batches->value(QStringLiteral("t_yxq")) : QString();
    const QString scrq = has ? batches->value(QStringLiteral("t_scrq")) : QString();
    gkc->setText(has ? batches->value(QStringLiteral("t_sl")) : QStringLiteral("0"));
    tph->setText(ph);
    if (seleIsSplit(m_kind)) {
        batch.showStoredProduction(scrq.isEmpty() ? os::Clock::todayText() : scrq);
        batch.showStoredExpiry(yxq);
    } else {
        // The part's batch is the one chosen, as it is stored.
        m_line.batch = ph;
        m_line.expiry = yxq;
        m_line.production = scrq;
        tyxqText->setText(yxq);
        tscrq->setText(scrq);
    }
    m_loading = was;
}

// Another warehouse brings its own cost, which replaces a price already typed, and its own
// batches. A new line (id 0) also takes the current batch, so with 30 in the warehouse and 12 in
// that batch gkc ends up at 12; a saved line keeps its batch and shows 30.
void SplitBundleLineEditor::comCkChanged() {
    if (m_loading || !comCk) return;
    m_line.warehouse = CurrentComboCode(comCk, QString());
    tgpjjj->setValue(GetCostPriceAt(m_line.goods, m_line.warehouse, m_date));
    gkc->setText(GetStockQty(m_line.warehouse, m_line.goods));
    loadBatches();
    if (m_line.id == 0) setYpph();
}

// Returns true only when the operator accepts; otherwise *line stays untouched, since the handlers
// work on the copy in m_line. Goods that are not found give false without showing the window.
bool SplitBundleLineEditor::edit(stock::SplitBundleLine* line, const QString& date) {
    m_loading = true;
    m_line = *line;
    m_date = date;
    // The column order matters: 0 to 7 fill labels[] below, 8 is the preset price and 9 the shelf
    // life. If a goods number occurs twice, the lowest id is used.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_scjj, "
                       "coalesce(g_bzq,0) from jxc_goods where g_sn=? order by id limit 1"),
        {line->goods});
    if (rs.rows.isEmpty()) return false;
    const db::Row& r = rs.rows.first();
    QLabel* labels[] = {gsn, gname, ggname, dwname, gsccs, colorname, gkc, gbz};
    for (int i = 0; i < 8; ++i) labels[i]->setText(db::valueText(r.value(i)));
    if (gscjj) gscjj->setText(cs_hbfh + db::valueText(r.value(8)) + QStringLiteral("元"));
    m_shelfLife = r.value(9).toInt();
    if (comCk) {
        forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::NoAll);
        // Tries the line's warehouse, then the default one, then the first entry. m_line takes the
        // code back afterwards, because a fallback may have changed it. m_loading keeps
        // comCkChanged from replacing the line's price meanwhile.
        int at = FindComboItemByCode(comCk, m_line.warehouse);
        if (at < 0) at = comCk->findText(GetDefaultWarehouseName());
        comCk->setCurrentIndex(at < 0 && comCk->count() ? 0 : at);
        m_line.warehouse = CurrentComboCode(comCk, QString());
    }
    gkc->setText(GetStockQty(m_line.warehouse, m_line.goods));
    // The box rounds to its decimals, so with PriceDecimals at 2 a price of 3.456 becomes 3.46,
    // and current() returns that even if nobody touches it.
    tgpjjj->setValue(m_line.price);
    tsl->setValue(m_line.qty);
    tph->setText(m_line.batch);
    if (seleIsSplit(m_kind)) {
        batch.setExpiryFormat(forms::BatchFields::settingWithDay());
        batch.showStoredProduction(m_line.production.isEmpty() ? os::Clock::todayText() : m_line.production);
        batch.showStoredExpiry(m_line.expiry);
    } else {
        tyxqText->setText(m_line.expiry);
        tscrq->setText(m_line.production);
    }
    loadBatches();
    m_loading = false;
    // A new bundle line takes the list's current batch in place of the proposed one; a saved line
    // keeps its own until another row is chosen.
    if (m_line.id == 0 && !seleIsSplit(m_kind)) setYpph();
    if (m_line.id == 0 && seleIsSplit(m_kind)) {
        // The proposal shows the newest batch of the warehouse, whatever its stock.
        gkc->setText(QString::number(m_line.batchStock));
    }
    (seleIsSplit(m_kind) ? static_cast<QWidget*>(tgpjjj) : tsl)->setFocus();
    if (ui::showModal(this) != QDialog::Accepted) return false;
    *line = m_line;
    return true;
}

// Starts from m_line so that the id, goods and warehouse survive. A bundle's batch is already in
// there, put by edit() or setYpph, so the batch fields are read for a split alone.
stock::SplitBundleLine SplitBundleLineEditor::current() const {
    stock::SplitBundleLine l = m_line;
    l.price = tgpjjj->value();
    l.qty = tsl->value();
    if (seleIsSplit(m_kind)) {
        l.batch = tph->text().trimmed();
        l.expiry = batch.expiryText();
        l.production = batch.productionText();
    }
    return l;
}

void SplitBundleLineEditor::btnOKClick() {
    // The checks run on a copy: after a refusal or an unconfirmed quantity the window stays open
    // and m_line is unchanged. It is assigned before accept(), because edit() copies it out once
    // the modal run ends.
    const stock::SplitBundleLine l = current();
    const QString refusal = stock::LineRefusal(m_kind, l);
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    if (!forms::UnusualQuantityConfirmed(l.qty)) {
        tsl->setFocus();
        return;
    }
    m_line = l;
    accept();
}

TF_Cfkb_Sele::TF_Cfkb_Sele(QWidget* parent)
    : SplitBundleLineEditor(parent, QStringLiteral("CF"), QStringLiteral("TF_Cfkb_Sele"), QStringLiteral("商品信息(商品拆分)")) {}
TF_Cfkb_Sele2::TF_Cfkb_Sele2(QWidget* parent)
    : SplitBundleLineEditor(parent, QStringLiteral("KB"), QStringLiteral("TF_Cfkb_Sele2"),
                            QStringLiteral("商品信息(商品捆绑)")) {}

// The window stays held by its global, so callers must not delete it.
SplitBundleLineEditor* SplitBundleEditorOf(const QString& kind) {
    if (seleIsSplit(kind)) return ui::ensureForm(F_Cfkb_Sele);
    return ui::ensureForm(F_Cfkb_Sele2);
}

#include "moc_cfkb_sele.cpp"
