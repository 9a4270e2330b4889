/*
 * Maintains the member-card settings: levels and discount schemes as lists, the points rules as
 * one block of fields, and on a second tab the goods that earn points per piece. onActivate loads
 * the first tab, and the second is queried when it is selected. The button handlers follow one
 * pattern: check the current row, open a modal dialog or ask, call the settings service, then
 * reopen the affected lists. The points rules pass through a single PointRules value, filled by
 * loadRules and read back by btnSave1Click, so a new rule field has to be added in both. The
 * special-points dialogs report a successful save through their form result.
 */
#include "members/hyksz.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/classtree.h"
#include "members/hygl_add.h"
#include "members/hyzs.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/members/gifts.h"
#include "services/members/membersettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

TF_Hyksz* F_Hyksz = nullptr;
TF_Hyksz_Add* F_Hyksz_Add = nullptr;
TF_Hyksz_Modi* F_Hyksz_Modi = nullptr;

REGISTER_FORM(TF_Hyksz, F_Hyksz);
REGISTER_FORM(TF_Hyksz_Add, F_Hyksz_Add);
REGISTER_FORM(TF_Hyksz_Modi, F_Hyksz_Modi);

namespace {

// Repacks the service's SQL and parameters into the form library's query type, so the views can
// take statements from the settings service.
forms::QuerySource hykszSource(const membersettings::Statement& s) { return forms::QuerySource{s.sql, s.params}; }

// A whole number of the points rules, typed as it stands and read at the
// save, refused naming `caption`.
ui::NumberEdit* hykszWhole(QWidget* parent, const char* name, int maximum, const QString& caption) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, QString::fromLatin1(name), 0, maximum);
    e->setCaption(caption);
    e->setFixedWidth(56);
    return e;
}

