/*
 * Turns a sheet of goods and quantities into lines of the transfer being entered, by way of
 * staging rows. StageTransferSheet compares each row with the goods' own record and stores just
 * the code and the quantity in base units. ImportTransferLines then asks QuickAddLine for price,
 * unit, barcode and batch, so these reflect the moment of import and not of staging. Stock is
 * judged only in that second pass, the first one that knows the out-warehouse.
 */
#include "services/stock/transferimport.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/posting/posting_sql.h"
#include "services/stock/stockdocs.h"

namespace stock {

imports::Staging TransferImportStaging() {
    imports::Staging s;
    s.table = QStringLiteral("jxc_tempspxf");
    return s;
}

imports::StageResult StageTransferSheet(const imports::Sheet& sheet, const imports::Progress& progress) {
    using imports::Mark;
    return imports::StageRows(
        TransferImportStaging(), sheet,
        [&](int i, imports::StagedRow* out) {
            imports::Verdict v;
            const QString code = imports::MarkedCell(sheet.text(i, 0), sheet.titles.value(0), &v);
            const QString name = sheet.text(i, 1);
            // Either cell missing is enough to pass the row over, even when it holds a quantity.
            if (code.isEmpty() || name.isEmpty()) return false;
            const posting::Rows g = posting::Sel(
                QStringLiteral("select g_name, dw_name, gg_name from jxc_goods where g_sn=? order by id limit 1"), {code});
            // A quantity in an auxiliary unit of the goods (a case of 10, as the
            // window's own lines show it) is staged in base units.
            double factor = 1;
            // The comparisons need the goods' record, so an unknown code gets the one refusal
            // below and keeps factor 1.
            if (!g.empty()) {
                // The unit is compared as the template's column says: an empty one differs too.
                factor = imports::LineUnitFactor(code, g.s(0, "dw_name"), sheet.text(i, 2), &v, true);
                const QString packSize = imports::MarkedCell(sheet.text(i, 3), sheet.titles.value(3), &v, false);
                if (packSize != g.s(0, "gg_name")) v.fail(Mark::Problem, QStringLiteral("规格型号位不一致"));
                if (name != g.s(0, "g_name")) v.fail(Mark::Problem, QStringLiteral("商品名称和编号不一致"));
            } else {
                v.refuse(QStringLiteral("商品不存在"));
            }
            const QString qtyText = sheet.text(i, 5);
            bool ok = false;
            // Written as !(qty > 0) so that a value that compares with nothing, such as NaN, is
            // refused along with zero and negatives.
            const double qty = imports::CellNumber(qtyText, &ok);
            if (qtyText.isEmpty()) v.refuse(QStringLiteral("数量不能为空"));
            else if (!ok || !(qty > 0)) v.refuse(QStringLiteral("数量不能为零或负数"));
            out->verdict = v;
            out->values = {{QStringLiteral("g_sn"), imports::FitColumn(QStringLiteral("jxc_tempspxf"),
                                                                        QStringLiteral("g_sn"), code)}};
            // 3 cases of 10 are staged as 3 x 10 = 30. The check above looked at the quantity as
            // typed, before the factor.
            if (ok && !qtyText.isEmpty()) out->values.push_back({QStringLiteral("ts_sl"), imports::NumberValue(qty * factor)});
            return true;
        },
        progress);
}

imports::RunResult ImportTransferLines(QString* entryNo, const QString& date, const QString& outWarehouse,
                                       const imports::Progress& progress) {
    QString no = *entryNo;
    imports::StagedImport run;
    // Settles the number before any line is written; write sees the result because both lambdas
    // share no by reference.
    run.begin = [&] { no = SettleDocNo(QStringLiteral("DB"), no, date); };
    run.write = [&](const imports::StagedRecord& row) {
        const QString goods = row.text(QStringLiteral("g_sn"));
        const double qty = row.number(QStringLiteral("ts_sl"));
        StagedLine l;
        // Fills l for this goods, warehouse and date; its refusal becomes the row's verdict and
        // nothing is inserted.
        const Outcome o = QuickAddLine(QStringLiteral("DB"), goods, outWarehouse, date, &l);
        if (!o.ok()) return imports::Verdict::refused(o.text());
        // Needs the l just filled, and the quantity in base units. An empty text means there is no
        // shortage to report.
        const QString shortage = BatchShortRefusal(QStringLiteral("DB"), l, qty);
        if (!shortage.isEmpty()) return imports::Verdict::refused(shortage);
        // qty goes into both db_sl and db_zsl: staging has already converted it, so line quantity
        // and base quantity are the same.
        posting::Exec(QStringLiteral("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, "
                                     "g_sptm, a_name, a_inst, t_ph, t_scrq, t_yxq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {no, goods, qty, l.price, l.salePrice, TransferAmount(qty, l.price, l.salePrice), qty, l.unit,
                       l.barcode, CurrentOperatorName, ProgramKey(), l.batch, l.production, l.expiry});
        return imports::Verdict();
    };
    imports::RunResult r = imports::ImportStaged(TransferImportStaging(), run, progress);
    // The settled number reaches the caller only when the run succeeded.
    if (r.outcome.ok()) *entryNo = no;
    return r;
}

}  // namespace stock
