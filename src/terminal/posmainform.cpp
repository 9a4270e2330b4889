/*
 * Drives the selling screen of a till. Text typed or scanned into the entry box is looked up, the
 * goods chosen are stored as a line of the open ticket, and grid, total and customer display are
 * brought up to date. The lines live in the database under the number shown in gldjh; the grid is
 * a view that is read again after changes. Function keys arrive through an event filter on the
 * controls, and FormKeyDown starts line edits, held tickets, member choice or checkout.
 * FormActivate prepares the session, setInitValue puts a ticket on the screen, and leaving runs
 * through cancelPressed and FormClose.
 */
#include "terminal/posmainform.h"

#include "data/dbo.h"
#include "data/para.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"
#include "services/terminal/checkout.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/scale.h"
#include "services/terminal/tillkeys.h"
#include "terminal/poskey.h"
#include "terminal/tenderfields.h"
#include "terminal/posxs_cfy.h"
#include "terminal/posxs_jg.h"
#include "terminal/posxs_login.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TF_PosMainForm* F_PosMainForm = nullptr;
REGISTER_FORM(TF_PosMainForm, F_PosMainForm);

namespace {

// updateBottomHjje chooses between the two states by the number of lines on the ticket.
const QString kWaiting = QStringLiteral("待销售状态");
const QString kSelling = QStringLiteral("销售状态");
const QString kNotFound = QStringLiteral("仓库里没有所查询的商品信息，请重新输入！");

// Text that is no number gives 0 here. That suits spyj, which is read-only and filled by code;
// fields the cashier types into are read with ReadNumberField instead.
double numberOf(const QLineEdit* e) { return e->text().trimmed().toDouble(); }

// Gives the shortest form with up to six decimals: 2.5 becomes "2.500000" and is cut back to
// "2.5". The loop stops once the point is gone, so 100 ends as "100" and keeps its own zeros.
QString numText(double v) {
    QString s = QString::number(RoundToDecimals(v, 6), 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s;
}

// Unlike numText this keeps the trailing zeros, so 5 with two decimals reads "5.00".
QString plain(double v, int decimals) { return QString::number(RoundToDecimals(v, decimals), 'f', decimals); }

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* valueLabel(const QString& name, QWidget* parent, int minWidth = 80) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(minWidth);
    return l;
}

// Lets a caller stop on a failed service call in one test; the user has already been told when
// this returns false.
bool showOutcome(const Outcome& o) {
    if (o.ok()) return true;
    ShowOutcome(o);
    return false;
}

// Characters the entry box drops as they are typed.
const QString kDropped = QStringLiteral("!\"%&',=?@[\\]^");

}  // namespace

// The order of building matters. buildGrids only creates the grids, which are then added to the
// layout here, while buildEntry and buildBottom append their own strips, so the order of these
// calls is the order on the screen from top to bottom. The event filter goes in last, when all
// controls exist; a control created later would not have its keys seen by the form.
TF_PosMainForm::TF_PosMainForm(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_PosMainForm"));
    setWindowTitle(QStringLiteral("POS终端"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    qryTicket = new db::Query(MainDb(), QStringLiteral("qryTicket"), this);
    qryGoods = new db::Query(MainDb(), QStringLiteral("qryGoods"), this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 0);
    root->setSpacing(4);
    auto* top = new QWidget(this);
    root->addWidget(top);
    buildHeader(top);
    buildGrids();
    root->addWidget(cxGrid2, 3);
    root->addWidget(cxGrid1, 2);
    buildEntry();
    buildBottom();
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    brandLabel = new QLabel(statusBar);
    pos_Status = valueLabel(QStringLiteral("pos_Status"), statusBar, 120);
    clockLabel = valueLabel(QStringLiteral("clockLabel"), statusBar, 150);
    statusBar->addWidget(brandLabel, 1);
    statusBar->addWidget(pos_Status, 1);
    statusBar->addPermanentWidget(clockLabel);
    root->addWidget(statusBar);
    buildPanels();
    buildMenu();

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] { clockLabel->setText(os::Clock::nowText()); });
    m_clock->start(1000);
    // The timer first fires after a second, so the clock is filled once by hand.
    clockLabel->setText(os::Clock::nowText());

    // The screen previews every key of its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    ui::fitToScreen(this, QSize(1280, 860));
}

TF_PosMainForm::~TF_PosMainForm() = default;

void TF_PosMainForm::buildHeader(QWidget* top) {
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    btnMenu = forms::MakeButton(top, QStringLiteral("btnMenu"), QStringLiteral("系统功能"), 90);
    compName = valueLabel(QStringLiteral("compName"), top, 120);
    QFont cf = compName->font();
    cf.setBold(true);
    cf.setPointSizeF(cf.pointSizeF() * 1.2);
    compName->setFont(cf);
    gldjh = valueLabel(QStringLiteral("gldjh"), top, 130);
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    pos_Name = valueLabel(QStringLiteral("pos_Name"), top, 70);
    comUser = new QComboBox(top);
    comUser->setObjectName(QStringLiteral("comUser"));
    comCk = new QComboBox(top);
    comCk->setObjectName(QStringLiteral("comCk"));
    comShr = new QComboBox(top);
    comShr->setObjectName(QStringLiteral("comShr"));
    for (QComboBox* c : {comUser, comCk, comShr}) c->setMinimumWidth(96);
    h->addWidget(btnMenu);
    h->addWidget(compName);
    h->addStretch();
    h->addWidget(caption(QStringLiteral("单号："), top));
    h->addWidget(gldjh);
    h->addWidget(caption(QStringLiteral("收银员："), top));
    h->addWidget(pos_Name);
    h->addWidget(caption(QStringLiteral("导购："), top));
    h->addWidget(comUser);
    h->addWidget(caption(QStringLiteral("仓    库："), top));
    h->addWidget(comCk);
    h->addWidget(caption(QStringLiteral("审核人："), top));
    h->addWidget(comShr);
}

// Sets up the ticket grid (cxGrid2) and the list of goods found (cxGrid1). currentLineId, gotoLast
// and selectGoods use a grid row number directly as the row of the query behind it, so the rows
// have to stay in the query's order.
void TF_PosMainForm::buildGrids() {
    cxGrid2 = new ui::DataGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setPagedReading(false);
    cxGrid2->setSortingEnabled(false);
    struct Col {
        const char* field;
        const char* caption;
        int width;
    };
    const Col cols[] = {
        {"g_sn", "商品编号", 90},    {"g_name", "商品名称", 160}, {"dw_name", "单位", 50},
        {"gg_name", "规格型号", 80}, {"g_sccs", "生产厂商", 100}, {"ls_dj", "单价", 70},
        {"ls_dzl", "折扣", 55},      {"ls_dhdj", "折后价", 70},   {"ls_sl", "数量", 60},
        {"ls_zje", "金额", 80},      {"color_name", "批准文号", 120}, {"t_scrq", "生产日期", 85},
        {"t_ph", "批号", 80},        {"t_yxq", "有效期至", 85},   {"ls_xm", "姓名", 70},
        {"ls_cardno", "身份证号", 140}, {"t_cfhm", "处方号码", 90}, {"hj_name", "库位", 70},
    };
    for (const Col& c : cols) {
        cxGrid2->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);
        // The widths are kept at their starting values because applyTicketFont scales from them.
        // Scaling the current widths would make the columns grow again with each new ticket.
        m_baseWidths.insert(QLatin1String(c.field), c.width);
    }
    cxGrid2->column(QStringLiteral("ls_dzl"))->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    cxGrid2->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count);
    cxGrid2->column(QStringLiteral("g_sn"))->setFooterFormat(QStringLiteral("记录数：0"));
    cxGrid2->column(QStringLiteral("ls_sl"))->setFooterKind(ui::Summary::Sum);
    cxGrid2->column(QStringLiteral("ls_zje"))->setFooterKind(ui::Summary::Sum);
    cxGrid2->column(QStringLiteral("ls_zje"))->setFooterColor(ui::cxStyleRed());
    cxGrid2->setFooterVisible(true);
    cxGrid2->setQuery(qryTicket);
    cxGrid2->view()->verticalHeader()->setVisible(true);

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setPagedReading(false);
    const Col cand[] = {
        {"g_sn", "商品编号", 90},      {"g_name", "商品名称", 200}, {"dwname", "单位", 50},
        {"gg_name", "商品规格", 90},   {"color_name", "批准文号", 120}, {"g_sccs", "生产厂商", 140},
        {"g_sj", "售价", 80},          {"t_scrq", "生产日期", 85},  {"t_ph", "批号", 80},
        {"t_yxq", "有效期至", 85},     {"t_sl", "当前库存", 75},    {"hj_name", "所在库位", 70},
    };
    for (const Col& c : cand) cxGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);
    cxGrid1->column(QStringLiteral("g_sj"))->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid1->column(QStringLiteral("t_sl"))->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    cxGrid1->setQuery(qryGoods);
    cxGrid1->hide();
    // The grids give way first on a small screen.
    cxGrid2->setMinimumHeight(140);
    cxGrid1->setMinimumHeight(100);
    connect(cxGrid1, &ui::DataGrid::enterPressed, this, [this](int) { selectGoods(); });
    connect(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, [this](int) { selectGoods(); });
    // Mouse clicks reach the viewport inside the table view, and eventFilter compares with that
    // object to close the line panel.
    cxGrid2->view()->viewport()->installEventFilter(this);
}

