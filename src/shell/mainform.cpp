/*
 * Draws the main window and turns each button press into an opened form, a popup, an operator
 * switch or the exit. Two static tables drive it: one maps a button name to what it opens and the
 * rights it needs, the other lists which buttons stand on which of the nine pages. Pages are built
 * on first use, and menuClick then shows or hides their buttons by the system settings.
 * StartSession runs the login, shows the window and ends in FormActivate, which runs again after
 * each dialog opened here to reload settings, captions and timers. The button name is the shared
 * key, so a name used on a page must also stand in the menu table.
 */
#include "shell/mainform.h"

#include "services/core/context.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/flowlayout.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "shell/icons.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "data/para.h"
#include "shell/shellhooks.h"
#include "shell/skin.h"
#include "shell/xtsd.h"

#include <QButtonGroup>
#include <QPainter>
#include <limits>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

// The destructor clears this pointer when the window it points to goes away, so a reader must
// expect null before the window exists and after it is gone.
TF_MainForm* F_MainForm = nullptr;

namespace {

using Kind = TF_MainForm::Kind;
using MenuItem = TF_MainForm::MenuItem;

// Builds an entry that opens a registered form. The numbers in rights are alternatives:
// ButtonClick opens the form as soon as the operator holds one of them in the module. A non-empty
// module with an empty list would therefore refuse everybody, while an empty module skips the
// check altogether. The refusal text is what the operator sees when no right matches.
MenuItem form(const char* caption, const char* icon, const char* form, const char* module, QVector<int> rights,
              const char* refusal, const char* setCaption = "", bool paramB = false) {
    MenuItem m;
    m.caption = QString::fromUtf8(caption);
    m.icon = QString::fromLatin1(icon);
    m.form = QString::fromLatin1(form);
    m.module = QString::fromLatin1(module);
    m.rights = std::move(rights);
    m.refusal = QString::fromUtf8(refusal);
    m.setCaption = QString::fromUtf8(setCaption);
    m.setParamB = paramB;
    return m;
}
// Entries made here name no form, module or rights. ButtonClick handles their kind and returns
// before it reaches the permission check.
MenuItem special(const char* caption, const char* icon, Kind kind) {
    MenuItem m;
    m.caption = QString::fromUtf8(caption);
    m.icon = QString::fromLatin1(icon);
    m.kind = kind;
    return m;
}

// Every button of the window and what it opens.
const QHash<QString, MenuItem>& menuTable() {
    // Built once, on the first call, and not changed afterwards. Item hands out pointers into this
    // hash, and they stay valid only because nothing is inserted later.
    static const QHash<QString, MenuItem> t = [] {
        QHash<QString, MenuItem> h;
        // Puts a copy of the same entry under several names. Page 1 needs this because its flows
        // use different buttons for one form: btn_Menu1_Btn1, btn_Menu1_Btn7 and btn_Menu1_Btn9
        // all open TF_Cgjh, and menuClick decides which of them is visible. A name put twice keeps
        // the later entry.
        auto put = [&h](std::initializer_list<const char*> names, const MenuItem& m) {
            for (const char* n : names) h.insert(QString::fromLatin1(n), m);
        };
        // shared by several pages
        const MenuItem goods = form("商品信息", "pill", "TF_Spxxgl", "qtcz", {1}, "商品管理！");
        const MenuItem suppliers = form("供货商信息", "truck", "TF_Ghsgl", "qtcz", {2}, "供货商设置！");
        const MenuItem customers = form("客户信息", "users", "TF_Khgl", "qtcz", {3}, "客户设置！");
        const MenuItem staff = form("员工信息", "person", "TF_User", "qtcz", {4}, "员工设置！");
        const MenuItem warehouses = form("仓库管理", "warehouse", "TF_Ckgl", "qtcz", {5}, "仓库设置！");
        const MenuItem members = form("会员管理", "member", "TF_Hygl", "qtcz", {10}, "会员管理！");
        const MenuItem skin = special("更换皮肤", "skin", Kind::Skin);
        const MenuItem expenses = form("费用及收入", "money", "TF_Fyjsr", "rcgl", {6}, "费用及收入！");
        const MenuItem cash = form("现金银行", "bank", "TF_Xjyh", "rcgl", {7}, "现金银行！");
        const MenuItem assets = form("固定资产台帐", "asset", "TF_Gdzc", "rcgl", {8}, "固定资产！");
        const MenuItem statements = form("财务报表管理", "report", "TF_Cwbb", "rcgl", {9}, "财务报表！");

        // page 1, purchasing
        put({"btn_Menu1_Btn1", "btn_Menu1_Btn7", "btn_Menu1_Btn9"},
            form("采购进货", "cart", "TF_Cgjh", "cggl", {1, 6, 10}, "采购进货！", "", true));
        // With rights 2, 7 and 11 in module cggl, an operator who holds only 7 still gets the
        // form; one who holds none of the three sees the refusal text.
        put({"btn_Menu1_Btn2"}, form("采购退货", "return", "TF_Cgth", "cggl", {2, 7, 11}, "采购退货！"));
        put({"btn_Menu1_Btn3"}, form("供货商往来", "ledger", "TF_WlzwGhs", "cggl", {3}, "往来账务！", "往来账务(供货商)"));
        put({"btn_Menu1_Btn4"}, form("进退货查询", "search", "TF_Jthcx", "cggl", {4}, "进退货查询！"));
        // TF_Kccx is reached from several pages, each time with that page's own module and right
        // number: here cggl 5, on page 2 xsgl 5, on page 3 kcgl 6. An operator may thus be let in
        // from one page and refused on another.
        put({"btn_Menu1_Btn5"}, form("当前库存查询", "search", "TF_Kccx", "cggl", {5}, "当前库存查询！", "当前库存查询"));
        put({"img_Menu1_Cangku"}, form("仓库库存", "warehouse", "TF_Kccx", "cggl", {5}, "当前库存查询！", "当前库存查询"));
        put({"btn_Menu1_Btn6", "btn_Menu1_BtnA"}, form("商品入库", "inbox", "TF_Cgrk", "cggl", {8, 9, 12}, "商品入库！"));
        put({"btn_Menu1_Btn8"}, form("采购计划单", "plan", "TF_Cgd", "cggl", {13, 14, 15}, "采购计划单！"));
        // The purchase plan window, a tile of its own among the common functions.
        put({"btn_Menu1_Plan"}, form("采购计划", "plan", "TF_Cgplan", "cggl", {13, 14, 15}, "采购计划单！"));
        put({"btn_Menu1_Right1", "btn_Menu2_Right1", "btn_Menu3_Right1", "btn_Menu4_Right1", "btn_Menu7_Right1",
             "btn_Menu6_Btn1"}, goods);
        put({"btn_Menu1_Right2", "btn_Menu4_Right2", "btn_Menu6_Btn2"}, suppliers);
        put({"btn_Menu1_Right3", "btn_Menu2_Right3", "btn_Menu3_Right2", "btn_Menu6_Btn5"}, warehouses);
        put({"btn_Menu1_Right4", "btn_Menu2_Right4", "btn_Menu6_Btn7"}, staff);
        put({"btn_Menu1_Right5", "btn_Menu2_Right5", "btn_Menu3_Right4", "btn_Menu4_Right4", "btn_Menu5_Right5",
             "btn_Menu6_Right5", "btn_Menu7_Right4", "btn_Menu9_Right4"}, skin);

        // page 2, sales
        put({"btn_Menu2_Btn1", "btn_Menu2_BtnA", "btn_Menu2_Btn8"},
            form("商品销售", "sale", "TF_Spxs", "xsgl", {1, 7, 11}, "商品销售！", "", true));
        put({"btn_Menu2_Btn2"}, form("快递单打印", "print", "TF_Kdddy", "xsgl", {10}, "快递打印！"));
        put({"btn_Menu2_Btn3", "btn_Menu2_Btn9"}, form("商品出库", "truck", "TF_Spck", "xsgl", {6, 9, 13}, "商品出库！"));
        put({"btn_Menu2_Btn4"}, form("顾客退货", "return", "TF_Xsth", "xsgl", {2, 8, 12}, "顾客退货！"));
        put({"btn_Menu2_Btn5"}, form("客户往来", "ledger", "TF_WlzwKh", "xsgl", {3}, "往来账务！", "往来账务(客户)"));
        put({"btn_Menu2_Btn6"}, form("销售退货查询", "search", "TF_Xsdjcx", "xsgl", {4}, "销售退货查询！"));
        put({"btn_Menu2_Btn7"}, form("当前库存查询", "search", "TF_Kccx", "xsgl", {5}, "当前库存查询！", "当前库存查询"));
        put({"img_Menu2_Cangku"}, form("仓库库存", "warehouse", "TF_Kccx", "xsgl", {5}, "当前库存查询！", "当前库存查询"));
        put({"btn_Menu2_BtnB"}, form("销售订单", "order", "TF_Spdd", "xsgl", {15, 16, 17}, "销售订单！"));
        put({"btn_Menu2_Right2", "btn_Menu4_Right3", "btn_Menu6_Btn6"}, customers);

        // page 3, stock
        put({"btn_Menu3_Btn1"}, form("库存调拨", "transfer", "TF_Kcdb", "kcgl", {1, 8, 12}, "库存调拨！"));
        put({"btn_Menu3_Btn2"}, form("商品拆分捆绑", "split", "TF_Cfkb", "kcgl", {5, 11, 15}, "商品拆分捆绑！"));
        put({"btn_Menu3_Btn3"}, form("商品报损/报溢", "loss", "TF_Bsby", "kcgl", {3, 10, 14}, "库存报损报溢！"));
        put({"btn_Menu3_Btn4"}, form("库存盘点", "count", "TF_Kcpd", "kcgl", {2, 9, 13}, "库存盘点！"));
        put({"btn_Menu3_Btn6"}, form("库存报警查询", "alarm", "TF_Kcbj", "kcgl", {4}, "库存报警查询！"));
        put({"btn_Menu3_Btn7"}, form("药品过期查询", "expiry", "TF_Bzqcx", "kcgl", {16}, "过期查询！"));
        put({"img_Menu3_Cangku", "img_Menu8_Cangku"},
            form("库存变动查询", "warehouse", "TF_Kccx", "kcgl", {6}, "库存变动情况！", "库存商品变动查询"));
        put({"btn_Menu3_Right3"}, form("库存成本统计", "money", "TF_Kccb", "kcgl", {7}, "库存成本统计！"));

        // page 4, statistics
        put({"btn_Menu4_Btn1"}, form("入库日报月报", "report", "TF_Rkrbyb", "tjgl", {1}, "进货月报！"));
        put({"btn_Menu4_Btn2"}, form("商品采购统计", "chart", "TF_Spcgtj", "tjgl", {2}, "商品采购统计！"));
        put({"btn_Menu4_Btn3"}, form("业务员采购统计", "users", "TF_Ywycgtj", "tjgl", {3}, "业务员采购统计！"));
        put({"btn_Menu4_Btn4"}, form("库存成本统计", "money", "TF_Kccb", "tjgl", {8}, "库存成本统计！"));
        put({"btn_Menu4_Btn5"}, form("库存变动查询", "search", "TF_Kccx", "tjgl", {7}, "库存变动查询！", "库存商品变动查询"));
        put({"img_Menu4_Cangku"}, form("仓库库存", "warehouse", "TF_Kccx", "tjgl", {7}, "库存变动查询！", "库存商品变动查询"));
        put({"btn_Menu4_Btn6"}, form("出库日报月报", "report", "TF_Ckrbyb", "tjgl", {4}, "出库月报！"));
        put({"btn_Menu4_Btn7"}, form("业务员销售统计", "users", "TF_Ywyxstj", "tjgl", {6}, "业务员销售统计！"));
        put({"btn_Menu4_Btn8"}, form("商品销售统计", "chart", "TF_Spxstj", "tjgl", {5}, "商品销售统计！"));
        put({"btn_Menu4_Btn9"}, form("商品销售排行", "rank", "TF_Spxsph", "tjgl", {10}, "商品销售排行！"));
        put({"btn_Menu4_BtnA"}, form("营业分析", "pie", "TF_Yyfx", "tjgl", {9}, "营业分析！"));
        // Opens PopupMenu_Pos instead of a form. No right is checked at this point; each entry of
        // the popup goes through ButtonClick under its own name and is checked there.
        put({"btn_Menu4_BtnB"}, special("POS销售报表", "pos", Kind::PosPopup));
        put({"btn_Menu4_BtnC"}, form("微信支付宝查询", "search", "TF_Wxcx", "tjgl", {20}, "微信支付宝查询！"));
        put({"btn_Menu4_BtnJ"}, form("进销存统计", "chart", "TF_Jxctj", "tjgl", {13}, "进销存统计！"));
        // The ampersand sets the access key in the popup menu, so T picks this entry while the
        // menu is open. A new entry of the popup needs a letter that is still free.
        put({"btn_Poslsz"}, form("POS销售流水账(&T)", "pos", "TF_Posxs_Lsz", "tjgl", {14}, "POS销售流水账！"));
        put({"btn_Posxstj"}, form("POS商品销售统计(&U)", "pos", "TF_Posxs_Tj", "tjgl", {15}, "POS商品销售统计！"));
        put({"btn_Posxsph"}, form("POS销售排行(&V)", "pos", "TF_Posxs_Ph", "tjgl", {16}, "POS销售排行！"));
        put({"btn_Hyxftj"}, form("会员消费统计(&W)", "pos", "TF_Posxs_Hy", "tjgl", {17}, "会员消费统计！"));
        put({"btn_Syytj"}, form("收银员收银统计(&X)", "pos", "TF_Posxs_Sytj", "tjgl", {18}, "收银员收银统计！"));
        put({"btn_Syycrk"}, form("收银员出入款管理(&Y)", "pos", "TF_Posxs_Crk", "tjgl", {19}, "收银员出入款管理！"));
        put({"btn_Posrj"}, form("POS销售提成(&Z)", "pos", "TF_Posxs_Tc", "tjgl", {20}, "POS销售提成！"));

        // page 5, daily business
        put({"btn_Menu5_Btn1"}, form("供货商管理", "truck", "TF_GhsZhgl", "rcgl", {1}, "供货商管理！"));
        put({"btn_Menu5_Btn2"}, form("合同管理", "contract", "TF_Htgl", "rcgl", {3}, "合同管理！"));
        put({"btn_Menu5_Btn3"}, form("业务员管理", "person", "TF_Ywygl", "rcgl", {5}, "业务员管理！"));
        put({"btn_Menu5_Btn4"}, form("客户管理", "users", "TF_Khzhgl", "rcgl", {2}, "客户综合管理！"));
        put({"btn_Menu5_Btn5"}, form("报价管理", "quote", "TF_Bjgl", "rcgl", {14}, "报价管理！"));
        put({"btn_Menu5_Btn6"}, form("客户借货管理", "lend", "TF_Khjhgl", "rcgl", {4}, "客户借货管理！"));
        put({"btn_Menu5_BtnA"}, form("赠品管理", "gift", "TF_Zpgl", "rcgl", {11}, "赠品管理！"));
        put({"btn_Menu5_Btn8"}, form("商品均价修改", "money", "TF_Spjjxg", "rcgl", {6}, "商品均价修改！"));
        put({"img_Menu5_Cangku"}, form("当前库存查询", "warehouse", "TF_Kccx", "rcgl", {10}, "当前库存查询！", "当前库存查询"));
        put({"btn_Menu5_Right1", "btn_Menu8_Right1"}, expenses);
        put({"btn_Menu5_Right2", "btn_Menu8_Right2"}, cash);
        put({"btn_Menu5_Right3", "btn_Menu8_Right3"}, assets);
        put({"btn_Menu5_Right4", "btn_Menu8_Right4"}, statements);

        // page 6, basic data and other operations
        put({"btn_Menu6_Btn3"}, form("操作员设置", "lock", "TF_Admin", "qtcz", {6}, "操作员设置！"));
        put({"btn_Menu6_Btn4"}, form("系统设置", "gear", "TF_Xtcs", "qtcz", {12}, "系统设置！"));
        put({"btn_Menu6_Btn8", "btn_Kcgl"}, members);
        // The module is empty, so ButtonClick opens this form without asking HasPermission. The
        // help and note buttons of the top bar work the same way.
        put({"btn_Menu6_Btn9"}, form("系统维护", "tools", "TF_Xtwh", "", {}, ""));
        put({"btn_Menu6_Btn10"}, form("商品调价", "price", "TF_Sptj", "qtcz", {11}, "商品调价！"));
        put({"btn_Menu6_Right1"}, form("帐套管理", "ledger", "TF_Ztgl", "qtcz", {20}, "帐套管理！"));

        // page 7, GSP
        put({"btn_Menu7_Btn1"}, form("药品验收记录", "shield", "TF_Ysjl", "gspgl", {1}, "药品验收记录！"));
        put({"btn_Menu7_Btn2"}, form("药方管理记录", "doc", "TF_Yfgljl", "gspgl", {2}, "药方管理记录！"));
        put({"btn_Menu7_Btn3"}, form("陈列药品检查", "count", "TF_Clypjcjl", "gspgl", {3}, "陈列药品维护检查记录！"));
        put({"btn_Menu7_Btn4"}, form("药品拆零记录", "split", "TF_Ypcljl", "gspgl", {4}, "药品拆零记录！"));
        put({"btn_Menu7_Btn5"}, form("含麻药品查询", "search", "TF_Hmyp", "gspgl", {5}, "含麻药品查询！"));
        put({"btn_Menu7_Btn6"}, form("近效期药品跟踪", "expiry", "TF_Jxqjcjl", "gspgl", {6}, "近效期跟踪记录！"));
        put({"btn_Menu7_Btn7"}, form("处方药销售记录", "pill", "TF_Cfxsjl", "gspgl", {7}, "处方药销售记录！"));
        put({"btn_Menu7_Btn8"}, form("仓库温湿度管理", "thermo", "TF_Ckwsdgl", "gspgl", {11}, "仓库温湿度管理！"));
        put({"btn_Menu7_Btn9"}, form("员工花名册", "users", "TF_Yghmc", "gspgl", {8}, "企业员工花名册！"));
        put({"btn_Menu7_BtnA"}, form("员工培训计划", "plan", "TF_Ygpxjh", "gspgl", {12}, "员工培训计划！"));
        put({"btn_Menu7_BtnB"}, form("员工培训记录", "note", "TF_Ygpxjl", "gspgl", {13}, "员工培训记录！"));
        put({"btn_Menu7_Right2"}, form("GSP参数管理", "gear", "TF_Gspcs", "gspgl", {9}, "GSP参数管理！"));
        put({"btn_Menu7_Right3"}, form("GSP管理文档", "doc", "TF_Gspwd", "gspgl", {10}, "GSP管理文档！"));

        // page 8, accounts
        put({"btn_Menu8_Btn1"}, form("应收款登记", "doc", "TF_Yskdj", "wlzk", {1}, "应收登记！"));
        put({"btn_Menu8_Btn2"}, form("收款登记", "money", "TF_Ysksk", "wlzk", {2}, "收款登记！"));
        put({"btn_Menu8_Btn3"}, form("应收款管理", "ledger", "TF_Yskgl", "wlzk", {3}, "应收帐表！"));
        put({"btn_Menu8_Btn4"}, form("应付款登记", "doc", "TF_Yfkdj", "wlzk", {4}, "应付登记！"));
        put({"btn_Menu8_Btn5"}, form("付款登记", "money", "TF_Yfkfk", "wlzk", {5}, "付款登记！"));
        put({"btn_Menu8_Btn6"}, form("应付款管理", "ledger", "TF_Yfkgl", "wlzk", {6}, "应付帐表！"));
        put({"btn_Menu8_Btn7"}, form("进货发票管理", "invoice", "TF_Fpcg", "wlzk", {12}, "进货发票！"));
        put({"btn_Menu8_Btn8"}, form("销售发票管理", "invoice", "TF_Fpxs", "wlzk", {13}, "销售发票！"));

        // page 9, clinic
        put({"btn_Menu9_Btn1"}, form("挂号管理", "note", "TF_Mzgh", "zsgl", {1}, "挂号管理！"));
        put({"btn_Menu9_Btn2"}, form("诊断管理", "stethoscope", "TF_Mzzd", "zsgl", {2}, "诊断管理！"));
        put({"btn_Menu9_Btn3"}, form("开药售药", "pill", "TF_Mzxs", "zsgl", {3}, "开药售药！"));
        put({"btn_Menu9_Btn4"}, form("门诊收费退款", "money", "TF_Mzsf", "zsgl", {4}, "收费退款！"));
        put({"btn_Menu9_Btn5"}, form("处方发药", "inbox", "TF_Mzfy", "zsgl", {5}, "处方发药！"));
        put({"btn_Menu9_Btn6"}, form("诊所业务统计", "chart", "TF_Mztj", "zsgl", {6}, "诊所统计！"));
        put({"btn_Menu9_Right1"}, form("检查项目管理", "clinic", "TF_Mzjcxm", "zsgl", {7}, "门诊检查项目管理！"));
        put({"img_Menu9_Cangku"}, form("当前库存查询", "warehouse", "TF_Kccx", "zsgl", {8}, "当前库存查询！", "当前库存查询"));

        // top bar
        put({"btn_Hbgl"}, special("切换操作员", "switch", Kind::Switch));
        put({"btn_Djcx"}, form("单据查询", "search", "TF_Djcx", "tjgl", {11}, "单据查询！"));
        put({"btn_Rjbz"}, form("软件帮助", "help", "TF_Rjbz", "", {}, ""));
        put({"btn_Tcxt"}, special("退出系统", "exit", Kind::Exit));
        put({"btn_Bqjl"}, form("便签记录", "note", "TF_Bqjl", "", {}, ""));
        put({"btn_Xsfx"}, form("批号查询", "batch", "TF_Spcx", "tjgl", {12}, "批次查询！"));
        return h;
    }();
    return t;
}

// Describes one page as names only. buildPage turns the names into widgets, and the menu table
// gives each of them its caption, icon and action.
struct PageDef {
    // Equals the position in pageDefs plus one. pageDef finds a page by position and not by this
    // field, so the two must agree.
    int page;
    const char* nav;      // caption of the page button
    const char* icon;
    QColor color;
    const char* title;
    const char* subtitle;
    QStringList flowCaptions;  // names of the flow pictures, first shown by default
    // Paired with flowCaptions by position: the text at index 1 belongs to the label named at
    // index 1. A missing text gives an empty label.
    QStringList flowTexts;
    // Lists the buttons of all variants of the flow in drawing order. relayoutFlow leaves out the
    // hidden ones, so the order here has to make sense for each variant that menuClick can choose.
    QStringList flow;          // flow buttons in order
    QStringList grid;          // other buttons
    QStringList right;         // shortcut column
};

// Decodes as UTF-8 because the same helper serves the button names and the Chinese flow texts.
QStringList L(std::initializer_list<const char*> l) {
    QStringList r;
    for (const char* s : l) r << QString::fromUtf8(s);
    return r;
}

// Ordered by page number from 1 to 9 without gaps. The order on screen is set separately in
// buildNavBar, so entries must not be moved here to rearrange the navigation.
const QVector<PageDef>& pageDefs() {
    static const QVector<PageDef> d = {
        {1, "采购管理", "cart", QColor(0x2f, 0x7f, 0xd8), "采购管理", "从采购计划、进货到入库的采购业务",
         L({"img_Menu1_Center", "img_Menu1_Center1", "img_Menu1_Center2"}),
         L({"采购流程：采购进货，审核后直接入库", "采购流程：按单据分步完成采购与入库",
            "采购流程：采购计划单 → 采购进货 → 商品入库"}),
         L({"btn_Menu1_Btn8", "btn_Menu1_Btn1", "btn_Menu1_Btn7", "btn_Menu1_Btn9", "btn_Menu1_Btn6",
            "btn_Menu1_BtnA", "img_Menu1_Cangku"}),
         L({"btn_Menu1_Btn2", "btn_Menu1_Btn3", "btn_Menu1_Btn4", "btn_Menu1_Btn5", "btn_Menu1_Plan"}),
         L({"btn_Menu1_Right1", "btn_Menu1_Right2", "btn_Menu1_Right3", "btn_Menu1_Right4", "btn_Menu1_Right5"})},
        {2, "销售管理", "sale", QColor(0xe0, 0x7b, 0x39), "销售管理", "订单、销售、出库与退货",
         L({"img_Menu2_Center", "img_Menu2_Center1", "img_Menu2_Center2"}),
         L({"销售流程：商品销售，审核后直接出库", "销售流程：按单据分步完成销售与出库",
            "销售流程：销售订单 → 商品销售 → 商品出库"}),
         L({"img_Menu2_Cangku", "btn_Menu2_BtnB", "btn_Menu2_Btn8", "btn_Menu2_Btn1", "btn_Menu2_Btn3"}),
         L({"btn_Menu2_BtnA", "btn_Menu2_Btn9", "btn_Menu2_Btn4", "btn_Menu2_Btn5", "btn_Menu2_Btn6",
            "btn_Menu2_Btn2", "btn_Menu2_Btn7"}),
         L({"btn_Menu2_Right1", "btn_Menu2_Right2", "btn_Menu2_Right3", "btn_Menu2_Right4", "btn_Menu2_Right5"})},
        {3, "库存管理", "warehouse", QColor(0x1f, 0x9d, 0x8a), "库存管理", "调拨、拆分捆绑、报损报溢与盘点",
         L({"img_Menu3_Center"}), L({"库存业务：各项库存单据审核后即时更新仓库库存"}),
         L({"img_Menu3_Cangku"}),
         L({"btn_Menu3_Btn1", "btn_Menu3_Btn2", "btn_Menu3_Btn3", "btn_Menu3_Btn4", "btn_Menu3_Btn6", "btn_Menu3_Btn7"}),
         L({"btn_Menu3_Right1", "btn_Menu3_Right2", "btn_Menu3_Right3", "btn_Menu3_Right4"})},
        {4, "统计报表", "chart", QColor(0x7b, 0x61, 0xd1), "统计报表", "进销存统计、排行与营业分析",
         L({"img_Menu4_Center"}), L({"统计分析：按日、按月、按商品和业务员汇总经营数据"}),
         L({"img_Menu4_Cangku"}),
         L({"btn_Menu4_Btn1", "btn_Menu4_Btn6", "btn_Menu4_Btn2", "btn_Menu4_Btn8", "btn_Menu4_Btn3", "btn_Menu4_Btn7",
            "btn_Menu4_Btn9", "btn_Menu4_BtnA", "btn_Menu4_BtnJ", "btn_Menu4_Btn4", "btn_Menu4_Btn5", "btn_Menu4_BtnC",
            "btn_Menu4_BtnB"}),
         L({"btn_Menu4_Right1", "btn_Menu4_Right2", "btn_Menu4_Right3", "btn_Menu4_Right4"})},
        {5, "日常管理", "note", QColor(0x25, 0x97, 0xbd), "日常管理", "客户与供货商、合同、报价与借货",
         L({"img_Menu5_Center"}), L({"日常业务：往来单位、合同、报价、借货与赠品"}),
         L({"img_Menu5_Cangku"}),
         L({"btn_Menu5_Btn1", "btn_Menu5_Btn4", "btn_Menu5_Btn2", "btn_Menu5_Btn3", "btn_Menu5_Btn5", "btn_Menu5_Btn6",
            "btn_Menu5_BtnA", "btn_Menu5_Btn8"}),
         L({"btn_Menu5_Right1", "btn_Menu5_Right2", "btn_Menu5_Right3", "btn_Menu5_Right4", "btn_Menu5_Right5"})},
        {6, "基础资料", "gear", QColor(0x55, 0x6e, 0x88), "基础资料", "商品、往来单位、员工、会员与系统设置",
         L({"img_Menu6_Center"}), L({"基础资料：开始业务前请先建立商品、仓库和往来单位"}), {},
         L({"btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn6", "btn_Menu6_Btn5", "btn_Menu6_Btn7", "btn_Menu6_Btn8",
            "btn_Menu6_Btn10", "btn_Menu6_Btn3", "btn_Menu6_Btn4", "btn_Menu6_Btn9"}),
         L({"btn_Menu6_Right1", "btn_Menu6_Right5"})},
        {7, "GSP管理", "shield", QColor(0x3a, 0x9a, 0x48), "GSP管理", "药品质量管理记录",
         L({"img_Menu7_Center"}), L({"GSP记录：验收、陈列检查、拆零、近效期与温湿度"}), {},
         L({"btn_Menu7_Btn1", "btn_Menu7_Btn2", "btn_Menu7_Btn3", "btn_Menu7_Btn4", "btn_Menu7_Btn5", "btn_Menu7_Btn6",
            "btn_Menu7_Btn7", "btn_Menu7_Btn8", "btn_Menu7_Btn9", "btn_Menu7_BtnA", "btn_Menu7_BtnB"}),
         L({"btn_Menu7_Right1", "btn_Menu7_Right2", "btn_Menu7_Right3", "btn_Menu7_Right4"})},
        {8, "往来账务", "ledger", QColor(0xc9, 0x8e, 0x16), "往来账务", "应收应付、收款付款与发票",
         L({"img_Menu8_Center", "img_Menu8_Center2"}),
         L({"往来账务：应收应付登记、收付款与发票管理", "往来账务：应收应付登记与收付款"}),
         L({"img_Menu8_Cangku"}),
         L({"btn_Menu8_Btn1", "btn_Menu8_Btn2", "btn_Menu8_Btn3", "btn_Menu8_Btn4", "btn_Menu8_Btn5", "btn_Menu8_Btn6",
            "btn_Menu8_Btn7", "btn_Menu8_Btn8"}),
         L({"btn_Menu8_Right1", "btn_Menu8_Right2", "btn_Menu8_Right3", "btn_Menu8_Right4"})},
        {9, "诊所管理", "clinic", QColor(0xd2, 0x4d, 0x57), "诊所管理", "挂号、诊断、开药与收费",
         L({"img_Menu9_Center"}), L({"诊所流程：挂号 → 诊断 → 开药售药 → 收费 → 处方发药"}),
         L({"btn_Menu9_Btn1", "btn_Menu9_Btn2", "btn_Menu9_Btn3", "btn_Menu9_Btn4", "btn_Menu9_Btn5"}),
         L({"btn_Menu9_Btn6", "img_Menu9_Cangku"}),
         L({"btn_Menu9_Right1", "btn_Menu9_Right4"})},
    };
    return d;
}

// Needs a page from 1 to 9, since at() does not accept an index outside the list. Callers with an
// unchecked number go through pageColor, which tests the range first.
const PageDef& pageDef(int page) { return pageDefs().at(page - 1); }

// Takes 0 as well, the answer of pageOf for a button that stands on no page, and gives the default
// blue for it.
QColor pageColor(int page) { return page >= 1 && page <= 9 ? pageDef(page).color : QColor(0x2f, 0x7f, 0xd8); }

// The page a button sits on (its colour); 0 for the top bar.
int pageOf(const QString& name) {
    // Searches the pages in order and answers with the first that lists the name in its flow, its
    // grid or its shortcut column.
    for (const auto& d : pageDefs())
        if (d.flow.contains(name) || d.grid.contains(name) || d.right.contains(name)) return d.page;
    return 0;
}

QPixmap arrowPixmap(const QColor& c, qreal dpr) {
    // The bitmap is made in device pixels and then marked with the ratio, so the drawing below can
    // keep to a 28 by 28 grid. At a ratio of 1.5 it holds 42 by 42 pixels and still takes up 28 by
    // 28 on screen, with sharp lines.
    QPixmap pm(QSize(28, 28) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(4, 14), QPointF(23, 14));
    p.drawLine(QPointF(16, 7), QPointF(23, 14));
    p.drawLine(QPointF(16, 21), QPointF(23, 14));
    return pm;
}

// A link in a quiet colour that reads on light and dark bars alike.
QString linkHtml(const QString& url, const QString& text) {
    // Both values are escaped because they go into markup; an & in the address would otherwise be
    // read as the start of an entity. The two-argument form of arg fills both places in one pass,
    // so a percent sign followed by a digit in the address is not taken for a placeholder.
    return QStringLiteral("<a href=\"%1\" style=\"color:#7d8fa1; text-decoration:none;\">%2</a>")
        .arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

const TF_MainForm::MenuItem* TF_MainForm::Item(const QString& buttonName) {
    // Gives null for a name that is not in the table. ButtonClick and makeTile cope with that,
    // whereas the top bar, the shortcuts and the popup use the result directly and so rely on
    // their names being present.
    auto it = menuTable().constFind(buttonName);
    return it == menuTable().constEnd() ? nullptr : &*it;
}

// ---------------------------------------------------------------- building

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("F_MainForm"));
    // Comes before the first use of BrandWord and VersionLabel in the title. FormShow calls it
    // again before it sets the title anew.
    EnsureBrandConstants();
    setWindowTitle(BrandWord + TF_Loading::productTitle() + QStringLiteral(" ") + VersionLabel);
    setMinimumSize(1000, 660);
    resize(1280, 800);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainClient"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* top = new QFrame(central);
    top->setObjectName(QStringLiteral("topBar"));
    auto* topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(16, 6, 12, 6);
    topLay->setSpacing(4);
    buildTopBar(top, topLay);
    v->addWidget(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildNavBar());
    pages = new QStackedWidget(central);
    pages->setObjectName(QStringLiteral("menuPages"));
    // Each page is built when it is first shown (ensurePage): until then an
    // empty stand-in holds its place, so none is built before the login.
    for (int p = 1; p <= 9; ++p) pages->addWidget(new QWidget(pages));
    // Sizes the list to nine entries as well as clearing it; ensurePage indexes it by page number
    // minus one.
    m_pageBuilt.fill(false, 9);
    body->addWidget(pages, 1);
    v->addLayout(body, 1);
    setCentralWidget(central);

