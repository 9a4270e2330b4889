/*
 * Brings counted quantities from a sheet into the stocktake being entered, in two passes joined by
 * the staging rows. StageStocktakeSheet judges each row and stores it with the stock figures it
 * read; ImportStocktakeLines later turns the stored rows into jxc_kcpdsp lines from those figures.
 * Staging has to come first, and both passes use the same StocktakeImportStaging description, so
 * the second finds what the first wrote. Whether the entry already counts a goods is asked in
 * both, since the entry can change in between.
 */
#include "services/stock/stocktakeimport.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include <QSet>

namespace stock {

namespace {

const QString kCountedAlready = QStringLiteral("该商品已在盘点单中，不能重复盘点");

// Matches only lines of the current operator whose a_inst is this ProgramKey() or blank, null
// counting as blank. A line under the same number with another operator or key does not make the
// goods counted.
bool entryCounts(const QString& no, const QString& goods) {
    return posting::Scalar(QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=? and g_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) "
                                          "limit 1"),
                           {no, goods, CurrentOperatorName, ProgramKey()})
        .isValid();
}

}  // namespace

imports::Staging StocktakeImportStaging() {
    imports::Staging s;
    s.table = QStringLiteral("jxc_tempspxf");
    s.markColumn = QStringLiteral("ghs_sn");
    return s;
}

imports::StageResult StageStocktakeSheet(const imports::Sheet& sheet, const QString& warehouse, const QString& entryNo,
                                         const imports::Progress& progress) {
    QSet<QString> seen;
    return imports::StageRows(
        StocktakeImportStaging(), sheet,
        [&](int i, imports::StagedRow* out) {
            const QString qtyText = sheet.text(i, 0);
            imports::Verdict v;
            const QString code = imports::MarkedCell(sheet.text(i, 1), sheet.titles.value(1), &v);
            // Only a row with both cells empty is passed over. A quantity without a code goes on
            // and is refused, because an empty code is never known.
            if (qtyText.isEmpty() && code.isEmpty()) return false;
            bool ok = false;
            const double qty = imports::CellNumber(qtyText, &ok);
            if (qtyText.isEmpty()) v.refuse(QStringLiteral("数量不能为空"));
            else if (!ok) v.refuse(QStringLiteral("数量不是数字"));
            else if (qty < 0) v.refuse(QStringLiteral("数量不能为负数"));
            const bool known =
                !code.isEmpty() &&
                posting::Scalar(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {code}).isValid();
            // The first stock row by id supplies book quantity, cost and kc_zsl, the figures the
            // import later writes to the line.
            const posting::Rows st = posting::Sel(
                QStringLiteral("select kc_sl, kc_cbj, kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                {code, warehouse});
            if (!known) v.refuse(QStringLiteral("商品编号不正确"));
            else if (seen.contains(code)) v.refuse(QStringLiteral("商品不能重复盘点"));
            else if (st.empty()) v.refuse(QStringLiteral("当前仓库中不存在该商品"));
            else if (entryCounts(entryNo, code)) v.refuse(kCountedAlready);
            // Added after the check above, or every row would meet its own code and be refused as
            // a repeat. A row refused for its quantity still enters its code: with one code on
            // rows 3 and 5, row 5 is refused even when row 3 has no quantity.
            if (known) seen.insert(code);
            out->verdict = v;
            out->values = {{QStringLiteral("g_sn"), imports::FitColumn(QStringLiteral("jxc_tempspxf"),
                                                                        QStringLiteral("g_sn"), code)},
                           {QStringLiteral("ts_dj"), st.empty() ? 0.0 : st.d(0, "kc_cbj")},
                           {QStringLiteral("ts_dzl"), 1},
                           {QStringLiteral("ts_zje"), st.empty() ? 0.0 : st.d(0, "kc_sl")},
                           {QStringLiteral("ts_je"), st.empty() ? 0.0 : st.d(0, "kc_zsl")}};
            // Stored only when the cell reads as a number; a negative one is stored too, beside
            // its refusal.
            if (ok && !qtyText.isEmpty()) out->values.push_back({QStringLiteral("ts_sl"), qty});
            return true;
        },
        progress);
}

imports::RunResult ImportStocktakeLines(QString* entryNo, const QString& date, const imports::Progress& progress) {
    QString no = *entryNo;
    const int decimals = int(posting::Num(cs_jews));
    imports::StagedImport run;
    // no is captured by reference, so the lines written afterwards carry the settled number.
    run.begin = [&] { no = SettleDocNo(QStringLiteral("PD"), no, date); };
    run.write = [&](const imports::StagedRecord& row) {
        const QString goods = row.text(QStringLiteral("g_sn"));
        if (entryCounts(no, goods)) return imports::Verdict::refused(kCountedAlready);
        const double counted = row.number(QStringLiteral("ts_sl")), book = row.number(QStringLiteral("ts_zje")),
                     cost = row.number(QStringLiteral("ts_dj"));
        // Counted 8 against book 10 at cost 2.5 gives (8 - 10) x 2.5 = -5: a shortage is negative.
        posting::Exec(QStringLiteral("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, a_name, a_inst, pd_dj, pd_zje, "
                                     "kc_zsl) values (?,?,?,?,?,?,?,?,?)"),
                      {no, goods, counted, book, CurrentOperatorName, ProgramKey(), cost,
                       RoundToDecimals((counted - book) * cost, decimals), row.value(QStringLiteral("ts_je"))});
        return imports::Verdict();
    };
    imports::RunResult r = imports::ImportStaged(StocktakeImportStaging(), run, progress);
    // After a failed run the caller keeps the number it passed in.
    if (r.outcome.ok()) *entryNo = no;
    return r;
}

}  // namespace stock
