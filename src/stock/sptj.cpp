/*
 * Shows goods with their selling terms, the prices customer classes pay for the current one, and a
 * log of price changes on a second tab. The class tree, the search text and two menu filters feed
 * the goods list, and each reload or row change refills the price grid below it. Adjusting a goods
 * item opens a shared modal dialog, which loads its terms, lets the operator edit them and saves
 * them through the pricing service. The list is then opened again on the same goods code. The menu
 * can also lead from a goods item to its entries in the log.
 */
#include "stock/sptj.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "masterdata/classtree.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/stock/pricing.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>

TF_Sptj* F_Sptj = nullptr;
TF_Spxxgl_Tj* F_Spxxgl_Tj = nullptr;
REGISTER_FORM(TF_Sptj, F_Sptj);

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Sptj::TF_Sptj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Sptj"), QStringLiteral("商品调价"), QSize(1000, 660)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    rootLayout()->addWidget(PageControl1, 1);

    // ---- "调价管理"
    auto* p1 = new QWidget(PageControl1);
    PageControl1->addTab(p1, QStringLiteral("调价管理"));
    auto* h = new QHBoxLayout(p1);
    auto* left = new QGroupBox(QStringLiteral("商品类别"), p1);
    auto* lv = new QVBoxLayout(left);
    tClass = forms::MakeLineEdit(left, QStringLiteral("tClass"), 32);
    forms::RefuseSearchKeyChars(tClass);
    lv->addLayout(captioned(QStringLiteral("类别名称："), tClass));
    tree = new GoodsClassTree(left);
    tree->setMenuActions({});  // the classes are chosen here, not changed
    lv->addWidget(tree, 1);
    left->setMaximumWidth(220);
    h->addWidget(left);
    auto* split = new QSplitter(Qt::Vertical, p1);
    h->addWidget(split, 1);
    auto* top = new QGroupBox(QStringLiteral("商品列表"), split);
    auto* tv = new QVBoxLayout(top);
    auto* row = new QHBoxLayout;
    // No search callback is passed, because the textChanged connection further down reloads the
    // list as the text changes.
    tKey = makeSearchField(QStringLiteral("tKey"), 40, {}, top);
    row->addLayout(captioned(QStringLiteral("输入商品相关信息进行查询(F6)："), tKey), 1);
    row->addWidget(makeTool({"btnTj", QStringLiteral("商品调价(F2)"), &btnTj, [this] { btnTjClick(); }}, top));
    row->addWidget(makeTool({"btnExit", QStringLiteral("退出(Esc)"), nullptr, [this] { reject(); }}, top));
    tv->addLayout(row);
    goods = addView(tv, top, QStringLiteral("cxGrid1"),
                    {{"g_sn", QStringLiteral("商品编码"), 80},
                     {"g_name", QStringLiteral("商品名称"), 150},
                     {"gc_name", QStringLiteral("商品类别"), 80},
                     {"dw_name", QStringLiteral("单位"), 45},
                     {"g_jj", QStringLiteral("预设进价"), 70, Kind::Price},
                     {"g_sj", QStringLiteral("预设售价"), 70, Kind::Price},
                     {"gg_name", QStringLiteral("产品规格"), 80},
                     {"g_jc", QStringLiteral("简称"), 70},
                     {"g_sccs", QStringLiteral("生产厂商"), 110},
                     {"g_zdkc", QStringLiteral("最低库存"), 60, Kind::Qty},
                     {"g_tjsp", QStringLiteral("特价商品"), 55, Kind::Check},
                     {"g_dxdz", QStringLiteral("单项打折"), 55, Kind::Check},
                     {"g_hyj", QStringLiteral("会员价"), 65, Kind::Price},
                     {"g_tj", QStringLiteral("特价"), 65, Kind::Price},
                     {"g_tjqx", QStringLiteral("特价期限"), 55, Kind::Check},
                     {"g_ks", QStringLiteral("开始日期"), 120},
                     {"g_js", QStringLiteral("结束日期"), 120},
                     {"g_jy", QStringLiteral("禁用"), 40, Kind::Check},
                     {"g_sptm", QStringLiteral("商品条码"), 110},
                     {"g_dzll", QStringLiteral("销售折扣"), 60},
                     {"g_bz", QStringLiteral("备注"), 100}},
                    QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    goods->setLayoutName(QStringLiteral("sptj"));
    // The lambda reads actSpecial and actDisabled, which are created only further down in this
    // constructor. The goods list must therefore not be opened before the menu has been built; its
    // first opening is left to onActivate.
    goods->setSource([this] {
        const stock::Statement s = stock::PriceGoodsStatement(m_class, searchText(tKey), actSpecial->isChecked(),
                                                              actDisabled->isChecked());
        return forms::QuerySource{s.sql, s.params};
    });
    auto* bottom = new QGroupBox(QStringLiteral("商品售价明细"), split);
    auto* bv = new QVBoxLayout(bottom);
    // This view gets no source of its own: setGridMx puts a finished result into it for the
    // current goods item.
    prices = addView(bv, bottom, QStringLiteral("cxGrid2"),
                     {{"hl_name", QStringLiteral("顾客分类"), 90},
                      {"g_name", QStringLiteral("商品名称"), 150},
                      {"sp_sj", QStringLiteral("零售单价"), 70, Kind::Price},
                      {"sp_dzll", QStringLiteral("商品折扣"), 70},
                      {"sp_zk", QStringLiteral("顾客折扣"), 70},
                      {"sp_dxdz", QStringLiteral("单项折扣"), 70},
                      {"sp_zzzk", QStringLiteral("最终折扣"), 70},
                      {"sp_tjsp", QStringLiteral("特价商品"), 60},
                      {"sp_tj", QStringLiteral("顾客特价"), 70, Kind::Price},
                      {"sp_zzdj", QStringLiteral("最终单价"), 70, Kind::Price}});
    split->addWidget(top);
    split->addWidget(bottom);
    // Extra height goes to the goods list, while the price grid keeps its size when the window
    // grows.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The price grid is 120 pixels high on small screens, 200 on larger ones.
    bottom->setMinimumHeight(height() <= 650 ? 170 : 250);

    auto* menu = addPopupMenu(goods, {});
    actLog = new QAction(QStringLiteral("该商品调价记录(&X)"), menu);
    actLog->setObjectName(QStringLiteral("N1"));
    actSpecial = new QAction(QStringLiteral("只显示特价商品(&Y)"), menu);
    actSpecial->setObjectName(QStringLiteral("N2"));
    actSpecial->setCheckable(true);
    actDisabled = new QAction(QStringLiteral("只显示禁用商品(&Z)"), menu);
    actDisabled->setObjectName(QStringLiteral("N3"));
    actDisabled->setCheckable(true);
    // The three actions go in front of the first one already in the menu. For an empty menu
    // value(0) gives a null pointer, and Qt then appends them.
    menu->insertActions(menu->actions().value(0), {actLog, actSpecial, actDisabled});
    connect(actLog, &QAction::triggered, this, [this] {
        if (!goods->hasRows()) return;
        // Switching the tab runs the currentChanged handler at once. The flag stops that handler
        // from clearing the name just set and from resetting the period, so it must be raised
        // before the switch and lowered after it. The search is then started here, since the
        // handler skipped it.
        m_fromMenu = true;
        tName->setText(goods->value(QStringLiteral("g_name")));
        PageControl1->setCurrentIndex(1);
        m_fromMenu = false;
        btnSearch1Click();
    });
    // The two filters exclude each other. If the disabled filter is on when this one is switched
    // on, unchecking it runs its own handler, which reloads the list, and the call below reloads
    // it again with the same filters. The handlers cannot chase each other, because each touches
    // the other action only when it is being switched on.
    connect(actSpecial, &QAction::toggled, this, [this](bool on) {
        if (on) actDisabled->setChecked(false);
        reopenGoods();
    });
    connect(actDisabled, &QAction::toggled, this, [this](bool on) {
        if (on) actSpecial->setChecked(false);
        reopenGoods();
    });
    connect(tKey, &QLineEdit::textChanged, this, [this] { reopenGoods(); });
    // The root and a missing selection both give an empty m_class, so no class code is passed to
    // the goods statement. Other nodes pass their own code.
    auto classChosen = [this] {
        const goodsclass::ClassRow* r = tree->currentClass();
        m_class = r && !r->isRoot() ? r->code : QString();
        reopenGoods();
    };
    connect(tree, &GoodsClassTree::classSelected, this, classChosen);
    // textEdited reports only what the user types, not text set by code. While no class matches
    // the typed text, the class in force and the list stay as they are.
    connect(tClass, &QLineEdit::textEdited, this, [this, classChosen](const QString& t) {
        if (tree->findClass(t)) classChosen();
    });
    // Moving to another goods row refills the price grid, so the lower grid follows the cursor.
    connect(goods->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { setGridMx(); });
    connect(goods->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnTjClick(); });

    // ---- "调价查询"
    auto* p2 = new QWidget(PageControl1);
    PageControl1->addTab(p2, QStringLiteral("调价查询"));
    auto* v2 = new QVBoxLayout(p2);
    auto* row2 = new QHBoxLayout;
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); }, p2);
    row2->addWidget(new QLabel(QStringLiteral("查询日期："), p2));
    row2->addWidget(period.from);
    row2->addWidget(new QLabel(QStringLiteral("至"), p2));
    row2->addWidget(period.to);
    row2->addWidget(period.presets);
    tName = makeSearchField(QStringLiteral("tName"), 40, [this] { btnSearch1Click(); }, p2);
    row2->addLayout(captioned(QStringLiteral("商品名称或编号："), tName), 1);
    row2->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}, p2));
    v2->addLayout(row2);
    addToolbar({{"btnPrin", QStringLiteral("打印"), &btnPrin,
                 [this] {
                     printView(log, QStringLiteral("商品调价查询"),
                               {QStringLiteral("查询日期：") + period.from->date().toString(QStringLiteral("yyyy-MM-dd")) +
                                QStringLiteral(" 至 ") + period.to->date().toString(QStringLiteral("yyyy-MM-dd"))});
                 }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportView(log, QStringLiteral("商品调价查询")); }},
                stretch(),
                {"btnExit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v2, p2);
    log = addView(v2, p2, QStringLiteral("cxGrid3"),
                  {{"tj_rq", QStringLiteral("调价时间"), 90},
                   {"g_sn", QStringLiteral("商品编号"), 90},
                   {"g_name", QStringLiteral("商品名称"), 180},
                   {"tj_nr", QStringLiteral("调价内容"), 460}},
                  QStringLiteral("tj_rq"));
    log->setSource([this] {
        const stock::Statement s =
            stock::PriceLogStatement(period.from->date().toString(QStringLiteral("yyyy-MM-dd")),
                                     period.to->date().toString(QStringLiteral("yyyy-MM-dd")), searchText(tName));
        return forms::QuerySource{s.sql, s.params};
    });
    // The current view has to follow the tab, whichever way the tab was changed.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        setCurrentView(i == 0 ? goods : log);
        // Opening the log tab directly starts afresh, with the period reset, no name and an
        // immediate search. Coming from the menu, the chosen goods name and the period already set
        // are kept.
        if (i != 1 || m_fromMenu) return;
        resetPeriod(period);
        tName->clear();
        btnSearch1Click();
    });
    setF2Action([this] { btnTjClick(); });
}