    // status bar
    auto* sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("statusBar"));
    sb->setSizeGripEnabled(false);
    // Makes one pane of the status bar. Only the help pane gets a stretch of 1, so it takes the
    // width that the others leave. The pane property is there for style rules to match on.
    auto pane = [sb](const char* name, int stretch) {
        auto* l = new QLabel(sb);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("pane", true);
        sb->addWidget(l, stretch);
        return l;
    };
    RzStatusPane_Rj = pane("RzStatusPane_Rj", 0);
    RzStatusPane_Admin = pane("RzStatusPane_Admin", 0);
    RzClockStatus1 = pane("RzClockStatus1", 0);
    RzStatusPane_Btns = pane("RzStatusPane_Btns", 0);
    RzStatusPane_Btns->setText(QStringLiteral("按F2键锁定屏幕"));
    RzStatusPane_Help = pane("RzStatusPane_Help", 1);
    RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
    // The filter makes the whole pane react to a click, not just a link inside it; eventFilter
    // below answers the mouse release.
    RzStatusPane_Help->installEventFilter(this);
    connect(RzStatusPane_Help, &QLabel::linkActivated, this, [this] { RzStatusPane_HelpClick(); });
    setStatusBar(sb);
    // Stands in until the login is done. setStatusPanes then replaces the product title with the
    // title of the account set.
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + TF_Loading::productTitle());

    // popup of the terminal reports
    PopupMenu_Pos = new QMenu(this);
    PopupMenu_Pos->setObjectName(QStringLiteral("PopupMenu_Pos"));
    // Each action carries a button name and calls ButtonClick with it, so the popup entries pass
    // the same permission check as ordinary buttons. Each name listed here must be in the menu
    // table because its caption is read without a test.
    for (const char* n : {"btn_Poslsz", "btn_Posxstj", "btn_Posxsph", "btn_Hyxftj", "btn_Syytj", "btn_Syycrk", "btn_Posrj"}) {
        const QString name = QString::fromLatin1(n);
        QAction* a = PopupMenu_Pos->addAction(Item(name)->caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, name] { ButtonClick(name); });
    }

    // timers
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot: FormShow starts it once per call, and its handler does the work that is to
    // follow the start of the window. TimerBackUp, in contrast, repeats until it is stopped.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    connect(TimerBackUp, &QTimer::timeout, this, [this] { TimerBackUpTimer(); });
    Timeremail = new QTimer(this);
    Timeremail->setObjectName(QStringLiteral("Timeremail"));
    Timeremail->setSingleShot(true);
    connect(Timeremail, &QTimer::timeout, this, [this] { TimeremailTimer(); });
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] { tickClock(); });
    m_clock->start(1000);
    // Fills the clock pane at once; otherwise it would stay blank until the first tick a second
    // later.
    tickClock();

    // keys
    for (int key : {int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_Escape)}) {
        // The shortcuts belong to this window, so they act while it is the active one and not
        // while a modal dialog is in front of it.
        auto* sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this, key] { FormKeyDown(key); });
    }

    // Page 9 comes first; it is built as the window shows.
    m_page = 9;
    pages->setCurrentIndex(8);
    m_navButtons[8]->setChecked(true);
}

