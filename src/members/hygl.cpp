/*
 * Runs the member management window with its pages for members, purchases, top-ups and birthdays,
 * plus small dialogs for adjusting points or consumption, exporting mobile numbers and the
 * advanced query. Each page has a query object that feeds its grid, and a search reopens that
 * query with a statement built by the members services. The member list hangs on m_filter:
 * btnSearch2Click fills it from the boxes, reopenMembers runs it again after an action, and the
 * clearing of listed points or consumption works on it too. Actions on one member take the code
 * from currentMember, open a form or call a service, and then reload the list. Showing the window
 * resets it through FormActivate, and done closes the queries.
 */
#include "members/hygl.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/gridmsg.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/goodspicture.h"
#include "masterdata/spxxgl_pic.h"
#include "members/hygl_add.h"
#include "members/hygl_sf.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Hygl* F_Hygl = nullptr;
TF_Hygl_Jf* F_Hygl_Jf = nullptr;
TF_Hygl_Je* F_Hygl_Je = nullptr;
TF_Hygl_Mobile* F_Hygl_Mobile = nullptr;
TF_Hygl_Gjcx* F_Hygl_Gjcx = nullptr;

// OpenForm is called with these class names as text, such as "TF_Hygl_Jf" in btnRCurrJfClick, so
// renaming a class means changing those strings as well.
REGISTER_FORM(TF_Hygl, F_Hygl);
REGISTER_FORM(TF_Hygl_Jf, F_Hygl_Jf);
REGISTER_FORM(TF_Hygl_Je, F_Hygl_Je);
REGISTER_FORM(TF_Hygl_Mobile, F_Hygl_Mobile);
REGISTER_FORM(TF_Hygl_Gjcx, F_Hygl_Gjcx);

namespace {

// One grid column: the query field, the heading and the width. The field is read as Latin-1 and
// the heading as UTF-8, so field names must stay plain ASCII.
struct HyglCol {
    const char* field;
    const char* caption;
    int width;
};

// Builds a read-only grid with a footer: the first column counts the records and the columns named
// in `money` are summed in red. `cols` must hold at least one entry, and each name in `money` must
// also be in `cols`, because the looked-up columns are used without a null test.
ui::DataGrid* hyglGrid(QWidget* parent, const char* name, std::initializer_list<HyglCol> cols, db::Query* q,
                       std::initializer_list<const char*> money) {
    auto* g = new ui::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    for (const HyglCol& c : cols) {
        ui::GridColumn* col = g->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        col->setReadOnly(true);
    }
    ui::GridColumn* first = g->columnAt(0);
    first->setFooterKind(ui::Summary::Count);
    first->setFooterFormat(QStringLiteral("记录数：0"));
    for (const char* m : money) {
        ui::GridColumn* c = g->column(QString::fromLatin1(m));
        c->setFooterKind(ui::Summary::Sum);
        c->setFooterColor(ui::cxStyleRed());
    }
    g->setFooterVisible(true);
    g->setQuery(q);
    return g;
}

// The cells take the price format and the totals the amount format. FormActivate calls this at
// each showing, and its name lists must fit the columns of the grid.
void hyglMoneyFormats(ui::DataGrid* g, std::initializer_list<const char*> money) {
    for (const char* m : money) {
        ApplyPriceFormatToColumn(g->column(QString::fromLatin1(m)));
        ApplyAmountFormatToFooter(g->column(QString::fromLatin1(m)));
    }
}

QDateEdit* hyglDateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    ui::SetupDateEdit(d);
    return d;
}

// The button joins the row at once, so the order of the calls is the order on the screen.
QPushButton* hyglButton(QWidget* parent, const char* name, const char* caption, QHBoxLayout* row) {
    QPushButton* b = forms::MakeButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption), 72);
    row->addWidget(b);
    return b;
}

// A period row: "查询时间：" from "至" to, the presets, a search text and its button.
QHBoxLayout* hyglPeriodRow(QWidget* page, QDateEdit*& from, QDateEdit*& to, QLineEdit*& key, const char* keyName,
                           const QString& keyCaption, QPushButton*& search, const char* searchName,
                           std::function<void()> run) {
    auto* row = new QHBoxLayout;
    // Both period pages give their date boxes the same object names. They are told apart by the
    // members the references fill (tdate1 and tdate2, tdate3 and tdate4) or by their page.
    from = hyglDateEdit(page, "tdateA");
    to = hyglDateEdit(page, "tdateB");
    auto* presets = new ui::PeriodPresetButton(page);
    // The preset button gets both date boxes and the page's own search, so the boxes must exist
    // before this call.
    presets->setTarget(from, to, run);
    key = forms::MakeLineEdit(page, QString::fromLatin1(keyName), 32);
    forms::RefuseSearchKeyChars(key);
    search = forms::MakeButton(page, QString::fromLatin1(searchName), QStringLiteral("查询(F3)"));
    row->addWidget(new QLabel(QStringLiteral("查询时间："), page));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    row->addWidget(to);
    row->addWidget(presets);
    row->addSpacing(10);
    row->addWidget(new QLabel(keyCaption, page));
    row->addWidget(key, 1);
    row->addWidget(search);
    return row;
}

}  // namespace

// ======================================================================== register

