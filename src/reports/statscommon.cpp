/*
 * Helpers the statistics windows build on: column visibility from the operator's price rights,
 * small widget factories, period and month texts, print layouts, document previews and chart
 * points. They are free functions that keep no state of their own. The rights are read from the
 * globals MayViewCostPrice, MayViewSalePrice and cs_hs at the moment of the call, so a window has
 * to apply them again when it is shown to follow a change. A window turns its date boxes into a
 * Period here, hands that to a service statement and prints the resulting view through a ListPrint
 * made here.
 */
#include "reports/statscommon.h"

#include "data/dbo.h"
#include "forms/docpreview.h"
#include "forms/prinsele.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "services/core/context.h"
#include "services/documents/printvars.h"
#include "services/reports/goodsanalysis.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace reports_ui {

void ApplyPriceRights(ui::DataGrid* grid, const PriceColumns& c) {
    auto show = [grid](const QStringList& fields, bool visible) {
        for (const QString& f : fields)
            if (auto* col = grid->column(f)) col->setVisible(visible);
    };
    // The four groups are applied in turn, so a field named in two of them ends up as the later
    // group says. With the cost right but not the sale right, the cost columns stay while sale,
    // profit and tax are hidden.
    show(c.cost, MayViewCostPrice);
    show(c.sale, MayViewSalePrice);
    show(c.profit, MayViewCostPrice && MayViewSalePrice);
    show(c.tax, IsTrue(cs_hs) && MayViewSalePrice);
}

bool MayPrintFigures() { return MayViewCostPrice && MayViewSalePrice; }

QWidget* Page(QWidget* parent, const char* name, QVBoxLayout*& layout) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(2, 2, 2, 2);
    return w;
}