QDateEdit* hykszDate(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QComboBox* hykszList(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the chosen text shows whole
    return c;
}

QComboBox* hykszDays(QWidget* parent, const char* name) {
    QComboBox* c = hykszList(parent, name);
    // Days are two-digit texts, 01 to 31. loadRules finds the stored day by its text and the save
    // writes the text back, so 5 would not match the entry 05; the format here must agree with the
    // stored values.
    for (int d = 1; d <= 31; ++d) c->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    c->setMaxVisibleItems(15);
    return c;
}

QLabel* hykszLabel(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

// Builds both tabs once. No list is queried here: the views only receive their sources, and the
// data arrives through onActivate and the tab change.
TF_Hyksz::TF_Hyksz(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Hyksz"), QStringLiteral("会员卡设置"), QSize(1000, 700)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ------------------------------------------------------------ page one
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabCard"));
    auto* p1 = new QVBoxLayout(page1);
    auto* lists = new QHBoxLayout;

    auto* gbLevels = new QGroupBox(QStringLiteral("会员等级设置"), page1);
    gbLevels->setObjectName(QStringLiteral("gbLevels"));
    auto* lv = new QVBoxLayout(gbLevels);
    Q_Hyfl = addView(lv, gbLevels, QStringLiteral("cxGridHyfl"),
                     {{"hl_sn", QStringLiteral("编号"), 64},
                      {"hl_name", QStringLiteral("级别名称"), 90},
                      {"hl_zk", QStringLiteral("级别折扣"), 64, Kind::Price},
                      {"hl_jfxx", QStringLiteral("积分下限"), 70},
                      {"hl_jfsx", QStringLiteral("积分上限"), 70}});
    // The source is a function, so the statement is built anew when the list is opened.
    Q_Hyfl->setSource([] { return hykszSource(membersettings::LevelsStatement()); });
    // A double click takes the same route as the modify button, so the check for the built-in
    // level covers both.
    connect(Q_Hyfl->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModi2Click(); });
    addToolbar({{"btnAdd2", QStringLiteral("增加"), &btnAdd2, [this] { btnAdd2Click(); }},
                {"btnModi2", QStringLiteral("修改"), &btnModi2, [this] { btnModi2Click(); }},
                {"btnDele2", QStringLiteral("删除"), &btnDele2, [this] { btnDele2Click(); }},
                stretch(),
                {"btnExit2", QStringLiteral("退出"), &btnExit2, [this] { reject(); }}},
               lv, gbLevels);
    lists->addWidget(gbLevels, 1);

    auto* gbSchemes = new QGroupBox(QStringLiteral("优惠方式设置"), page1);
    gbSchemes->setObjectName(QStringLiteral("gbSchemes"));
    auto* sv = new QVBoxLayout(gbSchemes);
    Q_Hyyh = addView(sv, gbSchemes, QStringLiteral("cxGridHyyh"),
                     {{"hh_name", QStringLiteral("会员卡名称"), 100},
                      {"hh_zlname", QStringLiteral("优惠种类"), 100},
                      {"hh_note", QStringLiteral("优惠说明"), 200}});
    Q_Hyyh->setSource([] { return hykszSource(membersettings::SchemesStatement()); });
    connect(Q_Hyyh->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModi1Click(); });
    addToolbar({{"btnAdd1", QStringLiteral("增加"), &btnAdd1, [this] { btnAdd1Click(); }},
                {"btnModi1", QStringLiteral("修改"), &btnModi1, [this] { btnModi1Click(); }},
                {"btnDele1", QStringLiteral("删除"), &btnDele1, [this] { btnDele1Click(); }},
                stretch()},
               sv, gbSchemes);
    lists->addWidget(gbSchemes, 1);
    p1->addLayout(lists, 1);

    auto* gbPoints = new QGroupBox(QStringLiteral("积分设置"), page1);
    gbPoints->setObjectName(QStringLiteral("gbPoints"));
    auto* g = new QGridLayout(gbPoints);
    // Lays controls out from the left; the stretch at the end takes the spare width, so the rows
    // do not spread across the group box.
    auto row = [](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws) h->addWidget(w);
        h->addStretch();
        return h;
    };
    comJfgz = hykszList(gbPoints, "comJfgz");
    // Two decimals are only the starting point; loadRules may widen them to the price precision.
    tmfje = forms::MakeNumberEdit(gbPoints, QStringLiteral("tmfje"), 2, 999999);
    tmfje->setFixedWidth(80);
    tmfje->setCaption(QStringLiteral("每消费金额"));
    g->addLayout(row({hykszLabel(gbPoints, QStringLiteral("会员积分规则")), comJfgz,
                      hykszLabel(gbPoints, QStringLiteral("每消费")), tmfje,
                      hykszLabel(gbPoints, QStringLiteral("元积一分(0表示不积分)"))}),
                 0, 0);
    tdbjf = hykszWhole(gbPoints, "tdbjf", 99, QStringLiteral("多倍积分倍数"));
    dtpDb1 = hykszDate(gbPoints, "dtpDb1");
    dtpDb2 = hykszDate(gbPoints, "dtpDb2");
    g->addLayout(row({hykszLabel(gbPoints, QStringLiteral("会员多倍积分设置")), dtpDb1,
                      hykszLabel(gbPoints, QStringLiteral("至")), dtpDb2,
                      hykszLabel(gbPoints, QStringLiteral("会员可以积")), tdbjf,
                      hykszLabel(gbPoints, QStringLiteral("倍积分(0表示无多倍)"))}),
                 1, 0);
    // The entries' order is the stored meaning: the save writes the index and loadRules sets it
    // again. Reordering these texts, or those in loadRules, would change what saved settings mean.
    comJfgz->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
    comSrlx = hykszList(gbPoints, "comSrlx");
    comSrlx->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
    tsrts = hykszWhole(gbPoints, "tsrts", 99, QStringLiteral("生日前后天数"));
    tsrbs = hykszWhole(gbPoints, "tsrbs", 99, QStringLiteral("生日积分倍数"));
    g->addLayout(row({hykszLabel(gbPoints, QStringLiteral("会员生日")), comSrlx, tsrts,
                      hykszLabel(gbPoints, QStringLiteral("天")), hykszLabel(gbPoints, QStringLiteral("可以积")), tsrbs,
                      hykszLabel(gbPoints, QStringLiteral("倍积分(0表示无多倍)"))}),
                 2, 0);
    chkYelj = new QCheckBox(QStringLiteral("本次积分剩余金额累加到下次使用"), gbPoints);
    chkYelj->setObjectName(QStringLiteral("chkYelj"));
    g->addLayout(row({chkYelj}), 3, 0);
    comHyr = hykszList(gbPoints, "comHyr");
    // As with the rule list, the position is what gets saved: 0 for no member day, 1 for monthly,
    // 2 for a single period.
    comHyr->addItems({QStringLiteral("无会员日"), QStringLiteral("启用每月会员日"), QStringLiteral("启用单次会员日")});
    dtpHyr1 = hykszDate(gbPoints, "dtpHyr1");
    dtpHyr2 = hykszDate(gbPoints, "dtpHyr2");
    comMy1 = hykszDays(gbPoints, "comMy1");
    comMy2 = hykszDays(gbPoints, "comMy2");
    g->addLayout(row({hykszLabel(gbPoints, QStringLiteral("会员日选项")), comHyr,
                      hykszLabel(gbPoints, QStringLiteral("单次会员日从")), dtpHyr1,
                      hykszLabel(gbPoints, QStringLiteral("至")), dtpHyr2,
                      hykszLabel(gbPoints, QStringLiteral("每月会员日从")), comMy1,
                      hykszLabel(gbPoints, QStringLiteral("至")), comMy2, hykszLabel(gbPoints, QStringLiteral("日"))}),
                 4, 0);
    thyrzk = forms::MakeNumberEdit(gbPoints, QStringLiteral("thyrzk"), 4, 9.9999);
    thyrzk->setFixedWidth(70);
    thyrzk->setCaption(QStringLiteral("会员日所有商品折扣"));
    btnSave1 = forms::MakeButton(gbPoints, QStringLiteral("btnSave1"), QStringLiteral("保存"));
    connect(btnSave1, &QPushButton::clicked, this, [this] { btnSave1Click(); });
    g->addLayout(row({hykszLabel(gbPoints, QStringLiteral("会员日所有商品折扣：")), thyrzk,
                      forms::MakeNote(gbPoints, QStringLiteral("1为不打折,0.8为打8折")),
                      forms::MakeNote(gbPoints, QStringLiteral("0表示无折扣"))}),
                 5, 0);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(btnSave1);
    g->addLayout(saveRow, 6, 0);
    // The number of days matters only for entry 1, before and after the birthday; on entry 0, the
    // day itself, the field is locked.
    connect(comSrlx, &QComboBox::currentIndexChanged, this, [this](int i) { tsrts->setEnabled(i == 1); });
    p1->addWidget(gbPoints);
    PageControl1->addTab(page1, QStringLiteral("会员卡设置"));

    // ------------------------------------------------------------ page two
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabSpecial"));
    auto* p2 = new QVBoxLayout(page2);
    auto* gbAll = new QGroupBox(QStringLiteral("特殊商品积分(特殊商品是按件数积分)"), page2);
    gbAll->setObjectName(QStringLiteral("gbSpecialAll"));
    auto* h2 = new QHBoxLayout(gbAll);

    auto* gbList = new QGroupBox(QStringLiteral("特殊商品列表"), gbAll);
    gbList->setObjectName(QStringLiteral("gbSpecialList"));
    auto* tv = new QVBoxLayout(gbList);
    addToolbar({{"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDele", QStringLiteral("删除"), &btnDele, [this] { btnDeleClick(); }},
                stretch()},
               tv, gbList);
    Q_Tssp = addView(tv, gbList, QStringLiteral("cxGridTssp"),
                     {{"g_sn", QStringLiteral("商品编号"), 80},
                      {"g_name", QStringLiteral("商品名称"), 120},
                      {"dw_name", QStringLiteral("单位"), 40},
                      {"gg_name", QStringLiteral("规格型号"), 70},
                      {"color_name", QStringLiteral("颜色"), 50},
                      {"g_tsjf", QStringLiteral("每件积分"), 60}},
                     QStringLiteral("g_sn"));
    Q_Tssp->setSource([] { return hykszSource(membersettings::SpecialGoodsStatement()); });
    connect(Q_Tssp->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
    h2->addWidget(gbList, 1);

    auto* gbGoods = new QGroupBox(QStringLiteral("所有商品"), gbAll);
    gbGoods->setObjectName(QStringLiteral("gbGoods"));
    auto* gv = new QVBoxLayout(gbGoods);
    auto* crow = new QHBoxLayout;
    tname = forms::MakeLineEdit(gbGoods, QStringLiteral("tname"), 64);
    tname->setReadOnly(true);
    // A line edit has no clicked signal, so the filter catches the mouse press that opens the
    // class panel. The field is read-only, and its text comes from the chosen class.
    tname->installEventFilter(this);
    crow->addLayout(captioned(QStringLiteral("商品类别："), tname), 1);
    crow->addWidget(makeTool({"btnAdd", QStringLiteral("添加"), &btnAdd, [this] { btnAddClick(); }}, gbGoods));
    gv->addLayout(crow);
    classPanel = new QFrame(gbGoods);
    classPanel->setObjectName(QStringLiteral("classPanel"));
    classPanel->setFrameShape(QFrame::StyledPanel);
    auto* cv = new QVBoxLayout(classPanel);
    Q_GoodsClass = new GoodsClassTree(classPanel);
    Q_GoodsClass->setObjectName(QStringLiteral("Q_GoodsClass"));
    cv->addWidget(Q_GoodsClass, 1);
    auto* cb = new QHBoxLayout;
    cb->addStretch();
    btnOk = forms::MakeButton(classPanel, QStringLiteral("btnOk"), QStringLiteral("确定"));
    btnQuit = forms::MakeButton(classPanel, QStringLiteral("btnQuit"), QStringLiteral("退出"));
    cb->addWidget(btnOk);
    cb->addWidget(btnQuit);
    cv->addLayout(cb);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnQuit, &QPushButton::clicked, this, [this] { btnQuitClick(); });
    // Activating a class in the tree counts as pressing the confirm button.
    connect(Q_GoodsClass, &GoodsClassTree::classActivated, this, [this] { btnOkClick(); });
    classPanel->setMinimumHeight(240);
    classPanel->hide();
    gv->addWidget(classPanel);
    Q_Goods1 = addView(gv, gbGoods, QStringLiteral("cxGridGoods"),
                       {{"g_sn", QStringLiteral("商品编号"), 80},
                        {"g_name", QStringLiteral("商品名称"), 130},
                        {"dw_name", QStringLiteral("单位"), 40},
                        {"gg_name", QStringLiteral("规格型号"), 70},
                        {"color_name", QStringLiteral("颜色"), 50}},
                       QStringLiteral("g_sn"));
    // Captures this so that the class chosen last is read at every opening; btnOkClick only has to
    // change m_classCode and reopen the list.
    Q_Goods1->setSource([this] {
        membersettings::Statement s = membersettings::OrdinaryGoodsStatement();
        // Without a class the service's statement runs unchanged.
        if (!m_classCode.isEmpty()) {
            // The class narrows the rows shown: goods whose class code holds it.
            s.sql.replace(QStringLiteral(" order by "),
                          QStringLiteral(" and instr(lower(coalesce(g.gc_sn,'')), lower(?))>0 order by "));
            // The added placeholder stands behind the statement's own conditions, so its value
            // belongs at the end of the parameters. The replacement relies on the statement
            // containing a lower-case order by with a space on both sides. Goods without a class
            // code are compared as empty text and drop out.
            s.params << m_classCode;
        }
        return hykszSource(s);
    });
    connect(Q_Goods1->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnAddClick(); });
    h2->addWidget(gbGoods, 1);
    p2->addWidget(gbAll, 1);
    PageControl1->addTab(page2, QStringLiteral("特殊商品积分设置"));
    rootLayout()->addWidget(PageControl1, 1);

    // Both lists of the second tab are reloaded whenever it is selected, so changes made elsewhere
    // show up on return.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        setCurrentView(i == 0 ? Q_Hyfl : Q_Goods1);
        if (i == 1) openSpecialPage();
    });
}