TF_Hygl::TF_Hygl(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl"));
    setWindowTitle(QStringLiteral("会员管理"));
    // The queries are made before the pages because hyglGrid hands them to the grids. As children
    // of the window they are destroyed with it.
    Q_Hyxx = new db::Query(MainDb(), QStringLiteral("Q_Hyxx"), this);
    Q_Hyxs = new db::Query(MainDb(), QStringLiteral("Q_Hyxs"), this);
    Q_Hyxf = new db::Query(MainDb(), QStringLiteral("Q_Hyxf"), this);
    Q_Hysr = new db::Query(MainDb(), QStringLiteral("Q_Hysr"), this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    root->addWidget(cxPage);

    // ---- page 1
    auto* p1 = new QWidget;
    auto* v1 = new QVBoxLayout(p1);
    auto* bar = new QHBoxLayout;
    btn_Add = hyglButton(p1, "btn_Add", "增加会员", bar);
    btn_Modi = hyglButton(p1, "btn_Modi", "修改会员", bar);
    btn_Dele = hyglButton(p1, "btn_Dele", "删除会员", bar);
    btn_Cz = hyglButton(p1, "btn_Cz", "储值续费", bar);
    btn_Gjcx = hyglButton(p1, "btn_Gjcx", "高级查询", bar);
    btn_In = hyglButton(p1, "btn_In", "导入会员", bar);
    btn_Out = hyglButton(p1, "btn_Out", "导出会员", bar);
    btnDhzp = hyglButton(p1, "btnDhzp", "兑换赠品", bar);
    btnSms = hyglButton(p1, "btnSms", "发送短信", bar);
    btn_Hysz = hyglButton(p1, "btn_Hysz", "会员设置", bar);
    btn_Prin = hyglButton(p1, "btn_Prin", "打印", bar);
    bar->addStretch(1);
    btn_Exit = hyglButton(p1, "btn_Exit", "退出", bar);
    v1->addLayout(bar);
    auto* filter = new QHBoxLayout;
    tKey = forms::MakeLineEdit(p1, QStringLiteral("tKey"), 32);
    forms::RefuseSearchKeyChars(tKey);
    comHyfl = new QComboBox(p1);
    comHyfl->setObjectName(QStringLiteral("comHyfl"));
    comHyfl->setMinimumWidth(120);
    comStatus = new QComboBox(p1);
    comStatus->setObjectName(QStringLiteral("comStatus"));
    // The order of the entries matters: btnSearch2Click casts the index straight to
    // MemberFilter::State, so a new or moved entry needs the same change in that enum.
    comStatus->addItems({QStringLiteral("所有状态"), QStringLiteral("可用状态"), QStringLiteral("不可用状态")});
    btnSearch2 = forms::MakeButton(p1, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    filter->addWidget(new QLabel(QStringLiteral("会员卡号或姓名或电话："), p1));
    filter->addWidget(tKey, 1);
    filter->addWidget(new QLabel(QStringLiteral("会员等级："), p1));
    filter->addWidget(comHyfl);
    filter->addWidget(new QLabel(QStringLiteral("会员状态："), p1));
    filter->addWidget(comStatus);
    filter->addWidget(btnSearch2);
    v1->addLayout(filter);
    // The field names must be those the member list statement returns. The code also reads hy_sn
    // and hy_status from Q_Hyxx, which have no column here, so the statement has to return these
    // two as well.
    cxGrid1 = hyglGrid(p1, "cxGrid1",
                       {{"hy_bh", "会员编号", 90},     {"hy_name", "会员姓名", 80},   {"status", "会员状态", 60},
                        {"hy_sex", "性别", 40},        {"hy_jrrq", "加入日期", 80},   {"hh_name", "优惠方式", 80},
                        {"hl_name", "会员级别", 80},   {"hy_jf", "会员积分", 70},     {"hy_zje", "累计消费", 80},
                        {"hy_zhje", "卡内金额", 80},   {"jfsj", "按积分升级", 70},    {"hy_zjf", "累计积分", 70},
                        {"qx", "使用期限", 60},        {"hy_dqrq", "失效日期", 80},   {"hy_sr", "会员生日", 80},
                        {"hy_tele", "固定电话", 90},   {"hy_mobile", "移动电话", 100}, {"hy_email", "电子邮件", 110},
                        {"hy_zjlx", "证件类型", 70},   {"hy_zjhm", "证件号码", 120},  {"hy_dwzy", "单位职务", 90},
                        {"hy_address", "联系地址", 140}, {"hy_qtxx", "其他信息", 90}, {"hy_note", "备注", 120}},
                       Q_Hyxx, {"hy_zje", "hy_zhje"});
    // Several rows can be marked, but the actions on one member still work on the current row
    // alone, since currentMember reads only that.
    cxGrid1->setMultiSelect(true);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v1->addWidget(cxGrid1, 1);
    cxPage->addTab(p1, QStringLiteral("会员基本信息"));

    popMember = new QMenu(this);
    popMember->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one entry and returns it. Most callers drop the result; actState and actLayout keep it
    // because their captions are renewed each time the menu opens.
    auto add = [this](QMenu* m, const char* name, const char* caption, std::function<void()> run) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Makes a handler that opens a form for the current member. The handler stores the two raw
    // pointers and not the texts behind them, so only string literals may be passed. The
    // empty-code test keeps the form from opening without a member.
    auto open = [this](const char* key, const char* caption) {
        return [this, key, caption] {
            if (currentMember().isEmpty()) return;
            forms::OpenForm(QString::fromLatin1(key), QString::fromUtf8(caption), {},
                            forms::FormArgs{QStringLiteral("hygl"), currentMember()});
            reopenMembers(currentMember());
        };
    };
    add(popMember, "btnRHyhk", "会员换卡(&S)", open("TF_Hygl_Hk", "会员换卡"));
    add(popMember, "btnRHyzz", "会员转账(&T)", [this] {
        const QString code = currentMember();
        if (code.isEmpty()) return;
        // The balance is the one in the list as last loaded. Zero or less ends here, before either
        // transfer form opens.
        if (Q_Hyxx->value(cxGrid1->currentRow(), QStringLiteral("hy_zhje")).toDouble() <= 0) {
            ui::Info(QStringLiteral("卡内金额为0不能转账！"));
            return;
        }
        // The transfer takes two forms. Only the answer "1" from the first opens the second; an
        // unset variant reads as an empty text and skips it. The list is reloaded in both cases.
        QVariant ok;
        forms::OpenForm(QStringLiteral("TF_Hygl_Zz"), QStringLiteral("会员转账"), {}, forms::FormArgs{{}, code}, &ok);
        if (ok.toString() == QLatin1String("1"))
            forms::OpenForm(QStringLiteral("TF_Hygl_Zz2"), QStringLiteral("会员转账"), {}, forms::FormArgs{{}, code});
        reopenMembers(code);
    });
    actState = add(popMember, "btnRZt", "设置会员状态为“不可用”(&U)", [this] { btnRZtClick(); });
    add(popMember, "btnRPwd", "修改会员密码(&V)", [this] { btnRPwdClick(); });
    QMenu* cz = popMember->addMenu(QStringLiteral("会员续费(&W)"));
    add(cz, "btnRCz", "储值续费(&Y)", [this] { btn_CzClick(); });
    add(cz, "btnRPl", "批量续费(&Z)", [this] {
        forms::OpenForm(QStringLiteral("TF_Hyxf_pl"), QStringLiteral("批量续费"));
        reopenMembers(currentMember());
    });
    QMenu* jf = popMember->addMenu(QStringLiteral("调整会员积分(&X)"));
    add(jf, "btnRCurrJf", "调整当前会员积分(&Y)", [this] { btnRCurrJfClick(); });
    add(jf, "btnRAlljf", "清除所有会员积分(&Z)", [this] { btnRAlljfClick(); });
    QMenu* je = popMember->addMenu(QStringLiteral("调整累计消费(&R)"));
    add(je, "btnRCurrJe", "调整当前会员消费金额(&Y)", [this] { btnRCurrJeClick(); });
    add(je, "btnRAllJe", "清除所有会员消费金额(&Z)", [this] { btnRAllJeClick(); });
    add(popMember, "btnRModi", "修改会员信息(&Y)", [this] { btn_ModiClick(); });
    add(popMember, "btnRDel", "删除会员信息(&Z)", [this] { btn_DeleClick(); });
    add(popMember, "btnRMobile", "导出会员手机号(&E)", [this] { btnRMobileClick(); });
    add(popMember, "btnRPic", "查看照片(&D)", [this] { btnRPicClick(); });
    actLayout = add(popMember, "btnRDybj", "定义列表布局(&B)", [this] { layoutEntry(cxGrid1, QStringLiteral("hygl")); });
    // The caption names the state the member would change to. With hy_status 1 the entry offers
    // “不可用”, with 0 it offers “可用”. Without a current member `enabled` is false, so the second
    // caption shows, and btnRZtClick then does nothing.
    connect(cxGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QString code = currentMember();
        const bool enabled = !code.isEmpty() && Q_Hyxx->value(cxGrid1->currentRow(), QStringLiteral("hy_status")).toInt() != 0;
        actState->setText(enabled ? QStringLiteral("设置会员状态为“不可用”(&U)") : QStringLiteral("设置会员状态为“可用”(&U)"));
        actLayout->setText(GridLayoutMenuCaption());
        // popup returns at once while the menu stays open, so the menu has to be a member and not
        // a local.
        popMember->popup(cxGrid1->mapToGlobal(p));
    });

    // ---- page 2
    auto* p2 = new QWidget;
    auto* v2 = new QVBoxLayout(p2);
    QPushButton* search3 = nullptr;
    v2->addLayout(hyglPeriodRow(p2, tdate1, tdate2, tKey2, "tKey2", QStringLiteral("会员卡号或姓名："), search3, "btnSearch3",
                                [this] { btnSearch3Click(); }));
    auto* bar2 = new QHBoxLayout;
    QPushButton* prin3 = hyglButton(p2, "btnPrin3", "打印", bar2);
    QPushButton* export3 = hyglButton(p2, "btnExport3", "导出", bar2);
    bar2->addStretch(1);
    QPushButton* exit3 = hyglButton(p2, "btnExit3", "退出", bar2);
    v2->addLayout(bar2);
    // FormActivate repeats these names for the money formats of the same grid. A payment column
    // added here needs adding there too, or it is summed without the format.
    const std::initializer_list<const char*> money2{"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq",
                                                    "pos_wxje", "pos_zfbje", "pos_zlje", "pos_mlje"};
    cxGrid2 = hyglGrid(p2, "cxGrid2",
                       {{"xsrq", "消费日期", 130},   {"hy_bh", "会员卡号", 90},    {"hy_name", "会员姓名", 80},
                        {"gl_djh", "单据号", 130},   {"yfje", "应付金额", 80},     {"sfje", "实付金额", 80},
                        {"pos_xj", "现金", 70},      {"pos_czk", "储值卡", 70},    {"pos_yhk", "信用卡", 70},
                        {"pos_djq", "医保卡", 70},   {"pos_wxje", "微信金额", 70}, {"pos_zfbje", "支付宝", 70},
                        {"pos_zlje", "找零金额", 70}, {"pos_mlje", "抹零金额", 70}},
                       Q_Hyxs, money2);
    cxGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    v2->addWidget(cxGrid2, 1);
    cxPage->addTab(p2, QStringLiteral("会员消费情况"));

    // ---- page 3
    auto* p3 = new QWidget;
    auto* v3 = new QVBoxLayout(p3);
    QPushButton* search4 = nullptr;
    v3->addLayout(hyglPeriodRow(p3, tdate3, tdate4, tKey3, "tKey3", QStringLiteral("会员卡号或姓名："), search4, "btnSearch4",
                                [this] { btnSearch4Click(); }));
    auto* bar3 = new QHBoxLayout;
    QPushButton* prin4 = hyglButton(p3, "btnPrin4", "打印", bar3);
    QPushButton* chakan = hyglButton(p3, "btn_Chakan3", "查看单据", bar3);
    QPushButton* export4 = hyglButton(p3, "btnExport4", "导出", bar3);
    bar3->addStretch(1);
    QPushButton* exit4 = hyglButton(p3, "btnExit4", "退出", bar3);
    v3->addLayout(bar3);
    cxGrid3 = hyglGrid(p3, "cxGrid3",
                       {{"xf_rq", "交费日期", 130},   {"hy_bh", "会员卡号", 90},    {"hy_name", "会员姓名", 80},
                        {"xf_je", "续费金额", 80},    {"sjje", "实际存入", 80},     {"xf_xj", "现金", 70},
                        {"xf_xyk", "银行卡", 70},     {"xf_wxje", "微信", 70},      {"xf_zfbje", "支付宝", 70},
                        {"xf_zlje", "找零金额", 70},  {"xf_zt", "续费类别", 90},    {"gl_djh", "续费单号", 130},
                        {"xf_note", "备注", 140}},
                       Q_Hyxf, {"xf_je", "sjje"});
    cxGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    v3->addWidget(cxGrid3, 1);
    cxPage->addTab(p3, QStringLiteral("会员续费情况"));

    // ---- page 4
    auto* p4 = new QWidget;
    auto* v4 = new QVBoxLayout(p4);
    auto* row4 = new QHBoxLayout;
    tDays = forms::MakeNumberEdit(p4, QStringLiteral("tDays"), 0, 999);
    // 10 days is the starting value, set again whenever the page is entered. The box accepts 0,
    // which btnSearch5Click turns back into 10.
    tDays->setValue(10);
    // The caption is the name the field goes by when its number is refused.
    tDays->setCaption(QStringLiteral("查询天数"));
    tDays->setFixedWidth(50);
    QPushButton* search5 = forms::MakeButton(p4, QStringLiteral("btnSearch5"), QStringLiteral("查询(F3)"));
    row4->addWidget(new QLabel(QStringLiteral("查询还有"), p4));
    row4->addWidget(tDays);
    row4->addWidget(new QLabel(QStringLiteral("天过生日的会员"), p4));
    row4->addWidget(search5);
    row4->addStretch(1);
    QPushButton* prin5 = hyglButton(p4, "btnPrin5", "打印", row4);
    QPushButton* export5 = hyglButton(p4, "btnExport5", "导出", row4);
    QPushButton* exit5 = hyglButton(p4, "btnExit5", "退出", row4);
    v4->addLayout(row4);
    // The empty last list means that the footer shows only the number of members.
    cxGrid4 = hyglGrid(p4, "cxGrid4",
                       {{"hy_bh", "会员编号", 90},   {"hy_name", "会员姓名", 80},  {"hy_sr", "出生日期", 90},
                        {"hy_sex", "性别", 40},      {"hy_tele", "联系电话", 100}, {"hy_mobile", "手机", 100},
                        {"hy_email", "Email", 120},  {"hy_address", "联系地址", 160}, {"hy_note", "备注", 140}},
                       Q_Hysr, {});
    v4->addWidget(cxGrid4, 1);
    cxPage->addTab(p4, QStringLiteral("会员生日提醒"));

    // layouts of pages 2 and 3
    for (auto [grid, name] : {std::pair{cxGrid2, "hyglxs"}, std::pair{cxGrid3, "hyglxf"}}) {
        // The init captures copy the grid pointer and the layout name, since the loop's bindings
        // are gone when the menu is asked for. The names must match those FormActivate loads,
        // otherwise a saved layout would not come back.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid = grid, name = name](const QPoint& p) {
            QMenu m;
            QAction* a = m.addAction(GridLayoutMenuCaption());
            // exec waits for the choice, so a local menu is enough here. Dismissing the menu gives
            // null, which is not equal to `a`, and nothing happens.
            if (m.exec(grid->mapToGlobal(p)) == a) layoutEntry(grid, QString::fromLatin1(name));
        });
    }

    connect(btn_Add, &QPushButton::clicked, this, &TF_Hygl::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Hygl::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Hygl::btn_DeleClick);
    connect(btn_Cz, &QPushButton::clicked, this, &TF_Hygl::btn_CzClick);
    connect(btn_Gjcx, &QPushButton::clicked, this, &TF_Hygl::btn_GjcxClick);
    connect(btn_In, &QPushButton::clicked, this, &TF_Hygl::btn_InClick);
    connect(btn_Out, &QPushButton::clicked, this, &TF_Hygl::btn_OutClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Hygl::btn_PrinClick);
    // The settings open without a selected member as well; currentMember is then empty and the
    // list is reloaded without looking for a row.
    connect(btn_Hysz, &QPushButton::clicked, this, [this] {
        forms::OpenForm(QStringLiteral("TF_Hyksz"), QStringLiteral("会员设置"));
        reopenMembers(currentMember());
    });
    connect(btnDhzp, &QPushButton::clicked, this, [this] {
        const QString code = currentMember();
        if (code.isEmpty()) return;
        // The gift form looks its member up by card number, so it gets hy_bh, while the reload
        // below finds the row again by the code hy_sn. Swapping the two would break both lookups.
        forms::OpenForm(QStringLiteral("TF_Dhzp"), QStringLiteral("兑换赠品"), {},
                        forms::FormArgs{QStringLiteral("hygl"), Q_Hyxx->value(cxGrid1->currentRow(), QStringLiteral("hy_bh"))});
        reopenMembers(code);
    });
    connect(btnSms, &QPushButton::clicked, this, [this] {
        if (currentMember().isEmpty()) return;
        forms::OpenForm(QStringLiteral("TF_Sms"), QStringLiteral("发送短信"));
    });
    // All four exit buttons go through reject, which ends in done, so the queries are closed
    // whichever page the user leaves from.
    for (QPushButton* b : {btn_Exit, exit3, exit4, exit5}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Hygl::btnSearch2Click);
    connect(tKey, &QLineEdit::returnPressed, this, &TF_Hygl::btnSearch2Click);
    connect(search3, &QPushButton::clicked, this, &TF_Hygl::btnSearch3Click);
    connect(search4, &QPushButton::clicked, this, &TF_Hygl::btnSearch4Click);
    connect(search5, &QPushButton::clicked, this, &TF_Hygl::btnSearch5Click);
    connect(prin3, &QPushButton::clicked, this, &TF_Hygl::btnPrin3Click);
    connect(export3, &QPushButton::clicked, this, &TF_Hygl::btnExport3Click);
    connect(prin4, &QPushButton::clicked, this, &TF_Hygl::btnPrin4Click);
    connect(export4, &QPushButton::clicked, this, &TF_Hygl::btnExport4Click);
    connect(chakan, &QPushButton::clicked, this, &TF_Hygl::btn_Chakan3Click);
    connect(prin5, &QPushButton::clicked, this, &TF_Hygl::btnPrin5Click);
    connect(export5, &QPushButton::clicked, this, &TF_Hygl::btnExport5Click);
    // A double click takes the same path as the edit button, including the refusal of the default
    // member.
    connect(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_ModiClick(); });
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int) { cxPageChange(); });
    ui::fitToScreen(this, QSize(1100, 680));
}