void TF_Sptj::onActivate() {
    PageControl1->setCurrentIndex(0);
    // Needed even after the line above: setCurrentIndex emits currentChanged only when the tab
    // really changes, so on a window already at the first tab the handler does not run.
    setCurrentView(goods);
    tree->reload();
    tree->selectRoot();
    m_class.clear();
    tKey->clear();
    actSpecial->setChecked(false);
    actDisabled->setChecked(false);
    // The setters above emit their signals only when a value changes, so they may reload the list
    // several times or not at all. This last call makes sure it is loaded once with all filters
    // cleared.
    reopenGoods();
}

void TF_Sptj::keyPressEvent(QKeyEvent* e) {
    // F6 works from the log tab too, so the first tab is brought forward before the search field
    // can take the focus. The key is used up here and not passed to the base class.
    if (e->key() == Qt::Key_F6) {
        PageControl1->setCurrentIndex(0);
        tKey->setFocus();
        return;
    }
    forms::QueryFormBase::keyPressEvent(e);
}

// Loads the goods list and then the price grid. With a code in keep, such as A01, the list is
// opened looking for A01 in g_sn; with an empty keep no row is asked for. The price grid is
// refilled explicitly, so it does not depend on the list reporting a row change.
void TF_Sptj::reopenGoods(const QString& keep) {
    goods->open(keep.isEmpty() ? QString() : QStringLiteral("g_sn"), keep);
    setGridMx();
}