void TF_MainForm::showEvent(QShowEvent* e) {
    // Builds the current page just before the window appears, which is page 9 on the first show.
    // The default of true means that a page number outside the list counts as built, and nothing
    // is done for it.
    if (!m_pageBuilt.value(m_page - 1, true)) menuClick(m_page);
    QMainWindow::showEvent(e);
}

// Needs a page from 1 to 9; menuClick checks the range before it calls. Once a page is built,
// later calls return at the first line, so its widgets and their names are made only once.
void TF_MainForm::ensurePage(int page) {
    if (m_pageBuilt[page - 1]) return;
    m_pageBuilt[page - 1] = true;
    QWidget* standIn = pages->widget(page - 1);
    pages->insertWidget(page - 1, buildPage(page));
    pages->removeWidget(standIn);
    delete standIn;
}

TF_MainForm::~TF_MainForm() {
    // Clears the global pointer only if it refers to this window, so destroying another instance
    // leaves it alone.
    if (F_MainForm == this) F_MainForm = nullptr;
}

void TF_MainForm::buildTopBar(QWidget* host, QHBoxLayout* lay) {
    auto* logo = new QLabel(host);
    logo->setObjectName(QStringLiteral("appLogo"));
    logo->setPixmap(shell::TilePixmap(QStringLiteral("clinic"), QColor(0x2e, 0x9c, 0x7a), 36, devicePixelRatioF()));
    lay->addWidget(logo);
    lay->addSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titleLabel = new QLabel(BrandWord + TF_Loading::productTitle(), host);
    titleLabel->setObjectName(QStringLiteral("appTitle"));
    QFont f = titleLabel->font();
    f.setPointSizeF(f.pointSizeF() * 1.35);
    f.setBold(true);
    titleLabel->setFont(f);
    homeUrl = new QLabel(host);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setOpenExternalLinks(true);
    titles->addWidget(titleLabel);
    titles->addWidget(homeUrl);
    lay->addLayout(titles);
    lay->addStretch(1);
    // These names are in no page list, so they do not go through makeTile. The buttons still enter
    // m_buttons, which lets show_ and the popup placement find them by name.
    for (const char* n : {"btn_Kcgl", "btn_Djcx", "btn_Xsfx", "btn_Bqjl", "btn_Rjbz", "btn_Hbgl", "btn_Tcxt"}) {
        const QString name = QString::fromLatin1(n);
        const MenuItem* m = Item(name);
        auto* b = new QToolButton(host);
        b->setObjectName(name);
        b->setProperty("role", QStringLiteral("top"));
        b->setText(m->caption);
        b->setIcon(shell::TileIcon(m->icon, name == QLatin1String("btn_Tcxt") ? QColor(0xc8, 0x4b, 0x4b)
                                                                              : QColor(0x3d, 0x7e, 0xb5)));
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(64);
        connect(b, &QToolButton::clicked, this, [this, name] { ButtonClick(name); });
        m_buttons.insert(name, b);
        lay->addWidget(b);
    }
    lay->addSpacing(10);
    userChip = new QLabel(host);
    userChip->setObjectName(QStringLiteral("userChip"));
    userChip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lay->addWidget(userChip, 0, Qt::AlignVCenter);
}

