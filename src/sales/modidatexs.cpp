#include "sales/modidatexs.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/purchaseline.h"
#include "services/posting/stockledger.h"

#include <QLineEdit>

TF_ModiDateXs* F_ModiDateXs = nullptr;
REGISTER_FORM(TF_ModiDateXs, F_ModiDateXs);

namespace {
bool isReturn(const QString& code) { return code == QLatin1String("XT"); }
}  // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : documents::HeaderChangeDialog(parent, QStringLiteral("TF_ModiDateXs")) {}

void TF_ModiDateXs::activated() {
    // A return's invoice amount is stored negated: shown as written on it.
    if (!isReturn(kind().code)) return;
    double v = 0;
    if (ParseLineNumber(tfpje->text(), &v) && v != 0) tfpje->setText(db::valueText(-v));
}

HeaderValues TF_ModiDateXs::extraValues() const {
    HeaderValues v = documents::HeaderChangeDialog::extraValues();
    if (isReturn(kind().code))
        for (auto& [column, value] : v)
            if (column == QLatin1String("th_fpje")) value = -value.toDouble();
    return v;
}

bool TF_ModiDateXs::checkChange(const QString& warehouse) {
    // Also when the warehouse stays: a goods without a stock row there
    // cannot leave from it (a sale) or come back into it (a return: every
    // line counts).
    const QString lines = isReturn(kind().code)
                              ? QStringLiteral("select l.g_sn from jxc_xsthsp l where l.gl_djh=? ")
                              : QStringLiteral("select l.g_sn from jxc_lsxssp l where l.gl_djh=? "
                                               "and coalesce(l.g_sn,'')<>'00000000' ");
    const db::ResultSet missing = MainDb()->select(
        lines + QStringLiteral("and not exists (select 1 from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) "
                               "order by l.id limit 1"),
        {target().number, warehouse});
    if (!missing.rows.isEmpty()) {
        ui::Info(QStringLiteral("当前仓库中不存在商品：“") + db::valueText(missing.rows[0][0]) +
                 QStringLiteral("”，不能更换仓库！"));
        return false;
    }
    if (isReturn(kind().code)) return true;  // goods coming back need no stock
    const QString shortage = CheckBatchStock(target().number, warehouse, QStringLiteral("XS"));
    if (shortage.isEmpty()) return true;
    if (cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False")) return ui::Ask(shortage);
    ui::Info(shortage);
    return false;
}

#include "moc_modidatexs.cpp"