// A spontaneous show event comes from the window system, for example when a minimised window is
// restored. Skipping it keeps the user's page, search texts and selection; only a showing by the
// program resets them.
void TF_Hygl::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Hygl::FormActivate() {
    // Going back to the first page would otherwise emit currentChanged and run cxPageChange in the
    // middle of the reset. The blocker holds until the function returns.
    QSignalBlocker block(cxPage);
    cxPage->setCurrentIndex(0);
    const QDate today = os::Clock::today();
    // Purchases start with today alone, top-ups with the current month so far: on the 17th the
    // second period runs from the 1st to the 17th.
    tdate1->setDate(today);
    tdate2->setDate(today);
    tdate3->setDate(QDate(today.year(), today.month(), 1));
    tdate4->setDate(today);
    btnSms->setEnabled(IsTrue(cs_sms));
    tKey->clear();
    tKey2->clear();
    tKey3->clear();
    // Cleared before the search below, so that criteria set but not yet used cannot narrow the
    // first list.
    m_pending = false;
    LoadGridLayout(QStringLiteral("hygl"), cxGrid1);
    LoadGridLayout(QStringLiteral("hyglxs"), cxGrid2);
    LoadGridLayout(QStringLiteral("hyglxf"), cxGrid3);
    // The last argument adds the entry for all levels. btnSearch2Click takes the code "-1" to mean
    // that entry and leaves the level out of the filter.
    FillCodedCombo(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                   QStringLiteral("id"), QStringLiteral("所有等级"));
    comHyfl->setCurrentIndex(0);
    comStatus->setCurrentIndex(0);
    // Comes after both combos are filled and set, because the search reads its level and state
    // from them.
    btnSearch2Click();
    hyglMoneyFormats(cxGrid1, {"hy_zje", "hy_zhje"});
    hyglMoneyFormats(cxGrid2, {"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje",
                               "pos_zlje", "pos_mlje"});
    hyglMoneyFormats(cxGrid3, {"xf_je", "sjje"});
    tKey->setFocus();
}