bool TF_Hyksz::eventFilter(QObject* o, QEvent* e) {
    // The press only triggers the panel; the event then goes on to the base class and the field
    // handles it as usual.
    if (o == tname && e->type() == QEvent::MouseButtonPress) tnameClick();
    return forms::QueryFormBase::eventFilter(o, e);
}

void TF_Hyksz::onActivate() {
    {
        // Going back to the first tab would otherwise fire the tab handler. With signals blocked,
        // the current view has to be set by hand just below.
        QSignalBlocker b(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    setCurrentView(Q_Hyfl);
    Q_Hyfl->open();
    Q_Hyyh->open();
    Q_GoodsClass->reload();
    // Puts the tree on its first leaf so that a class is already selected when the panel opens. An
    // empty tree has no valid index and is left alone.
    const QModelIndex leaf = Q_GoodsClass->classModel()->firstLeafIndex();
    if (leaf.isValid()) Q_GoodsClass->selectKey(Q_GoodsClass->classModel()->keyOf(leaf));
    classPanel->hide();
    loadRules();
}

// Fills the fields from the stored rules. The two short lists are emptied and refilled first, so
// their entries are in place before the indexes are set.
void TF_Hyksz::loadRules() {
    comJfgz->clear();
    comJfgz->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
    comSrlx->clear();
    comSrlx->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
    const membersettings::PointRules p = membersettings::ReadPointRules();
    comJfgz->setCurrentIndex(p.rule);
    // The money per point keeps its decimals (at least two, more when prices show more).
    tmfje->setDecimals(qBound(2, PriceDecimals, 6));
    // The decimals have to be set before the value, or a finer amount would be rounded to the old
    // precision. With 4 price decimals the field shows 4, with 0 it shows 2 and with 8 it stops at
    // 6.
    tmfje->setValue(p.moneyPerPoint);
    tdbjf->setValue(p.multiple);
    comSrlx->setCurrentIndex(p.birthdayKind);
    tsrbs->setValue(p.birthdayMultiple);
    tsrts->setValue(p.birthdayDays);
    chkYelj->setChecked(p.carryOver);
    // Clamped to the three entries, so a stored 5 selects entry 2 and a negative number entry 0.
    comHyr->setCurrentIndex(qBound(0, p.memberDayKind, 2));
    thyrzk->setValue(p.factor);
    // A stored text that matches no entry gives -1, which leaves the list without a selection; the
    // save turns that back into an empty text.
    comMy1->setCurrentIndex(comMy1->findText(p.monthDayFrom));
    comMy2->setCurrentIndex(comMy2->findText(p.monthDayTo));
    const QDate today = QDate::currentDate();
    // A date edit cannot show an invalid date, so an unset one appears as today. Saving then
    // stores the date that is displayed.
    auto put = [&](QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : today); };
    put(dtpDb1, p.multipleFrom);
    put(dtpDb2, p.multipleTo);
    put(dtpHyr1, p.dayFrom);
    put(dtpHyr2, p.dayTo);
    // Set directly because the change signal comes only when the index really changes.
    tsrts->setEnabled(comSrlx->currentIndex() == 1);
}

void TF_Hyksz::btnSave1Click() {
    // A blank discount is caught before the general number check so that it gets its own message.
    // To have no discount, 0 must be typed.
    if (thyrzk->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("折扣必须是0--1之间的数字！"));
        thyrzk->setFocus();
        return;
    }
    // From here on the typed texts have been read as numbers; a refused entry ends the save before
    // anything is collected.
    if (!ui::ReadNumberEdits({tmfje, tdbjf, tsrts, tsrbs, thyrzk})) return;
    membersettings::PointRules p;
    p.rule = comJfgz->currentIndex();
    p.moneyPerPoint = tmfje->value();
    // The edits deliver doubles while these rules are whole numbers, hence the rounding.
    p.multiple = qRound(tdbjf->value());
    p.multipleFrom = dtpDb1->date();
    p.multipleTo = dtpDb2->date();
    p.birthdayKind = comSrlx->currentIndex();
    p.birthdayMultiple = qRound(tsrbs->value());
    p.birthdayDays = qRound(tsrts->value());
    p.carryOver = chkYelj->isChecked();
    p.memberDayKind = comHyr->currentIndex();
    p.dayFrom = dtpHyr1->date();
    p.dayTo = dtpHyr2->date();
    // With no day selected an empty text is stored, the counterpart of the -1 case in loadRules.
    p.monthDayFrom = comMy1->currentIndex() >= 0 ? comMy1->currentText() : QString();
    p.monthDayTo = comMy2->currentIndex() >= 0 ? comMy2->currentText() : QString();
    p.factor = thyrzk->value();
    // A refusal leaves the fields as typed, since nothing is reloaded, and the user can correct
    // them and save again.
    const Outcome o = membersettings::SavePointRules(p);
    if (!o.ok()) return ShowOutcome(o);
    ui::Info(QStringLiteral("保存成功！"));
}

