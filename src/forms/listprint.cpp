/*
 * Builds a report template from the visible columns of a grid. The column widths are summed first,
 * because the sum decides the page's orientation and the scale by which the columns are narrowed.
 * The bands are filled afterwards: the titles, then a caption and a data cell for each column at
 * the same x and width, then the record count and the page number. The cells refer to the dataset
 * by name and the count refers to the row band by name, so those names must change together.
 */
#include "forms/listprint.h"

#include "platform/ui/grid.h"

namespace {

report::Object text(const QString& name, double x, double w, double h, const QString& content) {
    report::Object o;
    o.type = report::ObjectType::Text;
    o.name = name;
    o.x = x;
    o.w = w;
    o.h = h;
    o.text = content;
    return o;
}

// A display pattern the report understands: its first (positive) section.
QString reportFormat(const QString& gridPattern) { return gridPattern.section(QLatin1Char(';'), 0, 0); }

}  // namespace

report::Template ListTemplate(const QString& title, const ui::DataGrid* grid) {
    report::Template t;
    t.title = title;
    const QVector<ui::GridColumn*> columns = grid->visibleColumns();
    double wanted = 0;
    for (const ui::GridColumn* c : columns) wanted += c->width() * 25.4 / 96.0;  // screen pixels to millimetres
    // Orientation is settled before pageWidth() is read below, so that the room is that of the
    // page as turned.
    t.page.landscape = wanted > t.page.width - t.page.left - t.page.right;
    const double room = t.page.pageWidth() - t.page.left - t.page.right;
    // Only shrinks: 400 mm wanted in 200 mm of room gives 0.5, while 150 mm gives 1.0 and leaves
    // the rest empty. A grid without visible columns also gives 1.0, with no division by zero.
    const double scale = wanted > room ? room / wanted : 1.0;

    report::Band head{report::BandType::ReportTitle, QStringLiteral("ReportTitle1"), 12};
    report::Object caption = text(QStringLiteral("Title"), 0, room, 10, title);
    caption.hAlign = QStringLiteral("center");
    caption.font.size = 14;
    caption.font.bold = true;
    head.objects << caption;

    // Pages after the first repeat the title above the captions.
    report::Band running{report::BandType::PageHeader, QStringLiteral("PageHeader0"), 6};
    running.printOnFirstPage = false;
    report::Object again = text(QStringLiteral("pTitle"), 0, room, 6, title);
    again.font.bold = true;
    running.objects << again;

    report::Band captions{report::BandType::PageHeader, QStringLiteral("PageHeader1"), 7};
    report::Band rows{report::BandType::MasterData, QStringLiteral("MasterData1"), 6};
    rows.dataset = QStringLiteral("frxDBDataset1");
    rows.stretch = true;
    double x = 0;
    int n = 0;
    for (const ui::GridColumn* c : columns) {
        const double w = c->width() * 25.4 / 96.0 * scale;
        // Counting starts at 1, so the first column makes Headerc1 and Memoc1.
        const QString name = QStringLiteral("c%1").arg(++n);
        report::Object h = text(QStringLiteral("Header") + name, x, w, 7, c->caption());
        h.frame = QStringLiteral("ltrb");
        h.hAlign = QStringLiteral("center");
        h.font.bold = true;
        h.fill = QStringLiteral("#eeeeee");
        captions.objects << h;
        report::Object v =
            text(QStringLiteral("Memo") + name, x, w, 6, QStringLiteral("[frxDBDataset1.\"%1\"]").arg(c->fieldName()));
        v.frame = QStringLiteral("ltrb");
        v.format = reportFormat(c->displayFormat());
        v.wrap = true;
        // Having a format is what right-aligns a cell; a column without one keeps the default
        // alignment.
        if (!v.format.isEmpty()) v.hAlign = QStringLiteral("right");
        rows.objects << v;
        x += w;
    }

    report::Band summary{report::BandType::ReportSummary, QStringLiteral("ReportSummary1"), 7};
    summary.objects << text(QStringLiteral("Count"), 0, room, 7, QStringLiteral("记录数：[COUNT(MasterData1)]"));
    report::Band footer{report::BandType::PageFooter, QStringLiteral("PageFooter1"), 6};
    report::Object page = text(QStringLiteral("Page"), 0, room, 6, QStringLiteral("第[Page#]页 共[TotalPages#]页"));
    page.hAlign = QStringLiteral("center");
    footer.objects << page;

    t.bands = {head, running, captions, rows, summary, footer};
    return t;
}