QWidget* TF_MainForm::buildNavBar() {
    auto* nav = new QFrame;
    nav->setObjectName(QStringLiteral("navBar"));
    nav->setFixedWidth(156);
    auto* v = new QVBoxLayout(nav);
    v->setContentsMargins(10, 14, 10, 12);
    v->setSpacing(4);
    auto* group = new QButtonGroup(nav);
    group->setExclusive(true);
    // Sized before the loop because the buttons are stored by page number and not in the order in
    // which they are made.
    m_navButtons.resize(9);
    // This is the order on screen. Page 9 stands at the top and page 6 at the bottom, yet page 9
    // is stored at index 8 and page 6 at index 5, where menuClick looks for them.
    for (int page : {9, 1, 2, 3, 8, 4, 5, 7, 6}) {
        const PageDef& d = pageDef(page);
        auto* b = new QToolButton(nav);
        b->setObjectName(QStringLiteral("menu%1_btn").arg(page));
        b->setProperty("role", QStringLiteral("nav"));
        b->setText(QString::fromUtf8(d.nav));
        b->setIcon(shell::TileIcon(QString::fromLatin1(d.icon), d.color));
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(42);
        group->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, page] { menuClick(page); });
        m_navButtons[page - 1] = b;
        v->addWidget(b);
    }
    v->addStretch(1);
    homeUrl_Left = new QLabel(nav);
    homeUrl_Left->setObjectName(QStringLiteral("homeUrl_Left"));
    homeUrl_Left->setOpenExternalLinks(true);
    homeUrl_Left->setWordWrap(true);
    homeUrl_Left->setAlignment(Qt::AlignCenter);
    v->addWidget(homeUrl_Left);
    return nav;
}

