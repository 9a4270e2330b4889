/*
 * Runs the dialog that opens stock for one goods class, or for all goods, in one warehouse. Run
 * fills the shared window through prepare, which looks up the goods item's class and shelf life,
 * and then shows it modally. On OK the fields are gathered into one request for the stock service,
 * and the window closes only when that succeeds. The count of opened goods kept on the window
 * decides what Run returns.
 */
#include "stock/qcjz_pl.h"
#include "stock/qcjz_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/stock/openingstock.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_Qcjz_Pl* F_Qcjz_Pl = nullptr;

namespace {
// The values are the row numbers of comFw, so they must follow the order in which its two texts
// are added.
enum Scope { CurrentClass, AllGoods };
}

TF_Qcjz_Pl::TF_Qcjz_Pl(QWidget* parent)
    : forms::ToolDialogBase(parent, QStringLiteral("TF_Qcjz_Pl"), QStringLiteral("批量建账"),
                            QStringLiteral("批量建账"),
                            QStringLiteral("成本价=预设进价\n批量建账时间较长，请耐心等待！\n"
                                           "说明：成本价格在计算毛利时会用到，建议您正确填写！"),
                            QSize(460, 420)) {
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    addField(QStringLiteral("当前类别："), lbName);
    comFw = new QComboBox(this);
    comFw->setObjectName(QStringLiteral("comFw"));
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    addField(QStringLiteral("建账范围："), comFw);
    ckname = new QLabel(this);
    ckname->setObjectName(QStringLiteral("ckname"));
    addField(QStringLiteral("存入仓库："), ckname);
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), 2, 999999999);
    addField(QStringLiteral("期初数量："), tsl);
    batch.addTo(fieldsLayout(), this, 32);
    btnExit->setText(QStringLiteral("取消(Esc)"));
    // The lambda reads m_shelfLife each time it is called, so this single hookup also serves goods
    // that prepare loads later.
    batch.expiryFollowsProduction(this, [this] { return m_shelfLife; });
}

void TF_Qcjz_Pl::prepare(const QString& goods, const QString& warehouse) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select coalesce(g.gc_sn,'') gc_sn, c.gc_name, coalesce(g.g_bzq,0) g_bzq from jxc_goods g "
                       "left join jxc_goodsclass c on c.gc_sn=g.gc_sn where g.g_sn=? limit 1"),
        {goods});
    const bool found = !rs.rows.isEmpty();
    // A goods code without a row gives empty texts: no class, a blank class name and, through
    // toInt, shelf life 0.
    auto text = [&](const char* f) {
        return found ? db::valueText(rs.rows.first().value(rs.fieldIndex(QString::fromLatin1(f)))) : QString();
    };
    m_class = text("gc_sn");
    m_shelfLife = text("g_bzq").toInt();
    m_warehouse = warehouse;
    // The window is reused, so without this reset a cancelled run would report the previous run's
    // count.
    m_opened = 0;
    lbName->setText(text("gc_name"));
    ckname->setText(ExecScalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {warehouse}));
    ApplyQtyFormatToEdit(tsl);
    tsl->setValue(1);
    batch.setExpiryFormat(forms::BatchFields::settingWithDay());
    const QDate today = os::Clock::today();
    batch.setProduction(today, 0);
    // Comes after setProduction so that this date is the last one written. From 2024-02-29 it
    // gives 2026-02-28, because addMonths falls back to the month's last day.
    batch.tyxq->setDate(today.addMonths(24));  // two years on, whatever the shelf life
    tsl->setFocus();
}

bool TF_Qcjz_Pl::Run(const QString& goods, const QString& warehouse) {
    TF_Qcjz_Pl* d = ui::ensureForm(F_Qcjz_Pl);
    d->prepare(goods, warehouse);
    ui::showModal(d);
    return d->m_opened > 0;
}

void TF_Qcjz_Pl::btnOKClick() {
    stock::ClassOpening c;
    c.warehouse = m_warehouse;
    // For all goods classCode is left unset, which is also the way to open stock from a goods item
    // that has no class.
    if (comFw->currentIndex() == CurrentClass) {
        if (m_class.isEmpty()) {
            ui::Info(QStringLiteral("当前商品没有类别，请选择“全部商品”！"));
            return;
        }
        c.classCode = m_class;
    }
    c.qty = tsl->value();
    c.prodDate = batch.productionText();
    c.batchNo = batch.tph->text();
    c.expiry = batch.expiryText();
    if (!forms::UnusualQuantityConfirmed(c.qty, QStringLiteral("期初数量"))) {
        tsl->setFocus();
        return;
    }
    const stock::ClassOpeningResult r = stock::OpenClassStock(c);
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        return;
    }
    m_opened = r.opened;
    accept();
}

#include "moc_qcjz_pl.cpp"