void TF_Sptj::setGridMx() {
    // Closing comes first so that an empty goods list leaves an empty price grid, not the prices
    // of the goods item shown before.
    prices->query()->close();
    if (!goods->hasRows()) return;
    prices->query()->setResult(stock::CustomerPrices(goods->value(QStringLiteral("g_sn"))));
}

void TF_Sptj::btnTjClick() {
    if (!goods->hasRows()) return;
    const QString code = goods->value(QStringLiteral("g_sn"));
    // The result is not used: the list is reloaded after a cancel as well as after a save. The
    // code was read beforehand, so the reload can return to the same goods item.
    TF_Spxxgl_Tj::Edit(this, code);
    reopenGoods(code);
}

void TF_Sptj::btnSearch1Click() { log->open(); }

// ------------------------------------------------------------------ one goods item

TF_Spxxgl_Tj::TF_Spxxgl_Tj(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Spxxgl_Tj"));
    setWindowTitle(QStringLiteral("调价管理"));
    resize(460, 470);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Builds a price field whose decimals follow PriceDecimals but stay between 0 and 6: a setting
    // of 2 gives 2, and a setting of 8 gives 6. The range reaches equally far below zero.
    auto money = [this](const char* name, const QString& caption) {
        ui::NumberEdit* e = forms::MakeNumberEdit(this, QString::fromLatin1(name), qBound(0, PriceDecimals, 6), 999999999);
        e->setMinimum(-999999999);
        e->setCaption(caption);
        return e;
    };
    tsn = forms::MakeLineEdit(this, QStringLiteral("tsn"), 32);
    tsn->setReadOnly(true);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 128);
    tname->setEnabled(false);
    tjj = money("tjj", QStringLiteral("商品进价"));
    tjj->setReadOnly(true);
    tsj = money("tsj", QStringLiteral("商品售价"));
    tdzl = money("tdzl", QStringLiteral("商品折扣"));
    // The discount is a factor, not an amount, so it replaces the price decimals with four of its
    // own. With two decimals 0.8875 would be rounded to 0.89.
    tdzl->setDecimals(4);
    tdzl->setToolTip(QStringLiteral("0.9为9折,1为不打折"));
    form->addRow(QStringLiteral("商品编号："), tsn);
    form->addRow(QStringLiteral("商品名称："), tname);
    form->addRow(QStringLiteral("商品进价："), tjj);
    form->addRow(QStringLiteral("商品售价："), tsj);
    auto* dz = new QHBoxLayout;
    dz->addWidget(tdzl, 1);
    dz->addWidget(new QLabel(QStringLiteral("0.9为9折,1为不打折"), this));
    form->addRow(QStringLiteral("商品折扣："), dz);
    chkJy = new QCheckBox(QStringLiteral("该商品停止使用"), this);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    form->addRow(QString(), chkJy);
    v->addLayout(form);
    grpTj = new QGroupBox(QStringLiteral("该商品是特价商品"), this);
    grpTj->setObjectName(QStringLiteral("grpTj"));
    // The tick in the group's title is itself the special-offer setting: load sets it and
    // btnSaveClick reads it. Qt also disables the fields inside the group while it is unticked.
    grpTj->setCheckable(true);
    auto* g = new QFormLayout(grpTj);
    ttj = money("ttj", QStringLiteral("商品特价"));
    thyj = money("thyj", QStringLiteral("会员特价"));
    chkQx = new QCheckBox(QStringLiteral("该商品有特价期限"), grpTj);
    chkQx->setObjectName(QStringLiteral("chkQx"));
    dKs = new QDateEdit(grpTj);
    dJs = new QDateEdit(grpTj);
    ui::SetupDateEdit(dKs);
    ui::SetupDateEdit(dJs);
    tKs = new QTimeEdit(grpTj);
    tJs = new QTimeEdit(grpTj);
    tKs->setDisplayFormat(QStringLiteral("HH:mm"));
    tJs->setDisplayFormat(QStringLiteral("HH:mm"));
    g->addRow(QStringLiteral("商品特价："), ttj);
    g->addRow(QStringLiteral("会员特价："), thyj);
    g->addRow(QString(), chkQx);
    auto* ks = new QHBoxLayout;
    ks->addWidget(dKs, 1);
    ks->addWidget(tKs);
    g->addRow(QStringLiteral("期限从："), ks);
    auto* js = new QHBoxLayout;
    js->addWidget(dJs, 1);
    js->addWidget(tJs);
    g->addRow(QStringLiteral("至："), js);
    v->addWidget(grpTj);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Tj::btnSaveClick);
    auto periodPickers = [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(dKs), static_cast<QWidget*>(dJs), static_cast<QWidget*>(tKs),
                           static_cast<QWidget*>(tJs)})
            w->setEnabled(on);
    };
    // clicked comes only from the user, while toggled would also fire when load calls setChecked.
    // With toggled, loading could replace stored special prices with the sale price.
    connect(grpTj, &QGroupBox::clicked, this, [this, periodPickers](bool on) {
        // Checking proposes the sale price for both special prices and leaves
        // the period closed; unchecking clears them.
        ttj->setValue(on ? tsj->value() : 0);
        thyj->setValue(on ? tsj->value() : 0);
        chkQx->setEnabled(on);
        // Ticking the group makes Qt enable the widgets inside it, so the pickers have to be
        // disabled again until a period is asked for.
        periodPickers(false);
        if (on) chkQx->setChecked(false);
    });
    // Here toggled is wanted, so that the pickers follow the box when code changes it as well as
    // when the user does.
    connect(chkQx, &QCheckBox::toggled, this, periodPickers);
}