// Makes a page button and registers it, but does not put it into a layout. buildPage adds the grid
// tiles itself, while relayoutFlow places the big flow tiles together with their arrows. A name
// without a table entry still gives a tile, labelled with the name, and a click on it does
// nothing.
QToolButton* TF_MainForm::makeTile(const QString& name, QWidget* parent, bool big) {
    const MenuItem* m = Item(name);
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("role", big ? QStringLiteral("flow") : QStringLiteral("tile"));
    b->setText(m ? m->caption : name);
    // Names beginning with img_ are the stock pictures. They get one fixed green on whatever page
    // they stand, while other tiles take the colour of their page.
    const bool store = name.startsWith(QLatin1String("img_"));
    const QColor c = store ? QColor(0x2c, 0x6e, 0x63) : pageColor(pageOf(name));
    b->setIcon(shell::TileIcon(m ? m->icon : QString(), c));
    b->setIconSize(big ? QSize(52, 52) : QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(big ? QSize(124, 112) : QSize(118, 96));
    if (m) b->setToolTip(m->caption);
    connect(b, &QToolButton::clicked, this, [this, name] { ButtonClick(name); });
    m_buttons.insert(name, b);
    return b;
}

// Uses the table entry without a test, so each name in a page's shortcut column must exist there.
// The skin shortcut has its own colour; the rest share one, whatever the page.
QToolButton* TF_MainForm::makeShortcut(const QString& name, QWidget* parent) {
    const MenuItem* m = Item(name);
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("role", QStringLiteral("shortcut"));
    b->setText(m->caption);
    b->setIcon(shell::TileIcon(m->icon, m->kind == Kind::Skin ? QColor(0x8e, 0x6b, 0xc4) : QColor(0x4f, 0x7c, 0xa8)));
    b->setIconSize(QSize(28, 28));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QToolButton::clicked, this, [this, name] { ButtonClick(name); });
    m_buttons.insert(name, b);
    return b;
}

