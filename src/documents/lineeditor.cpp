/*
 * Lets the user enter one goods line of a document in a modal dialog, keeps price, tax rate, price
 * with tax, discount, quantity and total in step while typing, and stores the line on
 * confirmation. edit() keeps the target and mode and shows the dialog; the show event then fills
 * the fields, opening the history, quote and batch queries first because a new line leaving the
 * stock takes its values from the batch list. The figures live as text in the widgets, not in
 * members, so the handlers, the checks and the final write read them back from there.
 */
#include "documents/lineeditor.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"

#include <QShowEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

QLabel* info(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(120);
    return l;
}

// Whether an expiry carries a day: the picker then shows yyyy-MM-dd, otherwise yyyy-MM. The same
// answer goes to DefaultExpiry, ExpiryText and ExpiryBeforeProduction, so that the default, the
// stored text and the date check agree on one form.
bool withDay() { return IsTrue(cs_posrq); }

}  // namespace

// The family is copied but the kind is kept by reference, so the DocumentKind must outlive the
// dialog. Fields a family does not use are created and hidden rather than left out, which lets the
// handlers touch them without null checks. The exception is batchGrid, which exists only with
// stockBatches; code using it has to test that flag first.
LineEditor::LineEditor(QWidget* parent, const DocumentKind& kind, const EditorFamily& family,
                       const QString& objectName)
    : ui::BaseDialog(parent), m_kind(kind), m_family(family), m_history(nullptr, QStringLiteral("Q_JhLs")),
      m_quotes(nullptr, QStringLiteral("Q_Zjbj")), m_batches(nullptr, QStringLiteral("Q_Tkcpc")) {
    setObjectName(objectName);
    setWindowTitle(family.caption);
    auto* root = new QVBoxLayout(this);
    auto* goods = new QGridLayout;
    const struct {
        const char* caption;
        QLabel** out;
        const char* name;
    } labels[] = {{"商品编号：", &gsn, "gsn"},       {"商品名称：", &gname, "gname"},   {"商品规格：", &ggname, "ggname"},
                  {"单        位：", &dwname, "dwname"}, {"当前库存：", &gkc, "gkc"},
                  {family.orderLine ? "农药登记证：" : "批准文号：", &colorname, "colorname"},
                  {"生产厂商：", &gsccs, "gsccs"},    {"备        注：", &gbz, "gbz"}};
    int n = 0;
    for (const auto& l : labels) {
        *l.out = info(this, l.name);
        // Two caption and value pairs share a row: entry 3 (dwname) lands in row 1, with its
        // caption in column 2 and its value in column 3.
        goods->addWidget(new QLabel(QString::fromUtf8(l.caption), this), n / 2, (n % 2) * 2);
        goods->addWidget(*l.out, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    root->addLayout(goods);

    auto* entry = new QGridLayout;
    const bool batches = m_family.stockBatches;
    gscjj = info(this, "gscjj");
    auto* lblScjj = new QLabel(QStringLiteral("上次进价："), this);
    entry->addWidget(lblScjj, 0, 0);
    entry->addWidget(gscjj, 0, 1);
    tgpjjj = forms::MakeLineEdit(this, QStringLiteral("tgpjjj"), 20);
    m_priceCaption = new QLabel(batches ? QStringLiteral("退货单价：") : QStringLiteral("参考进价："), this);
    entry->addWidget(m_priceCaption, 0, 2);
    entry->addWidget(tgpjjj, 0, 3);
    tsl = forms::MakeLineEdit(this, QStringLiteral("tsl"), 20);
    tsl->setText(QStringLiteral("1"));
    entry->addWidget(new QLabel(QStringLiteral("数量："), this), 1, 0);
    entry->addWidget(tsl, 1, 1);
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    entry->addWidget(new QLabel(QStringLiteral("单位："), this), 1, 2);
    entry->addWidget(comDw, 1, 3);
    ttax = forms::MakeLineEdit(this, QStringLiteral("ttax"), 12);
    entry->addWidget(new QLabel(QStringLiteral("税率："), this), 2, 0);
    auto* taxBox = new QHBoxLayout;
    taxBox->addWidget(ttax);
    taxBox->addWidget(new QLabel(QStringLiteral("%"), this));
    entry->addLayout(taxBox, 2, 1);
    ttaxdj = forms::MakeLineEdit(this, QStringLiteral("ttaxdj"), 20);
    entry->addWidget(new QLabel(QStringLiteral("含税单价："), this), 2, 2);
    entry->addWidget(ttaxdj, 2, 3);
    tdzl = forms::MakeLineEdit(this, QStringLiteral("tdzl"), family.orderLine ? 4 : 6);
    tdzl->setToolTip(QStringLiteral("1为不打折,0.8为打8折"));
    tdzl->setText(QStringLiteral("1"));
    entry->addWidget(new QLabel(QStringLiteral("打折率："), this), 3, 0);
    entry->addWidget(tdzl, 3, 1);
    tzje = forms::MakeLineEdit(this, QStringLiteral("tzje"), 20);
    auto* lblTotal = new QLabel(QStringLiteral("总计："), this);
    entry->addWidget(lblTotal, 3, 2);
    entry->addWidget(tzje, 3, 3);
    tph = forms::MakeLineEdit(this, QStringLiteral("tph"), 32);
    auto* lblPh = new QLabel(QStringLiteral("产品批号："), this);
    entry->addWidget(lblPh, 4, 0);
    entry->addWidget(tph, 4, 1);
    tyxq = new QDateEdit(this);
    tyxq->setObjectName(QStringLiteral("tyxq"));
    tyxq->setCalendarPopup(true);
    chkYxq = new QCheckBox(QStringLiteral("空"), this);
    chkYxq->setObjectName(QStringLiteral("chkYxq"));
    // Serves two cases: the batch's own expiry on lines leaving the stock, and the fixed "0000-00"
    // of an order line without a lot, where showOrderExpiry() swaps it with the picker.
    tyxqText = info(this, "tyxqText");
    auto* yxqBox = new QHBoxLayout;
    yxqBox->addWidget(tyxq, 1);
    yxqBox->addWidget(chkYxq);
    yxqBox->addWidget(tyxqText, 1);
    auto* lblYxq = new QLabel(QStringLiteral("有效期至："), this);
    entry->addWidget(lblYxq, 4, 2);
    entry->addLayout(yxqBox, 4, 3);
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate1->setCalendarPopup(true);
    chkRq = new QCheckBox(QStringLiteral("空"), this);
    chkRq->setObjectName(QStringLiteral("chkRq"));
    chkRq->setVisible(family.orderLine);
    tscrqText = info(this, "tscrqText");
    auto* rqBox = new QHBoxLayout;
    rqBox->addWidget(tdate1, 1);
    rqBox->addWidget(chkRq);
    rqBox->addWidget(tscrqText, 1);
    auto* lblRq = new QLabel(QStringLiteral("生产日期："), this);
    entry->addWidget(lblRq, 5, 0);
    entry->addLayout(rqBox, 5, 1);
    if (family.orderLine && family.batchFields) {
        auto* hint = new QLabel(QStringLiteral("生产批号为空时有效期为：0000-00"), this);
        hint->setObjectName(QStringLiteral("lblPhHint"));
        hint->setStyleSheet(QStringLiteral("color: blue;"));
        entry->addWidget(hint, 6, 0, 1, 4);
    }
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), m_family.noteLength);
    auto* lblNote = new QLabel(QStringLiteral("备注："), this);
    entry->addWidget(lblNote, 5, 2);
    entry->addWidget(tnote, 5, 3);
    // chkRq is left out of this list on purpose: it was already shown or hidden by orderLine, and
    // showing it here would bring it up for families that always have a production date.
    for (QWidget* w : std::initializer_list<QWidget*>{lblPh, tph, lblYxq, tyxq, chkYxq, lblRq, tdate1})
        w->setVisible(m_family.batchFields);
    if (!m_family.batchFields) chkRq->setVisible(false);
    // A batch out of stock: its dates are shown, not entered; no last price
    // and no total field.
    for (QWidget* w : std::initializer_list<QWidget*>{tyxq, chkYxq, tdate1, lblScjj, gscjj, lblTotal, tzje})
        if (batches) w->setVisible(false);
    tyxqText->setVisible(batches);
    tscrqText->setVisible(batches);
    lblNote->setVisible(m_family.noteField);
    tnote->setVisible(m_family.noteField);
    root->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    pages = new QTabWidget(this);
    historyGrid = new ui::DataGrid;
    historyGrid->setObjectName(QStringLiteral("historyGrid"));
    historyGrid->setPagedReading(false);
    historyGrid->addColumn(m_family.historyDate, QStringLiteral("供货日期"), 80);
    historyGrid->addColumn(m_family.historyNumber, QStringLiteral("单据号"), 110);
    const QString hp = m_family.historyPrefix;
    // Column names are the family's prefix plus a fixed ending, "jh_" + "dj" giving jh_dj by
    // default. takeHistoryRow() builds its field names the same way, so the two must change
    // together.
    ApplyPriceFormatToColumn(historyGrid->addColumn(hp + QStringLiteral("dj"), QStringLiteral("单价"), 70));
    auto* hq = historyGrid->addColumn(hp + QStringLiteral("sl"), QStringLiteral("数量"), 60);
    hq->setFooterKind(ui::Summary::Sum);
    ApplyPriceFormatToColumn(historyGrid->addColumn(hp + QStringLiteral("zje"), QStringLiteral("总金额"), 80));
    if (m_family.batchFields) {
        historyGrid->addColumn(QStringLiteral("t_ph"), QStringLiteral("批号"), 80);
        historyGrid->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80);
    }
    historyGrid->setFooterVisible(true);
    historyGrid->setQuery(&m_history);
    if (batches) {
        // The return's first page: the goods' batches with stock in the warehouse.
        auto* batchPage = new QWidget;
        auto* bv = new QVBoxLayout(batchPage);
        bv->setContentsMargins(2, 2, 2, 2);
        bv->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), batchPage));
        batchGrid = new ui::DataGrid(batchPage);
        batchGrid->setObjectName(QStringLiteral("batchGrid"));
        SetupGridColumns(batchGrid,
                         {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                          {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {},
                           ui::Summary::Count},
                          {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 90},
                          {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80},
                          {QStringLiteral("t_jhrq"), QStringLiteral("进货日期"), 80},
                          {QStringLiteral("t_sl"), QStringLiteral("库存数量"), 70, Format::Qty},
                          {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}},
                         false);
        batchGrid->column(QStringLiteral("t_jhrq"))->setVisible(false);
        batchGrid->setQuery(&m_batches);
        bv->addWidget(batchGrid, 1);
        pages->addTab(batchPage, QStringLiteral("商品批次信息"));
        // Picking another batch replaces lot, dates, quantity and unit at once. The flag keeps the
        // list quiet while openHistory() fills it, because FormActivate() decides afterwards
        // whether the first batch is taken or the stored line is shown.
        connect(batchGrid, &ui::DataGrid::currentRowChanged, this, [this] {
            if (!m_openingBatches) setYpph();
        });
        // Without a tab to own it, the grid needs the dialog as its parent. It stays hidden, yet
        // remains bound to the history query, which is opened for this family too.
        historyGrid->setParent(this);
        historyGrid->hide();
    } else {
        pages->addTab(historyGrid, m_family.historyCaption);
    }
    quoteGrid = new ui::DataGrid;
    quoteGrid->setObjectName(QStringLiteral("quoteGrid"));
    quoteGrid->setPagedReading(false);
    quoteGrid->addColumn(QStringLiteral("gb_bjrq"), QStringLiteral("报价日期"), 90);
    ApplyPriceFormatToColumn(quoteGrid->addColumn(QStringLiteral("gb_bj"), QStringLiteral("报价"), 70));
    ApplyPriceFormatToColumn(quoteGrid->addColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), 70));
    ApplyPriceFormatToColumn(quoteGrid->addColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70));
    quoteGrid->addColumn(QStringLiteral("u_name"), QStringLiteral("报价人"), 70);
    quoteGrid->addColumn(QStringLiteral("gb_note"), QStringLiteral("备注"), 120);
    quoteGrid->setQuery(&m_quotes);
    // Either branch above added exactly one page, so the quotes are at index 1 for every family.
    // openHistory() relies on that number when it shows or hides the tab.
    pages->addTab(quoteGrid, QStringLiteral("报价记录"));
    root->addWidget(pages, 1);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only for the user's typing, not for setText(). The handlers can therefore
    // write each other's fields through set() without setting off a chain of recalculations;
    // textChanged here would make them call one another.
    connect(tsl, &QLineEdit::textEdited, this, &LineEditor::quantityChanged);
    connect(tdzl, &QLineEdit::textEdited, this, &LineEditor::discountChanged);
    connect(ttax, &QLineEdit::textEdited, this, &LineEditor::taxChanged);
    connect(tgpjjj, &QLineEdit::textEdited, this, &LineEditor::priceChanged);
    connect(ttaxdj, &QLineEdit::textEdited, this, &LineEditor::taxPriceTyped);
    connect(tzje, &QLineEdit::textEdited, this, &LineEditor::totalTyped);
    // activated fires for a choice made by the user, not for setCurrentIndex(). Resetting the unit
    // from code therefore does not load the default price over the one just being filled in.
    connect(comDw, &QComboBox::activated, this, &LineEditor::unitChosen);
    connect(tdate1, &QDateEdit::dateChanged, this, &LineEditor::productionChanged);
    // textChanged, unlike the connections above, also reports a lot set by code, so taking a
    // history row switches between the expiry picker and "0000-00" as typing does.
    if (m_family.orderLine && m_family.batchFields) connect(tph, &QLineEdit::textChanged, this, &LineEditor::showOrderExpiry);
    connect(historyGrid, &ui::DataGrid::rowDoubleClicked, this, &LineEditor::takeHistoryRow);
    connect(quoteGrid, &ui::DataGrid::rowDoubleClicked, this, [this] {
        if (!m_quotes.active() || m_quotes.isEmpty()) return;
        // A quote is taken as a price without tax for the first unit of the list: the rate becomes
        // 0 and the price with tax equals the price. The quantity and the discount stay as they
        // are.
        comDw->setCurrentIndex(0);
        set(tgpjjj, m_quotes.field(QStringLiteral("gb_bj")).asFloat(), PriceDecimals);
        set(ttax, 0, 4);
        set(ttaxdj, value(tgpjjj), PriceDecimals);
        recomputeTotal();
    });
    resize(760, 600);
}