// Keeps the criteria for the next btnSearch2Click only, which takes them into the filter and drops
// the mark.
void TF_Hygl::setPendingCriteria(const members::AdvancedCriteria& c) {
    m_criteria = c;
    m_pending = true;
}

void TF_Hygl::btnSearch2Click() {
    members::MemberFilter f;
    f.search = tKey->text();
    const QString level = CurrentComboCode(comHyfl);
    // An empty level stands for all levels in the filter, so the combo's "-1" is not passed on as
    // if it were a code.
    f.level = level == QLatin1String("-1") ? QString() : level;
    // An unset combo has index -1; qMax turns it into 0, the entry for all states.
    f.state = static_cast<members::MemberFilter::State>(qMax(0, comStatus->currentIndex()));
    f.advanced = m_pending;
    f.criteria = m_criteria;
    // Advanced criteria count for one search. They live on in m_filter, so a reload after editing
    // a member still applies them, but the next plain search builds a filter with `advanced`
    // false. After a query for points above 100, an edit keeps that list and F2 returns to the
    // simple one.
    m_pending = false;
    m_filter = f;
    reopenMembers();
}

// Runs the last filter again, not what is typed in the boxes now. With a code given, the row with
// that hy_sn becomes current; if the member no longer fits the filter, locate fails and no row is
// set here. An empty code skips the lookup.
void TF_Hygl::reopenMembers(const QString& keepCode) {
    const members::MemberStatement s = members::MemberListStatement(m_filter);
    Q_Hyxx->close();
    Q_Hyxx->open(s.sql, s.params);
    if (!keepCode.isEmpty()) {
        if (Q_Hyxx->locate(QStringLiteral("hy_sn"), keepCode)) cxGrid1->setCurrentRow(Q_Hyxx->recNo());
    }
}

// Returns hy_sn, the code the services and most forms expect, and not the card number hy_bh. Both
// tests are needed before the value is read: the grid may have no current row, and the query may
// hold no records. The empty answer is the signal for callers to do nothing.
QString TF_Hygl::currentMember() const {
    const int row = cxGrid1->currentRow();
    if (row < 0 || Q_Hyxx->recordCount() == 0) return {};
    return Q_Hyxx->value(row, QStringLiteral("hy_sn")).toString();
}

// Serves the button, the presets and the first sight of the page. The text is passed to the
// service as typed, and the values reach the query as parameters beside the SQL.
void TF_Hygl::btnSearch3Click() {
    const members::MemberStatement s = members::PurchasesStatement(tdate1->date(), tdate2->date(), tKey2->text());
    Q_Hyxs->close();
    Q_Hyxs->open(s.sql, s.params);
}