QWidget* TF_MainForm::buildPage(int page) {
    const PageDef& d = pageDef(page);
    // Made without a parent. ensurePage inserts it into the stack, which then owns it.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(page));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // centre: header, flow, other buttons
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("pageScroll%1").arg(page));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("pageCentre"));
    auto* v = new QVBoxLayout(centre);
    v->setContentsMargins(28, 22, 28, 22);
    v->setSpacing(14);
    auto* title = new QLabel(QString::fromUtf8(d.title), centre);
    title->setObjectName(QStringLiteral("pageTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    tf.setBold(true);
    title->setFont(tf);
    auto* sub = new QLabel(QString::fromUtf8(d.subtitle), centre);
    sub->setObjectName(QStringLiteral("pageSubtitle"));
    v->addWidget(title);
    v->addWidget(sub);

    auto* flowCard = new QFrame(centre);
    flowCard->setObjectName(QStringLiteral("flowCard"));
    auto* fv = new QVBoxLayout(flowCard);
    fv->setContentsMargins(18, 14, 18, 16);
    fv->setSpacing(10);
    QStringList captions;
    for (int i = 0; i < d.flowCaptions.size(); ++i) {
        auto* cap = new QLabel(d.flowTexts.value(i), flowCard);
        cap->setObjectName(d.flowCaptions.at(i));
        cap->setProperty("role", QStringLiteral("flowCaption"));
        // Only the first caption starts visible. On pages 1, 2 and 8 menuClick then picks the one
        // that fits the settings; the other pages keep the first.
        cap->setVisible(i == 0);
        fv->addWidget(cap);
        captions << d.flowCaptions.at(i);
    }
    m_flowCaptions.insert(page, captions);
    if (!d.flow.isEmpty()) {
        // The flow wraps onto a second row where the window is too narrow
        // for all its steps, so no step is cut off on a small screen.
        auto* rowHost = new QWidget(flowCard);
        auto* row = new shell::FlowLayout(rowHost, 6, 8);
        row->setContentsMargins(0, 0, 0, 0);
        // The tiles only get their parent here. They are not yet in the row, since relayoutFlow at
        // the end of this method fills it and sets the arrows between them.
        for (const QString& n : d.flow) makeTile(n, rowHost, true);
        // Remembers the names and the row of this page, so relayoutFlow can rebuild the flow
        // later. Pages without a flow have no entry, and relayoutFlow returns at once for them.
        m_flowButtons.insert(page, d.flow);
        m_flowLayouts.insert(page, row);
        fv->addWidget(rowHost);
    }
    v->addWidget(flowCard);

    if (!d.grid.isEmpty()) {
        auto* gridTitle = new QLabel(QStringLiteral("常用功能"), centre);
        gridTitle->setObjectName(QStringLiteral("sectionTitle"));
        v->addWidget(gridTitle);
        auto* gridHost = new QWidget(centre);
        auto* flow = new shell::FlowLayout(gridHost, 12, 12);
        for (const QString& n : d.grid) flow->addWidget(makeTile(n, gridHost, false));
        v->addWidget(gridHost);
    }
    v->addStretch(1);
    scroll->setWidget(centre);
    h->addWidget(scroll, 1);

    // right column of shortcuts
    auto* right = new QFrame(panel);
    right->setObjectName(QStringLiteral("rightColumn"));
    right->setFixedWidth(196);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(12, 22, 12, 16);
    rv->setSpacing(6);
    auto* rt = new QLabel(QStringLiteral("快捷入口"), right);
    rt->setObjectName(QStringLiteral("sectionTitle"));
    rv->addWidget(rt);
    for (const QString& n : d.right) {
        QToolButton* b = makeShortcut(n, right);
        rv->addWidget(b);
        if (n == QLatin1String("btn_Menu6_Right1")) b->setVisible(false);  // account sets: kept out of the menu
    }
    rv->addStretch(1);
    h->addWidget(right);

    relayoutFlow(page);
    return panel;
}

// Empties the row of a page and fills it again with the visible steps, with an arrow between each
// two. It must run after the visibility of the buttons has changed, or arrows would point at steps
// that are gone.
void TF_MainForm::relayoutFlow(int page) {
    QLayout* row = m_flowLayouts.value(page);
    if (!row) return;
    // Deleting a layout item leaves its widget alive. The tiles are therefore kept for the second
    // loop, still owned by the row's host, while the old arrows are marked for deletion and made
    // afresh below.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            if (w->property("role").toString() == QLatin1String("flowArrow")) w->deleteLater();
        }
        delete item;
    }
    bool first = true;
    for (const QString& n : m_flowButtons.value(page)) {
        QToolButton* b = btn(n);
        // Asks isHidden and not isVisible, because a tile on a page that is not on screen is never
        // visible. Only a tile that was hidden itself is skipped, so the flow can be laid out
        // before its page appears.
        if (!b || b->isHidden()) continue;
        // The arrow goes in front of each step but the first. With btn_Menu1_Btn1, btn_Menu1_Btn6
        // and img_Menu1_Cangku showing, the row gets three tiles and two arrows.
        if (!first) {
            auto* arrow = new QLabel(b->parentWidget());
            arrow->setProperty("role", QStringLiteral("flowArrow"));
            arrow->setPixmap(arrowPixmap(QColor(0x8a, 0x9b, 0xab), devicePixelRatioF()));
            arrow->setAlignment(Qt::AlignCenter);
            // Gives the arrow the height of a tile, 112 for a flow tile, so that the centred
            // picture lines up with the middle of the steps.
            arrow->setFixedHeight(b->height());
            row->addWidget(arrow);
        }
        row->addWidget(b);
        first = false;
    }
}

// Looks among the buttons first and then for a label of that name, because the flow captions are
// labels and not in the button list. If neither exists nothing happens, which is the case for
// widgets of a page not built yet.
void TF_MainForm::show_(const QString& name, bool on) {
    if (QToolButton* b = btn(name)) b->setVisible(on);
    else if (QLabel* l = findChild<QLabel*>(name)) l->setVisible(on);
}

// ---------------------------------------------------------------- pages