// The arguments must be stored before the dialog is shown, because showing it runs FormActivate(),
// which reads them. The number goes back to the caller only after a successful write, so
// cancelling leaves the caller's target unchanged.
bool LineEditor::edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods) {
    m_target = target;
    m_mode = mode;
    m_lineId = lineId;
    m_goods = goods;
    // Cleared on each opening; otherwise cancelling a reused dialog would report the previous
    // line's success.
    m_written = false;
    ui::showModal(this);
    if (m_written) target.number = m_target.number;
    return m_written;
}

void LineEditor::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Filling the fields again then would throw away what the user has typed.
    if (!e->spontaneous()) FormActivate();
}

// Text that does not parse counts as 0, so the handlers can run on a half-typed number.
// btnOKClick() does the strict reading, with messages, before anything is stored.
double LineEditor::value(const QLineEdit* e) const {
    double v = 0;
    return ParseLineNumber(e->text(), &v) ? v : 0.0;
}

void LineEditor::set(QLineEdit* e, double v, int decimals) {
    // Writes a plain decimal with at most six places and drops trailing zeros: 12.50 becomes
    // "12.5" and 3.00 becomes "3". The test for a point protects whole numbers, since without it
    // 100 at zero places would be cut to "1".
    QString t = QString::number(v, 'f', qBound(0, decimals, 6));
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    e->setText(t);
}

