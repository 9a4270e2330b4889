// Saving a document when two programs may save at the same moment: the
// number is chosen, checked and used inside one write transaction, so no
// two documents of a kind can end up with one number.
//
// While a document is entered its lines already sit in its lines table under
// the number the form proposed, the operator's name (`a_name`) and the
// program's key (`a_inst`, services/core/entryowner.h). Every
// write of such lines and the save itself settle the number first, in the
// same write transaction: a number that a saved header holds, or that
// another operator's lines (or, for sales and customer returns, the
// terminal's tickets) hold, gives way to a fresh number for the document's
// date, and the operator's lines of a document not yet saved move to it.
// The save then writes the header; a header table never holds a number
// twice through it.
#pragma once

#include "services/posting/posting.h"

#include <QString>

// The tables of a kind that has a header and lines ("CJ", "XS", ...).
struct DocKindTables {
    const char* code;
    const char* header;
    const char* lines;
    const char* number;  // the number column of both
};
// nullptr for a kind without a header and lines table.
const DocKindTables* DocKindTablesOf(const QString& code);

// Inside a write transaction (its own when the caller holds none): the
// number the current operator's document of that kind may carry, with
// `proposed` kept when it is free. When it is not, a fresh number for
// `date` ("yyyy-MM-dd") is drawn, and when no saved header held the
// proposed number, the operator's lines under it (the document being
// entered) move to the fresh one. Throws db::Error.
QString SettleDocNo(const QString& kind, const QString& proposed, const QString& date);

// What every purchase document's entry page holds at save; the kinds add
// their own fields.
struct EntryHeader {
    QString proposedNo;
    QString date;  // "yyyy-MM-dd"
    QString supplier;
    QString warehouse;
    QString handler;
    QString note;
    QString account;  // payment account's name
};

struct SavedDocument {
    qint64 id = 0;   // of the header row: audits and un-audits address it by this
    QString number;  // the number it was saved under (the proposal or a fresh one)
};

// Saves a document in one write transaction: settles the number, moves the
// operator's lines to it and writes the header with `values` (columns
// checked against the catalogue, values bound; the number and `a_name` are
// set here). Throws db::Error; a header table that would hold the number
// twice is refused and nothing is written.
SavedDocument SaveDocumentHeader(const QString& kind, const QString& proposed, const QString& date,
                                 const HeaderValues& values);