void TF_MainForm::menuClick(int page) {
    // Numbers outside 1 to 9 are dropped here, and the code below indexes by page number without
    // further tests. The settings are read on each call, so a changed setting takes effect on a
    // page the next time it is opened.
    if (page < 1 || page > 9) return;
    ensurePage(page);
    auto on = [](const QString& s) { return IsTrue(s); };
    // Shows the named caption and hides the others of the page. A name that is not among them
    // would hide them all.
    auto showOnly = [this](int p, const QString& caption) {
        for (const QString& c : m_flowCaptions.value(p)) show_(c, c == caption);
    };
    // Pages 1 and 2 draw one of four flows, chosen by two settings: the
    // centre picture and which of the page's flow buttons stand on it.
    struct Flow {
        const char* center;
        QStringList buttons;
    };
    auto showFlow = [&](int p, const Flow (&flows)[4], bool first, bool second) {
        // The two settings form the index, the first worth 1 and the second 2. On page 1 with
        // cs_sprk on and cs_cs007 off it is 1, giving purchase and stock-in; with both on it is 3,
        // giving plan, purchase and stock-in. The rows of each table must keep this order.
        const Flow& chosen = flows[(first ? 1 : 0) + (second ? 2 : 0)];
        showOnly(p, QString::fromLatin1(chosen.center));
        // Collects the buttons of the four variants, so that those of the variant shown before are
        // hidden too. Buttons named in none of them, such as img_Menu1_Cangku, are left as they
        // are and stay in the flow.
        QStringList all;
        for (const Flow& f : flows)
            for (const QString& b : f.buttons)
                if (!all.contains(b)) all << b;
        for (const QString& b : all) show_(b, chosen.buttons.contains(b));
    };
    switch (page) {
        case 1: {
            // By stock-in orders (cs_sprk) and purchase plans (cs_cs007).
            static const Flow flows[4] = {
                {"img_Menu1_Center", {"btn_Menu1_Btn1"}},
                {"img_Menu1_Center1", {"btn_Menu1_Btn1", "btn_Menu1_Btn6"}},
                {"img_Menu1_Center1", {"btn_Menu1_Btn7", "btn_Menu1_Btn8"}},
                {"img_Menu1_Center2", {"btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA"}},
            };
            // Btn1, Btn7 and Btn9 open the same purchase form but stand at different places in the
            // page's flow list. Choosing among them puts the purchase step after the plan button
            // without reordering the list.
            showFlow(1, flows, on(cs_sprk), on(cs_cs007));
            show_(QStringLiteral("btn_Menu1_Plan"), on(cs_cs007));
            break;
        }
        case 2: {
            // By stock-out orders (cs_spck) and sales orders (cs_cs008).
            static const Flow flows[4] = {
                {"img_Menu2_Center", {"btn_Menu2_Btn1"}},
                {"img_Menu2_Center1", {"btn_Menu2_Btn1", "btn_Menu2_Btn3"}},
                {"img_Menu2_Center1", {"btn_Menu2_Btn8", "btn_Menu2_BtnB"}},
                {"img_Menu2_Center2", {"btn_Menu2_BtnB"}},
            };
            showFlow(2, flows, on(cs_spck), on(cs_cs008));
            // The two tiles take turns: waybill printing is shown when the setting is on, the
            // stock query when it is off.
            const bool waybill = on(cs_kddy);
            show_(QStringLiteral("btn_Menu2_Btn2"), waybill);
            show_(QStringLiteral("btn_Menu2_Btn7"), !waybill);
            break;
        }
        case 4: {
            const bool wx = on(cs_wxzf);
            // One of the two tiles is shown in each case, so the grid keeps the same number of
            // tiles with the setting on or off.
            show_(QStringLiteral("btn_Menu4_BtnC"), wx);
            show_(QStringLiteral("btn_Menu4_Btn5"), !wx);
            break;
        }
        case 8: {
            // One setting switches both invoice buttons and the caption that mentions invoices, so
            // the text of the page matches what can be opened.
            const bool kp = on(cs_kp);
            show_(QStringLiteral("img_Menu8_Center"), kp);
            show_(QStringLiteral("btn_Menu8_Btn7"), kp);
            show_(QStringLiteral("btn_Menu8_Btn8"), kp);
            show_(QStringLiteral("img_Menu8_Center2"), !kp);
            break;
        }
        default: break;
    }
    // Placed after the switch because it draws arrows only between the buttons left visible there.
    relayoutFlow(page);
    m_page = page;
    pages->setCurrentIndex(page - 1);
    // Needed for calls that do not come from a click, such as those in FormActivate. The button
    // group then releases the button that was checked before.
    if (QToolButton* nb = m_navButtons.value(page - 1)) nb->setChecked(true);
}

// ---------------------------------------------------------------- dispatch

void TF_MainForm::dispMsg(const QString& what) { forms::ShowFormRefusal(what); }

// Runs a dialog and then refreshes the window whatever the result, because the dialog may have
// changed settings that the pages, the captions or the timers use.
int TF_MainForm::showModalAndActivate(QDialog* dlg) {
    const int rc = ui::showModal(dlg);
    FormActivate();
    return rc;
}

void TF_MainForm::openSkin() { showModalAndActivate(ui::ensureForm(F_Skin)); }

// The one entry point for the top bar, the tiles, the shortcuts and the popup. Special kinds are
// done first and return; forms go on to the permission check, then the parameter and then the
// opening. An unknown name is ignored.
void TF_MainForm::ButtonClick(const QString& name) {
    const MenuItem* m = Item(name);
    if (!m) return;
    switch (m->kind) {
        case Kind::Skin: openSkin(); return;
        case Kind::Switch: btn_HbglClick(); return;
        // Goes through closeEvent, so the operator is still asked before the program ends.
        case Kind::Exit: close(); return;
        case Kind::PosPopup: {
            QToolButton* b = btn(name);
            // Opens below the lower left corner of the button, or at the mouse pointer if there is
            // no such button.
            PopupMenu_Pos->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
            return;
        }
        case Kind::Form: break;
    }
    if (!m->module.isEmpty()) {
        bool allowed = false;
        // One right is enough, so the search stops at the first that is held.
        for (int pos : m->rights)
            if (HasPermission(m->module, pos)) {
                allowed = true;
                break;
            }
        if (!allowed) {
            dispMsg(m->refusal);
            return;
        }
    }
    // Must be set before the form opens. FormActivate clears it once the form is done, so the next
    // form does not inherit the value.
    if (m->setParamB) FormParamB = QStringLiteral("0");
    // The table entry outlives the dialog, so the function may hold on to the pointer. It replaces
    // the window title only where the entry has one of its own, as with TF_Kccx, which appears
    // under different titles.
    const int rc = forms::OpenForm(m->form, m->caption, [m](QDialog* d) {
        if (!m->setCaption.isEmpty()) d->setWindowTitle(m->setCaption);
    });
    // A negative result leaves the window as it was; the refresh and the return to page 9 happen
    // only for 0 and above.
    if (rc >= 0) FormActivate();
}

// ---------------------------------------------------------------- life cycle

bool TF_MainForm::StartupLogin() {
    // The dialog lives only for this call, unlike the one behind F_Login that the operator switch
    // uses. Both conditions must hold: the dialog was accepted and its flag is "1".
    TF_Login login(nullptr);
    const int rc = ui::showModal(&login);
    return rc == QDialog::Accepted && !login.endsProgram();
}

// Returns false without showing the window if the login is not completed, and leaves it to the
// caller to end the program. Pass true when the operator has already been admitted, and the login
// is skipped.
bool TF_MainForm::StartSession(bool loggedIn) {
    if (!FormShow(loggedIn)) return false;
    // This size is the one the window goes back to when the user leaves the maximised state.
    // showMaximized then triggers showEvent, which builds the first page before FormActivate runs.
    if (QScreen* sc = screen()) setGeometry(sc->availableGeometry());
    showMaximized();
    FormActivate();
    return true;
}