// Works like btnSearch3Click, but on the second pair of dates, its own search text and the top-up
// query.
void TF_Hygl::btnSearch4Click() {
    const members::MemberStatement s = members::MovementsStatement(tdate3->date(), tdate4->date(), tKey3->text());
    Q_Hyxf->close();
    Q_Hyxf->open(s.sql, s.params);
}

void TF_Hygl::btnSearch5Click() {
    // A text that is no valid number stops the search here, and the list already shown stays.
    if (!ui::ReadNumberEdits({tDays})) return;
    // The 10 is written into the box and not only used, so the printed title, which reads the same
    // box, names the number of days that was searched.
    if (tDays->value() <= 0) tDays->setValue(10);
    const members::MemberStatement s = members::BirthdaysStatement(os::Clock::today(), qRound(tDays->value()));
    Q_Hysr->close();
    Q_Hysr->open(s.sql, s.params);
}

// Pages 2 to 4 are filled when they are entered, not when the window opens, so their queries cost
// nothing until needed. The first page is left alone because FormActivate and the actions keep it
// loaded. Entering the birthday page puts the days back to 10, so a typed number does not survive
// a change of page.
void TF_Hygl::cxPageChange() {
    switch (cxPage->currentIndex()) {
    case 1: btnSearch3Click(); break;
    case 2: btnSearch4Click(); break;
    case 3:
        tDays->setValue(10);
        btnSearch5Click();
        break;
    default: break;
    }
}

void TF_Hygl::btn_AddClick() {
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Hygl_Add"), QStringLiteral("增加会员"), {}, forms::FormArgs{}, &result);
    // The new member's code is read from the add form after it has closed, so that its row can be
    // selected. If the form pointer is null, the empty code reloads the list without a selection.
    if (result.toString() == QLatin1String("ok")) reopenMembers(F_Hygl_Add ? F_Hygl_Add->savedCode() : QString());
}

void TF_Hygl::btn_ModiClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    // The walk-in customer is a fixed record, recognised by its code. The test comes before the
    // form opens, so that no changes can be typed at all.
    if (code == members::kWalkInMember) {
        ui::Info(QStringLiteral("该会员为系统默认会员，不能修改！"));
        return;
    }
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Hygl_Modi"), QStringLiteral("修改会员"), {}, forms::FormArgs{{}, code}, &result);
    // The list is reloaded only when the form reports "ok"; leaving it otherwise keeps the list
    // and its position.
    if (result.toString() == QLatin1String("ok")) reopenMembers(code);
}

void TF_Hygl::btn_DeleClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    // The check comes before the question, so the user is not asked to confirm a deletion that
    // would be refused. DeleteMember still returns its own outcome, which has to be tested as
    // well.
    const Outcome check = members::CheckMemberDelete(code);
    if (!check.ok()) {
        ShowOutcome(check);
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除该会员信息吗！"))) return;
    const Outcome o = members::DeleteMember(code);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The photo goes last, once the member is deleted; a failed deletion returns above and keeps
    // it. Its key is "HY" plus the member code, the same as in btnRPicClick.
    pictures::DeletePicture(QStringLiteral("HY") + code);
    reopenMembers();
}

void TF_Hygl::btn_CzClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    // The walk-in customer cannot hold a balance through this form, so the top-up stops before it
    // opens.
    if (code == members::kWalkInMember) {
        ui::Info(QStringLiteral("默认会员不能续费！"));
        return;
    }
    QVariant result;
    forms::OpenForm(QStringLiteral("TF_Hyxf"), QStringLiteral("储值续费"), {}, forms::FormArgs{QStringLiteral("hygl"), code},
                    &result);
    if (result.toString() == QLatin1String("ok")) reopenMembers(code);
}

void TF_Hygl::btn_GjcxClick() {
    TF_Hygl_Gjcx* d = ui::ensureForm(F_Hygl_Gjcx);
    ui::showModal(d);
    // The dialog clears its result at each showing and sets "1" only when its values were
    // accepted, so closing it in another way leaves the current list alone.
    if (d->formResult().toString() != QLatin1String("1")) return;
    // The dialog object outlives its modal run, so the criteria can still be read from its fields.
    // They must be stored before the search, which uses them up.
    setPendingCriteria(d->criteria());
    btnSearch2Click();
}

void TF_Hygl::btn_InClick() {
    forms::OpenForm(QStringLiteral("TF_Hygl_Import"), QStringLiteral("导入会员"));
    reopenMembers();
}

// `name` serves as the proposed file name and is passed on to the export. An empty list ends the
// call before the file dialog opens, and a cancelled dialog gives an empty path and ends it too.
void TF_Hygl::exportGrid(ui::DataGrid* grid, const QString& name) {
    if (!grid->query() || grid->query()->recordCount() == 0) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty()) return;
    forms::ExportGrid(this, grid, path, name);
}

void TF_Hygl::btn_OutClick() { exportGrid(cxGrid1, QStringLiteral("会员信息")); }
void TF_Hygl::btnExport3Click() { exportGrid(cxGrid2, QStringLiteral("会员消费情况")); }
void TF_Hygl::btnExport4Click() { exportGrid(cxGrid3, QStringLiteral("会员续费情况")); }
void TF_Hygl::btnExport5Click() { exportGrid(cxGrid4, QStringLiteral("会员生日提醒")); }

// Loads a template, fills its variables, ties the query to the dataset name and shows the preview.
// `dataset` and the names in `vars` must be those used inside the template, which is why they
// differ from list to list. `q` has to stay open until the preview returns, as btn_Chakan3Click
// passes a local query.
void TF_Hygl::printList(const QString& file, const QString& dataset, db::Query* q,
                        const QVector<QPair<QString, QString>>& vars) {
    report::Report r;
    try {
        // An unreadable template throws. It is caught here and reported with the file name, so
        // that the exception does not run out into Qt's event handling.
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return;
    }
    SetCompanyPrintVariables(r);
    for (const auto& [name, value] : vars) r.setVariable(name, value);
    r.setDataset(dataset, q);
    r.showPreview(this);
}

void TF_Hygl::btn_PrinClick() {
    if (Q_Hyxx->recordCount() == 0) return;
    printList(QStringLiteral("hyxx.fr3"), QStringLiteral("frxDBDataset4"), Q_Hyxx, {});
}

void TF_Hygl::btnPrin3Click() {
    printList(QStringLiteral("hyxs.fr3"), QStringLiteral("hyxs"), Q_Hyxs,
              {{QStringLiteral("date1"), os::dateText(tdate1->date())}, {QStringLiteral("date2"), os::dateText(tdate2->date())}});
}

void TF_Hygl::btnPrin4Click() {
    printList(QStringLiteral("hyxfb.fr3"), QStringLiteral("hyxfb"), Q_Hyxf,
              {{QStringLiteral("date1"), os::dateText(tdate3->date())}, {QStringLiteral("date2"), os::dateText(tdate4->date())}});
}

// The number of days is part of the title: with 10 in the box it reads “还有10天要过生日的会员名单”.
void TF_Hygl::btnPrin5Click() {
    printList(QStringLiteral("hysr.fr3"), QStringLiteral("hysr"), Q_Hysr,
              {{QStringLiteral("title"), QStringLiteral("还有") + QString::number(qRound(tDays->value())) +
                                             QStringLiteral("天要过生日的会员名单")}});
}

