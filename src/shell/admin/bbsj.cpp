/*
 * Shows a scrollable grid of buttons and opens the report template behind the pressed one in the
 * designer. The table in entries() drives it all: the constructor makes the buttons in table
 * order, and one index then serves both the table and the buttons vector. A single report object
 * is used for every template, so openTemplate loads the file, replaces the datasets and only then
 * starts the designer.
 */
#include "shell/admin/bbsj.h"

#include "data/datamodule.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "forms/formregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TF_Bbsj* F_Bbsj = nullptr;
REGISTER_FORM(TF_Bbsj, F_Bbsj);

// The table is a function-local static, built on the first call and unchanged afterwards, so
// indexes captured by the buttons stay valid. Captions are decoded as UTF-8 and file names as
// Latin-1, so a file name must stay within Latin-1.
const QVector<TF_Bbsj::Entry>& TF_Bbsj::entries() {
    static const QVector<Entry> list{
        {"采购进货单", "cgjh.fr3", true},
        {"采购进货单(无进价)", "cgjh2.fr3", true},
        {"采购退货单", "cgth.fr3", true},
        {"采购退货单(无进价)", "cgth2.fr3", true},
        {"采购订单", "cgd.fr3", true},
        {"采购订单(无进价)", "cgd2.fr3", true},
        {"采购计划单", "cgplan.fr3", true},
        {"销售单", "spxs.fr3", true},
        {"销售单(含零售价)", "spxs2.fr3", true},
        {"销售单(商品合并)", "spxs3.fr3", true},
        {"销售单(不含售价)", "spxs4.fr3", true},
        {"销售退货单", "xsth.fr3", true},
        {"销售退货单(含零售价)", "xsth2.fr3", true},
        {"销售退货单(不含售价)", "xsth4.fr3", true},
        {"销售订单", "xsd.fr3", true},
        {"销售订单(不含售价)", "xsd2.fr3", true},
        {"库存调拨单", "kcdbd.fr3", true},
        {"库存调拨单(预设售价)", "kcdbd2.fr3", true},
        {"库存盘点单", "kcpdd.fr3", true},
        {"商品拆分单", "cfd.fr3", true},
        {"商品拆分单(无进价)", "cfd2.fr3", true},
        {"商品捆绑单", "kbd.fr3", true},
        {"商品捆绑单(无进价)", "kbd2.fr3", true},
        {"商品报损报溢单", "bsby.fr3", true},
        {"商品报损报溢单(无进价)", "bsby2.fr3", true},
        {"商品入库单", "cgrk.fr3", true},
        {"商品出库单", "spck.fr3", true},
        {"库存查询表", "kccx.fr3", true},
        {"商品标价签", "goodsprice.fr3", true},
        {"客户借货单", "khjh.fr3", true},
        {"客户借货单据表", "khjhdjb.fr3", true},
        {"客户借货明细表", "khjhmxb.fr3", true},
        {"应收款明细表", "yskmxb.fr3", true},
        {"应付款明细表", "yfkmxb.fr3", true},
        {"客户对帐单", "khdzd.fr3", true},
        {"客户对帐明细表", "khdzmxb.fr3", true},
        {"供货商对帐单", "ghsdzd.fr3", true},
        {"进货发票明细表", "fpcgmxb.fr3", true},
        {"销售发票明细表", "fpxsmxb.fr3", true},
        {"进退货明细表", "jthmxb.fr3", true},
        {"销售退货明细表", "xsthmxb.fr3", true},
        {"供货商付款单", "ysyffkd.fr3", true},
        {"客户收款单", "ysyfskd.fr3", true},
        {"欠款单", "ysyfyfk.fr3", true},
        {"客户欠款单", "ysyfysk.fr3", true},
        {"供货商付款单", "ghsfukuan.fr3", false},
        {"客户付款单", "khsk.fr3", false},
        {"费用、收入单", "fyd.fr3", true},
        {"现金银行出入款单", "xjyhd.fr3", true},
        {"会员充值单", "hyxf.fr3", true},
        {"POS小票", "posxp.fr3", true},
        {"POS小票(58)", "posxp58.fr3", true},
        {"POS交班小票", "jbxp.fr3", true},
        {"POS交班小票(58)", "jbxp58.fr3", true},
        {"POS收银员明细", "possyymx.fr3", true},
        {"POS收银员明细58)", "possyymx58.fr3", true},
        {"POS销售退货单", "posxsd.fr3", true},
        {"药品验收记录", "gspysjl.fr3", true},
        {"药方管理记录", "gspyfgljl.fr3", true},
        {"处方药销售记录", "gspcfxsjl.fr3", true},
        {"员工花名册", "gspyghmc.fr3", true},
        {"员工培训计划", "gspygpxjh.fr3", true},
        {"员工培训记录", "gspygpxjl.fr3", true},
        {"门诊挂号单", "mzghd.fr3", true},
        {"门诊挂号退款单", "mzghtkd.fr3", true},
        {"门诊处方单", "mzcfd.fr3", true},
        {"门诊病历单", "mzbld.fr3", true},
        {"门诊收费单", "mzsfd.fr3", true},
        {"门诊收费退款单", "mzsftkd.fr3", true},
        {"门诊销售单", "mzxsd.fr3", true},
        {"门诊患者充值单", "mzczd.fr3", true},
    };
    return list;
}

