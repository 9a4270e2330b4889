/*
 * Adds to the kit's header change dialog the tests a purchase return must pass before it moves to
 * another warehouse; a document of another kind passes untested. It first looks for goods the new
 * warehouse has no record of, then asks the batch check for a shortage, and the first failure ends
 * the change.
 */
#include "purchasing/modidatejh.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/posting/stockledger.h"

TF_ModiDateJh* F_ModiDateJh = nullptr;
REGISTER_FORM(TF_ModiDateJh, F_ModiDateJh);

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : documents::HeaderChangeDialog(parent, QStringLiteral("TF_ModiDateJh")) {}

bool TF_ModiDateJh::checkChange(const QString& warehouse) {
    if (kind().code != QLatin1String("CT")) return true;
    // A return leaves from a warehouse that holds its goods.
    const db::ResultSet missing = MainDb()->select(
        QStringLiteral("select l.g_sn from jxc_thsp l where l.gl_djh=? and not exists (select 1 from jxc_kcsp k "
                       "where k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1"),
        {target().number, warehouse});
    // The query asks only whether a stock row exists, not its quantity, so goods recorded at zero
    // get past this test and are left to the batch check.
    if (!missing.rows.isEmpty()) {
        ui::Info(QStringLiteral("当前仓库中不存在商品：“") + db::valueText(missing.rows[0][0]) +
                 QStringLiteral("”，不能更换仓库！"));
        return false;
    }
    // An empty text means no shortage. With cs_kc on, the user's answer decides; with it off, the
    // text is shown and the change refused.
    const QString shortage = CheckBatchStock(target().number, warehouse, QStringLiteral("CT"));
    if (shortage.isEmpty()) return true;
    if (IsTrue(cs_kc)) return ui::Ask(shortage);
    ui::Info(shortage);
    return false;
}

#include "moc_modidatejh.cpp"