void TF_Hygl::btn_Chakan3Click() {
    const int row = cxGrid3->currentRow();
    if (row < 0 || Q_Hyxf->recordCount() == 0) return;
    const QString number = Q_Hyxf->value(row, QStringLiteral("gl_djh")).toString();
    // The ticket is read again by its number gl_djh with a query of its own, so the top-up list on
    // the page stays open and keeps its position.
    db::Query q(MainDb(), QStringLiteral("Q_GoodsPrin"));
    const members::MemberStatement s = members::MovementTicketStatement(number);
    q.open(s.sql, s.params);
    printList(QStringLiteral("hyxf.fr3"), QStringLiteral("frxDBDataset1"), &q, {});
}

// The service itself turns the state over, so the menu caption is only a hint and plays no part
// here. Its outcome is shown whether it succeeded or not, and the list is reloaded either way.
void TF_Hygl::btnRZtClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    ShowOutcome(members::ToggleMemberState(code));
    reopenMembers(code);
}

void TF_Hygl::btnRPwdClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    forms::OpenForm(QStringLiteral("TF_Hygl_Pwd"), QStringLiteral("修改会员密码"), {}, forms::FormArgs{{}, code});
    reopenMembers(code);
}

// The code travels as the form's key, and the dialog reads the member's current points from the
// database by it. The list is reloaded without asking for the dialog's result.
void TF_Hygl::btnRCurrJfClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    forms::OpenForm(QStringLiteral("TF_Hygl_Jf"), QStringLiteral("修改会员积分"), {}, forms::FormArgs{{}, code});
    reopenMembers(code);
}

// Opens the consumption variant of the points dialog, with the same flow as btnRCurrJfClick.
void TF_Hygl::btnRCurrJeClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    forms::OpenForm(QStringLiteral("TF_Hygl_Je"), QStringLiteral("修改会员积分"), {}, forms::FormArgs{{}, code});
    reopenMembers(code);
}

// The number in the question is the length of the list as loaded, while the clearing works on
// m_filter, the filter of the last search. Text typed since then has no effect. With 35 members
// listed the user is asked about 35, and the service then takes the members that fit the filter.
void TF_Hygl::btnRAlljfClick() {
    const int n = Q_Hyxx->recordCount();
    if (!ui::Ask(QStringLiteral("您确定要清除当前") + QString::number(n) + QStringLiteral("会员的积分吗？"))) return;
    int count = 0;
    ShowOutcome(members::ClearListedPoints(m_filter, comStatus->currentText(), comHyfl->currentText(), &count));
    reopenMembers();
}

// The counterpart for the consumption totals: again the filter of the last search decides whose
// total is cleared.
void TF_Hygl::btnRAllJeClick() {
    const int n = Q_Hyxx->recordCount();
    if (!ui::Ask(QStringLiteral("您确定要清除当前") + QString::number(n) + QStringLiteral("个会员的消费金额吗？"))) return;
    int count = 0;
    ShowOutcome(members::ClearListedConsumption(m_filter, comStatus->currentText(), comHyfl->currentText(), &count));
    reopenMembers();
}

void TF_Hygl::btnRMobileClick() { ui::showModal(ui::ensureForm(F_Hygl_Mobile)); }

// The picture is looked up under "HY" plus the member code. The prefix must stay the same as in
// btn_DeleClick, or a deleted member's photo would be left behind.
void TF_Hygl::btnRPicClick() {
    const QString code = currentMember();
    if (code.isEmpty()) return;
    ShowPicture(QStringLiteral("HY") + code);
}

void TF_Hygl::layoutEntry(ui::DataGrid* grid, const QString& name) { DefineGridLayout(name, grid); }

// accept and reject both end here in QDialog, so this one place closes the queries. The next
// showing opens the member query again through FormActivate, and the others when their pages are
// entered.
void TF_Hygl::done(int r) {
    Q_Hyxx->close();
    Q_Hyxs->close();
    Q_Hyxf->close();
    Q_Hysr->close();
    ui::BaseDialog::done(r);
}

// Keys handled here return at once and do not reach the key handling of the base dialog.
void TF_Hygl::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        btnSearch2Click();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        btnSearch3Click();
        return;
    }
    // A line edit passes Enter on to the dialog after reporting it, and a dialog would then press
    // its default button. Ending the key here leaves a search box with Enter as a search key only;
    // tKey has already run its search through returnPressed.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (focusWidget() == tKey || focusWidget() == tKey2 || focusWidget() == tKey3))
        return;
    ui::BaseDialog::keyPressEvent(e);
}

// ======================================================================== points, consumption

TF_Hygl_Jf::TF_Hygl_Jf(QWidget* parent, bool consumption) : ui::BaseDialog(parent), m_consumption(consumption) {
    // One dialog serves both adjustments, and `consumption` picks the variant: two decimals and an
    // amount up to 9999999.99, or whole points up to 99999999. The object name differs too, so the
    // two windows can be told apart by it.
    setObjectName(consumption ? QStringLiteral("F_Hygl_Je") : QStringLiteral("F_Hygl_Jf"));
    setWindowTitle(QStringLiteral("修改会员积分"));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("会员卡信息"), this);
    auto* bl = new QVBoxLayout(box);
    lblInfo = new QLabel(box);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    bl->addWidget(lblInfo);
    v->addWidget(box);
    auto* row = new QHBoxLayout;
    tjf = forms::MakeNumberEdit(this, QStringLiteral("tjf"), consumption ? 2 : 0, consumption ? 9999999.99 : 99999999);
    // The lower limit is set separately so that negative entries are possible. The value is a
    // change and not a new total: -50 takes 50 points off.
    tjf->setMinimum(consumption ? -9999999.99 : -99999999);
    auto* caption = new QLabel(consumption ? QStringLiteral("增加金额：") : QStringLiteral("增加积分："), this);
    caption->setBuddy(tjf);
    row->addWidget(caption);
    row->addWidget(tjf, 1);
    v->addLayout(row);
    v->addWidget(forms::MakeNote(this, consumption ? QStringLiteral("正数增加金额，负数减少金额。")
                                                   : QStringLiteral("正数增加积分，负数减少积分。")));
    auto* buttons = new QHBoxLayout;
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &TF_Hygl_Jf::btnSaveClick);
    v->addLayout(buttons);
    setMinimumWidth(340);
}