bool TF_Spxxgl_Tj::load(const QString& goods) {
    stock::SellingTerms t;
    // Should a code occur on more than one row, the name comes from the row with the lowest id. A
    // code without a row ends the load before the terms are asked for and before any field is
    // changed.
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select g_name from jxc_goods where g_sn=? order by id limit 1"),
                                              {goods});
    if (rs.rows.isEmpty() || !stock::LoadSellingTerms(goods, &t)) return false;
    // The code is kept apart from the text field, and btnSaveClick saves under this copy.
    m_goods = goods;
    tsn->setText(goods);
    tname->setText(db::valueText(rs.rows.first().value(0)));
    tjj->setValue(t.purchasePrice);
    tsj->setValue(t.salePrice);
    tdzl->setValue(t.discount);
    chkJy->setChecked(t.outOfUse);
    const QDate today = os::Clock::today();
    // The group is set before the widgets inside it, because ticking or unticking it changes their
    // enabled state. The explicit setEnabled calls that follow then have the last word.
    grpTj->setChecked(t.special);
    ttj->setValue(t.special ? t.specialPrice : 0);
    thyj->setValue(t.special ? t.memberPrice : 0);
    chkQx->setChecked(t.special && t.period);
    chkQx->setEnabled(t.special);
    // These defaults span today from 00:00 to 23:59. They replace what the previous goods item
    // left in the pickers and are what the user starts from when adding a period.
    dKs->setDate(today);
    dJs->setDate(today);
    tKs->setTime(QTime(0, 0));
    tJs->setTime(QTime(23, 59));
    if (t.special && t.period) {
        // Each end is parsed by itself. A text that does not fit the pattern gives an invalid
        // QDateTime, and that end keeps its default while the other can still be taken over.
        const QDateTime ks = QDateTime::fromString(t.periodStart, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime js = QDateTime::fromString(t.periodEnd, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (ks.isValid()) {
            dKs->setDate(ks.date());
            tKs->setTime(ks.time());
        }
        if (js.isValid()) {
            dJs->setDate(js.date());
            tJs->setTime(js.time());
        }
    }
    // Done explicitly because toggled does not fire when chkQx already had the right state. The
    // pickers end up open only for a special offer that has a period.
    for (QWidget* w : {static_cast<QWidget*>(dKs), static_cast<QWidget*>(dJs), static_cast<QWidget*>(tKs),
                       static_cast<QWidget*>(tJs)})
        w->setEnabled(t.special && t.period);
    return true;
}

bool TF_Spxxgl_Tj::Edit(QWidget* parent, const QString& goods) {
    Q_UNUSED(parent);
    TF_Spxxgl_Tj* d = ui::ensureForm(F_Spxxgl_Tj);
    // False can thus mean two things: the goods item could not be loaded and no dialog appeared,
    // or the user closed the dialog without saving.
    if (!d->load(goods)) return false;
    return ui::showModal(d) == QDialog::Accepted;
}

void TF_Spxxgl_Tj::btnSaveClick() {
    // Prices and the discount as typed; the special prices while the goods
    // is on special.
    if (!ui::ReadNumberEdits({tsj, tdzl, ttj, thyj})) return;
    // The whole set of terms is built anew from the fields, including the purchase price, which is
    // read-only here and goes back as the field holds it.
    stock::SellingTerms t;
    t.purchasePrice = tjj->value();
    t.salePrice = tsj->value();
    t.discount = tdzl->value();
    t.outOfUse = chkJy->isChecked();
    t.special = grpTj->isChecked();
    t.specialPrice = ttj->value();
    t.memberPrice = thyj->value();
    // Unticking the group leaves the tick in chkQx standing, so the box alone is not enough: a
    // period counts only together with a special offer.
    t.period = t.special && chkQx->isChecked();
    // Both ends are written in the pattern that load parses, so a saved period can be read back.
    // The default end time gives a text such as 2024-05-01 23:59:00. The texts are filled in even
    // without a period, and t.period tells whether one applies.
    t.periodStart = dKs->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + tKs->time().toString(QStringLiteral("HH:mm:ss"));
    t.periodEnd = dJs->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + tJs->time().toString(QStringLiteral("HH:mm:ss"));
    // An empty text means the terms were saved. Otherwise the reason is shown and the dialog stays
    // open with the entries, so Edit returns true only after a successful save.
    const QString refusal = stock::SaveSellingTerms(m_goods, t);
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_sptj.cpp"