TF_Bbsj::TF_Bbsj(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));
    resize(860, 620);
    frxReport1 = new report::Report(this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请选择需要设计的报表（设计完成后保存即可生效）："), this));
    auto* scroll = new QScrollArea(this);
    // Lets the panel follow the width of the scroll area, so the four columns stretch with the
    // dialog.
    scroll->setWidgetResizable(true);
    // Created without a parent because scroll->setWidget takes ownership of it.
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    const int columns = 4;
    int shownCount = 0;
    const auto& list = entries();
    for (int i = 0; i < list.size(); ++i) {
        auto* b = new QPushButton(QString::fromUtf8(list[i].caption), panel);
        // The object name uses the file name up to its first dot: "cgjh.fr3" gives "btn_cgjh".
        b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(list[i].file).section(QLatin1Char('.'), 0, 0));
        b->setMinimumHeight(34);
        // Keeps Enter in the dialog from pressing a template button that happens to have the focus
        // or come first.
        b->setAutoDefault(false);
        b->setToolTip(QStringLiteral("report/") + QString::fromLatin1(list[i].file));
        // i is captured by value, so each button keeps its own index. A reference would dangle
        // once the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, i] { openTemplate(i); });
        // Must come before the test of shown. Hidden entries need their place in the vector too,
        // or every later button would be off by one against entries().
        buttons.append(b);
        if (!list[i].shown) {
            b->setVisible(false);
            continue;
        }
        // The cell follows the count of shown buttons and not i, so a hidden entry leaves no gap.
        // With shownCount 5 the button goes to row 1, column 1.
        grid->addWidget(b, shownCount / columns, shownCount % columns);
        ++shownCount;
    }
    scroll->setWidget(panel);
    v->addWidget(scroll, 1);
    auto* h = new QHBoxLayout;
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    h->addStretch();
    h->addWidget(btnExit);
    v->addLayout(h);
}

// Ignores case in the file name and gives null when the table has no such file. For an entry that
// is not shown it returns the hidden button.
QPushButton* TF_Bbsj::buttonFor(const QString& file) const {
    const auto& list = entries();
    for (int i = 0; i < list.size(); ++i)
        if (file.compare(QLatin1String(list[i].file), Qt::CaseInsensitive) == 0) return buttons[i];
    return nullptr;
}

void TF_Bbsj::openTemplate(int index) {
    const auto& list = entries();
    // An index outside the table is ignored silently.
    if (index < 0 || index >= list.size()) return;
    const QString caption = QString::fromUtf8(list[index].caption);
    const QString path = os::programPath(QStringLiteral("report/") + QString::fromLatin1(list[index].file));
    try {
        frxReport1->loadOrNew(path, caption);
    } catch (const db::Error& e) {
        // A damaged file: say so and design a new template that saving puts in its place.
        ui::Warn(e.message() + QStringLiteral("\n\n将打开一个新的空白报表，保存后替换原文件。"));
        frxReport1->setTemplate(report::Template::blank(caption));
        frxReport1->setFileName(path);
    }
    // The report object still holds the datasets of the template opened before, so they are
    // cleared before the new one is attached.
    frxReport1->clearDatasets();
    // Without a data module the designer still opens, only without this dataset.
    if (F_DataModule) frxReport1->setDataset(QStringLiteral("frxDBDataset1"), F_DataModule->Q_GoodsPrin());
    frxReport1->design(this);
}

#include "moc_bbsj.cpp"