// ------------------------------------------------------------ levels

void TF_Hyksz::btnAdd2Click() {
    TF_Hyfl_Add* f = ui::ensureForm(F_Hyfl_Add);
    // The form instance is kept between uses, so its arguments are handed over before every
    // showing. Empty arguments mean a new level.
    f->setFormArgs({});
    ui::showModal(f);
    // Reopened after a cancel as well, because the dialog's result is not looked at.
    Q_Hyfl->open();
}

void TF_Hyksz::btnModi2Click() {
    if (!Q_Hyfl->hasRows()) return;
    // The built-in level is recognised by its code and stopped before the dialog opens.
    if (Q_Hyfl->value(QStringLiteral("hl_sn")) == membersettings::kBuiltInCode) {
        ui::Info(QStringLiteral("该会员等级是系统默认，不能修改！"));
        return;
    }
    // The id is taken before the dialog and used twice: to tell it which level to edit, and
    // afterwards to bring the list back to that row.
    const qint64 id = Q_Hyfl->value(QStringLiteral("id")).toLongLong();
    TF_Hyfl_Modi* f = ui::ensureForm(F_Hyfl_Modi);
    f->setFormArgs({QStringLiteral("modi"), id});
    ui::showModal(f);
    Q_Hyfl->open(QStringLiteral("id"), id);
}

