// Whose rows a program keeps before they are saved.
//
// Lines of a document being entered and the rows a picker, an import or a
// label queue collects sit in shared tables under the operator's name
// (a_name). Two programs logged in as one operator (the back office and the
// till on one desk, two desks under one name) must never read, move or
// delete each other's rows, so such rows also carry the key of the program
// that wrote them (a_inst). A row without a key (written before the column
// existed) belongs to every program of its operator, as before.
//
// The key names the running program: the start-up derives it from the
// single-instance lock the program holds, so no two running programs share
// one, and the same program started again gets its own key back and finds
// the rows it left unsaved. A process that holds no such lock (a tool, a
// test) gets a key of its own at first use.
#pragma once

#include <QString>
#include <QVariantList>

// The running program's key (at most 16 characters).
QString ProgramKey();
// Derives the key from what identifies the running program (the path of
// its single-instance lock and the host name).
void SetProgramKeyFrom(const QString& identity);

// The condition selecting the current operator's rows of this program:
// "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)" (columns
// qualified by `alias` when given), and its two values in that order.
QString OwnRows(const QString& alias = {});
QVariantList OwnParams();
// The own rows above of one feature, in a scratch table that several
// features fill (jxc_tempspxf): its column ts_kind holds the feature's key,
// so that one feature never reads, changes or deletes another's rows. A
// feature without a key writes none and clears its own rows wholesale.
QString OwnRowsOfKind(const QString& alias = {});
QVariantList OwnParamsOfKind(const QString& kind);
// The condition selecting rows that are not this program's own rows of the
// current operator (another operator's, or another program's), with its
// two values.
QString OthersRows(const QString& alias = {});
