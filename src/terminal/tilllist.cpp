/*
 * Builds the two-level ticket dialog: a list query feeds the upper grid, and the ticket number of
 * its current row feeds the query of the lower one. The build steps depend on each other: makeList
 * comes before makeLines, which binds the list grid, and the lines' columns, layout and formats
 * come after makeLines. Once built, openList drives everything, going through showChosenLines and
 * selectedNo to refill the lower half.
 */
#include "terminal/tilllist.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "platform/ui/grid.h"
#include "platform/ui/periodpreset.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>

// Overwrites `from` and `to` with new pickers that `host` owns as their Qt parent, so the caller
// must not delete them.
void AddTillPeriod(QWidget* host, QBoxLayout* bar, const QString& caption, QDateEdit*& from, QDateEdit*& to) {
    from = new QDateEdit(host);
    from->setObjectName(QStringLiteral("tdate1"));
    to = new QDateEdit(host);
    to->setObjectName(QStringLiteral("tdate2"));
    ui::SetupDateEdit(from);
    ui::SetupDateEdit(to);
    bar->addWidget(new QLabel(caption, host));
    bar->addWidget(from);
    bar->addWidget(new QLabel(QStringLiteral("至"), host));
    bar->addWidget(to);
}

ui::DataGrid* MakeTillGrid(QWidget* host, const QString& name) {
    auto* g = new ui::DataGrid(host);
    g->setObjectName(name);
    g->setPagedReading(false);
    return g;
}

void AddTillColumns(ui::DataGrid* grid, std::initializer_list<TillColumn> columns) {
    // Field names are read as Latin-1, but captions go through UTF-8 because they hold Chinese
    // text.
    for (const TillColumn& c : columns) grid->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);
}

// Both callbacks are plain function pointers and can capture nothing, so the ticket number reaches
// the lines query only as an argument. The queries are children of the dialog and live as long as
// it does.
TillTicketsDialog::TillTicketsDialog(QWidget* parent, const QString& objectName, const QString& title,
                                     LinesSql linesSql, LinesParams linesParams)
    : ui::BaseDialog(parent), m_linesSql(linesSql), m_linesParams(linesParams) {
    setObjectName(objectName);
    setWindowTitle(title);
    qryList = new db::Query(MainDb(), QStringLiteral("qryList"), this);
    qryLines = new db::Query(MainDb(), QStringLiteral("qryLines"), this);
}

void TillTicketsDialog::addPeriod(QBoxLayout* bar, const QString& caption, std::function<void()> search) {
    AddTillPeriod(this, bar, caption, tdate1, tdate2);
    btnPeriod = new ui::PeriodPresetButton(this);
    // The preset button takes the pickers by pointer, so AddTillPeriod has to create them first.
    btnPeriod->setTarget(tdate1, tdate2, std::move(search));
    bar->addWidget(btnPeriod);
}

void TillTicketsDialog::makeList() { cxGrid = MakeTillGrid(this, QStringLiteral("cxGrid")); }

void TillTicketsDialog::makeLines() {
    cxGrid->setQuery(qryList);
    lblLines = new QLabel(QStringLiteral("单据的详细信息"), this);
    lblLines->setObjectName(QStringLiteral("lblLines"));
    cxGridLines = MakeTillGrid(this, QStringLiteral("cxGridLines"));
}

void TillTicketsDialog::addTicketLineColumns(int nameWidth, const QString& discountFormat) {
    AddTillColumns(cxGridLines, {{"g_sn", "商品编号", 90}, {"g_name", "商品名称", nameWidth}, {"pos_dj", "单价", 80},
                                 {"pos_dzl", "折扣", 60}, {"dhdj", "折后单价", 80}, {"pos_sl", "数量", 70},
                                 {"pos_zje", "金额", 90}});
    // Columns are looked up by field name from here on, which works only after they have been
    // added above.
    cxGridLines->column(QStringLiteral("pos_dzl"))->setDisplayFormat(discountFormat);
    cxGridLines->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    cxGridLines->column(QStringLiteral("pos_sl"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->column(QStringLiteral("pos_zje"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->setFooterVisible(true);
    cxGridLines->setQuery(qryLines);
}

void TillTicketsDialog::addLists(QBoxLayout* v) {
    v->addWidget(cxGrid, 3);
    v->addWidget(lblLines);
    v->addWidget(cxGridLines, 2);
}

// Column cells and footer sums carry separate formats, so each field is set twice.
void TillTicketsDialog::applyTicketLineFormats() {
    ApplyQtyFormatToColumn(cxGridLines->column(QStringLiteral("pos_sl")));
    ApplyQtyFormatToFooter(cxGridLines->column(QStringLiteral("pos_sl")));
    ApplyPriceFormatToColumn(cxGridLines->column(QStringLiteral("pos_zje")));
    ApplyAmountFormatToFooter(cxGridLines->column(QStringLiteral("pos_zje")));
}

QString TillTicketsDialog::selectedNo() const {
    const int row = cxGrid->currentRow();
    // The list query has to return gl_djh, read below; an empty list or no current row gives an
    // empty string instead.
    if (row < 0 || qryList->recordCount() == 0) return {};
    return qryList->value(row, QStringLiteral("gl_djh")).toString();
}

void TillTicketsDialog::openList(const QString& sql, const QVariantList& params) {
    qryList->close();
    qryList->open(sql, params);
    if (qryList->recordCount() > 0) cxGrid->setCurrentRow(0);
    // Runs for an empty list too, so the lines of the previous search don't stay on screen.
    showChosenLines();
}

void TillTicketsDialog::showChosenLines() {
    const QString no = selectedNo();
    qryLines->close();
    lblLines->setText(no.isEmpty() ? QStringLiteral("单据的详细信息")
                                   : QStringLiteral("单据 ") + no + QStringLiteral(" 的详细信息"));
    // Opened even without a ticket, with "" passed to the parameter function. Ticket XS0000001
    // gives the heading "单据 XS0000001 的详细信息" and its own lines.
    qryLines->open(m_linesSql(), m_linesParams(no));
}

// QDialog's accept() and reject() both end here, so one override closes the queries whichever way
// the dialog is finished.
void TillTicketsDialog::done(int r) {
    qryList->close();
    qryLines->close();
    ui::BaseDialog::done(r);
}

#include "moc_tilllist.cpp"