QTabWidget* Tabs(QWidget* parent, const char* name) {
    auto* t = new QTabWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

QWidget* AddPage(QTabWidget* tabs, const char* name, const QString& caption) {
    QVBoxLayout* l = nullptr;
    // The layout pointer is dropped because the page owns the layout; callers fetch it back with
    // page->layout() and cast it to QVBoxLayout, which holds only while Page builds that type.
    QWidget* page = Page(tabs, name, l);
    tabs->addTab(page, caption);
    return page;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QHBoxLayout* PeriodRow(QWidget* parent, QDateEdit* from, QDateEdit* to, QWidget* presets) {
    Q_UNUSED(parent);
    return forms::PeriodRow(from, to, presets);
}

bool PreviewSaleDocument(const QString& docNo, QWidget* parent) {
    // The first two letters decide, in either case: xs0001 passes as XS, while an empty number or
    // a purchase number such as CJ0001 returns false with nothing opened.
    const QString prefix = docNo.left(2).toUpper();
    if (prefix != QLatin1String("XS") && prefix != QLatin1String("XT")) return false;
    return forms::PreviewDocument(docNo, parent, {}, forms::PrintStyle::ByRights);
}

void PrintStatement(QWidget* parent, const QString& templateFile, const QString& dataset, const reports::Statement& s,
                    const QList<QPair<QString, QString>>& variables) {
    // The report is given a pointer to these rows, so they are declared before it and outlive it:
    // locals are destroyed in reverse order.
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

forms::ListPrint CountedPrint(const QString& title, const QStringList& head, const QStringList& fields,
                              const QStringList& captions, const QVector<QPair<QString, QString>>& sums) {
    forms::ListPrint p;
    p.title = title;
    p.headerLines = head;
    p.fields = fields;
    p.captions = captions;
    p.captionedSums = sums;
    return p;
}

forms::ListPrint PurchaseSummaryPrint(const QStringList& head) {
    forms::ListPrint p = CountedPrint(QStringLiteral("商品采购汇总表"), head,
                                      {"ghsname", "g_sn", "gname", "dwname", "ggname", "colorname", "sl", "zje"},
                                      {QStringLiteral("供货商")},
                                      {{"sl", QStringLiteral("总数量：")}, {"zje", QStringLiteral("总金额：")}});
    // Set after CountedPrint, because that helper leaves the count caption at its default.
    p.countCaption = QStringLiteral("共%1条记录");
    return p;
}

reports::Period PeriodOf(const QDateEdit* from, const QDateEdit* to) {
    return {from->date().toString(QStringLiteral("yyyy-MM-dd")), to->date().toString(QStringLiteral("yyyy-MM-dd"))};
}

QList<QPair<QString, QString>> PeriodVariables(const reports::Period& p) {
    return {{QStringLiteral("date1"), p.from}, {QStringLiteral("date2"), p.to}};
}

QString MonthRange::from() const { return reports::MonthText(nian1->value(), yue1->value()); }

QString MonthRange::to() const { return reports::MonthText(nian2->value(), yue2->value()); }

void MonthRange::reset(int year) const {
    // A spin box clamps what it is given, so a year outside 2000 to 2099 ends on the nearest
    // limit.
    nian1->setValue(year);
    yue1->setValue(1);
    nian2->setValue(year);
    yue2->setValue(12);
}

QList<QPair<QString, QString>> MonthRange::printVariables() const {
    auto text = [](const QSpinBox* y, const QSpinBox* m) {
        // The month is padded to two digits and the quotes are part of the value: 2024 and 3 give
        // '2024年 03月'.
        return QStringLiteral("'%1年 %2月'").arg(y->value()).arg(m->value(), 2, 10, QLatin1Char('0'));
    };
    return {{QStringLiteral("date1"), text(nian1, yue1)}, {QStringLiteral("date2"), text(nian2, yue2)}};
}

MonthRange MakeMonthRange(QWidget* parent, QHBoxLayout* row, const QString& caption, const QString& prefix) {
    auto box = [&](const char* name, int lo, int hi, int width) {
        auto* b = new QSpinBox(parent);
        b->setObjectName(prefix + QLatin1String(name));
        b->setRange(lo, hi);
        b->setFixedWidth(width);
        return b;
    };
    // Braced initialisers run left to right, so the boxes are created, and by default tabbed
    // through, in the order they are shown.
    MonthRange m{box("nian1", 2000, 2099, 64), box("yue1", 1, 12, 48), box("nian2", 2000, 2099, 64), box("yue2", 1, 12, 48)};
    row->addWidget(new QLabel(caption, parent));
    const QString words[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("至"), QStringLiteral("年"),
                             QStringLiteral("月")};
    row->addWidget(m.nian1);
    row->addWidget(new QLabel(words[0], parent));
    row->addWidget(m.yue1);
    row->addWidget(new QLabel(words[1], parent));
    row->addWidget(new QLabel(words[2], parent));
    row->addWidget(m.nian2);
    row->addWidget(new QLabel(words[3], parent));
    row->addWidget(m.yue2);
    row->addWidget(new QLabel(words[4], parent));
    return m;
}

void ChartFromView(ui::SeriesChart* chart, const forms::QueryView* view, const QString& labelField,
                   const QString& valueField, bool valuesShown) {
    const db::ResultSet& rs = view->query()->result();
    const int label = rs.fieldIndex(labelField), value = rs.fieldIndex(valueField);
    QVector<QPair<QString, double>> points;
    for (const db::Row& r : rs.rows) points.push_back({r.value(label).toString(), valuesShown ? r.value(value).toDouble() : 0});
    // Labels compare as text, which is also time order for zero-padded dates: 2024-09 comes before
    // 2024-10. Equal labels are not merged; the stable sort keeps them as separate points in the
    // order of the rows.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList labels;
    QVector<double> values;
    for (const auto& [l, v] : points) {
        labels << l;
        values << v;
    }
    chart->setPoints(labels, values);
}

void ShowTicket(const QString& docNo) {
    if (docNo.trimmed().isEmpty()) return;
    report::Report r;
    PrintPosReceipt(r, docNo.trimmed());
}

}  // namespace reports_ui