void TF_PosMainForm::buildEntry() {
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("entryStrip"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(6, 4, 6, 4);
    auto* prompt = new QLabel(QStringLiteral("请输入商品编号/条码："), strip);
    QFont pf = prompt->font();
    pf.setPointSizeF(pf.pointSizeF() * 1.3);
    prompt->setFont(pf);
    tbh = new QLineEdit(strip);
    tbh->setObjectName(QStringLiteral("tbh"));
    tbh->setMaxLength(64);
    tbh->setFont(pf);
    tbh->setMinimumWidth(220);
    auto* totalCaption = new QLabel(QStringLiteral("合计金额："), strip);
    totalCaption->setFont(pf);
    hjje = valueLabel(QStringLiteral("hjje"), strip, 140);
    QFont hf = pf;
    hf.setPointSizeF(pf.pointSizeF() * 1.6);
    hf.setBold(true);
    hjje->setFont(hf);
    hjje->setStyleSheet(QStringLiteral("color: red;"));
    imgHide = new QToolButton(strip);
    imgHide->setObjectName(QStringLiteral("imgHide"));
    imgHide->setArrowType(Qt::DownArrow);
    imgHide->setToolTip(QStringLiteral("隐藏底部面板(F1)"));
    imgShow = new QToolButton(strip);
    imgShow->setObjectName(QStringLiteral("imgShow"));
    imgShow->setArrowType(Qt::UpArrow);
    imgShow->setToolTip(QStringLiteral("显示底部面板(F1)"));
    imgShow->hide();
    h->addWidget(prompt);
    h->addWidget(tbh, 1);
    h->addSpacing(20);
    h->addWidget(totalCaption);
    h->addWidget(hjje);
    h->addWidget(imgHide);
    h->addWidget(imgShow);
    // The cast relies on the constructor having made the form's layout a QVBoxLayout; buildBottom
    // relies on the same.
    static_cast<QVBoxLayout*>(layout())->addWidget(strip);
    connect(imgHide, &QToolButton::clicked, this, [this] { setBottomVisible(false); });
    connect(imgShow, &QToolButton::clicked, this, [this] { setBottomVisible(true); });
    // Drops unwanted characters and turns the rest to capitals while typing. The cursor moves back
    // by the number of characters dropped: after "ab%" it stands at 3, the text becomes "AB" and
    // the cursor goes to 2. The setText here does not emit textEdited, so the handler does not
    // call itself.
    connect(tbh, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString clean;
        for (QChar c : t)
            if (!kDropped.contains(c)) clean += c;
        clean = clean.toUpper();
        if (clean != t) {
            const int pos = tbh->cursorPosition() - (t.size() - clean.size());
            tbh->setText(clean);
            tbh->setCursorPosition(qMax(0, pos));
        }
    });
    strip->installEventFilter(this);
}

void TF_PosMainForm::buildBottom() {
    RzPanel_Bottom = new QWidget(this);
    RzPanel_Bottom->setObjectName(QStringLiteral("RzPanel_Bottom"));
    auto* v = new QVBoxLayout(RzPanel_Bottom);
    v->setContentsMargins(0, 0, 0, 0);
    RzPanel_Bottom2 = new QFrame(RzPanel_Bottom);
    RzPanel_Bottom2->setObjectName(QStringLiteral("RzPanel_Bottom2"));
    static_cast<QFrame*>(RzPanel_Bottom2)->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(RzPanel_Bottom2);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    // The legend in the order of its labels on the panel.
    const QStringList order{QStringLiteral("付款结账"), QStringLiteral("修改折扣"), QStringLiteral("修改数量"),
                            QStringLiteral("删除当前"), QStringLiteral("删除全部"), QStringLiteral("中药副数"),
                            QStringLiteral("选择会员"), QStringLiteral("锁定屏幕"), QStringLiteral("解挂"),
                            QStringLiteral("挂单"),     QStringLiteral("打开钱箱"), QStringLiteral("设为赠品")};
    // Four functions to a row, each taking a caption column and a value column. Entry 5, for
    // instance, goes to row 1, columns 2 and 3. The texts are also the function labels under which
    // loadKey asks for the key names, so they must match the till's function table exactly.
    for (int i = 0; i < order.size(); ++i) {
        const int row = i / 4, col = (i % 4) * 2;
        g->addWidget(caption(order[i] + QStringLiteral("："), RzPanel_Bottom2), row, col);
        auto* val = valueLabel(QStringLiteral("lbl") + QString::number(i + 1), RzPanel_Bottom2, 70);
        val->setStyleSheet(QStringLiteral("color: #1f4e9c; font-weight: bold;"));
        g->addWidget(val, row, col + 1);
        legend.insert(order[i], val);
    }
    for (int c = 1; c < 8; c += 2) g->setColumnStretch(c, 1);

    RzPanel_Bottom1 = new QFrame(RzPanel_Bottom);
    RzPanel_Bottom1->setObjectName(QStringLiteral("RzPanel_Bottom1"));
    static_cast<QFrame*>(RzPanel_Bottom1)->setFrameShape(QFrame::StyledPanel);
    auto* m = new QGridLayout(RzPanel_Bottom1);
    m->setContentsMargins(8, 4, 8, 4);
    hy_bh = valueLabel(QStringLiteral("hy_bh"), RzPanel_Bottom1);
    hy_name = valueLabel(QStringLiteral("hy_name"), RzPanel_Bottom1);
    hl_name = valueLabel(QStringLiteral("hl_name"), RzPanel_Bottom1);
    hl_zk = valueLabel(QStringLiteral("hl_zk"), RzPanel_Bottom1);
    hy_jf = valueLabel(QStringLiteral("hy_jf"), RzPanel_Bottom1);
    hy_zhye = valueLabel(QStringLiteral("hy_zhye"), RzPanel_Bottom1);
    const std::pair<const char*, QLabel*> member[] = {
        {"会员编号：", hy_bh}, {"会员名称：", hy_name}, {"会员级别：", hl_name},
        {"会员折扣：", hl_zk}, {"会员积分：", hy_jf},   {"账户余额：", hy_zhye},
    };
    // Three pairs to a row: entry 4 lands in row 1, columns 2 and 3.
    for (int i = 0; i < 6; ++i) {
        m->addWidget(caption(QString::fromUtf8(member[i].first), RzPanel_Bottom1), i / 3, (i % 3) * 2);
        m->addWidget(member[i].second, i / 3, (i % 3) * 2 + 1);
    }
    btnHideMember = new QPushButton(QStringLiteral("×"), RzPanel_Bottom1);
    btnHideMember->setObjectName(QStringLiteral("btnHideMember"));
    btnHideMember->setToolTip(QStringLiteral("隐藏会员面板,并清空会员信息"));
    btnHideMember->setFixedWidth(28);
    m->addWidget(btnHideMember, 0, 6);
    connect(btnHideMember, &QPushButton::clicked, this, [this] { hideMemberPanel(); });
    // The member panel and the key legend take turns in the same place, and the legend is shown
    // first.
    RzPanel_Bottom1->hide();
    v->addWidget(RzPanel_Bottom2);
    v->addWidget(RzPanel_Bottom1);
    static_cast<QVBoxLayout*>(layout())->addWidget(RzPanel_Bottom);
}