void TF_Hyksz::btnDele2Click() {
    if (!Q_Hyfl->hasRows()) return;
    const QString code = Q_Hyfl->value(QStringLiteral("hl_sn"));
    // Refused before the question: the built-in level and one a member uses.
    const Outcome can = membersettings::CheckDeleteLevel(code);
    if (!can.ok()) {
        ShowOutcome(can);
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除该等级信息吗！"))) return;
    // The service gives its own answer at the deletion, which can differ from the check above
    // because time passes while the question is open. The list is reopened in either case.
    const Outcome o = membersettings::DeleteLevel(code);
    if (!o.ok()) ShowOutcome(o);
    Q_Hyfl->open();
}

// ------------------------------------------------------------ schemes

void TF_Hyksz::editScheme(bool adding) {
    // Runs the add or the modify dialog and keeps its form result, which decides whether the gift
    // rules open next.
    QVariant handOver;
    if (adding) {
        TF_Hyyh_Add* f = ui::ensureForm(F_Hyyh_Add);
        f->setFormArgs({});
        ui::showModal(f);
        handOver = f->formResult();
    } else {
        TF_Hyyh_Modi* f = ui::ensureForm(F_Hyyh_Modi);
        // Reads the id from the current row, so the caller must have made sure that there is one;
        // btnModi1Click does.
        f->setFormArgs({QStringLiteral("modi"), Q_Hyyh->value(QStringLiteral("id")).toLongLong()});
        ui::showModal(f);
        handOver = f->formResult();
    }
    Q_Hyyh->open();
    // A top-up gift scheme hands over to its rule list.
    if (handOver.toString() == QLatin1String("zs")) {
        // Opened only after the scheme dialog has closed and the list behind it has been
        // refreshed.
        TF_Hyzs* z = ui::ensureForm(F_Hyzs);
        ui::showModal(z);
    }
}

void TF_Hyksz::btnAdd1Click() { editScheme(true); }

void TF_Hyksz::btnModi1Click() {
    if (!Q_Hyyh->hasRows()) return;
    // The built-in scheme is stopped here, before editScheme, which does no such check itself.
    if (Q_Hyyh->value(QStringLiteral("hh_sn")) == membersettings::kBuiltInCode) {
        ui::Info(QStringLiteral("该优惠选项是系统默认，不能修改！"));
        return;
    }
    editScheme(false);
}

void TF_Hyksz::btnDele1Click() {
    if (!Q_Hyyh->hasRows()) return;
    const QString code = Q_Hyyh->value(QStringLiteral("hh_sn"));
    // Same order as for levels: a scheme that may not be deleted is refused first, so the user is
    // not asked a question whose answer changes nothing.
    const Outcome can = membersettings::CheckDeleteScheme(code);
    if (!can.ok()) {
        ShowOutcome(can);
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除该优惠选项信息吗！"))) return;
    const Outcome o = membersettings::DeleteScheme(code);
    if (!o.ok()) ShowOutcome(o);
    Q_Hyyh->open();
}

// ------------------------------------------------------------ special points

void TF_Hyksz::openSpecialPage() {
    // The two lists are reloaded together because setting or clearing special points can move
    // goods from one to the other.
    Q_Goods1->open();
    Q_Tssp->open();
}

void TF_Hyksz::tnameClick() {
    classPanel->show();
    Q_GoodsClass->setFocus();
}

void TF_Hyksz::btnOkClick() {
    // With no class selected the pointer is null and the code becomes empty, which lifts the
    // filter. The name is read only when the code is not empty, and so only when there is a class.
    const goodsclass::ClassRow* c = Q_GoodsClass->currentClass();
    m_classCode = c ? c->code : QString();
    tname->setText(m_classCode.isEmpty() ? QString() : c->name);
    classPanel->hide();
    Q_Goods1->open();
}

// Leaves m_classCode and the shown name alone, so the earlier class keeps filtering the goods.
void TF_Hyksz::btnQuitClick() { classPanel->hide(); }

void TF_Hyksz::editSpecial(bool adding) {
    // Adding starts from the ordinary goods, modifying from the special ones. With no row in that
    // list nothing happens.
    forms::QueryView* from = adding ? Q_Goods1 : Q_Tssp;
    if (!from->hasRows()) return;
    // Copied before the dialog because the lists are reopened afterwards and their current row may
    // change.
    const QString goods = from->value(QStringLiteral("g_sn"));
    QVariant saved;
    if (adding) {
        TF_Hyksz_Add* d = ui::ensureForm(F_Hyksz_Add);
        // When adding, the option to cover a whole class is offered only if a class has been
        // chosen above the list; with an empty mode the dialog disables its check box. Modifying
        // offers it regardless.
        d->setFormArgs({tname->text().isEmpty() ? QString() : QStringLiteral("class"), goods});
        ui::showModal(d);
        saved = d->formResult();
    } else {
        TF_Hyksz_Modi* d = ui::ensureForm(F_Hyksz_Modi);
        d->setFormArgs({QStringLiteral("class"), goods});
        ui::showModal(d);
        saved = d->formResult();
    }
    // The dialog returns 1 only after a successful save, so a cancel costs no reload. The special
    // list comes back on the goods just edited.
    if (saved.toString() == QLatin1String("1")) {
        Q_Goods1->open();
        Q_Tssp->open(QStringLiteral("g_sn"), goods);
    }
}

void TF_Hyksz::btnAddClick() { editSpecial(true); }
void TF_Hyksz::btnModiClick() { editSpecial(false); }

void TF_Hyksz::btnDeleClick() {
    if (!Q_Tssp->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除该特殊商品信息吗！"))) return;
    // Takes away the special points only; the goods record itself is not what the question is
    // about. Both lists are then reloaded.
    membersettings::ClearSpecialPoints(Q_Tssp->value(QStringLiteral("g_sn")));
    openSpecialPage();
}

// ------------------------------------------------------------ the points dialogs

SpecialPointsEditor::SpecialPointsEditor(QWidget* parent, const QString& objectName, bool adding)
    : GoodsPointsDialog(parent, objectName, QStringLiteral("特殊商品积分")), m_adding(adding) {
    auto* v = new QVBoxLayout(this);
    tgname = addGoodsBox(v, "tgname");
    addPointsRow(v, QStringLiteral("该商品消费一件积"));
    chkClass = new QCheckBox(QStringLiteral("将此项特殊商品作用于该类别中所有商品"), this);
    chkClass->setObjectName(QStringLiteral("chkClass"));
    v->addWidget(chkClass);
    // Uses clicked and not toggled, so the warning comes when the user ticks the box and not when
    // setFormArgs resets it.
    connect(chkClass, &QCheckBox::clicked, this, [](bool on) {
        if (on) ui::Info(QStringLiteral("此设置将作用于该类别的所有商品，请慎重选择！"));
    });
    addButtons(v);
}

void SpecialPointsEditor::setFormArgs(const forms::FormArgs& args) {
    // The dialog is reused, so the last result must go first; otherwise a cancel after an earlier
    // save would still read as saved.
    m_result.clear();
    m_goods = args.key.toString();
    showGoods(gifts::ReadGiftGoods(m_goods));
    // New goods start at 0, existing ones at their stored points, cut to a whole number.
    const int points = m_adding ? 0 : int(membersettings::ReadSpecialPoints(m_goods));
    tjf->setValue(points);
    chkClass->setChecked(false);
    // The tick is cleared at every start, so applying points to a whole class takes a fresh
    // decision each time.
    chkClass->setEnabled(args.mode == QLatin1String("class"));
    tjf->setFocus();
    tjf->selectAll();
}

void SpecialPointsEditor::btnOKClick() {
    double points = 0;
    // Points that cannot be read end the handler with the dialog still open.
    if (!readPoints(&points)) return;
    const Outcome o = membersettings::SetSpecialPoints(m_goods, points, chkClass->isChecked());
    if (!o.ok()) return ShowOutcome(o);
    // Set only after the service has accepted, as this value is what makes editSpecial reload its
    // lists.
    m_result = QStringLiteral("1");
    accept();
}

// The two dialogs differ in object name and in the flag that selects the starting points; saving
// is shared.
TF_Hyksz_Add::TF_Hyksz_Add(QWidget* parent) : SpecialPointsEditor(parent, QStringLiteral("F_Hyksz_Add"), true) {}
TF_Hyksz_Modi::TF_Hyksz_Modi(QWidget* parent) : SpecialPointsEditor(parent, QStringLiteral("F_Hyksz_Modi"), false) {}

#include "moc_hyksz.cpp"
