#include "purchasing/cgrk_add.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/purchasekinds.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/purchasing/goodsreceipt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TF_Cgrk_Add* F_Cgrk_Add = nullptr;
REGISTER_FORM(TF_Cgrk_Add, F_Cgrk_Add);

using documents::Column;
using documents::Format;
using documents::Shown;
using S = ui::Summary;

namespace {

documents::PickerFamily family() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(商品入库)");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("g_jc")};
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.pickedMenu = false;
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.searchCaption = QStringLiteral("输入商品编号或名称查询：");
    f.listColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 64, Format::Qty},
        {QStringLiteral("jh_rksl"), QStringLiteral("入库数量"), 64, Format::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 110},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110},
    };
    f.pickedColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, {}, S::Sum},
        {QStringLiteral("t_ph"), QStringLiteral("批号"), 70},
        {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70},
    };
    return f;
}

QString today() { return os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TF_Cgrk_Add::TF_Cgrk_Add(QWidget* parent)
    : documents::GoodsPicker(parent, GoodsReceiptKind(), family(), QStringLiteral("TF_Cgrk_Add")) {
    btnZdrk = forms::MakeButton(this, QStringLiteral("btnZdrk"), QStringLiteral("整单入库"));
    buttonRow()->insertWidget(3, btnZdrk);
    connect(btnZdrk, &QPushButton::clicked, this, &TF_Cgrk_Add::btnZdrkClick);
}

QString TF_Cgrk_Add::listStatement(bool byClass, const QString& classCode, QVariantList& p) const {
    // Open lines of audited purchase receipts into this warehouse from this supplier.
    QString sql = QStringLiteral(
        "select l.id, l.id2, l.j_sn, l.g_sn, l.dw_name, l.g_sptm, l.t_ph, l.t_scrq, l.t_yxq, l.jh_sl, l.jh_rksl, "
        "l.jh_qxsl, g.g_name, g.g_jm, g.gg_name, g.g_sccs, g.g_jc, g.color_name from jxc_jhsp l "
        "join jxc_jhd h on h.j_sn=l.j_sn join jxc_goods g on g.g_sn=l.g_sn where coalesce(g.g_jy,0)=0 "
        "and l.g_sn<>'00000000' and h.j_status=1 and h.ck_sn=? and h.ghs_sn=? and ");
    sql += OpenReceiptQtySql() + QStringLiteral(">0");
    p << target().warehouse << target().party;
    if (byClass) {
        sql += QStringLiteral(" and g.gc_sn=?");
        p << classCode;
    }
    return sql + QStringLiteral(" order by l.j_sn, l.g_sn, l.id");
}

QString TF_Cgrk_Add::pickedStatement(QVariantList& p) const {
    p << OwnParams();
    return QStringLiteral("select t.*, g.g_name, g.gg_name, g.color_name from jxc_tempspxf2 t left join jxc_goods g "
                          "on g.g_sn=t.g_sn where t.a_name=? and coalesce(t.a_inst,'') in ('',?) order by t.id");
}

qint64 TF_Cgrk_Add::lineToAdd() {
    if (!moveToFocusedRow()) return 0;
    const qint64 id2 = activeQuery()->field(QStringLiteral("id2")).asInteger();
    const documents::DocTarget& t = pickTarget();
    if (ReceiptLineAlreadyPicked(id2, t.number, t.store == LineStore::Pending ? t.headerId : 0)) {
        ui::Info(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return 0;
    }
    return id2;
}

void TF_Cgrk_Add::btnSeleClick() {
    const qint64 id2 = lineToAdd();
    if (id2 == 0) return;
    ui::ensureForm(F_Cgrk_Sele)->edit(pickTarget(), documents::LineEditMode::AddStaged, id2, {});
    openPicked();
    tSearch->setFocus();
}

void TF_Cgrk_Add::quickAdd() {
    const qint64 id2 = lineToAdd();
    if (id2 == 0) return;
    const Outcome o = StageReceiptLine(id2, ReadReceiptLine(id2).open(), today());
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

bool TF_Cgrk_Add::copyPicked(documents::DocTarget& t) {
    const Outcome o = t.store == LineStore::Pending ? CopyStagedReceiptLines(nullptr, {}, t.headerId)
                                                    : CopyStagedReceiptLines(&t.number, t.date);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

void TF_Cgrk_Add::pickedReopened() {
    const documents::DocTarget& t = pickTarget();
    const bool emptyPicked = !picked()->active() || picked()->isEmpty();
    const bool emptyEntry =
        t.store == LineStore::Entry &&
        MainDb()
            ->select(QStringLiteral("select 1 from jxc_rksp where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) limit 1"),
                     {t.number, CurrentOperatorName, ProgramKey()})
            .rows.isEmpty();
    btnZdrk->setVisible(emptyPicked && emptyEntry);
}

void TF_Cgrk_Add::btnZdrkClick() {
    if (btnZdrk->isHidden() || !moveToFocusedRow()) return;
    const QString receipt = activeQuery()->field(QStringLiteral("j_sn")).asString();
    documents::DocTarget& t = pickTarget();
    const Outcome o = ReceiveWholeReceipt(receipt, &t.number, t.date);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    markCopied();
    accept();
}
