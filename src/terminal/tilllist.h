// What the till's lists of a period share: the period bar (a caption, two
// date pickers "tdate1" .. "tdate2" and, where the list has them, the period
// presets), grids that read their rows whole, and the dialog of a list of
// tickets with the lines of the chosen ticket under it.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>

class QBoxLayout;
class QDateEdit;
class QLabel;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
class PeriodPresetButton;
}  // namespace ui

// Adds `caption`, `from` "至" `to` to `bar`; the pickers are made in `host`
// with the names "tdate1" and "tdate2".
void AddTillPeriod(QWidget* host, QBoxLayout* bar, const QString& caption, QDateEdit*& from, QDateEdit*& to);

// A grid named `name` that reads its result whole.
ui::DataGrid* MakeTillGrid(QWidget* host, const QString& name);

// Columns of a grid: the field, its caption and its width.
struct TillColumn {
    const char* field;
    const char* caption;
    int width;
};
void AddTillColumns(ui::DataGrid* grid, std::initializer_list<TillColumn> columns);

// A list of tickets (`qryList` in `cxGrid`) and the lines of the chosen one
// (`qryLines` in `cxGridLines`, headed by `lblLines`). The form lays out its
// bar (addPeriod), makes the list grid and gives it its columns, then makes
// the lines grid (its columns: addTicketLineColumns, or the form's own).
class TillTicketsDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    ui::PeriodPresetButton* btnPeriod = nullptr;
    ui::DataGrid* cxGrid = nullptr;
    QLabel* lblLines = nullptr;
    ui::DataGrid* cxGridLines = nullptr;
    db::Query* qryList = nullptr;
    db::Query* qryLines = nullptr;

    // The ticket number of the chosen row ("" none).
    QString selectedNo() const;

protected:
    using LinesSql = QString (*)();
    using LinesParams = QVariantList (*)(const QString& ticketNo);
    // The two queries; `linesSql()` with `linesParams(ticket)` reads the
    // lines of a ticket.
    TillTicketsDialog(QWidget* parent, const QString& objectName, const QString& title, LinesSql linesSql,
                      LinesParams linesParams);

    // The period bar with the presets; a preset runs `search`.
    void addPeriod(QBoxLayout* bar, const QString& caption, std::function<void()> search);
    // The list grid, without columns.
    void makeList();
    // Binds the list grid to its query; the lines' heading and grid, without
    // columns.
    void makeLines();
    // The columns of a till ticket's lines: goods, price, discount (shown
    // with `discountFormat`), discounted price, quantity and amount, the
    // count and the sums in the footer; binds the grid to its query.
    void addTicketLineColumns(int nameWidth, const QString& discountFormat);
    // The list over the heading and the lines, three parts to two.
    void addLists(QBoxLayout* v);
    // The ticket lines' quantity and amount (columns and sums) in the
    // settings' formats.
    void applyTicketLineFormats();

    // Reads the list anew, chooses its first row and shows that ticket's lines.
    void openList(const QString& sql, const QVariantList& params);
    // Shows the lines of the chosen ticket under its heading.
    void showChosenLines();

    void done(int r) override;

private:
    LinesSql m_linesSql;
    LinesParams m_linesParams;
};
