/*
 * Imports transfer lines from a sheet in two stages. stage() hands the sheet to the stock service,
 * the staged rows are listed through the SQL in description(), and writeLines() turns them into
 * document lines. Import runs this on the shared form for a given target document.
 */
#include "stock/kcdb_import.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "services/stock/transferimport.h"

#include <QLabel>

TF_Kcdb_Import* F_Kcdb_Import = nullptr;
REGISTER_FORM(TF_Kcdb_Import, F_Kcdb_Import);

using namespace imports;

namespace {

forms::StagedImportForm::Description description() {
    forms::StagedImportForm::Description d;
    // Only the address is kept, so TransferImportLayout() must return a reference to an object
    // that outlives the form.
    d.layout = &stock::TransferImportLayout();
    d.staging = stock::TransferImportStaging();
    d.instructions.clear();  // the form's own first panel
    d.rowsCaption = QStringLiteral("选择要导入的 商品");
    // The captions begin at g_sn, the third selected column; s.id and s.ts_dzl come before it and
    // have none.
    d.captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                  QStringLiteral("批准文号"), QStringLiteral("数量"),     QStringLiteral("提示信息")};
    d.widths = {80, 150, 44, 80, 100, 64};
    // The first placeholder is matched with a_name, the second with a_inst, where rows with an
    // empty or null a_inst are taken too. The left join keeps staged rows whose number has no
    // goods row, so their ts_note can still be seen.
    d.stagedSql = QStringLiteral(
        "select s.id, s.ts_dzl, s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, s.ts_sl, s.ts_note "
        "from jxc_tempspxf s left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? and coalesce(s.a_inst,'') in ('',?) and coalesce(s.ts_kind,'')='' order by s.id");
    return d;
}

}  // namespace

TF_Kcdb_Import::TF_Kcdb_Import(QWidget* parent)
    : documents::EntryImportForm(parent, QStringLiteral("TF_Kcdb_Import"), QStringLiteral("库存调拨单导入"), description()) {
    addTemplateStep();
    auto* must = new QLabel(QStringLiteral("2、模板中标题为红色的列,要求必须输入！只能导入调出仓库中有库存的商品。"));
    must->setWordWrap(true);
    addToIntro(must);
}

bool TF_Kcdb_Import::Import(documents::DocTarget& target) { return ui::ensureForm(F_Kcdb_Import)->importInto(target); }

StageResult TF_Kcdb_Import::stage(const Sheet& sheet, const Progress& progress) {
    return stock::StageTransferSheet(sheet, progress);
}

RunResult TF_Kcdb_Import::writeLines(QString* entryNo, const Progress& progress) {
    // Date and warehouse come from the target document, not from the sheet.
    return stock::ImportTransferLines(entryNo, target().date, target().warehouse, progress);
}

#include "moc_kcdb_import.cpp"
