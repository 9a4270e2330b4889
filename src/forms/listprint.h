// The printed form of a list: a report template made from the grid that
// shows it (its visible columns in order with their captions, widths and
// display formats), a title (repeated on the pages after the first), the
// column captions repeated on every page, a
// row per record, the record count and the page number.
#pragma once

#include "platform/report/template.h"

#include <QString>

namespace ui {
class DataGrid;
}

// The template for the grid's rows as dataset "frxDBDataset1". The page
// turns to landscape when the columns are wider than a portrait A4 page,
// and the columns are narrowed in proportion when even that is too narrow.
report::Template ListTemplate(const QString& title, const ui::DataGrid* grid);
