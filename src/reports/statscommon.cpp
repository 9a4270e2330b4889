#include "reports/statscommon.h"

#include "data/dbo.h"
#include "forms/docpreview.h"
#include "platform/report/report.h"
#include "services/core/context.h"
#include "services/documents/printvars.h"

#include <QDateEdit>

namespace reports_ui {

void ApplyPriceRights(ui::DataGrid* grid, const PriceColumns& c) {
    auto show = [grid](const QStringList& fields, bool visible) {
        for (const QString& f : fields)
            if (auto* col = grid->column(f)) col->setVisible(visible);
    };
    show(c.cost, MayViewCostPrice);
    show(c.sale, MayViewSalePrice);
    show(c.profit, MayViewCostPrice && MayViewSalePrice);
    show(c.tax, IsTrue(cs_hs) && MayViewSalePrice);
}

bool MayPrintFigures() { return MayViewCostPrice && MayViewSalePrice; }

forms::QuerySource SourceOf(const reports::Statement& s) {
    return {s.sql, s.params, s.countSql, s.countParams, s.countParts};
}

bool PreviewSaleDocument(const QString& docNo, QWidget* parent) {
    const QString prefix = docNo.left(2).toUpper();
    if (prefix != QLatin1String("XS") && prefix != QLatin1String("XT")) return false;
    return forms::PreviewDocument(docNo, parent, {}, forms::PrintStyle::ByRights);
}

void PrintStatement(QWidget* parent, const QString& templateFile, const QString& dataset, const reports::Statement& s,
                    const QList<QPair<QString, QString>>& variables) {
    db::Query rows(MainDb());
    rows.open(s.sql, s.params);
    if (rows.recordCount() == 0) return;
    report::Report r;
    r.loadFromFile(ReportTemplatePath(templateFile));
    r.setVariable(QStringLiteral("comName"), c_name);
    for (const auto& v : variables) r.setVariable(v.first, v.second);
    r.setDataset(dataset, &rows);
    r.showPreview(parent);
}

reports::Period PeriodOf(const QDateEdit* from, const QDateEdit* to) {
    return {from->date().toString(QStringLiteral("yyyy-MM-dd")), to->date().toString(QStringLiteral("yyyy-MM-dd"))};
}

}  // namespace reports_ui