// Fills the dialog from scratch each time it is shown. The order matters: units before a unit is
// selected, history and batches before setYpph(), and the line's price and rate before the price
// with tax and the total are derived from them.
void LineEditor::FormActivate() {
    m_priceSet = false;
    m_guard = false;
    // Holds back dateChanged until this method returns. Otherwise setting the production date
    // would run productionChanged() and replace a stored expiry with one computed from the shelf
    // life.
    const QSignalBlocker b1(tdate1);
    comDw->clear();
    for (const QString& u : GoodsUnitNames(m_goods)) comDw->addItem(u);
    const db::ResultSet g = MainDb()->select(
        QStringLiteral("select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz, g_scjj, g_bzq from jxc_goods "
                       "where g_sn=?"),
        {m_goods});
    // Goods that are not found give nine empty values, one for each selected column, so the
    // indexes 0 to 8 below stay valid and the shelf life becomes 0. A column added to the query
    // needs this count raised as well.
    const QVector<QVariant> row = g.rows.isEmpty() ? QVector<QVariant>(9) : g.rows.front();
    gsn->setText(db::valueText(row[0]));
    gname->setText(db::valueText(row[1]));
    ggname->setText(db::valueText(row[2]));
    dwname->setText(db::valueText(row[3]));
    colorname->setText(db::valueText(row[4]));
    gsccs->setText(db::valueText(row[5]));
    gbz->setText(db::valueText(row[6]));
    gscjj->setText(cs_hbfh + db::valueText(row[7]) + QStringLiteral("元"));
    m_shelfLife = row[8].toInt();
    // The goods' stock in the whole warehouse. With stockBatches it is replaced further down by
    // the stock of the single batch, which batchChecksPass() later reads from this label.
    gkc->setText(GetStockQty(m_target.warehouse, m_goods));
    set(tgpjjj, DefaultPurchasePrice(m_goods), PriceDecimals);
    tyxq->setDisplayFormat(withDay() ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM"));
    openHistory();
    const QDate today = os::Clock::today();
    bool storedNoExpiry = false, storedNoProduction = false;
    if (m_mode == LineEditMode::EditLine || m_mode == LineEditMode::EditStaged) {
        // The line is read from the place writeLine() will write it back to: staging for a staged
        // line, otherwise the store named by the target.
        const LineStore store = m_mode == LineEditMode::EditStaged ? LineStore::Staging : m_target.store;
        const LineRecord r = ReadLine(m_kind.code, store, m_lineId);
        tph->setText(r.batch);
        set(tgpjjj, r.v.dj, PriceDecimals);
        set(tdzl, r.v.dzl, 4);
        set(tsl, r.v.sl, QtyDecimals);
        set(ttax, r.v.tax, 4);
        set(ttaxdj, r.v.taxdj, PriceDecimals);
        tnote->setText(r.note);
        tyxqText->setText(r.expiry);
        tscrqText->setText(r.production);
        if (m_family.stockBatches)
            gkc->setText(GetBatchStockQty(r.batch, r.expiry, r.production, m_goods, m_target.warehouse));
        tyxq->setDate(ExpiryDateOf(r.expiry, today));
        const QDate prod = QDate::fromString(r.production, QStringLiteral("yyyy-MM-dd"));
        tdate1->setDate(prod.isValid() ? prod : today);
        // Only order lines can store an empty expiry or production date on purpose, so only they
        // reopen with the boxes ticked. For other families the boxes start unticked, even if the
        // stored text is empty.
        storedNoExpiry = m_family.orderLine && r.expiry.isEmpty();
        storedNoProduction = m_family.orderLine && r.production.isEmpty();
        const int u = comDw->findText(r.unit);
        // A stored unit that is no longer among the goods' units falls back to the first one. The
        // label below still shows the stored name, but confirming writes the unit selected here.
        comDw->setCurrentIndex(u >= 0 ? u : 0);
        dwname->setText(r.unit.isEmpty() ? dwname->text() : r.unit);
    } else {
        comDw->setCurrentIndex(0);
        set(tdzl, 1, 4);
        bool ok = false;
        // A tax setting that is not a number counts as a rate of 0.
        const double tax = cs_tax.toDouble(&ok);
        set(ttax, ok ? tax : 0, 4);
        tnote->clear();
        // Only a staged line starts with an empty lot. In NewGoods mode the field keeps its text
        // from the dialog's last use, unless setYpph() below replaces it.
        if (m_mode == LineEditMode::AddStaged) tph->clear();
        tdate1->setDate(today);
        tyxq->setDate(DefaultExpiry(today, m_shelfLife, withDay()));
        // A new line leaving the stock takes the first batch of the list.
        if (m_family.stockBatches) setYpph();
    }
    // An order line shows the expiry it keeps: none ticks "空"; without a lot
    // it is "0000-00" (showOrderExpiry).
    chkYxq->setChecked(storedNoExpiry);
    chkRq->setChecked(storedNoProduction);
    // Called directly because textChanged stays silent when the lot text is the same as before,
    // and the expiry display still has to match the line now loaded.
    showOrderExpiry();
    set(ttaxdj, TaxPriceOf(value(tgpjjj), value(ttax)), PriceDecimals);
    recomputeTotal();
    // These rights only hide the fields. The hidden ones keep their values, and btnOKClick() and
    // writeLine() go on reading them, so they must hold valid figures even for a user who cannot
    // see them.
    const bool cost = MayViewCostPrice;
    gscjj->setVisible(cost && !m_family.stockBatches);
    tgpjjj->setVisible(cost);
    m_priceCaption->setVisible(cost);
    pages->setVisible(cost);
    tzje->setVisible(cost && !m_family.stockBatches);
    const bool tax = MayShowPrices(cs_hs, QStringLiteral("cj"));
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    tdzl->setVisible(MayShowPrices(cs_jhzk, QStringLiteral("cj")));
    comDw->setEnabled(IsTrue(cs_fzdw));
    tsl->setFocus();
    tsl->selectAll();
}

void LineEditor::openHistory() {
    m_history.setConnection(MainDb());
    // Any value other than "0" and "False" limits the history to the document's own supplier;
    // otherwise purchases from all suppliers are listed.
    const bool bySupplier = cs_employ != QLatin1String("0") && cs_employ != QLatin1String("False");
    QVariantList p{m_goods};
    // Table and column names are inserted as text from the family, while goods and supplier stay
    // bound parameters, so family strings must be fixed identifiers. The defaults give "select
    // h.j_jhrq, l.* from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where l.g_sn=? and
    // h.j_status=1".
    QString sql = QStringLiteral("select h.%1, l.* from %2 l join %3 h on h.%4=l.%4 where l.g_sn=? and h.%5=1")
                      .arg(m_family.historyDate, m_family.historyLines, m_family.historyHeader, m_family.historyNumber,
                           m_family.historyStatus);
    if (bySupplier) {
        sql += QStringLiteral(" and h.ghs_sn=?");
        p << m_target.party;
    }
    m_history.open(sql + QStringLiteral(" order by l.%1 desc, l.id desc limit 10").arg(m_family.historyNumber), p);
    m_quotes.setConnection(MainDb());
    // The left joins supply u_name, g_jj and g_sj for the grid's columns and still keep a quote
    // whose user or goods row is gone.
    m_quotes.open(QStringLiteral("select q.*, u.u_name, g.g_jj, g.g_sj from jxc_ghsbj q left join jxc_user u on "
                                 "u.u_sn=q.u_sn left join jxc_goods g on g.g_sn=q.g_sn where q.g_sn=? and q.ghs_sn=? "
                                 "order by q.id limit 10"),
                  {m_goods, m_target.party});
    const bool quotes = !m_quotes.isEmpty();
    pages->setTabVisible(1, quotes);
    if (!m_family.stockBatches) {
        // When the supplier has quotes they come to the front; otherwise the history page does,
        // since tab 1 is hidden.
        pages->setCurrentIndex(quotes ? 1 : 0);
        return;
    }
    // The batches of the goods in the document's warehouse, newest first;
    // the quotes page does not take the batch page's place.
    if (!quotes) pages->setCurrentIndex(0);
    m_openingBatches = true;
    m_batches.setConnection(MainDb());
    m_batches.open(QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_ph, t.t_yxq, t.t_jhrq, t.t_sl, t.t_scrq from "
                                  "jxc_tkc t left join jxc_goods g on g.g_sn=t.g_sn where t.g_sn=? and t.ck_sn=? and "
                                  "t.t_sl>0 order by t.id desc"),
                   {m_goods, m_target.warehouse});
    if (!m_batches.isEmpty()) batchGrid->setCurrentRow(0);
    m_openingBatches = false;
}