bool TF_MainForm::FormShow(bool loggedIn) {
    if (!m_shown) {
        show_(QStringLiteral("img_Menu1_Center"), true);
        show_(QStringLiteral("btn_Menu1_Btn6"), false);
    }
    EnsureBrandConstants();
    setWindowTitle(BrandWord + TF_Loading::productTitle() + QStringLiteral(" ") + VersionLabel);
    homeUrl->setText(linkHtml(HomePage, HomePage));
    homeUrl_Left->setText(linkHtml(HomePage, QStringLiteral("访问主页")));

    // A leftover "hb" would make the start-up login behave as an operator switch, where Cancel
    // also sets the flag to "1".
    if (CallerTag == QLatin1String("hb")) CallerTag.clear();
    // The stored skin before the login, which applies the operator's own.
    if (!loggedIn) {
        ui::guarded([] { TF_Skin::ChangeSkin(TF_Skin::FirstStoredSkin()); });
        if (!StartupLogin()) return false;
    }

    setStatusPanes();
    // The handler can run only when control is back in an event loop, so StartSession gets to show
    // the window before any reminder comes up.
    Timer1->start(200);
    m_shown = true;
    return true;
}

// Copies the operator and account set into the panes and the chip. The texts do not follow the
// globals by themselves, so this must be called after each login or change of operator.
void TF_MainForm::setStatusPanes() {
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + CurrentOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + AccountSetTitle);
    userChip->setText(CurrentOperatorName);
    userChip->setToolTip(QStringLiteral("当前操作员"));
}

void TF_MainForm::refreshCaption(const QString& shortName) {
    setWindowTitle(BrandWord + TF_Loading::productTitle() + QStringLiteral(" [") + shortName + QStringLiteral("] ") +
                   VersionLabel);
    // With an empty short name the label drops the dot as well, so it does not end in a separator.
    titleLabel->setText(shortName.isEmpty() ? BrandWord + TF_Loading::productTitle()
                                            : BrandWord + TF_Loading::productTitle() + QStringLiteral(" · ") + shortName);
}

void TF_MainForm::tickClock() {
    static const QString weekdays[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                       QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                       QStringLiteral("日")};
    const QDateTime now = os::Clock::now();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one: Wednesday is 3 and
    // takes index 2, the third character.
    RzClockStatus1->setText(os::dateText(now.date()) + QStringLiteral(" 星期") + weekdays[now.date().dayOfWeek() - 1] +
                            QStringLiteral(" ") + now.time().toString(QStringLiteral("HH:mm:ss")));
}

// Runs at the start of the session and after dialogs, so each step has to bear being repeated: the
// backup countdown goes on and a waiting mail timer is not started again. It ends on page 9,
// whichever page was open before.
void TF_MainForm::FormActivate() {
    menuClick(1);
    setBtnPosition();
    // Comes before the steps that depend on the settings, such as the automatic backup below.
    LoadSystemSettings();
    homeUrl->setText(linkHtml(HomePage, HomePage));
    homeUrl_Left->setText(linkHtml(HomePage, QStringLiteral("访问主页")));
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + HomePage + QStringLiteral("  用心服务每一家药店"));
    // Drops what the last form was given or left behind, so the next one starts without it.
    FormParamB.clear();
    ReturnSourceDocNo.clear();
    shell::RunDailyStockTotals(os::Clock::today().toString(QStringLiteral("yyyy-MM")));
    refreshCaption(ExecScalar(QStringLiteral("select c_jc from jxc_company ")));
    // Called on each activation with the current interval. ApplyBackupTimer sees that nothing has
    // changed and lets the countdown run on; otherwise an operator who opens forms often would
    // keep putting the backup off.
    if (back_auto == QLatin1String("1")) ApplyBackupTimer(true, back_sj);
    menuClick(9);
    // Waits 120000 ms, which is two minutes. Without the isActive test each closed dialog would
    // start the wait afresh. Once the timer has fired, a later activation starts it again if the
    // report is still marked as due.
    if (MailReportDue == QLatin1String("1") && !Timeremail->isActive()) Timeremail->start(120000);
    setStatusPanes();
}

void TF_MainForm::ApplyBackupTimer(bool on, int hours) {
    if (!on) {
        TimerBackUp->stop();
        m_backupOn = false;
        // No real interval gives -1 unless hours is negative, so the next switch-on is treated as
        // new.
        m_backupMs = -1;
        return;
    }
    // Calculated in 64 bits because hours turn into large numbers: 2 hours are 7200000 ms, but 597
    // hours are 2149200000 and no longer fit into a 32-bit int.
    const qint64 ms = qint64(hours) * 3600000;
    if (m_backupOn && ms == m_backupMs) return;  // the countdown goes on
    m_backupOn = true;
    m_backupMs = ms;
    if (ms <= 0) {
        // A QTimer started with 0 would fire on each pass of the event loop and back up without
        // end.
        TimerBackUp->stop();  // an interval of 0 never fires
        return;
    }
    // The timer takes an int, so intervals of 597 hours and more are cut to the largest one, a
    // little over 596 hours.
    TimerBackUp->start(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
}

void TF_MainForm::Timer1Timer() {
    Timer1->stop();
    // The form comes up only if a row has t_mryt set to '1' and the form is registered. It is
    // opened directly and not through ButtonClick, so no right is checked and the window is not
    // refreshed afterwards. The reminders follow in either case.
    if (!ExecScalar(QStringLiteral("select t_mryt from jxc_txdisp where t_mryt='1' limit 1")).isEmpty() &&
        forms::IsFormRegistered(QStringLiteral("TF_Mryt")))
        forms::OpenForm(QStringLiteral("TF_Mryt"));
    if (auto& h = shell::mainFormHooks().startupReminders) h();
}

void TF_MainForm::TimerBackUpTimer() { backupDatabase(); }

void TF_MainForm::TimeremailTimer() {
    Timeremail->stop();
    if (auto& h = shell::mainFormHooks().sendMailReport) h();
}

void TF_MainForm::backupDatabase() {
    // Serves both the timer and the exit. The work itself is in the hook; as with the other hooks
    // here, nothing happens if none is set.
    if (auto& h = shell::mainFormHooks().backupDatabase) h();
}

void TF_MainForm::deleteBackupFiles() {
    if (auto& h = shell::mainFormHooks().deleteBackupFiles) h();
}

// Decides whether the program may end, and does the last work if so. The order is question, log
// entry, backup. False means the operator chose to stay, and then nothing has been written.
bool TF_MainForm::FormClose() {
    if (m_exitConfirmed) return true;
    if (ui::MessageBox(QStringLiteral("是否要退出系统？"), ui::kTitleRemind, ui::MB_YESNO | ui::MB_ICONINFORMATION) != ui::IDYES)
        return false;
    try {
        WriteLog(QStringLiteral("退出系统"));
    } catch (const std::exception&) {
        // a broken database must not keep the program open
    }
    // Follows the log entry, so a backup taken here comes after the exit has been recorded. It
    // runs only if the setting back_exit is "1".
    if (back_exit == QLatin1String("1")) ui::guarded([this] { backupDatabase(); });
    // From now on a further close event passes at the top, without a second question, log entry or
    // backup.
    m_exitConfirmed = true;
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* e) {
    if (FormClose()) {
        e->accept();
        // Accepting the event only closes this window; quit ends the event loop even if other
        // windows are still open.
        QCoreApplication::quit();
    } else {
        e->ignore();
    }
}

void TF_MainForm::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_F2:
            // Afterwards the window is refreshed like after any other dialog, so F2 also brings it
            // back to page 9.
            showModalAndActivate(ui::ensureForm(F_Xtsd));
            break;
        case Qt::Key_F1:
            ui::OpenUrl(QUrl::fromLocalFile(os::programPath(QStringLiteral("readme.htm"))));
            break;
        // Same way out as the exit button, with the question before the program ends.
        case Qt::Key_Escape: close(); break;
        default: break;
    }
}

bool TF_MainForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == RzStatusPane_Help && e->type() == QEvent::MouseButtonRelease) {
        RzStatusPane_HelpClick();
        // The release is used up here and does not reach the label, so one click cannot open the
        // page a second time through a link. Other events and other widgets go to the base class.
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TF_MainForm::RzStatusPane_HelpClick() { ui::OpenUrl(QUrl(HomePage)); }

void TF_MainForm::btn_HbglClick() {
    // Puts the login dialog into its switch mode, so it must be set before the dialog is shown. It
    // is cleared right after, because later code must not take the next login for a switch.
    CallerTag = QStringLiteral("hb");
    // The result is not looked at: after Cancel the same refresh runs, with the operator data as
    // the dialog left it.
    ui::showModal(ui::ensureForm(F_Login));
    CallerTag.clear();
    setStatusPanes();
    FormActivate();  // loads the settings again for the operator now logged in
}

#include "moc_mainform.cpp"