void TF_Hygl_Jf::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Hygl_Jf::FormActivate() {
    // Cleared first, because an "ok" from an earlier showing would otherwise be reported again
    // after a cancel.
    m_result.clear();
    // The columns are read by position below, so the order of the select list and the indexes must
    // change together. The scheme and level names come from subselects, which give null when no
    // entry matches; the member is then still found and the name just stays empty.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_bh, m.hy_name, m.hy_zhje, (select hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn limit 1), "
                       "(select hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn limit 1), m.hy_jf, m.hy_zje "
                       "from jxc_hyxx m where m.hy_sn=? limit 1"),
        {m_code});
    QStringList lines;
    // If the code is not found, no lines are built and the label is left empty.
    if (!r.rows.isEmpty()) {
        const auto& row = r.rows[0];
        lines << QStringLiteral("会员卡号：") + row[0].toString() << QStringLiteral("会员姓名：") + row[1].toString()
              << QStringLiteral("卡内余额：") + QString::number(row[2].toDouble(), 'f', 2)
              << QStringLiteral("优惠类型：") + row[3].toString() << QStringLiteral("会员等级：") + row[4].toString()
              << (m_consumption ? QStringLiteral("累计消费：") + QString::number(row[6].toDouble(), 'f', 2)
                                : QStringLiteral("会员积分：") + QString::number(row[5].toDouble(), 'f', 0));
    }
    lblInfo->setText(lines.join(QLatin1Char('\n')));
    // Starts at 0 because a change is entered, and the selected text is replaced by the first
    // digit or minus sign typed.
    tjf->setValue(0);
    tjf->setFocus();
    tjf->selectAll();
}

void TF_Hygl_Jf::btnSaveClick() {
    if (!ui::ReadNumberEdits({tjf})) return;
    const Outcome o = m_consumption ? members::AdjustMemberConsumption(m_code, tjf->value())
                                    : members::AdjustMemberPoints(m_code, tjf->value());
    // A refusal keeps the dialog open with the typed value, so it can be corrected. Only a success
    // sets the result and closes.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    m_result = QStringLiteral("ok");
    accept();
}

// ======================================================================== mobile export

TF_Hygl_Mobile::TF_Hygl_Mobile(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Mobile"));
    setWindowTitle(QStringLiteral("导出手机号"));
    auto* v = new QVBoxLayout(this);
    rAll = new QRadioButton(QStringLiteral("导出所有会员的手机号"), this);
    rAll->setObjectName(QStringLiteral("rAll"));
    rJf = new QRadioButton(QStringLiteral("导出指定积分会员的手机号"), this);
    rJf->setObjectName(QStringLiteral("rJf"));
    rWjf = new QRadioButton(QStringLiteral("导出无积分会员的手机号"), this);
    rWjf->setObjectName(QStringLiteral("rWjf"));
    rSr = new QRadioButton(QStringLiteral("导出今天生日会员的手机号"), this);
    rSr->setObjectName(QStringLiteral("rSr"));
    tjf = forms::MakeNumberEdit(this, QStringLiteral("tjf"), 0, 999999);
    tjf->setCaption(QStringLiteral("积分"));
    tjf->setFixedWidth(80);
    v->addWidget(rAll);
    auto* jfRow = new QHBoxLayout;
    jfRow->addWidget(rJf);
    jfRow->addWidget(new QLabel(QStringLiteral("积分大于"), this));
    jfRow->addWidget(tjf);
    jfRow->addStretch(1);
    v->addLayout(jfRow);
    v->addWidget(rWjf);
    v->addWidget(rSr);
    // A change of choice emits toggled twice, once for the button going off and once for the one
    // going on. The handler looks only at rJf, so running it twice does no harm. The points box is
    // open for that choice alone and falls back to 0 for the others.
    for (QRadioButton* r : {rAll, rJf, rWjf, rSr})
        connect(r, &QRadioButton::toggled, this, [this] {
            tjf->setEnabled(rJf->isChecked());
            if (!rJf->isChecked()) tjf->setValue(0);
        });
    auto* buttons = new QHBoxLayout;
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &TF_Hygl_Mobile::btnSaveClick);
    v->addLayout(buttons);
}

void TF_Hygl_Mobile::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// The points box is set here as well as in the toggled handler, because setChecked emits nothing
// when rAll is already checked, as it can be on a later showing.
void TF_Hygl_Mobile::FormActivate() {
    rAll->setChecked(true);
    tjf->setValue(0);
    tjf->setEnabled(false);
}