// Fills the line from the selected batch. The fields are emptied first, so an empty list leaves
// quantity 0, which btnOKClick() refuses, instead of the lot and dates of an earlier batch.
void LineEditor::setYpph() {
    if (!m_family.stockBatches) return;
    tph->clear();
    tyxqText->clear();
    tscrqText->clear();
    set(tsl, 0, QtyDecimals);
    gkc->setText(QStringLiteral("0"));
    if (!m_batches.active() || m_batches.isEmpty()) return;
    // Moves the query to the grid's selected row; field() below reads from the query's position,
    // not from the grid.
    if (batchGrid->currentRow() >= 0) m_batches.moveTo(batchGrid->currentRow());
    tph->setText(m_batches.field(QStringLiteral("t_ph")).asString());
    tyxqText->setText(m_batches.field(QStringLiteral("t_yxq")).asString());
    tscrqText->setText(m_batches.field(QStringLiteral("t_scrq")).asString());
    const double stock = m_batches.field(QStringLiteral("t_sl")).asFloat();
    set(tsl, stock, QtyDecimals);
    gkc->setText(FormatFloat(QtyDisplayFormat(), stock));
    // Batch stock is counted in the first unit, so the unit must return to it; 20 pieces would
    // otherwise read as 20 of a larger unit.
    comDw->setCurrentIndex(0);
}