// The line panel and the dose panel belong to no layout. They float over the ticket grid, and
// placePanels has to be called to put them in position.
void TF_PosMainForm::buildPanels() {
    pnlLine = new QFrame(this);
    pnlLine->setObjectName(QStringLiteral("pnlLine"));
    pnlLine->setFrameShape(QFrame::Box);
    pnlLine->setAutoFillBackground(true);
    pnlLine->setStyleSheet(QStringLiteral("QFrame#pnlLine { background: #f4f7fb; border: 2px solid #3a6ea5; }"));
    auto* f = new QGridLayout(pnlLine);
    f->setContentsMargins(14, 12, 14, 12);
    g_name = valueLabel(QStringLiteral("g_name"), pnlLine, 240);
    ls_sl = valueLabel(QStringLiteral("ls_sl"), pnlLine);
    xsl = forms::MakeLineEdit(pnlLine, QStringLiteral("xsl"), 20);
    spyj = forms::MakeLineEdit(pnlLine, QStringLiteral("spyj"), 20);
    spyj->setReadOnly(true);
    dzl = forms::MakeLineEdit(pnlLine, QStringLiteral("dzl"), 12);
    spdj = forms::MakeLineEdit(pnlLine, QStringLiteral("spdj"), 20);
    chkDj = new QCheckBox(QStringLiteral("永久改变该商品的价格(F7)"), pnlLine);
    chkDj->setObjectName(QStringLiteral("chkDj"));
    chkZdzk = new QCheckBox(QStringLiteral("整单折扣(F8)"), pnlLine);
    chkZdzk->setObjectName(QStringLiteral("chkZdzk"));
    int r = 0;
    f->addWidget(caption(QStringLiteral("商品名称："), pnlLine), r, 0);
    f->addWidget(g_name, r++, 1);
    f->addWidget(caption(QStringLiteral("原  数  量："), pnlLine), r, 0);
    f->addWidget(ls_sl, r++, 1);
    f->addWidget(caption(QStringLiteral("新  数  量："), pnlLine), r, 0);
    f->addWidget(xsl, r++, 1);
    f->addWidget(caption(QStringLiteral("商品原价："), pnlLine), r, 0);
    f->addWidget(spyj, r++, 1);
    f->addWidget(caption(QStringLiteral("折  扣  率："), pnlLine), r, 0);
    f->addWidget(dzl, r++, 1);
    f->addWidget(caption(QStringLiteral("商品单价："), pnlLine), r, 0);
    f->addWidget(spdj, r++, 1);
    f->addWidget(chkDj, r++, 1);
    f->addWidget(chkZdzk, r++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = forms::MakeButton(pnlLine, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = forms::MakeButton(pnlLine, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    f->addLayout(buttons, r, 0, 1, 2);
    pnlLine->adjustSize();
    pnlLine->hide();
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    // The two handlers fill each other's field. They hang on textEdited, which setText does not
    // emit; with textChanged each would set off the other.
    connect(dzl, &QLineEdit::textEdited, this, [this] { dzlKeyUp(); });
    connect(spdj, &QLineEdit::textEdited, this, [this] { spdjKeyUp(); });

    pnlFs = new QFrame(this);
    pnlFs->setObjectName(QStringLiteral("pnlFs"));
    pnlFs->setAutoFillBackground(true);
    pnlFs->setStyleSheet(QStringLiteral("QFrame#pnlFs { background: #f4f7fb; border: 2px solid #3a6ea5; }"));
    auto* d = new QGridLayout(pnlFs);
    d->setContentsMargins(14, 12, 14, 12);
    tfs = forms::MakeLineEdit(pnlFs, QStringLiteral("tfs"), 8);
    d->addWidget(caption(QStringLiteral("中药副数："), pnlFs), 0, 0);
    d->addWidget(tfs, 0, 1);
    btnFsOk = forms::MakeButton(pnlFs, QStringLiteral("btnFsOk"), QStringLiteral("确定(F5)"));
    btnFsExit = forms::MakeButton(pnlFs, QStringLiteral("btnFsExit"), QStringLiteral("退出(Esc)"));
    auto* fb = new QHBoxLayout;
    fb->addStretch();
    fb->addWidget(btnFsOk);
    fb->addWidget(btnFsExit);
    d->addLayout(fb, 1, 0, 1, 2);
    pnlFs->adjustSize();
    pnlFs->hide();
    connect(btnFsOk, &QPushButton::clicked, this, [this] { btnFsOkClick(); });
    connect(btnFsExit, &QPushButton::clicked, this, [this] { btnFsExitClick(); });
}

void TF_PosMainForm::buildMenu() {
    menuPos = new QMenu(this);
    menuPos->setObjectName(QStringLiteral("menuPos"));
    auto add = [this](const char* name, const char* text, std::function<void()> run) {
        QAction* a = menuPos->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        // After the action, its dialogs and messages the next scan goes to the entry box.
        connect(a, &QAction::triggered, this, [this, run] {
            run();
            backToEntry();
        });
    };
    // Wraps a form behind a supervisor's approval. Without a name from runSupervisor nothing
    // opens; with one, the cashier and the supervisor are written to the log before the form
    // appears. The closure keeps the bare text pointers, so it must be given string literals.
    auto guarded = [this](const char* what, const char* key, const char* title) {
        return [this, what, key, title] {
            QString sup;
            if (!runSupervisor(QString::fromUtf8(what), &sup)) return;
            WriteLog(QString::fromUtf8(what) + QStringLiteral("：收银员 ") + CurrentOperatorName +
                     QStringLiteral("，柜长 ") + sup);
            forms::OpenForm(QLatin1String(key), QString::fromUtf8(title));
        };
    };
    add("menu03", "商品列表字体设置(&L)", [this] { menuFontClick(); });
    add("N1", "打印当前收银员明细(&M)",
        [] { forms::OpenForm(QStringLiteral("TF_Posxs_Syymx"), QStringLiteral("收银员明细")); });
    add("menu01", "快捷键设置(&N)", [this] {
        ui::showModal(ui::ensureForm(F_PosKey));
        // The key dialog stores each key as it is released, so the keys are loaded again however
        // the dialog was left.
        loadKey();
    });
    add("menu02", "打印设置(&O)", [] {
        forms::OpenForm(QStringLiteral("TF_PosPrinSet"), QStringLiteral("打印设置"), {},
                        forms::FormArgs{QStringLiteral("posxs"), {}});
    });
    add("N3", "修改密码(&P)", [] { forms::OpenForm(QStringLiteral("TF_PwdModi"), QStringLiteral("修改密码")); });
    add("N4", "补打小票(&Q)", [] { forms::OpenForm(QStringLiteral("TF_Posxs_Dyxp"), QStringLiteral("补打小票")); });
    add("N5", "挂账查询(&R)", [this] { posJG(); });
    add("N6", "兑换赠品(&S)", [] { forms::OpenForm(QStringLiteral("TF_Dhzp"), QStringLiteral("兑换赠品")); });
    add("btnRhyadd", "增加会员(&T)", [] {
        QVariant result;
        forms::OpenForm(QStringLiteral("TF_Hygl_Add"), QStringLiteral("增加会员"), {}, forms::FormArgs{}, &result);
        if (result.toString() == QLatin1String("ok")) ui::Info(QStringLiteral("会员添加成功！"));
    });
    add("btnRhyxf", "会员充值(&U)", [this] { btnRhyxfClick(); });
    add("N7", "入款(&V)", guarded("入款-柜长授权", "TF_Posxs_Rk", "入款"));
    add("N8", "出款(&W)", guarded("出款-柜长授权", "TF_Posxs_Ck", "出款"));
    add("N9", "顾客退货(&X)", guarded("退货-柜长授权", "TF_Posxs_Th", "顾客退货"));
    add("btnHuanban", "换班(&Y)", [this] { btnHuanbanClick(); });
    add("N10", "退出(&Z)", [this] { cancelPressed(); });
    btnMenu->setMenu(menuPos);
}

// ------------------------------------------------------------ start-up

void TF_PosMainForm::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    placePanels();
    if (!m_started) {
        // The start-up waits for the event loop, so that the window can come up before the
        // database work and any message. Two show events may both queue this call; the test of
        // m_started inside lets the first one run and drops the other.
        QTimer::singleShot(0, this, [this] {
            if (m_started) return;
            if (!FormActivate()) {
                // Set before done(), so that closeEvent accepts a close without asking about
                // leaving the till.
                m_ended = true;
                done(QDialog::Rejected);
            }
        });
    }
}

// Returns false for an operator without the right to sell, and the caller then closes the screen.
bool TF_PosMainForm::FormActivate() {
    m_started = true;
    // The start-up's writes (its log line, the month totals, expired special
    // prices, old held tickets) keep for the next start: while another
    // program holds the write lock they wait a short while, are left, and
    // the cashier is told once in words; the screen starts all the same.
    // Everything else at start-up only reads.
    db::SqlConnection* conn = MainDb();
    const int busyWait = conn ? conn->busyTimeout() : 0;
    // The wait is cut to one second at most: a configured 5000 ms becomes 1000, while 300 stays
    // 300. It is put back before the refusal below and after the last start-up write, since
    // selling needs the normal wait.
    if (conn) conn->setBusyTimeout(qMin(busyWait, 1000));
    bool busy = false;
    // After the first write that finds the database busy the later ones are skipped, so the
    // cashier sits through one wait and not one for each write. Database errors of another kind
    // are passed on.
    auto startupWrite = [&](const std::function<void()>& write) {
        if (busy) return;
        try {
            write();
        } catch (const db::Error& e) {
            if (e.kind() != db::Error::Busy) throw;
            busy = true;
        }
    };
    startupWrite([] { WriteLog(QStringLiteral("登录POS系统")); });
    if (!HasPermission(QStringLiteral("xsgl"), 20)) {
        if (conn) conn->setBusyTimeout(busyWait);
        // Nothing of the start-up writes for an operator who may not sell here.
        ui::Info(QStringLiteral("您没有使用POS系统的权限，系统将退出！"));
        return false;
    }
    LoadSystemSettings();
    startupWrite([] { RefreshDailyStockTotals(os::Clock::today().toString(QStringLiteral("yyyy-MM"))); });
    chkZdzk->setChecked(false);
    EnsureBrandConstants();
    brandLabel->setText(BrandWord + QStringLiteral(" ") + CompanyShort);
    ShiftStartTime = till::ShiftStartTime(CurrentOperatorName, os::Clock::now());
    compName->setText(c_jc);
    setWindowTitle(QStringLiteral("Tillara POS终端 ") + VersionLabel);
    const QString today = os::Clock::todayText();
    startupWrite([&] { till::ClearExpiredSpecialPrices(today); });
    startupWrite([&] { till::PurgeOldHeldTickets(today); });
    if (conn) conn->setBusyTimeout(busyWait);
    // Has to come before setInitValue: it creates the devices, and setInitValue sends the first
    // 0.00 to the customer display through them.
    setPoscs();
    FillOperatorCombo(comShr);
    if (comShr->count() > 0) comShr->setCurrentIndex(0);
    // A ticket left open by a till that was stopped comes back.
    setInitValue(till::TicketToReopen(CurrentOperatorName));
    loadKey();
    applyFormats();
    if (busy) ui::Info(db::busyMessage());
    // The goods a typed fragment is matched against, read once the screen
    // is up.
    QTimer::singleShot(0, this, [] { till::PrepareGoodsLookup(); });
    return true;
}

// The columns for name, identity number and prescription show when cs_barcode is on, and those for
// discount and discounted price when cs_posdj is on. The formats are applied after the columns are
// built and cover both grids and the quantity field.
void TF_PosMainForm::applyFormats() {
    const bool reg = IsTrue(cs_barcode);
    for (const char* f : {"ls_xm", "ls_cardno", "t_cfhm"}) cxGrid2->column(QLatin1String(f))->setVisible(reg);
    ApplyQtyFormatToEdit(xsl);
    ApplyQtyFormatToColumn(cxGrid2->column(QStringLiteral("ls_sl")));
    ApplyQtyFormatToFooter(cxGrid2->column(QStringLiteral("ls_sl")));
    for (const char* f : {"ls_dj", "ls_dhdj", "ls_zje"}) ApplyPriceFormatToColumn(cxGrid2->column(QLatin1String(f)));
    ApplyPriceFormatToColumn(cxGrid1->column(QStringLiteral("g_sj")));
    ApplyAmountFormatToFooter(cxGrid2->column(QStringLiteral("ls_zje")));
    const bool disc = IsTrue(cs_posdj);
    cxGrid2->column(QStringLiteral("ls_dzl"))->setVisible(disc);
    cxGrid2->column(QStringLiteral("ls_dhdj"))->setVisible(disc);
    // resizeEvent uses the same limit of 1100 pixels; change both together.
    cxGrid2->setColumnAutoWidth(width() >= 1100);
}

void TF_PosMainForm::setPoscs() {
    poscs = till::LoadPosSettings();
    ComKxInit();
}

// A missing row, text that is no number, and a size of 0 or less all give 14.
int TF_PosMainForm::ticketFontSize() const {
    const int s = ExecScalar(QStringLiteral("select font_size from jxc_posfont order by id limit 1")).toInt();
    return s > 0 ? s : 14;
}

// Puts a ticket on the screen. An empty number starts a new ticket and clears the member; a given
// number brings that ticket back and leaves the member labels as they are. The registration is
// emptied first and, for a ticket that comes back, is taken from its first line that carries a
// name, so goods added later get the same one.
void TF_PosMainForm::setInitValue(const QString& ticket) {
    reg = {};
    sendToDisplay(QStringLiteral("0.00"));
    memberBalance.clear();
    QString no = ticket;
    if (no.isEmpty()) {
        no = till::NewTicketNumber();
        clearMember();
    } else {
        // The registration of a ticket that comes back stays with it.
        const QString first = ExecScalar(QStringLiteral("select id from jxc_lsxssp where gl_djh=? and ") + OwnRows() +
                                             QStringLiteral(" and coalesce(ls_xm,'')<>'' order by id limit 1"),
                                         QVariantList{no} + OwnParams());
        if (!first.isEmpty()) reg = till::LineRegistration(first.toLongLong());
    }
    gldjh->setText(no);
    hjje->setText(till::PaymentText(0));
    setBottomVisible(true);
    RzPanel_Bottom2->show();
    RzPanel_Bottom1->hide();
    pnlFs->hide();
    applyTicketFont(ticketFontSize());
    pos_Status->setText(kWaiting);
    pos_Name->setText(CurrentOperatorName);
    tbh->setFocus();
    cxGrid1->hide();

    // Filling the combo again loses the selection, so the guide is remembered by name and chosen
    // again. A guide no longer in the list gives way to the first entry.
    const QString guide = comUser->currentText();
    FillEmployeeCombo(comUser, QStringLiteral("u_xs"));
    const int gi = comUser->findText(guide);
    if (!guide.isEmpty() && gi >= 0)
        comUser->setCurrentIndex(gi);
    else if (comUser->count() == 0) {
        ui::Info(QStringLiteral("请添加营业员信息！"));
        return;
    } else
        comUser->setCurrentIndex(0);

    SqlWhere where;
    // The warehouses are narrowed when cs_cgyh is "1" and the operator is not the administrator.
    // Otherwise the condition stays empty.
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode) where = OperatorWarehouseWhere();
    FillCodedComboWhere(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                        QStringLiteral("id"), where);
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // The first warehouse marked in ck_pos is preferred. When the operator's list does not hold
    // it, findText gives -1 and the first entry is taken.
    const QString posWh = ExecScalar(QStringLiteral("select ck_name from jxc_ckxx where coalesce(ck_pos,0)<>0 order by id limit 1"));
    const int wi = posWh.isEmpty() ? -1 : comCk->findText(posWh);
    comCk->setCurrentIndex(wi >= 0 ? wi : 0);
    comCk->setEnabled(true);
    loadKey();
    // Totals first (they may round the lines), then the grid read once.
    qryTicket->close();
    // The query was closed just before, so updateBottomHjje finds it inactive and skips its
    // refresh. It also locks the warehouse again if the ticket already has lines.
    updateBottomHjje();
    openGridViewData(no);
    // Notes the number under the operator's name, so that the next start can find a ticket left
    // open. FormClose replaces it with an empty one on a normal exit.
    till::NoteOpenTicket(CurrentOperatorName, no);
}

void TF_PosMainForm::openGridViewData(const QString& ticket) {
    qryTicket->close();
    qryTicket->open(till::TicketGridSql(), till::TicketGridParams(ticket));
}

// Brings the screen in line with the stored lines. The amounts are rounded before the total is
// read, so the total agrees with the lines shown. While there are lines the warehouse is locked,
// because their stock and cost were looked up in it. The grid is refreshed here when lines remain;
// a caller that may have removed the last one has to reopen the grid itself.
void TF_PosMainForm::updateBottomHjje() {
    const QString no = ticketNo();
    till::RoundTicketAmounts(no);
    const int lines = till::TicketLineCount(no);
    hjje->setText(till::TotalOnScreen(no));
    pos_Status->setText(lines > 0 ? kSelling : kWaiting);
    comCk->setEnabled(lines == 0);
    if (lines > 0 && qryTicket->active()) qryTicket->refresh();
    sendToDisplay(hjje->text());
}

// Changes the total label alone; lines, status and customer display stay as they are.
void TF_PosMainForm::updateBottomJe() {
    const QString no = ticketNo();
    hjje->setText(till::TotalOnScreen(no, true));
}

// The label is the record of which ticket is open, and the methods here take the number from it.
// Setting its text therefore switches the ticket being worked on.
QString TF_PosMainForm::ticketNo() const { return gldjh->text(); }
QString TF_PosMainForm::warehouseCode() const { return CurrentComboCode(comCk, QString()); }
int TF_PosMainForm::lineCount() const { return till::TicketLineCount(ticketNo()); }

// The member labels are read back for pricing, so hy_bh and hl_zk must hold the plain values,
// without added words or signs.
till::MemberShown TF_PosMainForm::memberShown() const { return {hy_bh->text(), hl_zk->text()}; }

// 0 stands for no current line, and the callers that change a line stop on it.
qint64 TF_PosMainForm::currentLineId() const {
    const int row = cxGrid2->currentRow();
    if (row < 0) return 0;
    return qryTicket->value(row, QStringLiteral("id")).toLongLong();
}

void TF_PosMainForm::gotoLast() {
    if (qryTicket->recordCount() > 0) cxGrid2->setCurrentRow(qryTicket->recordCount() - 1);
}

// Reading the grid again loses the current row, so the line's id is noted first and looked up
// afterwards. If the line is gone, or keepCurrent is false, the last line becomes current. The
// totals come last because they depend on the stored change.
void TF_PosMainForm::afterLineChange(bool keepCurrent) {
    const qint64 id = currentLineId();
    openGridViewData(ticketNo());
    if (keepCurrent && id > 0 && qryTicket->locate(QStringLiteral("id"), id))
        cxGrid2->setCurrentRow(qryTicket->recNo());
    else
        gotoLast();
    updateBottomHjje();
}

// ------------------------------------------------------------ members

void TF_PosMainForm::showMember(const till::MemberRecord& m) {
    hy_bh->setText(m.number);
    hy_name->setText(m.name);
    hl_name->setText(m.level);
    hl_zk->setText(m.levelFactor);
    hy_jf->setText(m.points);
    // A blank balance stays blank and is not shown as zero.
    hy_zhye->setText(m.balance.trimmed().isEmpty() ? QString() : till::PaymentText(m.balance.toDouble()));
    // The raw text is kept beside the label. posHy and posJG empty it before their dialog and test
    // it afterwards to see whether a member was set.
    memberBalance = m.balance;
    setBottomVisible(true);
    RzPanel_Bottom2->hide();
    RzPanel_Bottom1->show();
}

void TF_PosMainForm::clearMember() {
    for (QLabel* l : {hy_bh, hy_name, hl_name, hl_zk, hy_jf, hy_zhye}) l->clear();
    memberBalance.clear();
}

// Refused while the ticket has lines, since lines are priced with the member's factor as they are
// added and would no longer fit the member shown.
void TF_PosMainForm::hideMemberPanel() {
    if (lineCount() > 0) {
        ui::Info(QStringLiteral("正在销售商品，不能隐藏会员信息！"));
        return;
    }
    clearMember();
    RzPanel_Bottom1->hide();
    RzPanel_Bottom2->show();
}

// The two arrows are opposites, so one of them is there to bring the panel back or put it away.
void TF_PosMainForm::setBottomVisible(bool on) {
    RzPanel_Bottom->setVisible(on);
    imgHide->setVisible(on);
    imgShow->setVisible(!on);
}

void TF_PosMainForm::btnRhyxfClick() {
    if (hy_bh->text().isEmpty()) {
        ui::Info(QStringLiteral("请先选中会员，然后才能充值！"));
        return;
    }
    // The label holds the member's visible number, while the top-up form and ReadMember work with
    // the code in hy_sn, so it is translated first.
    const QString code = ExecScalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? limit 1"), {hy_bh->text()});
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Hyxf"), QStringLiteral("会员充值"), {}, forms::FormArgs{QString(), code}, &result);
    if (result.toString() == QLatin1String("ok")) {
        const till::MemberRecord m = till::ReadMember(code);
        memberBalance = m.balance;
        hy_zhye->setText(till::PaymentText(m.balance.toDouble()));
        ui::Info(QStringLiteral("会员充值成功！"));
    }
}

void TF_PosMainForm::menuFontClick() {
    QString text = QString::number(ticketFontSize());
    if (!ui::InputText(QStringLiteral("商品列表字体设置"), QStringLiteral("字体大小(8-48)："), text)) return;
    // Text that is no number becomes 0 and falls below 8, so it is ignored like a size out of
    // range. Both 8 and 48 are accepted.
    const int size = text.trimmed().toInt();
    if (size < 8 || size > 48) return;
    // The old size is deleted and the new one inserted in one transaction, so other readers do not
    // meet an empty table in between.
    db::Transaction tx(MainDb());
    ExecSQL(QStringLiteral("delete from jxc_posfont"));
    ExecSQL(QStringLiteral("insert into jxc_posfont (font_size) values (?)"), {QString::number(size)});
    tx.commit();
    applyTicketFont(size);
}

// Widths are scaled from 11 points up. At size 14 the factor is about 1.27, so a column of 90
// becomes 114; at size 8 the factor is held at 1 and the columns keep their starting widths. A
// column without a stored width is scaled from its current one.
void TF_PosMainForm::applyTicketFont(int size) {
    QFont f = cxGrid2->font();
    f.setPointSize(size);
    cxGrid2->setFont(f);
    // The columns grow with the letters, so a large font is not cut off.
    const double scale = qMax(1.0, size / 11.0);
    for (int i = 0; i < cxGrid2->columnCount(); ++i) {
        ui::GridColumn* c = cxGrid2->columnAt(i);
        c->setWidth(int(m_baseWidths.value(c->fieldName(), c->width()) * scale));
    }
    cxGrid2->setRowHeight(QFontMetrics(f).height() + 6);
}

// ------------------------------------------------------------ look-up

void TF_PosMainForm::tbhReturn() {
    QString text = tbh->text().trimmed();
    if (text.isEmpty()) return;
    // Everything from the first full-width comma on is cut off, so "A001，x" is looked up as
    // "A001".
    const int cut = text.indexOf(QStringLiteral("，"));
    if (cut >= 0) text = text.left(cut);
    setFilterGoods(text);
}

// Turns the entered text into a ticket line or a choice. A scale label of known goods goes
// straight to setJzjssp; other text goes through the look-up. One hit is taken at once, and
// several are listed with the focus in the list, where Enter or a double click calls selectGoods.
// The entry box is emptied first, so the next scan starts clean.
void TF_PosMainForm::setFilterGoods(const QString& text) {
    tbh->clear();
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const QString wh = warehouseCode();
    if (till::IsScaleBarcode(text, poscs)) {
        // A scale label of a known item sells by its figures; otherwise the
        // text may still be a goods barcode with the scale's prefix, and
        // the look-up below says once that nothing was found.
        const till::ScaleGoods sg = till::FindScaleGoods(text.mid(2, 5), wh);
        if (sg.found) {
            setJzjssp(wh, text);
            return;
        }
    }
    const till::Lookup found = till::FindGoods(text, wh, ticketNo());
    qryGoods->close();
    // The rows found are put into qryGoods because selectGoods reads its fields from that result,
    // also when the list is not shown.
    qryGoods->setResult(found.rows);
    if (found.rows.rows.isEmpty()) {
        ui::Info(kNotFound);
        return;
    }
    if (found.rows.rows.size() == 1) {
        cxGrid1->setCurrentRow(0);
        selectGoods();
        return;
    }
    cxGrid1->show();
    cxGrid1->setCurrentRow(0);
    cxGrid1->view()->setFocus();
}

// Adds the chosen candidate to the ticket after the checks on expiry and registration. With no
// current row the first one is taken, and an empty result does nothing. Each question answered no
// ends the method before anything is stored.
void TF_PosMainForm::selectGoods() {
    const int row = cxGrid1->currentRow() < 0 ? 0 : cxGrid1->currentRow();
    const db::ResultSet& rs = qryGoods->result();
    if (row >= rs.rows.size()) return;
    const QString batch = rs.rows.at(row).value(rs.fieldIndex(QStringLiteral("t_ph"))).toString();
    const QString expiry = rs.rows.at(row).value(rs.fieldIndex(QStringLiteral("t_yxq"))).toString();
    // The batch is judged by month. With cs_cs017 on, expired goods are refused outright;
    // otherwise the cashier decides.
    if (till::BatchExpired(batch, expiry, os::Clock::today().toString(QStringLiteral("yyyy-MM")))) {
        if (IsTrue(cs_cs017)) {
            ui::Info(QStringLiteral("该批次商品已经过期，不能销售！"));
            return;
        }
        if (!ui::Ask(QStringLiteral("该批次商品已经过期，确定继续销售吗?"))) return;
    }
    // A g_xzsl above 0 marks goods that need the buyer's registration. What is entered stays in
    // reg for the rest of the ticket, so the dialog does not open again once it holds something.
    const double xzsl = rs.rows.at(row).value(rs.fieldIndex(QStringLiteral("g_xzsl"))).toDouble();
    const bool restricted = xzsl > 0;
    if (restricted) {
        if (!ui::Ask(QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？"))) return;
        if (reg.empty()) {
            TF_Posxs_Cfy* d = ui::ensureForm(F_Posxs_Cfy);
            ui::showModal(d);
            reg = d->registration();
        }
    }
    const till::TicketLine line =
        till::LineFromCandidate(rs, row, warehouseCode(), memberShown(), reg, restricted);
    // The number is passed by pointer and may come back changed, so the label is set from it
    // before the grid is read.
    QString no = ticketNo();
    if (!showOutcome(till::AddTicketLine(line, &no))) return;
    gldjh->setText(no);
    // The grid is opened first, then the total is worked out, which can refresh the grid, and
    // gotoLast comes after both so that the new line ends up current.
    openGridViewData(no);
    cxGrid1->hide();
    comCk->setEnabled(false);
    updateBottomHjje();
    gotoLast();
    tbh->setFocus();
}

// Sells goods by the figures in a scale label. The price for the member is worked out before the
// label is decoded, because decoding takes price and factor and gives the quantity and amount that
// belong to them. The finished line follows the same path as in selectGoods.
void TF_PosMainForm::setJzjssp(const QString& warehouse, const QString& code) {
    const till::ScaleGoods sg = till::FindScaleGoods(code.mid(2, 5), warehouse);
    if (!sg.found) return;
    // Expiry months are compared as text, which works because year-month text sorts by date:
    // "2024-03" is below "2024-05". Goods expiring in the current month still pass, and an empty
    // month or "0000-00" is not checked.
    if (!sg.expiry.isEmpty() && sg.expiry != QLatin1String("0000-00") &&
        sg.expiry < os::Clock::today().toString(QStringLiteral("yyyy-MM"))) {
        if (!ui::Ask(QStringLiteral("该药品已过期，是否继续销售？"))) return;
    }
    const till::Priced p = till::PriceFor(sg.goods, sg.price, memberShown());
    const till::ScaleFigures fig = till::DecodeScaleBarcode(code, poscs, p.price, p.factor);
    if (!fig.valid) {
        ui::Info(fig.nothingWeighed ? QStringLiteral("电子秤条码中的重量为0，请重新扫描！")
                                    : QStringLiteral("电子秤条码中的重量或金额不是数字，请重新扫描！"));
        return;
    }
    till::TicketLine l;
    l.goods = sg.goods;
    l.unit = sg.unit;
    l.factor = sg.factor;
    // The line keeps the goods part of the label as its barcode, not the whole label with its
    // weight or amount.
    l.barcode = code.mid(2, 5);
    l.price = fig.price;
    l.discount = fig.factor;
    l.quantity = fig.quantity;
    l.amount = fig.amount;
    l.listPrice = sg.listPrice;
    l.cost = GetCostPriceAt(sg.goods, warehouse, os::Clock::todayText());
    l.batch = sg.batch;
    l.expiry = sg.expiry;
    l.production = sg.production;
    l.reg = reg;
    QString no = ticketNo();
    if (!showOutcome(till::AddTicketLine(l, &no))) return;
    gldjh->setText(no);
    openGridViewData(no);
    cxGrid1->hide();
    comCk->setEnabled(false);
    updateBottomHjje();
    gotoLast();
    tbh->setFocus();
}

// ------------------------------------------------------------ line panel

bool TF_PosMainForm::runSupervisor(const QString& caption, QString* name) {
    // The name decides, not the dialog's result: an empty one means that nobody approved, and the
    // callers stop.
    TF_Posxs_Login* d = ui::ensureForm(F_Posxs_Login);
    d->setCaption(caption);
    ui::showModal(d);
    *name = d->takeSupervisor();
    return !name->isEmpty();
}

// Opens the line panel for the current line. LinePanelMode must be set before the call: "1" edits
// the quantity, "2" the discount and price as well. In mode "2" a supervisor has to approve when
// cs_posdj is off.
void TF_PosMainForm::posYxsp() {
    if (lineCount() == 0 || currentLineId() == 0) return;
    QString supervisor;
    if (LinePanelMode == QLatin1String("2") && !IsTrue(cs_posdj)) {
        if (!runSupervisor(QStringLiteral("修改售价-柜长授权"), &supervisor)) return;
    }
    // The name travels to btnSaveClick as a property of the panel. It is written at each opening,
    // even when empty, so an earlier approval does not carry over to another change.
    pnlLine->setProperty("supervisor", supervisor);
    tbh->clear();
    const int row = cxGrid2->currentRow();
    auto v = [&](const char* f) { return qryTicket->value(row, QLatin1String(f)); };
    g_name->setText(v("g_name").toString());
    ls_sl->setText(numText(v("ls_sl").toDouble()));
    dzl->setText(QString::number(v("ls_dzl").toDouble(), 'f', 2));
    spyj->setText(plain(v("ls_dj").toDouble(), PriceDecimals));
    spdj->setText(plain(v("ls_dhdj").toDouble(), PriceDecimals));
    xsl->setText(numText(v("ls_sl").toDouble()));
    chkDj->setChecked(false);
    chkZdzk->setChecked(false);
    const bool price = LinePanelMode == QLatin1String("2");
    // In quantity mode the price fields and both boxes are disabled, but their values are still
    // filled in, because btnSaveClick reads all the number fields.
    for (QWidget* w : std::initializer_list<QWidget*>{spdj, dzl, chkDj, chkZdzk}) w->setEnabled(price);
    placePanels();
    pnlLine->show();
    pnlLine->raise();
    QLineEdit* first = price ? dzl : xsl;
    first->setFocus();
    first->selectAll();
    updateBottomJe();
}

// The price follows the discount typed, and the discount the price, only
// while the typed one is a figure: a field holding no figure stays the one
// the refusal names.
void TF_PosMainForm::dzlKeyUp() {
    if (const auto factor = ui::FieldFigure(dzl, {4, false, false, false}))
        spdj->setText(plain(till::PriceForFactor(numberOf(spyj), *factor), 2));
}

void TF_PosMainForm::spdjKeyUp() {
    if (const auto price = ui::FieldFigure(spdj, {PriceDecimals, false, false, false}))
        dzl->setText(numText(till::FactorForPrice(numberOf(spyj), *price)));
}

// Collects the panel's fields into one change and lets the service judge it. The first field that
// cannot be read ends the method, and a refusal does too; in both cases the panel stays open with
// what was typed.
void TF_PosMainForm::btnSaveClick() {
    till::LineChange c;
    c.lineId = currentLineId();
    // Each number as typed, checked by its field's decimals; text never becomes 0.
    if (!ui::ReadNumberField(xsl, QStringLiteral("新数量"), QtyDecimals, false, &c.quantity)) return;
    if (!ui::ReadNumberField(dzl, QStringLiteral("折扣率"), 4, false, &c.factor)) return;
    if (!ui::ReadNumberField(spdj, QStringLiteral("商品单价"), PriceDecimals, false, &c.price)) return;
    c.listPrice = numberOf(spyj);
    // A box counts when it is both enabled and checked, so quantity mode cannot change the
    // permanent price or the whole ticket.
    c.permanentPrice = chkDj->isEnabled() && chkDj->isChecked();
    c.wholeTicket = chkZdzk->isEnabled() && chkZdzk->isChecked();
    c.supervisor = pnlLine->property("supervisor").toString();
    const qint64 id = c.lineId;
    // If the edited line carries a registration of its own it becomes the current one; otherwise
    // the present one is kept.
    reg = till::LineRegistration(id).empty() ? reg : till::LineRegistration(id);
    if (!showOutcome(till::ChangeTicketLine(ticketNo(), warehouseCode(), c))) return;
    pnlLine->hide();
    afterLineChange(true);
    tbh->setFocus();
}

// Closes the panel without storing anything; a click on the ticket grid or the entry strip ends up
// here too.
void TF_PosMainForm::btnExitClick() {
    pnlLine->hide();
    tbh->setFocus();
}

// ------------------------------------------------------------ gift, doses, deletions

void TF_PosMainForm::setZp() {
    const qint64 id = currentLineId();
    if (id == 0) return;
    if (!showOutcome(till::MakeGift(ticketNo(), id))) return;
    afterLineChange(true);
    tbh->setFocus();
}

void TF_PosMainForm::delCurrRec() {
    const qint64 id = currentLineId();
    if (id == 0) return;
    if (!showOutcome(till::DeleteTicketLine(ticketNo(), id))) return;
    // The grid is reopened here because updateBottomHjje does not refresh it once the last line is
    // gone. The last remaining line becomes current.
    openGridViewData(ticketNo());
    gotoLast();
    tbh->setFocus();
    // The registration belongs to the buyer of this ticket, so it goes with the last line and is
    // not passed on to the next buyer.
    if (lineCount() == 0) reg = {};
    updateBottomHjje();
}

void TF_PosMainForm::delAllRec() {
    if (ui::AskDefaultNo(QStringLiteral("您确定要删除所有信息吗！"))) {
        if (!showOutcome(till::DeleteTicketLines(ticketNo()))) return;
        // With no lines left updateBottomHjje skips its refresh, so the emptied grid has to be
        // read here.
        openGridViewData(ticketNo());
        reg = {};
    }
    tbh->setFocus();
    updateBottomHjje();
}

// The number from last time stays in the field but is selected, so typing replaces it. The panel
// is visible when the key handling ends, which keeps backToEntry from taking the focus away.
void TF_PosMainForm::showDoses() {
    placePanels();
    pnlFs->show();
    pnlFs->raise();
    tfs->setFocus();
    tfs->selectAll();
}

// A number that cannot be read or a refusal leaves the panel open. The change applies to the
// ticket as a whole, so the total and the grid are brought up to date before the panel goes.
void TF_PosMainForm::btnFsOkClick() {
    double doses = 0;
    if (!ui::ReadNumberField(tfs, QStringLiteral("中药副数"), QtyDecimals, false, &doses)) return;
    if (!showOutcome(till::MultiplyDoses(ticketNo(), doses))) return;
    afterLineChange(true);
    pnlFs->hide();
    tbh->setFocus();
}

void TF_PosMainForm::btnFsExitClick() {
    pnlFs->hide();
    tbh->setFocus();
}

// ------------------------------------------------------------ held tickets

void TF_PosMainForm::posGD() {
    // Sets the ticket aside with its guide, warehouse, total and member, then starts a new one.
    // The member is stored by the code in hy_sn, not by the number shown. If holding fails, the
    // grid is read again and the same ticket stays open.
    till::HoldHeader h;
    h.guide = CurrentComboCode(comUser, QString());
    h.warehouse = warehouseCode();
    h.total = RoundToDecimals(till::TicketTotal(ticketNo()), 2);  // the lines' total, before the checkout cuts it
    if (!hy_bh->text().isEmpty())
        h.member = ExecScalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? limit 1"), {hy_bh->text()});
    if (!showOutcome(till::HoldTicket(ticketNo(), h))) {
        openGridViewData(ticketNo());
        return;
    }
    setInitValue(QString());
    ui::Info(QStringLiteral("挂单成功！"));
}

// A held ticket takes over the screen when it is resumed, so the current one must have no lines.
void TF_PosMainForm::posJG() {
    if (lineCount() > 0) {
        ui::Info(QStringLiteral("系统处于销售状态，不能解挂！"));
        return;
    }
    memberBalance.clear();
    TF_Posxs_Jg* d = ui::ensureForm(F_Posxs_Jg);
    d->setSalesScreen(this);
    // A resumed ticket is read by setInitValue; a closed dialog changed nothing.
    ui::showModal(d);
    setBottomVisible(true);
    // The member number is tested besides the balance, because a member may have a blank balance.
    RzPanel_Bottom1->setVisible(!memberBalance.isEmpty() || !hy_bh->text().isEmpty());
    RzPanel_Bottom2->setVisible(RzPanel_Bottom1->isHidden());
}

// ------------------------------------------------------------ checkout, handover, lock

void TF_PosMainForm::posFk() {
    // The checks come before the drawer, so a ticket they stop leaves it shut.
    const Checks c = till::CheckoutChecks(ticketNo(), warehouseCode());
    if (!PassChecks(c)) return;
    if (poscs.dkqx) openDrawer();
    forms::OpenForm(QStringLiteral("TF_Posxs_Fk"), QStringLiteral("付款结账"), {},
                    forms::FormArgs{QStringLiteral("pos"), ticketNo()});
}

// Needs a ticket without lines. After the handover form returns "1" the new shift start is set
// before the exit is asked for, so it also holds when the cashier chooses to stay in the till.
void TF_PosMainForm::btnHuanbanClick() {
    if (lineCount() > 0) {
        ui::Info(QStringLiteral("系统处于销售状态，不能换班！"));
        return;
    }
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Posxs_Hb"), QStringLiteral("换班"), {},
                    forms::FormArgs{QStringLiteral("pos"), ShiftStartTime}, &result);
    if (result.toString() == QLatin1String("1")) {
        ShiftStartTime = os::Clock::nowText();
        cancelPressed();
    }
}

void TF_PosMainForm::suoJi() { forms::OpenForm(QStringLiteral("TF_Xtsd"), QStringLiteral("锁定屏幕")); }

void TF_PosMainForm::sendToDisplay(const QString& total) { setMoneyValue(total); }

void TF_PosMainForm::openDrawer() { openQx(); }

void TF_PosMainForm::drawerKey() {
    // Without a drawer the key would do nothing at all: the cashier is told
    // so, once a run.
    if (poscs.qxjk == 0) {
        if (!m_toldNoDrawer) ui::Info(QStringLiteral("没有设置钱箱接口（系统设置中的“钱箱接口”），不能打开钱箱！"));
        m_toldNoDrawer = true;
        return;
    }
    openDrawer();
}

// Called again whenever the till settings are loaded. setMoneyValue and openQx test devices first,
// so selling goes on without them.
void TF_PosMainForm::ComKxInit() { devices = till::ConfiguredDevices(poscs, CustomerDisplayBaud); }

void TF_PosMainForm::setMoneyValue(const QString& amount) {
    if (devices) devices->showAmount(amount);
}

void TF_PosMainForm::openQx() {
    if (devices) devices->openDrawer();
}

// memberBalance is emptied before the dialog, so text in it afterwards comes from this choice and
// decides which panel is shown. Lines and total are read again in case the choice changed them.
void TF_PosMainForm::posHy() {
    memberBalance.clear();
    forms::OpenForm(QStringLiteral("TF_Posxs_SeleHy"), QStringLiteral("选择会员"));
    setBottomVisible(true);
    RzPanel_Bottom1->setVisible(!memberBalance.isEmpty());
    RzPanel_Bottom2->setVisible(memberBalance.isEmpty());
    openGridViewData(ticketNo());
    updateBottomHjje();
}

// ------------------------------------------------------------ closing

bool TF_PosMainForm::FormClose() {
    if (lineCount() > 0) {
        // Cancel keeps everything as it was. Yes goes to checkout and no deletes the lines, and
        // then the question about leaving follows in both cases.
        const int a = ui::AskCancel(QStringLiteral("所选商品还未保存，是否保存？"));
        if (a == ui::IDCANCEL) return false;  // the lines stay and the till goes on
        try {
            if (a == ui::IDYES)
                posFk();
            else
                till::DeleteTicketLines(ticketNo());
        } catch (...) {
        }
    }
    // On no the till goes on, and grid and total are read again because the step above may have
    // paid or deleted the lines.
    if (!ui::AskDefaultNo(QStringLiteral("是否要退出POS系统？"))) {
        openGridViewData(ticketNo());
        updateBottomHjje();
        return false;
    }
    try {
        // Lines still on the ticket at this point are removed. The empty number noted next makes
        // the following start begin a new ticket.
        till::DeleteTicketLines(ticketNo());
    } catch (...) {
    }
    till::NoteOpenTicket(CurrentOperatorName, QString());
    memberBalance.clear();
    qryTicket->close();
    qryGoods->close();
    WriteLog(QStringLiteral("退出POS系统"));
    m_ended = true;
    return true;
}

// FormClose shows questions that run their own event loop, so a second request to close can arrive
// meanwhile. m_closing lets it pass without effect.
void TF_PosMainForm::cancelPressed() {
    if (m_closing) return;
    m_closing = true;
    const bool end = FormClose();
    m_closing = false;
    if (end) done(QDialog::Rejected);
}

// The window's close button is first refused and then sent through the same questions as Escape.
// Once m_ended is set the close goes through without asking.
void TF_PosMainForm::closeEvent(QCloseEvent* e) {
    if (m_ended) {
        e->accept();
        return;
    }
    e->ignore();
    cancelPressed();
}

// ------------------------------------------------------------ keys

void TF_PosMainForm::loadKey() {
    // The codes are copied into m_keys for FormKeyDown, so a changed binding has no effect until
    // this has run again.
    m_keys.clear();
    for (const till::FunctionKeyDef& k : till::FunctionKeys()) m_keys.insert(k.label, getKeyValue(k.label));
    // The legend under the grid names the keys as they now are.
    for (auto it = legend.begin(); it != legend.end(); ++it) it.value()->setText(till::GetFunctionKeyName(it.key()));
}

int TF_PosMainForm::getKeyValue(const QString& label) const { return till::FunctionKeyCode(label); }

// The entry box and the goods list use Enter themselves, for the look-up and for choosing a row,
// so it must not move the focus there.
bool TF_PosMainForm::enterMovesFocus(QWidget* focused) const {
    if (focused == tbh) return false;
    if (cxGrid1->isAncestorOf(focused)) return false;
    return ui::BaseDialog::enterMovesFocus(focused);
}

// Returns true when the key is used up. The order sets who comes first: an open line panel takes
// its keys alone, then F1, then the dose panel, then Escape, and last the bound functions. Keys a
// panel does not know return false there, so no function runs behind it. Codes 13 and 27 are Enter
// and Escape, 118 and 119 are F7 and F8.
bool TF_PosMainForm::FormKeyDown(int key) {
    if (!pnlLine->isHidden()) {
        switch (key) {
        case 13:
            // In quantity mode Enter in the quantity field saves at once. Anywhere else in the
            // panel it moves to the next field.
            if (focusWidget() == xsl && LinePanelMode == QLatin1String("1")) {
                btnSaveClick();
                return true;
            }
            focusNextChild();
            return true;
        case 27: btnExitClick(); return true;
        case 118:
            if (chkDj->isEnabled()) chkDj->toggle();
            return true;
        case 119:
            if (chkZdzk->isEnabled()) chkZdzk->toggle();
            return true;
        case till::kKeyF5: btnSaveClick(); return true;
        default: return false;
        }
    }
    // F1 shows or hides the bottom while it holds the key legend. With the member panel there
    // instead, the key is used up without effect.
    if (key == till::kKeyF1) {
        if (!RzPanel_Bottom2->isHidden())
            setBottomVisible(RzPanel_Bottom->isHidden());
        return true;
    }
    if (!pnlFs->isHidden()) {
        if (key == 27) {
            btnFsExitClick();
            return true;
        }
        if (key == till::kKeyF5 || key == 13) {
            btnFsOkClick();
            return true;
        }
        return false;
    }
    if (key == 27) {
        cancelPressed();
        return true;
    }
    // A key without a code must stop here: m_keys gives 0 for a label it does not hold, and the
    // comparison below would take that as a match.
    if (key == 0) return false;
    const bool hasLines = lineCount() > 0;
    auto is = [&](const char* label) { return m_keys.value(QString::fromUtf8(label)) == key; };
    bool used = false;
    // Common frame of the function keys. The entry box is cleared and the key counts as used even
    // when the action is skipped for lack of lines, so the stroke does nothing else. Afterwards
    // the focus goes back to the entry box unless the action opened a panel.
    auto run = [&](bool needsLines, const std::function<void()>& action) {
        used = true;
        tbh->clear();
        if (!needsLines || hasLines) action();
        backToEntry();
    };
    if (is("删除当前")) run(true, [this] { delCurrRec(); });
    if (is("删除全部")) run(true, [this] { delAllRec(); });
    if (is("挂单")) run(true, [this] { posGD(); });
    if (is("解挂")) run(false, [this] { posJG(); });
    if (is("修改数量")) run(true, [this] {
            LinePanelMode = QStringLiteral("1");
            posYxsp();
        });
    if (is("修改折扣")) run(true, [this] {
            LinePanelMode = QStringLiteral("2");
            posYxsp();
        });
    if (is("选择会员")) run(false, [this] { posHy(); });
    // F5 pays whatever key is bound to the function. CheckoutBusy stays set while the payment form
    // is open, so a second stroke cannot start another checkout.
    if (is("付款结账") || key == till::kKeyF5) {
        used = true;
        tbh->clear();
        if (hasLines && !CheckoutBusy) {
            CheckoutBusy = true;
            posFk();
            CheckoutBusy = false;
        }
        backToEntry();
    }
    if (is("锁定屏幕")) run(false, [this] { suoJi(); });
    if (is("打开钱箱")) run(false, [this] { drawerKey(); });
    if (is("中药副数")) run(true, [this] { showDoses(); });
    if (is("设为赠品")) run(true, [this] { setZp(); });
    return used;
}

// The focus event of tbh hides the goods list and the line panel, so taking the focus there too
// early would close what has just been opened.
void TF_PosMainForm::backToEntry() {
    // Not while a panel of the screen or the goods list takes the keys.
    if (pnlLine->isHidden() && pnlFs->isHidden() && cxGrid1->isHidden()) tbh->setFocus();
}

bool TF_PosMainForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int vk = till::VirtualKeyOf(k->key(), k->modifiers() & Qt::KeypadModifier);
        // Enter in the entry box starts the look-up. Elsewhere it is left to the control while
        // both panels are closed; with a panel open it goes on to FormKeyDown.
        if (vk == 13 && o == tbh && pnlLine->isHidden() && pnlFs->isHidden()) {
            tbhReturn();
            return true;
        }
        if (vk == 13 && pnlLine->isHidden() && pnlFs->isHidden()) return false;
        // Arrow keys, letters and digits belong to the control.
        if (vk == 38 || vk == 40 || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 96 && vk <= 105))
            return false;
        // Arrow up and down, digits, letters and keypad digits have been sent to the control by
        // now, so a function bound to one of them would not run from here.
        if (FormKeyDown(vk)) return true;
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        // A click on the ticket or on the entry strip drops an open line panel without saving.
        if (o == cxGrid2->view()->viewport() || o->objectName() == QLatin1String("entryStrip")) {
            if (!pnlLine->isHidden()) btnExitClick();
        }
    }
    // However the focus comes back to the entry box, the goods list and the line panel close, so a
    // scan is not typed behind them.
    if (e->type() == QEvent::FocusIn && o == tbh) {
        cxGrid1->hide();
        pnlLine->hide();
    }
    return ui::BaseDialog::eventFilter(o, e);
}

void TF_PosMainForm::resizeEvent(QResizeEvent* e) {
    ui::BaseDialog::resizeEvent(e);
    placePanels();
    // A resize can arrive while the constructor is still at work, before the grids exist;
    // placePanels tests for the same reason.
    if (cxGrid2) cxGrid2->setColumnAutoWidth(width() >= 1100);
}

// Centres both panels over the ticket grid and keeps them at least 10 pixels below its top. With a
// grid of 140 and a panel of 300 the middle would be at -80, so 10 is used and the title row of
// the panel stays in sight.
void TF_PosMainForm::placePanels() {
    if (!pnlLine || !cxGrid2) return;
    for (QFrame* p : {pnlLine, pnlFs}) {
        p->adjustSize();
        const QRect g = cxGrid2->geometry();
        p->move(g.center().x() - p->width() / 2, g.top() + qMax(10, (g.height() - p->height()) / 2));
    }
}

#include "moc_posmainform.cpp"