// The returned message is also the result: btnSaveClick compares it with the success text and
// closes only on a match, so that text must be changed in both places. The path is taken by value
// because the ending may be added to it.
QString TF_Hygl_Mobile::writeLines(const QStringList& lines, QString path) {
    if (lines.isEmpty()) return QStringLiteral("没有符合条件的会员，没有导出文件！");
    // The test ignores case: “手机号” becomes “手机号.txt”, while “A.TXT” stays as it is.
    if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) path += QStringLiteral(".txt");
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("文件“") + path + QStringLiteral("”不能写入：") + f.errorString();
    // The shops' text tools read the system's Chinese code page.
    QStringEncoder enc("GB18030");
    // Whether the encoder knows the name depends on the Qt build; if not, the text is written as
    // UTF-8. Lines are parted by CR LF and the text ends with two of them, so the lines a and b
    // give a, CR LF, b, CR LF, CR LF. The cast to QByteArray gives both branches of the condition
    // the same type.
    const QByteArray bytes = enc.isValid() ? QByteArray(enc(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")))
                                           : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toUtf8();
    // commit is reached only when every byte was written. After a short write the file object goes
    // out of scope uncommitted, and the target is not touched.
    if (f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("文件“") + path + QStringLiteral("”不能写入：") + f.errorString();
    return QStringLiteral("导出成功！");
}

void TF_Hygl_Mobile::btnSaveClick() {
    // Read for every choice, not just for the one by points. For the others the box holds 0, which
    // passes.
    if (!ui::ReadNumberEdits({tjf})) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出手机号"), QStringLiteral("(*.txt) (*.txt)"),
                                                QStringLiteral("手机号.txt"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    // The radio buttons share one parent and so exclude each other; at most one of the tests below
    // applies, and none of them means all members.
    members::MobileChoice choice = members::MobileChoice::All;
    if (rJf->isChecked()) choice = members::MobileChoice::PointsAtLeast;
    if (rWjf->isChecked()) choice = members::MobileChoice::NoPoints;
    if (rSr->isChecked()) choice = members::MobileChoice::BirthdayToday;
    const QString message = writeLines(members::MobileExportLines(choice, qRound(tjf->value()), os::Clock::today()), path);
    ui::Info(message);
    // When nobody fits or the file cannot be written, the dialog stays open for another choice or
    // another path.
    if (message == QLatin1String("导出成功！")) accept();
}

// ======================================================================== advanced query

TF_Hygl_Gjcx::TF_Hygl_Gjcx(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hygl_Gjcx"));
    setWindowTitle(QStringLiteral("高级查询"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto chk = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto ops = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // criteria() translates these by index, with 1 as greater, 2 as less and anything else as
        // equal, so the order must not change alone.
        c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
        return c;
    };
    auto date = [this](const char* name) { return hyglDateEdit(this, name); };
    chkHyyh = chk("chkHyyh", "优惠方式");
    comHyyh = new QComboBox(this);
    comHyyh->setObjectName(QStringLiteral("comHyyh"));
    chkJf = chk("chkJf", "会员积分");
    comJf = ops("comJf");
    tJf = forms::MakeNumberEdit(this, QStringLiteral("tJf"), 0, 99999999);
    // Widens the range below zero, so that members with negative points can be searched for; the
    // two amounts below get the same.
    tJf->setMinimum(-99999999);
    chkXf = chk("chkXf", "累计消费");
    comXf = ops("comXf");
    tXf = forms::MakeNumberEdit(this, QStringLiteral("tXf"), 2, 99999999.99);
    tXf->setMinimum(-99999999.99);
    chkJe = chk("chkJe", "卡内金额");
    comJe = ops("comJe");
    tJe = forms::MakeNumberEdit(this, QStringLiteral("tJe"), 2, 99999999.99);
    tJe->setMinimum(-99999999.99);
    chkSr = chk("chkSr", "出生日期");
    tSr1 = date("tSr1");
    tSr2 = date("tSr2");
    chkJr = chk("chkJr", "加入日期");
    tJr1 = date("tJr1");
    tJr2 = date("tJr2");
    chkSx = chk("chkSx", "失效日期");
    tSx1 = date("tSx1");
    tSx2 = date("tSx2");
    chkZjhm = chk("chkZjhm", "证件号码");
    tZjhm = forms::MakeLineEdit(this, QStringLiteral("tZjhm"), 64);
    forms::RefuseSearchKeyChars(tZjhm);
    chkAddress = chk("chkAddress", "联系地址");
    tAddress = forms::MakeLineEdit(this, QStringLiteral("tAddress"), 64);
    forms::RefuseSearchKeyChars(tAddress);
    // `r` is the running grid row. It is raised in the last addWidget of each row, so widgets put
    // in before that share the row.
    int r = 0;
    g->addWidget(chkHyyh, r, 0);
    g->addWidget(comHyyh, r++, 1, 1, 3);
    for (auto [c, o, e] : {std::tuple{chkJf, comJf, tJf}, std::tuple{chkXf, comXf, tXf}, std::tuple{chkJe, comJe, tJe}}) {
        // The check box text becomes the field's name in a refusal, so a wrong number is reported
        // as “会员积分” or whichever row it stands in.
        e->setCaption(c->text());
        g->addWidget(c, r, 0);
        g->addWidget(o, r, 1);
        g->addWidget(e, r++, 2, 1, 2);
    }
    for (auto [c, a, b] : {std::tuple{chkSr, tSr1, tSr2}, std::tuple{chkJr, tJr1, tJr2}, std::tuple{chkSx, tSx1, tSx2}}) {
        g->addWidget(c, r, 0);
        g->addWidget(a, r, 1);
        g->addWidget(new QLabel(QStringLiteral("至"), this), r, 2, Qt::AlignCenter);
        g->addWidget(b, r++, 3);
    }
    g->addWidget(chkZjhm, r, 0);
    g->addWidget(tZjhm, r++, 1, 1, 3);
    g->addWidget(chkAddress, r, 0);
    g->addWidget(tAddress, r++, 1, 1, 3);
    v->addLayout(g);
    auto* buttons = new QHBoxLayout;
    QPushButton *ok = nullptr, *exit = nullptr;
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnOK"), QStringLiteral("确定"), exit,
                            QStringLiteral("btnExit"), QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &TF_Hygl_Gjcx::btnOKClick);
    v->addLayout(buttons);
    // Pairs each check box with the inputs it switches on and off. A new criterion needs an entry
    // here, in FormActivate's list of boxes and in criteria().
    const QList<std::pair<QCheckBox*, QList<QWidget*>>> links{
        {chkHyyh, {comHyyh}},     {chkJf, {comJf, tJf}},   {chkXf, {comXf, tXf}},   {chkJe, {comJe, tJe}},
        {chkSr, {tSr1, tSr2}},    {chkJr, {tJr1, tJr2}},   {chkSx, {tSx1, tSx2}},   {chkZjhm, {tZjhm}},
        {chkAddress, {tAddress}}};
    // The list of widgets is copied into the handler, because `links` is gone once the constructor
    // ends.
    for (const auto& [c, ws] : links)
        connect(c, &QCheckBox::toggled, this, [ws = ws](bool on) {
            for (QWidget* w : ws) w->setEnabled(on);
        });
    setMinimumWidth(420);
}

void TF_Hygl_Gjcx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Hygl_Gjcx::FormActivate() {
    // Must be empty before the user acts, since btn_GjcxClick takes a "1" found here as a
    // confirmed query.
    m_result.clear();
    for (QCheckBox* c : {chkHyyh, chkJf, chkXf, chkJe, chkSr, chkJr, chkSx, chkZjhm, chkAddress}) {
        // toggled is emitted only on a change. Switching on and then off makes sure the handler
        // runs with false even when the box was already off, and so disables its inputs. With
        // setChecked(false) alone the inputs would stay open on the first showing.
        c->setChecked(true);
        c->setChecked(false);
    }
    FillCodedCombo(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"),
                   QStringLiteral("id"));
    // Without any scheme in the table the combo is empty, and there is no first entry to select.
    if (comHyyh->count() > 0) comHyyh->setCurrentIndex(0);
    for (QComboBox* c : {comJf, comXf, comJe}) c->setCurrentIndex(0);
    for (ui::NumberEdit* e : {tJf, tXf, tJe}) e->setValue(0);
    const QDate today = os::Clock::today();
    // Suggested periods: births from 360 months, that is 30 years, back until today, joining
    // today, and expiry from today to three days ahead. They count only once their box is ticked.
    tSr1->setDate(today.addMonths(-360));
    tSr2->setDate(today);
    tJr1->setDate(today);
    tJr2->setDate(today);
    tSx1->setDate(today);
    tSx2->setDate(today.addDays(3));
    tZjhm->clear();
    tAddress->clear();
}

// Copies all fields, ticked or not. The `by` flags tell which of the values apply, so a reader of
// the criteria must test the flag before using the value beside it.
members::AdvancedCriteria TF_Hygl_Gjcx::criteria() const {
    using Op = members::AdvancedCriteria::Op;
    // An index of -1, with nothing chosen, falls through to Equal like index 0.
    auto op = [](const QComboBox* c) { return c->currentIndex() == 1 ? Op::Greater : c->currentIndex() == 2 ? Op::Less : Op::Equal; };
    members::AdvancedCriteria c;
    c.byScheme = chkHyyh->isChecked();
    c.scheme = CurrentComboCode(comHyyh, QString());
    c.byPoints = chkJf->isChecked();
    c.pointsOp = op(comJf);
    c.points = tJf->value();
    c.bySpent = chkXf->isChecked();
    c.spentOp = op(comXf);
    c.spent = tXf->value();
    c.byBalance = chkJe->isChecked();
    c.balanceOp = op(comJe);
    c.balance = tJe->value();
    c.byBirthday = chkSr->isChecked();
    c.birthdayFrom = tSr1->date();
    c.birthdayTo = tSr2->date();
    c.byJoined = chkJr->isChecked();
    c.joinedFrom = tJr1->date();
    c.joinedTo = tJr2->date();
    c.byExpiry = chkSx->isChecked();
    c.expiryFrom = tSx1->date();
    c.expiryTo = tSx2->date();
    c.byIdNo = chkZjhm->isChecked();
    c.idNo = tZjhm->text();
    c.byAddress = chkAddress->isChecked();
    c.address = tAddress->text();
    return c;
}

void TF_Hygl_Gjcx::btnOKClick() {
    // The three numbers are read whether their boxes are ticked or not, and the first refusal
    // keeps the dialog open without a result.
    if (!ui::ReadNumberEdits({tJf, tXf, tJe})) return;
    // Set before accept, as btn_GjcxClick reads it as soon as the modal run returns.
    m_result = QStringLiteral("1");
    accept();
}

#include "moc_hygl.cpp"