void LineEditor::recomputeTotal() {
    set(tzje, LineTotal(value(ttaxdj), value(tdzl), value(tsl), CurrentLineDecimals()), 6);
}

void LineEditor::quantityChanged() { recomputeTotal(); }

void LineEditor::discountChanged() {
    if (!m_guard) recomputeTotal();
}

// The price without tax and the rate are the givens here; the price with tax and then the total
// follow. priceChanged() ends in the same calculation.
void LineEditor::taxChanged() {
    if (m_guard) return;
    set(ttaxdj, TaxPriceOf(value(tgpjjj), value(ttax)), 6);
    recomputeTotal();
}

void LineEditor::priceChanged() {
    if (m_priceSet) {
        m_priceSet = false;
        return;
    }
    taxChanged();
}

// Works backwards from the price with tax to the price without it, using the current rate. The
// field being typed in is not rewritten, so the cursor and a half-typed number stay undisturbed.
void LineEditor::taxPriceTyped() {
    set(tgpjjj, PriceFromTaxPrice(value(ttaxdj), value(ttax)), 6);
    recomputeTotal();
}

// Spreads a typed total back over the other figures. The total itself is not recomputed
// afterwards, since that would overwrite the text while the user is still typing.
void LineEditor::totalTyped() {
    const double total = value(tzje), qty = value(tsl), taxPrice = value(ttaxdj);
    if (IsTrue(cs_jhzk)) {
        // With discounts in use the price stays and the discount absorbs the difference: a total
        // of 160 for 2 at 100 with tax gives 160 / (100 x 2) = 0.8. A zero quantity or price would
        // mean dividing by zero, so the discount is then left alone.
        if (qty != 0 && taxPrice != 0) set(tdzl, total / (taxPrice * qty), 4);
    } else if (qty != 0) {
        set(tgpjjj, total / qty / (1 + value(ttax) / 100), 6);
        set(ttaxdj, TaxPriceOf(value(tgpjjj), value(ttax)), 6);
    }
    m_priceSet = true;
}

