// The value of a group's latest row, where rows are ordered by a date text
// and then by their id: what a running-balance ledger's "balance at the end
// of a day" reads, found in one pass over the rows instead of a look-up per
// group.
#pragma once

struct sqlite3;

namespace db {

// Makes the SQL aggregate "latest_of(date, id, value)" known to a
// connection: the value of the row with the greatest date and, among rows
// of that date, the greatest id. Dates compare as their text byte by byte
// (a null date as ""), which orders "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss"
// as the date index does; null when the group has no rows.
void registerLatestOf(sqlite3* handle);

}  // namespace db
