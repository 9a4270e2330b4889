// Pieces the statistics windows share: the price rights of their columns,
// the preview of a sale or customer return from a list, a statement printed
// on a template over its rows, and opening a view on a services statement.
#pragma once

#include "forms/queryform.h"
#include "services/reports/reportcommon.h"

#include <QStringList>

class QDateEdit;
class QHBoxLayout;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;
namespace ui {
class SeriesChart;
}

namespace reports_ui {

// Which of a grid's columns need which right.
struct PriceColumns {
    QStringList cost;    // MayViewCostPrice
    QStringList sale;    // MayViewSalePrice
    QStringList profit;  // both rights
    QStringList tax;     // cs_hs on and MayViewSalePrice
};
// Shows or hides the grid's columns by the operator's rights (columns the
// grid lacks are passed over).
void ApplyPriceRights(ui::DataGrid* grid, const PriceColumns& columns);
// Both price rights: the prints that carry costs and margins.
bool MayPrintFigures();

// A page of a tab widget with its column of rows.
QWidget* Page(QWidget* parent, const char* name, QVBoxLayout*& layout);
// A tab widget, and a page added to it under its caption.
QTabWidget* Tabs(QWidget* parent, const char* name);
QWidget* AddPage(QTabWidget* tabs, const char* name, const QString& caption);
QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption);
// "查询日期：" from "至" to and the preset button, as a row.
QHBoxLayout* PeriodRow(QWidget* parent, QDateEdit* from, QDateEdit* to, QWidget* presets);

// "查看单据" of a sale or customer return on its template (no print-style
// chooser); other documents show nothing. False when nothing was shown.
bool PreviewSaleDocument(const QString& docNo, QWidget* parent);

// Previews `templateFile` over the rows of `s` as the dataset `dataset`,
// with the plain variables given (comName is added); nothing when the
// statement has no rows.
void PrintStatement(QWidget* parent, const QString& templateFile, const QString& dataset, const reports::Statement& s,
                    const QList<QPair<QString, QString>>& variables);

// The print of the goods purchase summary (both purchase windows) under
// the header lines: supplier first, "共" count "条记录", "总数量：", "总金额：".
forms::ListPrint PurchaseSummaryPrint(const QStringList& head);
// A print of `fields` (captions beside them where the print names them
// otherwise) under the header lines, the count after "记录数：" and the
// sums captioned.
forms::ListPrint CountedPrint(const QString& title, const QStringList& head, const QStringList& fields,
                              const QStringList& captions, const QVector<QPair<QString, QString>>& sums);

// The dates of a pair of date boxes as "yyyy-MM-dd".
reports::Period PeriodOf(const QDateEdit* from, const QDateEdit* to);
// The period's print variables date1 and date2.
QList<QPair<QString, QString>> PeriodVariables(const reports::Period& p);

// A first and a last month in year and month spin boxes ("年", "月", "至",
// "年", "月"), named `<prefix>nian1`, `yue1`, `nian2`, `yue2`.
struct MonthRange {
    QSpinBox* nian1 = nullptr;
    QSpinBox* yue1 = nullptr;
    QSpinBox* nian2 = nullptr;
    QSpinBox* yue2 = nullptr;
    QString from() const;  // "yyyy-MM"
    QString to() const;
    // January to December of the year.
    void reset(int year) const;
    // date1 and date2 of the prints: "yyyy年 MM月", each quoted.
    QList<QPair<QString, QString>> printVariables() const;
};
// The boxes in a row under `caption`.
MonthRange MakeMonthRange(QWidget* parent, QHBoxLayout* row, const QString& caption, const QString& prefix = {});

// A bar chart's points from the rows a view has read (its statement is not
// run again): labels from `labelField`, values from `valueField` (0 where
// `valuesShown` is false), in the labels' ascending order (oldest day or
// month on the left, however the grid is sorted).
void ChartFromView(ui::SeriesChart* chart, const forms::QueryView* view, const QString& labelField,
                   const QString& valueField, bool valuesShown);

// "查看单据" of a till's ticket: reprinted as a terminal receipt; nothing for
// an empty number.
void ShowTicket(const QString& docNo);

}  // namespace reports_ui