// Loads the goods' default price for the chosen unit, replacing a price typed before. The quantity
// keeps its number, so 5 of the old unit becomes 5 of the new one.
void LineEditor::unitChosen() {
    m_priceSet = true;
    set(tgpjjj, DefaultPurchasePrice(m_goods, comDw->currentText()), PriceDecimals);
    set(ttaxdj, TaxPriceOf(value(tgpjjj), value(ttax)), 6);
    recomputeTotal();
    m_priceSet = false;
}

// The lot is normalized before the test, as it is in writeLine(), so the dialog shows "0000-00" in
// exactly the cases where the line would get it.
bool LineEditor::orderExpiryIsNone() const {
    return m_family.orderLine && m_family.batchFields && NormalizeBatchNo(tph->text()).isEmpty();
}

void LineEditor::showOrderExpiry() {
    // An order line without a lot keeps the expiry "0000-00": the picker
    // gives way to that text, so what is shown is what is stored.
    if (!m_family.orderLine || !m_family.batchFields) return;
    const bool none = orderExpiryIsNone();
    tyxq->setVisible(!none);
    tyxqText->setVisible(none);
    tyxqText->setText(none ? QStringLiteral("0000-00") : QString());
}

// Every change of the production date replaces the expiry, including one picked by hand, so the
// production date has to be entered first.
void LineEditor::productionChanged() { tyxq->setDate(DefaultExpiry(tdate1->date(), m_shelfLife, withDay())); }

