/*
 * Fills a stocktake from a workbook. Import() puts the warehouse name on the form held in
 * F_Kcpd_Import and passes the target to importInto(). The base class calls back stage() to judge
 * the sheet and writeLines() to turn staged rows into stocktake lines. Both read target(), so they
 * depend on importInto() having received one.
 */
#include "stock/kcpd_import.h"

#include "platform/ui/modal.h"
#include "services/stock/stocktakeimport.h"

#include <QHBoxLayout>
#include <QLabel>

TF_Kcpd_Import* F_Kcpd_Import = nullptr;

using namespace imports;

namespace {

forms::StagedImportForm::Description stocktakeImportDescription() {
    forms::StagedImportForm::Description d;
    d.layout = &stock::StocktakeImportLayout();
    d.staging = stock::StocktakeImportStaging();
    d.instructions.clear();  // the form's own first panel
    d.rowsCaption = QStringLiteral("选择要导入的 数据");
    d.captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                  QStringLiteral("单价"),     QStringLiteral("数量"),     QStringLiteral("提示信息")};
    // Six widths stand against seven captions; the last column, the message text, gets none.
    d.widths = {80, 150, 44, 80, 64, 64};
    // After id and ghs_sn, which have no caption, the columns follow the order of the captions, so
    // both lists must change together. The left join keeps staged rows whose code is not in
    // jxc_goods; their name columns are then null.
    d.stagedSql = QStringLiteral(
        "select s.id, s.ghs_sn, s.g_sn, g.g_name, g.dw_name, g.gg_name, s.ts_dj, s.ts_sl, s.ts_note from jxc_tempspxf s "
        "left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? and coalesce(s.a_inst,'') in ('',?) and coalesce(s.ts_kind,'')='' order by s.id");
    return d;
}

QLabel* note(const QString& text, const QString& style = {}) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

}  // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent)
    : documents::EntryImportForm(parent, QStringLiteral("TF_Kcpd_Import"), QStringLiteral("盘点数据导入"), stocktakeImportDescription()) {
    addTemplateStep();
    addToIntro(note(QStringLiteral("否则，会导致导入操作失败。")));
    // The sentence runs on into the warehouse row added next, so these calls must keep their
    // order.
    addToIntro(note(QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的")));
    auto* ck = new QHBoxLayout;
    ck->addWidget(new QLabel(QStringLiteral("盘点仓库是：")));
    lblCk = new QLabel;
    lblCk->setObjectName(QStringLiteral("lblCk"));
    lblCk->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    ck->addWidget(lblCk);
    ck->addStretch();
    addToIntro(ck);
    addToIntro(note(QStringLiteral("注：只能导入商品编号准确的信息"), QStringLiteral("color: #c00000;")));
}

bool TF_Kcpd_Import::Import(documents::DocTarget& target, const QString& warehouseName) {
    TF_Kcpd_Import* d = ui::ensureForm(F_Kcpd_Import);
    d->lblCk->setText(warehouseName);
    return d->importInto(target);
}

StageResult TF_Kcpd_Import::stage(const Sheet& sheet, const Progress& progress) {
    return stock::StageStocktakeSheet(sheet, target().warehouse, target().number, progress);
}

RunResult TF_Kcpd_Import::writeLines(QString* entryNo, const Progress& progress) {
    return stock::ImportStocktakeLines(entryNo, target().date, progress);
}

#include "moc_kcpd_import.cpp"