// Copies price, quantity, lot and production date from the selected purchase into the line, for
// the first unit and at a rate of 0. The discount is left as it stands.
void LineEditor::takeHistoryRow() {
    if (!m_history.active() || m_history.isEmpty()) return;
    comDw->setCurrentIndex(0);
    set(tgpjjj, m_history.field(m_family.historyPrefix + QStringLiteral("dj")).asFloat(), PriceDecimals);
    set(tsl, m_history.field(m_family.historyPrefix + QStringLiteral("sl")).asFloat(), QtyDecimals);
    tph->setText(m_history.field(QStringLiteral("t_ph")).asString());
    const QString expiry = m_history.field(QStringLiteral("t_yxq")).asString();
    // An old line stored with no expiry or with "0000-00" ticks the empty box. On order lines the
    // box is cleared instead, because there a missing lot already leads to "0000-00".
    chkYxq->setChecked(!m_family.orderLine && (expiry.isEmpty() || expiry == QLatin1String("0000-00")));
    const QDate prod = QDate::fromString(m_history.field(QStringLiteral("t_scrq")).asString(), QStringLiteral("yyyy-MM-dd"));
    tdate1->setDate(prod.isValid() ? prod : os::Clock::today());
    // dateChanged fires only when the date really changes, so this call sets the expiry also when
    // the production date was already the same. The expiry comes from the shelf life, not from the
    // history row.
    productionChanged();
    set(ttax, 0, 4);
    set(ttaxdj, value(tgpjjj), PriceDecimals);
    recomputeTotal();
}

// Runs the checks from plain number reading to questions for the user, and the first failure or
// "no" ends the confirmation before anything is stored. The local figures serve the checks only;
// writeLine() reads the fields again.
bool LineEditor::btnOKClick() {
    double qty = 0, price = 0, taxPrice = 0, tax = 0, discount = 0, total = 0;
    // Each figure as typed, by its field's places; a minus is read so that
    // the refusals below name it.
    const struct {
        QLineEdit* e;
        double* v;
        const char* what;
        numbers::FigureRule rule;
    } fields[] = {{tsl, &qty, "数量", forms::QuantityRule(true)},
                   {tgpjjj, &price, "单价", forms::PriceRule(true)},
                   {ttaxdj, &taxPrice, "含税单价", forms::PriceRule(true)},
                   {ttax, &tax, "税率", forms::RateRule(true)},
                   {tdzl, &discount, "打折率", forms::RateRule(true)},
                   {tzje, &total, "总计", forms::AmountRule()}};
    // The price is named by its visible caption, which differs between returns and other lines.
    for (const auto& n : fields)
        if (!ui::ReadNumberField(n.e, n.e == tgpjjj ? m_priceCaption->text() : QString::fromUtf8(n.what), n.rule, n.v))
            return false;
    // Tested before the general check for negatives, because a quantity must also not be 0, while
    // a price, rate, discount or total of 0 passes.
    if (qty <= 0) {
        ui::Info(QStringLiteral("数量不能为0或负数！"));
        tsl->setFocus();
        return false;
    }
    // Prices, rates and totals below zero are refused, never stored as 0.
    for (const auto& n : fields)
        if (*n.v < 0) {
            ui::Info(QString::fromUtf8(n.what) + QStringLiteral("不能为负数！"));
            n.e->setFocus();
            return false;
        }
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    if (m_family.stockBatches && !batchChecksPass(qty)) return false;
    // The dates are compared only where both will be stored as picked. Batch lines take theirs
    // from the batch, a ticked expiry is empty, and an order line may lack its production date or,
    // without a lot, carry "0000-00".
    if (m_family.batchFields && !m_family.stockBatches && !chkYxq->isChecked() &&
        !(m_family.orderLine && (chkRq->isChecked() || orderExpiryIsNone())) &&
        ExpiryBeforeProduction(tdate1->date(), tyxq->date(), withDay())) {
        ui::Info(QStringLiteral("有效期不能早于生产日期，请检查！"));
        tyxq->setFocus();
        return false;
    }
    // A total with a price of 0 is stored without discount and tax. The change has to be made in
    // the fields, because writeLine() takes its figures from them and not from the locals read
    // above.
    if (total > 0 && price == 0) {
        m_guard = true;
        set(tdzl, 1, 4);
        set(ttax, 0, 4);
        m_guard = false;
    }
    if (m_family.orderLine && m_family.batchFields && !sameExpiryAsBefore()) return false;
    if (!writeLine()) return false;
    // edit() returns this flag once the dialog has closed, so it is set only after a successful
    // write and before accept().
    m_written = true;
    accept();
    return true;
}

bool LineEditor::sameExpiryAsBefore() {
    // A lot already stored with another expiry is asked about.
    const QString lot = NormalizeBatchNo(tph->text());
    if (lot.isEmpty()) return true;
    const QString expiry = chkYxq->isChecked() ? QString() : ExpiryText(tyxq->date(), withDay());
    // Looks in all warehouses and compares with the lot's oldest stock row only. A null expiry is
    // read as empty text, so it equals a ticked empty box and raises no question.
    const db::ResultSet before = MainDb()->select(
        QStringLiteral("select coalesce(t_yxq,'') from jxc_tkc where g_sn=? and t_ph=? order by id limit 1"),
        {m_goods, lot});
    if (before.rows.isEmpty()) return true;
    const QString stored = db::valueText(before.rows.front().value(0));
    if (stored == expiry) return true;
    const QString nl = QStringLiteral("\r\n\r\n");
    return ui::Ask(QStringLiteral("该批号商品的有效期不同于以往批次，请检查！") + nl + QStringLiteral("商品编号：") + m_goods + nl +
                   QStringLiteral("商品名称：") + gname->text() + nl + QStringLiteral("原有效期：") + stored + nl +
                   QStringLiteral("现有效期：") + expiry + nl + QStringLiteral("确认保存吗？"));
}

bool LineEditor::batchChecksPass(double qty) {
    // The quantity against the chosen batch's stock (the stock shown).
    double stock = 0;
    // The label may hold a formatted number with thousands separators, so commas are removed
    // first: "1,200" is read as 1200.
    ParseLineNumber(gkc->text().remove(QLatin1Char(',')), &stock);
    // The quantity is converted to the unit the stock is counted in: 2 boxes at a factor of 12 are
    // 24, more than a stock of 20. The small margin keeps floating point error from rejecting a
    // return of exactly the whole stock.
    if (qty * PurchaseUnitFactor(m_goods, comDw->currentText()) > stock + 1e-9) {
        if (!IsTrue(cs_kc)) {
            ui::Info(QStringLiteral("库存数量小于退货数量，不能退货！"));
            tsl->setFocus();
            return false;
        }
        if (!ui::Ask(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"))) return false;
    }
    // The lot can be typed over while the dates remain those of the chosen batch, so the three may
    // no longer belong together. This is only a question, and the user may go on.
    if (!BatchExists(tph->text(), tyxqText->text(), tscrqText->text(), m_goods, m_target.warehouse) &&
        !ui::Ask(QStringLiteral("批号不存在或批号与有效期不匹配，确认退货吗？")))
        return false;
    return true;
}

// Builds the record from the fields and stores it where the mode says. The expiry is settled in
// steps, each overriding the one before: the picker, "0000-00" for an order line without a lot,
// the ticked empty box, the batch's own text, and the kept values of a family without lots.
bool LineEditor::writeLine() {
    const LineDecimals d = CurrentLineDecimals();
    LineRecord rec;
    // An id of 0 marks a new line. In the staging store this is all that tells adding from
    // editing, since both modes make the same call below.
    rec.id = m_mode == LineEditMode::EditLine || m_mode == LineEditMode::EditStaged ? m_lineId : 0;
    rec.goods = m_goods;
    rec.unit = comDw->currentText();
    rec.barcode = GetUnitBarcode(m_goods, rec.unit);
    rec.batch = tph->text();
    rec.note = tnote->text();
    rec.production = m_family.orderLine && chkRq->isChecked() ? QString() : tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    rec.expiry = ExpiryText(tyxq->date(), withDay());
    if (m_family.orderLine && NormalizeBatchNo(rec.batch).isEmpty()) rec.expiry = QStringLiteral("0000-00");
    if (chkYxq->isChecked()) rec.expiry = QString();
    if (m_family.stockBatches) {
        // The batch's own dates, as shown.
        rec.expiry = tyxqText->text();
        rec.production = tscrqText->text();
    }
    if (!m_family.batchFields) {
        // Lines without lots keep what their entry wrote (a scan's dates).
        LineRecord kept;
        // Reads the line again from its own store just before writing, as the dialog does not show
        // these three values and would otherwise blank them. A new line has nothing to keep.
        if (rec.id > 0)
            kept = ReadLine(m_kind.code, m_mode == LineEditMode::EditStaged ? LineStore::Staging : m_target.store, rec.id);
        rec.batch = kept.batch;
        rec.production = kept.production;
        rec.expiry = kept.expiry;
    }
    // Works out the stored figures, with the unit's factor, from the field values. It has to come
    // before the batch total below, which uses the rounded price with tax, discount and quantity
    // found in its result.
    rec.v = ConfirmLine({.price = value(tgpjjj), .taxPrice = value(ttaxdj), .taxRate = value(ttax),
                         .discount = value(tdzl), .quantity = value(tsl), .total = value(tzje),
                         .factor = PurchaseUnitFactor(m_goods, rec.unit)},
                        d);
    // A line leaving a batch totals its stored price: quantity x price with
    // tax (as rounded for storage) x discount.
    if (m_family.stockBatches) rec.v.zje = LineTotal(rec.v.taxdj, rec.v.dzl, rec.v.sl, d);
    Outcome o;
    switch (m_mode) {
    case LineEditMode::NewGoods: {
        // StoreLine gets a copy of the number, so a failed write leaves the target as it was. On
        // success the settled number goes into m_target, and edit() passes it on to the caller.
        QString no = m_target.number;
        o = StoreLine(m_kind.code, LineStore::Entry, rec, nullptr, &no, m_target.date);
        if (o.ok()) m_target.number = no;
        break;
    }
    case LineEditMode::EditLine:
        o = StoreLine(m_kind.code, m_target.store, rec);
        break;
    case LineEditMode::AddStaged:
    case LineEditMode::EditStaged:
        o = StoreLine(m_kind.code, LineStore::Staging, rec);
        break;
    }
    if (!o.ok()) {
        // Returning false here keeps btnOKClick() from closing the dialog, so the user can correct
        // the entry and confirm again.
        ShowOutcome(o);
        return false;
    }
    return true;
}

}  // namespace documents

#include "moc_lineeditor.cpp"
